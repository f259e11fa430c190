/*
 * Posts purchase, return, issue and transfer slips of the stock system as accounting vouchers, and
 * checks posted slips against their vouchers. Post reads a slip, plans its lines in memory through
 * SlipRun, and hands a fill function to the run object, which writes them under the slip's tag.
 * Planning comes before writing because rounding differences are moved between lines that are
 * already planned. Between BeginRun and EndRun the account and supplier lookups are shared by the
 * slips; outside a run each Post looks them up afresh. The Check methods and VoucherOf read the
 * two databases without posting anything.
 */
#include "StockSlipPosting.h"

#include <cmath>
#include <map>
#include <QSqlQuery>

#include "TFSDM.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "db/WriteBatch.h"
#include "frame/PostingSteps.h"
#include "frame/PostingVoucher.h"
#include "money/Money.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// Rounds by the application's own rule, which sets the amounts first planned for the lines; cents
// below is used for sums, comparisons and corrections.
double r(double amount)
{
    return FSDM->RoundAmount(amount);
}

double cents(double amount)
{
    return Money::RoundHalfUpCents(amount);
}

// The columns of the voucher lines hold 50 characters.
QString lineText(const QString &text)
{
    return text.left(50);
}

// A VAT rate as the key of its account: whole numbers without decimals ("18", never "18.00").
QString rateText(double rate)
{
    // The result becomes part of a setting's name, so 18.0 must give "18" and 8.5 must give "8.5"
    // for the configured account to be found.
    return rate == std::floor(rate) ? QString::number(qint64(rate)) : QString::number(rate);
}

// One line of a slip's lines table with its stock group.
struct SlipLine
{
    double amount = 0; // NFIYAT*ADET
    double rate = 0, vat = 0;
    QString receiving, issuing;
    QVariant group;        // STOK.GRUP (null: no stock card)
    QVariant groupAccount; // STOKGRUP.MUHKODU (null: no group card)
    bool hasGroupCard = false;
};

using Supplier = StockSupplier;

// A line of the slip before it is written.
struct Planned
{
    VoucherLineRow row;
    bool group = false;
};

// Plans one slip's voucher lines and then writes them. It holds references to the caller's
// objects, so it must not outlive the Post call that makes it. lines and planned are appended to
// and not cleared, so build may run once per object.
struct SlipRun
{
    const PostingContext &context;
    SqlConnection &hotel;
    const StockPostingSettings &settings;
    const StockSlip &slip;
    AccountResolver &accounts;
    const std::function<void(const QString &)> &progress;
    const Supplier &supplier;
    QString detailed; // "KoltukAlti Depolari Detayli"
    QList<SlipLine> lines;
    QList<Planned> planned;
    // An index and not a pointer, since planned may move its elements as it grows; -1 means there
    // is no group line with an amount.
    int lastGroupLine = -1;

    SlipRun(const PostingContext &c, SqlConnection &h, const StockPostingSettings &s,
            const StockSlip &sl, AccountResolver &a, const std::function<void(const QString &)> &p,
            const Supplier &su)
        : context(c), hotel(h), settings(s), slip(sl), accounts(a), progress(p), supplier(su)
    {}

    void say(const QString &text) const
    {
        if (progress)
            progress(text);
    }

