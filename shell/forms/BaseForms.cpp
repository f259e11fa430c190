#include "BaseForms.h"

#include "TFStdDev.h"
#include "forms/FormRegistry.h"

using namespace Qt::StringLiterals;

void registerBaseForms()
{
    FormRegistry::instance().add(u"TFStdDev"_s, [] { return new TFStdDev; });
}
