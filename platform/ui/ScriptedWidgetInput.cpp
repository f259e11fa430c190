/*
 * Carries out a window reply on live widgets: fillControls enters values and pressControl sets off
 * a button, action or menu item. Each name is resolved to a widget, and setControl hands the value
 * to the setter for that widget's class. Setters return an empty text on success or the reason for
 * refusal, which the two entry points wrap in a WidgetInputFault with the name concerned. Values
 * go in through the signals and clicks a user would cause where plain setters would skip them, so
 * the program's own handlers run. Work stops at the first fault, and what was entered before it
 * stays.
 */
#include "ScriptedWidgetInput.h"

#include <cmath>
#include <utility>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>

#include "ScriptedPromptService.h"
#include "ScriptedReplies.h"

using namespace Qt::StringLiterals;

namespace {

// "&Dosya" -> "Dosya", "Kes\tCtrl+X" -> "Kes", "A && B" -> "A & B".
QString plainCaption(const QString &text)
{
    // Menu texts may carry the shortcut after a tab; only the part before it is the caption.
    QString caption = text.section(u'\t', 0, 0);
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A single "&" marks the mnemonic and is dropped, a double one stands for a real "&": "A
        // && B" adds one "&" at the first and skips the second.
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                plain += u'&';
                ++i;
            }
            continue;
        }
        plain += caption.at(i);
    }
    return plain.trimmed();
}

// The icon text is tried too, since a tool bar can show that shorter text instead of the menu
// text. The comparison is exact, including case.
bool captionMatches(const QAction *action, const QString &level)
{
    return plainCaption(action->text()) == level || plainCaption(action->iconText()) == level;
}

// The view itself is asked first, then its model, then each source model beneath the proxies, so a
// sorted or filtered grid still reaches the model that takes lines. Returns null when the chain
// ends without one, also for a view with no model.
ScriptableGrid *scriptableGrid(QAbstractItemView *view)
{
    if (auto *grid = dynamic_cast<ScriptableGrid *>(view))
        return grid;
    QAbstractItemModel *model = view->model();
    while (model) {
        if (auto *grid = dynamic_cast<ScriptableGrid *>(model))
            return grid;
        auto *proxy = qobject_cast<QAbstractProxyModel *>(model);
        model = proxy ? proxy->sourceModel() : nullptr;
    }
    return nullptr;
}

// An object name wins over a "dataField" property, which is consulted only when no widget has the
// name. Within each pass a visible widget is preferred, and the first hidden one is kept as a
// fallback. A control on a tab page that is not in front counts as hidden here and is still found
// that way.
QWidget *findControl(QWidget *window, const QString &name)
{
    QWidget *hidden = nullptr;
    for (QWidget *w : window->findChildren<QWidget *>(name)) {
        if (w->isVisible())
            return w;
        if (!hidden)
            hidden = w;
    }
    if (hidden)
        return hidden;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QVariant field = w->property("dataField");
        if (field.isValid() && field.toString() == name) {
            if (w->isVisible())
                return w;
            if (!hidden)
                hidden = w;
        }
    }
    return hidden;
}

// The text of a reply value for a text control: a string as it is, a number as written.
bool replyTextOf(const QJsonValue &value, QString *text)
{
    if (value.isString())
        *text = value.toString();
    else if (value.isDouble())
        *text = replyNumberText(value);
    else
        return false;
    return true;
}

QString setLineEditValue(QLineEdit *edit, const QJsonValue &value)
{
    QString text;
    if (!replyTextOf(value, &text))
        return u"an edit takes a text"_s;
    // insert() works on a read-only edit as well, so the refusal has to be made here.
    if (edit->isReadOnly())
        return u"the edit is read-only"_s;
    // Typed over the whole content, so validators, length limits and textEdited apply.
    edit->selectAll();
    edit->insert(text);
    return QString();
}

// QTextEdit and QPlainTextEdit share no base that has these.
template <typename TextEdit>
QString setTextEditValue(TextEdit *edit, const QJsonValue &value)
{
    QString text;
    if (!replyTextOf(value, &text))
        return u"a text edit takes a text"_s;
    if (edit->isReadOnly())
        return u"the text edit is read-only"_s;
    edit->setPlainText(text);
    return QString();
}

