#pragma once
#include <optional>
#include <QDialog>

class QProgressBar;
class QPushButton;
class TPrnComboBox;

// "Yazici Seçimi": the choice of the printer for raw (DOS-style) output.
class TFDosCikti : public QDialog
{
    Q_OBJECT
public:
    explicit TFDosCikti(QWidget *parent = nullptr);

    TPrnComboBox *PCB;
    QPushButton *BtnYazdir; // "Ya&zdir", OK (1)
    QPushButton *BtnVazgec; // "&Vazgeç", cancel (2)
    QProgressBar *ProgressBar1;

    // The printer for a DOS print: a given name is selected (the same name, else the last
    // one containing it) without showing the window; otherwise the window is shown modally.
    // nullopt when the user cancelled.
    static std::optional<QString> Choose(const QString &printerName);

    void FormCreate();
    void FormDblClick();

public slots:
    void reject() override;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
