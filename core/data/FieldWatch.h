#pragma once
#include <QObject>
#include <QSignalBlocker>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

#include "TDDSet.h"

// Calls `changed` for each watched field whose value a change of the record being edited
// altered, once per change, with the value it had (as its text); the writes the reactions
// make themselves start no reaction. A line's typing changes its record many times, so the
// watch keeps the fields' places and values and compares a field's texts only when its
// value is another. The watch belongs to its dataset.
class FieldWatch : public QObject
{
public:
    using Changed = std::function<void(const QString &field, const QVariant &old)>;
    FieldWatch(TDDSet *ds, QStringList fields, Changed changed);
    // The watched values taken as they stand now: what follows is compared with them.
    void snapshot();
    bool paused = false;

private:
    TField *field(qsizetype k);
    void check();
    TDDSet *m_ds;
    QStringList m_fields;
    QVector<int> m_index;       // each watched field's place in the dataset
    QVector<QVariant> m_values; // and its value at the last snapshot
    Changed m_changed;
    bool m_busy = false;
};

// Runs several writes into the record being edited with one announcement of the changed
// record: its editors and watches read it once, after the last write, not after each one.
template <class Writes>
void writeAtOnce(TDDSet *ds, Writes &&writes)
{
    if (!ds->IsEditing() || ds->signalsBlocked()) {
        writes();
        return;
    }
    const auto announce = [ds] {
        emit ds->rowChanged(ds->State() == DataSetState::Insert ? -1 : ds->RecNo());
    };
    {
        QSignalBlocker quiet(ds);
        try {
            writes();
        } catch (...) {
            quiet.unblock();
            announce();
            throw;
        }
    }
    announce();
}