    // The left joins keep lines without a stock or group card: they are left out of the group
    // sums, but their VAT still has to be counted by vatLines. Ordering by counter keeps the lines
    // in a fixed sequence.
    void readLines(const QString &table)
    {
        // The first statement of the slip's part: its savepoint goes along.
        QSqlQuery q = WriteBatch(hotel).againAlong(
            u"SELECT SI.NFIYAT, SI.ADET, SI.KDV, SI.KDVTUTAR, SI.GDEPO, SI.CDEPO, S.GRUP, "
            "SG.KODU, SG.MUHKODU FROM "_s +
                table +
                u" SI LEFT JOIN STOK S ON SI.KODU = S.KODU LEFT JOIN STOKGRUP SG ON S.GRUP = "
                "SG.KODU WHERE SI.FISCOUNTER = ? ORDER BY SI.[COUNTER]"_s,
            {slip.counter});
        while (q.next()) {
            SlipLine l;
            l.amount = q.value(0).toDouble() * q.value(1).toDouble();
            l.rate = q.value(2).toDouble();
            l.vat = q.value(3).toDouble();
            l.receiving = q.value(4).toString();
            l.issuing = q.value(5).toString();
            l.group = q.value(6);
            l.hasGroupCard = !q.value(7).isNull();
            l.groupAccount = q.value(8);
            lines << l;
        }
        // Releases the result so that the prepared statement can be used again for the next slip.
        q.finish();
    }

    // The slip's amounts per stock group account, in the order of the accounts.
    std::map<QString, double> groupSums() const
    {
        std::map<QString, double> sums;
        // A line without a group or without a group card adds to no account here. Groups that
        // share an account are summed together before the sign is tested, so a negative line is
        // accepted as long as its account's total is not negative.
        for (const SlipLine &l : lines)
            if (!l.group.isNull() && l.hasGroupCard)
                sums[l.groupAccount.toString()] += l.amount;
        for (const auto &[account, sum] : sums)
            if (cents(sum) < 0)
                throw DbError(account + u" kodlu stok grubuna negatif değer yazılamaz."_s);
        return sums;
    }

    void add(qint64 hesapId, double debit, double credit, bool group = false)
    {
        Planned p;
        p.row.hesapId = hesapId;
        p.row.debit = debit;
        p.row.credit = credit;
        p.group = group;
        // Lines of zero are not remembered, because write drops them and a rounding difference put
        // there would have no amount to correct.
        if (group && (debit != 0 || credit != 0))
            lastGroupLine = int(planned.size());
        planned << p;
    }

    bool secondStyle() const
    {
        return slip.kind == "ALIS"_L1 && context.isOn(u"ALIS da satir aciklamasi 2.tur"_s, u"0"_s);
    }

    // Adds one line per group account, debit or credit as asked. The callback runs right after
    // each line with the same rounded amount, which lets issueLines set the store's line directly
    // beneath it with an equal figure.
    void groupLines(bool debit, const std::function<void(const QString &, double)> &with = {})
    {
        for (const auto &[account, sum] : groupSums()) {
            say(u"Grup Kodu Hesabi : "_s + account);
            const qint64 id =
                accounts.id(account, u" Kodlu Stok Grubu Hesap Kartı Tanımlanmamış.(1)"_s);
            const double amount = r(sum);
            add(id, debit ? amount : 0, debit ? 0 : amount, true);
            if (with)
                with(account, amount);
        }
    }

    // The DEPOMUH row of a store for each stock group of the slip's lines must give an
    // account; the first group without one fails the slip.
    void checkStoreGroupAccounts(const QString &store, const QString &what, const QString &fail)
    {
        std::map<QString, QVariant> byGroup;
        QSqlQuery q =
            hotel.exec(u"SELECT GRUPKODU, MUHKODUCIKIS FROM DEPOMUH WHERE KODU = ?"_s, {store});
        while (q.next())
            if (!q.value(1).isNull())
                byGroup[q.value(0).toString()] = q.value(1);
        for (const SlipLine &l : lines)
            if (!l.group.isNull() && !byGroup.count(l.group.toString()))
                throw DbError(l.group.toString() + u" Kodlu Stok Grubunun "_s + store +
                              u" Deposu icin "_s + what + u" Muhasebe Kodu Girilmemis..\n"_s +
                              fail);
    }

