#include "StatementWorkbook.h"

#include <QStringList>

#include "TFSDM.h"
#include "db/SqlDialect.h"
#include "text/WorkstationLocale.h"
#include "xlsx/XlsxTemplate.h"

using namespace Qt::StringLiterals;

namespace StatementWorkbook {

const Choice kChoices[9] = {{u"1-Bilanço Tablosu", "MTBilanco"},
                            {u"2-Gelir Tablosu", "MTGelir"},
                            {u"3-Nakit Akım Tablosu", "MTNakitAkim"},
                            {u"4-Fon Akım Tablosu", "MTFonAkim"},
                            {u"5-Kar Dağıtım Tablosu", "MTKarDagitim"},
                            {u"6-Özkaynaklar Değişim", "MTOzkaynaklar"},
                            {u"7-Ek Tablo 1", "MTEk1"},
                            {u"8-Ek Tablo 2", "MTEk2"},
                            {u"9-Ek Tablo 3", "MTEk3"}};

QString SumsQuery(const SqlDialect &d, const QString &branchCode, const QDate &from,
                  const QDate &to)
{
    // One pass over the lines up to the period's end, each account's sums before the period
    // (flag 1) and within it (flag 0), then those few rows under the chart's codes. The lines
    // before the period and those within it are exactly the lines dated up to its end
    // (before its start, when the period is empty).
    const QString start = d.dateLiteral(from);
    const QString lines =
        u" FROM HESAPISL L INNER JOIN FIS ON L.FISCOUNTER = FIS.[COUNTER] WHERE FIS.TARIH "_s +
        (from <= to ? u"<= "_s + d.dateLiteral(to) : u"< "_s + start) +
        (branchCode.isEmpty() ? QString() : u" AND FIS.SKODU="_s + SqlDialect::quote(branchCode));
    const QString before = u"FIS.TARIH < "_s + start;
    QString perAccount, debit, credit, account, flagOf;
    if (!d.isServer()) {
        // The file kind sorts the lines for the grouping: by one whole number that holds the
        // account and the flag (twice the account, one more before the period), the key its
        // sorter compares fastest.
        const QString key = u"L.HESAPID * 2 + (CASE WHEN "_s + before + u" THEN 1 ELSE 0 END)"_s;
        perAccount = u"SELECT "_s + key + u" AS K, SUM(L.BORC) AS B, SUM(L.ALACAK) AS A"_s + lines +
                     u" GROUP BY "_s + key + u") A"_s;
        debit = u"SUM(A.B)"_s;
        credit = u"SUM(A.A)"_s;
        account = u"A.K / 2"_s;
        flagOf = u"A.K % 2"_s;
    } else {
        // The server hashes the groups: grouped by the account alone, so that it sees how few
        // they are and shares the pass among its workers, the two sets side by side and each
        // account then taken twice (P.K).
        const auto sumOf = [&](const char *column, const QString &when) {
            return u"SUM(CASE WHEN "_s + when + u" THEN L."_s + QLatin1String(column) + u" END)"_s;
        };
        const QString within = u"FIS.TARIH >= "_s + start;
        perAccount =
            u"SELECT L.HESAPID AS HESAPID, "_s + sumOf("BORC", before) + u" AS OB, "_s +
            sumOf("ALACAK", before) + u" AS OA, "_s + sumOf("BORC", within) + u" AS B, "_s +
            sumOf("ALACAK", within) + u" AS A"_s + lines +
            u" GROUP BY L.HESAPID) A CROSS JOIN (SELECT 0 AS O UNION ALL SELECT 1 AS O) P"_s;
        debit = u"SUM(CASE WHEN P.O = 1 THEN A.OB ELSE A.B END)"_s;
        credit = u"SUM(CASE WHEN P.O = 1 THEN A.OA ELSE A.A END)"_s;
        account = u"A.HESAPID"_s;
        flagOf = u"P.O"_s;
    }
    const QString code = u"SUBSTR(HESAP.KODU, 1, 3)"_s;
    const QString key = u"CASE WHEN "_s + flagOf + u" = 1 THEN "_s + d.concat({u"'O'"_s, code}) +
                        u" ELSE "_s + code + u" END"_s;
    return u"SELECT HKODU, SUM(TBORC) AS BORC, SUM(TALACAK) AS ALACAK, SUM(TBORCB) AS BORCB, "
           "SUM(TALACAKB) AS ALACAKB FROM (SELECT "_s +
           key + u" AS HKODU, "_s + debit + u" AS TBORC, "_s + credit + u" AS TALACAK, "_s + debit +
           u" - "_s + credit + u" AS TBORCB, "_s + credit + u" - "_s + debit +
           u" AS TALACAKB FROM ("_s + perAccount + u" INNER JOIN HESAP ON HESAP.HESAPID = "_s +
           account + u" GROUP BY "_s + key +
           u" UNION ALL SELECT KODU, 0, 0, 0, 0 FROM HESAP WHERE LENGTH(KODU) = 3"
           " UNION ALL SELECT "_s +
           d.concat({u"'O'"_s, u"KODU"_s}) +
           u", 0, 0, 0, 0 FROM HESAP WHERE LENGTH(KODU) = 3) TBL2 GROUP BY HKODU "
           "ORDER BY HKODU"_s;
}

bool Fill(XlsxTemplate &book, const QVector<SumsRow> &rows, const Heading &h)
{
    const QString sheet = u"MIZAN"_s;
    if (!book.hasSheet(sheet))
        return false;
    const QStringList titles = {u"HKODU"_s, u"BORC"_s, u"ALACAK"_s, u"BORCB"_s, u"ALACAKB"_s};
    const int columns[] = {1, 3, 4, 5, 6}; // A, C, D, E, F
    const int c = int(titles.size());
    QList<XlsxTemplate::CellValue> cells;
    cells.reserve(5 * (rows.size() + 1) + 12);
    for (int i = 0; i < 5; ++i)
        cells.append({kFirstRow - 1, columns[i], titles.at(i)});
    int n = kFirstRow;
    for (const SumsRow &r : rows) {
        cells.append({n, 1, r.key});
        cells.append({n, 3, r.debit});
        cells.append({n, 4, r.credit});
        cells.append({n, 5, r.debitBalance});
        cells.append({n, 6, r.creditBalance});
        ++n;
    }
    cells.append({1, 1, u"Sarvona"_s});
    cells.append({2, 1, h.companyTitle});
    cells.append({1, c, WorkstationLocale::dateText(h.now.date())});
    cells.append({2, c, h.now.time().toString(u"HH:mm"_s)});
    if (!h.title.trimmed().isEmpty())
        cells.append({3, 1, h.title.trimmed()});
    cells.append({10, 8, WorkstationLocale::dateText(h.workStart)});
    cells.append({11, 8, WorkstationLocale::dateText(h.from.addDays(-1))});
    cells.append({12, 8, WorkstationLocale::dateText(h.from)});
    cells.append({13, 8, WorkstationLocale::dateText(h.to)});
    book.setCells(sheet, cells);

    const QString cn = TFSDM::ExcelColumnName(c);
    book.setAlignment(sheet, cn + u"1:"_s + cn + u"2"_s, XlsxTemplate::Align::Right);
    book.setFontSize(sheet, u"A1:Z1"_s, 8);
    book.setFontSize(sheet, u"A2:Z2"_s, 8);
    book.merge(sheet, u"A3:"_s + cn + u"3"_s);
    book.setAlignment(sheet, u"A3:"_s + cn + u"3"_s, XlsxTemplate::Align::Centre);
    book.setFontSize(sheet, u"A3:Z3"_s, 14);
    book.setFontColour(sheet, u"A3:Z3"_s, 8388608);

    if (h.names) {
        for (int row = kFirstRow; row <= kLastNamedRow; ++row) {
            // The keys just written, then what the workbook holds below them.
            const qsizetype i = row - kFirstRow;
            const QString t = i < rows.size()
                                  ? rows.at(i).key
                                  : book.cell(sheet, u"A"_s + QString::number(row)).toString();
            if (t.isEmpty() || t < "100"_L1 || t > "999"_L1)
                continue;
            const QString r = u"=Mizan!R"_s + QString::number(row) + u"C"_s;
            book.addName(u"H"_s + t + u"B"_s, r + u"3"_s);
            book.addName(u"H"_s + t + u"A"_s, r + u"4"_s);
            book.addName(u"H"_s + t + u"BB"_s, r + u"5"_s);
            book.addName(u"H"_s + t + u"AB"_s, r + u"6"_s);
        }
    }
    book.setFullCalcOnLoad(true);
    return true;
}

} // namespace StatementWorkbook
