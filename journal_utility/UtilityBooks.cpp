#include "UtilityBooks.h"

#include <QFileInfo>

#include "books/BookQueries.h"
#include "db/SqlDialect.h"

using namespace Qt::StringLiterals;

namespace JournalUtility::Books {

namespace {

// The book's statement, KEBIRKODU after KODU when asked for; an unnumbered voucher (NULL)
// sorts first on both kinds. The heads are read first and their lines by them (the planner
// of the file kind would otherwise start from a small chart and look up a head for every
// line).
QString book(const SqlDialect &d, const Range &r, bool ledger)
{
    const QString caption = d.concat({BookQueries::DateText(d, u"FIS.TARIH"_s), u"' '"_s,
                                      d.ifNull(u"FIS.FISNO"_s, u"''"_s), u"'  '"_s,
                                      d.ifNull(u"FIS.FISTURU"_s, u"''"_s)});
    QString sql = u"SELECT FIS.FISNO, CASE FIS.FISTURU WHEN 'ACILIS' THEN '1' WHEN 'TAHSIL' "
                  "THEN '2' WHEN 'TEDIYE' THEN '3' WHEN 'MAHSUP' THEN '4' END AS FT, "
                  "FIS.FISTURU, FIS.TARIH, 1 AS FONT, "_s +
                  d.monthOf(u"FIS.TARIH"_s) + u" AS AY, HESAP.ACIKLAMA AS HESAPADI, "_s + caption +
                  u" AS A, HESAP.KODU"_s;
    if (ledger)
        sql += u", SUBSTR(HESAP.KODU, 1, 3) AS KEBIRKODU"_s;
    const QString dates =
        u"FIS.TARIH BETWEEN "_s + d.dateLiteral(r.from) + u" AND "_s + d.dateLiteral(r.to);
    sql += u", HESAPISL.ACIKLAMA, HESAPISL.BORC, HESAPISL.ALACAK, FIS.YEVNO, CASE WHEN "
           "HESAPISL.BORC > 0 THEN 1 ELSE 2 END AS BA FROM FIS CROSS JOIN HESAPISL CROSS JOIN "
           "HESAP WHERE HESAPISL.FISCOUNTER = FIS.[COUNTER] AND HESAP.HESAPID = "
           "HESAPISL.HESAPID AND FIS.SKODU = "_s +
           SqlDialect::quote(r.branch) + u" AND "_s;
    if (!ledger) {
        // The branch's heads come in journal-number order by IX_FIS_SUBEYEVNO, their lines
        // in their order by the head: nothing is sorted. The dates are a test on each head,
        // written so that no date index is taken for the way in.
        return sql + u"CASE WHEN "_s + dates +
               u" THEN 1 ELSE 0 END = 1 ORDER BY FIS.YEVNO NULLS FIRST, FIS.FISNO NULLS FIRST, "
               "FIS.TARIH, FIS.[COUNTER], HESAPISL.[COUNTER]"_s;
    }
    sql += dates;
    if (!r.firstCode.isEmpty() && !r.lastCode.isEmpty())
        sql += u" AND SUBSTR(HESAP.KODU, 1, 3) BETWEEN "_s + SqlDialect::quote(r.firstCode) +
               u" AND "_s + SqlDialect::quote(r.lastCode);
    return sql + u" ORDER BY HESAP.KODU, FIS.TARIH, FIS.YEVNO NULLS FIRST, HESAPISL.[COUNTER]"_s;
}

} // namespace

QString JournalBook(const SqlDialect &d, const Range &r)
{
    return book(d, r, false);
}

QString GeneralLedger(const SqlDialect &d, const Range &r)
{
    return book(d, r, true);
}

QString DeliveredFileTarget(const QString &programFolder, const QString &deliveredFile)
{
    const QString upper = deliveredFile.toUpper();
    QString folder;
    for (const char16_t *kind : {u"FR3", u"TNM", u"RPR"})
        if (upper.contains(u"."_s + QString::fromUtf16(kind)))
            folder = QString::fromUtf16(kind);
    if (folder.isEmpty())
        return {};
    QString root = programFolder;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root + folder + QLatin1Char('/') + QFileInfo(deliveredFile).fileName();
}

} // namespace JournalUtility::Books
