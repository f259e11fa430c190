#pragma once
#include "forms/TFStdDao.h"

class QAction;
class QCheckBox;
class QLineEdit;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;

// "Kullanici Tanimlari": the users and rights groups of USER, each with its rights rows of
// USERD below the record (a click on a flag flips it). The password edit shows nothing and
// stores what is typed in it, as the login capitalises it, through UserPasswords; left
// empty it keeps the stored hash. SIFRESI is never read into the list, so it reaches no
// grid, template, export or log. Prints are refused.
class TFUser : public TFStdDao
{
    Q_OBJECT
public:
    TFUser();

    TDBEdit *EKodu = nullptr, *EAdi = nullptr, *EGorevi = nullptr, *EDept = nullptr,
            *ESKodu = nullptr;
    QLineEdit *ESifre = nullptr;
    TDBComboBox *CBYetkisi = nullptr, *CBDil = nullptr, *CBGrubu = nullptr;
    TDBCheckBox *CBYGrubu = nullptr;
    QAction *ModlleriEkle1 = nullptr, *KullancyKopyala1 = nullptr;
    TDDSet *tUser = nullptr, *tUserD = nullptr;

    void NewRecClick() override;
    void EditRecClick() override;
    void PCChange() override;
    void PrintRecClick() override;
    void ReportClick() override;
    void BitBtn7Click() override;
    void ModlleriEkle1Click();
    void KullancyKopyala1Click();
    // A click on a rights cell: a flag is flipped and posted, any other cell is left alone.
    void RDBDMouseUp(int row, const QString &field);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshRights();
    void fillGroups();

    QString m_deleting; // the code of the user being deleted
};
