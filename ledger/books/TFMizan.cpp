/*
 * Collects the choices for a trial balance, runs it and prints the result in two separate steps.
 * Prepare turns the controls into a request, lets TrialBalance refuse it or open tMizan with it,
 * and only then enables the show button. Show prints the open tMizan through a design or as a text
 * report, without querying again. Several combo boxes are read by index, so the order of their
 * items is part of the logic. Both datasets are closed when the window goes away.
 */
#include "TFMizan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "BookSql.h"
#include "BookWidgets.h"
#include "DesignedReports.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "text/WorkstationLocale.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// Puts a picker and its name label in one form row. The label gets stretch 1 and takes the spare
// width. The layout moves both widgets under the new container, which has no parent until the
// form's addRow adopts it.
QWidget *withName(QWidget *picker, QLabel *name)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(picker);
    row->addWidget(name, 1);
    return w;
}

} // namespace

TFMizan::TFMizan()
{
    setObjectName(u"FMizan"_s);
    setWindowTitle(u"Mizan Basımı"_s);
    Panel2->setText(u"MİZAN PARAMETRELERİ"_s);
    BtnPost->hide();
    BtnVazgec->setText(u"&Kapat"_s);
    BtnVazgec->setObjectName(u"BtnKapat"_s);

    QFormLayout *form = formLayout();
    EIlkKod = new AccountPicker(Panel3);
    EIlkKod->setObjectName(u"EIlkKod"_s);
    ESonKod = new AccountPicker(Panel3);
    ESonKod->setObjectName(u"ESonKod"_s);
    form->addRow(u"İlk Kod"_s, withName(EIlkKod, EIlkKod->NameLabel));
    form->addRow(u"Son Kod"_s, withName(ESonKod, ESonKod->NameLabel));
    CBSeviye = new QComboBox(Panel3);
    CBSeviye->setObjectName(u"CBSeviye"_s);
    // Comes first so that the index equals the level: index 3 is level 3, and index 0 asks for all
    // levels. request() passes the index on as it is.
    CBSeviye->addItem(u"HEPSI"_s);
    for (int i = 1; i <= 9; ++i)
        CBSeviye->addItem(QString::number(i));
    form->addRow(u"Seviyesi"_s, CBSeviye);
    Sube = new BranchPicker(Panel3);
    form->addRow(u"Şubesi"_s, Sube);
    Period = new PeriodChoice(u"Mizan Ayı"_s, Panel3);
    form->addRow(Period);
    CBHareketGormeyen = new QCheckBox(u"Hareket Görmeyenler Listelenmesin"_s, Panel3);
    CBHareketGormeyen->setObjectName(u"CBHareketGormeyen"_s);
    CBHareketGormeyen->setChecked(true);
    CBBakiyeVermeyen = new QCheckBox(u"Bakiye Vermeyenler Listelenmesin"_s, Panel3);
    CBBakiyeVermeyen->setObjectName(u"CBBakiyeVermeyen"_s);
    form->addRow(CBHareketGormeyen);
    form->addRow(CBBakiyeVermeyen);
    CBMizanFormati = new QComboBox(Panel3);
    CBMizanFormati->setObjectName(u"CBMizanFormati"_s);
    // The position ends up in the file name that Show builds: the second entry, index 1, gives
    // FMizan1.frf or FMizan1.lst. Prepare also selects that entry by its number, so a new format
    // belongs at the end.
    CBMizanFormati->addItems({u"TL Mizan"_s, u"Dovizli Mizan"_s, u"Miktarlı Mizan"_s});
    form->addRow(u"Mizan Formatı"_s, CBMizanFormati);
    // Show switches on this order: 0 goes through the design, 1 and 2 through the text report.
    RGCikti = new OutputChoice(u"Çıktı Şekli"_s, {u"Lazer"_s, u"Dot Matrix"_s, u"Excel"_s}, Panel3);
    RGCikti->setObjectName(u"RGCikti"_s);
    form->addRow(RGCikti);
    auto *currency = new QWidget(Panel3);
    auto *currencyRow = new QHBoxLayout(currency);
    currencyRow->setContentsMargins(0, 0, 0, 0);
    CBDoviz = new QComboBox(currency);
    CBDoviz->setObjectName(u"CBDoviz"_s);
    BtnDovizSil = new QPushButton(u"Sil"_s, currency);
    BtnDovizSil->setObjectName(u"BtnDovizSil"_s);
    BtnDovizSil->setFocusPolicy(Qt::ClickFocus); // as the branch's "Sil"
    currencyRow->addWidget(CBDoviz, 1);
    currencyRow->addWidget(BtnDovizSil);
    form->addRow(u"Döviz Kodu "_s, currency);
    CBSadeceDovizli = new QCheckBox(u"Sadece Dövizli Hesaplar Gelsin"_s, Panel3);
    CBSadeceDovizli->setObjectName(u"CBSadeceDovizli"_s);
    form->addRow(CBSadeceDovizli);
    CBSecilenDoviz = new QCheckBox(u"Seçilen Dövize Göre Dövizli Mizan"_s, Panel3);
    CBSecilenDoviz->setObjectName(u"CBSecilenDoviz"_s);
    CBSecilenDoviz->setToolTip(u"Muhasebe Fişlerindeki TL Değerleri Seçilen Döviz Kodunun Girilmiş "
                               "Olan Kur Değerleri ile Oranlayarak Mizanı Hazırlar."_s);
    form->addRow(CBSecilenDoviz);
    EAcilisFisNo = new QLineEdit(Panel3);
    EAcilisFisNo->setObjectName(u"EAcilisFisNo"_s);
    EAcilisFisNo->setToolTip(u"Mizanda Dikkate Alınmayacaktır...."_s);
    form->addRow(u"Açılış Fişnosu"_s, EAcilisFisNo);
    auto *dates = new QGroupBox(u"Tarih Seçimi"_s, Panel3);
    auto *datesRow = new QHBoxLayout(dates);
    RBFis = new QRadioButton(u"Fiş "_s, dates);
    RBFis->setObjectName(u"RBFis"_s);
    RBVade = new QRadioButton(u"Vade "_s, dates);
    RBVade->setObjectName(u"RBVade"_s);
    RBFis->setChecked(true);
    datesRow->addWidget(RBFis);
    datesRow->addWidget(RBVade);
    form->addRow(dates);

    auto *buttons = new QHBoxLayout;
    BtnHazirla = new QPushButton(u"Mizanı &Hazırla"_s, Panel3);
    BtnHazirla->setObjectName(u"BtnHazirla"_s);
    BtnGoster = new QPushButton(u"Mizanı &Göster"_s, Panel3);
    BtnGoster->setObjectName(u"BtnGoster"_s);
    // There is nothing to show until Prepare has opened tMizan.
    BtnGoster->setEnabled(false);
    buttons->addWidget(BtnHazirla);
    buttons->addWidget(BtnGoster);
    clientLayout()->addLayout(buttons);

    tMizan.setObjectName(u"tMizan"_s);
    tKosul.setObjectName(u"tKosul"_s);
    connectGuarded(BtnHazirla, &QPushButton::clicked, this, [this] { Prepare(); });
    connectGuarded(BtnGoster, &QPushButton::clicked, this, [this] { Show(); });
    // Index 0 is the blank entry FormShow adds, so this clears the currency.
    connect(BtnDovizSil, &QPushButton::clicked, this, [this] { CBDoviz->setCurrentIndex(0); });
    // The activated signal comes from the user's choice only, not from setCurrentIndex in code. A
    // new level makes the prepared rows out of date, so the balance must be prepared again before
    // it can be shown; tMizan itself stays open.
    connect(CBSeviye, &QComboBox::activated, this, [this] { BtnGoster->setEnabled(false); });
    connect(Sube, &BranchPicker::touched, this, [this] { BtnGoster->setEnabled(false); });
}

