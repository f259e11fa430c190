// The books' designed prints, the voucher's receipt and the query reports through the report
// layer, on both engines: each design shipped beside the program is run by its window over the
// small company, the prepared pages are saved from the preview and compared with one golden
// dump for both kinds; the general ledger's query report runs through the query dialog into a
// file.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#define OMK_GOLDEN_FOLDER "books"
#include "GoldenFile.h"
#include "BookFixture.h"
#include "ReportWindows.h"
#include "TFDM.h"
#include "vouchers/TFMUHFIS.h"
#include "UserInput.h"
#include "books/BookWidgets.h"
#include "books/TFDefteriKebir.h"
#include "books/TFKasaDefteri.h"
#include "books/TFMizan.h"
#include "books/TFMuavin.h"
#include "books/TFMutabakat.h"
#include "books/TFYeviyeDefteri.h"
#include "grid/GridView.h"
#include "report/PreparedReport.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"
#include "schema/LedgerSchema.h"
#include "text/WorkstationLocale.h"
#include "textreport/TextReportEngine.h"

using namespace Qt::StringLiterals;

namespace {

// Rows of the names on both kinds.
void addBothKinds(const char *column, const QStringList &names)
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>(column);
    for (const QString &name : names) {
        QTest::newRow(qPrintable(name + u" file"_s)) << DbKind::File << name;
        QTest::newRow(qPrintable(name + u" server"_s)) << DbKind::Server << name;
    }
}

// Runs the print of one design from its window, as a user with the given settings would; the
// books of the query reports print through `output`.
void print(Books &b, const QString &design, int output = 0)
{
    if (design.startsWith("FMizan"_L1)) {
        TFMizan f;
        f.show();
        f.CBMizanFormati->setCurrentIndex(design.mid(6).toInt());
        f.RGCikti->setIndex(0);
        QVERIFY(f.Prepare());
        f.Show();
    } else if (design == "DKebir"_L1) {
        b.sdm.UserBranchCode = u"01"_s;
        TFDefteriKebir f;
        f.show();
        f.Period->RBTarihAralikli->setChecked(true);
        f.Period->DTPIlkTarih->setDate(QDate(2024, 1, 10));
        f.RGCikti->setIndex(output);
        QVERIFY(f.Print());
    } else if (design == "DYevmiye"_L1) {
        b.sdm.UserBranchCode = u"01"_s;
        TFYeviyeDefteri f;
        f.show();
        f.CBDevir->setChecked(true);
        f.Period->RBTarihAralikli->setChecked(true);
        f.Period->DTPIlkTarih->setDate(QDate(2024, 1, 10));
        f.RGCikti->setIndex(output);
        QVERIFY(f.Print());
    } else if (design.contains("Muavin"_L1)) {
        TFMuavin f;
        f.show();
        f.CBMuavin->setCurrentIndex(design == "DMuavin"_L1 ? 0 : design == "DvMuavin"_L1 ? 1 : 2);
        f.EIlkKod->setCode(u"100"_s);
        f.ESonKod->setCode(u"100.99"_s);
        f.Period->RBAylik->setChecked(true);
        f.Period->DTPAy->setDate(QDate(2024, 2, 1));
        f.RGCikti->setIndex(0);
        QVERIFY(f.Print());
    } else if (design == "DKasa"_L1) {
        TFKasaDefteri f;
        f.show();
        f.Kod1->setCode(u"100"_s);
        f.DTPKasaDefteriTarihi->setDate(QDate(2024, 2, 10));
        f.rgFisTuru->setCurrentIndex(1);
        f.BtnPostClick();
    } else if (design == "FDekont"_L1) {
        // The receipt of voucher 2 from the voucher list: Ctrl+D and the question.
        b.sdm.UserBranchCode = u"01"_s;
        TFDM dm;
        TFMUHFIS f;
        QVERIFY(UserInput::showActive(&f));
        QVERIFY(f.tDBG->Locate(u"COUNTER"_s, 2));
        f.DBG->setCurrentIndex(f.DBG->model()->index(f.tDBG->RecNo(), f.DBG->firstShownColumn()));
        f.DBG->setFocus();
        UserInput::type(&f, u"{Ctrl+D}"_s);
    } else {
        TFMutabakat f;
        f.show();
        f.Kod1->setCode(u"120"_s);
        f.Kod2->setCode(u"120.99"_s);
        f.DTPBaslangic->setDate(QDate(2024, 1, 1));
        f.DTPBitis->setDate(QDate(2024, 12, 31));
        f.EYetkili->setText(u"Ayşe Yılmaz"_s);
        f.EFax->setText(u"0212 555 00 01"_s);
        QVERIFY(f.Compute());
        QVERIFY(f.B1->isEnabled() && f.B2->isEnabled());
        f.PrintReport(design + u".FR3"_s);
    }
}

} // namespace

class tst_BookPrints : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void designedPrints_data();
    void designedPrints();
    void cashBookBalance_data();
    void cashBookBalance();
    void queryReport_data();
    void queryReport();
};

void tst_BookPrints::initTestCase()
{
    setUpBooks();
    registerReportWindows();
}

