/*
 * Moves a date by one day on Up and Down, in an edit with a tinted background. With a dataset, the
 * step starts from the field's value and is written through the data link. Without one,
 * SteppedDate works on the typed text, and a text that is no date is reported in a message box.
 * The dataset branch of keyPressEvent returns on its own paths, so the keys below it serve only an
 * edit without a dataset.
 */
#include "TDBDEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPalette>

#include "data/TDDSet.h"
#include "db/DbError.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

TDBDEdit::TDBDEdit(QWidget *parent) : TDBEdit(parent)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xC1)); // $C1FFFF is blue-green-red
    setPalette(p);
    setAutoFillBackground(true);
    if (toolTip().isEmpty())
        setToolTip(u" "_s);
}

QDate TDBDEdit::SteppedDate(const QString &text, int days)
{
    if (text.trimmed().isEmpty())
        return QDate::currentDate();
    const QDate date = DataLink::parseDate(text.trimmed());
    if (!date.isValid())
        throw DbError(u"'"_s + text + u"' geçerli bir tarih değildir"_s);
    // Month ends carry over: "01.03.2026" with -1 gives 28.02.2026.
    return date.addDays(days);
}

void TDBDEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Shift does not stop a step, while Ctrl or Alt leaves the arrow to the handling further down.
    const bool step = (key == Qt::Key_Up || key == Qt::Key_Down) &&
                      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const int days = key == Qt::Key_Up ? -1 : 1;
    if (TDDSet *ds = dataSet()) {
        // Tested before the step, so an arrow cannot write to a record that is not being edited.
        if (ds->State() == DataSetState::Browse) {
            event->accept(); // a browsed record is not changed from here
            return;
        }
        TField *f = dataLink()->field();
        if (step && f && (f->DataType == ColumnType::Date || f->DataType == ColumnType::DateTime)) {
            const QVariant v = f->Value();
            const QDate next =
                DataLink::isNull(v) ? QDate::currentDate() : v.toDate().addDays(days);
            if (dataLink()->write(next))
                dataLink()->refresh(); // the writer shows what it wrote
            event->accept();
            return;
        }
        if (key == Qt::Key_F12 && event->modifiers() == Qt::ControlModifier) {
            event->ignore(); // left to the window (report design)
            return;
        }
        TDBEdit::keyPressEvent(event);
        return;
    }
    if (step) {
        event->accept();
        try {
            setText(WorkstationLocale::dateText(SteppedDate(text(), days)));
        } catch (const DbError &e) {
            PromptService::current().box(PromptService::BoxKind::Error,
                                         QCoreApplication::applicationName(), e.message());
        }
        return;
    }
    if (key == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        clear();
        event->accept();
        return;
    }
    TDBEdit::keyPressEvent(event);
}
