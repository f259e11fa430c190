#pragma once
#include <QCheckBox>

#include "DataLink.h"

// A yes/no field: stores 1 when checked and 0 when not; shows checked for 1 or -1 (and for
// a true boolean), unchecked for anything else and for null.
class TDBCheckBox : public QCheckBox, public DBControl
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool autoEdit READ autoEdit WRITE setAutoEdit)
public:
    Q_INVOKABLE explicit TDBCheckBox(QWidget *parent = nullptr);
    explicit TDBCheckBox(const QString &caption, QWidget *parent = nullptr);

    static bool isCheckedValue(const QVariant &value);

private:
    void showField();
    void onToggled(bool checked);
};
