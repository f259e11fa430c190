// The voucher writer: heads totalled from their lines however the lines came, a failed
// write leaving neither rows nor a changed current head, and the head's number and counter.
#include <QTest>

#include "TfdmFixture.h"
#include "db/DbError.h"
#include "dm/VoucherWriter.h"

using namespace Qt::StringLiterals;

class tst_VoucherWriter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerLedgerTablesOnce(); }
    void headTotalsFromLines_data();
    void headTotalsFromLines();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void totalsLeftToTheRun_data() { TestDb::addEngineRows(); }
    void totalsLeftToTheRun();
    void headNumberAndCounter_data();
    void headNumberAndCounter();
    void composedTextsCutToTheColumn_data();
    void composedTextsCutToTheColumn();
    void countersFollowTheirSeries_data();
    void countersFollowTheirSeries();
};

namespace {

struct Line
{
    double debit, credit, currencyDebit, currencyCredit;
};

// How the lines of a case go in: "rows", "select" (one INSERT ... SELECT a line), "both"
// (rows first, then the rest by select) or "together" (all rows given at once, AddRows).
void addLines(VoucherWriter &w, const QList<Line> &lines, const QString &way)
{
    if (way == "together"_L1) {
        QVariantList values;
        for (const Line &l : lines)
            values << w.Counter() << 10 << u"satır"_s << l.debit << l.credit << l.currencyDebit
                   << l.currencyCredit;
        w.AddRows({u"FISCOUNTER"_s, u"HESAPID"_s, u"ACIKLAMA"_s, u"BORC"_s, u"ALACAK"_s, u"DBORC"_s,
                   u"DALACAK"_s},
                  values);
        return;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        const bool row = way == "rows"_L1 || (way == "both"_L1 && i < lines.size() / 2);
        if (row) {
            VoucherLineRow r;
            r.hesapId = 10;
            r.text = u"satır"_s;
            r.debit = l.debit;
            r.credit = l.credit;
            r.currencyDebit = l.currencyDebit;
            r.currencyCredit = l.currencyCredit;
            w.AddLine(r);
            continue;
        }
        w.AddLines(u"FISCOUNTER,HESAPID,BORC,ALACAK,DBORC,DALACAK"_s,
                   u"SELECT ?,10,?,?,?,? FROM HESAP WHERE HESAPID = 10"_s,
                   {w.Counter(), l.debit, l.credit, l.currencyDebit, l.currencyCredit},
                   i % 2 ? VoucherWriter::Way::AtOnce : VoucherWriter::Way::AlongPrepared);
    }
}

// One line on account 10.
void addRow(VoucherWriter &w, double debit, double credit)
{
    VoucherLineRow r;
    r.hesapId = 10;
    r.debit = debit;
    r.credit = credit;
    w.AddLine(r);
}

VoucherWriter writerOf(LedgerCompany &c)
{
    return VoucherWriter(c.sdm.DB, VoucherNumbers(c.sdm.DB, QString(), 7));
}

} // namespace

void tst_VoucherWriter::headTotalsFromLines_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("currency");
    QTest::addColumn<QList<Line>>("lines");
    const QList<Line> balanced{{100.10, 0, 10, 0}, {0, 60.05, 0, 6}, {0, 40.05, 0, 4}};
    // Currency on the debit side without lira there: the head carries none of it.
    const QList<Line> noLiraDebit{{0, 0, 5, 0}, {0, 12.34, 0, 1.5}, {0, 0.66, 0, 0}};
    // Amounts below the cent, as computed shares are: the head takes the cents the lines sum to.
    const QList<Line> shares{{30.003, 0, 0, 0}, {33.334, 0, 0, 0}, {0, 63.337, 0, 0}};
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        for (const char *way : {"rows", "select", "both", "together"}) {
            const QByteArray w = e + ' ' + way;
            QTest::newRow(w + " balanced") << kind << way << true << balanced;
            QTest::newRow(w + " no lira debit") << kind << way << true << noLiraDebit;
            QTest::newRow(w + " below the cent") << kind << way << true << shares;
        }
        QTest::newRow(e + " lira totals only") << kind << "rows" << false << balanced;
    }
}

