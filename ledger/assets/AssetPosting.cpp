/*
 * Posts asset cards to the accounts as vouchers and takes the posting marks back. The constructor
 * reads the branch's accounts from its settings; Post then calls Validate, sorts the cards into
 * vouchers and lets postVoucher write the head, the lines and the marks. The lines come from SQL
 * over VW_DEMIRBAS, so the amounts are worked out in the database, while the C++ side settles
 * accounts, dates and refusals. Validate refuses by throwing DbError, whereas a declined question
 * gives an empty list or false. UndoMonth and SetMarks change the cards' data and leave deleting
 * the vouchers to the user.
 */
#include "AssetPosting.h"

#include <QSqlQuery>
#include <QVariant>

#include "TFDM.h"
#include "TFSDM.h"
#include "dm/VoucherWriter.h"
#include "secrets/Secrets.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// The constructor reads accounts for each rate in this list and vatAccountCase writes a branch for
// each. A rate outside it has no account, because knownRate turns it into 0.
const int kRates[] = {1, 8, 18, 26};

// linesSelect and depreciationStatements give their ten values in exactly this order, the last
// four being 0. A column added or moved here has to be changed in both.
const QString kLineColumns =
    u"FISCOUNTER, KAYITID, ACIKLAMA, HESAPID, BORC, ALACAK, DBORC, DALACAK, MBORC, MALACAK"_s;

TSarvonaDB &db()
{
    return FSDM->DB;
}

// Gives a bracketed list such as (3,7,12) for an IN condition. The ids are numbers, so they need
// no quoting.
QString idList(const QList<qint64> &ids)
{
    QStringList s;
    for (qint64 id : ids)
        s << QString::number(id);
    return QLatin1Char('(') + s.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Wraps an SQL expression in the database dialect's own money rounding, so the same statement text
// serves each engine.
QString R(const QString &expr)
{
    return db().dialect().moneyRound(expr);
}

// One card of the posting checks, as the view gives it.
struct Card
{
    qint64 id = 0;
    QString name, code, assetAccount, supplier, supplierAccount, buyerAccount, accumulatedAccount;
    // posted is the MUH mark, which postVoucher sets to 'M'; kind is HTURU, compared with AKTIF
    // for a purchase.
    QString posted, kind;
    QVariant rate;
    bool incentive = false;
    double vat = 0;

    // The card named in a refusal: its name, " Isimli", a line break, " ve " and its code.
    [[noreturn]] void refuse(const QString &text) const
    {
        throw DbError(name + u" Isimli\r ve "_s + code + text);
    }
};

// Reads the cards in one query and puts them back in the order of the selection, so that a refusal
// names the first faulty card as the user chose them. An id that the view does not return is left
// out of the result.
QList<Card> readCards(const QList<qint64> &ids)
{
    QList<Card> cards;
    if (ids.isEmpty())
        return cards;
    QSqlQuery q = db().exec(
        u"SELECT DEMKARTID, ADI, KODU, MUHDEMIRBAS, SATICI, MUHSATICI, MUHALICI, BRKMUHKODU, MUH, "
        "HTURU, KDV, TESVIKLI, KDVTUTAR FROM VW_DEMIRBAS WHERE DEMKARTID IN "_s +
        idList(ids));
    QHash<qint64, Card> byId;
    while (q.next()) {
        Card c;
        c.id = q.value(0).toLongLong();
        c.name = q.value(1).toString();
        c.code = q.value(2).toString();
        c.assetAccount = q.value(3).toString().trimmed();
        c.supplier = q.value(4).toString().trimmed();
        c.supplierAccount = q.value(5).toString().trimmed();
        c.buyerAccount = q.value(6).toString().trimmed();
        c.accumulatedAccount = q.value(7).toString().trimmed();
        c.posted = q.value(8).toString();
        c.kind = q.value(9).toString();
        c.rate = q.value(10);
        c.incentive = q.value(11).toInt() != 0;
        c.vat = q.value(12).toDouble();
        byId.insert(c.id, c);
    }
    for (qint64 id : ids) // in the order of the selection
        if (byId.contains(id))
            cards << byId.value(id);
    return cards;
}

// The rate as one of the rates with accounts of their own; 0 for any other.
int knownRate(const QVariant &rate)
{
    // The comparison is exact: 18.0 gives 18, while 18.5, 20 or an empty rate gives 0.
    const double r = rate.toDouble();
    for (int k : kRates)
        if (r == k)
            return k;
    return 0;
}

QString rateText(const QVariant &rate)
{
    return QString::number(rate.toDouble());
}

} // namespace

