#pragma once
#include "forms/TFStdDev.h"

// The stock movements "Stok İşlemleri": the whole movement set STOKISL, read only; a
// movement changes only through the document it comes from.
class TFSTOKISL : public TFStdDev
{
    Q_OBJECT
public:
    TFSTOKISL();

    // The columns the list shows, with their captions; the others are hidden.
    static const QList<QPair<QString, QString>> &ShownColumns();
    static const QString kReadOnly; // "Sadece İlgili Fişten Değişiklik Yapabilirsiniz"

    void AEkleExecute() override;
    void AYenileExecute() override;
    void ASilExecute() override;
    void ACogaltExecute() override;
};
