/*
 * Computes balances for a range of accounts, lists them in a grid and prints them as a list or as
 * letters. Compute puts the choices from the first page into one statement, opens tMutabakat and
 * turns to the second page. The grid and both prints read that same dataset, so nothing is queried
 * again for printing. enablePrints keeps the print buttons in step with it and has to be called
 * after the dataset opens.
 */
#include "TFMutabakat.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "chart/AccountBalances.h"
#include "BookQueries.h"
#include "BookWidgets.h"
#include "DesignedReports.h"
#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

TFMutabakat::TFMutabakat()
{
    setObjectName(u"FMutabakat"_s);
    setWindowTitle(u"Mutabakat Formu"_s);
    BtnPost->hide();
    PC = new QTabWidget(Panel3);
    PC->setObjectName(u"PC"_s);
    clientLayout()->addWidget(PC);
    auto *page = new QWidget(PC);
    page->setObjectName(u"TSParametreler"_s);
    auto *form = new QFormLayout(page);
    Kod1 = addAccountRow(page, form, u"Kod1"_s, u"İlk Hesap"_s);
    Kod2 = addAccountRow(page, form, u"Kod2"_s, u"Son Hesap"_s);
    // Adds a name list to each code picker, so an account can also be found by its name.
    Kod1->addNameList(u"Ad1"_s);
    Kod2->addNameList(u"Ad2"_s);
    DBLSUBE = new BranchPicker(page);
    form->addRow(u"Şubesi"_s, DBLSUBE);
    CBHareket = new QCheckBox(u"Hareket Görmeyenler Gösterilmesin"_s, page);
    CBHareket->setObjectName(u"CBHareket"_s);
    CBHareket->setChecked(true);
    CBBakiye = new QCheckBox(u"Bakiyesi 0 Olanlar Gösterilmesin"_s, page);
    CBBakiye->setObjectName(u"CBBakiye"_s);
    CBBakiye->setChecked(true);
    form->addRow(CBHareket);
    form->addRow(CBBakiye);
    auto *dates = new QWidget(page);
    auto *datesRow = new QHBoxLayout(dates);
    datesRow->setContentsMargins(0, 0, 0, 0);
    DTPBaslangic = namedDateEdit(dates, "DTPBaslangic");
    DTPBitis = namedDateEdit(dates, "DTPBitis");
    datesRow->addWidget(new QLabel(u"Başlangıç"_s, dates));
    datesRow->addWidget(DTPBaslangic);
    datesRow->addWidget(new QLabel(u"Bitiş"_s, dates));
    datesRow->addWidget(DTPBitis);
    form->addRow(u"Mutabakat Tarih Aralığı"_s, dates);
    EKacGun = lineEdit(u"EKacGun"_s, page);
    EYetkili = lineEdit(u"EYetkili"_s, page);
    EFax = lineEdit(u"EFax"_s, page);
    ETel = lineEdit(u"ETel"_s, page);
    form->addRow(u"Kaç Gün Süre Verildiği"_s, EKacGun);
    form->addRow(u"Formda Gözüken Yetkili Adı"_s, EYetkili);
    form->addRow(u"Dönülmesi İstenen Fax No"_s, EFax);
    form->addRow(u"Dönülmesi İstenen Telefon"_s, ETel);
    PC->addTab(page, u"Parametreler"_s);

    // The result as computed, in the columns the prints receive.
    auto *list = new QWidget(PC);
    list->setObjectName(u"TSListe"_s);
    auto *listLayout = new QVBoxLayout(list);
    DBGrid1 = new GridView(list);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    // Built once over the member dataset. Compute closes and reopens that same object, so the grid
    // needs no new model for a new result.
    auto *model = new TDDSetModel(&tMutabakat, DBGrid1);
    model->setColumns({{u"HESAPKODU"_s, u"Hesap Kodu"_s, false},
                       {u"SIRKETADI"_s, u"Şirket Adı"_s, false},
                       {u"BAKIYE"_s, u"Bakiye"_s, false},
                       {u"TUR"_s, u"Tür"_s, false},
                       {u"EK1"_s, u"Ek1"_s, false},
                       {u"EK2"_s, u"Ek2"_s, false},
                       {u"EK3"_s, u"Ek3"_s, false},
                       {u"EK4"_s, u"Ek4"_s, false},
                       {u"DBAKIYE"_s, u"Döviz Bakiye"_s, false},
                       {u"YAZIYLA"_s, u"Yazıyla"_s, false}});
    DBGrid1->setModel(model);
    listLayout->addWidget(DBGrid1);
    PC->addTab(list, u"Liste"_s);

    // The buttons sit below the tabs, not on a page, so they can be reached from the parameters
    // and from the list.
    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(u"&Hesapla"_s, Panel3);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    B1 = new QPushButton(u"&Mutabakat Listesi"_s, Panel3);
    B1->setObjectName(u"B1"_s);
    B2 = new QPushButton(u"&Mutabakat Faxı"_s, Panel3);
    B2->setObjectName(u"B2"_s);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(B1);
    buttons->addWidget(B2);
    clientLayout()->addLayout(buttons);

    tMutabakat.setObjectName(u"tMutabakat"_s);
    // This column does not come from the statement. It is declared as calculated and filled by the
    // handler below, which writes the row's BAKIYE in words, so the statement must always return
    // BAKIYE.
    tMutabakat.AddField(u"YAZIYLA"_s, ColumnType::Text, FieldKind::Calculated, 250);
    tMutabakat.OnCalcFields = [](TDDSet &d) {
        d.FieldByName(u"YAZIYLA"_s)
            .SetValue(FSDM->AmountInWordsYtl(d.FieldByName(u"BAKIYE"_s).AsFloat()));
    };
    connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { Compute(); });
    // Both print buttons use the same computed rows; only the design differs.
    connectGuarded(B1, &QPushButton::clicked, this, [this] { PrintReport(u"MutLis.FR3"_s); });
    connectGuarded(B2, &QPushButton::clicked, this, [this] { PrintReport(u"MutForm.FR3"_s); });
    // The dataset has not been opened yet, so both print buttons start disabled.
    enablePrints();
}

