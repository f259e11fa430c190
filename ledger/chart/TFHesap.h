#pragma once
#include <QDate>
#include <QHash>
#include <QString>

#include "AccountBalances.h"
#include "forms/TFStdDev.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class TDBCheckBox;
class TDBComboBox;
class TDBCurrencyEdit;
class TDBEdit;
class TDBLookupComboBox;

// The chart of accounts "Hesap Listesi" over HESAP: the account card with the code rules
// (a dotted code needs its parent; the ancestors of a new end account become group
// accounts), the list with the balances of every account in lira, currency and quantity,
// the account ledger on the detail page, the monthly totals and the budget rows of an account.
//
// Start modes used by other windows: 1 with "HESAPID=" + id (the account card), -1 (a new
// account; the saved account's HESAPID is the picked value), 2 with "HESAPID=" + id (the
// account's ledger), and picking with a list filter (only end accounts can be picked).
class TFHesap : public TFStdDev
{
    Q_OBJECT
public:
    TFHesap();
    ~TFHesap() override;

    // --- record page
    TDBEdit *EditKodu = nullptr;
    TDBEdit *EAciklama = nullptr, *EAciklama2 = nullptr, *EAciklama3 = nullptr;
    TDBComboBox *ETip = nullptr, *ECSekli = nullptr, *EMikBirim = nullptr;
    TDBEdit *EOzelKod = nullptr, *EOzelKod2 = nullptr, *EMasmer = nullptr;
    TDBLookupComboBox *EDovTuru = nullptr, *ESube = nullptr;
    TDBEdit *EEk1 = nullptr, *EEk2 = nullptr, *EEk3 = nullptr, *EEk4 = nullptr;
    TDBEdit *ESeviye = nullptr, *EKebir = nullptr;
    TDBCheckBox *CBMGosterme = nullptr, *CBUcHesap = nullptr, *CBSMasraf = nullptr;
    QLabel *LAciklama2 = nullptr, *LAciklama3 = nullptr, *LEk1 = nullptr, *LEk2 = nullptr,
           *LEk3 = nullptr, *LEk4 = nullptr;
    QPushButton *btnSonHesapBul = nullptr, *SpeedButton1 = nullptr, *BitBtn11 = nullptr,
                *BitBtn2 = nullptr;
    QLabel *LKartToplam = nullptr;

    // --- detail page: the account ledger
    QDateEdit *DTIlk = nullptr, *DTSon = nullptr;
    QCheckBox *CBDevir = nullptr;
    QComboBox *CBSube = nullptr;
    QPushButton *BitBtn9 = nullptr, *BitBtn5 = nullptr;
    QLabel *LBakiye = nullptr, *LToplam = nullptr;

    // --- pages "Aylik" and "Butce"
    QWidget *TSAylik = nullptr, *TSButce = nullptr;
    QRadioButton *RBTl = nullptr, *RBDoviz = nullptr, *RBMiktar = nullptr;
    GridView *DBGAylik = nullptr, *DBGButce = nullptr;
    QPushButton *BtnAylikEkstre = nullptr, *BtnAylikKapat = nullptr;
    QPushButton *BtnButceEkle = nullptr, *BtnButceKaydet = nullptr, *BtnButceSil = nullptr,
                *BtnButceKapat = nullptr;

    // --- menu items of the window
    QAction *MYtlBakiye = nullptr, *MDovizBakiye = nullptr, *MMiktarBakiye = nullptr,
            *MAylik = nullptr, *MButce = nullptr;

    // --- datasets besides the list (the inherited tDBG on HESAP)
    TDDSet *qDetay = nullptr; // the account ledger
    TDDSet *qAylik = nullptr; // the monthly totals
    TDDSet *tButce = nullptr; // the budget rows of the account
    TDDSet *tSube = nullptr;  // the branch list of the pickers
    TDDSet *tDoviz = nullptr; // the currencies of the currency box

    // --- handlers
    void tDBGNewRecord(TDDSet &dataSet);
    void tDBGBeforePost(TDDSet &dataSet);
    void tDBGAfterPost(TDDSet &dataSet);
    void tDBGBeforeDelete(TDDSet &dataSet);
    void tDBGCalcFields(TDDSet &dataSet);
    void ASecExecute() override;
    void btnSonHesapBulClick();
    void YtlBakiyelerClick();
    void DovizliBakiyelerClick();
    void MiktarliBakiyelerClick();
    void SpeedButton1Click();
    void ADetayExecute();
    void BitBtn9Click();
    void BitBtn5Click();
    void SubeChange();
    void ETipChange();
    void LabelDblClick(QLabel *label);
    void EditKoduDblClick();
    void BitBtn11Click();
    void BitBtn2Click();
    void AylikToplamlarClick();
    void AylikEkstreClick();
    void AylikKapatClick();
    void ButcePlanlamaClick();
    void ButceKapatClick();
    void PCChange() override;

    // The code the next-code button gives for a typed text: the highest code beginning with
    // it, its last part plus one at the same width; the text itself when nothing is found or
    // that part is no number.
    QString NextCodeAtLevel(const QString &typed) const;
    // The statements of the account ledger and of the monthly totals for the current account.
    QString LedgerSql() const;
    QString MonthlySql() const;
    // The column prefix of the monthly totals: "", "D" or "M".
    QString MonthlyPrefix() const;

    // The balances of the last "YTL Bakiyeler" (by HESAPID); empty before.
    bool BalancesComputed() const { return m_balancesComputed; }
    const QHash<qint64, AccountBalance> &Balances() const { return m_balances; }

    // The card's "Hesapla": the account with everything below it, all dates and branches.
    struct CardTotals
    {
        double TBORC = 0, TALACAK = 0, TDBORC = 0, TDALACAK = 0, TMBORC = 0, TMALACAK = 0;
        double TBAKIYE = 0, TDBAKIYE = 0, TMBAKIYE = 0;
    };
    const CardTotals &CardTotal() const { return m_card; }

    // The ledger rows' balances as the label shows them (debit minus credit).
    struct LedgerTotals
    {
        double debit = 0, credit = 0, currency = 0, quantity = 0;
    };
    LedgerTotals LedgerBalance() const;

    // The Turkish month name of 1 to 12.
    static QString MonthName(int month);
    // " (A)", " (B)" or " ( )" for a balance.
    static QString SideMark(double balance);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRecordPage();
    void buildDetailPage();
    void buildMonthlyPage();
    void buildBudgetPage();
    void buildMenu();
    void showBalances();
    void showPageWidget(QWidget *page);
    void recordStateChanged();
    void readLabelCaptions();
    void refreshLedgerLabels();
    void setLedgerBranchFilter();
    QString currentCode() const;
    qint64 currentId() const;
    QString branchOfPicker() const;

    QHash<qint64, AccountBalance> m_balances;
    bool m_balancesComputed = false;
    bool m_codeUnlocked = false;
    QString m_labelType;
    bool m_labelsRead = false;
    CardTotals m_card;
};
