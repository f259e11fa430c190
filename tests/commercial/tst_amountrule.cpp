// The one rule for the amounts a user types, window by window on both engines: an amount past
// the limit, below zero where the document has none, not a number, or missing is refused with
// one Turkish message naming it, nothing is stored and the typing stays where it was typed;
// the largest amount the message allows is taken. A computed total past the limit is refused
// at the save in the same words.
#include <QApplication>
#include <QTest>
#include <cmath>

#include "AllSubsystems.h"
#include "FormRoad.h"
#include "locks/Locks.h"
#include "MainModes.h"
#include "TFDM.h"
#include "TestDb.h"
#include "UserInput.h"
#include "accounts/TFCariIsl2.h"
#include "cheques/ChequeRules.h"
#include "cheques/TFCek.h"
#include "cheques/TFCekBordro.h"
#include "data/Counters.h"
#include "forms/TFStdAdo.h"
#include "forms/TFStdDev.h"
#include "dbcontrols/TDBEdit.h"
#include "grid/GridView.h"
#include "quote/TFTeklif.h"
#include "student/TFOGRENCI.h"
#include "waybill/TFIrsaliye.h"

using namespace Qt::StringLiterals;

namespace {

// The largest amount a double keeps below the limit of 10^15: what
// "999.999.999.999.999,99" (fifteen whole digits) is kept as.
const double kLargest = std::nextafter(1e15, 0.0);

// A customer (10), a cash box (20) and a bank (30) of branch 01; the work period of this year.
struct Company
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        sdm.UserCode = u"TEST"_s;
        sdm.UserLevel = 7;
        sdm.UserBranchCode = u"01"_s;
        const int year = QDate::currentDate().year();
        sdm.PeriodStart = QDate(year, 1, 1);
        sdm.PeriodEnd = QDate(year, 12, 31);
        Locks::SetLockDate(sdm.PeriodStart.addDays(-1));
        TSarvonaDB &db = sdm.DB;
        const struct
        {
            int id;
            const char *title, *kind;
        } cards[] = {
            {10, "MÜŞTERİ A", "CARI"}, {20, "MERKEZ KASA", "KASA"}, {30, "BANKA Z", "BANKA"}};
        for (const auto &c : cards)
            db.exec(u"INSERT INTO OMK_CARI (CARIID,KODU,UNVANI,TIP,DOVIZ) VALUES (?,?,?,?,?)"_s,
                    {c.id, u"K%1"_s.arg(c.id), QString::fromUtf8(c.title), QLatin1String(c.kind),
                     sdm.MainCurrency});
        if (db.scalar(u"SELECT COUNT(*) FROM SUBELER WHERE SUBEKODU='01'"_s).toInt() == 0)
            db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','MERKEZ')"_s);
    }
    QVariant value(const QString &sql, const QVariantList &binds = {})
    {
        return sdm.DB.scalar(sql, binds);
    }
    // Answers the refusal when one is expected; true when every prompt went as scripted.
    void expectRefusal(const QString &refusal)
    {
        if (!refusal.isEmpty())
            co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(refusal)});
    }
    bool clean()
    {
        QString why;
        const bool ok = co.promptsClean(&why);
        if (!ok)
            qWarning("%s", qPrintable(why));
        return ok;
    }
};

// A data row named by its engine and `what`, with the engine filled in.
QTestData &engineRow(DbKind kind, const QString &what)
{
    return QTest::newRow(qPrintable(TestDb::engineName(kind) + u" "_s + what)) << kind;
}

// The movement dialog on a new row of kind `islem`, shown and active, as the open-document
// routine opens it.
std::unique_ptr<TFCariIsl2> newMovement(int islem)
{
    auto d = std::make_unique<TFCariIsl2>();
    d->TCARIISL->eFilter = u"CARIISLID=-1"_s;
    d->TCARIISL->Open();
    d->TCARIISL->Append();
    if (!UserInput::showActive(d.get()))
        return nullptr;
    d->ApplyKind(islem);
    return d;
}

// Replaces the editor's text with `typed` by keys and leaves it, as a person does: Tab from
// where the window put the user to the editor, its text selected and typed over.
void retype(QWidget *window, QWidget *editor, const QString &typed)
{
    FormRoad::tabToAndSelect(window, editor);
    UserInput::type(window, u"{Del}"_s + typed + u"{Tab}"_s);
}

