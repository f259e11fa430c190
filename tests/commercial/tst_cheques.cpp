// Cheques and their slips on both kinds: the states a customer's and an own cheque go
// through as receipt, issue, payment and collection slips are saved, saved again and
// deleted in changing orders; the refusal to delete a slip whose cheques stand on a later
// one; the slip's totals and average due date; the copies of a received cheque; the bank's
// number rule, the delete guard and the plan row of a cheque. Also the amounts of a
// self-employment receipt from each typed field.
#include <QSqlQuery>
#include <QTest>

#include "TestDb.h"
#include "cheques/ChequeRules.h"
#include "cheques/ReceiptAmounts.h"
#include "money/Money.h"

using namespace Qt::StringLiterals;

namespace {

// Cheque 1 "A": a customer's cheque typed on a receipt slip; cheque 2 "B": an own cheque of
// bank account 20, in the portfolio since its save. Each has its plan row.
void fill(TSarvonaDB &db)
{
    DbTransaction tx(db);
    const struct
    {
        int id;
        const char *kind, *state, *number;
        int bank;
    } cheques[] = {{1, "MUSTERI CEKI", "", "100", 0}, {2, "KENDI CEKIMIZ", "PORTFOY", "7", 20}};
    for (const auto &c : cheques) {
        db.exec(u"INSERT INTO CEK (CEKID, TUR, VADE, CEKNO, TARIH, TUTAR, DURUM, BANKAID) "
                "VALUES (?,?,?,?,?,?,?,?)"_s,
                {c.id, QString::fromLatin1(c.kind), QDate(2026, 3, 31),
                 QString::fromLatin1(c.number), QDate(2026, 1, 2), 250.0,
                 QString::fromLatin1(c.state), c.bank});
        ChequeRules::Cheque ch{QString::fromLatin1(c.kind),
                               QString::fromLatin1(c.number),
                               QDate(2026, 3, 31),
                               QDate(2026, 1, 2),
                               250.0,
                               0};
        PlanRows::Save(db, PlanRows::Owner::Cheque, c.id, ChequeRules::PlanRowOf(ch, 10));
    }
    for (int id : {10, 20})
        db.exec(u"INSERT INTO OMK_CARI (CARIID, KODU, UNVANI, TIP) VALUES (?,?,?,?)"_s,
                {id, u"K%1"_s.arg(id), u"Hesap %1"_s.arg(id), id == 10 ? u"CARI"_s : u"BANKA"_s});
    tx.commit();
}

QString stateOf(TSarvonaDB &db, int id)
{
    QSqlQuery q = db.exec(u"SELECT DURUM FROM CEK WHERE CEKID=?"_s, {id});
    return q.next() ? q.value(0).toString() : u"-"_s;
}

QString refusalOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

const QHash<QChar, QString> kKinds{
    {u'G', u"GIRIS"_s}, {u'C', u"CIKIS"_s}, {u'O', u"ODEME"_s}, {u'T', u"TAHSILAT"_s}};

} // namespace

class tst_Cheques : public QObject
{
    Q_OBJECT
private slots:
    void statesThroughSlips_data();
    void statesThroughSlips();
    void totalsAndDueDate_data() { TestDb::addEngineRows(); }
    void totalsAndDueDate();
    void copies_data() { TestDb::addEngineRows(); }
    void copies();
    void numberRuleGuardAndPlanRow_data() { TestDb::addEngineRows(); }
    void numberRuleGuardAndPlanRow();
    void receiptAmounts_data();
    void receiptAmounts();
    void laterSlipPassesOverHeadlessLines_data() { TestDb::addEngineRows(); }
    void laterSlipPassesOverHeadlessLines();
};