// A number picks an item by index, a text by its exact caption. A text without a matching item is
// accepted only by an editable combo, where it becomes the edit text and no activated signal is
// sent.
QString setComboValue(QComboBox *combo, const QJsonValue &value)
{
    int index = -1;
    if (value.isDouble()) {
        // A fractional number turns into the default -1 and is refused with the same message: 1.5
        // reports that there is no item 1.5.
        index = value.toInt(-1);
        if (index < 0 || index >= combo->count())
            return u"the combo box has no item %1"_s.arg(replyNumberText(value));
    } else if (value.isString()) {
        index = combo->findText(value.toString());
        if (index < 0) {
            if (!combo->isEditable())
                return u"the combo box has no item \"%1\""_s.arg(value.toString());
            combo->setEditText(value.toString());
            return QString();
        }
    } else {
        return u"a combo box takes an index or a text"_s;
    }
    // The index is set before the signals go out, so their listeners see the new current item.
    // setCurrentIndex() reports only a change, whereas activated is sent even when the item was
    // current already.
    combo->setCurrentIndex(index);
    // A user's choice also reports itself as activated; data-aware combos listen to that.
    Q_EMIT combo->activated(index);
    Q_EMIT combo->textActivated(combo->itemText(index));
    return QString();
}

// A tab bar takes the index of a tab or its caption without the "&" marks.
QString setTabBarValue(QTabBar *tabs, const QJsonValue &value)
{
    int index = -1;
    if (value.isDouble())
        index = value.toInt(-1);
    // All tabs are compared, so of several with the same caption the last one is taken. With no
    // match index stays -1 and the check below refuses it.
    for (int i = 0; value.isString() && i < tabs->count(); ++i)
        if (QString(tabs->tabText(i)).remove(QLatin1Char('&')) == value.toString())
            index = i;
    if (index < 0 || index >= tabs->count())
        return u"the tab bar has no tab %1"_s.arg(value.isString() ? value.toString()
                                                                   : replyNumberText(value));
    tabs->setCurrentIndex(index);
    return QString();
}

QString setButtonValue(QAbstractButton *button, const QJsonValue &value)
{
    if (!button->isCheckable())
        return u"the button cannot be checked; name it in \"press\""_s;
    if (!value.isBool() && !value.isDouble())
        return u"a check box takes true or false"_s;
    // A number counts as true unless it is 0.
    const bool checked = value.isBool() ? value.toBool() : value.toDouble() != 0;
    // click() toggles, so it is used only when the state differs, and it runs the clicked handlers
    // that setChecked() would leave out. If the state still differs afterwards, setChecked() sets
    // it directly.
    if (button->isChecked() != checked)
        button->click();
    if (button->isChecked() != checked)
        button->setChecked(checked);
    return QString();
}

// A group of radio buttons takes the index of a button or its caption.
QString setRadioGroupValue(QGroupBox *group, const QJsonValue &value)
{
    QList<QRadioButton *> radios = group->findChildren<QRadioButton *>();
    if (radios.isEmpty())
        return u"the group box holds no radio buttons"_s;
    QRadioButton *target = nullptr;
    if (value.isDouble()) {
        // The index counts the radio buttons in the order findChildren() gives them, from 0. One
        // out of range yields null and is refused below.
        target = radios.value(value.toInt(), nullptr);
    } else if (value.isString()) {
        // "&" is removed on both sides, so the caption can be written with or without its mnemonic
        // mark. Of equal captions the last one is taken.
        for (QRadioButton *r : radios)
            if (QString(r->text()).remove(QLatin1Char('&')) ==
                QString(value.toString()).remove(QLatin1Char('&')))
                target = r;
    }
    if (!target)
        return u"the radio group has no item %1"_s.arg(value.toVariant().toString());
    if (!target->isChecked())
        target->click();
    return QString();
}

QString setTimeEditValue(QDateTimeEdit *edit, const QString &text)
{
    // The longer format goes first, the shorter one is the fallback: "14:30" has no seconds, fails
    // the first and is read as 14:30:00 by the second.
    QTime time = QTime::fromString(text, u"hh:mm:ss"_s);
    if (!time.isValid())
        time = QTime::fromString(text, u"hh:mm"_s);
    if (!time.isValid())
        return u"\"%1\" is not a time hh:mm"_s.arg(text);
    edit->setTime(time);
    // setTime() pulls a time outside the allowed range to the nearest limit without a word.
    // Reading it back shows this: with a maximum of 18:00, "19:30" leaves 18:00 and is reported.
    return edit->time() == time ? QString() : u"the time is out of range"_s;
}