    // Per DEPOMUH account of the lines' store (receiving or issuing): the sums per account
    // and stock group, each to the cent, added up per account.
    std::map<QString, double> storeGroupSums(bool receiving) const
    {
        std::map<std::pair<QString, QString>, double> byGroup;
        std::map<std::pair<QString, QString>, QString> account;
        QSqlQuery q = hotel.exec(u"SELECT KODU, GRUPKODU, MUHKODUCIKIS FROM DEPOMUH"_s);
        while (q.next())
            account[{q.value(0).toString(), q.value(1).toString()}] = q.value(2).toString();
        for (const SlipLine &l : lines) {
            if (l.group.isNull())
                continue;
            const auto it = account.find({receiving ? l.receiving : l.issuing, l.group.toString()});
            if (it != account.end())
                byGroup[{it->second, l.group.toString()}] += l.amount;
        }
        std::map<QString, double> sums;
        for (const auto &[key, sum] : byGroup)
            sums[key.first] += cents(sum);
        return sums;
    }

    // The receiving store is debited and the issuing store credited.
    void storeGroupLines(bool receiving, const QString &missing)
    {
        for (const auto &[account, sum] : storeGroupSums(receiving)) {
            say(u"DepoMuh Cıkış Kodu Hesabi : "_s + account);
            const qint64 id = accounts.id(account, missing);
            const double amount = r(sum);
            add(id, receiving ? amount : 0, receiving ? 0 : amount);
        }
    }

    // The parameter detailed hides the member of the same name: here it is the decision already
    // taken, not the setting's text. Without detail the group account is ignored, which is why
    // callers may pass an empty one.
    qint64 storeAccount(const QString &store, const QString &groupAccount, bool detailed,
                        const QString &detailedMissing, const QString &plainMissing)
    {
        const StoreCard card = StoreCard::Find(hotel, store);
        const QString code =
            detailed ? settings.detailedAccount(card.account, groupAccount) : card.account;
        say(u"Depo Kodu Hesabi : "_s + code);
        return accounts.id(code, detailed ? detailedMissing : plainMissing);
    }

    // Credits the stock group accounts and debits the receiving store. The debit comes from
    // DEPOMUH per account, from the store's detailed account per group, or as one sum. In the last
    // case, groups of 60 and 40 give two credits against a single debit of the slip's total of
    // 100.
    void issueLines()
    {
        if (settings.storeAccountsFromTable) {
            checkStoreGroupAccounts(slip.receiving, u"CIKIS"_s, u"Hata"_s);
            groupLines(false);
            storeGroupLines(true, u" Kodlu Depo Çıkış Muhasebe Hesap Kartı Tanımlanmamış.(4)"_s);
        } else if (detailed == "1"_L1) {
            groupLines(false, [&](const QString &groupAccount, double amount) {
                const qint64 id = storeAccount(
                    slip.receiving, groupAccount, true,
                    u" Kodlu Depo Muhasebe Hesap Kartı Tanımlanmamış.(2)"_s, QString());
                add(id, amount, 0);
            });
        } else {
            groupLines(false);
            if (detailed == "0"_L1) {
                const qint64 id =
                    storeAccount(slip.receiving, QString(), false, QString(),
                                 u" Kodlu Giriş Deposu Muhasebe Hesap Kartı Tanımlanmamış.(3)"_s);
                add(id, r(slip.total), 0);
            }
        }
    }

    // Moves value from the issuing store's accounts to the receiving store's. With the table, both
    // stores are checked before the first line is planned. Without it, each group account gives a
    // credit and a debit of the same rounded amount, even when both stores use plain accounts and
    // the lines repeat the same pair.
    void transferLines()
    {
        if (settings.storeAccountsFromTable) {
            checkStoreGroupAccounts(slip.receiving, u"TRANSFER ILE GIRIS"_s, u"Hata"_s);
            checkStoreGroupAccounts(slip.issuing, u"TRANSFER ILE CIKIS"_s, u"Hata.."_s);
            storeGroupLines(false, u" Kodlu Depo Transfer Hesap Kartı Tanımlanmamış.(9)"_s);
            storeGroupLines(true, u" Kodlu Depo Çıkış Muhasebe Hesap Kartı Tanımlanmamış.(10)"_s);
            return;
        }
        const bool detail = detailed == "1"_L1;
        for (const auto &[groupAccount, sum] : groupSums()) {
            const double amount = r(sum);
            add(storeAccount(slip.issuing, groupAccount, detail,
                             u" Kodlu Depo Transfer Muhasebe Hesap Kartı Tanımlanmamış.(5)"_s,
                             u" Kodlu Çıkış Depo Muhasebe Hesap Kartı Tanımlanmamış.(6)"_s),
                0, amount);
            add(storeAccount(slip.receiving, groupAccount, detail,
                             u" Kodlu Depo Transfer Muhasebe Hesap Kartı Tanımlanmamış.(7)"_s,
                             u" Kodlu Depo Muhasebe Hesap Kartı Tanımlanmamış.(8)"_s),
                amount, 0);
        }
    }

