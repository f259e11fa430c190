/*
 * Copies vouchers from one company database to another under their own COUNTER and number.
 * ListFilter gives the condition for choosing them, Check tests the chosen ones without writing,
 * and Copy writes them one at a time. Both go through targetAccount, which translates account ids
 * by account code and remembers each answer, so lookups made by Check serve a later Copy on the
 * same object.
 */
#include "VoucherCopy.h"

#include <QSqlQuery>

#include "TFSDM.h"
#include "db/SqlConnection.h"
#include "dm/VoucherWriter.h"

using namespace Qt::StringLiterals;

namespace {

// Copy depends on this order and on there being 16 columns: it reads FISNO at index 2 and FISTURU
// at index 3, and its INSERT has one placeholder for each column.
const QString kCopyHeadColumns =
    u"[COUNTER],TARIH,FISNO,FISTURU,KASAID,ACIKLAMA,BORC,ALACAK,BELGENO,OZELKOD,YETKILI,DBORC,"
    "DALACAK,KULLANAN,YEVNO,SKODU"_s;
// The line columns after HESAPID and before VADE, copied as they are.
const QString kCopyLineColumns =
    u"ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,MBORC,MALACAK,OZELKOD,KAPANAN,KUR,YEVNO,TLBORC,"
    "TLALACAK,KAYITID"_s;
// Must equal the number of names in kCopyLineColumns, since both the reading of a line and its
// placeholders are counted from it.
constexpr int kCopyLineValues = 14;

// A source value as the target takes it: an empty value of any type is none.
QVariant copyValue(const QVariant &value)
{
    return value.isNull() ? QVariant() : value;
}

} // namespace

// Both days are included. Dates are written in the dialect of the source, where the filter is to
// run. A special code of blanks adds no condition, and any other is trimmed and quoted.
QString VoucherCopy::ListFilter(const SqlConnection &source, const QDate &from, const QDate &to,
                                const QString &specialCode)
{
    const SqlDialect &d = source.dialect();
    QString filter = u"FISTURU NOT IN ('TAHSIL','TEDIYE') AND TARIH >= "_s + d.dateLiteral(from) +
                     u" AND TARIH <= "_s + d.dateLiteral(to);
    if (!specialCode.trimmed().isEmpty())
        filter += u" AND OZELKOD IN ("_s + TFSDM::SqlQuote(specialCode.trimmed()) + u")"_s;
    return filter;
}

qint64 VoucherCopy::targetAccount(qint64 sourceAccount)
{
    const auto known = m_accounts.constFind(sourceAccount);
    if (known != m_accounts.constEnd())
        return *known;
    QSqlQuery a =
        m_source.exec(u"SELECT KODU,ACIKLAMA FROM HESAP WHERE HESAPID = ?"_s, {sourceAccount});
    const bool found = a.next();
    const QString code = found ? a.value(0).toString() : QString();
    const QString description = found ? a.value(1).toString() : QString();
    a.finish();
    const qint64 id =
        code.isEmpty()
            ? 0
            : m_target.scalar(u"SELECT COALESCE(HESAPID,0) FROM HESAP WHERE KODU = ?"_s, {code})
                  .toLongLong();
    if (id == 0)
        throw DbError(code + u" Muhasebe Kodlu ve "_s + description + u" Tanımlı Hesap"_s +
                      QLatin1Char('\r') +
                      u"Aktarılmak İstenen Tarafta Açılmamış.Kontrol Ediniz.."_s);
    m_accounts.insert(sourceAccount, id);
    return id;
}

void VoucherCopy::Check(const QList<CopiedVoucher> &vouchers, bool replace)
{
    for (const CopiedVoucher &v : vouchers) {
        QSqlQuery lines = m_source.exec(
            u"SELECT DISTINCT HESAPID FROM OMK_HESAPISL WHERE FISCOUNTER = ?"_s, {v.counter});
        QList<qint64> accounts;
        while (lines.next())
            accounts << lines.value(0).toLongLong();
        lines.finish();
        // The results are dropped on purpose: the call throws for an account the target lacks, and
        // otherwise fills the map.
        for (qint64 a : std::as_const(accounts))
            targetAccount(a);
        // COUNTER is kept by the copy, so the same value in the target's FIS shows an earlier
        // transfer. With replace on, such a voucher is accepted because Copy deletes it first.
        if (!replace &&
            m_target.scalar(u"SELECT COUNT(*) FROM FIS WHERE [COUNTER] = ?"_s, {v.counter})
                    .toInt() > 0)
            throw AlreadyCopied{v.date.toString(u"dd.MM.yyyy"_s) + u" tarihli, "_s + v.number +
                                u" no lu fiş daha önce aktarılmış!"_s};
    }
}