TFMizan::~TFMizan() = default;

void TFMizan::FormShow()
{
    TFSimple::FormShow();
    Period->init(FSDM->PeriodStart, FSDM->PeriodEnd);
    const QString accounts = UserAccountCondition(FSDM->UserBranchCode);
    EIlkKod->load(accounts);
    ESonKod->load(accounts);
    Sube->load();
    Sube->bindToUser(FSDM->UserBranchCode);
    // Emptied first because each showing of the window fills the list again, and the codes would
    // otherwise pile up. The blank entry added next stands for no currency and must stay at index
    // 0.
    CBDoviz->clear();
    CBDoviz->addItem(QString());
    QSqlQuery q = FSDM->DB.exec(u"SELECT KODU FROM DOVIZ ORDER BY KODU"_s);
    while (q.next())
        CBDoviz->addItem(q.value(0).toString());
    // The order follows the layout, so the first control need not be named here; the result can be
    // null.
    if (QWidget *first = FollowLayoutOrder(this))
        first->setFocus();
}

// Only reads the controls and changes nothing. The blank currency and the rate column are not
// choices of this window; Prepare adds them from the settings.
TrialBalance::Request TFMizan::request() const
{
    TrialBalance::Request r;
    r.firstCode = EIlkKod->code();
    r.lastCode = ESonKod->code();
    r.level = CBSeviye->currentIndex();
    r.branchCode = Sube->code();
    r.from = Period->first(QDate());
    r.to = Period->last(QDate());
    r.byDueDate = RBVade->isChecked();
    r.hideUnmoved = CBHareketGormeyen->isChecked();
    r.hideBalanced = CBBakiyeVermeyen->isChecked();
    r.format = CBMizanFormati->currentIndex();
    r.currencyCode = CBDoviz->currentText().trimmed();
    r.currencyAccountsOnly = CBSadeceDovizli->isChecked();
    r.byCurrencyRate = CBSecilenDoviz->isChecked();
    r.openingVoucherNo = EAcilisFisNo->text();
    return r;
}

