#pragma once
#include <QDialog>
#include <QList>

#include "PosSale.h"
#include "forms/OmkForm.h"

class GridView;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class TDBLookupComboBox;

// The sale screen "Sarvona Bilgi Yönetimi Satış", made for touch and for a cashier's speed:
// stock-group and product tiles on the left, the receipt (its lines and total always in
// sight), the barcode field, the keypad and the payment buttons on the right. A scanner is a
// keyboard: its digits land in the barcode field and its Enter adds the line at once. The
// sale's rules are the document's (PosSale); the screen shows it and passes on what is
// pressed.
class TFBYPOS : public QDialog, public OmkForm
{
    Q_OBJECT
public:
    TFBYPOS();
    ~TFBYPOS() override;
    FormFamily Family() const override { return FormFamily::Other; }
    // The sale login first: without it the screen is not shown, and the program ends when
    // the login said so.
    bool BeforeModalShowing() override;

    PosSale *Sale = nullptr;

    QScrollArea *PGrup = nullptr, *PMenu = nullptr; // group and product tiles
    QList<QToolButton *> GroupTiles, ProductTiles;
    QLineEdit *EBarkod = nullptr, *EAdet = nullptr, *EKartNo = nullptr;
    TDBLookupComboBox *DBLM = nullptr; // the customer
    QLabel *LFiyatKodu = nullptr, *LFatNo = nullptr, *LToplam = nullptr;
    GridView *DBG = nullptr;          // the receipt's lines
    QListWidget *DBGSatici = nullptr; // salespeople
    QCheckBox *CBBakiye = nullptr;    // "Bakiye": balances on the tiles
    QPushButton *BtnSEkle = nullptr, *BtnOdemeAl = nullptr, *sbOdemesizKaydet = nullptr,
                *AdSil = nullptr, *BitBtn1 = nullptr, *SBFiyat = nullptr, *BtnMKart = nullptr,
                *SpeedButton14 = nullptr, *SpeedButton13 = nullptr, *Image1 = nullptr;
    QList<QPushButton *> Keypad; // "0" .. "9" and ","
    QMenu *LineMenu = nullptr;

    // The stock groups as tiles (the first chosen when none is).
    void ShowGroups();
    // The current group's cards as tiles, priced by the current level.
    void ShowGroupProducts();
    void DBCGClick(qint64 stokId);
    void BtnSEkleClick();
    void EKartNoEnter();
    void BtnMKartClick();
    void BtnOdemeAlClick();
    void sbOdemesizKaydetClick();
    void AdSilClick();
    void BitBtn1Click();
    void kramEtFiyatSfrla1Click();
    void Image1Click();
    // A number from the card reader: as if typed into the card-number field with Enter.
    void CardRead(const QString &number);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void buildTiles(QWidget *left);
    void buildReceipt(QWidget *right);
    void refreshReceipt();
    void focusBarcode();
    bool barcodeKey(QKeyEvent *key);
    QString setting(const QString &key, const QString &def) const;
    QString m_group;
    int m_columns = 3, m_rows = 9, m_fontSize = 9;
};
