#pragma once
#include <functional>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDDSet;
class TField;

// The rules a window attaches to the fields of one of its datasets: a field's rule runs
// when the field takes a new value, whether a user typed it (a control or a grid cell wrote
// it) or another rule set it, so rules cascade. A rule refuses a value by throwing DbError;
// the field then gets its previous value back and the refusal goes on to the caller.
//
// The dataset itself tells no one which field changed, so the rules keep the values they
// last saw: Set() runs the rule of the field it sets, Check() compares every ruled field
// with what was seen and runs the rules of those that differ (the window calls it after a
// control wrote and before a record is posted), Remember() takes the current record as seen
// (after the defaults of a new record, an edit's start, a post or a scroll).
class FieldRules
{
public:
    // oldValue is the value the field had before this change.
    using Rule = std::function<void(TField &field, const QVariant &oldValue)>;

    explicit FieldRules(TDDSet &dataSet) : m_ds(dataSet) {}

    // Rules run in the order they were added when several fields changed at once.
    void Add(const QString &fieldName, const Rule &rule);

    // Sets the field of the current record and runs its rule when the value changed.
    void Set(const QString &fieldName, const QVariant &value);
    void Check();
    void Remember();

private:
    void run(TField &field, const QVariant &oldValue);

    TDDSet &m_ds;
    QStringList m_order;
    QHash<QString, Rule> m_rules;
    QHash<QString, QVariant> m_seen;
    int m_depth = 0;
};