void tst_Cheques::statesThroughSlips_data()
{
    // Steps: "G1 A" makes slip 1 (G receipt, C issue, O payment, T collection) with cheque A
    // and saves it; "S1" saves slip 1 again; "D1" deletes it; "R1" expects its delete refused
    // for a later slip; "L1" takes slip 1's line off, "X1" expects that refused. The result: the states of A and B ("-" deleted), their plan rows.
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("result");
    // clang-format off
    const struct { const char *tag, *steps, *result; } rows[] = {
        {"received, given out",           "G1 A|C2 A",           "A=CIRO B=PORTFOY plans=2"},
        {"issue deleted",                 "G1 A|C2 A|D2",        "A=PORTFOY B=PORTFOY plans=2"},
        {"old receipt saved again",       "G1 A|T2 A|S1",        "A=ODENDI B=PORTFOY plans=2"},
        {"old issue saved again",         "C1 B|O2 B|S1",        "A= B=ODENDI plans=2"},
        {"receipt deleted",               "G1 A|D1",             "A=- B=PORTFOY plans=1"},
        {"later slip refuses",            "G1 A|T2 A|R1",        "A=ODENDI B=PORTFOY plans=2"},
        {"earliest later slip named",     "G1 A|C2 A|T3 A|R1",   "A=ODENDI B=PORTFOY plans=2"},
        {"collection undone, then receipt", "G1 A|T2 A|D2|D1",   "A=- B=PORTFOY plans=1"},
        {"payment and issue undone",      "C1 B|O2 B|D2|D1",     "A= B=PORTFOY plans=2"},
        {"issue undone keeps payment out", "C1 B|O2 B|R1|D2",    "A= B=CIRO plans=2"},
        {"receipt line taken off",        "G1 A|L1",             "A=PORTFOY B=PORTFOY plans=1"},
        {"issue line taken off",          "G1 A|C2 A|L2",        "A=PORTFOY B=PORTFOY plans=2"},
        {"payment line taken off",        "C1 B|O2 B|L2",        "A= B=CIRO plans=2"},
        {"collection line taken off",     "G1 A|T2 A|L2|C3 A",   "A=CIRO B=PORTFOY plans=2"},
        {"line on a later slip refused",  "G1 A|C2 A|X1",        "A=CIRO B=PORTFOY plans=2"},
    };
    // clang-format on
    for (const auto &r : rows)
        for (DbKind kind : {DbKind::File, DbKind::Server})
            QTest::newRow(
                qPrintable(QString::fromLatin1(r.tag) + u" "_s + TestDb::engineName(kind)))
                << kind << QString::fromLatin1(r.steps) << QString::fromLatin1(r.result);
}

void tst_Cheques::statesThroughSlips()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, steps);
    QFETCH(QString, result);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    fill(db);
    QHash<int, QString> kindOf;
    for (const QString &step : steps.split(u'|')) {
        const int slip = step.mid(1, 1).toInt();
        switch (step.at(0).unicode()) {
        case 'S': ChequeRules::SetStates(db, slip, kindOf[slip], u"Hesap 10"_s); break;
        case 'D': ChequeRules::DeleteSlip(db, slip, kindOf[slip]); break;
        case 'L':
        case 'X': {
            const qint64 line =
                db.scalar(u"SELECT CEKISLID FROM CEKISL WHERE CEKBORDROID=?"_s, {slip})
                    .toLongLong();
            const QString refusal = refusalOf([&] { ChequeRules::DeleteLine(db, line); });
            if (step.at(0) == u'L')
                QCOMPARE(refusal, QString());
            else
                QVERIFY2(refusal.contains(u"daha sonraki %1 numaralı"_s.arg(slip + 1)),
                         qPrintable(refusal));
            break;
        }
        case 'R': {
            const QString refusal =
                refusalOf([&] { ChequeRules::DeleteSlip(db, slip, kindOf[slip]); });
            QVERIFY2(refusal.contains(u"daha sonraki %1 numaralı"_s.arg(slip + 1)),
                     qPrintable(refusal));
            break;
        }
        default: {
            kindOf[slip] = kKinds.value(step.at(0));
            db.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID, TIP, TARIH, CARIID, CARIID2, DURUM) "
                    "VALUES (?,?,?,10,-7,0)"_s,
                    {slip, ChequeRules::StoredTip(kindOf[slip]), QDate(2026, 2, slip)});
            ChequeRules::AddLine(db, slip, step.endsWith(u'A') ? 1 : 2);
            ChequeRules::SetStates(db, slip, kindOf[slip], u"Hesap 10"_s);
        }
        }
    }
    const QString plans =
        db.scalar(u"SELECT COUNT(*) FROM [PLAN] WHERE CEKID IN (1,2)"_s).toString();
    QCOMPARE(u"A=%1 B=%2 plans=%3"_s.arg(stateOf(db, 1), stateOf(db, 2), plans), result);
    // What a refused delete leaves: its slip and lines.
    if (steps.contains(u'R') || steps.contains(u'X'))
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM CEKISL WHERE CEKBORDROID=1"_s).toInt(), 1);
}