QString setDateTimeEditValue(QDateTimeEdit *edit, const QJsonValue &value)
{
    if (!value.isString())
        return u"a date takes a text dd.MM.yyyy"_s;
    const QString text = value.toString().trimmed();
    // QTimeEdit derives from QDateTimeEdit and arrives here too; it has to be taken out before the
    // text is read as a date.
    if (qobject_cast<QTimeEdit *>(edit))
        return setTimeEditValue(edit, text);
    QDateTime stamp;
    // A format has to fit the whole text, so each one is tried in turn. A text with only a date
    // passes the last one and gets midnight as its time.
    for (const char *format : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy"}) {
        stamp = QDateTime::fromString(text, QLatin1String(format));
        if (stamp.isValid())
            break;
    }
    if (!stamp.isValid())
        return u"\"%1\" is not a date dd.MM.yyyy"_s.arg(text);
    // For a pure date edit, a time given in the text is ignored and only the dates are compared.
    if (qobject_cast<QDateEdit *>(edit)) {
        edit->setDate(stamp.date());
        return edit->date() == stamp.date() ? QString() : u"the date is out of range"_s;
    }
    edit->setDateTime(stamp);
    return edit->dateTime() == stamp ? QString() : u"the date is out of range"_s;
}

QString setSpinBoxValue(QSpinBox *spin, const QJsonValue &value)
{
    bool ok = value.isDouble();
    // A text is accepted if it reads as a number with a decimal point. Other kinds of value give
    // an empty text here, which clears ok.
    const double number = ok ? value.toDouble() : value.toString().toDouble(&ok);
    // "12.0" passes as 12, while 12.5 differs from its truncated value 12 and is refused.
    if (!ok || number != std::trunc(number))
        return u"the spin box takes a whole number"_s;
    // Tested before setValue(), which would quietly clamp to the limit; it also keeps the cast to
    // int within range.
    if (number < spin->minimum() || number > spin->maximum())
        return u"the number is out of range"_s;
    spin->setValue(int(number));
    return QString();
}

QString setDoubleSpinBoxValue(QDoubleSpinBox *spin, const QJsonValue &value)
{
    bool ok = value.isDouble();
    const double number = ok ? value.toDouble() : value.toString().toDouble(&ok);
    if (!ok)
        return u"the spin box takes a number"_s;
    // The range is tested as for whole numbers, since setValue() clamps. It also rounds to the
    // decimals of the box, and that is not reported: with two decimals, 1.239 is entered as 1.24.
    if (number < spin->minimum() || number > spin->maximum())
        return u"the number is out of range"_s;
    spin->setValue(number);
    return QString();
}

// A list of item names for a check list (a list of row objects goes to a grid instead).
bool isCheckListValue(const QJsonValue &value)
{
    // Only the first entry decides. An empty list does not count as a check list value, so
    // setControl passes it on to setGridRows.
    return value.isArray() && !value.toArray().isEmpty() && value.toArray().first().isString();
}

// A check list: exactly the items named are ticked.
QString setCheckListValue(QListWidget *list, const QJsonValue &value)
{
    QStringList names;
    for (const QJsonValue &v : value.toArray())
        names << v.toString();
    // All names are looked up before the first tick changes, so an unknown name leaves the list as
    // it was.
    for (const QString &name : names)
        if (list->findItems(name, Qt::MatchExactly).isEmpty())
            return u"the list has no item %1"_s.arg(name);
    // Items not named are unticked, so the outcome does not depend on the earlier state. Items a
    // user cannot tick are passed over, even when named.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->flags() & Qt::ItemIsUserCheckable)
            list->item(i)->setCheckState(names.contains(list->item(i)->text()) ? Qt::Checked
                                                                               : Qt::Unchecked);
    return QString();
}

// Rows are entered one by one, and the first refusal ends the work with the earlier rows left in
// the grid. Row numbers in the messages count from 1. An empty list adds nothing and succeeds if
// the grid can take lines.
QString setGridRows(QAbstractItemView *view, const QJsonValue &value)
{
    if (!value.isArray())
        return u"a grid takes a list of rows"_s;
    ScriptableGrid *grid = scriptableGrid(view);
    if (!grid)
        return u"the grid cannot take lines"_s;
    int row = 0;
    for (const QJsonValue &line : value.toArray()) {
        ++row;
        if (!line.isObject())
            return u"row %1 is not an object of field values"_s.arg(row);
        if (!grid->appendScriptedRow(line.toObject().toVariantMap()))
            return u"the grid refused row %1"_s.arg(row);
    }
    return QString();
}

