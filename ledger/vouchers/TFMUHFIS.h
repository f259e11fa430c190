#pragma once
#include <memory>
#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVariantMap>

#include "FieldRules.h"
#include "forms/TFStdDev.h"

using namespace Qt::StringLiterals;

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;
class VoucherLinesModel;

// The accounting voucher window: the list of voucher heads (FIS) and, on the record page,
// a voucher's head above its lines (OMK_HESAPISL), the line tools and the totals. Head and
// lines post in batch mode and reach the database together when the voucher is saved.
//
// A value is entered into a head or line field as a user would through SetHeadField and
// SetLineField: the field's rule runs and a refusal is thrown as DbError with the system's
// text. The controls and the line grid go the same way and show refusals as boxes.
class TFMUHFIS : public TFStdDev
{
    Q_OBJECT
public:
    TFMUHFIS();
    ~TFMUHFIS() override;

    // --- datasets (tDBG, the base's list dataset, holds the heads)
    TDDSet *tHESAPISL = nullptr;
    FieldRules HeadRules;
    FieldRules LineRules;

    // --- record page
    TDBDateEdit *DBTarih = nullptr;
    TDBComboBox *DBFisTuru = nullptr;
    TDBEdit *DBFisTuruText = nullptr;  // the read-only kind box, hidden at showing
    TDBComboBox *DBAciklama = nullptr; // with the favourite descriptions as its list
    TDBLookupComboBox *DBSube = nullptr;
    TDBEdit *DBCounter = nullptr, *DBFisNo = nullptr, *DBOzelKod = nullptr, *DBYevNo = nullptr,
            *DBBelgeNo = nullptr;
    QPushButton *BtnAciklamaEkle = nullptr;
    QToolBar *TBSatir = nullptr; // the line tool bar F3 ... F12
    QMenu *MnuKisaYollar = nullptr;
    QAction *AHesapKarti = nullptr, *AYeniHesap = nullptr, *AMuavin = nullptr,
            *AFisiKapat = nullptr, *AKdvAyir = nullptr, *AGenelAciklama = nullptr,
            *AUstAciklama = nullptr, *AHesapListesi = nullptr, *ASatirKopyala = nullptr,
            *ADovizKurlari = nullptr, *AMasrafMerkezleri = nullptr, *ATopluFis = nullptr;
    QAction *ADekontYazdir = nullptr; // "Dekont Yazdır", Ctrl+D
    QLineEdit *EToplamBorc = nullptr, *EToplamAlacak = nullptr, *EBakiyeBorc = nullptr,
              *EBakiyeAlacak = nullptr;
    QPushButton *BtnBakiyeGoster = nullptr;
    QLineEdit *EBorcBakiye = nullptr, *EAlacakBakiye = nullptr;

    // --- marks and window values
    bool NewVoucher = false;  // a new head, until it is saved
    bool CopyRunning = false; // a copy of a voucher is being made
    QString RateColumn = u"KUR3"_s;
    QStringList FavouriteDescriptions;
    double DebitTotal = 0, CreditTotal = 0, Difference = 0; // of the last TotalVoucherLines

    // --- head
    void tDBGNewRecord(TDDSet &dataSet);
    void tDBGFISTURUValidate(TField &field);
    void tDBGTARIHValidate(TField &field);
    void tDBGBeforePost(TDDSet &dataSet);
    void tDBGCalcFields(TDDSet &dataSet);
    void SetHeadField(const QString &fieldName, const QVariant &value);
    void TotalVoucherLines();
    // The save of "Kaydet": false when the base save failed (it has shown why); a refused
    // check throws DbError with its text and leaves the voucher as it was being edited.
    bool AKaydetExecute() override;
    void AEkleExecute() override;
    void AYenileExecute() override;
    void ASilExecute() override;
    void ACogaltExecute() override;
    // "Dekont Yazdır": after the question, FDekont.FRF over the current voucher and its lines.
    void ADekontYazdirExecute();
    void KapatExecute() override;
    // The list page has no line tools: its menu leaves "Kısa Y&ollar" out, so that Alt+O
    // reaches "Ç&oğalt" there.
    void PCChange() override;
    void AOncekiExecute() override;
    void ASonrakiExecute() override;
    // The closing rule; throws DbError while an edited voucher does not balance.
    void CheckClosing();
    // The head's date lies on or before the last journal-numbered date.
    bool JournalLocked();
    // Shows the lock's information and closes the tools when locked, opens them otherwise.
    void ApplyJournalLock();
    bool LockedByJournal() const { return m_locked; }

