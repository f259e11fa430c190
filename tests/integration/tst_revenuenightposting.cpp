// The night's folio revenue posted by revenue group on every pair of company and hotel
// database kinds: a day with a board share taken out of the room, a return both ways, a
// restaurant and collections, with its difference line; the refusals that leave nothing; the
// opening checks; the day posted by the older night posting shown as posted.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <cmath>

#include "AllSubsystems.h"
#include "NightDay.h"
#include "revenue/RevenueGroupNightPosting.h"
#include "frame/TFDMEnt.h"
#include "revenue/TFGelirEntegrasyon.h"
#include "TFSDM.h"
#include "frame/PostingContext.h"

using namespace Qt::StringLiterals;

namespace {

const QDate kNight(2024, 3, 15);
// Settings the tests write under this name reach the posting only while it matches the section
// that ForSection opens through SectionName.
const QString kNightSection = u"01 Onburo Gece Entegrasyonu GG"_s;

// Rounds to two decimals with halves away from zero, so an amount and its negative round alike:
// 327.777 becomes 327.78 and -327.777 becomes -327.78.
double kurus(double v)
{
    return std::round(v * 100) / 100;
}

// The chart (ids from 101 in this order), the hotel's departments and groups and the
// branch's mapping: the room (01) split by board, 30 % of a half-board stay to breakfast
// (group 20 at 8 %), a restaurant (02) and a cash desk (90).
struct FolioNight
{
    Night n;
    FolioNight(DbKind company, DbKind hotel) : n(company, hotel)
    {
        // Ids follow this order: 101 600.10, 102 600.20, 103 600.30, 104 610.30, 105 391.18, 106
        // 391.08, 107 191.08, 108 100.01, 109 397.99. The mapping rows below use the ids, so
        // inserting a code anywhere but at the end shifts them.
        n.accounts({u"600.10"_s, u"600.20"_s, u"600.30"_s, u"610.30"_s, u"391.18"_s, u"391.08"_s,
                    u"191.08"_s, u"100.01"_s, u"397.99"_s});
        HotelDb &h = n.hotel;
        h.revenueDepartment(u"01"_s, u"B"_s, u"10"_s, 0);
        h.revenueDepartment(u"02"_s, u"B"_s, u"30"_s, 1);
        h.revenueDepartment(u"90"_s, u"A"_s);
        h.revenueGroup(u"10"_s, 18, 105);
        h.revenueGroup(u"20"_s, 8, 106);
        h.revenueGroup(u"30"_s, 8, 106, 107);
        // The last row maps the same room and group for branch 02 to 600.30. It is there to be
        // ignored: if the branch filter were lost, room revenue would turn up on the restaurant's
        // account. The cash desk's row has an empty group, matching folio lines that carry none.
        n.sdm.DB.exec(u"INSERT INTO DEPGGMUH (DEPT,GELIRGRUBU,HESAPID,IADEHESAPID,MASMERID,SKODU) "
                      "VALUES ('01','10',101,NULL,3,'01'),('02','30',103,104,0,'01'),"
                      "('90','',108,NULL,0,'01'),('01','10',103,NULL,0,'02')"_s);
        n.sdm.DB.exec(u"INSERT INTO PANDEPTGG (PANTYPE,DEPT,GELIRGRUBU,ORAN,HESAPID,SKODU) "
                      "VALUES ('HB','01','20',30,102,'01')"_s);
        n.sdm.WriteConfigValue(kNightSection, u"Onburo Kontrol Hesabi FARK"_s, u"397.99"_s);
        n.sdm.WriteConfigValue(kNightSection, u"HOTEL VERITABANI ADI"_s, n.hotel.name());
    }

    // Settings are read here, so a test must write its changes before calling this. The context is
    // filled into the caller's object instead of a local one, so it is still there while the
    // returned posting is used.
    RevenueGroupNightPosting posting(PostingContext &c)
    {
        c = PostingContext::ForSection(RevenueGroupNightPosting::SectionName, &FDMEnt->DBEnt);
        RevenueGroupNightPosting p(c, FDMEnt->DBEnt);
        p.LoadSettings();
        return p;
    }

    // Returns the new voucher's counter, which lines() takes to find its entries. A refusal comes
    // out as a DbError.
    qint64 post(const QDate &day = kNight)
    {
        PostingContext c;
        return posting(c).Post(day);
    }