void VoucherCopy::Copy(const QList<CopiedVoucher> &vouchers, bool replace,
                       const std::function<void(const QString &)> &progress)
{
    const auto say = [&](const QString &text) {
        if (progress)
            progress(text);
    };
    VoucherWriter writer(m_target, VoucherNumbers::ForCompany());
    for (int i = 0; i < vouchers.size(); ++i) {
        const CopiedVoucher &v = vouchers.at(i);
        try {
            // Head and lines are read completely and their accounts translated before Write
            // begins, so a missing voucher or account stops this one before its old rows are
            // deleted.
            QSqlQuery h = m_source.exec(
                u"SELECT "_s + kCopyHeadColumns + u" FROM FIS WHERE [COUNTER] = ?"_s, {v.counter});
            if (!h.next())
                throw DbError(u"Fiş kaynak şirkette bulunamadı."_s);
            QVariantList head;
            for (int c = 0; c < 16; ++c)
                head << copyValue(h.value(c));
            h.finish();
            QSqlQuery l = m_source.exec(u"SELECT HESAPID,"_s + kCopyLineColumns +
                                            u",VADE FROM OMK_HESAPISL WHERE FISCOUNTER = ? "
                                            "ORDER BY [COUNTER]"_s,
                                        {v.counter});
            QVariantList lines;
            int count = 0;
            while (l.next()) {
                lines << v.counter << targetAccount(l.value(0).toLongLong());
                for (int c = 1; c <= kCopyLineValues; ++c)
                    lines << copyValue(l.value(c));
                // A due date of zero (or none) is stored as none.
                const QVariant due = l.value(kCopyLineValues + 1);
                lines << (due.isNull() || due.toDate() == QDate(1899, 12, 30) ||
                                  due.toString().trimmed().isEmpty() || due.toString() == "0"_L1
                              ? QVariant()
                              : due);
                ++count;
            }
            l.finish();

            writer.Forget();
            writer.Write([&] {
                // The new rows take the same counter, so the old lines and head must go first.
                if (replace) {
                    writer.Exec(u"DELETE FROM HESAPISL WHERE FISCOUNTER = ?"_s, {v.counter});
                    writer.Exec(u"DELETE FROM FIS WHERE [COUNTER] = ?"_s, {v.counter});
                }
                say(v.number + u" Nolu Fiş Aktarılıyor."_s);
                VoucherHead vh;
                vh.counter = v.counter;
                vh.kind = head.at(3).toString();
                vh.number = head.at(2).toString();
                vh.keepNumber = true;
                // The callback ignores the values it is given, because the copied head already
                // holds its counter and number.
                writer.OpenHead(vh, [&](qint64, const QVariant &) {
                    writer.Exec(u"INSERT INTO FIS ("_s + kCopyHeadColumns +
                                    u") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                                head, VoucherWriter::Way::AlongPrepared);
                });
                say(v.number + u" Nolu Fiş Satirlari Aktarılıyor."_s);
                // A voucher may have a head only; an INSERT with an empty VALUES list would not be
                // valid SQL.
                if (count == 0)
                    return;
                // Two placeholders for counter and account, 14 for the copied columns and one for
                // the due date make 17, so three lines bind 51 values in one statement.
                QString row = u"(?,?"_s + QString(u",?"_s).repeated(kCopyLineValues + 1) + u")"_s;
                QStringList rows;
                for (int r = 0; r < count; ++r)
                    rows << row;
                writer.AddLines(u"FISCOUNTER,HESAPID,"_s + kCopyLineColumns + u",VADE"_s,
                                u"VALUES "_s + rows.join(QLatin1Char(',')), lines);
            });
        } catch (const DbError &e) {
            // The number is the voucher's place in the list, counted from 1: an error at index 2
            // is reported as the third. The loop ends there, with the vouchers before it already
            // written.
            throw DbError(QString::number(i + 1) +
                          u". Fişi Aktarırken Hata Oluştu. Aktarılan fişleri kontrol ediniz. "
                          "Hata Nedeni: "_s +
                          e.message());
        }
    }
}
