#include "NightDay.h"

#include <QSqlQuery>

#include "frame/TFDMEnt.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;

namespace {
const QString kSection = u"01 Onburo Gece Entegrasyonu"_s;
}

Night::Night(DbKind company, DbKind hotelKind)
    : co(company), sdm(co.createSdm()), hotel(co, hotelKind)
{
    sdm.UserCode = u"S"_s;
    sdm.UserBranchCode = u"01"_s;
    new TFDMEnt(&dm);
}

Night::~Night()
{
    delete FDMEnt;
}

void Night::accounts(const QStringList &codes)
{
    DbTransaction tx(sdm.DB);
    int id = 100;
    for (const QString &code : codes)
        sdm.DB.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                    {++id, code, u"HESAP "_s + code});
    tx.commit();
}

void Night::set(const QStringList &settings)
{
    for (const QString &s : settings) {
        const qsizetype eq = s.indexOf(QLatin1Char('='));
        sdm.WriteConfigValue(kSection, s.left(eq), s.mid(eq + 1));
    }
}

int Night::count(const QString &from)
{
    return sdm.DB.scalar(u"SELECT COUNT(*) FROM "_s + from).toInt();
}

QStringList Night::lines(qint64 counter)
{
    QStringList result;
    QSqlQuery q = sdm.DB.exec(u"SELECT KODU,BORC,ALACAK,DBORC,DALACAK FROM OMK_HESAPISL "
                              "WHERE FISCOUNTER = ? ORDER BY [COUNTER]"_s,
                              {counter});
    const auto amount = [](double v) { return QString::number(v, 'f', 2).remove(u".00"_s); };
    while (q.next()) {
        const double b = q.value(1).toDouble(), a = q.value(2).toDouble();
        QString line = q.value(0).toString() + QLatin1Char(' ');
        line += b != 0 ? u"B "_s + amount(b) : a != 0 ? u"A "_s + amount(a) : u"0"_s;
        if (q.value(3).toDouble() != 0)
            line += u" DB "_s + amount(q.value(3).toDouble());
        if (q.value(4).toDouble() != 0)
            line += u" DA "_s + amount(q.value(4).toDouble());
        result << line;
    }
    return result;
}

const QStringList kNightChart{u"100.01"_s,     u"108.01"_s,    u"611.01"_s,   u"600.01"_s,
                              u"600.02"_s,     u"600.03"_s,    u"600.05"_s,   u"600.06"_s,
                              u"391.01.001"_s, u"120.10.05"_s, u"181.10.04"_s};

void standardDay(Night &n, const QDate &day)
{
    HotelDb &h = n.hotel;
    h.department(u"01"_s, u"B"_s, 8, u"600.01"_s, u"600.02"_s, u"600.03"_s);
    h.department(u"02"_s, u"B"_s, 18, u"600.09"_s, u"600.02"_s, u"600.03"_s);
    h.department(u"05"_s, u"B"_s, 18, u"600.09"_s, u"600.02"_s, u"600.03"_s);
    h.department(u"10"_s, u"T"_s, QVariant(), u"100.01"_s);
    h.department(u"11"_s, u"T"_s, QVariant(), u"108.01"_s);
    h.department(u"20"_s, u"T"_s, QVariant(), u"611.01"_s);
    h.department(u"30"_s, u"B"_s, 18, u"600.09"_s, u"600.02"_s, u"600.03"_s);
    h.department(u"40"_s, u"B"_s, 18, u"600.09"_s, u"600.02"_s, u"600.03"_s);
    h.day(day, u"01"_s, 1080);
    h.day(day, u"02"_s, 236, 118, 118);
    h.day(day, u"05"_s, 1180);
    h.day(day, u"10"_s, -1500);
    h.day(day, u"11"_s, -1000);
    h.day(day, u"20"_s, -118);
    h.day(day, u"30"_s, -59, -59);
    h.day(day, u"40"_s, 0);
    n.set({u"Pan Departmani=05"_s, u"Pansiyon Yiyecek Orani=30"_s});
}
