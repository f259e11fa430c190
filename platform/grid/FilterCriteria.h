#pragma once
#include <functional>
#include <optional>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "db/SqlDialect.h"

// A filter condition as a tree: leaves compare one field with a value, a pair of values or a
// list of values; groups join their children with AND or OR, or negate them (NOT of the
// children joined by AND). The tree is what a grid's filter row or a filter dialog produces;
// toSql writes it for one engine, every value as a literal of that engine, so that nothing
// the user typed ever reaches the statement unquoted.
class FilterCriteria
{
public:
    enum class Kind { Condition, And, Or, Not };
    enum class Operator {
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        Like, // the value is a pattern with % and _; case-insensitive on text
        NotLike,
        Between, // two values, both bounds included
        NotBetween,
        IsNull,
        IsNotNull,
        In, // a list of values
        NotIn,
    };

    // A field that shows a value looked up in another table. A condition on it is written as
    //   (keyFields IN (SELECT lookupKeyFields FROM lookupTable WHERE condition on resultField))
    // Several key fields are separated by ";" (a row value comparison).
    struct Lookup
    {
        QString keyFields;
        QString lookupTable;
        QString lookupKeyFields;
        QString resultField;
        ColumnType resultType = ColumnType::Text;
    };

    // What toSql needs to know of the fields it meets. Without fieldType every field is text.
    struct SqlContext
    {
        std::function<ColumnType(const QString &field)> fieldType;
        std::function<std::optional<Lookup>(const QString &field)> lookup;
    };

    // An empty AND group: no condition at all.
    FilterCriteria() = default;

    static FilterCriteria condition(const QString &field, Operator op, const QVariant &value = {});
    static FilterCriteria between(const QString &field, const QVariant &low, const QVariant &high);
    static FilterCriteria in(const QString &field, const QVariantList &values);
    static FilterCriteria isNull(const QString &field);
    static FilterCriteria isNotNull(const QString &field);
    static FilterCriteria allOf(const QList<FilterCriteria> &children);
    static FilterCriteria anyOf(const QList<FilterCriteria> &children);
    static FilterCriteria negate(const QList<FilterCriteria> &children);
    static FilterCriteria negate(const FilterCriteria &child) { return negate(QList{child}); }

    // A condition as a user types it in a filter row cell of a column of the given type:
    //   text:          "abc" -> LIKE 'abc%' (a pattern that ends in % stays as it is);
    //                  "=abc", "<>abc", ">abc"... compare exactly ("=ab%" and "<>ab%" match
    //                  the pattern); "=" alone -> IS NULL, "<>" alone -> IS NOT NULL
    //   numbers/dates: "100" -> = 100; ">100", "<=31.01.2024", "<>5"; "10..20" -> BETWEEN;
    //                  numbers and dates as the workstation writes them (1.234,56;
    //                  dd.MM.yyyy) or in the plain form (1234.56; yyyy-mm-dd); a text with %
    //                  is a pattern over the column's text
    //   booleans:      "1", "-1", "evet", "e", "doğru", "true", "x" / "0", "hayır", "h",
    //                  "yanlış", "false"
    // Empty text gives an empty criteria. Text that does not fit the column's type gives an
    // empty criteria and sets *ok to false.
    static FilterCriteria fromTypedText(const QString &field, ColumnType type, const QString &text,
                                        bool *ok = nullptr);
    // The older rules of the list forms with a filter edit per column, giving the same tree:
    //   an operator ">=", "<=", "<>", then "<", "=", ">" in front of the value, else:
    //   text:          "abc" -> LIKE 'abc%' (so "%" lists every row with a value); with an
    //                  operator the value compares exactly ("=ab" is an equality)
    //   numbers:       a whole number only ("12.5" gives no condition); default "="
    //   dates:         a day (dd.MM.yyyy, or a short "dd.MM" of this year) or a time
    //                  "hh:mm" of today; default "="
    // Text that does not fit the column gives an empty criteria and sets *ok to false.
    static FilterCriteria fromOperatorText(const QString &field, ColumnType type,
                                           const QString &text, bool *ok = nullptr);

    Kind kind() const { return m_kind; }
    bool isGroup() const { return m_kind != Kind::Condition; }
    // True when the tree holds no condition (empty groups count as nothing).
    bool isEmpty() const;

    // Leaves.
    const QString &field() const { return m_field; }
    Operator op() const { return m_op; }
    QVariant value() const { return m_values.value(0); }
    QVariant value2() const { return m_values.value(1); }
    const QVariantList &values() const { return m_values; }

    // Groups.
    const QList<FilterCriteria> &children() const { return m_children; }
    void append(const FilterCriteria &child) { m_children.append(child); }

    // The condition for the engine, in parentheses; empty when isEmpty(). Text LIKE
    // conditions are case-insensitive (Turkish letters folded) through the dialect; a
    // boolean's true is "(F=1 OR F=-1)"; a value that does not fit its field's type makes
    // its condition false ("(1=0)") rather than reach the statement.
    QString toSql(const SqlDialect &dialect,
                  const std::function<ColumnType(QString)> &fieldType) const;
    QString toSql(const SqlDialect &dialect, const SqlContext &context) const;

    // A Turkish reading of the criteria for the filter bar, with the fields named by
    // fieldCaption when it is given ("ADI 'ABC' ile başlar ve BAKIYE > 100").
    QString caption(const std::function<QString(const QString &field)> &fieldCaption = {}) const;

    // A structural text for logs and test messages: AND(ADI LIKE "ABC%", BAKIYE > 100).
    QString describe() const;

    bool operator==(const FilterCriteria &other) const;
    bool operator!=(const FilterCriteria &other) const { return !(*this == other); }

    static QString operatorSymbol(Operator op);

private:
    Kind m_kind = Kind::And;
    QString m_field;
    Operator m_op = Operator::Equal;
    QVariantList m_values;
    QList<FilterCriteria> m_children;
};

Q_DECLARE_METATYPE(FilterCriteria)
