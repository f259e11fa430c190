#include "DBLineEdit.h"

#include "data/TDDSetModel.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QTimer>

#include "ui/PromptService.h"

DBLineEdit::DBLineEdit(QWidget *parent) : QLineEdit(parent), DBControl(this)
{
    QLineEdit::setReadOnly(true);
    connect(m_link, &DataLink::refreshNeeded, this, &DBLineEdit::showField);
    connect(this, &QLineEdit::textEdited, this, &DBLineEdit::onTextEdited);
}

namespace {
QList<DBLineEdit *> &refusing()
{
    static QList<DBLineEdit *> editors;
    return editors;
}
} // namespace

void DBLineEdit::canRefuseText()
{
    if (refusing().contains(this))
        return;
    refusing().append(this);
    connect(this, &QObject::destroyed, [this] { refusing().removeOne(this); });
}

const QList<DBLineEdit *> &DBLineEdit::refusingEditors()
{
    return refusing();
}

QString DBLineEdit::textOfField(const TField &field) const
{
    // A box only shown, never typed into (a total), writes its field as a grid cell does.
    if (isReadOnly() && !field.DisplayFormat.isEmpty())
        return TDDSetModel::displayText(field, field.Value());
    return field.AsString();
}

QVariant DBLineEdit::valueOfText(const QString &text, const TField &field, bool *ok) const
{
    return DataLink::valueFromText(text, field, ok);
}

void DBLineEdit::showField()
{
    const TField *f = m_link->field();
    const QString shown = f && m_link->hasRecord() && !f->IsNull() ? textOfField(*f) : QString();
    fieldShown(f);
    if (text() != shown)
        setText(shown);
    QLineEdit::setReadOnly(!m_link->canModify());
}

void DBLineEdit::onTextEdited(const QString &typed)
{
    const QString text = typedText(typed);
    if (text != typed) {
        const int cursor = cursorPosition();
        setText(text);
        setCursorPosition(cursor);
    }
    const TField *f = m_link->field();
    if (!f) {
        m_link->refresh();
        return;
    }
    bool ok = false;
    const QVariant value = valueOfText(text, *f, &ok);
    if (ok)
        m_link->write(value);
    // A half-typed value stays in the control only; the field keeps its value until the
    // text is whole, and the focus leaving shows the field again.
}

bool DBLineEdit::refuseText()
{
    const QString refusal = refusalOfText();
    if (refusal.isEmpty()) {
        m_toldText.clear();
        return false;
    }
    if (m_telling)
        return true;
    if (m_toldText != text()) {
        m_toldText = text();
        m_telling = true;
        PromptService::current().box(PromptService::BoxKind::Error,
                                     QCoreApplication::applicationName(), refusal);
        m_telling = false;
    }
    // Back to the control once the focus change that led here is over.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
    return true;
}

void DBLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // Another window came to the front: the text waits for the user's return.
    if (event->reason() == Qt::ActiveWindowFocusReason && !refusalOfText().isEmpty())
        return;
    // A text that cannot be taken stays in the control to be put right, never dropped.
    if (!m_link->canModify() || !refuseText())
        m_link->refresh();
}
