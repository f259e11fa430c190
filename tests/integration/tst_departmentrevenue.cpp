// The department revenue posting on every pair of company and hotel database kinds: the
// selected revenue credited and the day's takings debited, the 0.9 pre-check (a gap of 0.50
// passes and stays in the voucher, 1.00 is refused), a zero row, missing account codes, the
// day's mark; the window's run and its hand marks behind the "Sistem" password.
#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>

#include "AllSubsystems.h"
#include "nightreport/DepartmentRevenuePosting.h"
#include "NightDay.h"
#include "frame/TFDMEnt.h"
#include "nightreport/TFGelirEnt.h"
#include "TFSDM.h"
#include "frame/PostingSteps.h"
#include "secrets/Secrets.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// One fixed day keys the revenue rows, the takings and the expected texts, so the results don't
// depend on when the test runs. The day after it serves only for rows that must stay out of the
// posting.
const QDate kRevenueDay(2024, 3, 15);

// A Night with the four accounts a posting here needs: two revenue accounts, and the cash and card
// accounts that the takings are debited to. A test that wants a refusal deletes one of them
// afterwards.
struct RevenueDay
{
    Night n;
    RevenueDay(DbKind company, DbKind hotel) : n(company, hotel)
    {
        n.accounts({u"600.01"_s, u"600.02"_s, u"100.01.001"_s, u"108.01.001"_s});
    }
    // Writes each pair to the hotel and returns the same rows as the posting takes them, in the
    // order given. The department is the account's last two characters, so 600.02 gives department
    // 02, group code G02 and the name "GRUP G02". An account may be repeated; each pair still
    // becomes its own row.
    QList<DepartmentRevenue> rows(const QList<std::pair<QString, double>> &revenue)
    {
        QList<DepartmentRevenue> out;
        for (const auto &[account, total] : revenue) {
            const QString dept = account.right(2);
            n.hotel.departmentRevenue(kRevenueDay, dept, u"G"_s + dept, account, total);
            out.append({kRevenueDay, dept, u"GRUP G"_s + dept, account, total});
        }
        return out;
    }
    // The voucher's lines as "code debit credit text", in COUNTER order, so a comparison checks
    // the order of writing as well as the content. An amount stored as NULL also reads as 0.00
    // here.
    QStringList lines(qint64 counter)
    {
        QStringList out;
        QSqlQuery q = n.sdm.DB.exec(u"SELECT KODU,BORC,ALACAK,ACIKLAMA FROM OMK_HESAPISL WHERE "
                                    "FISCOUNTER = ? ORDER BY [COUNTER]"_s,
                                    {counter});
        while (q.next())
            out << u"%1 %2 %3 %4"_s.arg(q.value(0).toString())
                       .arg(q.value(1).toDouble(), 0, 'f', 2)
                       .arg(q.value(2).toDouble(), 0, 'f', 2)
                       .arg(q.value(3).toString());
        return out;
    }
};

// Amounts are compared as text with two decimals, which keeps binary rounding of sums out of the
// comparison.
QString money(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

// Two of the tests call DepartmentRevenuePosting directly and the third goes through the window.
// Each data row builds its own RevenueDay, so no voucher or mark carries over from one run to the
// next.
class tst_DepartmentRevenue : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test, so the forms are registered before any fixture
    // or window is built.
    void initTestCase() { registerCompanyForms(); }
    void postsTheDay_data();
    void postsTheDay();
    void longestNamesCutToTheColumn_data();
    void longestNamesCutToTheColumn();
    void windowRunAndDayMarks_data();
    void windowRunAndDayMarks();
};

// An empty message means the day must post; otherwise it is the exact text of the expected
// refusal. The revenue is 10,000.00 in every row, and the takings are 6,000.00 plus cardTakings.
void tst_DepartmentRevenue::postsTheDay_data()
{
    addPairColumns();
    QTest::addColumn<double>("cardTakings"); // the restaurant's card part
    QTest::addColumn<QString>("missing");    // an account code taken out of the chart
    QTest::addColumn<QString>("message");
    for (const auto &[company, hotel] : pairs()) {
        pairRow("0.50 gap passes", company, hotel) << 4000.50 << QString() << QString();
        // 6,000.00 + 4,001.00 is 10,001.00 against 10,000.00 of revenue, a gap of 1.00 and over
        // the 0.9 limit.
        pairRow("1.00 gap refused", company, hotel)
            << 4001.00 << QString()
            << u"Gelir Toplamlari Nakit ve Kredi Karti Odeme Toplamlarina Eşit "
               "Olmalidir.Kontrol Ediniz..."_s;
        // With 4,000.00 by card the sides are equal in this row and the next, so only the missing
        // account can cause the refusal.
        pairRow("no cash code", company, hotel)
            << 4000.00 << u"100.01.001"_s
            << u"Kasa Hesap Kodu Tanimlanmamiş.Lütfen Çalışma Parametrelerinden Kontrol "
               "Ediniz."_s;
        pairRow("no revenue code", company, hotel)
            << 4000.00 << u"600.02"_s
            << u"Gelir Hesap Kodu Tanimlanmamiş.Hesap Planinda '600.02'  Hesap Kodunu Açınız."_s;
    }
}

