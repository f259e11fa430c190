#pragma once
#include "forms/TFStdDev.h"

class QAction;

// "Gelen Telefonlar": the log of incoming calls (GELENTEL), with the phone book at hand: the
// caller added to it, the caller's number read from it, and the mailing list.
class TFGELENTEL : public TFStdDev
{
    Q_OBJECT
public:
    TFGELENTEL();

    QAction *elefonFihristi1 = nullptr, *elefonListesineEkle1 = nullptr, *elefonNoOku1 = nullptr,
            *F8EMailListesi1 = nullptr;

    void elefonFihristi1Click();
    void elefonListesineEkle1Click();
    void elefonNoOku1Click();
    void F8EMailListesi1Click();

private:
    QString callValue(const char *field) const;
};