void tst_Cheques::totalsAndDueDate()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    const QDate today(2026, 6, 1);
    auto totals = [&](int slip) {
        const ChequeRules::Totals t = ChequeRules::SlipTotals(db, slip, today);
        return u"%1 %2 %3 %4"_s.arg(t.toplam)
            .arg(t.dovizKodu)
            .arg(t.dovizTutar)
            .arg(t.vade.toString(Qt::ISODate));
    };
    QCOMPARE(totals(1), u"0  0 2026-06-01"_s);

    // Slip 1: 100 lira (10 USD) due 1 March, 300 lira (20 EUR) due 31 March, 100 lira
    // (5 USD) due 10 April. Slip 2: two equal cheques a day apart, half a day to the even one.
    const struct
    {
        int id, slip;
        double amount;
        const char *currency;
        double inCurrency;
        QDate due;
    } cheques[] = {{1, 1, 100, "USD", 10, QDate(2026, 3, 1)},
                   {2, 1, 300, "EUR", 20, QDate(2026, 3, 31)},
                   {3, 1, 100.005, "USD", 5, QDate(2026, 4, 10)},
                   {4, 2, 50, "", 0, QDate(2026, 5, 1)},
                   {5, 2, 50, "", 0, QDate(2026, 5, 2)}};
    for (const auto &c : cheques) {
        db.exec(u"INSERT INTO CEK (CEKID, TUR, VADE, TUTAR, DOVIZKODU, DOVIZTUTAR) "
                "VALUES (?,'MUSTERI CEKI',?,?,?,?)"_s,
                {c.id, c.due, c.amount, QString::fromLatin1(c.currency), c.inCurrency});
        ChequeRules::AddLine(db, c.slip, c.id);
    }
    // (day numbers 46082×100 + 46112×300 + 46122×100.005) / 500.005 = 46108.0 → 27 March.
    QCOMPARE(totals(1), u"500.01 USD 15 2026-03-27"_s);
    // 46143.5: the even day number 46144 is 2 May.
    QCOMPARE(totals(2), u"100  0 2026-05-02"_s);
}

void tst_Cheques::copies()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    db.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID, TIP, CARIID) VALUES (1,'GIRIS',10)"_s);
    db.exec(u"INSERT INTO CEK (CEKID, TUR, VADE, CEKNO, TUTAR, DOVIZTUTAR, SAHIBI, DURUM) "
            "VALUES (1,'MUSTERI CEKI',?,'0041',80,0,'Ali','PORTFOY')"_s,
            {QDate(2026, 1, 31)});
    db.exec(u"INSERT INTO CEK (CEKID, TUR, VADE, CEKNO, TUTAR) VALUES (2,'MUSTERI CEKI',?,"
            "'A-12',80)"_s,
            {QDate(2026, 1, 31)});
    ChequeRules::AddLine(db, 1, 1);
    ChequeRules::AddLine(db, 1, 2);

    const QList<qint64> made = ChequeRules::CopyCheque(db, 1, 1, 10, 3);
    QCOMPARE(made.size(), 3);
    QStringList copies;
    QSqlQuery q = db.exec(u"SELECT C.CEKNO, C.VADE, C.SAHIBI, C.DURUM, P.BORC, P.CARIID, "
                          "L.CEKBORDROID FROM CEK C JOIN [PLAN] P ON P.CEKID = C.CEKID "
                          "JOIN CEKISL L ON L.CEKID = C.CEKID WHERE C.CEKID > 2 "
                          "ORDER BY C.VADE"_s);
    while (q.next())
        copies << u"%1 %2 %3 %4 %5 %6 %7"_s
                      .arg(q.value(0).toString(), q.value(1).toDate().toString(Qt::ISODate),
                           q.value(2).toString(), q.value(3).toString())
                      .arg(q.value(4).toDouble())
                      .arg(q.value(5).toLongLong())
                      .arg(q.value(6).toLongLong());
    // The day kept within each month; the number a plain integer (leading zeros dropped).
    QCOMPARE(copies, (QStringList{u"42 2026-02-28 Ali PORTFOY 80 10 1"_s,
                                  u"43 2026-03-31 Ali PORTFOY 80 10 1"_s,
                                  u"44 2026-04-30 Ali PORTFOY 80 10 1"_s}));

    // A number that is no whole number copies nothing.
    const QString refusal = refusalOf([&] { ChequeRules::CopyCheque(db, 1, 2, 10, 2); });
    QVERIFY2(refusal.contains(u"A-12"_s), qPrintable(refusal));
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM CEK"_s).toInt(), 5);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM CEKISL"_s).toInt(), 5);
}

