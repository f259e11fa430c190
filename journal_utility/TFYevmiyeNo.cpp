/*
 * Runs the journal-numbering window from login to printing. Start shows it, the first FormShow
 * queues prepare, and prepare logs the user in and fills the fields. From then on the fields
 * themselves hold the state: numbering and both books read the branch and last date from them,
 * while the first date comes from the work period. Numbering also writes back the number at which
 * the next run begins.
 */
#include "TFYevmiyeNo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include "TFSDM.h"
#include "UtilityBooks.h"
#include "UtilityProgram.h"
#include "WaitCursor.h"
#include "books/BookWidgets.h"
#include "books/JournalNumbering.h"
#include "db/SqlDialect.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "forms/FormShowing.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace JournalUtility {

namespace {

// Three characters are the length of the account group that the general ledger compares, the start
// of KODU: 120.01 is tested as 120.
QLineEdit *codeEdit(QWidget *parent, const char *name, const QString &text)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(3);
    return e;
}

} // namespace

TFYevmiyeNo::TFYevmiyeNo()
{
    setObjectName(u"FYevmiyeNo"_s);
    setWindowTitle(u"Yevmiye Madde Numarası Verme"_s);
    BtnPost->setText(u"Numara Ver"_s);
    // Its caption has no accelerator: Tab must reach it.
    BtnPost->setFocusPolicy(Qt::StrongFocus);
    BtnVazgec->setText(u"&Kapat"_s);
    QFormLayout *form = formLayout();
    DBLookupComboBox1 = new QComboBox(Panel3);
    DBLookupComboBox1->setObjectName(u"DBLookupComboBox1"_s);
    form->addRow(u"Şube :"_s, DBLookupComboBox1);
    EIlkTarih = ShownEdit(u"EIlkTarih"_s, Panel3);
    EIlkTarih->setEnabled(false);
    form->addRow(u"İlk Tarih"_s, EIlkTarih);
    DTPSonTarih = namedDateEdit(Panel3, "DTPSonTarih");
    form->addRow(u"Son Tarih :"_s, DTPSonTarih);
    EIlkYevmiyeNo = ShownEdit(u"EIlkYevmiyeNo"_s, Panel3);
    // The user cannot type here, but the text is more than display: NumberVouchers takes its
    // starting number from it.
    EIlkYevmiyeNo->setEnabled(false);
    form->addRow(u"İlk Yevmiye No"_s, EIlkYevmiyeNo);
    Fisler = new JournalVoucherGroup(Panel3);
    form->addRow(Fisler);
    LblCount = new QLabel(Panel3);
    LblCount->setObjectName(u"LblCount"_s);
    form->addRow(LblCount);
    pb1 = new QProgressBar(Panel3);
    pb1->setObjectName(u"pb1"_s);
    pb1->setValue(0);
    form->addRow(pb1);
    auto *codes = new QWidget(Panel3);
    auto *row = new QHBoxLayout(codes);
    row->setContentsMargins(0, 0, 0, 0);
    Kod1 = codeEdit(codes, "Kod1", u"100"_s);
    Kod2 = codeEdit(codes, "Kod2", u"999"_s);
    BitBtn1 = namedButton(codes, "BitBtn1", u"Yevmiye Yazdir"_s);
    BitBtn2 = namedButton(codes, "BitBtn2", u"Kebir Yazdır"_s);
    for (QWidget *w : std::initializer_list<QWidget *>{Kod1, Kod2, BitBtn1, BitBtn2})
        row->addWidget(w);
    form->addRow(u"Kod Aralığı"_s, codes);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFYevmiyeNo::PrintJournal);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFYevmiyeNo::PrintGeneralLedger);
    setTabOrder(DBLookupComboBox1, DTPSonTarih);
    setTabOrder(DTPSonTarih, Kod1);
    setTabOrder(Kod1, Kod2);
    setTabOrder(Kod2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BtnPost);
    setTabOrder(BtnPost, BtnVazgec);
    // QDialog emits finished for every way of closing, accepted or rejected, so programEnd follows
    // whatever the result was.
    connect(this, &QDialog::finished, this, [this](int result) {
        PromptService::current().windowClosed(this, result);
        emit programEnd();
    });
}

// show() returns at once and leaves the window to the event loop, so nothing here waits for the
// login or the closing.
void TFYevmiyeNo::Start()
{
    show();
    PromptService::current().windowShown(this, false, 0);
}

void TFYevmiyeNo::FormShow()
{
    TFSimple::FormShow();
    // The login is a modal window of its own: it opens after the showing, never inside it.
    if (!m_prepared) {
        // Set before the timer is started, so that a second showing cannot queue a second login.
        m_prepared = true;
        QTimer::singleShot(0, this, [this] { FSDM->RunShowingErrors([this] { prepare(); }); });
    }
}