// Each account is read as a code from the settings, with a default, and then looked up in the
// branch's chart. A code that is not in the chart leaves 0, which does not stop the construction;
// Validate refuses it later, when a posting needs that account. m_branch is set first because both
// lookups use it.
AssetPosting::AssetPosting() : m_branch(FSDM->UserBranchCode)
{
    const auto account = [this](const QString &key, const QString &def) {
        return AccountId(setting(key, def));
    };
    m_gain = account(u"Olagan Gelir ve Kar Hesabi"_s, u"679.01.01"_s);
    m_loss = account(u"Olagan Gider ve Zarar Hesabi"_s, u"689.01.01"_s);
    m_branches = account(u"Merkez ve Subeler Cari Hesabi"_s, u"393.01.01"_s);
    for (int rate : kRates) {
        const QString r = QString::number(rate);
        // The default code pads the rate to three digits, so 8 gives 191.01.008 and 18 gives
        // 191.01.018.
        const QString digits = r.rightJustified(3, QLatin1Char('0'));
        m_vat.insert(rate, account(u"Indirilecek  KDV Hesabi %"_s + r, u"191.01."_s + digits));
        // The default return account is the same for each rate, so they share 391.20 until the
        // settings name others.
        m_returnVat.insert(rate, account(u"Indirilecek  Iade KDV Hesabi %"_s + r, u"391.20"_s));
        setting(u"Hesaplanan  KDV Hesabi %"_s + r, u"391.01."_s + digits);
    }
    setting(u"Alis entegrasyonunda faturanolu grupla"_s, u"0"_s);
}

// The branch code is part of the section name, so each branch has its own accounts and passwords.
QString AssetPosting::SettingsSection(const QString &branch)
{
    return branch + u" Demirbas Entegrasyonu"_s;
}

namespace {

using Kind = AssetPosting::Kind;

// The integration code (BELGENO, OZELKOD) and the voucher description of each kind.
struct KindTexts
{
    Kind kind;
    const char16_t *code, *description;
};
const KindTexts kKindTexts[] = {
    {Kind::Purchase, u"EntDemAlış", u"Demirbaş Alış Entegrasyonu"},
    {Kind::Depreciation, u"EntDemAmor", u"Demirbaş Amortisman Entegrasyonu"},
    {Kind::Transfer, u"EntDemTrf", u"Demirbaş Transfer Entegrasyonu"},
    {Kind::Return, u"EntDemIade", u"Demirbaş Iade Entegrasyonu"},
    {Kind::Sale, u"EntDemSts", u"Demirbaş Satış Entegrasyonu"},
};

// A kind without a row in the table gets the first row, the purchase texts. A new kind therefore
// needs its own row here.
const KindTexts &textsOf(Kind kind)
{
    for (const KindTexts &t : kKindTexts)
        if (t.kind == kind)
            return t;
    return kKindTexts[0];
}

} // namespace

QString AssetPosting::IntegrationCode(Kind kind)
{
    return QString::fromUtf16(textsOf(kind).code);
}

QString AssetPosting::VoucherDescription(Kind kind)
{
    return QString::fromUtf16(textsOf(kind).description);
}

// Names the column of DEMKART that marks one month's depreciation, so 3 gives MUH3. The result
// goes into SQL as a column name, so month has to be one for which the table has a column.
QString AssetPosting::MonthMark(int month)
{
    return u"MUH"_s + QString::number(month);
}

QString AssetPosting::setting(const QString &key, const QString &def)
{
    return FSDM->GetSetting(SettingsSection(m_branch), key, def);
}

// Looks the code up in the chart of the posting's own branch. 0 stands for no account, whether the
// code is blank or is not in the chart, and the callers test for it.
qint64 AssetPosting::AccountId(const QString &code)
{
    if (code.trimmed().isEmpty())
        return 0;
    return db()
        .scalar(u"SELECT HESAPID FROM HESAP WHERE SKODU = ? AND KODU = ?"_s, {m_branch, code})
        .toLongLong();
}