    // VAT per rate in the order of the rates, each rate's rounding carried into the next.
    void vatLines(bool purchase)
    {
        std::map<double, double> byRate;
        for (const SlipLine &l : lines)
            byRate[l.rate] += l.vat;
        const bool merge = context.isOn(u"KDV Hesaplarini Birlestir"_s, u"0"_s);
        const QString keyStart = purchase ? u"Alis KDV Hesabi %"_s : u"Satis KDV Hesabi %"_s;
        const QString def = purchase ? u"191.01.001"_s : u"391.01.001"_s;
        double carry = 0;
        for (const auto &[rate, t] : byRate) {
            // Only a practically zero sum is skipped. A small one such as 0.003 goes on, so that
            // it enters the carry.
            if (cents(t) == 0 && std::abs(t) < 1e-9)
                continue;
            const QString rateKey = rateText(rate);
            const QString account = context.setting(keyStart + rateKey, def);
            say(u"%"_s + rateKey + u" KDV Hesabi : "_s + account);
            const qint64 id =
                accounts.id(account, u" Kodlu KDV Muhasebe Hesap Kartı Tanımlanmamış.(11)"_s);
            const double v = r(t + carry);
            carry = t + carry - v;
            Planned *line = nullptr;
            // A valid closing value marks the VAT lines made in this method. Testing it keeps VAT
            // from being merged into a group line that happens to use the same account.
            if (merge)
                for (Planned &p : planned)
                    if (p.row.hesapId == id && p.row.closing.isValid())
                        line = &p;
            if (!line) {
                // Added empty and filled below, so a new line and a merged one take the amount
                // through the same statement. The pointer is used before planned grows again.
                add(id, 0, 0);
                line = &planned.last();
                line->row.closing = slip.counter;
            }
            (purchase ? line->row.debit : line->row.credit) += v;
        }
    }

    // A gross total a little off the rounded group and VAT lines goes onto the last group
    // line. The slip's own lines are weighed, whatever else the voucher holds.
    void roundingAdjustment(bool purchase)
    {
        double debit = 0, credit = 0;
        for (const Planned &p : std::as_const(planned)) {
            debit += p.row.debit;
            credit += p.row.credit;
        }
        const double surplus = cents(std::abs(debit - credit));
        const double g = r(slip.gross());
        const double difference = cents(g - surplus);
        // A difference of 10 or more is too large to be rounding and is left alone, as is a slip
        // without a group line to take it.
        if (lastGroupLine < 0 || difference == 0 || std::abs(difference) >= 10)
            return;
        VoucherLineRow &last = planned[lastGroupLine].row;
        if (purchase && debit > credit && last.debit != 0)
            last.debit = cents(last.debit + difference);
        else if (!purchase && credit > debit && last.credit != 0)
            last.credit = cents(last.credit + difference);
    }