    QStringList lines(qint64 counter)
    {
        QStringList out;
        QSqlQuery q = n.sdm.DB.exec(u"SELECT KODU,BORC,ALACAK,MASMERID,ACIKLAMA FROM "
                                    "OMK_HESAPISL WHERE FISCOUNTER = ?"_s,
                                    {counter});
        while (q.next()) {
            const double b = q.value(1).toDouble(), a = q.value(2).toDouble();
            // The side is B whenever the debit is not zero, otherwise A. A negative credit
            // therefore stays on side A with its minus sign, as in "600.10 A -300.00 M0 ...", and
            // is not turned into a debit.
            out << u"%1 %2 %3 M%4 %5"_s.arg(q.value(0).toString(), b != 0 ? u"B"_s : u"A"_s)
                       .arg(b != 0 ? b : a, 0, 'f', 2)
                       .arg(q.value(3).toInt())
                       .arg(q.value(4).toString());
        }
        // The query has no order, so both this list and the expected one are sorted before they
        // are compared; the order in which lines are written is not tested.
        out.sort();
        return out;
    }
};

// Builds an expected line in exactly the format lines() produces, since the two are compared as
// text. A change to the layout or the decimals has to be made in both.
QString line(const char *code, bool debit, double amount, int centre, const QString &text)
{
    return u"%1 %2 %3 M%4 %5"_s.arg(QLatin1String(code), debit ? u"B"_s : u"A"_s)
        .arg(amount, 0, 'f', 2)
        .arg(centre)
        .arg(text);
}

} // namespace

class tst_RevenueNightPosting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void boardShareReturnAndDifference_data();
    void boardShareReturnAndDifference();
    void longestNamesCutToTheColumn_data();
    void longestNamesCutToTheColumn();
    void refusalsLeaveNothing_data();
    void refusalsLeaveNothing();
    void openingChecks_data();
    void openingChecks();
    void windowListsAndPostsTheDay_data();
    void windowListsAndPostsTheDay();
};

void tst_RevenueNightPosting::boardShareReturnAndDifference_data()
{
    addPairColumns();
    QTest::addColumn<bool>("returnsAsCredit");
    for (const auto &[company, hotel] : pairs()) {
        pairRow("returns debited", company, hotel) << false;
        pairRow("returns credited", company, hotel) << true;
    }
}

