#pragma once
#include <functional>
#include <QComboBox>
#include <QStringList>

// The printer picker: a drop-down list (no free text) of the installed printers, the
// default printer selected. It fills itself when made and on Refill().
class TPrnComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TPrnComboBox(QWidget *parent = nullptr);

    void Refill();
    QString DefaultPrinter() const;
    // Selects the printer of that name, else the last one whose name contains it; false (and
    // the selection unchanged) when none does.
    bool SelectPrinter(const QString &name);

    // Where the names come from; tests give their own. Unset: the print system's queues.
    using NameSource = std::function<QStringList()>;
    using DefaultSource = std::function<QString()>;
    static void setPrinterSource(NameSource names, DefaultSource defaultName);
};