// Gives `control` the value as a user would enter it; returns why not, or an empty text.
QString setControl(QWidget *control, const QJsonValue &value)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return setLineEditValue(edit, value);
    if (auto *edit = qobject_cast<QTextEdit *>(control))
        return setTextEditValue(edit, value);
    if (auto *edit = qobject_cast<QPlainTextEdit *>(control))
        return setTextEditValue(edit, value);
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return setComboValue(combo, value);
    if (auto *tabs = qobject_cast<QTabBar *>(control))
        return setTabBarValue(tabs, value);
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return setButtonValue(button, value);
    if (auto *group = qobject_cast<QGroupBox *>(control))
        return setRadioGroupValue(group, value);
    if (auto *edit = qobject_cast<QDateTimeEdit *>(control))
        return setDateTimeEditValue(edit, value);
    if (auto *spin = qobject_cast<QSpinBox *>(control))
        return setSpinBoxValue(spin, value);
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(control))
        return setDoubleSpinBoxValue(spin, value);
    // QListWidget is also a QAbstractItemView, so this test has to stand before the grid branch. A
    // list whose value is not a list of names falls through to that branch.
    if (auto *list = qobject_cast<QListWidget *>(control); list && isCheckListValue(value))
        return setCheckListValue(list, value);
    if (auto *view = qobject_cast<QAbstractItemView *>(control))
        return setGridRows(view, value);
    // A composite widget often passes its focus to an inner editor. The value follows the same
    // way, and the inner control is matched against all the classes above again.
    if (QWidget *proxy = control->focusProxy(); proxy && proxy != control)
        return setControl(proxy, value);
    return u"a %1 cannot take a value"_s.arg(QLatin1String(control->metaObject()->className()));
}

// Result of a caption search: either action or button is set, and both are null when nothing
// matched. The menus are listed from the outermost inwards.
struct MenuHit
{
    QAction *action = nullptr;
    QAbstractButton *button = nullptr;
    QList<QMenu *> opened; // menus gone through, to be closed again
};

// Follows the rest of a caption path through menus, starting at an action of the first level.
bool followMenus(QAction *action, const QStringList &levels, qsizetype level, MenuHit *hit)
{
    // level is the index of the next caption to match. For "File > Export > Text" the search
    // starts at the File action with level 1 and ends with level 3 on the Text action.
    if (level == levels.size()) {
        hit->action = action;
        return true;
    }
    QMenu *menu = action->menu();
    if (!menu)
        return false;
    // Menus that fill or update themselves on showing get to do so.
    Q_EMIT menu->aboutToShow();
    hit->opened.append(menu);
    // The items are read after aboutToShow, so those a menu adds in its handler are found.
    for (QAction *item : menu->actions()) {
        if (!item->isSeparator() && captionMatches(item, levels.at(level)) &&
            followMenus(item, levels, level + 1, hit))
            return true;
    }
    // Nothing matched below this menu, so it is closed and taken off the list before the caller
    // tries the next item. After a match the menus stay listed, and pressControl closes them.
    hit->opened.removeLast();
    Q_EMIT menu->aboutToHide();
    return false;
}

// Whether a person can reach the action: an item of a menu only through the menus the
// program shows. An item whose every menu is hidden (or lies in a hidden menu) is out of
// reach, as on the screen; one also on a tool bar or the window (its shortcut) is not.
bool reachable(QAction *action)
{
    if (!action->isVisible())
        return false;
    const QList<QObject *> holders = action->associatedObjects();
    // An action attached to nothing has no hidden menu in its way, so its own visibility is
    // enough.
    if (holders.isEmpty())
        return true;
    for (QObject *holder : holders) {
        auto *menu = qobject_cast<QMenu *>(holder);
        // One usable holder is enough. For a menu the question goes on to the action that opens
        // it, and so up to the top: an item in a submenu is out of reach if the submenu's or its
        // parent menu's action is hidden.
        if (!menu || reachable(menu->menuAction()))
            return true;
    }
    return false;
}