void tst_DepartmentRevenue::postsTheDay()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(double, cardTakings);
    QFETCH(QString, missing);
    QFETCH(QString, message);
    RevenueDay d(company, hotel);
    // Rooms 6,000.00 in cash, the restaurant 4,000.00 and a row of nothing.
    const QList<DepartmentRevenue> rows =
        d.rows({{u"600.01"_s, 6000}, {u"600.02"_s, 4000}, {u"600.02"_s, 0}});
    // The last three amounts are the total, the cash and the card part. Department 02 goes in
    // before 01 so that the expected order by code can't come from the order of insertion. If the
    // -5 counted in the check, the 0.50 case would come to 9,995.50 against 10,000.00 and be
    // refused.
    d.n.hotel.dailySales(kRevenueDay, u"02"_s, cardTakings, -5, cardTakings);
    d.n.hotel.dailySales(kRevenueDay, u"01"_s, 6000, 6000, 0);
    // Takings of the next day: if the posting took them in, the gap would be far over the limit
    // and an extra cash line would appear.
    d.n.hotel.dailySales(kRevenueDay.addDays(1), u"01"_s, 999, 999, 0);
    if (!missing.isEmpty())
        d.n.sdm.DB.exec(u"DELETE FROM HESAP WHERE KODU = ?"_s, {missing});
    DepartmentRevenuePosting posting(FDMEnt->DBEnt);
    if (!message.isEmpty()) {
        try {
            posting.Post(rows);
            QFAIL("posted");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), message);
        }
        // A refusal must leave neither a voucher head nor a marked revenue row.
        QCOMPARE(d.n.count(u"FIS"_s), 0);
        QCOMPARE(d.n.hotel.db().scalar(u"SELECT COUNT(*) FROM MUHGELIR WHERE MUH = 'M'"_s).toInt(),
                 0);
        return;
    }
    const qint64 counter = posting.Post(rows);
    // The line texts carry the date in the workstation's format, so the expected ones are built
    // with the same function.
    const QString day = WorkstationLocale::dateText(kRevenueDay);
    // Revenue in the order visited, then the takings by department code, cash before card;
    // a negative cash part gives no line.
    QCOMPARE(
        d.lines(counter),
        QStringList({u"600.01 0.00 6000.00 01 Nolu Dept. GRUP G01 Ent."_s,
                     u"600.02 0.00 4000.00 02 Nolu Dept. GRUP G02 Ent."_s,
                     u"600.02 0.00 0.00 02 Nolu Dept. GRUP G02 Ent."_s,
                     u"100.01.001 6000.00 0.00 %1 DEPT 01 Hasılatı Kasa Ile Kapatma"_s.arg(day),
                     u"108.01.001 %1 0.00 %2 DEPT 02 Hasılatı Kredi Ks. ile Kapatma"_s.arg(
                         money(cardTakings), day)}));
    // The gap that passed stays: the voucher is saved unbalanced.
    QSqlQuery head = d.n.sdm.DB.exec(
        u"SELECT BORC,ALACAK,ACIKLAMA,OZELKOD FROM FIS WHERE [COUNTER] = ?"_s, {counter});
    QVERIFY(head.next());
    // In the row that posts, the debit is 10,000.50 and the credit 10,000.00: the head holds each
    // side's own sum, with no line added to even them out.
    QCOMPARE(money(head.value(0).toDouble()), money(6000 + cardTakings));
    QCOMPARE(money(head.value(1).toDouble()), money(6000 + 4000 + 0));
    QCOMPARE(head.value(2).toString(), day + u" Tarihli Gelir Entegrasyon Fisi"_s);
    QVERIFY(head.value(3).toString().isEmpty());
    // The whole day is marked, the next day not.
    d.n.hotel.departmentRevenue(kRevenueDay.addDays(1), u"01"_s, u"G01"_s, u"600.01"_s, 5);
    // Three rows, because the one with a zero amount is marked too. The count without a date that
    // follows is also 3, so no other day's row has the mark.
    QCOMPARE(d.n.hotel.db()
                 .scalar(u"SELECT COUNT(*) FROM MUHGELIR WHERE MUH = 'M' AND TARIH = ?"_s,
                         {d.n.hotel.db().toStored(kRevenueDay, ColumnType::Date)})
                 .toInt(),
             3);
    QCOMPARE(d.n.hotel.db().scalar(u"SELECT COUNT(*) FROM MUHGELIR WHERE MUH = 'M'"_s).toInt(), 3);
    QVERIFY(d.n.co.promptsClean());
}

void tst_DepartmentRevenue::longestNamesCutToTheColumn_data()
{
    addPairColumns();
    for (const auto &[company, hotel] : pairs())
        pairRow("", company, hotel);
}