void tst_Cheques::numberRuleGuardAndPlanRow()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    fill(db);
    const QString twice = u"Bankanın Çek - Senet Numarası daha önceden sisteme eklenmiştir"_s;
    // Another cheque of bank 20 with B's number; the same number without a bank; B itself.
    QCOMPARE(refusalOf([&] { ChequeRules::CheckNumberFree(db, 9, 20, u"7"_s); }), twice);
    QCOMPARE(refusalOf([&] { ChequeRules::CheckNumberFree(db, 9, 21, u"7"_s); }), QString());
    QCOMPARE(refusalOf([&] { ChequeRules::CheckNumberFree(db, 9, 0, u"100"_s); }), QString());
    QCOMPARE(refusalOf([&] { ChequeRules::CheckNumberFree(db, 2, 20, u"7"_s); }), QString());

    // The plan rows: a customer's cheque a collection, an own one a payment; a new amount
    // rewrites the row.
    ChequeRules::Cheque own{u"KENDI CEKIMIZ"_s, u"7"_s, QDate(2026, 4, 30),
                            QDate(2026, 1, 2),  300,    0};
    PlanRows::Save(db, PlanRows::Owner::Cheque, 2, ChequeRules::PlanRowOf(own, 20));
    auto plan = [&](int id) {
        QSqlQuery q = db.exec(u"SELECT BORC, ALACAK, DBORC, DALACAK, KKODU, ENO, CARIID, VADE "
                              "FROM [PLAN] WHERE CEKID=?"_s,
                              {id});
        QStringList rows;
        while (q.next())
            rows << u"%1/%2/%3/%4 %5 %6 %7 %8"_s.arg(q.value(0).toDouble())
                        .arg(q.value(1).toDouble())
                        .arg(q.value(2).toDouble())
                        .arg(q.value(3).toDouble())
                        .arg(q.value(4).toString(), q.value(5).toString())
                        .arg(q.value(6).toLongLong())
                        .arg(q.value(7).toDate().toString(Qt::ISODate));
        return rows;
    };
    QCOMPARE(plan(1), QStringList{u"250/0/250/0 MUSTERI CEKI 100 10 2026-03-31"_s});
    QCOMPARE(plan(2), QStringList{u"0/300/0/300 KENDI CEKIMIZ 7 20 2026-04-30"_s});

    // A cheque on a slip line stays; a free one goes with its plan row.
    ChequeRules::AddLine(db, 5, 1);
    QCOMPARE(refusalOf([&] { ChequeRules::DeleteCheque(db, 1); }),
             u"Bu Çeke Ait İşlemler Var! Onları Silmeden Çek/Senedi Silemezsiniz."_s);
    ChequeRules::DeleteCheque(db, 2);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM CEK"_s).toInt(), 1);
    QCOMPARE(plan(2), QStringList());
    QCOMPARE(plan(1).size(), 1);

    // A number with a quote in it is compared as typed, inside a save's transaction too.
    db.exec(u"INSERT INTO CEK (CEKID, TUR, CEKNO, TUTAR, BANKAID) VALUES "
            "(40, 'MUSTERI CEKI', 'A''7', 1, 20)"_s);
    DbTransaction tx(db);
    QCOMPARE(refusalOf([&] { ChequeRules::CheckNumberFree(db, 9, 20, u"A'7"_s); }), twice);
    QCOMPARE(refusalOf([&] { ChequeRules::CheckNumberFree(db, 40, 20, u"A'7"_s); }), QString());
    QCOMPARE(refusalOf([&] { ChequeRules::CheckNumberFree(db, 9, 20, u"A''7"_s); }), QString());
}

