// The revenue mapping windows on every pair of company and hotel database kinds: the
// branch's mapping rows only, named from the hotel and the chart, new rows stamped with the
// branch, the refusal without a branch, the branch's accounts in the pickers, and the hotel's
// revenue groups and daily sales.
#include <QTest>

#include "AllSubsystems.h"
#include "NightDay.h"
#include "revenue/RevenueMappingForms.h"
#include "frame/TFDMEnt.h"
#include "TFSDM.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormRegistry.h"

using namespace Qt::StringLiterals;

namespace {

// The rows a list shows, "field=value" joined for the given fields, rows by " | ".
QString listed(TDDSet &rows, const QStringList &fields)
{
    QStringList out;
    // The loop moves the dataset's own cursor and leaves it past the last row, so a caller that
    // goes on to edit has to position it again first.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList row;
        for (const QString &f : fields)
            row << rows.FieldByName(f).AsString();
        // An empty field keeps its place in the join, so a row whose last two values are empty
        // ends in two spaces.
        out << row.join(u' ');
    }
    return out.join(u" | "_s);
}

// Company accounts 101 600.01 (branch 01), 102 600.02 (branch 02), 103 391.01.008 (none).
void revenueChart(Night &n)
{
    n.sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP,SKODU) VALUES "
                  "(101,'600.01','ODA GELIRI',1,'01'),(102,'600.02','YIYECEK',1,'02'),"
                  "(103,'391.01.008','KDV 8',1,NULL)"_s);
}

std::unique_ptr<RevenueMappingForm> shown(const QString &className)
{
    // The cast is unchecked: the class name must belong to a registered form derived from
    // RevenueMappingForm. The pointer takes ownership of the new window. Showing it can raise a
    // prompt, so a scripted reply has to be queued before this is called.
    std::unique_ptr<RevenueMappingForm> form(
        static_cast<RevenueMappingForm *>(FormRegistry::instance().create(className)));
    form->show();
    QCoreApplication::processEvents();
    return form;
}

} // namespace

class tst_RevenueMapping : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs this once before the test slots; the windows are created by class name through
    // FormRegistry, which needs the registration first.
    void initTestCase() { registerCompanyForms(); }
    void branchRows_data();
    void branchRows();
    void noBranchRefused_data();
    void noBranchRefused();
    void branchAccountsInPicker_data();
    void branchAccountsInPicker();
    void hotelRevenueGroupsAndSales_data() { branchRows_data(); }
    void hotelRevenueGroupsAndSales();
};

void tst_RevenueMapping::branchRows_data()
{
    addPairColumns();
    for (const auto &[company, hotel] : pairs())
        pairRow("", company, hotel);
}

void tst_RevenueMapping::branchRows()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    const struct
    {
        const char *form, *table, *key, *columns, *values, *shown;
    } cases[] = {
        {"TFGelirMuhTanim", "DEPGGMUH", "ID", "DEPT,GELIRGRUBU,HESAPID,SKODU", "'01','10',101",
         "DEPT GELIRGRUBU DEPTADI GRUPADI HESAPKODU HESAPADI"},
        {"TFPanGelir", "PANDEPTGG", "PANDEPTGGID", "DEPT,GELIRGRUBU,HESAPID,SKODU,PANTYPE",
         "'01','10',101", "PANTYPE PANADI DEPT DEPTADI GELIRGRUBU GRUPADI HESAPKODU HESAPADI"},
    };
    for (const auto &c : cases) {
        // Each window gets a fresh Night, so rows added for one table can't affect the other case.
        // The form is declared later in the loop and is therefore destroyed first, while the
        // databases it reads still exist.
        Night n(company, hotel);
        revenueChart(n);
        n.hotel.revenueDepartment(u"01"_s, u"B"_s);
        n.hotel.revenueGroup(u"10"_s, 8, 103);
        n.hotel.boardType(u"HB"_s);
        const QString table = QLatin1String(c.table);
        const bool board = table == "PANDEPTGG"_L1;
        // One row of each branch for the same department and group.
        for (const char *branch : {"01", "02"})
            n.sdm.DB.exec(u"INSERT INTO %1 (%2) VALUES (%3,'%4'%5)"_s.arg(
                table, QLatin1String(c.columns), QLatin1String(c.values), QLatin1String(branch),
                board ? u",'HB'"_s : QString()));
        auto form = shown(QLatin1String(c.form));
        TDDSet &rows = *form->tDBG;
        const QStringList fields = QString::fromLatin1(c.shown).split(u' ');
        // Both seeded rows point at account 101 and differ only in SKODU, so a list without the
        // branch filter would show the same text twice and fail here.
        QCOMPARE(listed(rows, fields),
                 board ? u"HB PANSIYON HB 01 DEPARTMAN 01 10 GRUP 10 600.01 ODA GELIRI"_s
                       : u"01 10 DEPARTMAN 01 GRUP 10 600.01 ODA GELIRI"_s);
        // A new row is the branch's.
        rows.Append();
        rows.FieldByName(u"DEPT"_s).SetValue(u"02"_s);
        rows.FieldByName(u"GELIRGRUBU"_s).SetValue(u"20"_s);
        if (board)
            rows.FieldByName(u"PANTYPE"_s).SetValue(u"FB"_s);
        rows.Post();
        // The test sets no SKODU on the new row, so the 01 read back comes from the window. The
        // seeded rows are all of department 01, which makes DEPT = '02' unique to the new row.
        QCOMPARE(n.sdm.DB.scalar(u"SELECT SKODU FROM %1 WHERE DEPT = '02'"_s.arg(table)).toString(),
                 u"01"_s);
        QCOMPARE(n.count(table + u" WHERE SKODU = '02'"_s), 1);
        QVERIFY(n.co.promptsClean());
    }
}