// The names as long as the hotel's columns hold them (a revenue group's 45, a department's
// 15): each line's composed text is written cut to the line's column.
void tst_DepartmentRevenue::longestNamesCutToTheColumn()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    RevenueDay d(company, hotel);
    const QString group = u"KONAKLAMA VE KAHVALTI DAHİL ODA GELİRLERİ ŞBT"_s;
    const QString department = u"RESTORAN ALAKAR"_s;
    // These guard the literals: a name edited to another length would no longer test the column's
    // limit.
    QCOMPARE(group.size(), 45);
    QCOMPARE(department.size(), 15);
    d.n.hotel.departmentRevenue(kRevenueDay, u"02"_s, u"G02"_s, u"600.02"_s, 250);
    d.n.hotel.dailySales(kRevenueDay, u"02"_s, 250, 0, 250);
    // The fixture gives the department a short name, so the long one is set afterwards. The
    // statement has no WHERE because this day's row is the only one put in.
    d.n.hotel.db().exec(u"UPDATE GUNLUKSATISLAR SET ADI = ?"_s, {department});
    DepartmentRevenuePosting posting(FDMEnt->DBEnt);
    // The group's name reaches the posting in the record passed here, while the department's name
    // has to come from the hotel's table.
    const qint64 counter = posting.Post({{kRevenueDay, u"02"_s, group, u"600.02"_s, 250}});
    // 14 characters before the group, its 45 and 5 after it make 64, so the cut to 50 leaves the
    // first 36 characters of the group's name.
    const QString revenue = u"02 Nolu Dept. "_s + group + u" Ent."_s;
    const QString card = WorkstationLocale::dateText(kRevenueDay) + u" "_s + department +
                         u" Hasılatı Kredi Ks. ile Kapatma"_s;
    // Both texts must be longer than 50 characters, or left(50) would change nothing and the
    // comparison would prove no cut. The card text is 47 characters plus the date.
    QVERIFY(revenue.size() > 50 && card.size() > 50);
    QCOMPARE(d.lines(counter), QStringList({u"600.02 0.00 250.00 "_s + revenue.left(50),
                                            u"108.01.001 250.00 0.00 "_s + card.left(50)}));
}

void tst_DepartmentRevenue::windowRunAndDayMarks_data()
{
    addPairColumns();
    for (const auto &[company, hotel] : pairs())
        pairRow("", company, hotel);
}

void tst_DepartmentRevenue::windowRunAndDayMarks()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    RevenueDay d(company, hotel);
    // Called only for the row it writes to the hotel; the returned list is dropped, as the window
    // loads its own.
    d.rows({{u"600.01"_s, 100}});
    d.n.hotel.dailySales(kRevenueDay, u"01"_s, 100, 100, 0);
    // The setting holds the password's hash, not its text, and is written before the window asks
    // for it.
    d.n.sdm.WriteConfigValue(u"Sistem"_s, MarkPasswordGate::PasswordKey(),
                             PasswordHash::hash(u"gizli"_s));
    auto form = std::make_unique<TFGelirEnt>();
    form->CMuhfisiGoster->setChecked(false);
    form->show();
    QCoreApplication::processEvents();
    // Posting is disabled on the tab the window opens with and enabled on the tab with index 2,
    // where the unposted day is listed.
    QVERIFY(!form->BtnPost->isEnabled());
    form->Tabs->setCurrentIndex(2);
    QVERIFY(form->BtnPost->isEnabled());
    // The prompts come up inside click(), so the answers are queued before it, in the order the
    // prompts appear.
    d.n.co.reply({uR"({"box":"yes","expect":"Muhasebe Fişi Kesilecektir"})"_s,
                  uR"({"box":"ok","expect":"Gününe Ait Gelir Entegrasyonu Başarıyla"})"_s});
    form->BtnPost->click();
    QCOMPARE(d.n.count(u"FIS"_s), 1);
    // Once posted, the day leaves this tab's list; the tab with index 1 then shows it as one row.
    QVERIFY(form->ListDataSet()->IsEmpty());
    // The mark taken off the day behind the password: a wrong one changes nothing.
    form->Tabs->setCurrentIndex(1);
    // Only the password prompt gets an answer: a wrong password must end the action before the
    // confirmation question, and the day stays listed.
    d.n.co.reply({uR"({"input":"yanlis"})"_s});
    form->SBMuhasebeIsaretiniKaldir->click();
    QCOMPARE(form->ListDataSet()->RecordCount(), 1);
    d.n.co.reply({uR"({"input":"gizli"})"_s,
                  uR"({"box":"yes","expect":"Muhasebe İşareti Kaldırılacaktır"})"_s});
    form->SBMuhasebeIsaretiniKaldir->click();
    QCOMPARE(form->ListDataSet()->RecordCount(), 0);
    QString why;
    // One check at the end covers the prompts of all three clicks.
    QVERIFY2(d.n.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(d.n.hotel.db().scalar(u"SELECT COUNT(*) FROM FISARSIV WHERE MUH = 'M'"_s).toInt(), 0);
}

// The test class is declared in this .cpp, so its moc output has to be included here, or the code
// Q_OBJECT declares would be undefined at link time.
QTEST_MAIN(tst_DepartmentRevenue)
#include "tst_departmentrevenue.moc"