bool TFMizan::Prepare()
{
    // A copy of the choices, taken before any control is changed below, so resetting the currency
    // controls at the end does not touch the request being run.
    TrialBalance::Request r = request();
    r.blankCurrency = FSDM->GetSetting(u"Mizan"_s, u"Döviz Türü Boş Olanlar"_s, u"TL"_s);
    r.rateColumn = FSDM->GetSetting(u"Mizan"_s, u"Mizanda Degerleme Doviz Kuru"_s, u"KUR3"_s);
    FSDM->UserBranchFilter = TrialBalance::BranchFilter(r.branchCode);
    // An empty text means the request is acceptable. A refusal leaves before tMizan is closed, so
    // a balance prepared earlier stays open.
    const QString refusal = TrialBalance::Refusal(r);
    if (!refusal.isEmpty()) {
        FSDM->ShowWarning(refusal);
        return false;
    }
    // Rating by the chosen currency calls for the currency layout. Show reads the format from this
    // box, so selecting index 1 here makes it use the FMizan1 files.
    if (r.byCurrencyRate)
        CBMizanFormati->setCurrentIndex(1);
    const WaitCursor wait;
    tMizan.Close();
    // Disabled before the query and enabled again after it. If Open throws, the button stays
    // disabled and no half-made balance can be shown.
    BtnGoster->setEnabled(false);
    TrialBalance::Open(tMizan, FSDM->DB, r);
    BtnGoster->setEnabled(true);
    // The currency and the rating option count for one run only; the next preparation starts
    // without them unless the user sets them again.
    CBDoviz->setCurrentIndex(0);
    CBSecilenDoviz->setChecked(false);
    return true;
}

void TFMizan::Show()
{
    // The button is disabled until a balance is ready, but Show is public and can be called
    // without it, so the dataset is checked here too.
    if (!tMizan.Active()) {
        FSDM->ShowInfo(u"Önce Mizanı Hazırlatınız ..."_s);
        return;
    }
    // The account range, the period and the format are taken from the controls as they stand now;
    // the rows are those opened by Prepare.
    FSDM->ReportConditionText = BookSql::ConditionText(
        BookSql::RangeText(u"Hesap Kodu: "_s, EIlkKod->code(), ESonKod->code()),
        Period->conditionPart(QString(), u"Tarih: "_s));
    const QString format = QString::number(CBMizanFormati->currentIndex());
    switch (RGCikti->index()) {
    case 0: {
        // The design receives its headings as a second dataset: one row made of constants, with
        // the branch name in SUBEUNVANI and the conditions in KOSUL. Both values pass through
        // SqlQuote because they become literals in the statement.
        tKosul.Close();
        tKosul.CommandText = u"SELECT "_s + TFSDM::SqlQuote(Sube->name()) + u" AS SUBEUNVANI,"_s +
                             TFSDM::SqlQuote(FSDM->ReportConditionText) + u" AS KOSUL"_s;
        tKosul.Open();
        DesignedReports::Run(DesignedReports::Kind::Older, u"FMizan"_s + format + u".frf"_s,
                             {&tMizan, &tKosul});
        return;
    }
    case 1:
    case 2: {
        // Dot Matrix, index 1, becomes output kind 0, and Excel, index 2, becomes kind 2. The
        // report file and its data are the same for both.
        FSDM->ListOutputKind = RGCikti->index() == 1 ? 0 : 2;
        // A general period prints no date range, but q3 still needs a row with a KOSUL column for
        // the report, so it gets a NULL one.
        if (Period->kind() == PeriodChoice::General)
            FSDM->RunSqlQ3(u"SELECT NULL AS KOSUL"_s);
        else
            FSDM->RunSqlQ3(u"SELECT 'Tarih : "_s +
                           WorkstationLocale::dateText(Period->first(QDate())) + u" > "_s +
                           WorkstationLocale::dateText(Period->last(QDate())) + u"' AS KOSUL"_s);
        FSDM->PrintTextReport(u"FMizan"_s + format + u".lst"_s, &FSDM->q3, &tMizan);
        return;
    }
    default: return;
    }
}

// Reached from both closeEvent and done, so it may run twice for one closing and must tolerate
// datasets that are already closed.
void TFMizan::closeAll()
{
    tMizan.Close();
    tKosul.Close();
}

void TFMizan::closeEvent(QCloseEvent *event)
{
    closeAll();
    TFSimple::closeEvent(event);
}

void TFMizan::done(int result)
{
    closeAll();
    TFSimple::done(result);
}