void tst_RevenueMapping::noBranchRefused_data()
{
    QTest::addColumn<DbKind>("company");
    QTest::addColumn<QString>("form");
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const char *form : {"TFGelirMuhTanim", "TFPanGelir"})
            QTest::newRow(qPrintable(TestDb::engineName(k) + u' ' + QLatin1String(form)))
                << k << QString::fromLatin1(form);
}

void tst_RevenueMapping::noBranchRefused()
{
    QFETCH(DbKind, company);
    QFETCH(QString, form);
    Night n(company, DbKind::File);
    // These rows have an empty branch code on purpose: filtering on an empty branch would match
    // them, so an empty list shows that the window doesn't treat "no branch" as a branch.
    n.sdm.DB.exec(u"INSERT INTO DEPGGMUH (DEPT,GELIRGRUBU,SKODU) VALUES ('01','10','')"_s);
    n.sdm.DB.exec(
        u"INSERT INTO PANDEPTGG (PANTYPE,DEPT,GELIRGRUBU,SKODU) VALUES ('HB','01','10','')"_s);
    n.sdm.UserBranchCode.clear();
    n.co.reply(
        {uR"({"box":"ok","expect":"Kullanıcının Şube Kodu olmadığından İşlem İptal Edildi."})"_s});
    auto w = shown(form);
    QVERIFY(n.co.promptsClean());
    QVERIFY(w->tDBG->IsEmpty());
    QVERIFY_THROWS_EXCEPTION(DbError, w->tDBG->Append());
    // One seeded row in each table makes 2; a higher sum would mean the refused Append had still
    // stored something.
    QCOMPARE(n.count(u"DEPGGMUH"_s) + n.count(u"PANDEPTGG"_s), 2);
}

void tst_RevenueMapping::branchAccountsInPicker_data()
{
    QTest::addColumn<DbKind>("company");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("accounts");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k);
        // With the setting at 0 the picker holds the whole chart in code order, although
        // 391.01.008 is inserted last. With 1 it holds only 600.01: the other branch's account
        // goes, and so does the one with a NULL branch.
        QTest::newRow(qPrintable(e + u" all"_s)) << k << u"0"_s << u"391.01.008 600.01 600.02"_s;
        QTest::newRow(qPrintable(e + u" branch's"_s)) << k << u"1"_s << u"600.01"_s;
    }
}

void tst_RevenueMapping::branchAccountsInPicker()
{
    QFETCH(DbKind, company);
    QFETCH(QString, setting);
    QFETCH(QString, accounts);
    Night n(company, DbKind::File);
    revenueChart(n);
    n.sdm.WriteConfigValue(u"Hesap"_s, u"Hesaplarda Sube Kodu Var"_s, setting);
    for (const char *className : {"TFGelirMuhTanim", "TFPanGelir"}) {
        auto form = shown(QLatin1String(className));
        auto *picker = form->findChild<TDBLookupComboBox *>(u"DBHesap"_s);
        QVERIFY(picker && picker->listSource());
        // With a single field per row the row separator is the only " | " in the text, so
        // replacing it leaves plain codes separated by spaces.
        QCOMPARE(listed(*picker->listSource(), {u"KODU"_s}).replace(u" | "_s, u" "_s), accounts);
    }
    QVERIFY(n.co.promptsClean());
}

void tst_RevenueMapping::hotelRevenueGroupsAndSales()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Night n(company, hotel);
    revenueChart(n);
    // The hotel's group stores ids from the company's chart: 103 must be shown as 391.01.008 and
    // 101 as 600.01. Group 20 has no accounts, which gives the two empty codes at the end of its
    // row.
    n.hotel.revenueGroup(u"10"_s, 8, 103, 101);
    n.hotel.revenueGroup(u"20"_s, 18, QVariant());
    const QDate day(2024, 3, 15);
    n.hotel.dailySales(day, u"01"_s, 1000, 600, 400);
    {
        auto form = shown(u"TFGelirKDV"_s);
        TDDSet &rows = *form->tDBG;
        QCOMPARE(
            listed(rows, {u"KODU"_s, u"ADI"_s, u"KDV"_s, u"KDVHESAPKODU"_s, u"IADEHESAPKODU"_s}),
            u"10 GRUP 10 8 391.01.008 600.01 | 20 GRUP 20 18  "_s);
        // The VAT account is written into the hotel's group.
        QVERIFY(rows.Locate(u"KODU"_s, u"20"_s));
        rows.Edit();
        rows.FieldByName(u"KDVMUHHESAP"_s).SetValue(103);
        rows.Post();
        QCOMPARE(
            n.hotel.db().scalar(u"SELECT KDVMUHHESAP FROM GELIRGRUP WHERE KODU = '20'"_s).toInt(),
            103);
    }
    auto sales = shown(u"TFGunlukSatislar"_s);
    QCOMPARE(listed(*sales->tDBG, {u"KODU"_s, u"TOPLAM"_s, u"ONAKIT"_s, u"OKK"_s}),
             u"01 1000 600 400"_s);
    // Daily sales can be viewed but not changed, so even entering edit mode must throw.
    QVERIFY_THROWS_EXCEPTION(std::exception, sales->tDBG->Edit());
    QVERIFY(n.co.promptsClean());
}

QTEST_MAIN(tst_RevenueMapping)
#include "tst_revenuemapping.moc"