// Returns quietly when the posting may go on and throws at the first thing wrong. These checks
// matter because the voucher lines are joined to the chart with inner joins: a card whose account
// is missing would simply lose that line, and the voucher would not balance. Depreciation is
// checked over the whole branch and the other kinds over the selected cards, but an empty
// selection is refused for all of them.
void AssetPosting::Validate(Kind kind, const QList<qint64> &ids)
{
    if (m_branch.isEmpty())
        throw DbError(u"Şube Seçilmeden Entegrasyon Yapılamaz!"_s);
    if (ids.isEmpty())
        throw DbError(u"Önce listeden kayıt seçiniz..."_s);
    const QString noAccount = u" Kodlu Demirbaşın Muhasebe Hesap Planında "_s;
    const QString assetMissing = noAccount + u"Demirbaş Hesabı Tanımlanmamış..."_s;
    const QString supplierMissing = noAccount + u"Satıcı Hesabı Tanımlanmamış..."_s;
    const auto firstChecks = [](const Card &c) {
        if (c.assetAccount.isEmpty())
            c.refuse(u" Kodlu Demirbaşın Muhasebe Kodu Girilmemiş.Kontrol Ediniz..."_s);
    };
    const auto supplierChecks = [](const Card &c) {
        if (c.supplier.isEmpty())
            c.refuse(u" Kodlu Demirbaşın Satıcı Bilgisi Girilmemiş.Kontrol Ediniz..."_s);
        if (c.supplierAccount.isEmpty())
            c.refuse(u" Kodlu Demirbaşın Satıcı Kartındaki Satıcı Muhasebe Bilgisi "
                     "Girilmemiş.Kontrol Ediniz..."_s);
    };
    const auto vatMissing = [](const Card &c) {
        c.refuse(u" Kodlu Demirbaşın KDV Bilgisi Girilmemiş.Kontrol Ediniz..."_s);
    };

    if (kind == Kind::Depreciation) {
        // One pass over the branch's active cards and their groups counts the missing codes;
        // a second lists each distinct code with whether the branch has its account.
        const QString active = u" FROM DEMKART K LEFT JOIN DEMGRUP G ON G.DEMGRUPID = K.GRUPID "
                               "WHERE K.AITOLDUGUSUBE = "_s +
                               TFSDM::SqlQuote(m_branch) + u" AND K.HTURU = 'AKTIF'"_s;
        const struct
        {
            const char *column;
            QString missing;
        } codes[] = {
            {"MLYTMUHKODU",
             u"Demirbaş Kartlarinda Maliyet Muhasebe Kodu Girilmemiş \r Kayıtlar Tespit "
             "Edildi.Demirbaş Kartlarındaki Maliyet Muhasebe Bilgisini Kontrol Ediniz..."_s},
            {"BRKMUHKODU",
             u"Demirbaş Kartlarinda Birikmiş Amortisman Muhasebe Kodu Girilmemiş \r Kayıtlar "
             "Tespit Edildi.Demirbaş Kartlarındaki Birikmiş Amortisman Muhasebe Bilgisini "
             "Kontrol Ediniz..."_s},
        };
        QStringList counts;
        // The left join gives NULL for a card without a group, and COALESCE counts it together
        // with an empty code. If the branch has no active card the sums are NULL, which reads as 0
        // and passes here; Post refuses that case itself.
        for (const auto &c : codes)
            counts << u"SUM(CASE WHEN COALESCE(G.%1, '') = '' THEN 1 ELSE 0 END)"_s.arg(
                QLatin1String(c.column));
        QSqlQuery missing = db().exec(u"SELECT "_s + counts.join(u", "_s) + active);
        missing.next();
        for (int i = 0; i < 2; ++i) {
            // Blank codes are refused before the chart is searched, so they get their own message
            // and not one about an unknown account.
            if (missing.value(i).toLongLong() > 0)
                throw DbError(codes[i].missing);
            const QString column = QLatin1String(codes[i].column);
            // MAX gives NULL when the branch's chart lacks the code, and NULL reads as 0 below.
            // The three values go in with a single arg call, so a percent sign in the branch code
            // is not taken for a placeholder.
            QSqlQuery q = db().exec(
                u"SELECT C.KOD, (SELECT MAX(H.HESAPID) FROM HESAP H WHERE H.SKODU = %1 AND "
                "H.KODU = C.KOD) FROM (SELECT DISTINCT G.%2 AS KOD%3) C ORDER BY C.KOD"_s.arg(
                    TFSDM::SqlQuote(m_branch), column, active));
            while (q.next())
                if (q.value(1).toLongLong() == 0)
                    throw DbError(q.value(0).toString() +
                                  u" hesabı hesap planında tanımlanmamış.."_s);
        }
        return;
    }

    const QList<Card> cards = readCards(ids);
    if (kind == Kind::Purchase) {
        for (const Card &c : cards) {
            // Cards already posted or not active are passed over here, under the same two
            // conditions by which Post leaves them out of the purchase voucher.
            if (!c.posted.isEmpty() || c.kind != "AKTIF"_L1)
                continue;
            firstChecks(c);
            // A card with the incentive needs no VAT rate, because purchaseLines writes no VAT
            // line for it.
            if (!c.incentive && (c.rate.isNull() || c.rate.toDouble() == 0))
                vatMissing(c);
            supplierChecks(c);
        }
        for (const Card &c : cards) {
            if (AccountId(c.assetAccount) == 0)
                c.refuse(assetMissing);
            if (AccountId(c.supplierAccount) == 0)
                c.refuse(supplierMissing);
            // Every VAT amount needs its rate's account, or the voucher would not balance.
            if (!c.incentive && c.vat > 0.001 && m_vat.value(knownRate(c.rate)) == 0)
                c.refuse(noAccount + u"%"_s + rateText(c.rate) + u" KDV Hesabı Tanımlanmamış..."_s);
        }
        return;
    }

    // Transfers, returns and sales: every selected card, before anything is written.
    for (const Card &c : cards) {
        firstChecks(c);
        if (c.rate.isNull() || c.rate.toDouble() == 0)
            vatMissing(c);
        supplierChecks(c);
        // A rate of 20 becomes 0 here. The hash has no entry for 0, so value() gives 0 as well and
        // the card is refused, just as when the account of a listed rate is missing from the
        // chart.
        const int rate = knownRate(c.rate);
        if (m_vat.value(rate) == 0)
            c.refuse(noAccount + u"%"_s + rateText(c.rate) + u" KDV Hesabı Tanımlanmamış..."_s);
        if (AccountId(c.assetAccount) == 0)
            c.refuse(assetMissing);
        if (AccountId(c.supplierAccount) == 0)
            c.refuse(supplierMissing);
        // Shared by sales and transfers, the two kinds that debit BRKMUHKODU in cardLines. The
        // message for a blank code is passed in because its wording differs between them.
        const auto accumulatedChecks = [&](const QString &notEntered) {
            if (c.accumulatedAccount.isEmpty())
                c.refuse(notEntered);
            if (AccountId(c.accumulatedAccount) == 0)
                c.refuse(noAccount + u"Birikmiş Amortisman Hesabı Tanımlanmamış..."_s);
        };
        if (kind == Kind::Return && m_returnVat.value(rate) == 0)
            c.refuse(noAccount + u"%"_s + rateText(c.rate) +
                     u" IADE KDV Hesabı Tanımlanmamış..."_s);
        // The gain and the loss account are both required, since the sign of FARKTUTAR picks one
        // of them only later, inside the SQL.
        if (kind == Kind::Sale) {
            if (m_gain == 0)
                c.refuse(noAccount + u"Olagan Gelir ve Kar Hesabı Tanımlanmamış..."_s);
            if (m_loss == 0)
                c.refuse(noAccount + u"Olagan Gider ve Zarar Hesabı Tanımlanmamış..."_s);
            if (c.buyerAccount.isEmpty())
                c.refuse(u" Kodlu Demirbaşın Satıcı Kartındaki Alıcı Muhasebe Bilgisi "
                         "Girilmemiş.Kontrol Ediniz..."_s);
            if (AccountId(c.buyerAccount) == 0)
                c.refuse(noAccount + u"Alıcı Hesabı Tanımlanmamış..."_s);
            accumulatedChecks(u" Kodlu Demirbaşın Kartinda Birikmiş Amortisman Muhasebe Bilgisi "
                              "Girilmemiş.Kontrol Ediniz..."_s);
        }
        // The branches' account takes the TRFTUTAR line of a transfer on either side, so a single
        // account is enough.
        if (kind == Kind::Transfer) {
            if (m_branches == 0)
                c.refuse(noAccount + u"Merkez ve Sube Cari Hesabı Tanımlanmamış..."_s);
            accumulatedChecks(u" Kodlu Demirbaşın Kartında Birikmiş Amortisman Muhasebe Bilgisi "
                              "Girilmemiş.Kontrol Ediniz..."_s);
        }
    }
}

