#pragma once
#include <QDialog>
#include <QVector>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

// "Çıktı Türünü Seçiniz": the output kind of a list print, given to the text-report engine
// as the shared data module's ListOutputKind.
class TFLCTuru : public QDialog
{
    Q_OBJECT
public:
    explicit TFLCTuru(QWidget *parent = nullptr);

    QGroupBox *RadioGroup1;        // "Çıktı Şekli"
    QVector<QRadioButton *> Items; // RB0 .. RB5: kinds 0 to 5
    QPushButton *Raporla;          // "&Raporla": OK (1)
    QPushButton *Vazgec;           // "&Kapat": cancel (2)

    // The chosen kind, -1 when none is.
    int ItemIndex() const;
    void SetItemIndex(int index);

    void FormShow();
    void RaporlaClick();
    void VazgecClick();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QButtonGroup *m_group;
};
