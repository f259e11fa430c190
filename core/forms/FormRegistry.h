#pragma once
#include <functional>
#include <QHash>
#include <QString>
#include <QStringList>

class QDialog;

// The windows that the open-form routine can make, by class name ("TFMUHFIS"). Each
// subsystem registers its windows from a registration function of its own that the program
// calls at start (a static object in a static library would be dropped by the linker), the
// same way the schema is registered:
//
//     FormRegistry::instance().add("TFMUHFIS", [] { return new TFMUHFIS; });
//
// A factory makes the window without a parent; the routine that asked for it owns it.
class FormRegistry
{
public:
    using Factory = std::function<QDialog *()>;

    static FormRegistry &instance();

    // Registers (or replaces) the factory of a class.
    void add(const QString &className, Factory factory);
    // Registers Form under its class name (Form needs Q_OBJECT and a default constructor).
    template <class Form>
    void add()
    {
        add(QLatin1String(Form::staticMetaObject.className()), [] { return new Form; });
    }
    void remove(const QString &className);
    bool contains(const QString &className) const;
    QStringList classNames() const;

    // A new window of the class; nullptr when no factory is registered under that name.
    QDialog *create(const QString &className) const;

private:
    QHash<QString, Factory> m_factories; // keys upper-cased: class names match as in the old code
};