// Gives an SQL expression that picks the account by the card's rate, such as (CASE WHEN V.KDV = 1
// THEN 501 ... ELSE 0 END). The prefix IADE chooses the accounts for returns, anything else those
// for purchases. ELSE 0 would write a line without an account, which is why Validate refuses a
// rate without one beforehand.
QString AssetPosting::vatAccountCase(const QString &prefix)
{
    const QHash<int, qint64> &accounts = prefix == "IADE"_L1 ? m_returnVat : m_vat;
    QString s = u"(CASE"_s;
    for (int rate : kRates)
        s += u" WHEN V.KDV = %1 THEN %2"_s.arg(rate).arg(accounts.value(rate));
    return s + u" ELSE 0 END)"_s;
}

namespace {

// One part of a voucher's lines: the account, its debit and credit over the view V.
struct LinePart
{
    QString account;  // "H.HESAPID" with `joinCode`, else an account id or expression
    QString joinCode; // the view's column holding the account code, for a join on HESAP
    // The side that is not used has to be exactly "0", because linesSelect compares debit with
    // that text to find the amount.
    QString debit, credit;
    QString where; // an extra condition
};

// Makes one SELECT for each part and joins them with UNION ALL, which keeps lines that happen to
// be equal; a plain UNION would merge them and change the totals. Without groupBy each card gives
// its own line, and with it the cards of a group are summed.
QString linesSelect(const QString &counter, const QString &recordId, const QString &description,
                    const QString &branch, const QString &ids, const QList<LinePart> &parts,
                    const QString &groupBy = QString())
{
    QStringList selects;
    for (const LinePart &p : parts) {
        // All six values go in with one arg call, so a percent sign inside the description stays
        // plain text.
        QString s = u"SELECT %1, %2, %3, %4, %5, %6, 0, 0, 0, 0 FROM VW_DEMIRBAS V"_s.arg(
            counter, recordId, description, p.account, p.debit, p.credit);
        // The code is matched within the posting's branch, since the same code may stand in the
        // charts of several branches.
        if (!p.joinCode.isEmpty())
            s += u" INNER JOIN HESAP H ON H.KODU = V.%1 AND H.SKODU = %2"_s.arg(
                p.joinCode, TFSDM::SqlQuote(branch));
        s += u" WHERE V.DEMKARTID IN "_s + ids;
        if (!p.where.isEmpty())
            s += u" AND "_s + p.where;
        if (!groupBy.isEmpty()) {
            s += u" GROUP BY "_s + (p.joinCode.isEmpty() ? QString() : u"H.HESAPID, "_s) + groupBy;
            // A part fills one side only, so the side that is not "0" holds the sum. Groups of
            // 0.001 or less write no line, the same limit that Validate uses for the VAT of a
            // purchase.
            const QString amount = p.debit == "0"_L1 ? p.credit : p.debit;
            s += u" HAVING "_s + amount + u" > 0.001"_s;
        }
        selects << s;
    }
    return selects.join(u" UNION ALL "_s);
}

} // namespace

