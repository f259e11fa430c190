/*
 * Supplies the sales representative list with its table, sort field and captions; the shared list
 * form does the rest.
 */
#include "TFSatisT.h"

using namespace Qt::StringLiterals;

TFSatisT::TFSatisT()
    : PlainListForm(u"FSatisT"_s, u"Satış Temsilcisi"_s, u"SATIST"_s, u"SATIST"_s,
                    {{"SATIST", "Satış Temsilcisi"},
                     {"SKOMORAN", "Komisyon Oranı"},
                     {"SKOMORAN2", "Komisyon Oranı2"}},
                    true)
{
    FormCreate();
}
