#pragma once
#include <QDialog>

class QPushButton;

// The question of the report runners before a designed report is used: show (11), cancel
// (12), design (13) or print (14).
class TFRSor : public QDialog
{
    Q_OBJECT
public:
    enum Result { Show = 11, Cancel = 12, Design = 13, Print = 14 };

    explicit TFRSor(QWidget *parent = nullptr);

    QPushButton *BtnGoster; // "Raporu Ekranda &Göster", the default button
    QPushButton *BtnVazgec; // "&Vazgeç"
    QPushButton *BtnDizayn; // "&Dizayn Et"
    QPushButton *BtnYazdir; // "&Yazdır"

public slots:
    // Esc and the window's close button cancel.
    void reject() override { done(Cancel); }
};