void TFMutabakat::FormShow()
{
    TFSimple::FormShow();
    // Read again at each showing, so contact details typed into the window last for that showing
    // only and are not written back to the settings. The number of days is given 30 as its
    // default.
    EFax->setText(FSDM->GetSetting(u"Mutabakat"_s, u"Donulecek Fax No"_s, QString()));
    ETel->setText(FSDM->GetSetting(u"Mutabakat"_s, u"Donulecek Tel No"_s, QString()));
    EYetkili->setText(FSDM->GetSetting(u"Mutabakat"_s, u"Formdaki Yetkili"_s, QString()));
    EKacGun->setText(FSDM->GetSetting(u"Mutabakat"_s, u"Istenen Donus Suresi"_s, u"30"_s));
    DTPBaslangic->setDate(FSDM->PeriodStart);
    // The range starts with the accounting period but ends today, not at the period's end.
    DTPBitis->setDate(QDate::currentDate());
    // Both pickers get the same list, limited by the condition for the user's branch.
    const QString accounts = UserAccountCondition(FSDM->UserBranchCode);
    Kod1->load(accounts, u"UCHESAP"_s);
    Kod2->load(accounts, u"UCHESAP"_s);
    DBLSUBE->load();
    DBLSUBE->bindToUser(FSDM->UserBranchCode);
    FollowLayoutOrder(this);
    Kod1->setFocus();
}

bool TFMutabakat::Compute()
{
    // Both ends of the range are required, and no wide default stands in for an empty one. The
    // method leaves without a message and keeps the previous result and page as they were.
    if (Kod1->code().isEmpty() || Kod2->code().isEmpty())
        return false;
    BookQueries::Confirmation c;
    c.firstCode = Kod1->code();
    c.lastCode = Kod2->code();
    c.branchCode = DBLSUBE->code();
    c.from = DTPBaslangic->date();
    c.to = DTPBitis->date();
    c.hideUnmoved = CBHareket->isChecked();
    c.hideZero = CBBakiye->isChecked();
    // The days, fax, phone and signer travel inside the statement, as text, together with the
    // filters. PrintReport passes on only the dataset, so an edit to these fields needs another
    // Compute to enter the result.
    c.days = EKacGun->text();
    c.fax = EFax->text();
    c.phone = ETel->text();
    c.signer = EYetkili->text();
    const WaitCursor wait;
    tMutabakat.Close();
    tMutabakat.CommandText = BookQueries::Confirmations(FSDM->Dialect(), c);
    // Created after the statement is built but before it runs; it remains in place until the
    // method ends.
    AccountBalances::LongStatements timeout(FSDM->DB);
    tMutabakat.Open();
    // The dataset counts as active only from here on, so an earlier call would leave the buttons
    // disabled.
    enablePrints();
    // Index 1 is the "Liste" page, the second tab added in the constructor.
    PC->setCurrentIndex(1);
    return true;
}

bool TFMutabakat::PrintReport(const QString &design)
{
    return DesignedReports::Run(DesignedReports::Kind::Current, design, {&tMutabakat});
}

void TFMutabakat::enablePrints()
{
    // Two conditions must hold: an open result and an installation that can run designs. Without
    // the second, the balances can still be computed and read in the grid.
    const bool on = tMutabakat.Active() && DesignedReports::Available();
    B1->setEnabled(on);
    B2->setEnabled(on);
}

void TFMutabakat::done(int result)
{
    // Closing the window drops the result, so a later showing has to compute it again.
    tMutabakat.Close();
    TFSimple::done(result);
}