// Searches the menu bars first, then tool bars, all menus below the window, the window's own
// actions and at last the buttons. Since every menu is a root itself, a path may start at a
// submenu or context menu as well. The first path that matches to its end wins; a root that
// matches only in part is passed over. Visibility and enabled state are left to pressControl.
MenuHit findCaptionPath(QWidget *window, const QStringList &levels)
{
    MenuHit hit;
    QList<QAction *> roots;
    for (QMenuBar *bar : window->findChildren<QMenuBar *>())
        roots += bar->actions();
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        roots += bar->actions();
    for (QMenu *menu : window->findChildren<QMenu *>())
        roots += menu->menuAction();
    roots += window->actions();
    for (QAction *action : std::as_const(roots)) {
        if (!action->isSeparator() && captionMatches(action, levels.first()) &&
            followMenus(action, levels, 1, &hit))
            return hit;
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (plainCaption(button->text()) != levels.first())
            continue;
        if (levels.size() == 1) {
            hit.button = button;
            return hit;
        }
        // A longer path can begin at a tool button with a menu. The button's caption has served as
        // level 0, so the caption of the menu's own action is not compared.
        if (auto *tool = qobject_cast<QToolButton *>(button); tool && tool->menu()) {
            if (followMenus(tool->menu()->menuAction(), levels, 1, &hit))
                return hit;
        }
    }
    return hit;
}

} // namespace

std::optional<WidgetInputFault> fillControls(QWidget *window, const QJsonObject &set,
                                             const QStringList &order)
{
    if (!order.isEmpty() && !window->isActiveWindow()) {
        // Focus moves (and focus-out handlers run) only in the active window; the platform's
        // activation comes later, so the window is made active at once.
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    for (const QString &controlName : order) {
        // Looked up anew for each name, because handlers set off by an earlier value may have
        // enabled, shown or created this control.
        QWidget *control = findControl(window, controlName);
        if (!control)
            return WidgetInputFault{controlName, u"no such control"_s};
        if (!control->isEnabled())
            return WidgetInputFault{controlName, u"the control is disabled"_s};
        // Taking the focus makes the previous control lose it, so its focus-out handlers run
        // before the next value goes in. The last control filled keeps the focus.
        control->setFocus(Qt::MouseFocusReason);
        const QString why = setControl(control, set.value(controlName));
        if (!why.isEmpty())
            return WidgetInputFault{controlName, why};
    }
    return std::nullopt;
}

// The text is tried as the object name of a button, then of an action, and only then as a caption
// path. A named button or action that cannot be used ends the search with a fault instead of
// falling through to a caption.
std::optional<WidgetInputFault> pressControl(QWidget *window, const QString &press)
{
    const auto fault = [&](const QString &why) { return WidgetInputFault{press, why}; };
    if (auto *button = window->findChild<QAbstractButton *>(press)) {
        // click() does nothing on a disabled button, so the press would seem to have worked
        // without this test. isHidden() asks about the button itself, not its parents, so one on a
        // tab page that is not in front can be pressed.
        if (!button->isEnabled() || button->isHidden())
            return fault(u"the button cannot be pressed"_s);
        button->click();
        return std::nullopt;
    }
    if (auto *action = window->findChild<QAction *>(press)) {
        if (!action->isEnabled() || !reachable(action))
            return fault(u"the action cannot be used"_s);
        action->trigger();
        return std::nullopt;
    }
    // "File > Save as" becomes "File" and "Save as"; a text without ">" is a single level.
    QStringList levels;
    for (const QString &level : press.split(u'>'))
        levels.append(level.trimmed());
    const MenuHit hit = findCaptionPath(window, levels);
    // Menus close from the innermost outwards and before the item is triggered. The item found is
    // still used below, so it has to outlive the aboutToHide handlers.
    for (auto it = hit.opened.crbegin(); it != hit.opened.crend(); ++it)
        Q_EMIT(*it)->aboutToHide();
    if (hit.button) {
        if (!hit.button->isEnabled() || hit.button->isHidden())
            return fault(u"the button cannot be pressed"_s);
        hit.button->click();
        return std::nullopt;
    }
    if (hit.action) {
        // The path search matches hidden and disabled items too, so both are refused here;
        // trigger() would pass over a disabled one in silence.
        if (!hit.action->isEnabled() || !reachable(hit.action))
            return fault(u"the menu item cannot be used"_s);
        hit.action->trigger();
        return std::nullopt;
    }
    return fault(u"no such button, action or menu item"_s);
}
