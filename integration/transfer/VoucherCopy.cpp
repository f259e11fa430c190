/*
 * Moves vouchers between two company databases in two passes over the same selection: Check only
 * reads and tests, then Copy reads the vouchers again and writes them. Both walk the selection in
 * parts, so that one list of counters fetches many vouchers at once. Copy holds a part's heads and
 * lines in memory by COUNTER, and copyOne hands them to the writer one voucher at a time. The
 * account map filled by Check stays in the object and spares Copy the lookups. Copy does not
 * repeat the test for vouchers already present, so Check must come first.
 */
#include "VoucherCopy.h"

#include <QSet>
#include <QSqlQuery>

#include "TFSDM.h"
#include "db/SqlConnection.h"
#include "dm/VoucherWriter.h"

using namespace Qt::StringLiterals;

namespace {

// The order matters: COUNTER at place 0 keys the heads, and copyOne takes FISNO from place 2 and
// FISTURU from place 3. The loop in read and the question marks of the head's INSERT count the
// same 16 columns and must change with this list.
const QString kCopyHeadColumns =
    u"[COUNTER],TARIH,FISNO,FISTURU,KASAID,ACIKLAMA,BORC,ALACAK,BELGENO,OZELKOD,YETKILI,DBORC,"
    "DALACAK,KULLANAN,YEVNO,SKODU"_s;
// The line columns after HESAPID and before VADE, copied as they are.
const QString kCopyLineColumns =
    u"ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,MBORC,MALACAK,OZELKOD,KAPANAN,KUR,YEVNO,TLBORC,"
    "TLALACAK,KAYITID"_s;
// The number of names in kCopyLineColumns. A line as read has three values more: FISCOUNTER at 0,
// HESAPID at 1, these columns at 2 to 15 and VADE at 16.
constexpr int kCopyLineValues = 14;
// The amounts among them: a line stores none of them as 0, as the voucher lines' view does.
const QStringList kCopyLineAmounts{u"BORC"_s,  u"ALACAK"_s,  u"DBORC"_s,  u"DALACAK"_s,
                                   u"MBORC"_s, u"MALACAK"_s, u"TLBORC"_s, u"TLALACAK"_s};

// Vouchers are read and checked in parts of this many, each part in a few statements.
constexpr int kCopyPart = 500;

QString copyCounters(const QList<CopiedVoucher> &part)
{
    QStringList ids;
    for (const CopiedVoucher &v : part)
        ids << QString::number(v.counter);
    return u"("_s + ids.join(QLatin1Char(',')) + u")"_s;
}

// Gives step each part with the place of its first voucher in the whole selection: 1200 vouchers
// make parts at 0, 500 and 1000, the last of 200. An empty selection makes no call, so no empty IN
// list is built.
void eachCopyPart(const QList<CopiedVoucher> &vouchers,
                  const std::function<void(int first, const QList<CopiedVoucher> &)> &step)
{
    for (int first = 0; first < vouchers.size(); first += kCopyPart)
        step(first, vouchers.mid(first, kCopyPart));
}

// A source value as the target takes it: an empty value of any type is none.
QVariant copyValue(const QVariant &value)
{
    return value.isNull() ? QVariant() : value;
}

} // namespace

// Both end dates belong to the range. A voucher whose FISTURU is NULL is not listed, because NOT
// IN does not hold for it. A special code of blanks alone counts as none.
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

// Goes from the source HESAPID to its KODU and from that code to the target's HESAPID. A source
// account that is missing or has no code, and a code the target lacks, both end as id 0 and throw.
// Only found accounts enter the map, so one opened after a failure is found at the next try.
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

// Tests accounts before duplicates within each part and stops at the first problem, so a duplicate
// among the first 500 vouchers is reported before a missing account among the next 500.
void VoucherCopy::Check(const QList<CopiedVoucher> &vouchers, bool replace)
{
    eachCopyPart(vouchers, [&](int, const QList<CopiedVoucher> &part) {
        const QString ids = copyCounters(part);
        QSqlQuery lines = m_source.exec(
            u"SELECT DISTINCT HESAPID FROM OMK_HESAPISL WHERE FISCOUNTER IN "_s + ids);
        QList<qint64> accounts;
        while (lines.next())
            accounts << lines.value(0).toLongLong();
        lines.finish();
        for (qint64 a : std::as_const(accounts))
            targetAccount(a);
        if (replace)
            return;
        QSet<qint64> held;
        QSqlQuery there = m_target.exec(u"SELECT [COUNTER] FROM FIS WHERE [COUNTER] IN "_s + ids);
        while (there.next())
            held.insert(there.value(0).toLongLong());
        there.finish();
        for (const CopiedVoucher &v : part)
            if (held.contains(v.counter))
                throw AlreadyCopied{v.date.toString(u"dd.MM.yyyy"_s) + u" tarihli, "_s + v.number +
                                    u" no lu fiş daha önce aktarılmış!"_s};
    });
}

