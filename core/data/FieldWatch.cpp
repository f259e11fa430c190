/*
 * Compares the watched fields of a dataset with the values last seen and calls back for those that
 * differ. A change of the dataset's state takes a new snapshot, a changed row runs check, and
 * m_busy keeps the callbacks' own writes from starting another check. m_index and m_values run
 * parallel to m_fields.
 */
#include "FieldWatch.h"

FieldWatch::FieldWatch(TDDSet *ds, QStringList fields, Changed changed)
    : QObject(ds)
    , m_ds(ds)
    , m_fields(std::move(fields))
    , m_index(m_fields.size(), -1)
    , m_values(m_fields.size())
    , m_changed(std::move(changed))
{
    connect(ds, &TDDSet::stateChanged, this, [this] { snapshot(); });
    connect(ds, &TDDSet::rowChanged, this, [this] { check(); });
}

void FieldWatch::snapshot()
{
    const bool record = m_ds->Active() && (m_ds->RecNo() >= 0 || m_ds->IsEditing());
    for (qsizetype k = 0; k < m_fields.size(); ++k) {
        const TField *f = record ? field(k) : nullptr;
        m_values[k] = f ? f->Value() : QVariant();
    }
}

// The watched field k; its place is looked up again only when the fields changed.
TField *FieldWatch::field(qsizetype k)
{
    int &i = m_index[k];
    if (i < 0 || i >= m_ds->FieldCount() || m_ds->Fields(i).FieldName != m_fields.at(k))
        i = m_ds->FieldIndex(m_fields.at(k));
    return i < 0 ? nullptr : &m_ds->Fields(i);
}

namespace {
// QVariant's == may convert between types, so type and null mark are compared too; a difference
// here only leads on to the comparison of the texts.
bool sameValue(const QVariant &a, const QVariant &b)
{
    return a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b;
}
} // namespace

void FieldWatch::check()
{
    if (paused || m_busy || !m_ds->IsEditing())
        return;
    // Collected first and reported after the loop, so that a callback's writes cannot disturb the
    // comparison of the remaining fields.
    QList<QPair<QString, QVariant>> changed;
    for (qsizetype k = 0; k < m_fields.size(); ++k) {
        const TField *f = field(k);
        if (!f)
            continue;
        const QVariant now = f->Value();
        if (sameValue(m_values.at(k), now))
            continue;
        // Another value of the same text (1 and 1.0) is no change.
        const QString was = TField::TextOf(m_values.at(k), f->DataType);
        if (was != TField::TextOf(now, f->DataType))
            changed << qMakePair(m_fields.at(k), QVariant(was));
        m_values[k] = now;
    }
    if (changed.isEmpty())
        return;
    m_busy = true;
    // The destructor also runs when a callback throws: the watch does not stay busy, and what the
    // callbacks wrote becomes the new basis.
    struct Done
    {
        FieldWatch *w;
        ~Done()
        {
            w->m_busy = false;
            w->snapshot();
        }
    } done{this};
    for (const auto &c : changed)
        m_changed(c.first, c.second);
}