// The typed texts every window is tried with: the refusal (empty: taken) and the amount then
// stored. `amount` names the field in the refusals, `missing` is the refusal of an empty one;
// with `negativeTaken` an amount below zero is stored.
void addTypedRows(const QString &tag, DbKind kind, const QString &amount, const QString &missing,
                  const std::function<void(QTestData &)> &more = {}, bool negativeTaken = false)
{
    const QString tooLarge =
        amount +
        u" alanına girilen tutar çok büyük; en fazla 999.999.999.999.999,9999 girilebilir."_s;
    const struct
    {
        const char *what, *typed;
        QString refusal;
        double stored;
    } rows[] = {
        {"amount", "250", {}, 250},
        {"kuruş", "1.234,56", {}, 1234.56},
        {"largest the message allows", "999.999.999.999.999,99", {}, kLargest},
        {"one past the limit", "1.000.000.000.000.000", tooLarge, 0},
        {"an exponent", "1e20", tooLarge, 0},
        {"below zero", "-5",
         negativeTaken ? QString() : amount + u" alanına girilen tutar sıfırdan küçük olamaz."_s,
         negativeTaken ? -5.0 : 0},
        {"not a number", "abc", u"'abc' geçerli bir sayı değil"_s, 0},
        {"empty", "", missing, 0},
    };
    for (const auto &r : rows) {
        QTestData &d = engineRow(kind, tag + u" "_s + QLatin1String(r.what));
        d << QString::fromUtf8(r.typed) << r.refusal << r.stored;
        if (more)
            more(d);
    }
}

void addTypedColumns()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<double>("stored");
}

// A customer's cheque of `amount` in the portfolio with its plan row (account 10); its id.
qint64 cheque(TSarvonaDB &db, const QString &number, double amount)
{
    const qint64 id = Counters::draw(db, u"CEK"_s, Counters::numberedKey(u"CEK"_s));
    const ChequeRules::Cheque c{ChequeRules::kCustomerCheque, number, QDate(2027, 1, 31),
                                QDate::currentDate(),         amount, 0};
    db.exec(u"INSERT INTO CEK (CEKID,TUR,VADE,CEKNO,TARIH,TUTAR,DOVIZTUTAR,DURUM) "
            "VALUES (?,?,?,?,?,?,0,'PORTFOY')"_s,
            {id, c.tur, c.vade, c.cekNo, c.tarih, c.tutar});
    PlanRows::Save(db, PlanRows::Owner::Cheque, id, ChequeRules::PlanRowOf(c, 10));
    return id;
}

} // namespace

class tst_AmountRule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("OMK_SECRET_KEY_FILE",
                QDir::temp().filePath(u"omk-amountrule-test.key"_s).toLocal8Bit());
        registerCompanyForms();
    }
    void cashCollectionAndPayment_data();
    void cashCollectionAndPayment();
    void missingAccounts_data();
    void missingAccounts();
    void chequeAmount_data();
    void chequeAmount();
    void slipTotal_data();
    void slipTotal();
    void headAmount_data();
    void headAmount();
};

void tst_AmountRule::cashCollectionAndPayment_data()
{
    addTypedColumns();
    QTest::addColumn<int>("islem");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        // A cash collection books the customer's credit, a cash payment his debit.
        addTypedRows(u"collection"_s, kind, u"Alacak Döviz Tutarı"_s, u"Döviz tutarı girilmedi!"_s,
                     [](QTestData &d) { d << 0; });
        addTypedRows(u"payment"_s, kind, u"Borç Döviz Tutarı"_s, u"Döviz tutarı girilmedi!"_s,
                     [](QTestData &d) { d << 3; });
    }
}

void tst_AmountRule::cashCollectionAndPayment()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(double, stored);
    QFETCH(int, islem);
    Company c(kind);
    const auto movement = newMovement(islem);
    QVERIFY(movement);
    TFCariIsl2 &d = *movement;
    d.TCARIISL->FieldByName(u"CARIID"_s).SetValue(10);
    d.TCARIISL->FieldByName(u"CARIID2"_s).SetValue(20);
    TDBEdit *amount = islem == 3 ? d.EDBorc : d.EDAlacak;
    c.expectRefusal(refusal);
    retype(&d, amount, typed);
    UserInput::type(&d, u"{Alt+K}"_s);
    QVERIFY(c.clean());
    if (!refusal.isEmpty()) {
        QCOMPARE(c.value(u"SELECT COUNT(*) FROM CARIISL"_s).toInt(), 0);
        QVERIFY(d.isVisible());
        QCOMPARE(amount->text(), typed);
        return;
    }
    QCOMPARE(d.result(), 99);
    const QString side = islem == 3 ? u"BORC"_s : u"ALACAK"_s;
    // Compared exactly: near the limit neighbouring doubles are fuzzily equal.
    for (const QString &column : {side, u"D"_s + side}) {
        const double amount = c.value(u"SELECT %1 FROM CARIISL"_s.arg(column)).toDouble();
        QVERIFY2(amount == stored, qPrintable(QString::number(amount, 'f', 4)));
    }
}

