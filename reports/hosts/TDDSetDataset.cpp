/*
 * Lets the report engine walk a TDDSet as a forward sequence of rows. open() makes the dataset
 * active and marks the walk as not started, then each next() moves the dataset's own cursor, and
 * value() reads from the row it stands on. The dataset is not owned, and without one the methods
 * report an error, no rows or empty values.
 */
#include "TDDSetDataset.h"

#include "data/TDDSet.h"
#include "db/DbError.h"

using namespace Qt::StringLiterals;

bool TDDSetDataset::open(QString *error)
{
    // Resetting the flag makes the following next() start from the first row again, which allows
    // the same dataset to be read more than once.
    m_started = false;
    if (!m_data) {
        if (error)
            *error = u"Rapora veri kümesi bağlanmamış"_s;
        return false;
    }
    if (!m_data->Active()) {
        try {
            m_data->Open();
        } catch (const DbError &e) {
            if (error)
                *error = e.message();
            return false;
        }
    }
    return true;
}

bool TDDSetDataset::next()
{
    if (!m_data || !m_data->Active())
        return false;
    // The first call goes to the first row instead of advancing, wherever the cursor stood before.
    // With two rows the calls run First, Next, Next and return true, true, false.
    if (!m_started) {
        m_started = true;
        m_data->First();
    } else {
        m_data->Next();
    }
    return !m_data->Eof() && !m_data->IsEmpty();
}

QStringList TDDSetDataset::fieldNames() const
{
    QStringList names;
    if (m_data)
        for (int i = 0; i < m_data->FieldCount(); ++i)
            names << m_data->Fields(i).FieldName;
    return names;
}

// Keep these types in step with value(): a Money field is announced as Double and delivered
// through AsFloat().
int TDDSetDataset::fieldType(int field) const
{
    if (!m_data || field < 0 || field >= m_data->FieldCount())
        return QMetaType::UnknownType;
    switch (m_data->Fields(field).DataType) {
    case ColumnType::Float:
    case ColumnType::Money: return QMetaType::Double;
    case ColumnType::AutoId:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt: return QMetaType::LongLong;
    case ColumnType::Boolean: return QMetaType::Bool;
    case ColumnType::Date: return QMetaType::QDate;
    case ColumnType::DateTime: return QMetaType::QDateTime;
    case ColumnType::Blob: return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

QVariant TDDSetDataset::value(int field) const
{
    if (!m_data || field < 0 || field >= m_data->FieldCount())
        return {};
    const TField &f = m_data->Fields(field);
    // A null field gives an invalid QVariant, so it stays distinct from zero or an empty text.
    if (f.IsNull())
        return {};
    switch (f.DataType) {
    case ColumnType::Float:
    case ColumnType::Money: return f.AsFloat();
    case ColumnType::Date: return f.AsDate();
    case ColumnType::DateTime: return f.AsDateTime();
    default: return f.Value();
    }
}
