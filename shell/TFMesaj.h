#pragma once
#include "forms/TFStdDev.h"

class QCheckBox;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;

// The messages between users "Mesaj Listesi" over MESAJ, an entry form of the base family.
// The list shows the user's unread messages (a level-7 user sees every message; "Okunanları
// da Göster" adds the read ones); the record page shows one message. A new one is written to
// one user or, with "Herkese Gönder", to every user in one transaction; saving an existing one
// marks it read ("Okudum").
class TFMesaj : public TFStdDev
{
    Q_OBJECT
public:
    TFMesaj();

    QCheckBox *CBHepsi = nullptr;
    TDBEdit *DBETarih = nullptr;
    TDBEdit *DBEGonderen = nullptr;
    TDBLookupComboBox *CBAlanAdi = nullptr;
    TDBLookupComboBox *CBAlanKodu = nullptr;
    TDBCheckBox *DBCBOkundu = nullptr;
    QCheckBox *cbAll = nullptr;
    TDBMemo *MemoMesaj = nullptr;
    TDDSet *tUsers = nullptr;

    // The list filter the showing starts with.
    static QString ListFilter(const QString &userCode, int userLevel, bool readOnesToo);

    void CBHepsiClick();
    bool AKaydetExecute() override;
    void PCChange() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sendToEveryone();
    void reopenList();
};
