/*
 * Shows a field's text in a combo box and writes back a text picked or typed. Both ways end in
 * writeText(), which converts the text to the field's type before the link writes it. m_filling is
 * raised while the class itself changes the list or the text, so that those changes are not taken
 * for the user's.
 */
#include "TDBComboBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

TDBComboBox::TDBComboBox(QWidget *parent) : QComboBox(parent), DBControl(this)
{
    QComboBox::setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(m_link, &DataLink::refreshNeeded, this, &TDBComboBox::showField);
    connect(this, &QComboBox::activated, this, [this](int index) { writeText(itemText(index)); });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (isEditable())
            writeText(text);
    });
}

QStringList TDBComboBox::items() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

void TDBComboBox::setItems(const QStringList &items)
{
    // Clearing the list also clears the line edit; unguarded, that empty text would be written
    // into the record.
    ++m_filling;
    QComboBox::clear();
    addItems(items);
    --m_filling;
    m_link->refresh();
}

void TDBComboBox::setEditable(bool editable)
{
    ++m_filling;
    QComboBox::setEditable(editable);
    if (editable)
        setInsertPolicy(QComboBox::NoInsert);
    --m_filling;
    // Turning editing on makes a new line edit, which gets the field's text and read-only state
    // from this refresh.
    m_link->refresh();
}

void TDBComboBox::showField()
{
    ++m_filling;
    const QString shown = m_link->text();
    const int index = findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The index goes first because setting it rewrites the line edit. A text not in the list has
    // index -1, which empties the edit until setEditText() fills it.
    if (currentIndex() != index)
        setCurrentIndex(index);
    if (isEditable() && currentText() != shown)
        setEditText(shown);
    if (QLineEdit *edit = lineEdit())
        edit->setReadOnly(!m_link->canModify());
    --m_filling;
}

void TDBComboBox::writeText(const QString &text)
{
    if (m_filling || m_link->isRefreshing())
        return;
    const TField *f = m_link->field();
    // Stays false without a field. An editable box then keeps the unfinished text so that typing
    // can go on.
    bool ok = false;
    const QVariant value = f ? DataLink::valueFromText(text, *f, &ok) : QVariant();
    if (ok)
        m_link->write(value);
    else if (!isEditable())
        m_link->refresh();
}

void TDBComboBox::showPopup()
{
    if (m_link->canModify())
        QComboBox::showPopup();
}

void TDBComboBox::keyPressEvent(QKeyEvent *event)
{
    if (!m_link->canModify()) {
        event->ignore(); // the list does not move; the window's keys still work
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TDBComboBox::wheelEvent(QWheelEvent *event)
{
    if (!m_link->canModify()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TDBComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        m_link->refresh(); // a typed number that was not whole shows the field again
}
