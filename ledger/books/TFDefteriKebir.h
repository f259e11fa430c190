#pragma once
#include "TFBook.h"

class QRadioButton;

// "Defteri Kebir": the general ledger of the user's branch, detailed or summarised.
class TFDefteriKebir : public TFBook
{
    Q_OBJECT
public:
    TFDefteriKebir();
    QRadioButton *RBDetayli = nullptr;
    QRadioButton *RBOzet = nullptr;
    bool Print() override;
    // The book's statement for the window's choices (KEBIR is made first).
    QString Statement();
};