void tst_VoucherWriter::headTotalsFromLines()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, way);
    QFETCH(bool, currency);
    QFETCH(QList<Line>, lines);
    LedgerCompany c(kind);
    c.account(10, u"100.01"_s);
    VoucherWriter w = writerOf(c);
    VoucherHead head;
    head.date = QDate(2026, 3, 2);
    head.currencyTotals = currency;
    qint64 counter = 0;
    w.Write([&] {
        counter = w.OpenHead(head);
        addLines(w, lines, way);
    });

    // What the lines sum to, to the cent; a side without lira has no currency total.
    double debit = 0, credit = 0, currencyDebit = 0, currencyCredit = 0;
    for (const Line &l : lines) {
        debit += l.debit;
        credit += l.credit;
        currencyDebit += l.currencyDebit;
        currencyCredit += l.currencyCredit;
    }
    const auto cents = [](double v) { return qRound64(v * 100); };
    if (!currency || cents(debit) == 0)
        currencyDebit = 0;
    if (!currency || cents(credit) == 0)
        currencyCredit = 0;
    QSqlQuery q =
        c.sdm.DB.exec(u"SELECT BORC, ALACAK, DBORC, DALACAK FROM FIS WHERE [COUNTER] = "_s +
                      QString::number(counter));
    QVERIFY(q.next());
    QCOMPARE(cents(q.value(0).toDouble()), cents(debit));
    QCOMPARE(cents(q.value(1).toDouble()), cents(credit));
    QCOMPARE(cents(q.value(2).toDouble()), cents(currencyDebit));
    QCOMPARE(cents(q.value(3).toDouble()), cents(currencyCredit));
    QCOMPARE(c.count(u"HESAPISL WHERE FISCOUNTER = "_s + QString::number(counter)),
             int(lines.size()));
}

void tst_VoucherWriter::failedWriteLeavesNothing_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<bool>("atCommit"); // the server refuses the commit, else the write throws
    QTest::newRow("sqlite") << DbKind::File << false;
    QTest::newRow("postgres") << DbKind::Server << false;
    QTest::newRow("postgres refused at commit") << DbKind::Server << true;
}

