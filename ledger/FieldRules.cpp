#include "FieldRules.h"

#include "data/TDDSet.h"

namespace {

// Rules that set each other back and forth end here rather than overflow the stack.
constexpr int kMaxCascade = 32;

bool isNumeric(ColumnType type)
{
    switch (type) {
    case ColumnType::SmallInt:
    case ColumnType::Integer:
    case ColumnType::BigInt:
    case ColumnType::Float:
    case ColumnType::Money: return true;
    default: return false;
    }
}

// An empty number and 0 are one value: the dataset turns the one into the other on posting.
bool sameValue(const QVariant &a, const QVariant &b, ColumnType type)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull && bNull)
        return true;
    if (aNull || bNull) {
        if (!isNumeric(type))
            return false;
        return (aNull ? b : a).toDouble() == 0;
    }
    return TField::TextOf(a, type) == TField::TextOf(b, type);
}

} // namespace

void FieldRules::Add(const QString &fieldName, const Rule &rule)
{
    const QString name = fieldName.toUpper();
    if (!m_rules.contains(name))
        m_order << name;
    m_rules.insert(name, rule);
}

void FieldRules::Remember()
{
    m_seen.clear();
    for (const QString &name : std::as_const(m_order))
        if (TField *f = m_ds.FindField(name))
            m_seen.insert(name, f->Value());
}

void FieldRules::run(TField &field, const QVariant &oldValue)
{
    const auto rule = m_rules.constFind(field.FieldName);
    if (rule == m_rules.constEnd())
        return;
    if (m_depth >= kMaxCascade)
        return;
    ++m_depth;
    struct Leave
    {
        int &depth;
        ~Leave() { --depth; }
    } leave{m_depth};
    try {
        (*rule)(field, oldValue);
    } catch (...) {
        field.SetValue(oldValue);
        m_seen.insert(field.FieldName, oldValue);
        throw;
    }
}

void FieldRules::Set(const QString &fieldName, const QVariant &value)
{
    TField &field = m_ds.FieldByName(fieldName);
    const QVariant old = field.Value();
    field.SetValue(value);
    m_seen.insert(field.FieldName, field.Value());
    if (!sameValue(old, field.Value(), field.DataType))
        run(field, old);
}

void FieldRules::Check()
{
    // Only a record being edited can have been typed into; a closed or browsing one (a window
    // going, a record left unchanged) has nothing to check.
    if (!m_ds.IsEditing())
        return;
    for (const QString &name : std::as_const(m_order)) {
        TField *field = m_ds.FindField(name);
        if (!field)
            continue;
        const QVariant seen = m_seen.value(name);
        const QVariant now = field->Value();
        if (sameValue(seen, now, field->DataType))
            continue;
        m_seen.insert(name, now);
        run(*field, seen);
    }
}
