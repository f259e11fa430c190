/*
 * Shows the returns of the user's branch from DEMIADE, ordered by date. The add, refresh and copy
 * commands are replaced by messages.
 */
#include "TFDemiade.h"

#include "forms/FormKit.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFDemiade::TFDemiade() : TFStdDev(nullptr, u"FDemiade"_s)
{
    setWindowTitle(u"Demirbaş Iade Formu"_s);
    tDBG->eTableName = u"DEMIADE"_s;
    tDBG->eOrder = u"TARIH"_s;
    // The branch code goes into SQL text here, so it is quoted first.
    tDBG->eFilter = u"IADESUBE = "_s + TFSDM::SqlQuote(FSDM->UserBranchCode);
    tDBG->FieldLabels = {{u"TARIH"_s, u"İade Tarihi"_s},
                         {u"DEMKARTID"_s, u"Demirbaş ID"_s},
                         {u"SATICI"_s, u"Satıcı"_s},
                         {u"IADESUBE"_s, u"İade Şubesi"_s}};
    SetListDataSet(tDBG);
    setListColumns(this, {{"TARIH"}, {"DEMKARTID"}, {"SATICI"}, {"IADESUBE"}});
    FormCreate();
}

// This and the two overrides below never call the base class, so the standard action does not run.
void TFDemiade::AEkleExecute()
{
    FSDM->ShowInfo(u"Demirbaş kartının üzerindeyken <IADE> komutunu kullanınız..."_s);
}

void TFDemiade::AYenileExecute()
{
    FSDM->ShowInfo(u"Yenile işlemi yapilamaz..."_s);
}

void TFDemiade::ACogaltExecute()
{
    FSDM->ShowInfo(u"Çoğaltma işlemi yapilamaz..."_s);
}