// A run puts documents into one head, each in a transaction of its own. A document that fails
// after it added lines and opened a new head leaves neither, and the next document goes on
// with the head as it was. On the server the writes go along with the commit: a refused
// commit leaves nothing either.
void tst_VoucherWriter::failedWriteLeavesNothing()
{
    QFETCH(DbKind, kind);
    QFETCH(bool, atCommit);
    LedgerCompany c(kind);
    c.account(10, u"100.01"_s);
    VoucherWriter w = writerOf(c);
    VoucherHead head;
    head.date = QDate(2026, 3, 2);
    const auto row = [&w](double debit, double credit) { addRow(w, debit, credit); };
    qint64 first = 0;
    w.Write([&] {
        first = w.OpenHead(head);
        row(70.25, 0);
    });
    if (atCommit) {
        c.sdm.DB.exec(u"CREATE FUNCTION test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                      "$$ BEGIN RAISE EXCEPTION 'refused at commit'; END $$"_s);
        c.sdm.DB.exec(u"CREATE CONSTRAINT TRIGGER test_refuse AFTER INSERT ON fis DEFERRABLE "
                      "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION test_refuse()"_s);
    }
    bool failed = false;
    try {
        w.Write([&] {
            w.Continue();
            row(0, 999);
            w.OpenHead(head);
            row(5, 0);
            if (!atCommit)
                throw DbError(u"yazılamadı"_s);
        });
    } catch (const DbError &) {
        failed = true;
    }
    QVERIFY(failed);
    if (atCommit)
        c.sdm.DB.exec(u"DROP TRIGGER test_refuse ON fis"_s);
    QCOMPARE(w.Counter(), first);
    QCOMPARE(c.count(u"FIS"_s), 1);
    QCOMPARE(c.count(u"HESAPISL"_s), 1);

    w.Write([&] {
        w.Continue();
        row(0, 70.25);
    });
    QSqlQuery q = c.sdm.DB.exec(u"SELECT BORC, ALACAK FROM FIS WHERE [COUNTER] = "_s +
                                QString::number(first));
    QVERIFY(q.next());
    QCOMPARE(qRound64(q.value(0).toDouble() * 100), 7025);
    QCOMPARE(qRound64(q.value(1).toDouble() * 100), 7025);
    QCOMPARE(c.count(u"HESAPISL WHERE FISCOUNTER = "_s + QString::number(first)), 2);
}

// A run in its own transaction puts documents into one head, each in a part of its own, and
// totals the head once at its end; a failing part, a head forgotten for a new one and the
// parts after them still leave every head with what its lines sum to.
void tst_VoucherWriter::totalsLeftToTheRun()
{
    QFETCH(DbKind, kind);
    LedgerCompany c(kind);
    c.account(10, u"100.01"_s);
    VoucherWriter w = writerOf(c);
    w.TotalLater(true);
    VoucherHead head;
    head.date = QDate(2026, 3, 2);
    const auto row = [&w](double debit, double credit) { addRow(w, debit, credit); };
    const auto part = [&](const std::function<void()> &write) {
        DbTransaction p(c.sdm.DB, DbTransaction::Savepoint);
        w.Write(write);
        p.commit();
    };
    const auto totals = [&](qint64 counter) {
        QSqlQuery q = c.sdm.DB.exec(u"SELECT BORC, ALACAK FROM FIS WHERE [COUNTER] = "_s +
                                    QString::number(counter));
        q.next();
        return QPair<qint64, qint64>(qRound64(q.value(0).toDouble() * 100),
                                     qRound64(q.value(1).toDouble() * 100));
    };
    qint64 first = 0, second = 0;
    DbTransaction run(c.sdm.DB);
    part([&] {
        first = w.OpenHead(head);
        row(10.10, 0);
    });
    part([&] {
        w.Continue();
        row(0, 4.05);
    });
    try {
        part([&] {
            w.Continue();
            row(0, 999);
            throw DbError(u"yazılamadı"_s);
        });
    } catch (const DbError &) {}
    part([&] {
        w.Continue();
        row(0, 6.05);
    });
    // Not yet totalled: the parts wrote no head update.
    QCOMPARE(totals(first), (QPair<qint64, qint64>(0, 0)));
    w.Forget();
    part([&] {
        second = w.OpenHead(head);
        row(2.50, 0);
    });
    part([&] {
        w.Continue();
        row(0, 2.50);
    });
    w.TotalHead();
    run.commit();
    QCOMPARE(totals(first), (QPair<qint64, qint64>(1010, 405 + 605)));
    QCOMPARE(totals(second), (QPair<qint64, qint64>(250, 250)));
    QCOMPARE(c.count(u"HESAPISL"_s), 5);

    // Outside a transaction of the caller's each write totals its head, as always.
    w.Write([&] {
        w.Continue();
        row(1, 0);
    });
    QCOMPARE(totals(second), (QPair<qint64, qint64>(350, 250)));
}

void tst_VoucherWriter::headNumberAndCounter_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<bool>("integration");
    QTest::addColumn<QVariant>("expected"); // FISNO; null for none
    // The company holds a "MAHSUP" 0000005 and a "TAHSIL" 0000900 (counters 5 and 900).
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        // clang-format off
        QTest::newRow(e + " the kind's next") << kind << "" << false << false << false << QVariant(u"0000006"_s);
        QTest::newRow(e + " a free number given") << kind << "0000050" << false << false << false << QVariant(u"0000050"_s);
        QTest::newRow(e + " a held number drawn again") << kind << "0000005" << false << false << false << QVariant(u"0000006"_s);
        QTest::newRow(e + " a held number kept") << kind << "0000005" << true << false << false << QVariant(u"0000005"_s);
        QTest::newRow(e + " none kept") << kind << "" << true << false << false << QVariant();
        QTest::newRow(e + " the numeric next of all kinds") << kind << "" << true << true << false << QVariant(u"0000901"_s);
        QTest::newRow(e + " in the integration range") << kind << "" << false << false << true << QVariant(u"0000006"_s);
        // clang-format on
    }
}

