#pragma once
#include <QDate>

#include "TFSimple.h"
#include "UtilityBooks.h"

class JournalVoucherGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace JournalUtility {

// "Yevmiye Madde Numarası Verme", the journal-numbering program's one window: the journal
// numbers of one branch from the work period's start up to a chosen date, and its journal
// and general-ledger books over the same dates. Closing it ends the program.
class TFYevmiyeNo : public TFSimple
{
    Q_OBJECT
public:
    TFYevmiyeNo();

    QComboBox *DBLookupComboBox1 = nullptr;
    QLineEdit *EIlkTarih = nullptr;
    QDateEdit *DTPSonTarih = nullptr;
    QLineEdit *EIlkYevmiyeNo = nullptr;
    QLineEdit *Kod1 = nullptr;
    QLineEdit *Kod2 = nullptr;
    JournalVoucherGroup *Fisler = nullptr;
    QLabel *LblCount = nullptr;
    QProgressBar *pb1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // Shows the window as the program's main window; the login follows the showing.
    void Start();
    // "Numara Ver".
    void NumberVouchers();
    // "Yevmiye Yazdir", "Kebir Yazdır".
    void PrintJournal();
    void PrintGeneralLedger();

    // The chosen branch's code; empty when the box shows none.
    QString branchCode() const;
    QDate firstDate() const;

signals:
    // The window closed: the program ends.
    void programEnd();

protected:
    void FormShow() override;
    void BtnPostClick() override;
    void BtnVazgecClick() override;

private:
    // The login and the window's values, after the showing.
    void prepare();
    void loadBranches();
    Books::Range bookRange() const;
    bool m_prepared = false;
};

} // namespace JournalUtility
