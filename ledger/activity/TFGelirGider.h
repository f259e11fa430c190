#pragma once
#include <QHash>

#include "ActivityWindow.h"

class BranchPicker;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;

// "Faaliyet Raporu": the month's and the year's ledger amounts of the accounts of one or
// more branches beside their budget and the previous year, per bed sold, written beside
// the marker cells of a prepared workbook; the hotel statistics above them.
class TFGelirGider : public ActivityWindow
{
    Q_OBJECT
public:
    TFGelirGider();

    QTabWidget *PageControl1 = nullptr;
    BranchPicker *dbSubeler = nullptr;
    QCheckBox *CTumSube = nullptr;
    QListWidget *LSubeler2 = nullptr;
    QComboBox *CAy = nullptr;
    QComboBox *CYil = nullptr;
    QLineEdit *EBas = nullptr;
    QLineEdit *EBit = nullptr;
    QRadioButton *RBTL = nullptr;
    QRadioButton *RBEuro = nullptr;
    QLineEdit *EFisNo = nullptr;
    QPushButton *BtnOku = nullptr;
    // The statistics edits by column: actual ("G") and budget ("B").
    QHash<QString, QLineEdit *> Actual, Budget;

    void FormShow() override;
    // "Bütçe ve Gerçekleşen İstatiski Bilgileri Oku"; false when it stopped.
    bool BtnOkuClick();
    // "Raporu Hazırla".
    QString Prepare() override;
    // The ticked branch codes in list order (empty without the list).
    QStringList TickedBranches() const;

private:
    bool readType(const QString &type, QHash<QString, QLineEdit *> &edits);
    bool checks();
    void fill(XlsxTemplate &book, const Activity::Results &results);
    QString branchInfo() const;
};
