#pragma once
#include "DBLineEdit.h"

// The text edit of a field. Its length is limited to the field's size; with UpperCase on,
// typed letters become capitals (codes and passwords; "i" gives "I").
class TDBEdit : public DBLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool upperCase READ upperCase WRITE setUpperCase)
public:
    Q_INVOKABLE explicit TDBEdit(QWidget *parent = nullptr);

    bool upperCase() const { return m_upperCase; }
    void setUpperCase(bool on) { m_upperCase = on; }

protected:
    QString typedText(const QString &text) override;
    void fieldShown(const TField *field) override;

private:
    bool m_upperCase = false;
};
