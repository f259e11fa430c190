#include "TPrnComboBox.h"

#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace {
TPrnComboBox::NameSource &names()
{
    static TPrnComboBox::NameSource s;
    return s;
}
TPrnComboBox::DefaultSource &defaultName()
{
    static TPrnComboBox::DefaultSource s;
    return s;
}
} // namespace

TPrnComboBox::TPrnComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    Refill();
}

void TPrnComboBox::setPrinterSource(NameSource n, DefaultSource d)
{
    names() = std::move(n);
    defaultName() = std::move(d);
}

QString TPrnComboBox::DefaultPrinter() const
{
    return defaultName() ? defaultName()() : QPrinterInfo::defaultPrinterName();
}

void TPrnComboBox::Refill()
{
    QStringList list = names() ? names()() : QPrinterInfo::availablePrinterNames();
    list.removeAll(u"Rendering Subsystem"_s);
    clear();
    addItems(list);
    const int at = int(list.indexOf(DefaultPrinter()));
    setCurrentIndex(list.isEmpty() ? -1 : (at >= 0 ? at : 0));
}

bool TPrnComboBox::SelectPrinter(const QString &name)
{
    if (name.isEmpty())
        return false;
    int found = findText(name, Qt::MatchExactly);
    if (found < 0) {
        for (int i = 0; i < count(); ++i)
            if (itemText(i).contains(name, Qt::CaseInsensitive))
                found = i;
    }
    if (found < 0)
        return false;
    setCurrentIndex(found);
    return true;
}
