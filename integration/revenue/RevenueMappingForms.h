#pragma once
#include "forms/FormEditors.h"
#include "forms/TFStdDev.h"

class QGridLayout;
class TDBLookupComboBox;

// The list windows over the tables that tell the revenue-group postings which account takes
// which hotel revenue. The mapping rows (DEPGGMUH, PANDEPTGG) are the company's; the revenue
// groups, departments, board types and daily sales are the hotel's, read through the
// integration connection; the accounts are the company's chart.
class RevenueMappingForm : public TFStdDev
{
    Q_OBJECT
public:
    // The rows of `table`; `branchRows`: only the user's branch's rows are listed, and new
    // ones take its code; `hotelRows`: the table is the hotel's.
    RevenueMappingForm(const QString &component, const QString &title, const QString &table,
                       bool branchRows, bool hotelRows);

    void RequeryList() override;

protected:
    void showEvent(QShowEvent *event) override;
    // A lookup column of the rows: `result` of the hotel table's row whose `tableKey` is `key`.
    void addHotelLookupColumn(const char *name, const QString &caption, const char *table,
                              const char *key, const char *tableKey, const char *result);
    // An account id's code and name columns (the company's chart).
    void addAccountColumns(const char *key, const char *codeColumn, const QString &codeCaption,
                           const char *nameColumn, const QString &nameCaption);
    // A picker of the record page listing the hotel's rows `listSql` (read at each showing).
    void addHotelPicker(QWidget *page, QGridLayout *grid, const FieldEditorSpec &spec,
                        const QString &listSql, const QString &keyField, const QString &listFields);
    // A picker of the company's end accounts; with "Hesaplarda Sube Kodu Var" only the
    // branch's.
    void addAccountPicker(QWidget *page, QGridLayout *grid, const FieldEditorSpec &spec);
    // The record page's grid, put at the top of Panel3.
    QGridLayout *recordGrid(QWidget **page);

private:
    bool hotelReachable() const;
    void readPickers();

    bool m_branchRows, m_hotelRows;
    bool m_shown = false;
    struct HotelPicker
    {
        TDBLookupComboBox *box;
        QString sql;
    };
    QList<HotelPicker> m_hotelPickers;
    QList<TDBLookupComboBox *> m_accountPickers;
};

// "Gelir Grup Muhasebe Tanımları": the revenue, discount and return accounts and the cost
// centre of each department and revenue group (DEPGGMUH) of the user's branch.
class TFGelirMuhTanim : public RevenueMappingForm
{
    Q_OBJECT
public:
    TFGelirMuhTanim();
};

// "Gelir Grup Pansiyon Oranları Tanımlama": the board-type shares of a department's revenue
// booked to another revenue group (PANDEPTGG) of the user's branch.
class TFPanGelir : public RevenueMappingForm
{
    Q_OBJECT
public:
    TFPanGelir();
};

// "Gelir Grup KDV Kodları Tanımlama": the VAT accounts of the hotel's revenue groups.
class TFGelirKDV : public RevenueMappingForm
{
    Q_OBJECT
public:
    TFGelirKDV();
};

// "Departman Günlük Satışları": the hotel's daily sales per department, read only.
class TFGunlukSatislar : public RevenueMappingForm
{
    Q_OBJECT
public:
    TFGunlukSatislar();
};

void registerRevenueMappingForms();
