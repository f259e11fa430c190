/*
 * Computes and writes a branch's closing vouchers. The temporary closing takes two steps: Prepare
 * stores accounts and amounts in GECICIDONEM, then WriteVoucher copies the rows with an amount
 * into a voucher, so Prepare has to run first. The year-end closing reverses the sums of a period
 * per account; its voucher is found again by branch and exact description, and the opening
 * reverses its lines, matching accounts by code across two databases. Revaluation books the gap
 * between lira and revalued currency balances, one voucher per code group. Vouchers are written
 * through VoucherWriter, and refusals are thrown as DbError.
 */
#include "Closings.h"

#include <cmath>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include "chart/AccountBalances.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "books/BookSql.h"
#include "db/DbError.h"
#include "db/WriteBatch.h"
#include "dm/VoucherWriter.h"
#include "money/Money.h"

using namespace Qt::StringLiterals;

namespace Closings {

namespace {

// Branch codes, account codes and descriptions are joined into the statements as text, so they go
// through this quoting first.
QString q(const QString &text)
{
    return SqlDialect::quote(text);
}

// The code limits shared by both balance queries. The condition names HESAP itself, so the query
// that takes it has to expose the table under that name.
QString chartRange()
{
    return BookSql::CodeBetween(u"HESAP.KODU"_s, u"000"_s, u"999.9999"_s);
}

// One line of the voucher the writer holds; an empty text leaves ACIKLAMA unset.
void addLine(VoucherWriter &writer, qint64 hesapId, double debit, double credit,
             double currencyDebit, double currencyCredit, const QString &text)
{
    writer.AddLine({hesapId, text.isEmpty() ? QVariant() : QVariant(text), debit, credit,
                    currencyDebit, currencyCredit});
}

// An account whose currency type is filled in keeps currency amounts.
bool hasCurrency(const QVariant &currency)
{
    return !currency.toString().trimmed().isEmpty();
}

// One line of a closing or opening voucher: `reverseCredit` is what goes to the credit side
// and `reverseDebit` what goes to the debit side; the larger wins by the difference.
struct ReversingLine
{
    qint64 hesapId = 0;
    QString code, name;
    double toCredit = 0, toDebit = 0;
    double currencyToCredit = 0, currencyToDebit = 0;
    // When false, the two currency sums are ignored and the line is written with currency amounts
    // of 0.
    bool currency = false;
};

// Writes the lines of a closing or opening voucher; returns how many were written.
int writeReversingLines(VoucherWriter &writer, const QList<ReversingLine> &lines,
                        const QString &text)
{
    int written = 0;
    for (const ReversingLine &l : lines) {
        TFSDM::ShowStatusText(u"İşlemdeki Hesap Kodu : "_s + l.code + u" Hesap Adı : "_s + l.name);
        // Equal lira sides leave no amount to post, so the account gets no line and is not
        // counted.
        if (l.toCredit == l.toDebit)
            continue;
        // One side gets the difference and the other stays 0: toCredit 1500.00 and toDebit 400.00
        // give a credit of 1100.00 and a debit of 0.
        double debit = 0, credit = 0, currencyDebit = 0, currencyCredit = 0;
        if (l.toCredit >= l.toDebit)
            credit = l.toCredit - l.toDebit;
        else
            debit = l.toDebit - l.toCredit;
        // The currency side is chosen apart from the lira side, so one line may credit lira and
        // debit currency. Currency amounts are passed on unrounded; lira is rounded to cents
        // below.
        if (l.currency) {
            if (l.currencyToCredit >= l.currencyToDebit)
                currencyCredit = l.currencyToCredit - l.currencyToDebit;
            else
                currencyDebit = l.currencyToDebit - l.currencyToCredit;
        }
        addLine(writer, l.hesapId, Money::RoundHalfUpCents(debit), Money::RoundHalfUpCents(credit),
                currencyDebit, currencyCredit, text);
        ++written;
    }
    return written;
}

// Writes a closing or opening voucher of the lines in one transaction; returns its COUNTER.
// An empty number is the next "MAHSUP" number.
qint64 writeReversingVoucher(const QDate &date, const QString &description, const QString &kind,
                             const QString &branch, const QString &number,
                             const QList<ReversingLine> &lines, const QString &lineText)
{
    // The destructor empties the status text on return and also when Write throws, so no stale
    // account name stays on the screen.
    struct ClearStatus
    {
        ~ClearStatus() { TFSDM::ShowStatusText(QString()); }
    } clearStatus;
    VoucherHead head;
    head.date = date;
    head.description = description;
    head.kind = kind;
    head.number = number;
    head.numberKind = u"MAHSUP"_s;
    head.branch = branch;
    qint64 counter = 0;
    VoucherWriter writer(FSDM->Company());
    writer.Write([&] {
        // The head is opened before the lines because it yields the COUNTER, which is also the
        // method's result.
        counter = writer.OpenHead(head);
        writeReversingLines(writer, lines, lineText.trimmed());
        TFSDM::ShowStatusText(u"Fiş Toplamı Düzenleniyor..."_s);
    });
    TFSDM::ShowStatusText(u"Fiş Toplamı Düzenlendi..."_s);
    return counter;
}

} // namespace

// The condition that an account may be used by the branch: its SKODU is the branch's, or is NULL
// or empty, which means shared by all branches. The outer parentheses let callers join it with AND
// without changing the meaning of the ORs. `alias` is the name under which the calling query
// exposes HESAP.
QString AccountOfBranch(const QString &alias, const QString &branch)
{
    const QString b = q(branch);
    return u"((%1.SKODU=%2) OR (%1.SKODU IS NULL) OR (%1.SKODU=''))"_s.arg(alias, b);
}

// ======================================================================== temporary closing

QString Temporary::BalanceQuery(const SqlDialect &dialect, const QString &branch, const QDate &from,
                                const QDate &to)
{
    AccountBalances::Options o;
    // Only the branch's own vouchers: an account shared by every branch (SKODU empty) must
    // not carry the other branches' movements into this branch's closing.
    o.lineCondition = u"FIS.SKODU = %1 AND FIS.TARIH BETWEEN %2 AND %3"_s.arg(
        q(branch), dialect.dateLiteral(from), dialect.dateLiteral(to));
    o.conditionNeedsHeads = true;
    o.summedAccounts = chartRange() + u" AND "_s + AccountOfBranch(u"HESAP"_s, branch);
    // The listed accounts are a subset of the summed ones: the same filter, plus a code that one
    // of the branch's GECICIDONEM rows names.
    o.listedAccounts = o.summedAccounts +
                       u" AND HESAP.KODU IN (SELECT KODU FROM GECICIDONEM WHERE SKODU = "_s +
                       q(branch) + u")"_s;
    o.onlyWithSums = true;
    o.sums = AccountBalances::LiraSums;
    return AccountBalances::BalanceQuery(dialect, o);
}

// Checks one closing row and returns the message for the user, or an empty text when the row is
// acceptable. The side has to be B or A, and the balance kind M or blank. Surrounding spaces are
// ignored, but case counts, so "b" is refused; a NULL side reads as empty and is refused too.
QString Temporary::RowRefusal(const QString &side, const QString &balanceKind)
{
    const QString s = side.trimmed();
    if (s != "B"_L1 && s != "A"_L1)
        return u"Lutfen Tipini B veya A giriniz...."_s;
    const QString b = balanceKind.trimmed();
    if (!b.isEmpty() && b != "M"_L1)
        return u"Lutfen Mizan Tipini M veya boşluk giriniz...."_s;
    return {};
}

// Fills the branch's GECICIDONEM rows in a fixed order: balances are read first, then inside one
// transaction each row gets its account, the M rows their balance, and last the blank rows the net
// of their group. Running it again recomputes the amounts from the ledger and overwrites the
// earlier ones. On a refused row it throws before the commit.
void Temporary::Prepare(TSarvonaDB &db, const QString &branch, const QDate &from, const QDate &to,
                        qint64 *refusedRow)
{
    const AccountBalances::LongStatements longStatements(db);
    QHash<QString, double> balance;
    {
        QSqlQuery r = db.exec(BalanceQuery(db.dialect(), branch, from, to));
        const int code = r.record().indexOf(u"KODU"_s);
        const int debit = r.record().indexOf(u"TBORCB"_s);
        const int credit = r.record().indexOf(u"TALACAKB"_s);
        while (r.next()) {
            const double d = r.value(debit).toDouble();
            // The amount is kept without its side: a debit balance above 0 is taken, otherwise the
            // credit balance. The row's own BA decides later which column receives it.
            balance.insert(r.value(code).toString(), d > 0 ? d : r.value(credit).toDouble());
        }
    }

    DbTransaction tx(db);
    const QString b = q(branch);
    // MIN settles on one account when a code exists both for the branch and as a shared account. A
    // code with no match leaves HESAPID NULL; that is not refused here but in WriteVoucher, and
    // there only if the row has an amount.
    db.exec(u"UPDATE GECICIDONEM SET HESAPID = (SELECT MIN(HESAP.HESAPID) FROM UCHESAP HESAP "
            "WHERE HESAP.KODU = GECICIDONEM.KODU AND "_s +
            AccountOfBranch(u"HESAP"_s, branch) + u") WHERE SKODU = "_s + b);
    struct Amount
    {
        qint64 id;
        QString side;
        double amount;
    };
    // The rows are collected first and written after the loop, so no row is updated while the
    // SELECT over the same table is still being read, and a refusal comes before the first amount
    // is written.
    QList<Amount> amounts;
    {
        QSqlQuery r = db.exec(u"SELECT DONEMID, KODU, MIZAN, BA FROM GECICIDONEM WHERE SKODU = "_s +
                              b + u" ORDER BY GRUPKODU, DONEMID"_s);
        while (r.next()) {
            // The rows are posted as the list posts them, through its row check.
            const QString refusal = RowRefusal(r.value(3).toString(), r.value(2).toString());
            if (!refusal.isEmpty()) {
                // Set before the throw, so that the caller can lead the user to the row; a caller
                // that does not need it passes null.
                if (refusedRow)
                    *refusedRow = r.value(0).toLongLong();
                throw DbError(refusal);
            }
            const QString code = r.value(1).toString();
            const bool fromBalance = r.value(2).toString().trimmed() == "M"_L1;
            // An M row whose account has no balance gets 0. A blank row also gets 0 here, which
            // clears an amount left from an earlier run before the group sums are taken.
            const double a = fromBalance ? Money::RoundHalfUpCents(balance.value(code, 0)) : 0;
            amounts.append({r.value(0).toLongLong(), r.value(3).toString().trimmed(), a});
        }
    }
    // The rows' writes go along together (on the server one round trip with the group sums
    // read next, not one a row).
    WriteBatch batch(db);
    const QString setRow = u"UPDATE GECICIDONEM SET BTUTAR = ?, ATUTAR = ? WHERE DONEMID = ?"_s;
    for (const Amount &a : amounts)
        batch.writeAgain(
            setRow, {a.side == "B"_L1 ? a.amount : 0.0, a.side == "A"_L1 ? a.amount : 0.0, a.id});

    // The balancing rows: the group's net (their own amounts are 0 by now).
    struct Group
    {
        QVariant code;
        double amount;
    };
    QList<Group> groups;
    {
        // With an M row of 150.00 on B and one of 100.00 on A, the net BTUTAR-ATUTAR is 50.00, so
        // a blank A row receives 50.00 and both sides reach 150.00. When the net is negative, the
        // second sum gives the same amount as a positive number.
        QSqlQuery r = db.exec(
            u"SELECT GRUPKODU AS GRUPKODU2 ,SUM(BTUTAR-ATUTAR) AS BTUTAR2 ,SUM(ATUTAR-BTUTAR) "
            "AS ATUTAR2 FROM GECICIDONEM WHERE SKODU="_s +
            b + u" GROUP BY GRUPKODU"_s);
        while (r.next()) {
            const double debit = r.value(1).toDouble();
            groups.append(
                {r.value(0), Money::RoundHalfUpCents(debit > 0 ? debit : r.value(2).toDouble())});
        }
    }
    for (const Group &g : groups) {
        // GROUP BY gathers the rows without a group code into one group, and a comparison with =
        // never matches NULL, so that group needs IS NULL.
        const QString group = g.code.isNull() ? u"GRUPKODU IS NULL"_s
                                              : u"GRUPKODU = "_s + QString::number(g.code.toInt());
        // One statement a side: a bound value inside CASE ... ELSE 0 would be taken for a
        // whole number on the server and lose its cents.
        const QString rows = u" WHERE SKODU = "_s + b + u" AND "_s + group +
                             u" AND COALESCE(MIZAN, '') <> 'M' AND BA = "_s;
        // COALESCE keeps the rows whose MIZAN is NULL; a plain <> would drop them. The M rows are
        // left out, so their balances stay as they were set above.
        batch.writeAgain(u"UPDATE GECICIDONEM SET BTUTAR = ?, ATUTAR = 0"_s + rows + u"'B'"_s,
                         {g.amount});
        batch.writeAgain(u"UPDATE GECICIDONEM SET ATUTAR = ?, BTUTAR = 0"_s + rows + u"'A'"_s,
                         {g.amount});
    }
    tx.commit();
}

// Writes the closing voucher from the amounts stored in GECICIDONEM and returns its COUNTER. No
// balance is computed here, so ledger changes made since the last Prepare do not show in the
// voucher. The checks run inside the Write callback, where a throw abandons the voucher begun
// there.
qint64 Temporary::WriteVoucher(const QString &branch, const QDate &date)
{
    TSarvonaDB &db = FSDM->DB;
    const QString b = q(branch);
    // Shared by the account check and the insert, so both work on the same rows. Rows with 0 or
    // NULL on both sides are left out and may lack an account.
    const QString withAmount = u" FROM GECICIDONEM WHERE SKODU = "_s + b +
                               u" AND (COALESCE(BTUTAR, 0) <> 0 OR COALESCE(ATUTAR, 0) <> 0)"_s;
    VoucherHead head;
    head.integrationCounter = true;
    head.branch = branch;
    head.date = date;
    head.specialCode = branch + u" EntGVD"_s;
    head.user = QString();
    head.description = branch + u" Nolu Sube Gecici Vergi Donemi Kapanis Fisi..."_s;
    qint64 counter = 0;
    VoucherWriter writer(FSDM->Company());
    writer.Write([&] {
        counter = writer.OpenHead(head);
        // A line needs its account: a row whose code the branch's chart lacks is named.
        const QVariant missing =
            db.scalar(u"SELECT MIN(KODU)"_s + withAmount + u" AND HESAPID IS NULL"_s);
        // MIN over no rows is NULL, so a null result means that no row with an amount and a code
        // lacks its account. Otherwise the lowest such code is named in the message.
        if (!missing.isNull())
            throw DbError(missing.toString().trimmed() + u" Kodlu Hesap Kartı Tanımlanmamış."_s);
        writer.AddLines(u"FISCOUNTER,HESAPID,BORC,ALACAK,DBORC,DALACAK,ACIKLAMA"_s,
                        u"SELECT "_s + QString::number(counter) +
                            u", HESAPID, COALESCE(BTUTAR, 0), COALESCE(ATUTAR, 0), 0, 0, "
                            "'Gecici Vergi Donemi Kapanis Satirlari....'"_s +
                            withAmount);
        double debit = 0, credit = 0;
        writer.Totals(debit, credit);
        // This comes before the balance check, because an empty voucher has equal sides of 0 and
        // would pass it.
        if (debit == 0 && credit == 0)
            throw DbError(u"Listede fişe aktarılacak tutar yok. Önce mizanı hazırlayınız."_s);
        // The sums are floating point, so a gap of up to 0.001 counts as equal; a difference of
        // one cent is still refused.
        if (std::abs(debit - credit) > 0.001)
            throw DbError(u"Borç Alacak Eşit Olmalı..."_s);
    });
    return counter;
}

// ================================================================ year-end closing, opening

QString YearEnd::ClosingDescription(const QString &branch)
{
    return branch + u" NOLU SUBE KAPANIS FISI"_s;
}

QString YearEnd::OpeningDescription(const QString &branch)
{
    return branch + u" NOLU SUBE ACILIS FISI"_s;
}

// Finds a branch's voucher by its exact description, since the closing and opening vouchers are
// recognised by nothing else here. With an invalid date the whole ledger is searched. Of several
// matches the one with the lowest COUNTER is returned, and nullopt when there is none.
std::optional<YearEnd::Voucher> YearEnd::Find(SqlConnection &db, const QString &branch,
                                              const QString &description, const QDate &date)
{
    QString sql = u"SELECT COUNTER,FISNO,ACIKLAMA,TARIH FROM FIS WHERE SKODU="_s + q(branch) +
                  u" AND ACIKLAMA="_s + q(description);
    // The day is a half-open range, so a voucher stored with a time of day is found as well.
    if (date.isValid())
        sql += u" AND TARIH >= %1 AND TARIH < %2"_s.arg(db.dialect().dateLiteral(date),
                                                        db.dialect().dateLiteral(date.addDays(1)));
    QSqlQuery r = db.exec(sql + u" ORDER BY COUNTER"_s);
    if (!r.next())
        return std::nullopt;
    Voucher v;
    v.counter = r.value(0).toLongLong();
    v.number = r.value(1).toString();
    v.description = r.value(2).toString();
    v.date = SqlConnection::fromStored(r.value(3), ColumnType::Date).toDate();
    return v;
}

QString YearEnd::AlreadyMadeText(const Voucher &found, bool closing)
{
    return (closing ? u"Daha Önceden Hazırlanmış bir Kapanış Fişi Tespit Edildi.\r"_s
                    : u"Daha Önceden Hazırlanmış bir Açılış Fişi Tespit Edildi.\r"_s) +
           u" Öncelikle Onu Kontrol Ediniz.. FişNosu:"_s + found.number + u" Fiş Tarihi :"_s +
           found.date.toString(u"dd.MM.yyyy"_s);
}

// Compares total debit and credit over all vouchers of the branch, without a date limit. The
// tolerance of 0.009 absorbs floating-point noise but stays under a cent. A branch without lines
// yields one row of NULL sums, which read as 0 and count as balanced.
bool YearEnd::LedgerBalanced(SqlConnection &db, const QString &branch)
{
    QSqlQuery r = db.exec(u"SELECT SUM(HESAPISL.BORC) AS TBORC,SUM(HESAPISL.ALACAK) AS TALACAK "
                          "FROM OMK_HESAPISL AS HESAPISL,FIS  WHERE "
                          "FIS.COUNTER=HESAPISL.FISCOUNTER AND FIS.SKODU="_s +
                          q(branch));
    if (!r.next())
        return true;
    return std::abs(r.value(0).toDouble() - r.value(1).toDouble()) <= 0.009;
}

// Writes the voucher that brings the branch's accounts to zero for the period and returns its
// COUNTER. It does not look for an earlier closing; Find and AlreadyMadeText serve the caller for
// that. The description has to stay the one from ClosingDescription, because HasClosing and
// MissingAccounts compare against it.
qint64 YearEnd::WriteClosing(const QString &branch, const QDate &from, const QDate &to,
                             const QDate &date, const QString &kind, const QString &lineText)
{
    TSarvonaDB &db = FSDM->DB;
    const AccountBalances::LongStatements longStatements(db);
    const SqlDialect &d = db.dialect();
    // The sums of the period per account; the debit sum is what the closing credits.
    QList<ReversingLine> lines;
    {
        // The aliases are crossed: the debit sum is named TALACAK because it goes to the credit
        // side. HAVING leaves out accounts whose sides agree to the cent, and the LEFT JOIN keeps
        // movements whose account card is gone, with an empty code and name.
        QSqlQuery r = db.exec(
            u"SELECT S.HESAPID, HESAP.KODU, HESAP.ACIKLAMA, HESAP.DOVTURU, S.TALACAK, S.TBORC, "
            "S.TDALACAK, S.TDBORC FROM (SELECT HESAPISL.HESAPID, ROUND(SUM(HESAPISL.BORC),2) AS "
            "TALACAK, ROUND(SUM(HESAPISL.ALACAK),2) AS TBORC, SUM(HESAPISL.DBORC) AS TDALACAK, "
            "SUM(HESAPISL.DALACAK) AS TDBORC FROM HESAPISL, FIS WHERE FIS.TARIH>="_s +
            d.dateLiteral(from) + u" AND FIS.TARIH<="_s + d.dateLiteral(to) +
            u" AND FIS.COUNTER=HESAPISL.FISCOUNTER AND FIS.SKODU="_s + q(branch) +
            u" GROUP BY HESAPISL.HESAPID HAVING ROUND(SUM(HESAPISL.BORC),2)<>"
            "ROUND(SUM(HESAPISL.ALACAK),2)) S LEFT JOIN HESAP ON HESAP.HESAPID = S.HESAPID "
            "ORDER BY S.HESAPID"_s);
        while (r.next()) {
            ReversingLine l;
            l.hesapId = r.value(0).toLongLong();
            l.code = r.value(1).toString();
            l.name = r.value(2).toString();
            l.currency = hasCurrency(r.value(3));
            l.toCredit = r.value(4).toDouble();
            l.toDebit = r.value(5).toDouble();
            l.currencyToCredit = r.value(6).toDouble();
            l.currencyToDebit = r.value(7).toDouble();
            lines.append(l);
        }
    }
    return writeReversingVoucher(date, ClosingDescription(branch), kind, branch, QString(), lines,
                                 lineText);
}

// Writes the opening voucher by reversing, line by line, the closing voucher found in the previous
// database. Accounts are matched by code, because a HESAPID belongs to its own database. If a code
// is absent from this chart, nothing is written and the message names the codes, so an opening is
// never left incomplete for that reason.
qint64 YearEnd::WriteOpening(SqlConnection &previous, const Voucher &closing, const QString &branch,
                             const QDate &date, const QString &lineText)
{
    TSarvonaDB &db = FSDM->DB;
    const AccountBalances::LongStatements longStatements(db);
    // This company's accounts by code: those of the branch and those of no branch.
    QHash<QString, QPair<qint64, bool>> here;
    {
        QSqlQuery r =
            db.exec(u"SELECT HESAP.KODU, HESAP.HESAPID, HESAP.DOVTURU FROM HESAP WHERE "_s +
                    AccountOfBranch(u"HESAP"_s, branch) + u" ORDER BY HESAP.HESAPID"_s);
        // The rows come in HESAPID order and the first one wins, so a code present twice resolves
        // to the account with the lowest id.
        while (r.next())
            if (!here.contains(r.value(0).toString()))
                here.insert(r.value(0).toString(),
                            {r.value(1).toLongLong(), hasCurrency(r.value(2))});
    }
    QList<ReversingLine> lines;
    QStringList missing;
    {
        QSqlQuery r = previous.exec(
            u"SELECT OHESAP.KODU, OHESAP.ACIKLAMA, OHESAPISL.BORC, OHESAPISL.ALACAK, "
            "OHESAPISL.DBORC, OHESAPISL.DALACAK FROM HESAPISL OHESAPISL INNER JOIN FIS OFIS ON "
            "OHESAPISL.FISCOUNTER=OFIS.COUNTER INNER JOIN HESAP OHESAP ON OHESAPISL.HESAPID = "
            "OHESAP.HESAPID WHERE OFIS.SKODU="_s +
            q(branch) + u" AND OHESAPISL.FISCOUNTER = "_s + QString::number(closing.counter) +
            u" ORDER BY OHESAP.KODU, OHESAPISL.COUNTER"_s);
        while (r.next()) {
            ReversingLine l;
            l.code = r.value(0).toString();
            l.name = r.value(1).toString();
            // Taken back: what the closing credited is debited again.
            l.toCredit = r.value(2).toDouble();
            // A closing line with a credit of 1100.00 arrives here as toDebit and is written as a
            // debit of 1100.00, which restores the account's debit balance.
            l.toDebit = r.value(3).toDouble();
            l.currencyToCredit = r.value(4).toDouble();
            l.currencyToDebit = r.value(5).toDouble();
            const auto it = here.constFind(l.code);
            if (it == here.constEnd()) {
                // The loop goes on after a missing code, so that the message can report them
                // together instead of one per attempt.
                missing << l.code.trimmed();
                continue;
            }
            l.hesapId = it->first;
            // Whether currency amounts are carried over depends on the account card here, not on
            // the one in the previous database.
            l.currency = it->second;
            lines.append(l);
        }
    }
    if (!missing.isEmpty()) {
        // An account with several closing lines counts once. The message gives the full count but
        // lists at most ten codes, followed by dots when there are more.
        missing.removeDuplicates();
        const QStringList shown = missing.mid(0, 10);
        throw DbError(
            u"Kapanış fişindeki %1 hesap bu şirketin hesap planında yok: %2%3\n"
            "Silinen Hesaplar Raporu ile kontrol ediniz."_s.arg(missing.size())
                .arg(shown.join(u", "_s), missing.size() > shown.size() ? u" ..."_s : QString()));
    }
    return writeReversingVoucher(date, OpeningDescription(branch), u"ACILIS"_s, branch, QString(),
                                 lines, lineText);
}

// Tells whether the previous database holds a closing voucher, for one branch or, with an empty
// branch, for any. LIKE only narrows the rows; the exact comparison decides. A voucher of branch
// 12 described "07 NOLU SUBE KAPANIS FISI" passes LIKE but is not taken as a closing.
bool YearEnd::HasClosing(SqlConnection &previous, const QString &branch)
{
    QString sql =
        u"SELECT SKODU, ACIKLAMA FROM FIS WHERE ACIKLAMA LIKE '% NOLU SUBE KAPANIS FISI'"_s;
    if (!branch.isEmpty())
        sql += u" AND SKODU="_s + q(branch);
    QSqlQuery r = previous.exec(sql);
    while (r.next())
        if (r.value(1).toString() == ClosingDescription(r.value(0).toString()))
            return true;
    return false;
}

// Lists code and name of the accounts that closing vouchers use in the previous database but this
// chart lacks, in code order. An empty branch compares all branches with the whole chart;
// otherwise both sides are limited to the branch's own and shared accounts.
QList<QPair<QString, QString>> YearEnd::MissingAccounts(SqlConnection &previous,
                                                        SqlConnection &here, const QString &branch)
{
    QSet<QString> codesHere;
    {
        QString sql = u"SELECT HESAP.KODU FROM HESAP"_s;
        if (!branch.isEmpty())
            sql += u" WHERE "_s + AccountOfBranch(u"HESAP"_s, branch);
        QSqlQuery r = here.exec(sql);
        while (r.next())
            codesHere.insert(r.value(0).toString());
    }
    QString sql =
        u"SELECT DISTINCT OHESAP.KODU, OHESAP.ACIKLAMA, OFIS.SKODU, OFIS.ACIKLAMA FROM HESAPISL "
        "OHESAPISL INNER JOIN FIS OFIS ON OHESAPISL.FISCOUNTER=OFIS.COUNTER INNER JOIN HESAP "
        "OHESAP ON OHESAP.HESAPID = OHESAPISL.HESAPID WHERE OFIS.ACIKLAMA LIKE "
        "'% NOLU SUBE KAPANIS FISI'"_s;
    if (!branch.isEmpty())
        sql +=
            u" AND OFIS.SKODU="_s + q(branch) + u" AND "_s + AccountOfBranch(u"OHESAP"_s, branch);
    QSqlQuery r = previous.exec(sql + u" ORDER BY OHESAP.KODU"_s);
    QList<QPair<QString, QString>> result;
    QSet<QString> seen;
    while (r.next()) {
        const QString code = r.value(0).toString();
        // DISTINCT covers code, name, branch and description together, so a code closed in two
        // branches still comes twice; `seen` keeps its first row.
        if (r.value(3).toString() != ClosingDescription(r.value(2).toString()) ||
            codesHere.contains(code) || seen.contains(code))
            continue;
        seen.insert(code);
        result.append({code, r.value(1).toString()});
    }
    return result;
}

// ============================================================================= revaluation

QString Revaluation::ListQuery(const SqlDialect &dialect, const QString &branch, const QDate &from,
                               const QDate &to, const QString &blankCurrency)
{
    AccountBalances::Options o;
    o.lineCondition = u"FIS.SKODU = %1 AND FIS.TARIH BETWEEN %2 AND %3"_s.arg(
        q(branch), dialect.dateLiteral(from), dialect.dateLiteral(to));
    o.conditionNeedsHeads = true;
    o.summedAccounts = chartRange();
    // NOT IN is not true for NULL, so accounts whose DOVTURU is NULL are dropped together with the
    // lira ones.
    o.listedAccounts =
        u"HESAP.UCHESAP IN (1,-1) AND "_s + chartRange() + u" AND DOVTURU NOT IN ('TL','YTL')"_s;
    o.dropBalanced = true;
    o.onlyWithSums = true;
    o.sums = AccountBalances::LiraSums | AccountBalances::CurrencySums;
    o.blankCurrency = blankCurrency;
    return AccountBalances::BalanceQuery(dialect, o);
}

// Writes one revaluation voucher for each run of rows sharing the first three characters of the
// code. The rows have to arrive sorted by code, or a group splits into several vouchers. Each
// group is written by its own Write call and its COUNTER appended afterwards, so when a later
// group throws, `written` still tells the caller which vouchers exist.
void Revaluation::WriteVouchers(const QList<Row> &rows, const QDate &date, const QString &branch,
                                QList<qint64> &written)
{
    TFSDM &sdm = *FSDM;
    TSarvonaDB &db = sdm.DB;
    const auto accountOf = [&](const QString &code) {
        const qint64 id =
            db.scalar(u"SELECT HESAPID FROM HESAP WHERE KODU="_s + q(code)).toLongLong();
        // A code that is not found gives a null scalar, which converts to 0. The throw comes
        // before the group's voucher is opened.
        if (id == 0)
            throw DbError(code + u" Kodlu Hesap Kartı Tanımlanmamış."_s);
        return id;
    };
    // Rates are kept per currency for the whole call, so each currency is looked up once and all
    // groups use the same rate.
    QHash<QString, double> rates;
    const auto rateOf = [&](const QString &currency) {
        const auto it = rates.constFind(currency);
        if (it != rates.constEnd())
            return *it;
        // A missing rate, or one of 0, counts as 1.
        const double rate = sdm.GetExchangeRate(currency, u"KUR3"_s, date);
        rates.insert(currency, rate);
        return rate;
    };

    for (qsizetype first = 0; first < rows.size();) {
        const QString group = rows[first].code.left(3);
        qsizetype end = first;
        while (end < rows.size() && rows[end].code.left(3) == group)
            ++end;
        struct Line
        {
            qint64 hesapId;
            double debit, credit;
        };
        QList<Line> lines;
        double loss = 0, gain = 0;
        for (qsizetype i = first; i < end; ++i) {
            const Row &r = rows[i];
            // Without a currency balance there is nothing to revalue, and no rate is looked up.
            if (r.currencyDebitBalance == 0 && r.currencyCreditBalance == 0)
                continue;
            const double rate = rateOf(r.currency);
            // The difference between the lira balance and the currency balance revalued,
            // to the cent; an account already at its value gets no line.
            double difference = 0;
            const bool debitSide = r.currencyDebitBalance != 0;
            if (debitSide) {
                const double value = sdm.RoundAmount(r.currencyDebitBalance * rate);
                difference = Money::RoundHalfUpCents(r.debit - r.credit - value);
            } else {
                const double value = sdm.RoundAmount(r.currencyCreditBalance * rate);
                difference = Money::RoundHalfUpCents(r.credit - r.debit - value);
            }
            if (difference == 0)
                continue;
            // A debit balance worth less than its lira (or a credit balance worth more) is
            // taken down by a credit, the loss; the other way round by a debit, the gain.
            const bool loses = debitSide ? difference > 0 : difference < 0;
            const double amount = std::abs(difference);
            lines.append({r.hesapId, loses ? 0 : amount, loses ? amount : 0});
            (loses ? loss : gain) += amount;
        }
        // Moved on before the check below, so that a group without lines does not repeat the loop
        // forever.
        first = end;
        if (lines.isEmpty())
            continue;
        const QString section = u"Fis"_s;
        // The setting's name begins with the group's three characters, so each group can have its
        // own loss and gain accounts. An account is looked up only when its total is not 0; a
        // group with gains alone needs no loss account.
        const qint64 lossAccount =
            loss != 0 ? accountOf(sdm.GetSetting(section, group + u" Kur Degerleme Borc Kodu"_s,
                                                 u"689.01.001"_s))
                      : 0;
        const qint64 gainAccount =
            gain != 0 ? accountOf(sdm.GetSetting(section, group + u" Kur Degerleme Alacak Kodu"_s,
                                                 u"649.01.001"_s))
                      : 0;
        VoucherHead head;
        head.date = date;
        head.numericNumber = true;
        head.description = u"Otomatik Kur Farki Fişi"_s;
        head.specialCode = u"Otm.KFF"_s;
        head.branch = branch;
        qint64 counter = 0;
        VoucherWriter writer(FSDM->Company());
        writer.Write([&] {
            counter = writer.OpenHead(head);
            for (const Line &l : lines)
                addLine(writer, l.hesapId, l.debit, l.credit, 0, 0, u"kur degerleme"_s);
            // The counter entries balance the voucher: losses credited to the accounts are debited
            // here in one sum, and gains the other way round. Adding cents as doubles can leave a
            // tiny remainder, so the totals are rounded again.
            if (loss != 0)
                addLine(writer, lossAccount, Money::RoundHalfUpCents(loss), 0, 0, 0, QString());
            if (gain != 0)
                addLine(writer, gainAccount, 0, Money::RoundHalfUpCents(gain), 0, 0, QString());
        });
        written.append(counter);
    }
}

} // namespace Closings
