/*
 * Turns one day of hotel folio sums into debit and credit entries and writes them as a ledger
 * voucher. Each public query or posting makes one read of the hotel and one of the company
 * (readNight), values the rows in entries(), and sums them in totals() by account, by voucher line
 * or by department and group. Two entry lists are carried side by side, because returns may be
 * shown as debits in the listing yet written as credits. The settings are held in m_settings, so
 * LoadSettings has to run before the checks and the valuation. Account 0 means "not mapped"
 * throughout, and Post refuses it.
 */
#include "RevenueGroupNightPosting.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <cmath>

#include "nightreport/NightReportPosting.h"
#include "fs/ProgramFolder.h"
#include "TFSDM.h"
#include "companydb/CompanyDatabases.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "db/WriteBatch.h"
#include "dm/VoucherWriter.h"
#include "frame/PostingSteps.h"
#include "money/Money.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// A revenue group's VAT percentage, which the folio amounts already include, and the accounts its
// VAT goes to: one for sales, one shared by returns and discounts.
struct NightGroup
{
    QString name;
    double rate = 0;
    qint64 vatAccount = 0, returnVatAccount = 0;
};

// In entries() kind "A" marks a collection department and "B" a revenue one; other kinds are
// passed over. An operation of 0 turns on the board shares for the department's sales.
struct NightDepartment
{
    QString name, kind;
    int operation = 1;
};

// Where the revenue of one department and group is booked: sales, discounts and returns each have
// their own account, and all three use the same cost centre.
struct NightMapping
{
    QString department, group;
    qint64 account = 0, discountAccount = 0, returnAccount = 0, costCentre = 0;
};

// For guests of this board type, rate percent of the department's gross sale belongs to this group
// and is booked to this account.
struct NightShare
{
    QString board, department, group;
    double rate = 0;
    qint64 account = 0;
};

struct NightFolio
{
    QString department, group, kind, board; // kind: "" sale, "E" return, "I" discount
    double amount = 0;
};

