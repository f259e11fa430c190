/*
 * Lists ISDUZ newest first and stamps a new row with today's date and the current user's code.
 */
#include "TFISDUZ.h"

#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFISDUZ::TFISDUZ()
    : PlainListForm(u"FISDUZ"_s, u"ISTEK VE DUZELTMELER"_s, u"ISDUZ"_s, u"TARIH DESC"_s, {}, false)
{
    tDBG->OnNewRecord = [](TDDSet &d) {
        d.FieldByName(u"TARIH"_s).SetValue(QDate::currentDate());
        d.FieldByName(u"KULLANICI"_s).SetValue(FSDM->UserCode);
    };
    FormCreate();
}