    // Balances the group and VAT lines with the gross on the other side: credit for a purchase,
    // debit for a return. A missing supplier card fails here and not in Post, because issues and
    // transfers go through the same lookup and do not need one.
    void supplierLine(bool purchase)
    {
        if (!supplier.found)
            throw DbError(slip.supplier + u" Kodlu Satici Karti Bulunamadi.."_s);
        say(slip.supplier + u" Satici Hesabi : "_s + supplier.account);
        const qint64 id = accounts.id(supplier.account,
                                      u" Kodlu Satıcı Muhasebe Hesap Kartı Tanımlanmamış.(12)"_s);
        const double g = r(slip.gross());
        add(id, purchase ? 0 : g, purchase ? g : 0);
        VoucherLineRow &row = planned.last().row;
        // The line's special code holds 15 characters.
        row.specialCode =
            slip.specialCode1.isEmpty() ? QVariant() : QVariant(slip.specialCode1.left(15));
        // The due date is the slip's date plus the supplier's days, so 0 days makes it due on the
        // slip's own date.
        row.dueDate = slip.date.addDays(supplier.days);
        if (secondStyle())
            row.text =
                lineText(WorkstationLocale::dateText(slip.date) + u" "_s + slip.no + u" Ft"_s);
    }

    // The lines are read first because each later step sums them. For purchases and returns the
    // order is fixed: rounding needs the group and VAT lines in place, and the supplier line would
    // cancel the surplus it measures.
    void build(const QString &lineTable)
    {
        readLines(lineTable);
        detailed = StockPostingSettings::DetailedStores(context);
        const bool purchase = slip.kind == "ALIS"_L1;
        if (purchase || slip.kind == "IADE"_L1) {
            groupLines(purchase);
            vatLines(purchase);
            roundingAdjustment(purchase);
            supplierLine(purchase);
            if (secondStyle()) {
                const QString text = lineText(u"Ft "_s + slip.no + u" "_s + supplier.name);
                // The supplier line already has its own text by now and keeps it; the others get
                // the slip number and supplier name.
                for (Planned &p : planned)
                    if (p.row.text.isNull())
                        p.row.text = text;
            }
        } else if (slip.kind == "CIKIS"_L1) {
            issueLines();
        } else if (slip.kind == "TRANSFER"_L1) {
            transferLines();
        }
    }

    // Lines with zero on both sides stay out of the voucher, for example a VAT line whose amount
    // went wholly into the carry.
    void write(PostingVoucher &writer) const
    {
        for (const Planned &p : planned)
            if (p.row.debit != 0 || p.row.credit != 0)
                writer.addLine(p.row);
    }
};

} // namespace

StockSlipPosting::StockSlipPosting(const PostingContext &context, SqlConnection &hotel)
    : m_context(context), m_hotel(hotel), m_run(context)
{
    LoadSettings();
}

StockSlipPosting::~StockSlipPosting() = default;

void StockSlipPosting::LoadSettings()
{
    m_settings.Load(m_context);
}

namespace {

// The posted kinds: their tag and the title of a run's shared voucher.
struct KindNames
{
    const char *kind;
    const char16_t *tag, *title;
    const char *reportWord;
};
constexpr KindNames kKinds[] = {
    {"ALIS", u" EntSatAl", u"MAL ALIM FATURALARI ENTEGRASYONU", "ALIS"},
    {"IADE", u" EntSatİa", u"İADE FATURALARI ENTEGRASYONU", "IADE"},
    {"CIKIS", u" EntCikis", u"STOK ÇIKIŞLARI ENTEGRASYONU", "CIKIS"},
    {"TRANSFER", u" EntTransfer", u"DEPARTMANLAR ARASI STOK TRANS.ENT.", "TRNSF"},
};

// Returns null for a kind outside the table, and each caller supplies its own fallback.
const KindNames *namesOf(const QString &kind)
{
    for (const KindNames &k : kKinds)
        if (kind == QLatin1String(k.kind))
            return &k;
    return nullptr;
}

} // namespace

// Post, Check and the voucher's tag must agree, since Check finds vouchers by the tag built here.
QString StockSlipPosting::KindTag(const QString &kind)
{
    const KindNames *k = namesOf(kind);
    return k ? QString::fromUtf16(k->tag) : u" EntSARVONA"_s;
}

