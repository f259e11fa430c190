#pragma once
#include <QListWidget>
#include <QTableView>
#include <QVariantMap>

#include "ui/ScriptedPromptService.h"

class QLineEdit;

// Turns the letters a user types into capitals (QString::toUpper: "i" gives "I"), as the
// code and password fields of the login and password windows do.
void makeUpperCaseEdit(QLineEdit *edit);

// Whether a scripted value (a JSON number or text) and a value of a list stand for the same
// thing: numbers compare as numbers, anything else as text.
bool sameListValue(const QVariant &listValue, const QVariant &scripted);

// A read-only list grid. A user cannot add lines to it, only click one, so a scripted row is
// the row clicked: the first row whose named columns hold the given values becomes the
// current one. Columns are named by their dataset field (a TDDSetModel), else by caption.
class PickGrid : public QTableView, public ScriptableGrid
{
    Q_OBJECT
public:
    explicit PickGrid(QWidget *parent = nullptr);

    // The logical column of a field or caption (case-insensitive); -1 when none.
    int columnNamed(const QString &name) const;
    // The current row, -1 when none.
    int currentRow() const;
    // Makes the first row whose column `name` holds `value` the current one.
    bool selectRowWhere(const QString &name, const QVariant &value);

    bool appendScriptedRow(const QVariantMap &fieldValues) override;
};

// A list box of names (the file list of the database chooser); a scripted row picks the item
// whose text is the row's (only) value.
class PickList : public QListWidget, public ScriptableGrid
{
    Q_OBJECT
public:
    explicit PickList(QWidget *parent = nullptr);

    bool selectText(const QString &text);
    bool appendScriptedRow(const QVariantMap &fieldValues) override;
};
