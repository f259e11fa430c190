#pragma once
// A company of the register's tests: the branch "01" logged in, the work period around
// today, the posting accounts of the branch, two groups, a supplier and a buyer, and a
// writer of cards that fills what a test does not name.
#include <QDate>
#include <QSqlQuery>
#include <QVariantMap>

#include "TFDM.h"
#include "TestDb.h"

using namespace Qt::StringLiterals;

struct AssetCompany
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;

    explicit AssetCompany(DbKind kind) : co(kind), sdm(co.createSdm())
    {
        sdm.UserCode = u"TEST"_s;
        sdm.UserLevel = 7;
        sdm.UserBranchCode = u"01"_s;
        const QDate today = QDate::currentDate();
        sdm.PeriodStart = today.addYears(-3);
        sdm.PeriodEnd = today.addYears(1);
        qint64 id = 100;
        for (const char *code : {"255.01", "255.02", "320.01", "120.01", "257.01", "257.02",
                                 "770.01", "191.01.001", "191.01.008", "191.01.018", "191.01.026",
                                 "391.20", "679.01.01", "689.01.01", "393.01.01"})
            account(id++, QLatin1String(code));
        // An account of the same code in another branch is never taken.
        sdm.DB.exec(
            u"INSERT INTO HESAP (HESAPID,KODU,SKODU,UCHESAP) VALUES (999,'255.01','02',1)"_s);
        sdm.DB.exec(u"INSERT INTO DEMTUR (TURKODU,TURADI) VALUES ('DMR','Demirbaşlar')"_s);
        // Numbered by the tables themselves (groups 1 and 2, supplier 1 and buyer 2), so that
        // the windows' own rows take the numbers after them.
        sdm.DB.exec(u"INSERT INTO DEMGRUP (DEMGRUPKODU,DEMGRUPADI,TURID,OMRU,BRKMUHKODU,"
                    "MLYTMUHKODU) VALUES ('DMR01','Mobilya',1,5,'257.01','770.01')"_s);
        sdm.DB.exec(u"INSERT INTO DEMGRUP (DEMGRUPKODU,DEMGRUPADI,TURID,OMRU,BRKMUHKODU,"
                    "MLYTMUHKODU) VALUES ('DMR02','Bilgisayar',1,4,'257.02','770.01')"_s);
        sdm.DB.exec(u"INSERT INTO DEMSATICI (UNVANI,MUHSATICI) VALUES ('Satıcı A','320.01')"_s);
        sdm.DB.exec(u"INSERT INTO DEMSATICI (UNVANI,MUHALICI) VALUES ('Alıcı B','120.01')"_s);
    }

    void account(qint64 id, const QString &code)
    {
        sdm.DB.exec(
            u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SKODU,UCHESAP) VALUES (?,?,?,'01',1)"_s,
            {id, code, u"Hesap "_s + code});
    }

    QVariant value(const QString &sql, const QVariantList &binds = {})
    {
        return sdm.DB.scalar(sql, binds);
    }

    QVariant day(const QDate &date) { return sdm.DB.toStored(date, ColumnType::Date); }

    // A card of group 1 in branch 01; `v` overrides the defaults (a QDate for dates).
    qint64 card(const QString &name, const QVariantMap &v = {})
    {
        QVariantMap c{{u"ADI"_s, name},
                      {u"KODU"_s, u"DMR01-"_s + name},
                      {u"GRUPID"_s, 1},
                      {u"AITOLDUGUSUBE"_s, u"01"_s},
                      {u"HTURU"_s, u"AKTIF"_s},
                      {u"TRFDURUMU"_s, 0},
                      {u"MIKTAR"_s, 1},
                      {u"DEGERI"_s, 1000.0},
                      {u"KDV"_s, 18},
                      {u"KDVTURU"_s, u"H"_s},
                      {u"OMRU"_s, 5},
                      {u"MUHDEMIRBAS"_s, u"255.01"_s},
                      {u"SATICI"_s, u"Satıcı A"_s},
                      {u"FATURANO"_s, u"F1"_s},
                      {u"FATURATARIH"_s, QDate::currentDate().addDays(-10)},
                      {u"SIRKETID"_s, 1},
                      {u"DEPARTID"_s, 1},
                      {u"YERID"_s, 1}};
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            c.insert(it.key(), it.value());
        QStringList names, marks;
        QVariantList binds;
        for (auto it = c.cbegin(); it != c.cend(); ++it) {
            names << it.key();
            marks << u"?"_s;
            binds << (it.value().typeId() == QMetaType::QDate ? day(it.value().toDate())
                                                              : it.value());
        }
        sdm.DB.exec(u"INSERT INTO DEMKART (%1) VALUES (%2)"_s.arg(names.join(QLatin1Char(',')),
                                                                  marks.join(QLatin1Char(','))),
                    binds);
        return value(u"SELECT MAX(DEMKARTID) FROM DEMKART"_s).toLongLong();
    }

    // The lines of a voucher, "code debit credit" with two decimals, by code.
    QStringList lines(qint64 counter)
    {
        QStringList out;
        QSqlQuery q = sdm.DB.exec(u"SELECT H.KODU, L.BORC, L.ALACAK FROM HESAPISL L INNER JOIN "
                                  "HESAP H ON H.HESAPID = L.HESAPID WHERE L.FISCOUNTER = ? ORDER "
                                  "BY H.KODU, L.BORC, L.ALACAK"_s,
                                  {counter});
        while (q.next())
            out << u"%1 %2 %3"_s.arg(q.value(0).toString(),
                                     QString::number(q.value(1).toDouble(), 'f', 2),
                                     QString::number(q.value(2).toDouble(), 'f', 2));
        return out;
    }

    // The head's totals agree with its lines and both sides are equal.
    bool balanced(qint64 counter)
    {
        const double debit =
            value(u"SELECT BORC FROM FIS WHERE [COUNTER] = ?"_s, {counter}).toDouble();
        const double credit =
            value(u"SELECT ALACAK FROM FIS WHERE [COUNTER] = ?"_s, {counter}).toDouble();
        const double lineDebit =
            value(u"SELECT SUM(BORC) FROM HESAPISL WHERE FISCOUNTER = ?"_s, {counter}).toDouble();
        return qAbs(debit - credit) < 0.001 && qAbs(debit - lineDebit) < 0.001 && debit > 0;
    }
};
