/*
 * Lists the currencies by code and name from the data module's shared dataset, labelled and
 * attached before the form is created.
 */
#include "TFDoviz.h"

#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFDoviz::TFDoviz()
    : PlainListForm(u"FDoviz"_s, u"Döviz Listesi"_s, u"DOVIZ"_s, u"KODU"_s,
                    {{"KODU", "Kodu"}, {"ADI", "Adı"}}, false)
{
    FSDM->tDoviz.FieldLabels.insert(u"KODU"_s, u"Kodu"_s);
    FSDM->tDoviz.FieldLabels.insert(u"ADI"_s, u"Adı"_s);
    SetListDataSet(&FSDM->tDoviz);
    FormCreate();
}
