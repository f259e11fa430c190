#pragma once
#include <QDate>
#include <QVariantMap>

#include "forms/TFStdOMK.h"

class CashFlowModel;

// "Nakit Akış ve Pozisyon": the hand-kept table of expected payments ("B") and collections
// ("A") in FINANSTABLOSU, typed into the list grid; each row carries the week and the year of
// its date for the weekly cash position.
class TFFINANSTMP : public TFStdOMK
{
    Q_OBJECT
public:
    TFFINANSTMP();

    // The week of the year (week 1 holds the year's first Thursday) and the date's own year,
    // as the row keeps them: 1 January 2021 is week "53" of "2021".
    static QString WeekOf(const QDate &day);
    static QString YearOf(const QDate &day) { return QString::number(day.year()); }
    // AY and YIL of the row in the buffer from its date; nothing without a date.
    static void SetWeekAndYear(TDDSet &row);

    void NewRecClick() override;
    void tDBGBeforePost(TDDSet &row);
    void DBGCellClick();
    void DBGColEnter();
    void PrintRecClick() override;
    // A row added as "&Ekle" adds it (dated today), the given fields set, and saved; false
    // when it is refused (the refusal shown). The headless runs' grid lines come here.
    bool AppendRow(const QVariantMap &fieldValues);

protected:
    void showEvent(QShowEvent *event) override;

private:
    CashFlowModel *m_model = nullptr;
};
