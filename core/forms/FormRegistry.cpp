/*
 * Keeps one process-wide table from upper-cased class name to factory, so a window is found
 * whatever the case of the name asked for.
 */
#include "FormRegistry.h"

#include <QDialog>

FormRegistry &FormRegistry::instance()
{
    static FormRegistry registry;
    return registry;
}

void FormRegistry::add(const QString &className, Factory factory)
{
    m_factories.insert(className.toUpper(), std::move(factory));
}

void FormRegistry::remove(const QString &className)
{
    m_factories.remove(className.toUpper());
}

bool FormRegistry::contains(const QString &className) const
{
    return m_factories.contains(className.toUpper());
}

QStringList FormRegistry::classNames() const
{
    QStringList names = m_factories.keys();
    // QHash gives its keys in no fixed order; sorting makes the list repeatable.
    names.sort();
    return names;
}

QDialog *FormRegistry::create(const QString &className) const
{
    const auto it = m_factories.constFind(className.toUpper());
    // A registered but empty std::function counts as missing, since calling it would throw.
    if (it == m_factories.constEnd() || !*it)
        return nullptr;
    return (*it)();
}
