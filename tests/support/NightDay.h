#pragma once
#include <QDate>
#include <QStringList>

#include "HotelDb.h"
#include "TFDM.h"
#include "TestDb.h"

class TFSDM;

// A company with its main data module, the hotel database of branch 01 and the integration
// data module connected to it: what the night-report posting works on.
struct Night
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    HotelDb hotel;

    Night(DbKind company, DbKind hotelKind);
    ~Night();

    void accounts(const QStringList &codes);
    // "Key=value" settings of the night-report section.
    void set(const QStringList &settings);
    int count(const QString &from);
    // The lines of a voucher in the order written: the account, the side and amount, and
    // the currency amounts when there are any ("600.01 A 1000 DA 1000", "600.02 0").
    QStringList lines(qint64 counter);
};

// The accounts the standard day posts to.
extern const QStringList kNightChart;

// The day worked by hand: rooms at 8 %, a restaurant's food and drink, the board department
// (split 30/70 by "Pansiyon Yiyecek Orani"), cash and card collections, a discount, a negative
// minibar revenue and a department without turnover.
void standardDay(Night &n, const QDate &day);
