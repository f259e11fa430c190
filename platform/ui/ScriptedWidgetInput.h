#pragma once
#include <optional>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QWidget;

// The widget side of the scripted prompt service: a window reply's controls filled and its
// button, action or menu item pressed, as a user would.

// A control that could not take its part of a reply, and why.
struct WidgetInputFault
{
    QString control;
    QString why;
};

// Gives each control of `set`, in `order` (by objectName, or a data-aware control by its
// field), the focus and its value. Stops at the first control that cannot take its value.
std::optional<WidgetInputFault> fillControls(QWidget *window, const QJsonObject &set,
                                             const QStringList &order);

// Presses the button or action named `press` (objectName), or the menu item or tool button of
// the caption path "Level>Level". A press may open a modal window and return only when it
// closes; a fault is found before anything is pressed.
std::optional<WidgetInputFault> pressControl(QWidget *window, const QString &press);