// The login comes first because the period, the settings and the user's branch are read after it.
// If the program is ending after the login, the window closes with its fields unfilled.
void TFYevmiyeNo::prepare()
{
    TFSDM &sdm = *FSDM;
    sdm.ShowModalForm(u"TFLogin"_s, 0);
    if (Forms::ProgramEnding) {
        TFSimple::BtnVazgecClick();
        return;
    }
    // The rights of the window, now for the user logged in.
    TFSimple::FormShow();
    EIlkTarih->setText(WorkstationLocale::dateText(sdm.PeriodStart));
    EIlkYevmiyeNo->setText(sdm.GetSetting(u"Yevmiye"_s, u"Ilk fis numarasi"_s, u"000001"_s));
    DTPSonTarih->setDate(TFSDM::LastDayOfMonth(sdm.PeriodStart));
    loadBranches();
    Fisler->showVoucher(u"FISTURU IN ('TAHSIL','TEDIYE','MAHSUP')"_s,
                        u"TARIH, FISTURU, COALESCE(FISNO, '')"_s);
    DTPSonTarih->setFocus();
}

void TFYevmiyeNo::loadBranches()
{
    DBLookupComboBox1->clear();
    QSqlQuery q = FSDM->DB.exec(u"SELECT SUBEKODU, SUBEADI FROM SUBELER ORDER BY SUBEKODU"_s);
    while (q.next())
        DBLookupComboBox1->addItem(q.value(1).toString(), q.value(0).toString());
    // Filling an empty box selects its first entry, so the choice is set explicitly. If the user's
    // branch is not in the list, findData gives -1 and the box shows none, which NumberVouchers
    // refuses.
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findData(FSDM->UserBranchCode));
}

QString TFYevmiyeNo::branchCode() const
{
    return DBLookupComboBox1->currentIndex() < 0 ? QString()
                                                 : DBLookupComboBox1->currentData().toString();
}

QDate TFYevmiyeNo::firstDate() const
{
    return FSDM->PeriodStart;
}

void TFYevmiyeNo::BtnPostClick()
{
    FSDM->RunShowingErrors([this] { NumberVouchers(); });
}

void TFYevmiyeNo::BtnVazgecClick()
{
    TFSimple::BtnVazgecClick();
}

// Numbers first and updates the window only after success, so a failure leaves the starting number
// as it was. With a count of 0 the bar, the voucher and the number stay unchanged, and only the
// closing message appears.
void TFYevmiyeNo::NumberVouchers()
{
    TFSDM &sdm = *FSDM;
    // With no branch shown, the numbering would fall on a branch the user did not see.
    if (DBLookupComboBox1->currentIndex() < 0)
        throw DbError(u"Numara verilecek şubeyi seçiniz."_s);
    const QDate from = firstDate();
    const QDate to = DTPSonTarih->date();
    const JournalNumbering::Policy policy = NumberingPolicy(branchCode());
    int count = 0;
    try {
        // Lives only inside the try block, so the wait cursor object is gone before an error or
        // the result is shown.
        WaitCursor wait;
        count = JournalNumbering::Number(sdm.DB, from, to, EIlkYevmiyeNo->text(), sdm.DB.eUserCode,
                                         policy);
    } catch (const DbError &e) {
        throw DbError(u"Hata:"_s + e.message());
    }
    if (count > 0) {
        pb1->setMaximum(count);
        pb1->setValue(count);
        LblCount->setText(QString::number(count) + QLatin1Char('/') + QString::number(count));
        const SqlDialect &d = sdm.DB.dialect();
        // YEVNO is compared as text, so its length comes first: 1000000 then ranks above 999999,
        // which plain text order would reverse. The branch is taken from the policy the numbering
        // used.
        Fisler->showVoucher(
            u"TARIH BETWEEN %1 AND %2 AND SKODU = %3 AND YEVNO IS NOT NULL"_s.arg(
                d.dateLiteral(from), d.dateLiteral(to), SqlDialect::quote(policy.branch)),
            u"LENGTH(YEVNO) DESC, YEVNO DESC"_s);
        // Moves the start on by the vouchers just numbered, so that pressing the button again
        // continues the series.
        EIlkYevmiyeNo->setText(JournalNumbering::NextNumber(EIlkYevmiyeNo->text(), count));
    }
    sdm.ShowInfo(u"Numaralandırma İşlemi Tamamlandı! "_s);
}

// The code limits affect only the general ledger; the journal book ignores them. If either code is
// empty, the ledger covers all accounts.
Books::Range TFYevmiyeNo::bookRange() const
{
    return {branchCode(), firstDate(), DTPSonTarih->date(), Kod1->text(), Kod2->text()};
}

// The query must run first, because the report reads its rows from the shared sdm.q. The next
// RunSql replaces them.
void TFYevmiyeNo::PrintJournal()
{
    TFSDM &sdm = *FSDM;
    sdm.RunSql(Books::JournalBook(sdm.DB.dialect(), bookRange()));
    sdm.RunFastReport4(QString::fromUtf16(Books::kJournalDesign), {&sdm.q});
}

// Uses the same shared query as the journal, with KEBIRKODU, the first three characters of KODU,
// added to each row.
void TFYevmiyeNo::PrintGeneralLedger()
{
    TFSDM &sdm = *FSDM;
    sdm.RunSql(Books::GeneralLedger(sdm.DB.dialect(), bookRange()));
    sdm.RunFastReport4(QString::fromUtf16(Books::kGeneralLedgerDesign), {&sdm.q});
}

} // namespace JournalUtility