QString StockSlipPosting::RunTitle(const QString &kind)
{
    const KindNames *k = namesOf(kind);
    return k ? QString::fromUtf16(k->title) : QString();
}

// Values are taken by position, so a change to the column list must be matched in the indexes
// below. The branch column's name comes from the settings, which limit it to special codes 1 to 3.
StockSlip StockSlipPosting::Read(qint64 slipCounter) const
{
    // Read for every slip of a run: prepared once on the server.
    QSqlQuery q = WriteBatch(m_hotel).again(
        u"SELECT [COUNTER], TARIH, ISLEMTURU, [NO], GDEPO, CDEPO, SATICI, TOPLAM, KDV, EKTUTAR, "
        "INDTUTAR, ISKTUTAR, OZELKOD1, "_s +
            m_settings.branchField() + u", MUHASEBE FROM "_s + slipTable() +
            u" WHERE [COUNTER] = ?"_s,
        {slipCounter});
    if (!q.next()) {
        // The statement is kept for reuse, so its result is released before the exception leaves
        // as well.
        q.finish();
        throw DbError(u"Seçili stok fişi yok!"_s);
    }
    StockSlip s;
    s.counter = q.value(0).toLongLong();
    const QVariant date = m_hotel.fromStored(q.value(1), ColumnType::DateTime);
    // The converted value may hold a date with a time or a plain date; both end up as the date.
    s.date = date.toDateTime().isValid() ? date.toDateTime().date() : date.toDate();
    s.kind = q.value(2).toString().trimmed();
    s.no = q.value(3).toString();
    s.receiving = q.value(4).toString();
    s.issuing = q.value(5).toString();
    s.supplier = q.value(6).toString();
    s.total = q.value(7).toDouble();
    s.vat = q.value(8).toDouble();
    s.extra = q.value(9).toDouble();
    s.discount = q.value(10).toDouble();
    s.rebate = q.value(11).toDouble();
    s.specialCode1 = q.value(12).toString();
    s.branchText = q.value(13).toString();
    s.posted = q.value(14).toString().trimmed() == "M"_L1;
    q.finish();
    return s;
}

QString StockSlipPosting::BranchOf(const StockSlip &slip) const
{
    return m_settings.branchInSpecialCode
               ? StockPostingSettings::SlipBranch(slip.branchText, m_context.branch)
               : m_context.branch;
}

// During a run the result is remembered, including a supplier that was not found, so a repeated
// code costs one query. Outside a run there is no cache and each call reads the table.
StockSupplier StockSlipPosting::supplierOf(const QString &code)
{
    if (m_suppliers) {
        const auto it = m_suppliers->constFind(code);
        if (it != m_suppliers->constEnd())
            return *it;
    }
    QSqlQuery q = WriteBatch(m_hotel).again(
        u"SELECT UNVANI, MUHKODU, VADE FROM SATICI WHERE KODU = ?"_s, {code});
    StockSupplier s;
    if (q.next()) {
        s.found = true;
        s.name = q.value(0).toString();
        s.account = q.value(1).toString().trimmed();
        s.days = q.value(2).toInt();
    }
    q.finish();
    if (m_suppliers)
        m_suppliers->insert(code, s);
    return s;
}

// Starts with fresh caches and no last kind, so nothing is carried over from an earlier run.
// EndRun has to follow, or later single postings would go on using these caches.
void StockSlipPosting::BeginRun(bool oneVoucher)
{
    m_lastKind.clear();
    m_accounts.emplace(*m_context.company);
    m_suppliers.emplace();
    m_run.begin(oneVoucher);
}

