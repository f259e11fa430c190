#pragma once
#include <QVector>

#include "ActivityWindow.h"

class BranchPicker;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

// "Excele Veri Aktarımı": the month's and the year's trial balance of the vouchers of a
// branch (every account with its sub-accounts) beside the marker cells of a prepared
// workbook, and the hotel statistics typed into the window on its first sheet.
class TFGelirGider2 : public ActivityWindow
{
    Q_OBJECT
public:
    TFGelirGider2();

    QTabWidget *PageControl1 = nullptr;
    BranchPicker *dbsubeler = nullptr;
    QCheckBox *cb1 = nullptr;
    QComboBox *CAy = nullptr;
    QComboBox *CYil = nullptr;
    QLineEdit *EBas = nullptr;
    QLineEdit *EBit = nullptr;
    QLineEdit *tsagasay = nullptr;
    QLineEdit *tAy = nullptr;
    QLineEdit *tYil = nullptr;
    QPushButton *BtnAy = nullptr;
    QPushButton *BtnYil = nullptr;
    // The statistics edits of the rows 3 to 34 of the first sheet, by row.
    QVector<QLineEdit *> Fixed;
    // The last report statement, for display.
    QString LastSql;

    void FormShow() override;
    // The "?" buttons: the month's or the year's average euro rate; false when none.
    bool AverageRate(bool yearly);
    // "Rapor Hazırla".
    QString Prepare() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool checks();
    void fill(XlsxTemplate &book, const Activity::Results &results);
};
