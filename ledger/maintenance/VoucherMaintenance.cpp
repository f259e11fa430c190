/*
 * Repairs vouchers directly in SQL: it copies deleted ones back from their backup tables, moves
 * lines between accounts and renumbers heads. Each function that changes data opens a
 * DbTransaction and commits as its last statement, so a DbError thrown on the way leaves before
 * the commit. AccountUsers only reads; MoveAccountLines relies on it before deleting an account,
 * and callers can ask it in advance. FirstVoucherNumber builds the starting number that
 * RenumberVouchers then counts up from.
 */
#include "VoucherMaintenance.h"

#include <QSqlQuery>

#include "db/Schema.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

namespace VoucherMaintenance {

namespace {

// One list serves both sides of the INSERT ... SELECT, so each column named here must exist under
// the same name in HESAPISL and HESAPISLSIL.
const QString kLineColumns =
    u"FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,MBORC,MALACAK,MASMER,OZELKOD,"
    "KAPANAN,VADE,KUR,YEVNO,TLBORC,TLALACAK,KAYITID"_s;

QString headColumns()
{
    // The names come from the schema of FIS, so a column added there is restored without a change
    // here, provided FISSIL has it too. Columns that only FISSIL has are left behind.
    QStringList names;
    for (const ColumnDef &col : SchemaRegistry::instance().table(u"FIS"_s)->columns)
        names << col.name;
    return names.join(u',');
}

QString voucherName(SqlConnection &c, qint64 counter)
{
    const QString no =
        c.scalar(u"SELECT FISNO FROM FISSIL WHERE COUNTER=?"_s, {counter}).toString();
    return no.isEmpty() ? QString::number(counter) : no;
}

} // namespace

void RestoreDeletedVouchers(SqlConnection &c, const QList<qint64> &counters)
{
    DbTransaction tx(c);
    // Every voucher is checked in this loop before the next one writes the first row. Lines with a
    // null HESAPID pass the account check, as they name no account.
    for (qint64 counter : counters) {
        const qint64 missing =
            c.scalar(u"SELECT COUNT(*) AS VARMI FROM HESAPISLSIL WHERE FISCOUNTER=? AND HESAPID "
                     "IS NOT NULL AND NOT EXISTS (SELECT 1 FROM HESAP WHERE "
                     "HESAP.HESAPID=HESAPISLSIL.HESAPID)"_s,
                     {counter})
                .toLongLong();
        if (missing > 0)
            throw DbError(
                u"%1 numaralı fiş: Aktarılmak Istenen Fiş İçerisindeki Bazı Hesap Kartları "
                "Güncel Hesap Planı İçerisinde Bulunamadı.\r Önce Hesap Kartını "
                "Tanımlayınız.."_s.arg(voucherName(c, counter)));
        // A counter repaired to the highest voucher left may have been drawn again.
        if (c.scalar(u"SELECT COUNT(*) FROM FIS WHERE COUNTER=?"_s, {counter}).toLongLong() > 0)
            throw DbError(u"%1 numaralı fişin sayacı başka bir fişe verilmiş; fiş geri "
                          "alınamaz."_s.arg(voucherName(c, counter)));
    }
    const QString heads = headColumns();
    for (qint64 counter : counters) {
        // The backup rows are removed only after both copies. A counter listed twice does no harm:
        // on its second turn the backup is already empty, so nothing is copied again.
        c.exec(u"INSERT INTO HESAPISL (%1) SELECT %1 FROM HESAPISLSIL WHERE [FISCOUNTER]=?"_s.arg(
                   kLineColumns),
               {counter});
        c.exec(u"INSERT INTO FIS (%1) SELECT %1 FROM FISSIL WHERE [COUNTER]=?"_s.arg(heads),
               {counter});
        c.exec(u"DELETE FROM HESAPISLSIL WHERE [FISCOUNTER]=?"_s, {counter});
        c.exec(u"DELETE FROM FISSIL WHERE [COUNTER]=?"_s, {counter});
    }
    tx.commit();
}

QStringList AccountUsers(SqlConnection &c, qint64 hesapId)
{
    // Every column of the schema that holds an account id, and the cash account of the
    // voucher heads; the lines and the backups of deleted lines are not counted.
    static const QStringList skipped{u"HESAP"_s, u"HESAPISL"_s, u"HESAPISLSIL"_s, u"HESISLSIL"_s};
    QStringList users;
    for (const TableDef &t : SchemaRegistry::instance().tables()) {
        if (skipped.contains(t.name, Qt::CaseInsensitive))
            continue;
        for (const ColumnDef &col : t.columns) {
            const bool account = col.name.endsWith("HESAPID"_L1, Qt::CaseInsensitive) ||
                                 (t.name == "FIS"_L1 && col.name == "KASAID"_L1);
            // A matching name alone is not enough: the column must also be of an integer type to
            // be compared with the bound id.
            if (!account || (col.type != ColumnType::Integer && col.type != ColumnType::BigInt))
                continue;
            const SqlDialect &d = c.dialect();
            const QString sql = u"SELECT 1 FROM %1 WHERE %2=?"_s.arg(d.quoteIdentifier(t.name),
                                                                     d.quoteIdentifier(col.name)) +
                                d.limitClause(1);
            if (c.exec(sql, {hesapId}).next())
                users << t.name + u'.' + col.name;
        }
    }
    return users;
}

void MoveAccountLines(SqlConnection &c, qint64 source, qint64 target, bool deleteSource)
{
    if (source == target)
        throw DbError(u"Aktarılmak Istenen Hesap Kodu , Aktarılacak Hesap Kodu ile Aynı olamaz."
                      "İşlem İptal Edildi."_s);
    DbTransaction tx(c);
    c.exec(u"UPDATE HESAPISL SET HESAPID = ? WHERE HESAPID = ?"_s, {target, source});
    if (deleteSource) {
        // Looked up again inside the transaction even if the caller has asked before, since a
        // record naming the account may have been added in between. A refusal here comes before
        // the commit, so the lines are not moved either.
        const QStringList users = AccountUsers(c, source);
        if (!users.isEmpty())
            throw DbError(u"Hesap kartı silinemez; hâlâ kullanan kayıtlar var: "_s +
                          users.join(u", "_s));
        c.exec(u"DELETE FROM HESAP WHERE HESAPID = ?"_s, {source});
    }
    tx.commit();
}

QString FirstVoucherNumber(const QString &kind, const QString &branch)
{
    if (kind.isEmpty())
        return u"1000000"_s;
    bool numeric = false;
    // Going through a number drops spaces and leading zeros: branch " 007 " with TEDIYE gives 7,
    // then 2, then 00000, so "7200000". An empty branch code does not convert and is refused.
    const qint64 code = branch.trimmed().toLongLong(&numeric);
    if (!numeric || code < 0)
        throw DbError(u"Şube kodu \"%1\" bir sayı olmadığından fiş numarası verilemez; hiçbir fiş "
                      "değiştirilmedi."_s.arg(branch));
    const char digit = kind == "TAHSIL"_L1 ? '1' : kind == "TEDIYE"_L1 ? '2' : '3';
    return QString::number(code) + QLatin1Char(digit) + u"00000"_s;
}

int RenumberVouchers(SqlConnection &c, const QString &kind, const QString &branch,
                     const QString &first)
{
    const qint64 start = first.toLongLong();
    QString where = u"1=1"_s;
    QVariantList binds;
    if (!kind.isEmpty()) {
        where = u"FISTURU=? AND SKODU=?"_s;
        binds = {kind, branch};
    }
    // One statement: the vouchers numbered by their place in date order.
    DbTransaction tx(c);
    const int count = c.scalar(u"SELECT COUNT(*) FROM FIS WHERE "_s + where, binds).toInt();
    // ROW_NUMBER less one makes the first voucher get exactly the start: from 1000000 the rows
    // become 1000000, 1000001 and so on. COUNTER settles the order within a day. KULLANAN takes
    // the old FISNO because the right-hand sides read the row as it was; a second run overwrites
    // it with the numbers of the first.
    c.exec(u"UPDATE FIS SET KULLANAN=FISNO, FISNO=CAST(N.RN + %1 AS VARCHAR(10)) FROM (SELECT "
           "COUNTER AS C, ROW_NUMBER() OVER (ORDER BY TARIH, COUNTER) - 1 AS RN FROM FIS WHERE %2) "
           "N WHERE FIS.COUNTER = N.C"_s.arg(start)
               .arg(where),
           binds);
    tx.commit();
    return count;
}

} // namespace VoucherMaintenance