void tst_AmountRule::missingAccounts_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<int>("islem");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("refusal");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        engineRow(kind, "collection without the customer")
            << 0 << 0 << 20 << u"Cari hesap seçilmedi!"_s;
        engineRow(kind, "collection without the cash box") << 0 << 10 << 0 << u"Kasa seçilmedi!"_s;
        engineRow(kind, "transfer by wire without the bank")
            << 1 << 10 << 0 << u"Banka seçilmedi!"_s;
        engineRow(kind, "cash to bank without the cash box")
            << 8 << 0 << 30 << u"Kasa seçilmedi!"_s;
    }
}

void tst_AmountRule::missingAccounts()
{
    QFETCH(DbKind, kind);
    QFETCH(int, islem);
    QFETCH(int, first);
    QFETCH(int, counter);
    QFETCH(QString, refusal);
    Company c(kind);
    const auto movement = newMovement(islem);
    QVERIFY(movement);
    TFCariIsl2 &d = *movement;
    TDDSet &row = *d.TCARIISL;
    row.FieldByName(u"CARIID"_s).SetValue(first ? QVariant(first) : QVariant());
    row.FieldByName(u"CARIID2"_s).SetValue(counter ? QVariant(counter) : QVariant());
    row.FieldByName(u"DALACAK"_s).SetValue(100);
    row.FieldByName(u"ALACAK"_s).SetValue(100);
    c.expectRefusal(refusal);
    UserInput::type(&d, u"{Alt+K}"_s);
    QVERIFY(c.clean());
    QVERIFY(d.isVisible());
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM CARIISL"_s).toInt(), 0);
}

void tst_AmountRule::chequeAmount_data()
{
    addTypedColumns();
    for (DbKind kind : {DbKind::File, DbKind::Server})
        addTypedRows(u"cheque"_s, kind, u"Tutar"_s, u"Tutar girilmedi!"_s);
}

void tst_AmountRule::chequeAmount()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(double, stored);
    Company c(kind);
    const qint64 id = cheque(c.sdm.DB, u"1001"_s, 100);
    auto *f = FormRoad::openFromMenu<TFCek>(c.sdm, "TFCek", "FCek");
    QVERIFY(f);
    QVERIFY(f->tDBG->Locate(u"CEKID"_s, id));
    FormRoad::toRow(f, f->DBG, f->tDBG->RecNo());
    UserInput::type(f, u"{Alt+Y}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    c.expectRefusal(refusal);
    retype(f, f->DBTutar, typed);
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY(c.clean());
    const auto amounts = [&c, id] {
        return FormRoad::rows(
            c.sdm.DB, u"SELECT C.TUTAR, P.BORC FROM CEK C JOIN [PLAN] P ON "
                      "P.CEKID = C.CEKID WHERE C.CEKID=?"_s.replace(u"?"_s, QString::number(id)));
    };
    if (!refusal.isEmpty()) {
        QCOMPARE(amounts(), QStringList{u"100|100"_s});
        QCOMPARE(f->CurrentPage(), 1);
        QCOMPARE(f->DBTutar->text(), typed);
        return;
    }
    QCOMPARE(f->CurrentPage(), 0);
    const double tutar = c.value(u"SELECT TUTAR FROM CEK WHERE CEKID=?"_s, {id}).toDouble();
    const double plan = c.value(u"SELECT BORC FROM [PLAN] WHERE CEKID=?"_s, {id}).toDouble();
    // Compared exactly; the plan's amount column keeps it as the cheque does.
    QVERIFY2(tutar == stored, qPrintable(QString::number(tutar, 'f', 4)));
    QVERIFY2(plan == stored, qPrintable(QString::number(plan, 'f', 4)));
}

void tst_AmountRule::slipTotal_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QList<double>>("cheques");
    QTest::addColumn<bool>("refused");
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        engineRow(kind, "two cheques") << QList<double>{500, 250.25} << false;
        engineRow(kind, "up to the largest amount")
            << QList<double>{5e14, kLargest - 5e14} << false;
        engineRow(kind, "each within the limit, the total past it")
            << QList<double>{6e14, 6e14} << true;
    }
}

