#pragma once
#include <QComboBox>
#include <QStringList>

#include "DataLink.h"

// A field chosen from a list of texts; the field stores the chosen text. Editable by
// default, so that a text that is not in the list can be typed too; a field text that is
// no item shows as typed (editable) or empty (not editable).
class TDBComboBox : public QComboBox, public DBControl
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool autoEdit READ autoEdit WRITE setAutoEdit)
    Q_PROPERTY(QStringList items READ items WRITE setItems)
public:
    Q_INVOKABLE explicit TDBComboBox(QWidget *parent = nullptr);

    QStringList items() const;
    // Replaces the list and shows the field again.
    void setItems(const QStringList &items);
    void setEditable(bool editable);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void writeText(const QString &text);

    int m_filling = 0;
};
