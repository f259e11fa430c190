/*
 * Moves values both ways between a control and the dataset fields bound to it. Dataset signals
 * lead to refresh(), which notes the bound values, updates the control's properties and emits
 * refreshNeeded. The control's changes come back through write(), after valueFromText() has turned
 * typed text into a value of the field's type. Two counters keep the directions apart: refresh()
 * does nothing while a write runs, and a write is refused while refreshNeeded is being emitted.
 */
#include "DataLink.h"

#include <cmath>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QWidget>

#include "db/SqlConnection.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// Takes plain base-ten digits with an optional sign: "12" passes, "1.5" fails. On failure or
// 64-bit overflow *value becomes 0, so the result has to be tested first.
bool parseInteger(const QString &text, qint64 *value)
{
    bool ok = false;
    *value = text.toLongLong(&ok);
    return ok;
}

} // namespace

DataLink::DataLink(QWidget *control) : QObject(control), m_control(control) {}

QStringList DataLink::fieldNames() const
{
    if (!m_fieldName.contains(QLatin1Char(';')))
        return m_fieldName.isEmpty() ? QStringList() : QStringList{m_fieldName};
    QStringList names;
    // Empty parts are skipped, so a trailing separator adds no name: "A;B;" gives A and B.
    for (const QString &n : m_fieldName.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names << n.trimmed();
    return names;
}

void DataLink::bind(TDDSet *dataSet, const QString &fieldName)
{
    // Stored without a refresh of its own, so that setDataSet() shows the control once, with the
    // new name and the new dataset together.
    m_fieldName = fieldName.trimmed();
    setDataSet(dataSet);
}

void DataLink::setDataSet(TDDSet *dataSet)
{
    // The old dataset may live on after the change; still connected, it would go on refreshing
    // this control.
    for (const QMetaObject::Connection &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    connectDataSet();
    refresh();
}

void DataLink::setFieldName(const QString &fieldName)
{
    m_fieldName = fieldName.trimmed();
    refresh();
}

void DataLink::connectDataSet()
{
    TDDSet *ds = m_dataSet;
    if (!ds)
        return;
    m_connections << connect(ds, &TDDSet::dataReset, this, &DataLink::refresh)
                  << connect(ds, &TDDSet::currentChanged, this, &DataLink::refresh)
                  << connect(ds, &TDDSet::stateChanged, this, &DataLink::refresh)
                  << connect(ds, &TDDSet::rowChanged, this, &DataLink::onRowChanged)
                  << connect(ds, &QObject::destroyed, this, [this] {
                         // The connections end with their sender, so the list is only emptied. The
                         // refresh then shows the control without a record.
                         m_dataSet = nullptr;
                         m_connections.clear();
                         refresh();
                     });
}

void DataLink::onRowChanged(int row)
{
    // A negative row is handled like the current one; a change to another row cannot alter what
    // the control shows.
    TDDSet *ds = m_dataSet;
    if (!ds || (row >= 0 && row != ds->RecNo()))
        return;
    // A write to another field of the record changes nothing the control shows: else every
    // write of a record page would show each of its controls again.
    const QVector<QVariant> values = currentValues();
    bool same = values.size() == m_shownValues.size();
    for (qsizetype i = 0; i < values.size() && same; ++i) {
        const QVariant &a = values.at(i), &b = m_shownValues.at(i);
        // QVariant's == converts between number types, so an integer 1 equals a double 1.0. The
        // type and null tests make such a change count as one.
        same = a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b;
    }
    if (!same)
        refresh();
}

QVector<QVariant> DataLink::currentValues()
{
    QVector<QVariant> values;
    TDDSet *ds = m_dataSet;
    if (!ds || !hasRecord())
        return values;
    // Compared at every write of the record: the places are looked up again only when the
    // names or the dataset's fields changed.
    if (m_placesOf != m_fieldName) {
        m_placesOf = m_fieldName;
        m_placeNames.clear();
        for (const QString &name : fieldNames())
            m_placeNames << name.toUpper();
        // -1 marks a place not looked up yet, so the loop below finds each one on its first pass.
        m_places.fill(-1, m_placeNames.size());
    }
    for (qsizetype k = 0; k < m_placeNames.size(); ++k) {
        int &i = m_places[k];
        // A remembered place is used again only while it is in range and the field there still has
        // the name; fields rebuilt in another order are looked up anew.
        if (i < 0 || i >= ds->FieldCount() || ds->Fields(i).FieldName != m_placeNames.at(k))
            i = ds->FieldIndex(m_placeNames.at(k));
        if (i < 0)
            return {};
        values << ds->Fields(i).Value();
    }
    return values;
}

void DataLink::setAutoEdit(bool on)
{
    m_autoEdit = on;
    // canModify() depends on this flag, so the control has to renew its read-only look.
    refresh();
}

void DataLink::setReadOnly(bool on)
{
    m_readOnly = on;
    refresh();
}

TField *DataLink::field() const
{
    TDDSet *ds = m_dataSet;
    if (!ds || !ds->Active())
        return nullptr;
    const QStringList names = fieldNames();
    return names.isEmpty() ? nullptr : ds->FindField(names.first());
}

QVector<TField *> DataLink::fields() const
{
    TDDSet *ds = m_dataSet;
    QVector<TField *> result;
    if (!ds || !ds->Active())
        return result;
    for (const QString &name : fieldNames()) {
        TField *f = ds->FindField(name);
        // A shortened list would shift the fields against the values, which writeValues() pairs by
        // position.
        if (!f)
            return {};
        result << f;
    }
    return result;
}

bool DataLink::hasRecord() const
{
    TDDSet *ds = m_dataSet;
    if (!ds || !ds->Active())
        return false;
    // A record being inserted counts even when no row was fetched, so the first record of an empty
    // dataset can be typed in.
    return ds->State() == DataSetState::Insert || (ds->RecNo() >= 0 && ds->FetchedCount() > 0);
}

bool DataLink::canModify() const
{
    if (m_readOnly || !hasRecord())
        return false;
    const QVector<TField *> fs = fields();
    if (fs.isEmpty())
        return false;
    for (const TField *f : fs)
        if (f->Kind != FieldKind::Data)
            return false; // calculated and lookup fields follow other fields
    // AutoEdit matters only while browsing: a record already in Edit or Insert takes changes with
    // the flag off.
    switch (m_dataSet->State()) {
    case DataSetState::Edit:
    case DataSetState::Insert: return true;
    case DataSetState::Browse:
        return m_autoEdit && m_dataSet->eAllowedUpdateKinds.testFlag(ukModify);
    default: return false;
    }
}

QVariant DataLink::value() const
{
    const TField *f = field();
    return f && hasRecord() ? f->Value() : QVariant();
}

QString DataLink::text() const
{
    const TField *f = field();
    return f && hasRecord() ? f->AsString() : QString();
}

bool DataLink::write(const QVariant &value)
{
    return writeValues({value});
}

bool DataLink::writeValues(const QVector<QVariant> &values)
{
    // Showing a field can make the control report a change, as setChecked() emits toggled; without
    // this test that report would be written back.
    if (m_refreshing || m_writing)
        return false;
    const QVector<TField *> fs = fields();
    if (fs.isEmpty() || fs.size() != values.size() || !canModify()) {
        refresh();
        return false;
    }
    // Compared as text for the field's type, so two values of different variant types that give
    // the same text count as unchanged.
    bool same = true;
    for (int i = 0; i < fs.size() && same; ++i)
        same = TField::TextOf(values.at(i), fs.at(i)->DataType) == fs.at(i)->AsString();
    if (same)
        return true; // nothing to write, and no reason to start an edit

    TDDSet *ds = m_dataSet;
    QString failure;
    bool written = false;
    ++m_writing; // the dataset's own signals must not put the old value back meanwhile
    try {
        if (ds->State() == DataSetState::Browse)
            ds->Edit();
        for (int i = 0; i < fs.size(); ++i)
            fs.at(i)->SetValue(values.at(i));
        written = true;
    } catch (const OperationAborted &) {
        // A refused edit says nothing; the control shows the record as it is.
    } catch (const DbError &e) {
        failure = e.message();
    }
    // Lowered before the refresh below, which would otherwise return at once.
    --m_writing;
    if (!written) {
        refresh();
        if (!failure.isEmpty())
            PromptService::current().box(PromptService::BoxKind::Error,
                                         QCoreApplication::applicationName(), failure);
    }
    // A successful write does not refresh: the control keeps its text as typed. m_shownValues
    // keeps its earlier values too, so the next onRowChanged() compares against those.
    return written;
}

void DataLink::refresh()
{
    if (m_writing)
        return;
    // Taken before the control is shown, so that onRowChanged() later compares against the values
    // of this showing.
    m_shownValues = currentValues();
    updateProperties();
    // A counter rather than a flag: a refresh started inside another goes 1, 2, 1, and the outer
    // one is still marked when the inner one ends.
    ++m_refreshing;
    emit refreshNeeded();
    --m_refreshing;
}

void DataLink::updateProperties()
{
    // Refreshed on every row and state change: the control's properties are looked up by
    // name, so only a change of field or dataset name writes them.
    TDDSet *ds = m_dataSet;
    const QString source = ds ? ds->objectName() : QString();
    // The first call must pass even with nothing bound, when the remembered names already equal
    // the empty ones. An unnamed dataset is told from none by m_shownHasSource.
    if (m_propertiesSet && m_shownField == m_fieldName && m_shownSource == source &&
        m_shownHasSource == (ds != nullptr))
        return;
    m_propertiesSet = true;
    m_shownField = m_fieldName;
    m_shownSource = source;
    m_shownHasSource = ds != nullptr;
    // An invalid QVariant removes a dynamic property, so an unbound control has no dataField
    // instead of an empty one.
    const QVariant field = m_fieldName.isEmpty() ? QVariant() : QVariant(m_fieldName);
    if (m_control->property("dataField") != field)
        m_control->setProperty("dataField", field);
    const QVariant sourceValue = ds ? QVariant(source) : QVariant();
    if (m_control->property("dataSource") != sourceValue)
        m_control->setProperty("dataSource", sourceValue);
}

QVariant DataLink::valueFromText(const QString &text, const TField &field, bool *ok)
{
    bool dummy = false;
    bool &valid = ok ? *ok : dummy;
    valid = true;
    const QString t = text.trimmed();
    switch (field.DataType) {
    case ColumnType::Text:
    // Returned untrimmed: blanks around a text belong to the value.
    case ColumnType::Memo: return text;
    case ColumnType::Blob: valid = false; return {};
    default: break;
    }
    // Blanks alone count as empty. ok stays true, so clearing the control is a value to write, not
    // a half-typed one.
    if (t.isEmpty())
        return {};
    switch (field.DataType) {
    case ColumnType::Boolean: {
        if (t.compare("true"_L1, Qt::CaseInsensitive) == 0)
            return qint64(1);
        if (t.compare("false"_L1, Qt::CaseInsensitive) == 0)
            return qint64(0);
        qint64 n = 0;
        // Any whole number but 0 becomes 1, so "-1" gives 1; a word other than true or false is
        // not valid.
        valid = parseInteger(t, &n);
        return valid ? QVariant(qint64(n != 0 ? 1 : 0)) : QVariant();
    }
    case ColumnType::AutoId:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt: {
        qint64 n = 0;
        valid = parseInteger(t, &n);
        return valid ? QVariant(n) : QVariant();
    }
    case ColumnType::Float:
    case ColumnType::Money: {
        double d = 0;
        valid = parseNumber(t, &d);
        return valid ? QVariant(d) : QVariant();
    }
    case ColumnType::Date: {
        const QDate d = parseDate(t);
        valid = d.isValid();
        return valid ? QVariant(d) : QVariant();
    }
    case ColumnType::DateTime: {
        // The first blank parts date from time. Without one the time is 00:00; with one, the rest
        // must be HH:mm:ss or HH:mm, or the whole text is invalid.
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        const QDate d = parseDate(blank < 0 ? t : t.left(blank));
        QTime time(0, 0);
        if (blank >= 0) {
            const QString rest = t.mid(blank + 1).trimmed();
            time = QTime::fromString(rest, u"HH:mm:ss"_s);
            if (!time.isValid())
                time = QTime::fromString(rest, u"HH:mm"_s);
        }
        valid = d.isValid() && time.isValid();
        return valid ? QVariant(QDateTime(d, time)) : QVariant();
    }
    default: return text;
    }
}

QDate DataLink::parseDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = WorkstationLocale::parseDate(t);
    // Eight characters that the workstation's format did not take are tried as bare digits:
    // "05031999" gives 5 March 1999.
    if (!d.isValid() && t.size() == 8)
        d = QDate::fromString(t, u"ddMMyyyy"_s);
    return d;
}

bool DataLink::parseNumber(const QString &text, double *value)
{
    const QLocale locale = WorkstationLocale::locale();
    const QChar decimal = WorkstationLocale::decimalSeparator();
    const QChar group = locale.groupSeparator().isEmpty() ? QChar() : locale.groupSeparator().at(0);
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    // The grouping pattern below allows only a minus, so the plus goes first: with a dot as group
    // separator "+1.234" is then read as 1234.
    if (s.startsWith(QLatin1Char('+')))
        s.remove(0, 1);
    if (s.isEmpty())
        return false;
    if (decimal != QLatin1Char('.') && s.contains(decimal)) {
        // The workstation's own writing: 1.234,56
        if (!group.isNull())
            s.remove(group);
        s.replace(decimal, QLatin1Char('.'));
    } else if (!group.isNull()) {
        // Whole groups of three are thousands (1.234.567); any other dot is a decimal point.
        const QRegularExpression grouped(
            u"^-?\\d{1,3}(%1\\d{3})+$"_s.arg(QRegularExpression::escape(QString(group))));
        // With a dot as group separator "1.234" matches and becomes 1234; "12.5" and "1234.5" do
        // not match and keep their decimal point.
        if (grouped.match(s).hasMatch())
            s.remove(group);
    }
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *value = SqlConnection::typedAmount(d, s, QLatin1Char('.'));
    return true;
}
