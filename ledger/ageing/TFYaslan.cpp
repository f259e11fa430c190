/*
 * Lets the user choose the date, currency, account prefix and tender filter of an ageing report
 * and starts it. The three ageing buttons go through run(), which takes a snapshot of the window
 * with choice(), matches payments to items, writes the report file and hands it to the report
 * runner. The two detail buttons skip all that and open a ready report, so they show what an
 * earlier ageing run left in the database.
 */
#include "TFYaslan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "books/BookSql.h"
#include "books/BookWidgets.h"
#include "forms/FormActions.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "text/WorkstationLocale.h"
#include "ui/DateEdit.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// Radio buttons with the same parent exclude each other in Qt, so the parent passed here has to be
// the group box and not the panel.
QRadioButton *radio(const QString &name, const QString &text, QWidget *parent, QBoxLayout *row)
{
    auto *b = new QRadioButton(text, parent);
    b->setObjectName(name);
    row->addWidget(b);
    return b;
}

// Hands the new row layout back through the reference. As the layout is installed on the box,
// row->parentWidget() gives the box to the radio() calls that follow.
QGroupBox *group(const QString &name, const QString &title, QWidget *parent, QBoxLayout *&row)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(name);
    row = new QHBoxLayout(g);
    return g;
}

// Editable, so another prefix than the listed ones can be typed. The text can therefore also be
// empty, which run() checks.
QComboBox *prefixBox(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->addItems(items);
    return c;
}

// Shows a status text for the length of a scope. The destructor clears it on every way out,
// including an early return.
struct Busy
{
    explicit Busy(const QString &text) { TFSDM::ShowStatusText(text); }
    ~Busy() { TFSDM::ShowStatusText(QString()); }
    const WaitCursor wait; // made before the text is shown, given back after it is cleared
};

} // namespace

TFYaslan::TFYaslan()
{
    setObjectName(u"FYaslan"_s);
    setWindowTitle(u"Yaşlandırma Raporları"_s);
    BtnPost->hide();
    QFormLayout *form = formLayout();
    dtp = new DateEdit(Panel3);
    dtp->setObjectName(u"dtp"_s);
    dtp->setCalendarPopup(true);
    dtp->setDisplayFormat(WorkstationLocale::shortDateFormat());
    form->addRow(u"Yaşlandırma Yapılacak Tarihi Seçiniz"_s, dtp);
    CBSonraki = new QCheckBox(u"Yaşlandırma tarihinden sonraki ödemeleri kullanma"_s, Panel3);
    CBSonraki->setObjectName(u"CBSonraki"_s);
    form->addRow(CBSonraki);

    // Reused for each group in turn: every group() call points it at a new box, so the radio()
    // calls of a group must come before the next group() call.
    QBoxLayout *row = nullptr;
    form->addRow(group(u"RGTarih"_s, u"Tarih Seçimi"_s, Panel3, row));
    RBFaturaTarihi = radio(u"RBFaturaTarihi"_s, u"Fatura Tarihi"_s, row->parentWidget(), row);
    RBVadeTarihi = radio(u"RBVadeTarihi"_s, u"Vade Tarihi"_s, row->parentWidget(), row);
    form->addRow(group(u"RGPara"_s, u"Para Birimi Seçimi"_s, Panel3, row));
    RBTL = radio(u"RBTL"_s, u"TL"_s, row->parentWidget(), row);
    RBHesapDovizi = radio(u"RBHesapDovizi"_s, u"Hesap Dövizi"_s, row->parentWidget(), row);

    CbSatici = prefixBox(u"CbSatici"_s, {u"320"_s, u"159"_s}, Panel3);
    form->addRow(u"Satıcı Hesabı"_s, CbSatici);
    form->addRow(group(u"RGIhale"_s, QString(), Panel3, row));
    R1 = radio(u"R1"_s, u"Sadece Ihaleli Firmalar"_s, row->parentWidget(), row);
    R2 = radio(u"R2"_s, u"Sadece Ihalesiz Firmalar"_s, row->parentWidget(), row);
    R12 = radio(u"R12"_s, u"Ihaleli ve Ihalesiz Birarada"_s, row->parentWidget(), row);
    CBAlici = prefixBox(u"CBAlici"_s, {u"120"_s, u"340"_s}, Panel3);
    form->addRow(u"Alıcı Hesabı"_s, CBAlici);

    btnSatici = namedButton(Panel3, "btnSatici", u"&Satıcılara ait Yaşlandırma Raporu"_s);
    btnAlici = namedButton(Panel3, "btnAlici", u"&Alıcılara ait Yaşlandırma Raporu"_s);
    btn326 = namedButton(Panel3, "btn326", u"&326 Hesaplar Yaşlandırma Raporu"_s);
    btnSaticiDetay =
        namedButton(Panel3, "btnSaticiDetay",
                    u"Satıcı Yaşlandırma Detay Listesi (Öncelikle Yaşlandırma Yaptırınız)"_s);
    btnAliciDetay =
        namedButton(Panel3, "btnAliciDetay",
                    u"Alıcı Yaşlandırma Detay Listesi (Öncelikle Yaşlandırma Yaptırınız)"_s);
    for (QPushButton *b : {btnSatici, btnAlici, btn326, btnSaticiDetay, btnAliciDetay})
        form->addRow(b);
    // The handlers return whether the report ran; the lambdas drop that result because a click has
    // no use for it.
    connect(btnSatici, &QPushButton::clicked, this, [this] { btnSaticiClick(); });
    connect(btnAlici, &QPushButton::clicked, this, [this] { btnAliciClick(); });
    connect(btn326, &QPushButton::clicked, this, [this] { btn326Click(); });
    connect(btnSaticiDetay, &QPushButton::clicked, this, [this] { btnSaticiDetayClick(); });
    connect(btnAliciDetay, &QPushButton::clicked, this, [this] { btnAliciDetayClick(); });
}

