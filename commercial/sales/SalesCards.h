#pragma once
#include "forms/FormEditors.h"
#include "forms/TFStdDev.h"

class QGridLayout;

// A master list of the sales office over one table: its record page a table of editors on
// Panel3, its list showing the captioned columns.
class SalesCardForm : public TFStdDev
{
    Q_OBJECT
public:
    SalesCardForm(const QString &componentName, const QString &caption, const QString &table,
                  const QString &order, const QList<FieldEditorSpec> &editors);

protected:
    QWidget *card = nullptr;
    QGridLayout *cardGrid = nullptr;
};

// "Ana Firma": the parent firms.
class TFSTAnaFirma : public SalesCardForm
{
    Q_OBJECT
public:
    TFSTAnaFirma();
};

// "Firma": the firms, their market picked from the market list.
class TFSTFirma : public SalesCardForm
{
    Q_OBJECT
public:
    TFSTFirma();
    void BtnMarketClick();
};

// "Yetkililer": the contact persons of the firms.
class TFSTYetkili : public SalesCardForm
{
    Q_OBJECT
public:
    TFSTYetkili();
};

// "Ürünler": the banquet products priced in the banquet departments; "Seç" writes a price
// line into the open tracking record's notes and moves on to the next product.
class TFSTUrunler : public TFStdDev
{
    Q_OBJECT
public:
    TFSTUrunler();
    void ASecExecute() override;
};

// Picks a value from the generic list over `source` into `field` of `record`; a cancelled
// pick changes nothing. The field's lookup is read again either way, so that entries added
// in the list appear.
void pickSalesValue(TDDSet *record, const QString &source, const QString &field, bool integer,
                    const std::function<void()> &reload);