// A NULL id becomes 0, the mark for a missing account or cost centre.
qint64 nightId(const QVariant &v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

double nightCents(double amount)
{
    return Money::RoundHalfUpCents(amount);
}

// What the day's valuation reads: the hotel's folio sums, departments and groups, and the
// branch's mapping rows of the company with the chart rows of every account they and the
// groups name, and the difference account.
struct NightData
{
    QList<NightFolio> folio;
    QHash<QString, NightDepartment> departments;
    QHash<QString, NightGroup> groups;
    QList<NightMapping> mapping;
    QList<NightShare> shares;
    QHash<qint64, std::pair<QString, QString>> chart; // HESAPID: KODU, ACIKLAMA
    QVariant difference;                              // HESAPID of the difference account

    // A linear search in which the first match wins. The rows arrive ordered by ID, so of two rows
    // for the same pair the one with the lower ID counts. The pointer is into `mapping` and holds
    // only while that list is unchanged.
    const NightMapping *map(const QString &department, const QString &group) const
    {
        for (const NightMapping &m : mapping)
            if (m.department == department && m.group == group)
                return &m;
        return nullptr;
    }
};

// The hotel's part in one statement, kept prepared: a round trip a day on the server. Each
// row says by its first column what it is; the empty columns are typed so that the server
// matches the branches whatever their order.
const QString kNightHotelSql =
    u"SELECT 'F' AS K, DEPT AS A, GELIRGRUBU AS B, IADE AS C, PAN AS D, "
    "CAST(SUM(BORC) AS FLOAT) AS N, CAST(NULL AS BIGINT) AS I1, CAST(NULL AS BIGINT) AS I2 "
    "FROM ALLFOLYO WHERE TARIH = ? GROUP BY DEPT, GELIRGRUBU, IADE, PAN "
    "UNION ALL SELECT 'D', KODU, ADI, TUR, CAST(NULL AS VARCHAR(10)), "
    "CAST(ISLEMTURU AS FLOAT), NULL, NULL FROM DEPART "
    "UNION ALL SELECT 'G', KODU, ADI, CAST(NULL AS VARCHAR(10)), CAST(NULL AS VARCHAR(10)), "
    "CAST(KDV AS FLOAT), KDVMUHHESAP, IADEKDVMUHHESAP FROM GELIRGRUP"_s;

// The company's part in one statement: the mapping rows (M) and shares (S) of the branch in
// their order, the chart rows (H) of the accounts they and `accounts` name, and the
// difference account's rows (X). The text is the same from day to day while the groups'
// accounts are, so that it is prepared once.
QString nightCompanySql(const QList<qint64> &accounts)
{
    // Each of the four selects has its own branch parameter. With those of the M and S parts
    // before them and the difference account's code at the end, the statement takes seven values,
    // in the order readNight passes them.
    QString named = u"SELECT HESAPID FROM DEPGGMUH WHERE SKODU = ? UNION SELECT INDHESAPID FROM "
                    "DEPGGMUH WHERE SKODU = ? UNION SELECT IADEHESAPID FROM DEPGGMUH WHERE "
                    "SKODU = ? UNION SELECT HESAPID FROM PANDEPTGG WHERE SKODU = ?"_s;
    // The group accounts are written into the text as digits, since their number varies; being
    // qint64 they need no quoting. With no accounts the whole OR part is left out, as an empty IN
    // () is not valid SQL.
    QString also;
    for (qint64 a : accounts)
        also += (also.isEmpty() ? u""_s : u","_s) + QString::number(a);
    return u"SELECT 'M' AS K, ID AS N, DEPT AS A, GELIRGRUBU AS B, CAST(NULL AS VARCHAR(10)) AS C, "
           "HESAPID AS I1, INDHESAPID AS I2, IADEHESAPID AS I3, MASMERID AS I4, "
           "CAST(NULL AS FLOAT) AS R FROM DEPGGMUH WHERE SKODU = ? "
           "UNION ALL SELECT 'S', PANDEPTGGID, DEPT, GELIRGRUBU, PANTYPE, HESAPID, NULL, NULL, "
           "NULL, CAST(ORAN AS FLOAT) FROM PANDEPTGG WHERE SKODU = ? "
           "UNION ALL SELECT 'H', HESAPID, KODU, ACIKLAMA, NULL, HESAPID, NULL, NULL, NULL, NULL "
           "FROM HESAP WHERE HESAPID IN ("_s +
           named + u")"_s + (also.isEmpty() ? QString() : u" OR HESAPID IN ("_s + also + u")"_s) +
           u" UNION ALL SELECT 'X', HESAPID, KODU, ACIKLAMA, NULL, HESAPID, NULL, NULL, NULL, NULL "
           "FROM HESAP WHERE KODU = ? ORDER BY 1, 2"_s;
}

// The hotel is read first because its groups name VAT accounts whose chart rows the company's
// statement must also fetch. The two databases are joined only in memory, by codes trimmed on both
// sides so that padded columns still match.
NightData readNight(SqlConnection &hotel, SqlConnection &company, const QString &branch,
                    const QString &differenceAccount, const QDate &day)
{
    NightData d;
    QList<qint64> groupAccounts;
    {
        QSqlQuery q =
            WriteBatch(hotel).again(kNightHotelSql, {hotel.toStored(day, ColumnType::Date)});
        while (q.next()) {
            const QString kind = q.value(0).toString();
            const QString code = q.value(1).toString().trimmed();
            if (kind == "F"_L1) {
                // The return/discount mark is trimmed and upper-cased, so "e " from the folio
                // still counts as "E" in entries().
                d.folio.append({code, q.value(2).toString().trimmed(),
                                q.value(3).toString().trimmed().toUpper(),
                                q.value(4).toString().trimmed(), q.value(5).toDouble()});
            } else if (kind == "D"_L1) {
                // A NULL ISLEMTURU is read as 1, not 0: a department without the value gets no
                // board shares.
                d.departments.insert(code, {q.value(2).toString(), q.value(3).toString().trimmed(),
                                            q.value(5).isNull() ? 1 : q.value(5).toInt()});
            } else {
                const NightGroup g{q.value(2).toString(), q.value(5).toDouble(),
                                   nightId(q.value(6)), nightId(q.value(7))};
                // Unset accounts and repeats are dropped, so each id is named once in the
                // company's statement.
                for (qint64 a : {g.vatAccount, g.returnVatAccount})
                    if (a != 0 && !groupAccounts.contains(a))
                        groupAccounts << a;
                d.groups.insert(code, g);
            }
        }
        // Tells the driver that no more rows are wanted, so it can free the cursor while the
        // statement stays prepared.
        q.finish();
    }
    // The hotel returns its groups in no fixed order; sorting makes the same set of accounts give
    // the same statement text, which is what lets the prepared one be used again.
    std::sort(groupAccounts.begin(), groupAccounts.end());
    QSqlQuery q = WriteBatch(company).again(
        nightCompanySql(groupAccounts),
        {branch, branch, branch, branch, branch, branch, differenceAccount});
    while (q.next()) {
        const QString kind = q.value(0).toString();
        // ORDER BY 1, 2 sorts by row kind and then by id. Mapping rows and shares therefore keep
        // their ID order, and if several chart rows carry the difference account's code, the one
        // with the lowest HESAPID is taken.
        if (kind == "M"_L1)
            d.mapping.append({q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                              nightId(q.value(5)), nightId(q.value(6)), nightId(q.value(7)),
                              nightId(q.value(8))});
        else if (kind == "S"_L1)
            d.shares.append({q.value(4).toString().trimmed(), q.value(2).toString().trimmed(),
                             q.value(3).toString().trimmed(), q.value(9).toDouble(),
                             nightId(q.value(5))});
        else if (kind == "H"_L1)
            d.chart.insert(q.value(1).toLongLong(), {q.value(2).toString(), q.value(3).toString()});
        else if (d.difference.isNull())
            d.difference = q.value(1);
    }
    q.finish();
    return d;
}

const QString kNightVatText = u"HESAPLANAN KDV"_s;
const QString kNightReturnText = u"IADELER/INDIRIMLER"_s;

} // namespace

