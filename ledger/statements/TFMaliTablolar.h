#pragma once
#include "forms/TFStdDev.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "Mali Tablo İşlemleri": the branch's copies of the statement templates, computed for the
// current period and for the previous one from the previous year's company database.
class TFMaliTablolar : public TFStdDev
{
    Q_OBJECT
public:
    TFMaliTablolar();

    QComboBox *CBMaliTablo = nullptr, *CBRaporDili = nullptr;
    QLineEdit *EGecenYil = nullptr, *EBaslik = nullptr;
    QDateEdit *DTCariIlk = nullptr, *DTCariSon = nullptr, *DTGecenIlk = nullptr,
              *DTGecenSon = nullptr;
    QLabel *LDurum = nullptr;
    QPushButton *BtnHesapla = nullptr, *BtnSifirla = nullptr, *BtnRapor = nullptr;
    QAction *MaliTablolarSablondanAktar1 = nullptr;

    QString Statement() const;
    void ChooseStatement(const QString &name);
    void CopyTemplate();
    void Reset();
    void ComputeStatement();
    void ShowReport();
    // The edit action does nothing here: the rows are changed by the computation.
    void AYenileExecute() override {}

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString condition() const;
};
