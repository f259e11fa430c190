#pragma once
#include "TFSimple.h"

class QCheckBox;
class QDateEdit;

// "Aktarım Tarihi": the voucher transfer of a date range (FISAKTARBYTARIH) in one call, told
// as done ("Aktardı.") or not done with the database's reason.
class TFAktarTarih : public TFSimple
{
    Q_OBJECT
public:
    TFAktarTarih();

    QDateEdit *DTIlk = nullptr, *DTSon = nullptr;
    QCheckBox *CBSil = nullptr; // "Aktarmadan Önce A fişleri silinsin"

    void FormShow() override;
    // "&Aktar": the transfer of the range; true when it ran through.
    void BtnPostClick() override;
    bool Transfer();
};