void tst_VoucherWriter::headNumberAndCounter()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, number);
    QFETCH(bool, keep);
    QFETCH(bool, numeric);
    QFETCH(bool, integration);
    QFETCH(QVariant, expected);
    LedgerCompany c(kind);
    c.head(5, QDate(2026, 3, 1));
    c.head(900, QDate(2026, 3, 1));
    c.sdm.DB.exec(u"UPDATE FIS SET FISTURU = 'TAHSIL' WHERE [COUNTER] = 900"_s);
    const qint64 drawn = c.sdm.NextCounterValue(u"MUHFIS"_s);
    VoucherWriter w = writerOf(c);
    VoucherHead head;
    head.date = QDate(2026, 3, 2);
    head.number = number;
    head.keepNumber = keep;
    head.numericNumber = numeric;
    head.integrationCounter = integration;
    head.description = u"yazıcı"_s;
    head.branch = u"01"_s;
    qint64 counter = 0;
    w.Write([&] { counter = w.OpenHead(head); });

    // The plain series goes on from the counter drawn before; the integration range lies
    // 1,000,000,000 above it.
    QCOMPARE(counter, drawn + 1 + (integration ? 1000000000 : 0));
    QSqlQuery q = c.sdm.DB.exec(u"SELECT FISNO, FISTURU, ACIKLAMA, SKODU, TARIH FROM FIS WHERE "
                                "[COUNTER] = "_s +
                                QString::number(counter));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(q.value(0).toString(), expected.toString());
    QCOMPARE(q.value(1).toString(), u"MAHSUP"_s);
    QCOMPARE(q.value(2).toString(), u"yazıcı"_s);
    QCOMPARE(q.value(3).toString(), u"01"_s);
    QCOMPARE(SqlConnection::fromStored(q.value(4), ColumnType::Date).toDate(), QDate(2026, 3, 2));
}

void tst_VoucherWriter::composedTextsCutToTheColumn_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("way");
    for (DbKind kind : {DbKind::File, DbKind::Server})
        for (const char *way : {"line", "rows", "values", "select", "select at once", "union"})
            QTest::newRow(TestDb::engineName(kind).toLatin1() + " " + way)
                << kind << QString::fromLatin1(way);
}

// A line text (and a head's description) longer than its column is written cut to it,
// however the lines go in; the texts that fit go in as they are.
void tst_VoucherWriter::composedTextsCutToTheColumn()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, way);
    LedgerCompany c(kind);
    c.account(10, u"100"_s);
    // A day's takings closed by card, as the night posting composes it: 57 characters.
    const QString text = u"10.03.2008 RESTORAN ALAKAR Hasılatı Kredi Ks. ile Kapatma"_s;
    const QString fits = u"Kısa, virgüllü 'tırnaklı' (ayraçlı) metin"_s;
    QCOMPARE(text.size(), 57);
    VoucherWriter w = writerOf(c);
    VoucherHead head;
    head.date = QDate(2026, 3, 2);
    head.description = QString(40, u'Ş') + text; // 97 of the head's 80
    qint64 counter = 0;
    w.Write([&] {
        counter = w.OpenHead(head);
        const QString columns = u"FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK"_s;
        if (way == "line"_L1) {
            for (const QString &t : {text, fits}) {
                VoucherLineRow r;
                r.hesapId = 10;
                r.text = t;
                r.debit = 1;
                w.AddLine(r);
            }
        } else if (way == "rows"_L1) {
            w.AddRows({u"FISCOUNTER"_s, u"HESAPID"_s, u"ACIKLAMA"_s, u"BORC"_s, u"ALACAK"_s},
                      {counter, 10, text, 1, 0, counter, 10, fits, 1, 0});
        } else if (way == "values"_L1) {
            w.AddLines(columns, u"VALUES (?,10,?,1,0),(?,10,?,1,0)"_s,
                       {counter, text, counter, fits}, VoucherWriter::Way::AlongPrepared);
        } else if (way == "select"_L1) {
            // Composed in the statement, named with an alias.
            w.AddLines(columns,
                       u"SELECT ?, HESAPID, ? || ' ' || KODU AS ACIKLAMA, 1, 0 FROM HESAP WHERE "
                       "HESAPID = 10"_s,
                       {counter, text});
            w.AddLines(columns, u"SELECT ?, 10, ?, 1, 0"_s, {counter, fits});
        } else if (way == "select at once"_L1) {
            w.AddLines(columns, u"SELECT ?, 10, ?, 1, 0 WHERE 1 = 1"_s, {counter, text},
                       VoucherWriter::Way::AtOnce);
            w.AddLines(columns, u"SELECT ?, 10, ?, 1, 0"_s, {counter, fits},
                       VoucherWriter::Way::AtOnce);
        } else {
            w.AddLines(columns,
                       u"SELECT X.C, 10, X.T, 1, 0 FROM (SELECT ? AS C, ? AS T UNION ALL "
                       "SELECT ?, ?) X"_s,
                       {counter, text, counter, fits});
        }
    });
    QStringList stored;
    for (QSqlQuery q = c.sdm.DB.exec(u"SELECT ACIKLAMA FROM HESAPISL WHERE FISCOUNTER = ? "
                                     "ORDER BY [COUNTER]"_s,
                                     {counter});
         q.next();)
        stored << q.value(0).toString();
    const QString first = way == "select"_L1 ? text + u" 100"_s : text;
    QCOMPARE(stored, (QStringList{first.left(50), fits}));
    QCOMPARE(
        c.sdm.DB.scalar(u"SELECT ACIKLAMA FROM FIS WHERE [COUNTER] = ?"_s, {counter}).toString(),
        head.description.toString().left(80));
    QCOMPARE(c.sdm.DB.scalar(u"SELECT BORC FROM FIS WHERE [COUNTER] = ?"_s, {counter}).toDouble(),
             2.0);
}