RevenueGroupNightPosting::RevenueGroupNightPosting(const PostingContext &context,
                                                   SqlConnection &hotel)
    : m_context(context), m_hotel(hotel)
{}

void RevenueGroupNightPosting::LoadSettings()
{
    // The values are a copy: a parameter changed later has no effect until this runs again. Codes
    // are trimmed because they are compared with trimmed codes from the databases; the difference
    // text is kept as typed.
    RevenueGroupNightSettings &s = m_settings;
    s.hotelDatabase = m_context.setting(u"HOTEL VERITABANI ADI"_s, u"SARVONA"_s).trimmed();
    s.differenceAccount = m_context.setting(u"Onburo Kontrol Hesabi FARK"_s, QString()).trimmed();
    s.differenceText = m_context.setting(u"Onburo Kontrol Hesabi Aciklamasi"_s, u"Günlük Balans"_s);
    s.roomDepartment = m_context.setting(u"Oda Departman Kodu"_s, u"01"_s).trimmed();
    s.roomGroup = m_context.setting(u"Oda Gelir Grup Kodu"_s, u"10"_s).trimmed();
    s.returnsAsCredit = m_context.isOn(u"Iadeleri Gelirden Dus"_s, u"0"_s);
}

void RevenueGroupNightPosting::CheckStart() const
{
    const RevenueGroupNightSettings &s = m_settings;
    if (s.hotelDatabase.isEmpty())
        throw DbError(u"Parametreler Bölümünden HOTEL veritabanı dosyası adını belirtiniz.\r"
                      "Keyname=(HOTEL VERITABANI ADI)"_s);
    // The hotel's database is the integration connection's; its name is looked up in the
    // engine's own catalogue (a file under DB\ on the file kind).
    const bool exists =
        m_hotel.dialect().isServer()
            ? CompanyDatabases::serverDatabaseExists(m_hotel, s.hotelDatabase)
            : QFileInfo(ProgramFolder::resolve(u"DB\\"_s + s.hotelDatabase)).isFile();
    if (!exists)
        throw DbError(u"Parametrelerden Hotel Database adını kontrol ediniz.."_s);
    // A table name cannot be a bound parameter, so it is put into the text and must come from the
    // fixed names below; the code from the settings is bound.
    const auto present = [this](const QString &table, const QString &code) {
        return m_hotel.scalar(u"SELECT COUNT(*) FROM %1 WHERE KODU = ?"_s.arg(table), {code})
                   .toInt() > 0;
    };
    if (!present(u"DEPART"_s, s.roomDepartment))
        throw DbError(u"Parametrelerden Oda Departman Kodunu kontrol ediniz.."_s);
    if (!present(u"GELIRGRUP"_s, s.roomGroup))
        throw DbError(u"Parametrelerden Oda Gelir Grup Kodunu kontrol ediniz.."_s);
    // Only tests that a code is set. Whether the chart has that account is found out in Post, by a
    // null difference.
    if (s.differenceAccount.isEmpty())
        throw DbError(u"Parametreler Bölümünden Onburo Kontrol Hesabini tanımlayınız..\r"
                      "Keyname=(Onburo Kontrol Hesabi FARK)"_s);
}

