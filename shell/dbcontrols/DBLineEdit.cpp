#include "DBLineEdit.h"

#include "data/TDDSetModel.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHash>
#include <QTimer>

#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {
// The editors alive, in the order they were made.
QList<DBLineEdit *> &refusing()
{
    static QList<DBLineEdit *> editors;
    return editors;
}

// A text typed into an editor that its field has not taken (not whole yet, or refused): it
// stays in the editor while other fields of the same record change, until its field or the
// record changes, or the focus leaves without a refusal.
struct Unwritten
{
    QVariant fieldValue;
    const TDDSet *dataSet = nullptr;
    int row = -1;
    DataSetState state = DataSetState::Inactive;
    bool standsFor(const TDDSet *ds, const TField &f) const
    {
        return ds == dataSet && ds->RecNo() == row && ds->State() == state &&
               f.Value() == fieldValue;
    }
};
QHash<const DBLineEdit *, Unwritten> &unwritten()
{
    static QHash<const DBLineEdit *, Unwritten> texts;
    return texts;
}
} // namespace

DBLineEdit::DBLineEdit(QWidget *parent) : QLineEdit(parent), DBControl(this)
{
    QLineEdit::setReadOnly(true);
    refusing().append(this);
    connect(this, &QObject::destroyed, [this] {
        refusing().removeOne(this);
        unwritten().remove(this);
    });
    connect(m_link, &DataLink::refreshNeeded, this, &DBLineEdit::showField);
    connect(this, &QLineEdit::textEdited, this, &DBLineEdit::onTextEdited);
}

bool DBLineEdit::refuseTextsIn(const QWidget *window)
{
    // A copy: telling a refusal may close other windows and their editors.
    const QList<DBLineEdit *> editors = refusing();
    for (DBLineEdit *editor : editors) {
        bool mine = false;
        for (const QObject *p = editor->parent(); p && !mine; p = p->parent())
            mine = p == window;
        if (mine && editor->isVisibleTo(window) && editor->refuseText())
            return true;
    }
    return false;
}

QString DBLineEdit::refusalOfText() const
{
    const TField *f = m_link->field();
    const QString typed = text().trimmed();
    // The field's own text is never refused: only what the user typed is.
    if (!f || !f->IsNumeric() || typed.isEmpty() || !m_link->hasRecord() ||
        (!f->IsNull() && text() == textOfField(*f)))
        return {};
    bool ok = false;
    const QVariant value = valueOfText(text(), *f, &ok);
    if (ok)
        return f->Refusal(value);
    // A number's own characters that make none yet ("-", "1.") are a half-typed number,
    // dropped on leaving; any other text is told.
    for (const QChar c : typed)
        if (!c.isDigit() && !u"+-.,' "_s.contains(c))
            return u"'%1' geçerli bir sayı değil"_s.arg(typed);
    return {};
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
    if (const auto it = unwritten().constFind(this); it != unwritten().cend()) {
        if (f && it->standsFor(m_link->dataSet(), *f)) {
            fieldShown(f);
            QLineEdit::setReadOnly(!m_link->canModify());
            return;
        }
        unwritten().erase(it);
    }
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
    if (ok && f->Refusal(value).isEmpty()) {
        unwritten().remove(this);
        m_link->write(value);
    } else if (const TDDSet *ds = m_link->dataSet()) {
        unwritten().insert(this, {f->Value(), ds, ds->RecNo(), ds->State()});
    }
    // A half-typed value stays in the control only; the field keeps its value until the
    // text is whole, and the focus leaving shows the field again. A whole value the field
    // refuses stays there too, to be told as the focus leaves or the window saves.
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
    if (!m_link->canModify() || !refuseText()) {
        unwritten().remove(this);
        m_link->refresh();
    }
}
