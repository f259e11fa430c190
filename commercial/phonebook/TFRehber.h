#pragma once
#include "forms/TFStdDev.h"

class QAction;
class QTabWidget;
class TDBComboBox;

// "Rehber": the phone and address book of REHBER. From it a person texts the selected
// contacts ("F2 SMS Gönder"), copies the current-account cards into the book ("F3 Cari
// Kartları Ekle"), writes them an e-mail ("F4 EMail At") and prints their labels and
// envelopes. The groups and sexes come from the list files beside the program.
class TFRehber : public TFStdDev
{
    Q_OBJECT
public:
    TFRehber();

    QTabWidget *PCRehber = nullptr; // "Özet Bilgi", "Adresler", "Notlar"
    TDBComboBox *EGRUBU = nullptr, *ECINSIYETI = nullptr;
    QPushButton *SpeedButton1 = nullptr; // edits the group list
    QAction *F2SMSGnder1 = nullptr, *MCari = nullptr, *F4EMailAt1 = nullptr;
    QAction *ekEtiketBas1 = nullptr, *KkZarfBas1 = nullptr, *BykZarfBas1 = nullptr;

    // The selected contacts' ids, from the last selected to the first.
    QList<qint64> SelectedContacts();
    // Makes the contact the list's current row (false when it is not in the list).
    bool MakeCurrent(qint64 counter);

    void F2SMSGnder1Click();
    void MCariClick();
    void F4EMailAt1Click();
    void SpeedButton1Click();
    // "Etiket Bas", "Küçük Zarf Bas", "Büyük Zarf Bas": the design over the list.
    void PrintAddresses(const QString &design, const QString &question);
    void ReadLists();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildRecordPage();
};