QString AssetPosting::purchaseLines(const QString &counter, const QString &ids, qint64 current)
{
    // Every line names the current list row, as the voucher's date does.
    QSqlQuery q =
        db().exec(u"SELECT FATURANO, SATICI, HTURU FROM DEMKART WHERE DEMKARTID = ?"_s, {current});
    // Invoice A12 on card 45 gives "A12 no(45) ", then up to 15 characters of the supplier, the
    // card's HTURU and " Fat.Ent.", all cut to 50 characters.
    QString text;
    if (q.next())
        text = (q.value(0).toString() + u" no("_s + QString::number(current) + u") "_s +
                q.value(1).toString().left(15) + QLatin1Char(' ') + q.value(2).toString() +
                u" Fat.Ent."_s)
                   .left(50);
    // The asset and VAT accounts are debited and the supplier credited, so the voucher balances
    // when SATICITUTAR equals TUTAR plus the VAT that is written. With 1000 and 180 the credit has
    // to be 1180. Cards with the incentive are left out of the VAT line.
    const QList<LinePart> parts = {
        {u"H.HESAPID"_s, u"MUHDEMIRBAS"_s, R(u"SUM(V.TUTAR)"_s), u"0"_s, {}},
        {vatAccountCase(QString()),
         {},
         R(u"SUM(V.KDVTUTAR)"_s),
         u"0"_s,
         u"COALESCE(V.TESVIKLI, 0) = 0"_s},
        {u"H.HESAPID"_s, u"MUHSATICI"_s, u"0"_s, R(u"SUM(V.SATICITUTAR)"_s), {}},
    };
    // Grouping by invoice and rate gives one line for each account, invoice and rate. The rate has
    // to be in the grouping because the VAT account is chosen by V.KDV.
    return linesSelect(counter, QString::number(current), TFSDM::SqlQuote(text), m_branch, ids,
                       parts, u"V.FATURANO, V.KDV"_s);
}

// Writes the lines of returns, sales and transfers, one set for each card with the card's own id
// as record id. Nothing is grouped here, so the conditions of the parts are what keeps zero lines
// out.
QString AssetPosting::cardLines(Kind kind, const QString &counter, const QString &ids)
{
    const SqlDialect &d = db().dialect();
    // The same text as in purchaseLines, but built inside the SQL because each line describes its
    // own card. COALESCE is needed since one NULL part could blank the whole text.
    const QString description = u"SUBSTR(%1, 1, 50)"_s.arg(
        d.concat({u"COALESCE(V.FATURANO, '')"_s, u"' no('"_s, u"CAST(V.DEMKARTID AS TEXT)"_s,
                  u"') '"_s, u"SUBSTR(COALESCE(V.SATICI, ''), 1, 15)"_s, u"' '"_s,
                  u"COALESCE(V.HTURU, '')"_s, u"' Fat.Ent.'"_s}));
    const QString gain = QString::number(m_gain), loss = QString::number(m_loss),
                  branches = QString::number(m_branches);
    QList<LinePart> parts;
    switch (kind) {
    case Kind::Return:
        parts = {
            {u"H.HESAPID"_s, u"MUHSATICI"_s, u"V.SATICITUTAR"_s, u"0"_s, u"V.SATICITUTAR <> 0"_s},
            {u"H.HESAPID"_s, u"MUHDEMIRBAS"_s, u"0"_s, u"V.TUTAR"_s, u"V.TUTAR <> 0"_s},
            {vatAccountCase(u"IADE"_s), {}, u"0"_s, u"V.KDVTUTAR"_s, u"V.KDVTUTAR > 0.001"_s}};
        break;
    // Debits are the accumulated depreciation, the buyer's amount and a loss; credits are the
    // asset's value and a gain. With YENIDEGER 1000, BRKTUTAR 400 and YUZYIRMIGIDECEK 500,
    // FARKTUTAR has to be -100, and the loss line turns it into a debit of 100 so that both sides
    // reach 1000.
    case Kind::Sale:
        parts = {
            {u"H.HESAPID"_s, u"BRKMUHKODU"_s, u"V.BRKTUTAR"_s, u"0"_s, u"V.BRKTUTAR <> 0"_s},
            {loss, {}, u"-V.FARKTUTAR"_s, u"0"_s, u"V.FARKTUTAR < 0"_s},
            {u"H.HESAPID"_s, u"MUHALICI"_s, u"V.YUZYIRMIGIDECEK"_s, u"0"_s,
             u"V.YUZYIRMIGIDECEK <> 0"_s},
            {u"H.HESAPID"_s, u"MUHDEMIRBAS"_s, u"0"_s, u"V.YENIDEGER"_s, u"V.YENIDEGER <> 0"_s},
            {gain, {}, u"0"_s, u"V.FARKTUTAR"_s, u"V.FARKTUTAR > 0"_s}};
        break;
    // The sign of TRFTUTAR decides the side of the branches' account, and amounts are written as
    // positive numbers. With YENIDEGER 1000 and BRKTUTAR 400, a TRFTUTAR of 600 is a debit and
    // both sides are 1000.
    default: // transfer
        parts = {
            {u"H.HESAPID"_s, u"BRKMUHKODU"_s, u"V.BRKTUTAR"_s, u"0"_s, u"V.BRKTUTAR <> 0"_s},
            {branches, {}, u"V.TRFTUTAR"_s, u"0"_s, u"V.TRFTUTAR > 0"_s},
            {u"H.HESAPID"_s, u"MUHDEMIRBAS"_s, u"0"_s, u"V.YENIDEGER"_s, u"V.YENIDEGER <> 0"_s},
            {branches, {}, u"0"_s, u"-V.TRFTUTAR"_s, u"V.TRFTUTAR < 0"_s}};
        break;
    }
    return linesSelect(counter, u"V.DEMKARTID"_s, description, m_branch, ids, parts);
}

