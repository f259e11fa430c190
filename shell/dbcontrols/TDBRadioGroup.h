#pragma once
#include <QGroupBox>
#include <QStringList>

#include "DataLink.h"

class QButtonGroup;
class QRadioButton;

// A field chosen from a few values, one radio button each. Items are the captions; Values
// are what the field stores for each item (the captions themselves when Values is empty).
// A field value that is no item's leaves every button unchecked.
class TDBRadioGroup : public QGroupBox, public DBControl
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool autoEdit READ autoEdit WRITE setAutoEdit)
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(QStringList values READ values WRITE setValues)
    Q_PROPERTY(int columns READ columns WRITE setColumns)
    Q_PROPERTY(int itemIndex READ itemIndex)
public:
    Q_INVOKABLE explicit TDBRadioGroup(QWidget *parent = nullptr);
    explicit TDBRadioGroup(const QString &title, QWidget *parent = nullptr);

    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);
    QStringList values() const { return m_values; }
    void setValues(const QStringList &values);
    int columns() const { return m_columns; }
    void setColumns(int columns);

    // The checked item, -1 when none.
    int itemIndex() const;
    QRadioButton *button(int index) const;
    // The text the field stores for an item.
    QString valueOf(int index) const;

private:
    void rebuild();
    void showField();
    void onToggled(int id, bool checked);
    void checkOnly(int index);

    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
    QButtonGroup *m_group;
    QVector<QRadioButton *> m_buttons;
};