void tst_AmountRule::slipTotal()
{
    QFETCH(DbKind, kind);
    QFETCH(QList<double>, cheques);
    QFETCH(bool, refused);
    Company c(kind);
    TSarvonaDB &db = c.sdm.DB;
    const qint64 slip = Counters::draw(db, u"CEKBORDRO"_s, Counters::numberedKey(u"CEKBORDRO"_s));
    db.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID,TIP,TARIH,CARIID,CARIID2,TOPLAM,DURUM,SKODU) "
            "VALUES (?,'GIRIS',?,10,-7,0,0,'01')"_s,
            {slip, QDate::currentDate()});
    double total = 0;
    for (double amount : cheques) {
        ChequeRules::AddLine(db, slip, cheque(db, QString::number(1001 + int(total > 0)), amount));
        total += amount;
    }
    ChequeSlipKind = u"GIRIS"_s;
    auto *f = FormRoad::openFromMenu<TFCekBordro>(c.sdm, "TFCekBordro", "FCekBordro");
    QVERIFY(f);
    QVERIFY(f->tDBG->Locate(u"CEKBORDROID"_s, slip));
    FormRoad::toRow(f, f->DBG, f->tDBG->RecNo());
    UserInput::type(f, u"{Alt+Y}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    c.expectRefusal(
        refused ? u"Toplam alanına girilen tutar çok büyük; en fazla 999.999.999.999.999,9999 "
                  "girilebilir."_s
                : QString());
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY(c.clean());
    const double stored =
        c.value(u"SELECT TOPLAM FROM CEKBORDRO WHERE CEKBORDROID=?"_s, {slip}).toDouble();
    QVERIFY2(stored == (refused ? 0.0 : total), qPrintable(QString::number(stored, 'f', 4)));
    QCOMPARE(f->CurrentPage(), refused ? 1 : 0);
}

void tst_AmountRule::headAmount_data()
{
    addTypedColumns();
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("stored_as"); // table.column
    const struct
    {
        const char *window, *editor, *column, *caption;
        bool negative; // a value below zero is taken
    } heads[] = {
        {"TFIrsaliye", "EIND1", "IRSALIYE.IND1", "İndirim 1", true},
        {"TFTeklif", "EINDORAN", "TEKLIF.INDORAN", "İndirim %", false},
        {"TFOGRENCI", "DBGunlukMax", "OGRENCI.GunlukMax", "Günlük Max. Harca", false},
    };
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const auto &h : heads) {
            addTypedRows(
                QLatin1String(h.column), kind, QString::fromUtf8(h.caption), QString(),
                [&h](QTestData &d) {
                    d << QString::fromLatin1(h.window) << QString::fromLatin1(h.editor)
                      << QString::fromLatin1(h.column);
                },
                h.negative);
        }
}

// The amounts of a document's head typed on its record page and saved with Alt+K: the same
// rule and the same words as everywhere.
void tst_AmountRule::headAmount()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(double, stored);
    QFETCH(QString, window);
    QFETCH(QString, editor);
    QFETCH(QString, stored_as);
    Company c(kind);
    c.sdm.DB.exec(u"INSERT INTO DEPO (DEPOID,DEPOADI) VALUES (1,'ANA DEPO')"_s);
    TFDM::MainWarehouseId = 1;
    const QByteArray cls = window.toLatin1();
    const QByteArray name = u"F"_s.append(window.mid(2)).toLatin1();
    auto *f = FormRoad::openFromMenu<QDialog>(c.sdm, cls.constData(), name.constData());
    QVERIFY(f);
    const auto page = [f] {
        if (auto *d = qobject_cast<TFStdDev *>(f))
            return d->CurrentPage();
        return qobject_cast<TFStdAdo *>(f)->CurrentPage();
    };
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(page(), 1);
    if (window == "TFOGRENCI"_L1) {
        FormRoad::tabToAndSelect(f, f->findChild<QWidget *>(u"DBNumarasi"_s));
        UserInput::type(f, u"1207{Tab}Zeynep{Tab}Şahin"_s);
    } else if (window == "TFIrsaliye"_L1) {
        FormRoad::tabTo(f, f->findChild<QWidget *>(u"ECARIID"_s));
        UserInput::type(f, u"MÜŞ"_s);
        UserInput::settle();
    }
    auto *amount = f->findChild<QWidget *>(editor);
    QVERIFY(amount);
    c.expectRefusal(refusal);
    retype(f, amount, typed);
    UserInput::type(f, u"{Alt+K}"_s);
    QVERIFY(c.clean());
    const QString table = stored_as.section(u'.', 0, 0), column = stored_as.section(u'.', 1);
    if (!refusal.isEmpty()) {
        QCOMPARE(c.value(u"SELECT COUNT(*) FROM "_s + table).toInt(), 0);
        QCOMPARE(page(), 1);
        QCOMPARE(qobject_cast<QLineEdit *>(amount)->text(), typed);
        return;
    }
    QCOMPARE(page(), 0);
    const double value = c.value(u"SELECT %1 FROM %2"_s.arg(column, table)).toDouble();
    QVERIFY2(value == stored, qPrintable(QString::number(value, 'f', 4)));
}

QTEST_MAIN(tst_AmountRule)
#include "tst_amountrule.moc"
