/*
 * Lists the currency accounts of a branch up to a chosen date and writes revaluation vouchers from
 * that list. BtnPostClick builds the query and opens TKURFARK, which the grid shows; BitBtn1Click
 * then copies its rows into plain structures and passes them to Closings::Revaluation. The list
 * must therefore be prepared before vouchers can be made, and it stays open until done closes it.
 */
#include "TFKurFark.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "chart/AccountBalances.h"
#include "Closings.h"
#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "forms/FormActions.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "ui/DateEdit.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

TFKurFark::TFKurFark()
{
    setObjectName(u"FKurFark"_s);
    setWindowTitle(u"Kur Değerleme Mahsubu Hazirlama"_s);
    Panel2->setText(u"Kur Değerleme Mahsubu Hazirlama"_s);
    BtnPost->setText(u"&Mizanı Hazırla"_s);
    DTP = new DateEdit(Panel3);
    DTP->setObjectName(u"DTP"_s);
    DTP->setCalendarPopup(true);
    DTP->setDisplayFormat(WorkstationLocale::shortDateFormat());
    formLayout()->addRow(u"İşlem Tarihi"_s, DTP);
    TKURFARK.setObjectName(u"TKURFARK"_s);
    DBGrid1 = new GridView(Panel3);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setModel(new TDDSetModel(&TKURFARK, DBGrid1));
    clientLayout()->addWidget(DBGrid1, 1);
    BitBtn1 = new QPushButton(u"Muhasebe Fişini Oluştur"_s, Panel3);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    clientLayout()->addWidget(BitBtn1);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    resize(900, 600);
}

void TFKurFark::FormShow()
{
    TFSimple::FormShow();
    // Proposes the end of the current month: on 10.02.2024 the date becomes 29.02.2024.
    DTP->setDate(TFSDM::LastDayOfMonth(QDate::currentDate()));
}

void TFKurFark::BtnPostClick()
{
    FSDM->RunShowingErrors([this] {
        const WaitCursor wait;
        // Closed before the query changes. If opening then fails, the list stays inactive and
        // BitBtn1Click refuses to go on with old rows.
        TKURFARK.Close();
        TKURFARK.CommandText = Closings::Revaluation::ListQuery(
            FSDM->Dialect(), FSDM->UserBranchCode, FSDM->PeriodStart, DTP->date(),
            FSDM->GetSetting(u"Mizan"_s, u"Döviz Türü Boş Olanlar"_s, u"TL"_s));
        // Must be alive while Open runs; it covers the connection until the end of this block.
        AccountBalances::LongStatements timeout(FSDM->DB);
        TKURFARK.Open();
    });
}

void TFKurFark::BitBtn1Click()
{
    if (!TKURFARK.Active() || TKURFARK.IsEmpty()) {
        FSDM->ShowInfo(u"Önce Mizanı Hazırlayınız...."_s);
        return;
    }
    // The rows are copied first, so writing the vouchers doesn't depend on the dataset's cursor,
    // which goes back to the first row afterwards.
    QList<Closings::Revaluation::Row> rows;
    for (TKURFARK.First(); !TKURFARK.Eof(); TKURFARK.Next()) {
        Closings::Revaluation::Row r;
        r.hesapId = TKURFARK.FieldByName(u"HESAPID"_s).AsInteger();
        r.code = TKURFARK.FieldByName(u"KODU"_s).AsString();
        r.currency = TKURFARK.FieldByName(u"DT"_s).AsString().trimmed();
        r.debit = TKURFARK.FieldByName(u"TBORC"_s).AsFloat();
        r.credit = TKURFARK.FieldByName(u"TALACAK"_s).AsFloat();
        r.currencyDebitBalance = TKURFARK.FieldByName(u"TDBORCB"_s).AsFloat();
        r.currencyCreditBalance = TKURFARK.FieldByName(u"TDALACAKB"_s).AsFloat();
        rows.append(r);
    }
    TKURFARK.First();
    // Emptied before the run and filled by WriteVouchers as it goes, so it is still meaningful
    // after an exception. If the third voucher fails, it holds two counters and the message says
    // that 2 were written.
    m_written.clear();
    try {
        Closings::Revaluation::WriteVouchers(rows, DTP->date(), FSDM->UserBranchCode, m_written);
    } catch (const DbError &e) {
        QString text = e.message();
        if (!m_written.isEmpty())
            text += u"\n"_s + u"Bu hataya kadar %1 kur farkı fişi yazıldı."_s.arg(m_written.size());
        throw DbError(text);
    }
    FSDM->ShowInfo(u"İşlem Başarıyla Tamamlandı..."_s);
}

void TFKurFark::done(int result)
{
    TKURFARK.Close();
    TFSimple::done(result);
}
