/*
 * Fills the form registry with a factory under each form's class name; registering builds no
 * window, and every call of a factory makes a new one.
 */
#include "BaseForms.h"

#include "TFLCSecim.h"
#include "TFStdAdo.h"
#include "TFStdDao.h"
#include "TFStdDev.h"
#include "TFStdOMK.h"
#include "forms/FormRegistry.h"

using namespace Qt::StringLiterals;

void registerBaseForms()
{
    FormRegistry::instance().add(u"TFStdDev"_s, [] { return new TFStdDev; });
    FormRegistry::instance().add(u"TFStdAdo"_s, [] { return new TFStdAdo; });
    FormRegistry::instance().add(u"TFStdOMK"_s, [] { return new TFStdOMK; });
    FormRegistry::instance().add(u"TFStdDao"_s, [] { return new TFStdDao; });
    FormRegistry::instance().add(u"TFLCSecim"_s, [] { return new TFLCSecim; });
}
