/*
 * Builds a dialog of title, client area and button row and routes its events to virtual hooks. A
 * show that the program asks for runs FormShow, which sets the title, translates, applies the
 * group's rights where the setting asks for it, and registers the form name. Buttons, Escape and
 * closing the window end in BtnPostClick or BtnVazgecClick. Enter is settled in keyPressEvent,
 * which uses focusNextControl when no default button takes the key.
 */
#include "TFSimple.h"

#include <QAbstractItemView>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "ShellHooks.h"
#include "TFSDM.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "forms/StdFormRules.h"

using namespace Qt::StringLiterals;

namespace {

// Climbs from the widget through its parents and stops at the window. The climb is needed because
// a grid's cell editor has the focus itself while the grid is only its ancestor. inherits also
// accepts classes derived from className.
bool insideOf(const QWidget *widget, const char *className)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->inherits(className))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// Enter belongs to grids (their cell editors too) and to multi-line editors.
bool keepsEnter(const QWidget *focus)
{
    return focus && (insideOf(focus, "QAbstractItemView") || insideOf(focus, "QPlainTextEdit") ||
                     insideOf(focus, "QTextEdit"));
}

// Qt reports the main key as Key_Return and the keypad one as Key_Enter.
bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// Walks the circular focus chain from the focused widget, or from the window when nothing has the
// focus. Coming back to the start ends the loop, so the focus stays where it is when no other
// control qualifies.
void focusNextControl(QWidget *window, bool next)
{
    QWidget *start = window->focusWidget();
    if (!start)
        start = window;
    // nextInFocusChain visits every widget; only those Tab would stop at count.
    QWidget *w = start;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return;
        // The policy is tested as a bit: StrongFocus contains TabFocus and passes, ClickFocus and
        // NoFocus do not. A widget with a focus proxy is passed over because setFocus on it would
        // land on the proxy.
        if (w->window() == window && w->isVisibleTo(window) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

TFSimple::TFSimple(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(u"Dialog"_s);
    // CustomizeWindowHint drops the default title bar hints and only the title is asked for again,
    // so no minimise, maximise or close button is requested.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel2 = new QLabel(this);
    Panel2->setObjectName(u"Panel2"_s);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);
    Panel2->setMinimumHeight(32);
    QFont titleFont = Panel2->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    Panel2->setFont(titleFont);
    outer->addWidget(Panel2);

    // Out of sight, working through its accelerator only.
    SBHelp = new QToolButton(Panel2);
    SBHelp->setObjectName(u"SBHelp"_s);
    SBHelp->setText(u"&Help"_s);
    SBHelp->setFocusPolicy(Qt::NoFocus);
    // A hidden button would lose its accelerator, so it stays visible but lies left of the panel:
    // from x = -200 and 40 wide, it ends at -160.
    SBHelp->setGeometry(-200, 0, 40, 20);
    connect(SBHelp, &QToolButton::clicked, this, &TFSimple::SBHelpClick);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(u"Panel3"_s);
    outer->addWidget(Panel3, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->addStretch(1);
    BtnPost = new QPushButton(u"&Kaydet"_s, Panel1);
    BtnPost->setObjectName(u"BtnPost"_s);
    BtnVazgec = new QPushButton(u"&Vazgeç"_s, Panel1);
    BtnVazgec->setObjectName(u"BtnVazgec"_s);
    for (QPushButton *b : {BtnPost, BtnVazgec}) {
        // Without a focus policy the buttons are skipped by Tab and by focusNextControl, and a
        // click leaves the focus in the edit. Auto default is off so that QDialog does not pick a
        // button for Enter by itself.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    outer->addWidget(Panel1);

    // The lambdas call the virtual hooks, so a descendant's override runs although the connection
    // is made in the base constructor.
    connect(BtnPost, &QPushButton::clicked, this, [this] { BtnPostClick(); });
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { BtnVazgecClick(); });
}

TFSimple::~TFSimple()
{
    Forms::cutHandlers(this);
}

// Made on first use and then reused, since a widget can have only one layout. formLayout nests its
// rows in this one, so a descendant may use both.
QVBoxLayout *TFSimple::clientLayout()
{
    if (!m_client) {
        m_client = new QVBoxLayout(Panel3);
        m_client->setContentsMargins(12, 12, 12, 12);
    }
    return m_client;
}

QFormLayout *TFSimple::formLayout()
{
    if (!m_form) {
        m_form = new QFormLayout;
        clientLayout()->addLayout(m_form);
    }
    return m_form;
}

// A spontaneous show comes from the window system, such as restoring a minimised window. Running
// FormShow then would reload the edits over what the user has typed.
void TFSimple::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFSimple::FormShow()
{
    Panel2->setText(windowTitle());
    translateShellForm(this);
    TFSDM *sdm = FSDM;
    if (sdm && sdm->DB.isOpen() &&
        sdm->GetSetting(u"Sipmle Formlar"_s, u"Yetkilendirme"_s, u"0"_s) == "1"_L1)
        ApplyRights(sdm->GroupCode, windowTitle());
    RegisterFormName();
    StdFormRules::growToItsControls(this);
}

// The caption is the key into USERD, so giving a dialog another title also changes which row of
// rights applies to it.
void TFSimple::ApplyRights(const QString &groupCode, const QString &caption)
{
    TFSDM *sdm = FSDM;
    if (!sdm || !sdm->SecurityOn)
        return;
    TFSDM::ShowStatusText(u"User : "_s + groupCode + u"    Form : "_s + caption + u"  ve  "_s +
                              caption + u" Menu "_s,
                          0);
    bool mayPost = false;
    try {
        QSqlQuery q = sdm->DB.exec(
            u"SELECT KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY FROM USERD "
            "WHERE KODU = "_s +
            TFSDM::SqlQuote(groupCode) + u" AND FORM = "_s + TFSDM::SqlQuote(caption));
        // Column 3, counted from 0, is EKLE. A row with EKLE = 0 refuses even a user of high
        // level; UserLevel counts only when the group has no row, where 1 allows and 0 refuses.
        mayPost = q.next() ? q.value(3).toLongLong() != 0 : sdm->UserLevel > 0;
    } catch (const DbError &) {
        mayPost = false; // a rights query that fails refuses
    }
    BtnPost->setEnabled(mayPost);
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w == BtnPost || w == BtnVazgec)
            continue;
        if (auto *grid = qobject_cast<QAbstractItemView *>(w)) {
            // Only grids that edit their data; the grid's own editing comes back with the right.
            if (!grid->property("dataGrid").toBool())
                continue;
            // The triggers are remembered once, before the first change. Saving them on each call
            // would store NoEditTriggers after a refusal, and the grid could not be unlocked
            // again.
            if (!grid->property("omkEditTriggers").isValid())
                grid->setProperty("omkEditTriggers", int(grid->editTriggers()));
            grid->setEditTriggers(
                mayPost ? QAbstractItemView::EditTriggers(grid->property("omkEditTriggers").toInt())
                        : QAbstractItemView::NoEditTriggers);
        } else if (w->property("dataField").isValid()) {
            // Only controls that carry a dataField property are switched, as the edits of TFOtel
            // do; labels and plain edits stay as they are.
            w->setEnabled(mayPost);
        }
    }
    BtnVazgec->setEnabled(true);
}

void TFSimple::RegisterFormName()
{
    if (FSDM)
        FSDM->RegisterFormName(windowTitle());
}

void TFSimple::BtnPostClick()
{
    done(1);
}

void TFSimple::BtnVazgecClick()
{
    done(2);
}

// QDialog's own reject would end with result 0 and bypass the cancel code of the descendants.
void TFSimple::reject()
{
    BtnVazgecClick();
}

void TFSimple::SBHelpClick()
{
    StdFormRules::ShowHelpFor(objectName());
}

void TFSimple::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The button is clicked rather than the hook called, and the key is used up either way:
        // with a disabled button Escape does nothing.
        if (BtnVazgec->isEnabled())
            BtnVazgec->click();
        return;
    }
    if (isEnter(event)) {
        QWidget *focus = focusWidget();
        if (keepsEnter(focus)) {
            QDialog::keyPressEvent(event);
            return;
        }
        // A disabled or hidden default button does not swallow Enter; the focus then moves on as
        // if none were set.
        if (m_default && m_default->isEnabled() && m_default->isVisible() &&
            !(event->modifiers() & Qt::ShiftModifier)) {
            m_default->click();
            return;
        }
        focusNextControl(this, !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QDialog::keyPressEvent(event);
}