void tst_RevenueNightPosting::boardShareReturnAndDifference()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(bool, returnsAsCredit);
    FolioNight f(company, hotel);
    // Has to be written before post(), which loads the settings anew on every call.
    f.n.sdm.WriteConfigValue(kNightSection, u"Iadeleri Gelirden Dus"_s,
                             returnsAsCredit ? u"1"_s : u"0"_s);
    HotelDb &h = f.n.hotel;
    const double room = 1180, dinner = 108, returned = -54, cash = -1234;
    // The room's 1180 comes in two halves of 590 and is expected back as one sum, so folio rows of
    // the same department, group and board must be added up before posting.
    h.folio(kNight, u"01"_s, u"10"_s, room / 2, QVariant(), u"HB"_s);
    h.folio(kNight, u"01"_s, u"10"_s, room / 2, QVariant(), u"HB"_s);
    h.folio(kNight, u"02"_s, u"30"_s, dinner);
    h.folio(kNight, u"02"_s, u"30"_s, returned, u"E"_s);
    h.folio(kNight, u"90"_s, u""_s, cash);
    // Belongs to the following day; if the date filter let it in, 600.30 and 391.08 would both be
    // too high.
    h.folio(kNight.addDays(1), u"02"_s, u"30"_s, 999);
    const qint64 counter = f.post();

    // The test's own valuation of the day.
    const double share = room * 30 / 100;
    const QString roomText = u"01-10 / DEPARTMAN 01-GRUP 10"_s;
    const QString vat = u"HESAPLANAN KDV"_s;
    // The room gives 1180 / 1.18 = 1000.00 and the share takes back 354 * 100 / 118 = 300.00 on a
    // line of its own. Only the first has cost centre 3, as that comes from the department's
    // mapping and not from the board's. VAT at 18 % is 180 - 63.72 = 116.28. Breakfast gets 327.78
    // net, and VAT at 8 % is 28.32 + 8.00 = 36.32, one line for breakfast and dinner together.
    QStringList expected{
        line("600.10", false, kurus(room / 1.18), 3, roomText),
        line("600.10", false, kurus(-share * 100 / 118), 0, roomText),
        line("391.18", false, kurus(room - room / 1.18 - share * 18 / 100), 0, vat),
        line("600.20", false, kurus(share * 100 / 108), 0, u"01-20 / DEPARTMAN 01-GRUP 20"_s),
        line("391.08", false, kurus(share * 8 / 100 + dinner - dinner / 1.08), 0, vat),
        line("600.30", false, kurus(dinner / 1.08), 0, u"02-30 / DEPARTMAN 02-GRUP 30"_s),
        line("100.01", true, -cash, 0, u"TAHSILATLAR"_s),
    };
    // The return of -54 splits into -50.00 net and -4.00 VAT. As a credit both keep their minus
    // sign on side A; as a debit they are written as 50.00 and 4.00 on side B. The accounts are
    // the same either way, but the text of the net line differs.
    const double returnNet = kurus(returned / 1.08), returnVat = kurus(returned - returned / 1.08);
    if (returnsAsCredit) {
        expected << line("610.30", false, returnNet, 0, u"02-30 / DEPARTMAN 02-GRUP 30"_s)
                 << line("191.08", false, returnVat, 0, vat);
    } else {
        expected << line("610.30", true, -returnNet, 0, u"IADELER/INDIRIMLER"_s)
                 << line("191.08", true, -returnVat, 0, vat);
    }
    // The difference of the lines as written, on the control account.
    double debit = 0, credit = 0;
    for (const QString &l : std::as_const(expected)) {
        // Code, side and amount are the first three words of a line. The description can contain
        // spaces too, but it comes after them and doesn't disturb the split.
        const QStringList p = l.split(u' ');
        (p[1] == "B"_L1 ? debit : credit) += p[2].toDouble();
    }
    // With returns debited the sides are 1288.00 and 1280.38, with returns credited 1234.00 and
    // 1226.38, so the gap is 7.62 both times. Debit is the larger side, so the control account
    // takes the gap as a credit; a negative gap would make it a debit.
    const double gap = kurus(debit - credit);
    expected << line("397.99", gap < 0, std::abs(gap), 0, u"Günlük Balans"_s);
    expected.sort();
    QCOMPARE(f.lines(counter), expected);

    QSqlQuery head = f.n.sdm.DB.exec(
        u"SELECT OZELKOD,BORC,ALACAK,TARIH,FISTURU FROM FIS WHERE [COUNTER] = ?"_s, {counter});
    QVERIFY(head.next());
    QCOMPARE(head.value(0).toString(), u"01 OBGeceEnt"_s);
    // Both sums were taken before the difference line was added. That line lifts the smaller side
    // to the larger, so the voucher's head must show the larger sum on both sides: 1288.00 or
    // 1234.00.
    const double total = std::max(debit, credit);
    QCOMPARE(QString::number(head.value(1).toDouble(), 'f', 2), QString::number(total, 'f', 2));
    QCOMPARE(QString::number(head.value(2).toDouble(), 'f', 2), QString::number(total, 'f', 2));
    // The stored form of a date is left to the connection's own conversion, so the comparison is
    // made on a real date for either database kind.
    QCOMPARE(SqlConnection::fromStored(head.value(3), ColumnType::Date).toDate(), kNight);
    // The day is posted now, for this posting and the older one alike.
    PostingContext c;
    QCOMPARE(f.posting(c).PostedVoucher(kNight), counter);
    QVERIFY(f.n.co.promptsClean());
}

void tst_RevenueNightPosting::longestNamesCutToTheColumn_data()
{
    addPairColumns();
    for (const auto &[company, hotel] : pairs())
        pairRow("", company, hotel);
}

// A department and a revenue group named as long as the hotel's columns hold (40 each), and
// a difference text as long as a setting holds: each line takes its text cut to the column.
void tst_RevenueNightPosting::longestNamesCutToTheColumn()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    FolioNight f(company, hotel);
    HotelDb &h = f.n.hotel;
    const QString department = QString(40, u'D'), group = QString(40, u'Ğ');
    // The prefix is 14 characters long, which makes 255 with the filler. The names use letters
    // outside ASCII, so a cut counted in bytes instead of characters would give a different text.
    const QString difference = u"Günlük Balans "_s + QString(241, u'İ');
    h.db().exec(u"UPDATE DEPART SET ADI = ? WHERE KODU = '02'"_s, {department});
    h.db().exec(u"UPDATE GELIRGRUP SET ADI = ? WHERE KODU = '30'"_s, {group});
    f.n.sdm.WriteConfigValue(kNightSection, u"Onburo Kontrol Hesabi Aciklamasi"_s, difference);
    h.folio(kNight, u"02"_s, u"30"_s, 108);
    // 100 collected against 108 of revenue leaves 8 open. Without that gap there would be no need
    // for a 397.99 line to carry the long text.
    h.folio(kNight, u"90"_s, u""_s, -100);
    const qint64 counter = f.post();
    const auto textOf = [&](const char *code) {
        return f.n.sdm.DB
            .scalar(u"SELECT ACIKLAMA FROM OMK_HESAPISL WHERE FISCOUNTER = ? AND KODU = ?"_s,
                    {counter, QLatin1String(code)})
            .toString();
    };
    // "02-30 / " takes 8 characters, the department 40 and the dash 1, so exactly one letter of
    // the group's name fits into the 50.
    QCOMPARE(textOf("600.30"), (u"02-30 / "_s + department + u"-"_s + group).left(50));
    QCOMPARE(textOf("397.99"), difference.left(50));
    QCOMPARE(textOf("100.01"), u"TAHSILATLAR"_s);
}

