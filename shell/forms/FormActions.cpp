/*
 * Makes named buttons and menu items; a menu item arrives with its guarded action, while a button
 * comes unconnected.
 */
#include "FormActions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "forms/TFStdDev.h"

QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QAction *addMenuItem(TFStdDev *form, QMenu *menu, const char *name, const QString &caption,
                     std::function<void()> run)
{
    QAction *a = menu ? menu->addAction(caption) : form->StdMenu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    // The form is the connection's context, so the action stops being called once the form is
    // destroyed.
    connectGuarded(a, &QAction::triggered, form, std::move(run));
    return a;
}
