#pragma once
#include "forms/TFStdDev.h"

class QPushButton;

// "Form Listesi": the settings rows of the entry forms (FORMLAR) and, on the record page,
// the designed controls of the form (FORMDETAY) below its settings. A click on the title
// above the controls reads them again; "Tüm Alanları Sil" deletes the selected one.
class TFFormList : public TFStdDev
{
    Q_OBJECT
public:
    TFFormList();

    TDDSet *tFormDetay = nullptr;
    QPushButton *PFormDetay = nullptr;
    QPushButton *BtnTumAlanlariSil = nullptr;
};