RevenueGroupNightPosting::Valued RevenueGroupNightPosting::entries(const QDate &day) const
{
    NightData d =
        readNight(m_hotel, *m_context.company, m_context.branch, m_settings.differenceAccount, day);
    const RevenueGroupNightSettings &s = m_settings;
    // The listing and the lines differ only in returns credited: both are made from one read.
    QList<RevenueEntry> listed, written;
    // The flags steer add(): with both off an entry goes to both lists, with one on it goes to
    // that list alone. Each branch that sets a flag must clear it again, or the folio rows after
    // it would be missing from one list.
    bool onlyListed = false, onlyWritten = false;
    const auto add = [&](qint64 account, const QString &department, const QString &group,
                         const QString &text, qint64 centre, double debit, double credit) {
        const RevenueEntry e{account, department, group, text, centre, debit, credit};
        if (!onlyWritten)
            listed.append(e);
        if (!onlyListed)
            written.append(e);
    };
    const auto named = [&d](const QString &department, const QString &group) {
        return department + u'-' + group + u" / "_s + d.departments.value(department).name + u'-' +
               d.groups.value(group).name;
    };
    // Collections are first summed with their signs and made positive only afterwards: takings of
    // -300 and 50 in one department become a debit of 250, not 350.
    QMap<QString, double> collections;
    for (const NightFolio &f : d.folio) {
        // A folio row whose department is not in DEPART is left out, as its kind is unknown.
        const auto dep = d.departments.constFind(f.department);
        if (dep == d.departments.cend())
            continue;
        if (dep->kind == "A"_L1) {
            collections[f.department] += f.amount;
            continue;
        }
        if (dep->kind != "B"_L1)
            continue;
        // An unknown group gives the default: rate 0 and no VAT accounts, so the whole amount is
        // net. A missing mapping likewise gives account 0, which Post reports to the user if the
        // sum is not zero.
        const NightGroup g = d.groups.value(f.group);
        const NightMapping none{};
        const NightMapping *m = d.map(f.department, f.group);
        const NightMapping &map = m ? *m : none;
        // The folio amount includes VAT, so net is found by division: 110 at 10 percent is 110 /
        // 1.1 = 100 net and 10 VAT. Taking VAT as the remainder keeps the two adding up to the
        // amount.
        const double net = f.amount / (g.rate / 100 + 1), vat = f.amount - net;
        const QString text = named(f.department, f.group);
        // With returns taken off revenue, the voucher gets them as credits with the folio's sign,
        // while the listing still gets debits from the branch below. A return of -110 at 10
        // percent is written as credits of -100 and -10 and listed as debits of 100 and 10.
        if (f.kind == "E"_L1 && s.returnsAsCredit) {
            onlyWritten = true;
            add(map.returnAccount, f.department, f.group, text, map.costCentre, 0, net);
            add(g.returnVatAccount, f.department, f.group, kNightVatText, 0, 0, vat);
            onlyWritten = false;
            onlyListed = true;
        }
        // Returns and discounts become positive debits whatever their sign in the folio. They
        // differ only in the revenue account; the VAT of both goes to the group's return VAT
        // account.
        if (f.kind == "E"_L1 || f.kind == "I"_L1) {
            const qint64 account = f.kind == "E"_L1 ? map.returnAccount : map.discountAccount;
            add(account, f.department, f.group, kNightReturnText, map.costCentre, std::abs(net), 0);
            add(g.returnVatAccount, f.department, f.group, kNightVatText, 0, std::abs(vat), 0);
            // Ends the listing-only state set above; for discounts, and for returns not credited,
            // it was already off.
            onlyListed = false;
        } else {
            add(map.account, f.department, f.group, text, map.costCentre, 0, net);
            add(g.vatAccount, f.department, f.group, kNightVatText, 0, 0, vat);
            // Only sales of a department with operation 0 go on to the board shares; the sale just
            // added is complete for the others.
            if (dep->operation != 0)
                continue;
            // The board's share of the stay booked to its own group, taken out of the room.
            const NightMapping *room = d.map(s.roomDepartment, s.roomGroup);
            // Several shares may match one folio row, each taking its own part. If none matches,
            // the sale stays whole on the account booked above.
            for (const NightShare &share : d.shares) {
                if (share.department != f.department || share.board != f.board)
                    continue;
                // The share is taken from the gross amount, VAT included: 20 percent of a sale of
                // 1100 is a part of 220.
                const double part = f.amount * share.rate / 100;
                const NightGroup sg = d.groups.value(share.group);
                add(share.account, f.department, share.group, named(f.department, share.group), 0,
                    0, part * 100 / (100 + sg.rate));
                add(sg.vatAccount, f.department, share.group, kNightVatText, 0, 0,
                    part * sg.rate / 100);
                if (!room)
                    continue;
                add(room->account, f.department, f.group, text, 0, 0,
                    -(part * 100 / (100 + g.rate)));
                add(g.vatAccount, f.department, f.group, kNightVatText, 0, 0,
                    -(part * g.rate / 100));
            }
        }
    }
    // A collection department's takings go to every mapping row of the department.
    for (auto c = collections.cbegin(); c != collections.cend(); ++c)
        for (const NightMapping &m : d.mapping)
            if (m.department == c.key())
                add(m.account, c.key(), u"Tahs.Dept-"_s + c.key(), u"TAHSILATLAR"_s, m.costCentre,
                    std::abs(c.value()), 0);
    return {listed, written, std::move(d.chart), d.difference};
}

