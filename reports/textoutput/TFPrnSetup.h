#pragma once
#include <QDialog>

#include "forms/OmkForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFCikti;

// "Ekran ve Yazici Ayarlari": the workstation's screen and printer settings of text reports.
class TFPrnSetup : public QDialog, public OmkForm
{
    Q_OBJECT
public:
    explicit TFPrnSetup(QWidget *parent = nullptr);

    FormFamily Family() const override { return FormFamily::Simple; }

    QComboBox *CBWinSatir;      // "Windows Çıktısında Satır Sayısı"
    QComboBox *CBEkranFontSize; // "Ekran Çıktı Font Büyüklüğü"
    QComboBox *CBDosSatir;      // "DOS Çıktı Satır Sayısı"
    QLineEdit *EDarKod;         // "DOS Çıktı Dar Yazı Modu"
    QComboBox *CBCiktiTuru;     // "Standart Çikti Türü"
    QToolButton *SpeedButton1;  // screen font from the preview's font dialog
    QToolButton *SpeedButton2;  // printer font from the preview's font dialog
    QPushButton *BtnPost;       // "&Kaydet"
    QPushButton *BtnVazgec;     // "&Vazgeç"

    void FormShow();
    void BtnPostClick();
    void BtnVazgecClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

    // The text preview that is open, if any.
    static TFCikti *OpenPreview();

public slots:
    void reject() override { BtnVazgecClick(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *PTitle;           // the title panel: the caption
    QComboBox *CBWinFontSize; // "Windows Çıktısındaki Font Büyüklüğü"
    QLineEdit *EWinFont;      // "Windows Çıktısındaki Font Adı"
    QLineEdit *EEkranFont;    // "Ekran Çıktı Font Adı"
    QLineEdit *EKoyuKod;      // "DOS Çıktı Koyu Yazı Komutu"
};
