#include "FormShowing.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "FormTabHost.h"
#include "OmkForm.h"
#include "ui/PromptService.h"

namespace {

// Dynamic properties the showings keep on the windows they show.
constexpr char kInExec[] = "omkInExec";     // in a modal showing of ExecForm
constexpr char kModeless[] = "omkModeless"; // shown modeless, its closing not yet reported
constexpr char kCloseHooked[] = "omkCloseHooked";
constexpr char kClosing[] = "omkClosing"; // closed and about to be deleted
constexpr char kFitting[] = "omkFitting"; // watched until it lies within its screen

FormTabHost *installedTabHost = nullptr;

MemoryFormTabHost &standInTabHost()
{
    static MemoryFormTabHost host;
    return host;
}

QDialog *findHeld(const QString &name, bool skipModal)
{
    if (name.isEmpty() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *form = qobject_cast<QDialog *>(widget);
        if (form && !form->property(kClosing).toBool() &&
            !(skipModal && form->property(kInExec).toBool()) &&
            form->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return form;
    }
    return nullptr;
}

// Ends the edit of the window's focused control: its focus-out runs now.
void endEditing(QWidget *form)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && (focused == form || form->isAncestorOf(focused)))
        focused->clearFocus();
}

// A window that reaches beyond its screen is moved, and made smaller where its layout lets
// it, to lie within the screen's free part, frame included (the smallest workstation has
// 1024×768).
void fitIntoScreen(QWidget *form)
{
    QScreen *screen = form->screen();
    if (!screen || !form->isVisible() || form->isMaximized() || form->isFullScreen())
        return;
    const QRect room = screen->availableGeometry();
    const QSize frameExtra = form->frameGeometry().size() - form->size();
    const QSize most = room.size() - frameExtra;
    if (form->width() > most.width() || form->height() > most.height())
        form->resize(form->size().boundedTo(most));
    const QRect frame = form->frameGeometry();
    const QPoint at(qMax(room.left(), qMin(frame.left(), room.right() + 1 - frame.width())),
                    qMax(room.top(), qMin(frame.top(), room.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        form->move(at);
}

// The window manager takes a window some time after show() returned: it places it anew and
// frames it, and the window's own showing may still grow it, while no event tells when the
// frame is known. So for a while after its showing the window is fitted into its screen,
// frame included, whenever it moves, is resized or becomes active and every few
// milliseconds; from then on where the user puts it is left alone.
class ScreenFitting : public QObject
{
public:
    explicit ScreenFitting(QWidget *form) : QObject(form), m_form(form)
    {
        form->setProperty(kFitting, true);
        form->installEventFilter(this);
        m_end.setSingleShot(true);
        connect(&m_end, &QTimer::timeout, this, [this] {
            m_poll.stop();
            fitIntoScreen(m_form);
            m_form->removeEventFilter(this);
            m_form->setProperty(kFitting, false);
            deleteLater();
        });
        m_poll.setInterval(kPollMs);
        connect(&m_poll, &QTimer::timeout, this, [this] { fit(); });
    }

    void fit()
    {
        if (m_fitting)
            return;
        m_fitting = true;
        fitIntoScreen(m_form);
        m_fitting = false;
        if (m_form->isVisible() && !m_end.isActive()) {
            m_end.start(kWatchMs);
            m_poll.start();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_form && (type == QEvent::Show || type == QEvent::Move ||
                                  type == QEvent::Resize || type == QEvent::WindowActivate))
            fit();
        return false;
    }

private:
    static constexpr int kWatchMs = 5000;
    static constexpr int kPollMs = 10;
    QWidget *m_form;
    QTimer m_end, m_poll;
    bool m_fitting = false;
};

// Fits the window into its screen from its showing on (see ScreenFitting).
void fitWhenShown(QWidget *form)
{
    if (form->property(kFitting).toBool())
        return;
    auto *fitting = new ScreenFitting(form);
    if (form->isVisible())
        fitting->fit();
}

} // namespace

namespace Forms {

void makeTopLevel(QDialog *form)
{
    if (form->windowType() != Qt::Window && !form->isVisible())
        form->setWindowFlags((form->windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
}

void endModelessShowing(QDialog *form, int result)
{
    if (!form->property(kModeless).toBool())
        return;
    form->setProperty(kModeless, false);
    if (form->testAttribute(Qt::WA_DeleteOnClose))
        form->setProperty(kClosing, true);
    PromptService::current().windowClosed(form, result);
}

QDialog *findFormNotInModalShowing(const QString &name)
{
    return findHeld(name, true);
}

int ExecForm(QDialog *form, int mode)
{
    if (!form || ProgramEnding)
        return 0;
    if (OmkForm *f = OmkForm::of(form); f && (!f->BeforeModalShowing() || ProgramEnding))
        return 0;
    makeTopLevel(form);
    // A window that frees itself on closing is freed here, after its closing was reported.
    const bool deleteAfter = form->testAttribute(Qt::WA_DeleteOnClose);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<QDialog> guard(form);
    form->setProperty(kInExec, true);
    PromptService::current().windowShown(form, true, mode);
    fitWhenShown(form);
    const int result = form->exec();
    if (!guard)
        return result;
    form->setProperty(kInExec, false);
    PromptService::current().windowClosed(form, result);
    if (deleteAfter)
        DeleteForm(form);
    return result;
}

void ShowFormModeless(QDialog *form, int mode)
{
    if (!form || ProgramEnding)
        return;
    makeTopLevel(form);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setProperty(kClosing, false);
    if (!form->property(kCloseHooked).toBool()) {
        form->setProperty(kCloseHooked, true);
        QObject::connect(form, &QDialog::finished, form,
                         [form](int result) { endModelessShowing(form, result); });
    }
    const bool report = !form->property(kModeless).toBool();
    form->setProperty(kModeless, true);
    fitWhenShown(form);
    form->show();
    form->raise();
    form->activateWindow();
    if (report)
        PromptService::current().windowShown(form, false, mode);
}

void DeleteForm(QDialog *form)
{
    if (!form)
        return;
    QPointer<QDialog> guard(form);
    endEditing(form);
    if (guard && guard->isVisible())
        guard->hide();
    delete guard.data();
}

void CloseShownForms()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QList<QPointer<QDialog>> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *form = qobject_cast<QDialog *>(widget);
        if (form && form->property(kModeless).toBool())
            shown.append(form);
    }
    for (const QPointer<QDialog> &form : std::as_const(shown)) {
        if (!form)
            continue; // went with a window closed before it
        endEditing(form);
        if (form)
            form->close();
        // The program ends: a window that refuses to close goes too.
        DeleteForm(form);
    }
}

void cutHandlers(QObject *window)
{
    for (QObject *child : window->findChildren<QObject *>())
        QObject::disconnect(child, nullptr, window, nullptr);
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::disconnect(app, nullptr, window, nullptr);
}

QDialog *FindForm(const QString &name)
{
    return findHeld(name, false);
}

QString FormNameOf(const QString &formClass)
{
    return formClass.mid(1);
}

FormTabHost &FormTabs()
{
    return installedTabHost ? *installedTabHost : standInTabHost();
}

void SetFormTabHost(FormTabHost *host)
{
    installedTabHost = host;
}

} // namespace Forms