void tst_Cheques::receiptAmounts_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<QList<double>>("in"); // rates, gross, net, total
    QTest::addColumn<QString>("out");      // gross withholding net VAT total, or the refusal
    using T = ReceiptAmounts::Typed;
    // clang-format off
    QTest::newRow("gross typed")      << int(T::Gross) << QList<double>{22, 8, 1000, 0, 0}   << u"1000 220 780 80 860"_s;
    QTest::newRow("total typed")      << int(T::Total) << QList<double>{22, 8, 0, 0, 860}    << u"1000 220 780 80 860"_s;
    QTest::newRow("net typed")        << int(T::Net)   << QList<double>{22, 8, 0, 780, 0}    << u"1000 220 780 80 860"_s;
    QTest::newRow("net rounds gross") << int(T::Net)   << QList<double>{20, 18, 0, 100, 0}   << u"125 25 100 22.5 122.5"_s;
    QTest::newRow("rate typed")       << int(T::WithholdingRate) << QList<double>{20, 8, 1000, 780, 860} << u"1000 200 800 80 880"_s;
    QTest::newRow("VAT rate typed")   << int(T::VatRate) << QList<double>{22, 18, 1000, 780, 860} << u"1000 220 780 180 960"_s;
    QTest::newRow("100 % gross")      << int(T::Gross) << QList<double>{100, 8, 500, 0, 0}   << u"500 500 0 40 40"_s;
    QTest::newRow("100 % net")        << int(T::Net)   << QList<double>{100, 8, 500, 70, 40} << u"refused 500 70 40"_s;
    QTest::newRow("total, 100 + VAT") << int(T::Total) << QList<double>{108, 8, 500, 0, 90}  << u"refused 500 0 90"_s;
    // clang-format on
}

void tst_Cheques::receiptAmounts()
{
    QFETCH(int, typed);
    QFETCH(QList<double>, in);
    QFETCH(QString, out);
    ReceiptAmounts a;
    a.stopajYuzde = in[0];
    a.kdvYuzde = in[1];
    a.brut = in[2];
    a.net = in[3];
    a.toplam = in[4];
    QString got;
    try {
        a.recompute(ReceiptAmounts::Typed(typed),
                    [](double x) { return Money::RoundAmount(x, 2); });
        got = u"%1 %2 %3 %4 %5"_s.arg(a.brut).arg(a.stopaj).arg(a.net).arg(a.kdv).arg(a.toplam);
    } catch (const DbError &) {
        got = u"refused %1 %2 %3"_s.arg(a.brut).arg(a.net).arg(a.toplam);
    }
    QCOMPARE(got, out);
}

// A line left on a slip whose head is gone is no later slip: the test names the earliest
// later slip that has a head, and none when only such lines follow.
void tst_Cheques::laterSlipPassesOverHeadlessLines()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TSarvonaDB &db = co.createSdm().DB;
    fill(db);
    for (int slip : {1, 7})
        db.exec(u"INSERT INTO CEKBORDRO (CEKBORDROID, TIP, TARIH, CARIID, CARIID2, DURUM, ENO) "
                "VALUES (?,'GIRIS',?,10,-7,0,?)"_s,
                {slip, QDate(2026, 2, slip), u"E%1"_s.arg(slip)});
    db.exec(u"INSERT INTO CEKISL (CEKISLID, CEKID, CEKBORDROID) VALUES (1,1,1),(2,1,5)"_s);
    QString eno;
    QCOMPARE(ChequeRules::LaterSlipOf(db, 1, &eno), 0);
    QCOMPARE(eno, QString());
    db.exec(u"INSERT INTO CEKISL (CEKISLID, CEKID, CEKBORDROID) VALUES (3,1,7)"_s);
    QCOMPARE(ChequeRules::LaterSlipOf(db, 1, &eno), 7);
    QCOMPARE(eno, u"E7"_s);
    QCOMPARE(ChequeRules::LaterSlipOf(db, 5), 7);
    QCOMPARE(ChequeRules::LaterSlipOf(db, 7), 0);
}

QTEST_GUILESS_MAIN(tst_Cheques)
#include "tst_cheques.moc"
