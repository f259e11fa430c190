/*
 * Maps a field's value to one checked button and a click back to a value. Button ids equal item
 * indexes, which links m_items, m_values and m_buttons. Changes to items, values or columns end in
 * a link refresh, which runs showField to check the right button again.
 */
#include "TDBRadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TDBRadioGroup::TDBRadioGroup(QWidget *parent) : TDBRadioGroup(QString(), parent) {}

TDBRadioGroup::TDBRadioGroup(const QString &title, QWidget *parent)
    : QGroupBox(title, parent), DBControl(this), m_group(new QButtonGroup(this))
{
    new QGridLayout(this);
    connect(m_link, &DataLink::refreshNeeded, this, &TDBRadioGroup::showField);
    connect(m_group, &QButtonGroup::idToggled, this, &TDBRadioGroup::onToggled);
}

void TDBRadioGroup::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

void TDBRadioGroup::setValues(const QStringList &values)
{
    m_values = values;
    m_link->refresh();
}

void TDBRadioGroup::setColumns(int columns)
{
    // At least one column, as rebuild divides by this number.
    m_columns = qMax(1, columns);
    rebuild();
}

QString TDBRadioGroup::valueOf(int index) const
{
    if (index < 0 || index >= m_items.size())
        return {};
    // A values list shorter than the items falls back to the caption for the rest.
    return index < m_values.size() ? m_values.at(index) : m_items.at(index);
}

QRadioButton *TDBRadioGroup::button(int index) const
{
    return m_buttons.value(index);
}

int TDBRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void TDBRadioGroup::rebuild()
{
    // The cast relies on the grid layout made in the constructor.
    auto *grid = static_cast<QGridLayout *>(layout());
    for (QRadioButton *b : std::as_const(m_buttons)) {
        m_group->removeButton(b);
        delete b;
    }
    m_buttons.clear();
    // Filled down each column before the next.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    // Five items in two columns make (5 + 2 - 1) / 2 = 3 rows, so item 3 lands in row 0 of column
    // 1.
    for (int i = 0; i < m_items.size(); ++i) {
        auto *b = new QRadioButton(m_items.at(i), this);
        m_group->addButton(b, i);
        grid->addWidget(b, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
        m_buttons << b;
    }
    // New buttons start unchecked, so the field's value is shown again.
    m_link->refresh();
}

void TDBRadioGroup::checkOnly(int index)
{
    if (m_group->checkedId() == index)
        return;
    if (index >= 0) {
        m_buttons.at(index)->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button.
    m_group->setExclusive(false);
    for (QRadioButton *b : std::as_const(m_buttons))
        b->setChecked(false);
    m_group->setExclusive(true);
}

void TDBRadioGroup::showField()
{
    int shown = -1;
    const TField *f = m_link->field();
    if (f && m_link->hasRecord() && !f->IsNull()) {
        const QString current = f->AsString();
        for (int i = 0; i < m_items.size() && shown < 0; ++i) {
            bool ok = false;
            // Each item's text is read by the field's type before comparing, so differences in
            // spelling alone need not prevent a match. The first matching item wins.
            const QVariant v = DataLink::valueFromText(valueOf(i), *f, &ok);
            if (ok && TField::TextOf(v, f->DataType) == current)
                shown = i;
        }
    }
    checkOnly(shown);
}

void TDBRadioGroup::onToggled(int id, bool checked)
{
    // A click toggles two buttons, the old one off and the new one on; only the second is written.
    if (!checked || m_link->isRefreshing())
        return;
    const TField *f = m_link->field();
    bool ok = false;
    const QVariant value = f ? DataLink::valueFromText(valueOf(id), *f, &ok) : QVariant();
    if (ok)
        m_link->write(value);
    else
        m_link->refresh();
}