void tst_RevenueNightPosting::refusalsLeaveNothing_data()
{
    addPairColumns();
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    const char *faults[][2] = {
        {"no rows", "Entegre Edilecek Kayıt Yok...."},
        {"unmapped group",
         "Hesap ID Tanımsız Hesaplar Var. \r Gelir Grup Muhasebe Tanımlarınızı Kontrol Ediniz..."},
        {"unknown account",
         "999 Hesap ID sine sahip HESAP KODU Muhasebe Hesap Planında Tanımlı Değil."},
        {"no difference account", "397.99 Kodlu Hesap Kartı Tanımlanmamış."},
    };
    for (const auto &[company, hotel] : pairs())
        for (const auto &fault : faults)
            pairRow(fault[0], company, hotel)
                << QString::fromLatin1(fault[0]) << QString::fromUtf8(fault[1]);
}

void tst_RevenueNightPosting::refusalsLeaveNothing()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    FolioNight f(company, hotel);
    // Every case but "no rows" starts from a folio line of 108 that is mapped, so the refusal has
    // to hold even when part of the day could be posted.
    if (fault != "no rows"_L1)
        f.n.hotel.folio(kNight, u"02"_s, u"30"_s, 108);
    // Group 20 exists in the hotel but has no mapping for department 02, so this line has no
    // account id to go to.
    if (fault == "unmapped group"_L1)
        f.n.hotel.folio(kNight, u"02"_s, u"20"_s, 108);
    if (fault == "unknown account"_L1)
        f.n.sdm.DB.exec(u"UPDATE DEPGGMUH SET HESAPID = 999 WHERE DEPT = '02'"_s);
    // The day has revenue of 108 and no collection, so a difference line is needed and the missing
    // account can't go unnoticed.
    if (fault == "no difference account"_L1)
        f.n.sdm.DB.exec(u"DELETE FROM HESAP WHERE KODU = '397.99'"_s);
    // Only DbError is caught, and its text is compared in full, including the carriage return
    // inside the message for the unmapped group. An exception of another type is not accepted as a
    // refusal.
    try {
        f.post();
        QFAIL("posted");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), message);
    }
    // The fixture writes no vouchers itself, so the tables must be entirely empty: neither a head
    // nor single lines may remain from the refused posting.
    QCOMPARE(f.n.count(u"FIS"_s), 0);
    QCOMPARE(f.n.count(u"HESAPISL"_s), 0);
}

void tst_RevenueNightPosting::openingChecks_data()
{
    addPairColumns();
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // Each row spoils one setting and leaves the others good, so the message can be traced to that
    // check. The first row changes nothing and expects no refusal; it also shows that the room's
    // department and group pass without being set.
    const char *rows[][4] = {
        {"as set", "", "", ""},
        {"no hotel", "HOTEL VERITABANI ADI", "YOKBOYLEDB",
         "Parametrelerden Hotel Database adını kontrol ediniz.."},
        {"no room department", "Oda Departman Kodu", "77",
         "Parametrelerden Oda Departman Kodunu kontrol ediniz.."},
        {"no room group", "Oda Gelir Grup Kodu", "77",
         "Parametrelerden Oda Gelir Grup Kodunu kontrol ediniz.."},
        {"no difference account", "Onburo Kontrol Hesabi FARK", "",
         "Parametreler Bölümünden Onburo Kontrol Hesabini tanımlayınız..\rKeyname=(Onburo "
         "Kontrol Hesabi FARK)"},
    };
    for (const auto &[company, hotel] : pairs())
        for (const auto &r : rows)
            pairRow(r[0], company, hotel)
                << QString::fromUtf8(r[1]) << QString::fromUtf8(r[2]) << QString::fromUtf8(r[3]);
}

