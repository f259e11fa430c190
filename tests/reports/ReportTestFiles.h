#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

#include "TFSDM.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;

// Text files of the report tests: written with CR LF as the program's own are, read back as
// lines.
namespace ReportTestFiles {

inline void write(const QString &path, const QStringList &lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write((lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
}

inline QStringList read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
}

// A query report over amounts: codes, names and amounts of the table that fillAmounts makes,
// with the first output kind.
inline const QStringList kAmountDefinition = {
    u"SELECT R.KODU AS KODU, R.ADI AS ADI, R.TUTAR AS TUTAR FROM RPTEST R WHERE R.TUTAR > 0 "
    "ORDER BY R.KODU"_s,
    u"0"_s,
    u"          BAKİYE LİSTESİ"_s,
    u""_s,
    u"  Kodu   Adı              Tutar"_s,
    u"  ------ ---------------- -------------"_s,
    u"{ [KODU] [ADI           ] [$TUTAR:N    ]}"_s,
};

// The table RPTEST: K01, K02 ... with the amounts 0.25, 50.25, 100.25 ...
inline void fillAmounts(TFSDM &sdm, int rows = 5)
{
    sdm.DB.exec(u"CREATE TABLE RPTEST (KODU VARCHAR(10), ADI VARCHAR(40), TUTAR NUMERIC(19,4))"_s);
    for (int i = 0; i < rows; ++i)
        sdm.DB.exec(
            u"INSERT INTO RPTEST VALUES ('K%1', 'Ad %1', %2)"_s.arg(i + 1, 2, 10, QLatin1Char('0'))
                .arg(i * 50 + 0.25));
    TestDb::readableForReports(sdm.DB, {u"RPTEST"_s});
}

} // namespace ReportTestFiles
