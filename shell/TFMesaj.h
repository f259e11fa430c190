#pragma once
#include <QDialog>
#include <QHash>

#include "forms/OmkForm.h"

class PickGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TDDSet;
class TDDSetModel;

// The messages between users "Mesaj Listesi" over MESAJ, a list form for the open-form
// routine. The list page TSG shows the user's unread messages (a level-7 user sees every
// message; "Okunanları da Göster" adds the read ones); the record page TSR shows one message.
// "&Ekle" writes a new one ("Gönder"), to one user or with "Herkese Gönder" to every user;
// "&Yenile" (or a double click) opens the current one, and "Okudum" marks it read.
class TFMesaj : public QDialog, public OmkForm
{
    Q_OBJECT
public:
    explicit TFMesaj(QWidget *parent = nullptr);
    ~TFMesaj() override;

    FormFamily Family() const override { return FormFamily::StdDev; }
    TDDSet *ListDataSet() const override { return m_list; }

    QStackedWidget *PC = nullptr;
    // list page
    QCheckBox *CBHepsi = nullptr;
    PickGrid *DBG = nullptr;
    QPushButton *BtnEkle = nullptr;
    QPushButton *BtnYenile = nullptr;
    QPushButton *BtnKapat = nullptr;
    // record page
    QLineEdit *DBETarih = nullptr;
    QLineEdit *DBEGonderen = nullptr;
    QComboBox *CBAlanAdi = nullptr;
    QComboBox *CBAlanKodu = nullptr;
    QCheckBox *DBCBOkundu = nullptr;
    QCheckBox *cbAll = nullptr;
    QPlainTextEdit *MemoMesaj = nullptr;
    QPushButton *BtnKaydet = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void CBHepsiClick();
    void NewRecClick();
    void EditRecClick();
    void BtnKaydetClick();
    void BtnVazgecClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString listFilter() const;
    void requeryList();
    void loadUsers();
    void showRecordPage();
    void showListPage();

    TDDSet *m_list = nullptr;
    TDDSetModel *m_model = nullptr;
    QString m_filter;
    QStringList m_userCodes; // in the order of the receiver lists
    QHash<QString, QString> m_userNames;
};
