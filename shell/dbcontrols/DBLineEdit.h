#pragma once
#include <QLineEdit>

#include "DataLink.h"

// The one-line editors' common part: shows the field's text, writes what the user types as
// soon as it is a whole value of the field's type, and shows the field again when the
// focus leaves (which drops a half-typed value and puts the text in its shown format).
class DBLineEdit : public QLineEdit, public DBControl
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool autoEdit READ autoEdit WRITE setAutoEdit)
public:
    // The control's own flag; QLineEdit's flag shows whether the record can be changed now.
    using DBControl::isReadOnly;
    using DBControl::setReadOnly;

    // Why the text in the control cannot be taken (a date that does not exist, a number
    // that is none, past the amount limit or below zero where the field keeps none); empty
    // when it can, or when a half-typed text is simply dropped on leaving.
    virtual QString refusalOfText() const;
    // Tells the refusal once for the text standing in the control and keeps the focus there;
    // false when the text can be taken.
    bool refuseText();
    // Tells the refusal of the first shown editor of `window` whose text cannot be taken and
    // keeps the focus there: true then, so that the save stops with the typing kept. The
    // editors alive are kept in the order they were made, so that a save looks through
    // these rather than every child of its window.
    static bool refuseTextsIn(const QWidget *window);

protected:
    explicit DBLineEdit(QWidget *parent);

    // The text that shows the field's value (the field is never null here).
    virtual QString textOfField(const TField &field) const;
    // The value of a typed text; ok false while it is not a whole value yet.
    virtual QVariant valueOfText(const QString &text, const TField &field, bool *ok) const;
    // A typed text before it is read (an editor that turns letters into capitals changes it).
    virtual QString typedText(const QString &text) { return text; }
    // Called on every showing with the bound field (null when there is none).
    virtual void fieldShown(const TField *field) { Q_UNUSED(field) }

    void showField();
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onTextEdited(const QString &text);

    QString m_toldText; // the refused text already told to the user
    bool m_telling = false;
};