void tst_RevenueNightPosting::openingChecks()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, message);
    FolioNight f(company, hotel);
    // Written before posting(), which loads the settings; a later change would not be seen by
    // CheckStart.
    if (!key.isEmpty())
        f.n.sdm.WriteConfigValue(kNightSection, key, value);
    PostingContext c;
    RevenueGroupNightPosting p = f.posting(c);
    // Stays empty when CheckStart accepts the settings, which is what the "as set" row compares
    // with.
    QString refused;
    try {
        p.CheckStart();
    } catch (const DbError &e) {
        refused = e.message();
    }
    QCOMPARE(refused, message);
}

void tst_RevenueNightPosting::windowListsAndPostsTheDay_data()
{
    addPairColumns();
    for (const auto &[company, hotel] : pairs())
        pairRow("", company, hotel);
}

void tst_RevenueNightPosting::windowListsAndPostsTheDay()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    FolioNight f(company, hotel);
    const double room = 1180, dinner = 54;
    f.n.hotel.folio(kNight, u"01"_s, u"10"_s, room, QVariant(), u"HB"_s);
    f.n.hotel.folio(kNight, u"02"_s, u"30"_s, dinner);
    // The day before was posted by the older night posting.
    f.n.sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISTURU,OZELKOD,BORC,ALACAK) VALUES "
                    "(5,?,'MAHSUP','01 OBGeceEnt',10,10)"_s,
                    {f.n.sdm.DB.toStored(kNight.addDays(-1), ColumnType::Date)});
    auto form = std::make_unique<TFGelirEntegrasyon>();
    form->CMuhfisiGoster->setChecked(false);
    form->show();
    QCoreApplication::processEvents();
    // Opening the window lists nothing by itself; the list and the status text are checked only
    // after a date is set and BitBtn3 is pressed.
    QVERIFY(form->ListDataSet()->IsEmpty());
    form->TarihSec->setDate(kNight.addDays(-1));
    form->BitBtn3->click();
    QCOMPARE(form->LEntDurumu->text(), u"Muhasebeye Aktarılmış.."_s);
    form->TarihSec->setDate(kNight);
    form->BitBtn3->click();
    QCOMPARE(form->LEntDurumu->text(), u"Muhasebeye Aktarımı Yapılmamış.."_s);
    // Per account: the room's revenue less the breakfast share, and so on.
    TDDSet &list = *form->ListDataSet();
    QStringList listed;
    for (list.First(); !list.Eof(); list.Next())
        listed << list.FieldByName(u"HESAPKODU"_s).AsString() + u' ' +
                      QString::number(list.FieldByName(u"ALACAK"_s).AsFloat(), 'f', 2);
    const double share = room * 30 / 100;
    // The window adds up per account where the voucher keeps lines apart: 600.10 appears once with
    // 1000 - 300 = 700.00. The others are 327.78 for breakfast, 50.00 for dinner, 116.28 VAT at 18
    // % and 28.32 + 4.00 = 32.32 at 8 %. The difference on 397.99 is not part of the list.
    QStringList expected{
        u"600.10 "_s + QString::number(kurus(room / 1.18 - share * 100 / 118), 'f', 2),
        u"600.20 "_s + QString::number(kurus(share * 100 / 108), 'f', 2),
        u"600.30 "_s + QString::number(kurus(dinner / 1.08), 'f', 2),
        u"391.18 "_s + QString::number(kurus(room - room / 1.18 - share * 18 / 100), 'f', 2),
        u"391.08 "_s + QString::number(kurus(share * 8 / 100 + dinner - dinner / 1.08), 'f', 2)};
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);
    // The reply is queued before the click, because the prompt comes up while the click is still
    // being handled.
    f.n.co.reply({uR"({"box":"ok","expect":"Önbüro Gelir Entegrasyonu Başarıyla Tamamlandı."})"_s});
    form->BitBtn2->click();
    QCOMPARE(form->LEntDurumu->text(), u"Muhasebeye Aktarılmış.."_s);
    // A second press offers the day's voucher instead of a second one.
    f.n.co.reply({uR"({"box":"no","expect":"Seçilen Tarih için Önceden Yapılmış"})"_s});
    form->BitBtn2->click();
    QString why;
    QVERIFY2(f.n.co.promptsClean(&why), qPrintable(why));
    // One is the voucher inserted for the day before, the other the one just posted; a third would
    // mean the second press had posted the day again.
    QCOMPARE(f.n.count(u"FIS WHERE OZELKOD = '01 OBGeceEnt'"_s), 2);
}

QTEST_MAIN(tst_RevenueNightPosting)
#include "tst_revenuenightposting.moc"
