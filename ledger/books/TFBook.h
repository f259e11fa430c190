#pragma once
#include "TFSimple.h"
#include "data/TDDSet.h"

class AccountPicker;
class OutputChoice;
class PeriodChoice;
class QPushButton;

// The frame of the book windows: the account range, the period choice, the output choice
// and the print button, each window adding its own controls and its Print().
class TFBook : public TFSimple
{
    Q_OBJECT
public:
    TFBook(const QString &name, const QString &caption, const QString &printCaption,
           const QStringList &outputs);

    AccountPicker *EIlkKod = nullptr;
    AccountPicker *ESonKod = nullptr;
    PeriodChoice *Period = nullptr;
    OutputChoice *RGCikti = nullptr;
    QPushButton *BtnBasim = nullptr;
    // The book's rows, open after a print until the window closes.
    TDDSet tBook;

    void FormShow() override;
    // The print button; true when the book was made.
    virtual bool Print() = 0;

    // The period's days; "Genel" is the work period.
    QDate firstDay() const;
    QDate lastDay() const;
    // The period part of the condition line; "Genel" names the work period.
    QString periodText(const QString &rangePrefix) const;

    using Columns = QList<QPair<QString, ColumnType>>;
    // The declared columns of a book: its texts, its amounts, then the others.
    static Columns BookColumns(const QStringList &texts, const QStringList &amounts,
                               const Columns &others);

protected:
    // Opens tBook on the statement with the long timeout. Given columns are declared with
    // their types (the file kind cannot tell a date column of a UNION from text).
    void openBook(const QString &statement, const Columns &columns = {});
    void done(int result) override;
};
