#pragma once
#include "TFSimple.h"

class QLineEdit;
class TDDSet;

// The company information "Otel Bilgileri" (table OTEL, one row): name, rooms and beds, all
// three required. Both buttons close the dialog themselves, "&Kaydet" only after saving.
class TFOtel : public TFSimple
{
    Q_OBJECT
public:
    explicit TFOtel(QWidget *parent = nullptr);
    ~TFOtel() override;

    QLineEdit *DBEOtelAdi = nullptr;
    QLineEdit *DBEOdaSayi = nullptr;
    QLineEdit *DBEKisiSayi = nullptr;

protected:
    void FormShow() override;
    void BtnPostClick() override;
    void BtnVazgecClick() override;

private:
    TDDSet *m_otel = nullptr;
};