// A slip already marked as posted returns 0 before anything changes, so it does not affect the
// title that EndRun chooses either.
qint64 StockSlipPosting::Post(qint64 slipCounter,
                              const std::function<void(const QString &)> &progress)
{
    const StockSlip slip = Read(slipCounter);
    if (slip.posted)
        return 0;
    m_lastKind = slip.kind;
    if (progress)
        progress(u"Stok Faturaları Muhasebeleştiriliyor..."_s);

    QString description = slip.no + u" nl "_s;
    if (m_run.oneVoucher())
        description += u" "_s + WorkstationLocale::dateText(slip.date).left(5);
    const Supplier supplier = supplierOf(slip.supplier);
    const QString &name = supplier.name;
    if (slip.kind == "ALIS"_L1)
        description += u" "_s + name.left(15) + u" Ft.Entg."_s;
    else if (slip.kind == "IADE"_L1)
        description += u" "_s + name.left(15) + u" İade.Ft.Entg."_s;
    else if (slip.kind == "CIKIS"_L1)
        description += u" "_s + slip.receiving + u" ya Çıkış Entg."_s;
    else if (slip.kind == "TRANSFER"_L1)
        description += u" "_s + slip.issuing + u" dan "_s + slip.receiving + u" ya Trans.Entg."_s;
    // Cut after all the parts are joined: a long slip number can push the end of the text off,
    // although the supplier name is limited to 15 characters.
    description = lineText(description);

    // A slip posted on its own looks its accounts up afresh.
    std::optional<AccountResolver> own;
    AccountResolver &accounts = m_accounts ? *m_accounts : own.emplace(*m_context.company);
    SlipRun run(m_context, m_hotel, m_settings, slip, accounts, progress, supplier);
    const SourceMarker marker(m_context, m_hotel, slipTable(), u"[COUNTER]"_s);
    const QString tag = m_context.tag(KindTag(slip.kind));

    // Builds, writes and then tests the balance, so the check sees the lines as they were added.
    // The tolerance of 0.9 leaves room for rounding that stays after the adjustment, or between an
    // issue's rounded groups and its total.
    const auto fill = [&](PostingVoucher &writer) {
        run.build(lineTable());
        run.write(writer);
        if (progress)
            progress(u"Stok Entegrasyonuna ait Fiş Kaydediliyor..."_s);
        BalanceCheck{0.9}.check(writer);
    };
    PostingHead head;
    head.date = slip.date;
    head.description = description;
    head.tag = tag;
    head.authorised = m_context.user;
    head.branch = BranchOf(slip);
    head.keepEmpty = true;
    return m_run.post(head, marker, slip.counter, fill);
}

// The caches are dropped before the run is closed, so they are gone even if closing fails. The
// title follows the kind of the last slip that Post took up, and is empty when there was none.
qint64 StockSlipPosting::EndRun()
{
    m_accounts.reset();
    m_suppliers.reset();
    return m_run.end(RunTitle(m_lastKind));
}

// Both ends of the period are allowed. The first slip outside it fails the whole list.
void StockSlipPosting::CheckPeriod(const QList<StockSlip> &slips) const
{
    const TFSDM &sdm = *FSDM;
    for (const StockSlip &s : slips)
        if (s.date < sdm.PeriodStart || s.date > sdm.PeriodEnd)
            throw DbError(u"Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz."_s);
}

// A code is looked up when it differs from the slip before it, so "01", "01", "02" takes two
// lookups. For one shared voucher the first differing code fails instead, because a voucher head
// has a single branch.
void StockSlipPosting::CheckBranchCodes(const QList<StockSlip> &slips, bool oneVoucher) const
{
    if (!m_settings.branchInSpecialCode)
        return;
    const auto known = [this](const QString &code) {
        if (!m_context.company->scalar(u"SELECT COUNT(*) FROM SUBELER WHERE SUBEKODU = ?"_s, {code})
                 .toInt())
            throw DbError(u"Özel kod alanındaki şube kodu tanımlı değil"_s);
    };
    QString compared;
    for (const StockSlip &s : slips) {
        const QString code = BranchOf(s);
        if (compared.isNull()) {
            known(code);
            compared = code;
        } else if (code != compared) {
            if (oneVoucher)
                throw DbError(u"Özel kod alanı şube kodunu içerecek şekilde ayarlanmış. Ama, "
                              "seçili fişlerde farklı şube kodunu içeren fişler var!"_s);
            known(code);
            compared = code;
        }
    }
}