void tst_VoucherWriter::countersFollowTheirSeries_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("start");      // SAYACLAR's MUHFIS before: a number, or "" for none
    QTest::addColumn<QList<qint64>>("held"); // COUNTERs of vouchers there before
    QTest::addColumn<QString>("order");      // "I" a written voucher, "P" a plain one, in turn
    QTest::addColumn<QList<qint64>>("expected");
    QTest::addColumn<qint64>("after"); // SAYACLAR's MUHFIS after
    const qint64 r = 1000000000;
    const QList<qint64> eleven{r + 500, r + 501, r + 502, r + 503, r + 504, r + 505,
                               r + 506, r + 507, r + 508, r + 509, r + 510};
    for (DbKind kind : {DbKind::File, DbKind::Server}) {
        const QByteArray e = TestDb::engineName(kind).toLatin1();
        QTest::newRow(e + " eleven written, then a plain one")
            << kind << u"500"_s << QList<qint64>{499} << u"IIIIIIIIIIIP"_s
            << (QList<qint64>(eleven) << 511) << qint64(512);
        QTest::newRow(e + " the two side by side")
            << kind << u"500"_s << QList<qint64>{499} << u"IPIPIPIPIPIPIPIPIPIPIP"_s
            << QList<qint64>{r + 500, 501, r + 502, 503, r + 504, 505, r + 506, 507,
                             r + 508, 509, r + 510, 511, r + 512, 513, r + 514, 515,
                             r + 516, 517, r + 518, 519, r + 520, 521}
            << qint64(522);
        // A lost counter is rebuilt from both ranges, the written one less its raise.
        QTest::newRow(e + " lost, a written one highest")
            << kind << QString() << QList<qint64>{499, r + 700} << u"PI"_s
            << QList<qint64>{701, r + 702} << qint64(703);
        // A counter that an earlier run raised beyond the plain range is no number of the
        // series: it is rebuilt too, and the counters raised more than once count for nothing.
        QTest::newRow(e + " raised beyond the range")
            << kind << u"10000000511"_s << QList<qint64>{499, r + 500, 2 * r + 501, 10 * r + 510}
            << u"PI"_s << QList<qint64>{501, r + 502} << qint64(503);
    }
}

// The written vouchers take the plain series' next value raised once; the plain ones go on
// from the series, not from the written ones' counters.
void tst_VoucherWriter::countersFollowTheirSeries()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, start);
    QFETCH(QList<qint64>, held);
    QFETCH(QString, order);
    QFETCH(QList<qint64>, expected);
    QFETCH(qint64, after);
    LedgerCompany c(kind);
    for (qint64 counter : held)
        c.sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISTURU) VALUES (?,?,'MAHSUP')"_s,
                      {counter, c.sdm.DB.toStored(QDate(2026, 3, 1), ColumnType::Date)});
    c.sdm.DB.exec(u"DELETE FROM SAYACLAR WHERE [TABLENAME] = 'MUHFIS'"_s);
    if (!start.isEmpty())
        c.sdm.DB.exec(u"INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES ('MUHFIS',?)"_s,
                      {start.toLongLong()});
    VoucherWriter w = writerOf(c);
    QList<qint64> counters;
    w.Write([&] {
        for (QChar kind : order) {
            VoucherHead head;
            head.date = QDate(2026, 3, 2);
            head.kind = u"MAHSUP"_s;
            head.integrationCounter = kind == QLatin1Char('I');
            counters << w.OpenHead(head);
        }
    });
    QCOMPARE(counters, expected);
    QCOMPARE(
        c.sdm.DB.scalar(u"SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = 'MUHFIS'"_s).toLongLong(),
        after);
}

QTEST_MAIN(tst_VoucherWriter)
#include "tst_voucherwriter.moc"
