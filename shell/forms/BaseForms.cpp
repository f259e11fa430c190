#include "BaseForms.h"

#include "TFStdDev.h"
#include "forms/FormRegistry.h"

void registerBaseForms()
{
    FormRegistry::instance().add(QStringLiteral("TFStdDev"), [] { return new TFStdDev; });
}