void TFYaslan::FormShow()
{
    TFSimple::FormShow();
    R12->setChecked(true);
    dtp->setDate(QDate::currentDate());
    // Just the text 1 switches an option on; a missing key counts as 0.
    const auto on = [](const QString &key) {
        return FSDM->ReadConfigValue(u"Yaslandirma"_s, key, u"0"_s) == "1"_L1;
    };
    const bool show326 = on(u"326 Yaslandirma raporlari aktif"_s);
    (on(u"Ilk olarak Vade Tarihi secili gelsin"_s) ? RBVadeTarihi : RBFaturaTarihi)
        ->setChecked(true);
    (on(u"Ilk olarak Hesap Dovizi secili gelsin"_s) ? RBHesapDovizi : RBTL)->setChecked(true);
    btn326->setVisible(show326);
    if (!show326)
        resize(width(), height() - 40);
    FollowLayoutOrder(this);
    dtp->setFocus();
}

// Gives the last day of the payments used for matching. With an ageing date of 31 March and a
// period end of 31 December, a payment of 10 April still closes items unless the box is ticked.
QDate TFYaslan::cutOff() const
{
    return CBSonraki->isChecked() ? dtp->date() : FSDM->PeriodEnd;
}

// Collects the window's state and the settings once, so that matching and report work with the
// same prefix and currency.
Ageing::Choice TFYaslan::choice(Ageing::Kind kind) const
{
    Ageing::Choice c;
    c.kind = kind;
    c.prefix = kind == Ageing::Kind::Suppliers   ? CbSatici->currentText().trimmed()
               : kind == Ageing::Kind::Customers ? CBAlici->currentText().trimmed()
                                                 : u"326"_s;
    c.date = dtp->date();
    c.dueDate = RBVadeTarihi->isChecked();
    c.accountCurrency = RBHesapDovizi->isChecked();
    // Set for each kind, but Select() looks at it for suppliers only. With neither of the first
    // two buttons checked it falls back to both.
    c.tender = R1->isChecked()   ? Ageing::Tender::Only
               : R2->isChecked() ? Ageing::Tender::Without
                                 : Ageing::Tender::Both;
    // Read again on each run, so changed bucket settings apply without reopening the window.
    c.ends = Ageing::BucketEnds(kind);
    c.mainCurrency = FSDM->ReadConfigValue(u"Yaslandirma"_s, u"Ana Para Birimi"_s, u"TL"_s);
    c.branchCode = FSDM->UserBranchCode;
    c.branchName = FSDM->UserBranchName;
    return c;
}

// Returns false when the prefix is empty or the file could not be written, otherwise the runner's
// result.
bool TFYaslan::run(Ageing::Kind kind)
{
    const Ageing::Choice c = choice(kind);
    if (c.prefix.isEmpty()) {
        FSDM->ShowWarning(u"Yaşlandırma Hesabını Seçiniz"_s);
        return false;
    }
    QString report;
    {
        // The block ends the busy state before the report runner starts, which is why the path is
        // declared outside it.
        Busy busy(kind == Ageing::Kind::Suppliers ? u"Satıcılara ait yaşlandırma hazırlanıyor."_s
                                                  : u"Alıcılara ait yaslandırma hazırlanıyor."_s);
        // Matching comes before writing because the report subtracts KAPANAN from each item;
        // without it the report would show the state of an earlier run. The 326 accounts take the
        // customers' branch.
        if (kind == Ageing::Kind::Suppliers)
            Ageing::YASLANSATICI(*FDM, cutOff(), c.prefix, c.accountCurrency);
        else
            FDM->CloseOpenItemsFifo(u"TAHSILAT YEDIRME"_s, c.prefix, c.accountCurrency, cutOff());
        report = Ageing::WriteReport(c);
        // WriteReport() has already shown its error, so no second message is needed.
        if (report.isEmpty())
            return false;
    }
    return BookSql::RunQueryReport(report);
}

bool TFYaslan::btnSaticiClick()
{
    return run(Ageing::Kind::Suppliers);
}
bool TFYaslan::btnAliciClick()
{
    return run(Ageing::Kind::Customers);
}
// The prefix is fixed to 326 in choice(), so the check for an empty account cannot stop this
// report.
bool TFYaslan::btn326Click()
{
    return run(Ageing::Kind::Accounts326);
}

// Passes nothing but a file name, put together from currency and database: account currency on SQL
// Server gives YasSDDvS.Rpr, TL on the other database YasSDTLA.Rpr. The date, prefix and tender
// choices in the window have no effect here.
bool TFYaslan::btnSaticiDetayClick()
{
    return BookSql::RunQueryReport((RBHesapDovizi->isChecked() ? u"YasSDDv"_s : u"YasSDTL"_s) +
                                   (FSDM->DatabaseIsSqlServer ? u"S.Rpr"_s : u"A.Rpr"_s));
}

// Works like the supplier detail with YasAD in place of YasSD, for example YasADDvS.Rpr. A new
// currency or database variant needs a matching report file for both lists.
bool TFYaslan::btnAliciDetayClick()
{
    return BookSql::RunQueryReport((RBHesapDovizi->isChecked() ? u"YasADDv"_s : u"YasADTL"_s) +
                                   (FSDM->DatabaseIsSqlServer ? u"S.Rpr"_s : u"A.Rpr"_s));
}