// Groups the entries under a text key and adds them up. The amounts stay unrounded here; Post
// rounds each finished line, so rounding happens once per line and not once per entry.
QList<RevenueTotal> RevenueGroupNightPosting::totals(const QList<RevenueEntry> &entries,
                                                     const Chart &chart, By by) const
{
    QMap<QString, RevenueTotal> sums;
    for (const RevenueEntry &e : entries) {
        QString key = QString::number(e.account);
        // The \x1f separator keeps the joined parts apart, so that text "A1" with centre 2 and
        // text "A" with centre 12 do not fall under one key.
        if (by == By::Line)
            key += u'\x1f' + e.text + u'\x1f' + QString::number(e.costCentre);
        if (by == By::Detail)
            key = e.department + u'\x1f' + e.group + u'\x1f' + key;
        RevenueTotal &t = sums[key];
        t.account = e.account;
        t.costCentre = by == By::Account ? 0 : e.costCentre;
        // When entries with different texts share a key, the last one's text stays. For voucher
        // lines the text is part of the key, so all entries of a line agree.
        t.text = e.text; // the listing gives its rows the day's text
        if (by == By::Detail) {
            t.code = e.department;
            t.name = e.group;
        }
        t.debit += e.debit;
        t.credit += e.credit;
    }
    // Codes and names from the company's chart.
    QList<RevenueTotal> out;
    for (RevenueTotal t : std::as_const(sums)) {
        // Rows that round to nothing are dropped: credits of 50 and -50 on one account leave no
        // row. Debit and credit are added, not subtracted, so an account with 100 on each side
        // stays.
        if (nightCents(t.debit + t.credit) == 0)
            continue;
        if (by != By::Detail) {
            // An account missing from the chart gets an empty code, the state Post looks for
            // before writing.
            t.code = chart.value(t.account).first;
            t.name = chart.value(t.account).second;
        }
        out << t;
    }
    // Detail rows are ordered by department and group first; within those, and in the other
    // groupings, code and text decide. Rows without an account compare with an empty code and so
    // come first. Equal rows keep the key order of the map.
    std::stable_sort(out.begin(), out.end(), [by](const RevenueTotal &a, const RevenueTotal &b) {
        if (by == By::Detail && (a.code != b.code || a.name != b.name))
            return std::pair(a.code, a.name) < std::pair(b.code, b.name);
        return std::pair(a.account == 0 ? QString() : a.code, a.text) <
               std::pair(b.account == 0 ? QString() : b.code, b.text);
    });
    // No more than the first 1000 rows in this order are returned, whichever way they were summed.
    return out.mid(0, 1000);
}

QList<RevenueTotal> RevenueGroupNightPosting::Listing(const QDate &day) const
{
    // Listing, Lines and Detail each read the day afresh, so two of them called in turn can differ
    // if the folio changed in between.
    const Valued v = entries(day);
    QList<RevenueTotal> rows = totals(v.listed, v.chart, By::Account);
    const QString text = WorkstationLocale::dateText(day) + u" TARİHLİ ÖNBÜRO GELİR ENTEGRASYONU"_s;
    for (RevenueTotal &r : rows)
        r.text = text;
    return rows;
}

QList<RevenueTotal> RevenueGroupNightPosting::Lines(const QDate &day) const
{
    const Valued v = entries(day);
    return totals(v.written, v.chart, By::Line);
}

