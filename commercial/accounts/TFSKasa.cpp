/*
 * Extends the card form to cash boxes and adds a day-by-day summary that takes the place of the
 * movement grid. Choosing the summary swaps the grids and runs Ozet, and showing the statement or
 * moving to another box runs it again. Ozet returns at once while the choice is off. OzetYaz turns
 * the choice on and prints the same dataset.
 */
#include "TFSKasa.h"

#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AccountsSchema.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "forms/StdFormRules.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

TFSKasa::TFSKasa() : CariCardBase(u"FSKASA"_s, u"Kasa"_s, u"TIP='KASA'"_s, u"UNVANI"_s, true)
{
    tDBG->eColumns = u"CARIID,UNVANI,DOVIZ,HESAPID,TIP,DDEVIR,YDEVIR,DDDEVIR,DYDEVIR"_s;
    MovementGuardText = u"İşlemleri var, silinemez !"_s;
    const auto stamp = tDBG->OnNewRecord;
    tDBG->OnNewRecord = [stamp](TDDSet &d) {
        if (stamp)
            stamp(d);
        d.FieldByName(u"TIP"_s).SetValue(u"KASA"_s);
    };
    buildSimpleCard({{"EUnvani", "UNVANI", "Kasa Adı"}, {"EDoviz", "DOVIZ", "Döviz Kodu"}},
                    AccountLookupSql(u"KODU LIKE '100%'"_s), true);

    qOzet = new TDDSet(this, u"qOzet"_s);
    qOzet->eAllowedUpdateKinds = TUpdateKinds();
    qOzet->FieldLabels = {{u"TARIH"_s, u"Tarih"_s},
                          {u"DDEVIR"_s, u"Dünden Devir"_s},
                          {u"BORC"_s, u"Borç"_s},
                          {u"ALACAK"_s, u"Alacak"_s},
                          {u"YDEVIR"_s, u"Yarına Devir"_s}};
    qOzet->AfterOpen = [](TDDSet &d) {
        // The format is set after each open, when the query's fields are there; a column that is
        // missing is passed over.
        for (const char *name : {"DDEVIR", "BORC", "ALACAK", "YDEVIR"})
            if (TField *f = d.FindField(QLatin1String(name)))
                f->DisplayFormat = u"#,##0.00"_s;
    };
    // The base form leaves the summary's choice unnamed; the box's summary is reached by it.
    RGDurumOzet->setObjectName(u"RGDurumOzet"_s);
    DBOzet = new GridView(TSD);
    DBOzet->setObjectName(u"DBOzet"_s);
    DBOzet->setFilterRowVisible(false);
    DBOzet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBOzet->hide();
    auto *layout = static_cast<QVBoxLayout *>(TSD->layout());
    // Placed right after the movement grid. One of the two is hidden at a time, so they seem to
    // share one place.
    layout->insertWidget(layout->indexOf(DBD) + 1, DBOzet, 1);
    StdFormRules::BindGrid(DBOzet, qOzet, false);

    BtnOzetYaz = addButton(Panel8, "BtnOzetYaz", u"&Özet Yaz"_s);
    Panel8->layout()->addWidget(BtnOzetYaz);
    BitBtn9->hide();
    connectGuarded(BtnOzetYaz, &QPushButton::clicked, this, [this] { OzetYaz(); });
    connect(RGDurumOzet, &QRadioButton::toggled, this, [this](bool on) {
        // The signal comes for both directions: switching off brings the movements back and runs
        // no query.
        FSDM->RunShowingErrors([this, on] {
            showSummary(on);
            if (on)
                Ozet();
        });
    });
    const auto scrolled = tDBG->AfterScroll;
    tDBG->AfterScroll = [this, scrolled](TDDSet &d) {
        if (scrolled)
            scrolled(d);
        // Browsing the boxes on another page, or with the movements shown, runs no summary query.
        if (RGDurumOzet->isChecked() && CurrentPage() == 2)
            FSDM->RunShowingErrors([this] { Ozet(); });
    };
}

void TFSKasa::showSummary(bool on)
{
    DBOzet->setVisible(on);
    DBD->setVisible(!on);
}

void TFSKasa::DetayGoster()
{
    CariCardBase::DetayGoster();
    Ozet();
}

void TFSKasa::Ozet()
{
    if (!RGDurumOzet->isChecked() || !tDBG->Active() || tDBG->IsEmpty())
        return;
    const QDate from = DTPBas->date(), to = DTPSon->date();
    // Done before the query opens, so that it finds the days of the range in place.
    FDM->EnsureCalendarDays(from, to);
    qOzet->Close();
    qOzet->CommandText = KasaOzet::Sql(FSDM->DB, CurrentCariId(), from, to);
    qOzet->Open();
}

void TFSKasa::BtnDetayClick()
{
    {
        // Blocked for this block alone, so that no date handler runs while just one of the two
        // dates is set.
        const QSignalBlocker b1(DTPBas), b2(DTPSon);
        DTPBas->setDate(QDate::currentDate());
        DTPSon->setDate(QDate::currentDate());
    }
    RGDurumDetay->setChecked(true);
    // Called directly because no toggled signal comes when the summary was already off.
    showSummary(false);
    CariCardBase::BtnDetayClick();
}

void TFSKasa::OzetYaz()
{
    RGDurumOzet->setChecked(true);
    // If the summary was already chosen, setChecked sends no signal, so this call is what
    // refreshes the rows before printing.
    Ozet();
    FSDM->RunFastReport2OnDataSet(u"KASAOZET.Frf"_s, qOzet);
}
