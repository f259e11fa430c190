/*
 * Ties a check box to a yes/no field: refreshNeeded sets the box from the field, and a toggle goes
 * back as 1 or 0. setChecked() emits toggled just as a click does, so onToggled() asks
 * isRefreshing() to tell the two apart.
 */
#include "TDBCheckBox.h"

using namespace Qt::StringLiterals;

TDBCheckBox::TDBCheckBox(QWidget *parent) : TDBCheckBox(QString(), parent) {}

TDBCheckBox::TDBCheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent), DBControl(this)
{
    connect(m_link, &DataLink::refreshNeeded, this, &TDBCheckBox::showField);
    connect(this, &QCheckBox::toggled, this, &TDBCheckBox::onToggled);
}

bool TDBCheckBox::isCheckedValue(const QVariant &value)
{
    if (DataLink::isNull(value))
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        if (s.compare("true"_L1, Qt::CaseInsensitive) == 0)
            return true;
        // Text that is no number gives 0 here and shows unchecked.
        const qint64 n = s.toLongLong();
        return n == 1 || n == -1;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        return d == 1.0 || d == -1.0;
    }
    default: {
        const qint64 n = value.toLongLong();
        return n == 1 || n == -1;
    }
    }
}

void TDBCheckBox::showField()
{
    // Without a record value() is null, so a closed dataset shows the box unchecked.
    const bool checked = isCheckedValue(m_link->value());
    if (isChecked() != checked)
        setChecked(checked);
}

void TDBCheckBox::onToggled(bool checked)
{
    if (m_link->isRefreshing())
        return;
    // A check box that cannot change now springs back (write shows the field again).
    m_link->write(qint64(checked ? 1 : 0));
}
