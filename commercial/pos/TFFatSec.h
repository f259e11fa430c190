#pragma once
#include "TFSimple.h"

class GridView;
class TDDSet;

// The sale screen's invoice list "Seç" ("Fatura Listesi"): the invoices, the last first, read
// only; "Seç" and "Kapat" both close it.
class TFFatSec : public TFSimple
{
    Q_OBJECT
public:
    explicit TFFatSec(QWidget *parent = nullptr);

    TDDSet *tFatura = nullptr;
    GridView *DBG = nullptr;

protected:
    void FormShow() override;
    void done(int result) override;
};