    // --- lines
    void tHESAPISLNewRecord(TDDSet &dataSet);
    void tHESAPISLHESAPIDValidate(TField &field);
    void tHESAPISLBORCValidate(TField &field);
    void tHESAPISLALACAKValidate(TField &field);
    void tHESAPISLDBORCValidate(TField &field);
    void tHESAPISLDALACAKValidate(TField &field);
    void tHESAPISLKURValidate(TField &field);
    void tHESAPISLBeforePost(TDDSet &dataSet);
    void tHESAPISLAfterPost(TDDSet &dataSet);
    void tHESAPISLAfterDelete(TDDSet &dataSet);
    void tHESAPISLCalcFields(TDDSet &dataSet);
    void SetLineField(const QString &fieldName, const QVariant &value);
    // Appends a line and enters the values as a user would, field by field in the order
    // given (HESAPID, or the account code as KODU, first), and posts it. Throws DbError when
    // a value or the post is refused; the line then stays being edited.
    void AppendLine(const QList<QPair<QString, QVariant>> &values);
    // The same for the rows of a scripted run of the line grid, whose values come without
    // an order: the account first, then the description and the amounts.
    void AppendLineValues(const QVariantMap &values);
    // Leaves the line being edited: rules of values written without them, then the post.
    void PostLine();
    void RDBDEnter() override;
    // Begins a new line at the end of the grid (the line being edited is posted first) with
    // the first column current; false while the lines may not be changed.
    bool StartLine();
    // The line being appended holds nothing typed (no account, amount, cost centre or text).
    bool IsUntouchedNewLine() const;

    // --- line tools
    void ShowAccountCard();      // F3
    void NewAccountCard();       // F4
    void ShowAccountStatement(); // F5, Ctrl+F4
    void tbBalansClick();        // F6
    void TkdvClick();            // F7
    void CopyHeadDescription();  // F8
    void WriteLastDescription(); // F9
    void PickAccount();          // F11
    void CopyLine();             // F12
    void AddFavouriteDescription();
    void ShowBalance();
    void ClearBalance();

    // --- accounts of the lines (end accounts of the user's branch)
    struct Account
    {
        qint64 id = 0;
        QString code, name, currency, branch;
        qint64 costCentre = 0;
    };
    void ReadAccounts();
    const Account *AccountOf(qint64 hesapId) const;
    qint64 AccountIdByCode(const QString &code) const;
    // "Kodu" of a line: the code, a blank and the name, at most 30 characters.
    QString AccountText(qint64 hesapId) const;
    // The rate of a currency account on the voucher date; 0 for a lira account or a day
    // without a rate.
    double RateOfAccount(qint64 hesapId);

    static QString FavouritesFile();
    void LoadFavourites();

    // The head office's branch ("Butce"/"Merkez icin Sube Kodu") is free of the cash rule.
    bool CashRuleApplies();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRecordPage();
    void buildLineTools();
    void bindHandlers();
    void leaveLockedVoucher();
    void deleteVouchers(QList<int> rows);
    void watchControl(QWidget *control, FieldRules &rules);
    void setToolsEnabled(bool on);
    void showTotals();
    // The sums of the lines, the line being edited included.
    void sumLines(double &debit, double &credit);
    void readBranches();
    void readCostCentres();
    QDate voucherDate() const;
    QString lineAccountText();

    VoucherLinesModel *m_linesModel = nullptr;
    mutable QHash<qint64, Account> m_accounts; // filled on demand for accounts outside the list
    mutable quint64 m_accountsVersion = 0;     // counts the changes of m_accounts
    QHash<QString, qint64> m_accountByCode;
    QHash<qint64, QString> m_costCentres;
    QHash<QString, QPair<QString, QString>> m_branches; // code -> name, ADRES2
    bool m_locked = false;
    bool m_showing = false;
    // The sums the total boxes show.
    bool m_totalsShown = false;
    double m_shownDebit = 0, m_shownCredit = 0;
    int m_totalsHeld = 0;         // SetLineField runs: the totals wait for its end
    bool m_totalsPending = false; // the lines changed while they waited
    // The new head's counter while a copy runs; the marker when none could be drawn.
    static constexpr qint64 kNoCopyCounter = -99;
    qint64 m_copyCounter = kNoCopyCounter;
};