void tst_BookPrints::designedPrints_data()
{
    addBothKinds("design", {u"FMizan0"_s, u"FMizan1"_s, u"DKebir"_s, u"DYevmiye"_s, u"DMuavin"_s,
                            u"DvMuavin"_s, u"TLDvMuavin"_s, u"DKasa"_s, u"MutLis"_s, u"MutForm"_s,
                            u"FDekont"_s});
}

// The same pages on both kinds, from the design shipped beside the program.
void tst_BookPrints::designedPrints()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, design);
    Books b(kind);
    b.fixture();
    copyBookFiles(b.co);
    b.sdm.UserLevel = 5;
    b.sdm.ReportTitle2 = u"Muhasebe Müdürlüğü"_s;
    const QString saved = b.co.path(u"print.omkp"_s);
    QStringList replies = saveFromPreview(saved);
    if (design == "FDekont"_L1)
        replies.prepend(uR"({"box":"yes","expect":"Dekont Çıktısı Alınacaktır.Eminmisiniz?"})"_s);
    b.co.reply(replies);
    print(b, design);
    VERIFY_PROMPTS(b);
    PreparedReport report;
    QString why;
    QVERIFY2(report.load(saved, &why), qPrintable(why));
    COMPARE_GOLDEN(design + u".prepared.txt"_s, report.dumpText().toUtf8());
}

void tst_BookPrints::cashBookBalance_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QDate>("day");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        QTest::newRow(qPrintable(e + u" a day with lines"_s)) << k << QDate(2024, 2, 10);
        QTest::newRow(qPrintable(e + u" a day without lines"_s)) << k << QDate(2024, 3, 5);
    }
}

// "Kasa Bakiyesi" of the designed cash book: every movement of the cash accounts (the code
// and those below it) up to and including the day, whatever the voucher kind.
void tst_BookPrints::cashBookBalance()
{
    QFETCH(DbKind, kind);
    QFETCH(QDate, day);
    Books b(kind);
    b.account(1, u"100"_s, 1, false);
    b.account(2, u"100.01"_s, 2, true);
    b.account(3, u"100.02"_s, 2, true);
    b.account(5, u"600.01"_s, 2, true);
    const struct
    {
        QDate date;
        const char *kind;
        qint64 account;
        double debit, credit;
    } lines[] = {
        {QDate(2024, 1, 2), "ACILIS", 2, 1000.35, 0}, {QDate(2024, 1, 15), "TAHSIL", 3, 250.10, 0},
        {QDate(2024, 2, 1), "TEDIYE", 2, 0, 120.45},  {QDate(2024, 2, 10), "MAHSUP", 3, 75.5, 0},
        {QDate(2024, 2, 10), "MAHSUP", 2, 0, 30.25},  {QDate(2024, 2, 11), "MAHSUP", 2, 999, 0}};
    const QHash<qint64, QString> codes{{2, u"100.01"_s}, {3, u"100.02"_s}};
    double balance = 0;
    qint64 counter = 0;
    for (const auto &l : lines) {
        ++counter;
        b.head(counter, l.date, QString::fromLatin1(l.kind),
               QString::number(counter).rightJustified(7, u'0'), u"01"_s);
        b.line(counter, l.account, l.debit, l.credit);
        b.line(counter, 5, l.credit, l.debit);
        if (codes.value(l.account).startsWith("100"_L1) && l.date <= day)
            balance += l.debit - l.credit;
    }
    copyBookFiles(b.co);
    b.sdm.UserLevel = 5;
    const QString saved = b.co.path(u"cash.omkp"_s);
    b.co.reply(saveFromPreview(saved));
    TFKasaDefteri f;
    f.show();
    f.Kod1->setCode(u"100"_s);
    f.DTPKasaDefteriTarihi->setDate(day);
    f.BtnPostClick();
    VERIFY_PROMPTS(b);
    PreparedReport report;
    QString why;
    QVERIFY2(report.load(saved, &why), qPrintable(why));
    QString printed = u"(none)"_s;
    for (const PreparedPage &page : report.pages)
        for (const PreparedItem &item : page.items)
            if (item.name == "Memo32"_L1)
                printed = item.text;
    QCOMPARE(printed, QLocale(QLocale::Turkish, QLocale::Turkey).toString(balance, 'f', 2));
}

void tst_BookPrints::queryReport_data()
{
    addBothKinds("report", {u"DKEBIR"_s, u"YEVDEF"_s});
}

// "Dot Matrix": the book's statement goes into line 1 of its RPR file, and the query dialog
// runs it with the layout after it into the text output, grouped by account or voucher.
void tst_BookPrints::queryReport()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, report);
    Books b(kind);
    b.fixture();
    copyBookFiles(b.co);
    const QString out = b.co.path(u"book.txt"_s);
    b.co.reply({uR"({"window":"FFilitre","set":{"RGCiktiTuru3":true},"press":"Raporla"})"_s,
                uR"({"file":"%1"})"_s.arg(out), uR"({"window":"FFilitre","press":"Vazgec"})"_s});
    print(b, report == "DKEBIR"_L1 ? u"DKebir"_s : u"DYevmiye"_s, 1);
    VERIFY_PROMPTS(b);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    COMPARE_GOLDEN(report + u".RPR.txt"_s, file.readAll());
}

QTEST_MAIN(tst_BookPrints)
#include "tst_bookprints.moc"