// The order of the statements matters. The monthly share is worked out first, then each card's
// amount is stored in DEMAMORT under the voucher's counter, the lines are summed from those rows,
// and BRKAMORTISMAN is raised last, because what a card has left is measured against its old
// value.
void AssetPosting::depreciationStatements(VoucherWriter &writer, const QString &counter, int month,
                                          qint64 current)
{
    const QString branch = u" AITOLDUGUSUBE = "_s + TFSDM::SqlQuote(m_branch);
    const QString active = branch + u" AND HTURU = 'AKTIF'"_s;
    // A value of 12000 with a life of 5 gives 100 / 5 / 100 * 12000 / 12 = 200 a month. OMRU is
    // the divisor, so Post refuses beforehand if an active card has none.
    db().exec(u"UPDATE DEMKART SET AMORTISMAN = "_s + R(u"100.0 / OMRU / 100.0 * DEGERI / 12.0"_s) +
              u" WHERE"_s + active);
    // A card never takes more than it has left, and only cards with more than 1 left take any.
    const QString left = u"(COALESCE(DEGERI, 0) - COALESCE(BRKAMORTISMAN, 0))"_s;
    const QString monthly = u"COALESCE(AMORTISMAN, 0)"_s;
    // With DEGERI 12000, BRKAMORTISMAN 11900 and a monthly share of 200, the card takes the 100 it
    // has left. With 0.50 left it gets no row at all.
    db().exec(u"INSERT INTO DEMAMORT (DEMKARTID, AY, FISCOUNTER, TUTAR) SELECT DEMKARTID, %1, %2, "
              "%3 FROM DEMKART WHERE%4 AND ABS(%5) > 1"_s.arg(
                  QString::number(month), counter,
                  R(u"CASE WHEN %1 < %2 THEN %1 ELSE %2 END"_s.arg(monthly, left)), active, left));
    const QString description = u"'Aylık Birikmiş Amortisman Entegrasyonu.'"_s;
    // Summed per group and account code first, so that the chart is read once a group.
    const auto side = [&](const char *code, bool debit) {
        const QString sum = R(u"G.TUTAR"_s);
        // Both sides sum the same DEMAMORT rows by group and differ only in the account code, so
        // the debit equals the credit once both codes are in the chart, which Validate has
        // checked.
        return u"SELECT %1, %2, %3, H.HESAPID, %4, %5, 0, 0, 0, 0 FROM (SELECT V.GRUPID AS GRUPID, "
               "V.%6 AS KOD, SUM(A.TUTAR) AS TUTAR FROM DEMAMORT A INNER JOIN VW_DEMIRBAS V ON "
               "V.DEMKARTID = A.DEMKARTID WHERE A.FISCOUNTER = %1 GROUP BY V.GRUPID, V.%6) G "
               "INNER JOIN HESAP H ON H.KODU = G.KOD AND H.SKODU = %7 WHERE G.TUTAR <> 0"_s.arg(
                   counter, QString::number(current), description, debit ? sum : u"0"_s,
                   debit ? u"0"_s : sum, QLatin1String(code), TFSDM::SqlQuote(m_branch));
    };
    writer.AddLines(kLineColumns,
                    side("BRKMUHKODU", false) + u" UNION ALL "_s + side("MLYTMUHKODU", true));
    // Each card has one row of this posting (both engines take UPDATE ... FROM).
    db().exec(u"UPDATE DEMKART SET %1 = 'M', BRKAMORTISMAN = %2 FROM DEMAMORT A WHERE "
              "A.DEMKARTID = DEMKART.DEMKARTID AND A.FISCOUNTER = %3"_s.arg(
                  MonthMark(month), R(u"COALESCE(DEMKART.BRKAMORTISMAN, 0) + A.TUTAR"_s), counter));
}

// Writes one voucher and returns its counter. For depreciation cards comes in empty, since those
// statements choose the cards by branch; for the other kinds month is not used.
qint64 AssetPosting::postVoucher(Kind kind, const QDate &date, const QList<qint64> &cards,
                                 qint64 current, int month)
{
    VoucherHead head;
    head.date = date;
    head.description = VoucherDescription(kind);
    head.documentNo = IntegrationCode(kind);
    head.specialCode = IntegrationCode(kind);
    head.branch = m_branch;
    VoucherWriter writer(FSDM->Company());
    qint64 counter = 0;
    writer.Write([&] {
        // The head has to be opened first, because its counter goes into each line and into the
        // cards' marks.
        counter = writer.OpenHead(head);
        const QString c = QString::number(counter);
        const QString ids = idList(cards);
        // Depreciation leaves here because it marks its cards by month, in MUH1 and so on, and not
        // through MUH and MUHFC below.
        if (kind == Kind::Depreciation) {
            depreciationStatements(writer, c, month, current);
            return;
        }
        writer.AddLines(kLineColumns, kind == Kind::Purchase ? purchaseLines(c, ids, current)
                                                             : cardLines(kind, c, ids));
        writer.Mark(u"DEMKART"_s, u"MUH = 'M', MUHFC = "_s + c, u"DEMKARTID IN "_s + ids);
    });
    return counter;
}