// Tells apart a slip without a voucher number and one whose number no longer leads to a voucher in
// the company's database; each fails with its own message.
qint64 StockSlipPosting::VoucherOf(qint64 slipCounter) const
{
    const QVariant counter = m_hotel.scalar(
        u"SELECT MUHENTSAYAC FROM "_s + slipTable() + u" WHERE [COUNTER] = ?"_s, {slipCounter});
    if (counter.isNull())
        throw DbError(u"Fiş entegre edilmemiş!"_s);
    const qint64 c = counter.toLongLong();
    if (!m_context.company->scalar(u"SELECT COUNT(*) FROM FIS WHERE [COUNTER] = ?"_s, {c}).toInt())
        throw DbError(u"Stok fişinin entegre edildiği muhasebe fişi yok ya da stok fişine entegre "
                      "edilen muhasebe fişinin fiş anahtar numarası kaydedilmemiş!"_s);
    return c;
}

CheckReport StockSlipPosting::Report(const QString &kind) const
{
    const KindNames *k = namesOf(kind);
    return CheckReport(QLatin1String(k ? k->reportWord : "ALIS") + u""_s, m_context.branch);
}

// Tests slips marked as posted against the totals of their vouchers and returns how many were
// tested, not how many were reported. When there are none it returns before the report is cleared.
int StockSlipPosting::Check(const QString &kind, const std::function<void(int, int)> &step)
{
    QList<StockSlip> slips;
    {
        QSqlQuery q = m_hotel.exec(u"SELECT [COUNTER] FROM "_s + slipTable() +
                                       u" WHERE ISLEMTURU = ? AND MUHASEBE = 'M' ORDER BY TARIH"_s,
                                   {kind});
        // The counters are gathered first, so that Read's query does not run in the middle of this
        // one.
        QList<qint64> keys;
        while (q.next())
            keys << q.value(0).toLongLong();
        for (qint64 key : std::as_const(keys))
            slips << Read(key);
    }
    if (slips.isEmpty())
        return 0;
    CheckReport report = Report(kind);
    report.clear();
    const QString tag = m_context.tag(KindTag(kind));
    int done = 0;
    for (const StockSlip &s : std::as_const(slips)) {
        const CheckReport::Posted posted =
            CheckReport::Find(*m_context.company, m_context.branch, tag, s.no);
        const QString &number = posted.number;
        const double b = posted.debit, a = posted.credit;
        const QString date = WorkstationLocale::dateText(s.date);
        const QString slipText =
            u" [StokFiş EvrakNumarası] : "_s + s.no + u" [StokFişi Tarihi]: "_s + date;
        // The order matters: an unbalanced voucher is reported as such and not also compared with
        // the slip. Debit 118.00 and credit 117.80 differ by 0.20 and are reported here, while
        // 118.00 on both sides against a gross of 118.05 passes all three tests.
        if (std::abs(b - a) > 0.1)
            report.add(u" [MUHASEBE FİŞİ OLAN] Fakat Muhasebe Fişi BORÇ/ALACAK Tutari Tutmayan "
                       "Muhasebe [FişNumarası]: "_s +
                       number + slipText);
        else if (a == 0 && b == 0)
            report.add(u" [MUHASEBE FİŞİ OLMAYAN] Fakat Muhasebe İşareti Almış Stok Fiş [Evrak "
                       "Numarası]: "_s +
                       s.no + u" [StokFişi Tarihi]: "_s + date);
        else if (a != 0 && b != 0 && std::abs(a - s.gross()) > 0.1)
            report.add(u" [MUHASEBE FİŞİ OLAN] Fakat Stok fişi ile Muhasebe Fiş Tutari Farkli "
                       "olan Muhasebe [FişNumarası]: "_s +
                       number + slipText);
        ++done;
        if (step)
            step(done, int(slips.size()));
    }
    return done;
}
