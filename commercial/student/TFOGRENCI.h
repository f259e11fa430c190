#pragma once
#include <functional>

#include "forms/TFStdDev.h"

class FieldWatch;
class GridView;
class QLabel;
class QLineEdit;
class QTabWidget;

// "Öğrenci Fotoğraf": the canteen's student register with the photo and the card of each
// student. Every student is tied to a current account carrying the card number, so that the
// credit loaded onto the card is an ordinary account movement. Below the record: the dining
// records, the products the student may not buy and the account's movements, only the page
// shown open.
class TFOGRENCI : public TFStdDev
{
    Q_OBJECT
public:
    TFOGRENCI();
    ~TFOGRENCI() override;

    TDDSet *tYemekhane = nullptr, *tYasakli = nullptr, *tHareket = nullptr;
    QTabWidget *PCKayit = nullptr;
    QWidget *TSSicil = nullptr, *TSKimlik = nullptr, *TSVeli = nullptr, *TSYemekhane = nullptr,
            *TSYasakli = nullptr, *TSHareket = nullptr;
    GridView *DBYemekhane = nullptr, *DBYasakli = nullptr, *DBHareket = nullptr;
    QLabel *IFotograf = nullptr;
    QLineEdit *ESifre = nullptr;
    QAction *MKrediYukle = nullptr, *MTumCariAc = nullptr;

    // The student's key and account, 0 when none.
    qint64 StudentKey() const;
    qint64 AccountOf() const;
    // The detail dataset of a page of PCKayit (none for the first three).
    TDDSet *PageDataSet(int page) const;
    void ShowDetailPage();
    void PCChange() override;

    // A student without an account gets one with the save, in the save's transaction.
    bool AKaydetExecute() override;
    // A copied student is a new one: the account stays with the student copied.
    void ACogaltExecute() override;

    void HepsiniSecClick();
    void ResimAlClick();
    void ResimDosyaClick();
    void KrediYukleClick();
    // Every student from the list's current row to its last without an account gets one.
    void TumCariAcClick();

private:
    // Writes a new account of the current student and its key into CARIID.
    void openAccount(TDDSet &accounts);
    TDDSet *newAccounts();
    // Runs the student's save with a new account in one transaction; a refused save keeps
    // no account and leaves the student without one.
    void withNewAccount(const std::function<void()> &save);
    void cardNumberChanged();
    void setPhoto(const QImage &image);
    void showPhoto();
    void saveBeforeDetail();
    bool m_walking = false;
    FieldWatch *m_cardWatch = nullptr;
};