// Returns the counters of the vouchers written, which is an empty list if the user declines.
// Depreciation makes one voucher for the branch without asking here, a purchase one for the cards
// still open, and the other kinds one for each run of cards with the same date.
QList<qint64> AssetPosting::Post(Kind kind, const QList<qint64> &selected, qint64 current,
                                 int month)
{
    Validate(kind, selected);
    const QString branch = TFSDM::SqlQuote(m_branch);
    QList<qint64> written;
    if (kind == Kind::Depreciation) {
        // The month's three refusals from one pass over the branch's active cards.
        QSqlQuery q = db().exec(
            u"SELECT SUM(CASE WHEN %1 = 'M' THEN 1 ELSE 0 END), SUM(CASE WHEN COALESCE(OMRU, 0) "
            "= 0 THEN 1 ELSE 0 END), SUM(CASE WHEN ABS(COALESCE(DEGERI, 0) - "
            "COALESCE(BRKAMORTISMAN, 0)) > 1 THEN 1 ELSE 0 END) FROM DEMKART WHERE "
            "AITOLDUGUSUBE = %2 AND HTURU = 'AKTIF'"_s.arg(MonthMark(month), branch));
        // Sums without a GROUP BY give one row even when no card matches. They are then NULL and
        // read as 0, so a branch without active cards ends at the third refusal.
        q.next();
        if (q.value(0).toLongLong() > 0)
            throw DbError(u"Seçilen Aya Ait Entegrasyon Yapılmış.İşlem Iptal Edildi.."_s);
        if (q.value(1).toLongLong() > 0)
            throw DbError(u"Demirbaş Kartlarinda Faydalı Ömrü Girilmemiş Kayıtlar Tespit "
                          "Edildi.Kontrol Ediniz..."_s);
        // A month with no card to take anything writes no empty voucher.
        if (q.value(2).toLongLong() == 0)
            throw DbError(u"Amortisman ayrılacak demirbaş kartı bulunamadı."_s);
        written << postVoucher(kind, TFSDM::LastDayOfMonth(QDate::currentDate()), {}, current,
                               month);
        return written;
    }

    const QString question =
        QString::number(selected.size()) + u" Adet Kayıt Entegre Edilecektir. Emin misiniz ? "_s;
    if (!FSDM->AskYesNo(question))
        return written;

    // Cards already marked or not active are dropped without a message, and if none remains no
    // voucher is written.
    if (kind == Kind::Purchase) {
        QList<qint64> open;
        QSqlQuery q =
            db().exec(u"SELECT DEMKARTID FROM DEMKART WHERE DEMKARTID IN "_s + idList(selected) +
                      u" AND COALESCE(MUH, '') = '' AND HTURU = 'AKTIF'"_s);
        while (q.next())
            open << q.value(0).toLongLong();
        if (open.isEmpty())
            return written;
        // One card gives the voucher its date and its line text. It is the current list row if
        // that is among the open cards, otherwise the first open one.
        const qint64 dated = open.contains(current) ? current : open.first();
        const QDate date =
            SqlConnection::fromStored(
                db().scalar(u"SELECT FATURATARIH FROM DEMKART WHERE DEMKARTID = ?"_s, {dated}),
                ColumnType::Date)
                .toDate();
        written << postVoucher(kind, date, open, dated, 0);
        return written;
    }

    // Card by card in the order chosen; cards of one date in a row share a voucher.
    const QString dateColumn = kind == Kind::Transfer ? u"COALESCE(TRFONAYTARIH, SONTRANS)"_s
                               : kind == Kind::Return ? u"IADETARIH"_s
                                                      : u"SATTARIH"_s;
    QList<qint64> group;
    QDate groupDate;
    // Writes the cards gathered so far under groupDate and empties the group. With nothing
    // gathered it does nothing, so it can be called at any point.
    const auto flush = [&] {
        if (!group.isEmpty())
            written << postVoucher(kind, groupDate, group, group.first(), 0);
        group.clear();
    };
    // Only neighbours share a voucher. Cards dated 3 May, 3 May, 5 May and 3 May give three
    // vouchers, because the last one no longer follows a card of its own date.
    for (qint64 id : selected) {
        QSqlQuery q = db().exec(
            u"SELECT "_s + dateColumn + u", MUH FROM DEMKART WHERE DEMKARTID = ?"_s, {id});
        if (!q.next())
            continue;
        const QDate date = SqlConnection::fromStored(q.value(0), ColumnType::Date).toDate();
        // The operation's own date must lie in the work period, whenever the card was bought.
        if (!date.isValid() || date < FSDM->PeriodStart || date > FSDM->PeriodEnd) {
            // The cards before this one are still posted before the refusal is thrown. Both ends
            // of the work period count as inside it.
            flush();
            throw DbError(u"Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz."_s);
        }
        // A card already posted ends the run: the cards before it get their voucher and the ones
        // after it are not looked at.
        if (q.value(1).toString() == "M"_L1) {
            flush();
            FSDM->ShowInfo(
                u"Seçmiş Olduğunuz Demirbaş Kartı Daha Önceden Muhasebeleştirilmiş...."_s);
            return written;
        }
        // The group has to be written before groupDate takes the new date, because flush dates the
        // voucher by it.
        if (!group.isEmpty() && date != groupDate)
            flush();
        groupDate = date;
        group << id;
    }
    // The last group has no following card to set it off, so it is written here.
    flush();
    return written;
}

