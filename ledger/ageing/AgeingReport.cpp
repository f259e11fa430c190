/*
 * Builds the ageing report of open items as a report file holding its own SQL. WriteReport() loads
 * a template, has Rewrite() put the statement from Select() on its first line and the title on its
 * sixth, and saves the result to the Temp folder. Select() leaves placeholder words in the
 * statement, and Rewrite() replaces them in a fixed order, since some replacements would spoil
 * others. The amounts rest on KAPANAN, so the matching of payments has to run before the report is
 * opened.
 */
#include "AgeingReport.h"

#include <QFile>
#include <QStringList>

#include "TFDM.h"
#include "TFSDM.h"
#include "db/SqlDialect.h"
#include "db/SqlTextBuilders.h"
#include "fs/ProgramFolder.h"
#include "text/TextCodecs.h"

namespace Ageing {

namespace {

bool suppliers(const Choice &c)
{
    return c.kind == Kind::Suppliers;
}

// The result ends in AND, so it can stand directly in front of another condition. The 326 report
// is not limited to a branch, even when the user has one.
QString branchPrefix(const Choice &c, const QString &column)
{
    if (c.kind == Kind::Accounts326 || c.branchCode.isEmpty())
        return QString();
    return column + u"="_s + SqlDialect::quote(c.branchCode) + u" AND "_s;
}

// Returns the error text, empty on success. Carriage returns are dropped so that later splitting
// needs to look for line feeds only.
QString readText(const QString &name, QString &text)
{
    QFile file(ProgramFolder::resolve(u"Rpr\\"_s + name));
    if (!file.open(QIODevice::ReadOnly))
        return file.fileName() + u" : "_s + file.errorString();
    text = TextCodecs::decodeText(file.readAll());
    text.remove(QLatin1Char('\r'));
    return QString();
}

} // namespace

QList<int> BucketEnds(Kind kind)
{
    // The 326 report shares the customers' section.
    const QString section = kind == Kind::Suppliers ? u"Satici Yaslandirma Araliklari"_s
                                                    : u"Alici Yaslandirma Araliklari"_s;
    const int defaults[] = {15, 30, 45, 60, 90};
    QList<int> ends;
    for (int i = 0; i < 5; ++i) {
        const QString def = QString::number(defaults[i]);
        bool ok = false;
        // The keys count from 1: i = 0 reads "1.donem sonu gunu" with default 15. A text such as
        // "abc" fails the conversion and gives 15 again.
        const int value = FSDM->ReadConfigValue(section, u"%1.donem sonu gunu"_s.arg(i + 1), def)
                              .trimmed()
                              .toInt(&ok);
        ends << (ok ? value : defaults[i]);
    }
    return ends;
}

// Needs at least five ascending values in c.ends, as each bucket starts the day after the previous
// one ends.
QString Select(const Choice &c, const SqlDialect &d)
{
    // Every sum of an account comes from one grouped pass over its lines (the lines read once,
    // the age worked out once a line), joined to the accounts; the columns, placeholders and
    // conditions are the report's.
    const QString y = branchPrefix(c, u"HI.SKODU"_s);
    // Suppliers are invoiced on the credit side and paid on the debit side; customers and the 326
    // accounts are the other way round.
    const QString invoice = suppliers(c) ? u"ALACAK"_s : u"BORC"_s;
    const QString payment = suppliers(c) ? u"BORC"_s : u"ALACAK"_s;
    // There is no ELSE, so the sum is NULL, not 0, when no line of the account meets the bounds.
    // The TOPFATURA condition below relies on this.
    const auto sumWhen = [](const QString &bounds, const QString &amount) {
        return u"SUM(CASE WHEN %1 THEN %2 END)"_s.arg(bounds, amount);
    };
    const auto between = [](int from, int to) {
        return u"(L.GUN>=%1) AND (L.GUN<=%2)"_s.arg(from).arg(to);
    };
    const QString open = u"L.BORCALACAK-L.KAPANAN"_s;
    const QList<int> &e = c.ends;

    QString s = u"SELECT "_s;
    if (suppliers(c))
        s += u"H.OZELKOD2 AS IHALE,"_s;
    s += u"H.KODU,H.ACIKLAMA,H.ACIKLAMA2,H.ACIKLAMA3,H.EK1,H.EK2,H.EK3,H.EK4,H.DOVTURU,"
         "A.HFATURA,A.HODEME,A.TOPFATURA,A.TOPODEME,(A.TOPFATURA-A.TOPODEME) AS BAKIYE,"
         "A.BORC15ALTI,A.BORC1630,A.BORC3145,A.BORC4660,A.BORC6190,A.BORC91USTU"_s;
    s += u" FROM HESAP AS H INNER JOIN (SELECT L.KODU AS LKODU,"_s;
    s += u"SUM(L.%1) AS HFATURA,SUM(L.%2) AS HODEME,"_s.arg(invoice, payment);
    s += sumWhen(u"(L.GUN>=0)"_s, u"L.HESAPFATURA"_s) + u" AS TOPFATURA,"_s;
    s += sumWhen(u"(L.GUN>=0)"_s, u"L.HESAPODEME"_s) + u" AS TOPODEME,"_s;
    s += sumWhen(between(0, e[0]), open) + u" AS BORC15ALTI,"_s;
    // With ends 15 and 30 this covers days 16 to 30: an item of 100 with 40 matched, aged 16 days,
    // adds 60 here. The column names stay the same when other ends are configured.
    s += sumWhen(between(e[0] + 1, e[1]), open) + u" AS BORC1630,"_s;
    s += sumWhen(between(e[1] + 1, e[2]), open) + u" AS BORC3145,"_s;
    s += sumWhen(between(e[2] + 1, e[3]), open) + u" AS BORC4660,"_s;
    s += sumWhen(between(e[3] + 1, e[4]), open) + u" AS BORC6190,"_s;
    s += sumWhen(u"(L.GUN>=%1)"_s.arg(e[4] + 1), open) + u" AS BORC91USTU"_s;
    // The supplier report lists only accounts with a line of the chosen tenders.
    if (suppliers(c)) {
        // The flag belongs to the account, not to the line: one matching line lets the account in
        // with the sums of all its lines. An account with both tender and plain lines thus appears
        // under Only and under Without with equal totals.
        QString tender;
        switch (c.tender) {
        case Tender::Only: tender = u"(L.OZELKOD<>'')"_s; break;
        case Tender::Without: tender = u"((L.OZELKOD) IS NULL OR (L.OZELKOD=''))"_s; break;
        case Tender::Both: tender = u"(1=1)"_s; break;
        }
        s += u",MAX(CASE WHEN %1 THEN 1 ELSE 0 END) AS IHALESECIM"_s.arg(tender);
    }
    s += u" FROM (SELECT HI.KODU,HI.BORC,HI.ALACAK,HI.DBORC,HI.DALACAK,HI.KAPANAN,HI.OZELKOD,"
         "(BUGUN-TARIH) AS GUN FROM HESAPISL2 AS HI WHERE "_s;
    // Each line's age worked out once on the file kind, the pass shared out on the server.
    s += y + u"HI.KODU LIKE  'AAAA%'"_s + SqlTextBuilders::derivedTableEnd(d) +
         u") AS L GROUP BY L.KODU) AS A ON A.LKODU=H.KODU"_s;

    // This balance counts lines of any age, also those dated after the ageing date, which the TOP
    // sums and the buckets leave out.
    s += u" WHERE H.KODU LIKE  'AAAA%' AND ((A.HFATURA-A.HODEME)>0)"_s;
    if (suppliers(c))
        s += u" AND A.IHALESECIM=1"_s;
    // NULL here means the account has no amount aged 0 days or more, so there is nothing to age.
    if (c.kind != Kind::Accounts326)
        s += u" AND A.TOPFATURA IS NOT NULL"_s;
    // A supplier whose open total is a few kuruş is left out.
    if (suppliers(c))
        s += u" AND (A.TOPFATURA-A.TOPODEME)>0.1"_s;
    s += u" ORDER BY H.KODU"_s;
    return s;
}

QString Rewrite(const QString &templateText, const Choice &c, const SqlDialect &d)
{
    QStringList lines = QString(templateText).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    // The title goes to lines[5], so a shorter template is padded to six lines.
    while (lines.size() < 6)
        lines << QString();
    lines[0] = Select(c, d);
    QString text = lines.join(QLatin1Char('\n'));

    // The difference has to go first, while both words still stand side by side; replacing BUGUN
    // alone would break the pattern. TARIH comes last, so that due dates also reach the new
    // expression.
    text.replace(u"BUGUN-TARIH"_s, SqlTextBuilders::dayDifference(d, u"BUGUN"_s, u"TARIH"_s));
    text.replace(u"BUGUN"_s, d.dateLiteral(c.date));
    text.replace(u"AAAA"_s, c.prefix);
    if (c.dueDate)
        text.replace(u"TARIH"_s, u"VADE"_s);
    lines = text.split(QLatin1Char('\n'));
    // Taken before the amount words and H.DOVTURU are replaced, so the copy can get the foreign
    // currency columns and keep the account's own currency.
    QString copy = lines[0];

    const bool sup = suppliers(c);
    const auto sides = [&](QString &t, const QString &item, const QString &pay) {
        t.replace(u"BORCALACAK"_s, item);
        t.replace(u"HESAPFATURA"_s, item);
        t.replace(u"HESAPODEME"_s, pay);
    };
    text = lines.join(QLatin1Char('\n'));
    sides(text, sup ? u"ALACAK"_s : u"BORC"_s, sup ? u"BORC"_s : u"ALACAK"_s);
    text.replace(u"H.DOVTURU"_s, SqlDialect::quote(c.mainCurrency) + u" AS DVZ"_s);
    lines = text.split(QLatin1Char('\n'));

    if (c.accountCurrency) {
        sides(copy, sup ? u"DALACAK"_s : u"DBORC"_s, sup ? u"DBORC"_s : u"DALACAK"_s);
        QString lira = lines[0];
        // Added after H.DOVTURU was replaced above, or the condition itself would turn into a
        // quoted currency with an alias. The inner query uses the alias HI, so only the outer
        // WHERE matches.
        lira.replace(u"WHERE H.KODU"_s,
                     u"WHERE ((H.DOVTURU IS NULL)OR(H.DOVTURU ='')) AND H.KODU"_s);
        copy.replace(u"WHERE H.KODU"_s,
                     u"WHERE NOT((H.DOVTURU IS NULL)OR(H.DOVTURU ='')) AND H.KODU"_s);
        // A part of a UNION cannot carry its own ORDER BY, so a condition that is always true
        // takes its place and one common order follows at the end.
        lira.replace(u"ORDER BY H.KODU"_s, u"AND 1=1"_s);
        copy.replace(u"ORDER BY H.KODU"_s, u"AND 1=1"_s);
        lines[0] = lira + u" UNION ALL "_s + copy + u" ORDER BY DVZ,KODU"_s;
        for (QString &l : lines)
            l.replace(u"[DVZ] "_s, u"[^DVZ]"_s);
    }

    const QString title = c.kind == Kind::Suppliers   ? u"  Satıcılar Yaşlandırma Raporu ("_s
                          : c.kind == Kind::Customers ? u"  Alıcılar Yaşlandırma Raporu ("_s
                                                      : u"  326 Yaşlandırma Raporu ("_s;
    lines[5] = QString(c.kind == Kind::Accounts326 ? 18 : 19, QLatin1Char(' ')) + c.branchName +
               title + c.date.toString(u"dd.MM.yyyy"_s) + u")"_s;
    return lines.join(QLatin1Char('\n'));
}

QString ReportName(Kind kind)
{
    switch (kind) {
    case Kind::Suppliers: return u"YASLANS.Rpr"_s;
    case Kind::Customers: return u"YASLANA.Rpr"_s;
    case Kind::Accounts326: break;
    }
    return u"YASLANA2.Rpr"_s;
}

void YASLANSATICI(TFDM &dm, const QDate &cutOff, const QString &prefix, bool currency)
{
    dm.CloseOpenItemsFifo(u"BORC KAPATMA"_s, prefix, currency, cutOff);
}

QString WriteReport(const Choice &c)
{
    const QString name = ReportName(c.kind);
    QString text;
    // A failure on the report's own template stays silent; only when the common one fails too is
    // an error shown.
    if (!readText(name, text).isEmpty()) {
        const QString error = readText(CommonTemplate, text);
        if (!error.isEmpty()) {
            FSDM->ShowError(error);
            return {};
        }
    }
    // The template itself is never written: a run's rewrite (a currency break, due dates)
    // must not reach the next run.
    const QString path = ProgramFolder::ensureFolder(u"Temp"_s) + QLatin1Char('/') + name.toUpper();
    const QString result = Rewrite(text, c, FSDM->Dialect());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QString(result).replace(QLatin1Char('\n'), u"\r\n"_s).toUtf8()) < 0) {
        FSDM->ShowError(file.fileName() + u" : "_s + file.errorString());
        return {};
    }
    // The local file object closes on return, so the text is flushed before the caller opens the
    // path.
    return path;
}

} // namespace Ageing