QList<RevenueTotal> RevenueGroupNightPosting::Detail(const QDate &day) const
{
    const Valued v = entries(day);
    return totals(v.listed, v.chart, By::Detail);
}

qint64 RevenueGroupNightPosting::PostedVoucher(const QDate &day) const
{
    return ExistingVoucherProbe::find(*m_context.company, m_context.tag(NightReportPosting::Tag),
                                      day);
}

// Nothing here looks for an earlier voucher of the day; the caller has to ask PostedVoucher first.
qint64 RevenueGroupNightPosting::Post(const QDate &day)
{
    // The checks and the lines use this one read, so a folio or mapping changed meanwhile cannot
    // slip in between them.
    const Valued v = entries(day);
    const QList<RevenueTotal> listing = totals(v.listed, v.chart, By::Account);
    if (listing.isEmpty())
        throw DbError(u"Entegre Edilecek Kayıt Yok...."_s);
    const QVariant &difference = v.difference;
    // Required even if the day would balance, because a rounding difference is known only once the
    // lines have been built.
    if (difference.isNull())
        throw DbError(m_settings.differenceAccount + u" Kodlu Hesap Kartı Tanımlanmamış."_s);
    // Tested before the missing codes: a row with account 0 has no code either and would otherwise
    // be reported as an account with id 0.
    for (const RevenueTotal &r : listing)
        if (r.account == 0)
            throw DbError(u"Hesap ID Tanımsız Hesaplar Var. \r Gelir Grup Muhasebe "
                          "Tanımlarınızı Kontrol Ediniz..."_s);
    for (const RevenueTotal &r : listing)
        if (r.code.isEmpty())
            throw DbError(QString::number(r.account) +
                          u" Hesap ID sine sahip HESAP KODU Muhasebe Hesap Planında Tanımlı "
                          "Değil."_s);
    const QList<RevenueTotal> lines = totals(v.written, v.chart, By::Line);
    VoucherWriter writer(m_context.Company());
    qint64 counter = 0;
    const QString description =
        WorkstationLocale::dateText(day) + u" Tarihli Önbüro Gece Raporu Enteg."_s;
    writer.Write([&] {
        VoucherHead head;
        head.date = day;
        head.description = description;
        // Must be the tag PostedVoucher searches for, or a posted day would not be recognised.
        head.specialCode = m_context.tag(NightReportPosting::Tag);
        head.branch = m_context.branch;
        head.authorised = m_context.user;
        counter = writer.OpenHead(head);
        // Inside the transaction but after the head, so that only failures of the line step get
        // the message prefix; an error from OpenHead keeps its own text.
        try {
            // The lines go in one piece with their amounts counted: on the server with the
            // commit, in the round trip that totals the head.
            qint64 debit = 0, credit = 0;
            QVariantList rows;
            // Six values per line in one flat list, with room for the difference line. Their order
            // in line() must match the column names given to AddRows.
            rows.reserve((lines.size() + 1) * 6);
            const auto line = [&](qint64 account, const QString &text, qint64 centre,
                                  double debitAmount, double creditAmount) {
                rows << counter << account << text << debitAmount << creditAmount << centre;
            };
            for (const RevenueTotal &l : lines) {
                // Lines are kept in kuruş: the difference line takes up what rounding leaves.
                const double b = nightCents(l.debit), a = nightCents(l.credit);
                // Totals are kept as whole kuruş so that the comparison below is exact. llround is
                // needed because a product such as 1.15 * 100 comes out just under 115 in a double
                // and a plain cast would lose a kuruş.
                debit += std::llround(b * 100);
                credit += std::llround(a * 100);
                line(l.account, l.text, l.costCentre, b, a);
            }
            // The lighter side is filled up: debits of 10000 and credits of 10003 kuruş add a
            // debit line of 0.03. Equal totals add no line.
            if (debit != credit)
                line(difference.toLongLong(),
                     m_settings.differenceText.isEmpty() ? description : m_settings.differenceText,
                     0, debit < credit ? (credit - debit) / 100.0 : 0,
                     debit > credit ? (debit - credit) / 100.0 : 0);
            writer.AddRows({u"FISCOUNTER"_s, u"HESAPID"_s, u"ACIKLAMA"_s, u"BORC"_s, u"ALACAK"_s,
                            u"MASMERID"_s},
                           rows);
        } catch (const DbError &e) {
            throw DbError(u"Fiş Satırlarını Oluşturmada Hata. "_s + e.message());
        }
    });
    return counter;
}