// Asks for the password and compares it with the one in the branch's settings. A cancelled prompt
// counts as no match, and the prompt appears even when no password is stored.
bool AssetPosting::passwordMatches(const QString &key, const QString &caption)
{
    // A password never set matches nothing: the marks stay as they are until one is chosen.
    const QString stored = setting(key, QString());
    const std::optional<QString> entered =
        PromptService::current().input(u"Demirbas Entegrasyonu"_s, caption, QString(), true);
    if (!entered || stored.isEmpty())
        return false;
    if (PasswordHash::isHash(stored))
        return PasswordHash::verify(stored, *entered);
    if (stored != *entered)
        return false;
    // A plain value typed into the settings table is kept as its hash from now on.
    const QString hashed = PasswordHash::hash(stored);
    // If no hash could be made, the plain value stays in the settings and the match still counts.
    if (!hashed.isEmpty())
        FSDM->WriteConfigValue(SettingsSection(m_branch), key, hashed);
    return true;
}

// Takes one month's depreciation back for the whole branch. It returns false if the first question
// is declined, while a wrong password or a month without marks throws.
bool AssetPosting::UndoMonth(int month)
{
    if (!FSDM->AskYesNo(u"Bu işlem ile Seçmiş Oldugunuz Aya ait Onceden Yapılmış Entegrasyon "
                        "İşlemleri\r İptal Edilecektir. \r Bu işlem öncesinde; Daha önceden "
                        "Hazırlanmış Muhasebe Fişini Silmeyi Unutmayınız.."_s))
        return false;
    if (!passwordMatches(u"Amortisman Muhasebe İşareti Değiştirme Şifresi"_s,
                         u"Amortisman Muhasebe İşareti Değiştirme Şifrenizi Giriniz"_s))
        throw DbError(u"Hatali Şifre Girdiniz.."_s);
    const QString mark = MonthMark(month);
    const QString branch = u"AITOLDUGUSUBE = "_s + TFSDM::SqlQuote(m_branch);
    if (db().scalar(u"SELECT COUNT(*) FROM DEMKART WHERE "_s + branch + u" AND "_s + mark +
                    u" = 'M'"_s)
            .toInt() == 0)
        throw DbError(u"Seçilen Aya Ait Entegre Edilmiş İşlem Bulunamadi..."_s);
    // The two statements below belong together: the amounts are taken off the cards and their rows
    // removed in one transaction, which takes effect at the commit.
    DbTransaction tx(db());
    const QString m = QString::number(month);
    // This has to run before the delete, since it sums the rows that the delete removes. A card
    // with 1200 accumulated and 200 for the month goes back to 1000. Clearing the mark lets Post
    // take the month again.
    db().exec(u"UPDATE DEMKART SET BRKAMORTISMAN = %1, %2 = NULL WHERE %3 AND %2 = 'M'"_s.arg(
        R(u"COALESCE(BRKAMORTISMAN, 0) - COALESCE((SELECT SUM(A.TUTAR) FROM DEMAMORT A WHERE "
          "A.DEMKARTID = DEMKART.DEMKARTID AND A.AY = %1), 0)"_s.arg(m)),
        mark, branch));
    db().exec(u"DELETE FROM DEMAMORT WHERE AY = %1 AND DEMKARTID IN (SELECT DEMKARTID FROM "
              "DEMKART WHERE %2)"_s.arg(m, branch));
    tx.commit();
    FSDM->ShowInfo(u"İşlem Başarıyla Tamamlandı..."_s);
    return true;
}

// Sets or removes the MUH mark without touching any voucher. Both ways use the same password, and
// any declined question or failed password returns false before anything is written. Removing a
// mark asks first whether the vouchers were deleted.
bool AssetPosting::SetMarks(const QList<qint64> &cards, bool posted)
{
    if (cards.isEmpty())
        throw DbError(u"Önce listeden kayıt seçiniz..."_s);
    const QString key = u"Muhasebe İşareti Değiştirme Şifresi"_s;
    if (!posted) {
        if (!FSDM->AskYesNo(u"İşareti Kaldırılacak Olan Entegrasyona ait Muhasebe Fişlerini "
                            "Sildinizmi ?"_s))
            return false;
        if (!passwordMatches(key, u"Muhasebe İşareti Değiştirme Şifrenizi Giriniz"_s))
            return false;
        if (!FSDM->AskYesNo(u"Seçili Kayıdın Muhasebe İşareti Kaldırılacaktır.Emin misiniz ? "_s))
            return false;
    } else {
        if (!passwordMatches(key, u"Değiştirme Şifrenizi Giriniz"_s))
            return false;
        if (!FSDM->AskYesNo(u"Seçili Kayıda Muhasebe İşareti Konulacaktır. Emin misiniz ? "_s))
            return false;
    }
    // A removed mark is stored as an empty text, which the purchase query in Post counts as open,
    // the same as NULL.
    db().exec(u"UPDATE DEMKART SET MUH = "_s + (posted ? u"'M'"_s : u"''"_s) +
              u" WHERE DEMKARTID IN "_s + idList(cards));
    return true;
}