// A voucher no longer in the source has no entry in heads, which copyOne refuses; one without
// lines has no entry in lines, which it accepts.
VoucherCopy::Part VoucherCopy::read(const QList<CopiedVoucher> &part)
{
    Part p;
    const QString ids = copyCounters(part);
    QSqlQuery h =
        m_source.exec(u"SELECT "_s + kCopyHeadColumns + u" FROM FIS WHERE [COUNTER] IN "_s + ids);
    while (h.next()) {
        QVariantList head;
        for (int c = 0; c < 16; ++c)
            head << copyValue(h.value(c));
        p.heads.insert(h.value(0).toLongLong(), head);
    }
    h.finish();
    QSqlQuery l = m_source.exec(u"SELECT FISCOUNTER,HESAPID,"_s + kCopyLineColumns +
                                u",VADE FROM OMK_HESAPISL WHERE FISCOUNTER IN "_s + ids +
                                u" ORDER BY FISCOUNTER,[COUNTER]"_s);
    while (l.next()) {
        QVariantList line;
        for (int c = 0; c < kCopyLineValues + 3; ++c)
            line << copyValue(l.value(c));
        p.lines[l.value(0).toLongLong()].append(line);
    }
    l.finish();
    return p;
}

void VoucherCopy::Copy(const QList<CopiedVoucher> &vouchers, bool replace,
                       const std::function<void(const QString &)> &progress)
{
    const auto say = [&](const QString &text) {
        if (progress)
            progress(text);
    };
    VoucherWriter writer(m_company);
    eachCopyPart(vouchers, [&](int first, const QList<CopiedVoucher> &part) {
        const Part p = read(part);
        for (int i = 0; i < part.size(); ++i) {
            const CopiedVoucher &v = part.at(i);
            try {
                copyOne(writer, v, p, replace, say);
            } catch (const DbError &e) {
                // The position counts over the whole selection: the third voucher of the second
                // part is 500 + 2 + 1 = 503.
                throw DbError(QString::number(first + i + 1) +
                              u". Fişi Aktarırken Hata Oluştu. Aktarılan fişleri kontrol "
                              "ediniz. Hata Nedeni: "_s +
                              e.message());
            }
        }
    });
}

void VoucherCopy::copyOne(VoucherWriter &writer, const CopiedVoucher &v, const Part &p,
                          bool replace, const std::function<void(const QString &)> &say)
{
    const auto head = p.heads.constFind(v.counter);
    if (head == p.heads.constEnd())
        throw DbError(u"Fiş kaynak şirkette bulunamadı."_s);
    // The lines go straight into the table with the amounts they bring, so that the writer
    // totals the head from them instead of summing the lines again.
    static const QStringList columns = QStringList{u"FISCOUNTER"_s, u"HESAPID"_s} +
                                       kCopyLineColumns.split(QLatin1Char(',')) +
                                       QStringList{u"VADE"_s};
    // Runs parallel to columns and to a line as read, so one index serves all three. A NULL BORC
    // at place 3 becomes 0, while a NULL KUR at place 11 stays NULL.
    static const QList<bool> amount = [] {
        QList<bool> a;
        for (const QString &c : columns)
            a << kCopyLineAmounts.contains(c);
        return a;
    }();
    // One flat list with 17 values for each line, in the order of columns: three lines make 51
    // values. It is built before the write begins, so a missing account throws before the target's
    // old voucher is deleted.
    QVariantList lines;
    const QList<QVariantList> sourceLines = p.lines.value(v.counter);
    for (const QVariantList &l : sourceLines) {
        lines << v.counter << targetAccount(l.at(1).toLongLong());
        for (int c = 2; c < kCopyLineValues + 2; ++c)
            lines << (amount.at(c) && l.at(c).isNull() ? QVariant(0) : l.at(c));
        // A due date of zero (or none) is stored as none.
        const QVariant &due = l.at(kCopyLineValues + 2);
        const QDate day = due.toDate();
        lines << (due.isNull() || due.toString().trimmed().isEmpty() || due.toString() == "0"_L1 ||
                          (day.isValid() && day.year() < 1901)
                      ? QVariant()
                      : due);
    }
    writer.Forget();
    writer.Write([&] {
        if (replace) {
            // If the target has no voucher of this COUNTER, both statements match no row, so
            // replace also works for vouchers that are new there.
            writer.Exec(u"DELETE FROM HESAPISL WHERE FISCOUNTER = ?"_s, {v.counter});
            writer.Exec(u"DELETE FROM FIS WHERE [COUNTER] = ?"_s, {v.counter});
        }
        say(v.number + u" Nolu Fiş Aktarılıyor."_s);
        VoucherHead vh;
        vh.counter = v.counter;
        vh.kind = head->at(3).toString();
        vh.number = head->at(2).toString();
        vh.keepNumber = true;
        writer.OpenHead(vh, [&](qint64, const QVariant &) {
            writer.Exec(u"INSERT INTO FIS ("_s + kCopyHeadColumns +
                            u") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                        *head, VoucherWriter::Way::AlongPrepared);
        });
        say(v.number + u" Nolu Fiş Satirlari Aktarılıyor."_s);
        // Leaves the write with the head alone: a voucher without lines is still copied.
        if (sourceLines.isEmpty())
            return;
        writer.AddRows(columns, lines);
    });
}
