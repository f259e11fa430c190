// Run-time design of the entry forms: the class registry of designed controls, their loading
// from FORMDETAY at creation (two passes: make, then parent), the design session with its
// tool window and inspector, and the save of the design.
#include "StdFormDesign.h"

#include <cmath>
#include <utility>

#include <QAction>
#include <QFrame>
#include <QShortcut>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include "FormSettings.h"
#include "TFSDM.h"
#include "TFStdDev.h"
#include "data/TDDSet.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBCurrencyEdit.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLabel.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "dbcontrols/TDBMaskEdit.h"
#include "dbcontrols/TDBMemo.h"
#include "dbcontrols/TDBRadioGroup.h"
#include "design/FormDesigner.h"
#include "design/PropertyGrid.h"
#include "forms/design/DesignProperties.h"
#include "forms/design/PropertiesWindow.h"
#include "forms/design/TfrmToolForm.h"
#include "forms/FormActions.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"

using namespace Qt::StringLiterals;

// ------------------------------------------------------------------------------ classes

namespace DesignedClasses {

namespace {

// Pairs the class name stored in FORMDETAY with the function that makes its widget. create()
// leaves the same name on the widget, and Save() writes it back, so renaming an entry here orphans
// the rows already stored.
struct ControlClass
{
    const char *name;
    QWidget *(*make)(QWidget *parent);
};

const QList<ControlClass> &controlClasses()
{
    static const QList<ControlClass> classes = {
        {"TcxLabel", [](QWidget *p) -> QWidget * { return new QLabel(p); }},
        {"TcxDBLabel", [](QWidget *p) -> QWidget * { return new TDBLabel(p); }},
        {"TcxDBTextEdit", [](QWidget *p) -> QWidget * { return new TDBEdit(p); }},
        {"TcxDBDateEdit", [](QWidget *p) -> QWidget * { return new TDBDateEdit(p); }},
        {"TcxDBMemo", [](QWidget *p) -> QWidget * { return new TDBMemo(p); }},
        {"TcxDBCheckBox", [](QWidget *p) -> QWidget * { return new TDBCheckBox(p); }},
        {"TcxDBRadioGroup", [](QWidget *p) -> QWidget * { return new TDBRadioGroup(p); }},
        {"TcxDBMaskEdit", [](QWidget *p) -> QWidget * { return new TDBMaskEdit(p); }},
        {"TcxDBComboBox", [](QWidget *p) -> QWidget * { return new TDBComboBox(p); }},
        {"TcxDBCurrencyEdit", [](QWidget *p) -> QWidget * { return new TDBCurrencyEdit(p); }},
        {"TcxDBLookupComboBox", [](QWidget *p) -> QWidget * { return new TDBLookupComboBox(p); }},
        // A panel holds other designed controls; rows of earlier designs name it.
        {"TPanel",
         [](QWidget *p) -> QWidget * {
             // The panel is a plain QFrame and no DBControl, so bindToField() leaves it alone. The
             // palette list does not offer it; it comes from stored rows only.
             auto *panel = new QFrame(p);
             panel->setFrameShape(QFrame::StyledPanel);
             panel->setProperty("designContainer", true);
             return panel;
         }},
    };
    return classes;
}

// The field classes ALANTIPI may name when a row is loaded. There are fewer of them than column
// types: a Money field is saved as TFloatField and, if it has to be declared again from the row,
// comes back as Float.
const QList<QPair<const char *, ColumnType>> &fieldClasses()
{
    static const QList<QPair<const char *, ColumnType>> classes = {
        {"TStringField", ColumnType::Text},
        {"TIntegerField", ColumnType::Integer},
        {"TFloatField", ColumnType::Float},
        {"TBlobField", ColumnType::Blob},
        {"TDateTimeField", ColumnType::DateTime}};
    return classes;
}

} // namespace

// The classes that can be placed by hand. Each name must also stand in controlClasses(), or
// create() returns null for it.
QStringList paletteClassNames()
{
    return {u"TcxLabel"_s,          u"TcxDBLabel"_s,         u"TcxDBTextEdit"_s, u"TcxDBMemo"_s,
            u"TcxDBCheckBox"_s,     u"TcxDBRadioGroup"_s,    u"TcxDBMaskEdit"_s, u"TcxDBComboBox"_s,
            u"TcxDBCurrencyEdit"_s, u"TcxDBLookupComboBox"_s};
}

// The way back from a column type to the stored field class, used by Save(). The whole number
// types share TIntegerField, and a type without a case of its own is stored as TStringField.
QString fieldClassOf(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt:
    case ColumnType::AutoId: return u"TIntegerField"_s;
    case ColumnType::Float:
    case ColumnType::Money: return u"TFloatField"_s;
    case ColumnType::Date:
    case ColumnType::DateTime: return u"TDateTimeField"_s;
    case ColumnType::Blob:
    case ColumnType::Memo: return u"TBlobField"_s;
    default: return u"TStringField"_s;
    }
}

// Makes a designed control and marks it. The "designed" property is how DesignedControls() later
// finds it, and "designClass" keeps the name in the spelling of the table, whatever the case of
// the stored one. An unknown name gives null: loading turns that into an error, the designer's
// factory passes it on.
QWidget *create(const QString &name, QWidget *parent)
{
    for (const ControlClass &c : controlClasses()) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            QWidget *w = c.make(parent);
            w->setProperty("designClass", QLatin1String(c.name));
            w->setProperty("designed", true);
            return w;
        }
    }
    return nullptr;
}

// Empty for null and for a widget that create() did not make, since only create() sets the
// property.
QString classNameOf(const QWidget *control)
{
    return control ? control->property("designClass").toString() : QString();
}

// Looks the name up without regard to case. On false, *type keeps the caller's value.
bool fieldType(const QString &name, ColumnType *type)
{
    for (const auto &f : fieldClasses()) {
        if (name.compare(QLatin1String(f.first), Qt::CaseInsensitive) == 0) {
            *type = f.second;
            return true;
        }
    }
    return false;
}

} // namespace DesignedClasses

// ------------------------------------------------------------------------------ loading

DesignDataSource::DesignDataSource(QWidget *form, const QString &name, TDDSet *dataset,
                                   const QString &sql)
    : QObject(form), m_dataset(dataset), m_sql(sql)
{
    // The object name is what TABLOADI and LVERIKAYNAGI of the controls refer to. The form is the
    // parent, so it owns the source and DataSetNamed() finds it among the form's children.
    setObjectName(name);
}

namespace FormSettings {

namespace {

// A NULL value and a column the table does not have both read as an empty string, so callers test
// for empty only.
QString text(const QSqlRecord &row, const char *column)
{
    return row.value(QLatin1String(column)).toString().trimmed();
}

// A stored number; a damaged value (not a number, far out of range) is taken as 0 or cut to
// what a window can hold.
int number(const QSqlRecord &row, const char *column, int lowest = -10000, int highest = 10000)
{
    // "abc" gives 0, 12.7 gives 12, 25000 gives 10000, and -5 with a lowest of 0 gives 0. The
    // bounding is done on the double because converting a value outside the range of int is
    // undefined; NaN is sorted out before it for the same reason.
    bool ok = false;
    const double v = row.value(QLatin1String(column)).toDouble(&ok);
    if (!ok || std::isnan(v))
        return 0;
    return int(qBound(double(lowest), v, double(highest)));
}

// Binds a loaded control to TABLOADI and ALANADI. An open dataset must already have the field,
// while a closed one may still be given it. The errors thrown here reach createDesignedControl(),
// which deletes the control, and then eachRowReported(), which shows them.
void bindToField(TFStdDev &form, QWidget *control, const QSqlRecord &row)
{
    // A label or panel is no DBControl and gives null here, so it is left as made, as is a control
    // whose row names no field.
    auto *db = dynamic_cast<DBControl *>(control);
    const QString field = text(row, "ALANADI");
    if (!db || field.isEmpty())
        return;
    // A data source the form does not have leaves the control unbound.
    TDDSet *ds = DataSetNamed(form, text(row, "TABLOADI"));
    if (!ds) {
        db->dataLink()->setFieldName(field);
        return;
    }
    bool hasField = ds->FindField(field) != nullptr;
    if (!hasField && !ds->Active()) {
        for (const TField &f : ds->DeclaredFields())
            if (f.FieldName.compare(field, Qt::CaseInsensitive) == 0)
                hasField = true;
        // A dataset of declared fields reads only those: the designed field joins them.
        bool declaresData = false;
        // Only fields of kind Data count. A dataset whose declarations are all of other kinds is
        // taken to read every column of its result, so nothing needs to be added to it.
        for (const TField &f : ds->DeclaredFields())
            declaresData = declaresData || f.Kind == FieldKind::Data;
        if (!hasField && declaresData) {
            ColumnType type = ColumnType::Text;
            const QString fieldClass = text(row, "ALANTIPI");
            // An empty ALANTIPI means text. An unknown class throws before AddField(), so the
            // dataset's declarations stay as they were.
            if (!fieldClass.isEmpty() && !DesignedClasses::fieldType(fieldClass, &type))
                throw DbError(u"%1 alan sınıfı tanınmıyor"_s.arg(fieldClass));
            // The size is bounded from 0 to 100000 here instead of the wider default range, so a
            // negative ALANUZUNLUK becomes 0.
            TField &f =
                ds->AddField(field, type, FieldKind::Data, number(row, "ALANUZUNLUK", 0, 100000));
            f.DisplayLabel = text(row, "ALANETIKETI");
        }
        hasField = true; // the columns of the result become fields at opening
    }
    if (!hasField)
        throw DbError(u"%1 verisinde %2 alanı yok"_s.arg(ds->objectName(), field));
    db->bind(ds, field);
}

// Splits at \r\n as well as at a lone \n and drops empty lines: "A\r\n\r\nB" gives A and B. Save()
// joins the items with \r\n again.
QStringList itemLines(const QSqlRecord &row)
{
    return text(row, "SECIMLISTESI").split(QRegularExpression(u"\r?\n"_s), Qt::SkipEmptyParts);
}

// First pass for one row: makes, binds and sizes the control as a direct child of the form, still
// hidden. Its real parent comes in the second pass of LoadDesign(), when all controls exist.
// Returns null when there is nothing to make and throws when the row cannot be used.
QWidget *createDesignedControl(TFStdDev &form, const QSqlRecord &row)
{
    const QString name = text(row, "OBJEADI");
    // A name already taken by any object under the form is skipped. This lets LoadDesign() run
    // again on an open form and add only what is not there yet.
    if (name.isEmpty() || form.findChild<QObject *>(name))
        return nullptr;
    const QString className = text(row, "CLASSNAME");
    QWidget *control = DesignedClasses::create(className, &form);
    if (!control)
        throw DbError(u"%1 sınıfı tanınmıyor"_s.arg(className));
    control->setObjectName(name);
    // Kept hidden until LoadDesign() has given it its parent and reads "designVisible".
    control->hide();
    try {
        bindToField(form, control, row);
        if (auto *combo = qobject_cast<TDBComboBox *>(control))
            combo->setItems(itemLines(row));
        if (auto *group = qobject_cast<TDBRadioGroup *>(control))
            group->setItems(itemLines(row));
        // A named list source goes before a stored statement; the statement is used only when
        // LVERIKAYNAGI is empty. Both texts are also kept as properties, so Save() can write the
        // source's name back even when no dataset of that name was found.
        if (auto *lookup = qobject_cast<TDBLookupComboBox *>(control)) {
            lookup->setKeyFieldNames(text(row, "LKEYALANI"));
            lookup->setListFieldNames(text(row, "LLISTEALANI"));
            const QString sourceName = text(row, "LVERIKAYNAGI");
            const QString sql = text(row, "LTABLOSQL");
            lookup->setProperty("listSourceName", sourceName);
            lookup->setProperty("listSql", sql);
            if (!sourceName.isEmpty()) {
                if (TDDSet *list = DataSetNamed(form, sourceName))
                    lookup->setListSource(list);
            } else if (!sql.isEmpty()) {
                // The statement comes from a table row, so it is checked before the lookup gets
                // it. The exception leaves through the handler below.
                if (!IsOneSelect(sql))
                    throw DbError(u"Liste sorgusu tek bir SELECT olmalıdır: "_s + sql);
                lookup->setSuppliedListSql(sql);
            }
        }
    } catch (...) {
        // The control is already a child of the form and marked as designed. Left alive, it would
        // be found by the second pass and by DesignedControls() with half its settings.
        delete control;
        throw;
    }
    // The position may be negative, but width and height start at 0.
    control->setGeometry(number(row, "SOL"), number(row, "UST"), number(row, "GENISLIK", 0),
                         number(row, "YUKSEKLIK", 0));
    control->setProperty("designOrder", number(row, "SIRALAMA"));
    // NULL counts as visible and only a stored 0 hides the control. The wish is kept as a property
    // because the widget itself stays hidden for now.
    const QVariant shown = row.value(u"GORUNUR"_s);
    control->setProperty("designVisible", shown.isNull() || shown.toInt() != 0);
    return control;
}

// A data source row: its dataset made on the shared connection with the stored statement.
void createDataSource(TFStdDev &form, const QSqlRecord &row)
{
    // The source's name must be free among all objects of the form, controls included. When it is
    // taken, the row is skipped without an error.
    const QString name = text(row, "OBJEADI");
    if (name.isEmpty() || form.findChild<QObject *>(name))
        return;
    const QString sql = text(row, "LTABLOSQL");
    if (!IsOneSelect(sql))
        throw DbError(u"Veri kaynağı sorgusu tek bir SELECT olmalıdır: "_s + sql);
    // A dataset name that is empty or taken is replaced by a free one such as DDSet1. Controls
    // still find the data, because DataSetNamed() looks at the source's name first.
    QString datasetName = text(row, "TABLOADI");
    if (datasetName.isEmpty() || form.findChild<QObject *>(datasetName))
        datasetName = MakeUniqueComponentName(form, u"TDDSet"_s);
    auto *ds = new TDDSet(&form, datasetName);
    ds->SetConnection(&FSDM->DB);
    ds->eNotClrCT = true;
    ds->CommandText = sql;
    ds->SuppliedText = true; // whoever opens the form, the row's statement only reads
    try {
        ds->Open();
    } catch (...) {
        // The dataset is a child of the form by now and would otherwise stay there closed, to be
        // found by its name.
        delete ds;
        throw;
    }
    // Made only after a successful Open(), so a row whose statement fails leaves no source behind.
    new DesignDataSource(&form, name, ds, sql);
}

// Sources and controls share FORMDETAY; CLASSNAME alone tells them apart.
bool isDataSourceRow(const QSqlRecord &row)
{
    return text(row, "CLASSNAME")
               .compare(QLatin1String(DesignedClasses::kDataSourceClass), Qt::CaseInsensitive) == 0;
}

// Runs one row's step; a failure of any kind is reported and the next row follows.
void eachRowReported(const QList<QSqlRecord> &rows,
                     const std::function<void(const QSqlRecord &)> &step)
{
    // Both steps delete their own unfinished widget or dataset before the exception gets here, so
    // the loop can go on without clearing up.
    for (const QSqlRecord &row : rows) {
        try {
            step(row);
        } catch (const DbError &e) {
            FSDM->ShowError(u"LoadControl Hata :"_s + e.message());
        } catch (const std::exception &e) {
            FSDM->ShowError(u"LoadControl Hata :"_s + QString::fromUtf8(e.what()));
        }
    }
}

} // namespace

// Finds the controls by the mark create() puts on them, at any depth, so those inside panels are
// included. The order decides the tab order after loading and the SIRALAMA numbers on saving.
QList<QWidget *> DesignedControls(const TFStdDev &form)
{
    QList<QWidget *> list;
    for (QWidget *w : form.findChildren<QWidget *>())
        if (w->property("designed").toBool())
            list << w;
    // A stable sort, so controls with equal orders, as in rows where SIRALAMA is NULL and reads as
    // 0, keep the order in which they were found.
    std::stable_sort(list.begin(), list.end(), [](QWidget *a, QWidget *b) {
        return a->property("designOrder").toInt() < b->property("designOrder").toInt();
    });
    return list;
}

// Drops the first letter of the class name and counts up: "TcxLabel" gives cxLabel1, or cxLabel2
// when that is taken. The result is empty when no number up to 32768 is free, which the caller has
// to check before using it.
QString MakeUniqueComponentName(const QWidget &form, const QString &className)
{
    const QString base = className.mid(1);
    for (int n = 1; n <= 32768; ++n) {
        const QString name = base + QString::number(n);
        // findChild() looks at descendants only, so the form's own name is compared separately.
        if (!form.findChild<QObject *>(name) && form.objectName() != name)
            return name;
    }
    return {};
}

// Searches the designed sources before the datasets, so a source wins over a dataset of the same
// name. Case does not matter. Null means that the form has neither.
TDDSet *DataSetNamed(const QWidget &form, const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    for (DesignDataSource *source : form.findChildren<DesignDataSource *>())
        if (source->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return source->DataSet();
    for (TDDSet *ds : form.findChildren<TDDSet *>())
        if (ds->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

// The reverse of DataSetNamed(). A dataset no source holds goes by its own name, which
// DataSetNamed() accepts as well, so a saved name leads back to a dataset at the next load.
QString SourceNameOf(const QWidget &form, const TDDSet *dataset)
{
    if (!dataset)
        return {};
    for (DesignDataSource *source : form.findChildren<DesignDataSource *>())
        if (source->DataSet() == dataset)
            return source->objectName();
    return dataset->objectName();
}

// The names to choose from when binding. A dataset held by a source is listed under the source's
// name alone, so the same data is not offered twice.
QStringList SourceNames(const QWidget &form)
{
    QStringList names;
    QList<TDDSet *> held;
    for (DesignDataSource *source : form.findChildren<DesignDataSource *>()) {
        names << source->objectName();
        held << source->DataSet();
    }
    for (TDDSet *ds : form.findChildren<TDDSet *>())
        if (!held.contains(ds) && !ds->objectName().isEmpty())
            names << ds->objectName();
    names.sort(Qt::CaseInsensitive);
    return names;
}

// An open dataset gives its actual fields, a closed one only those declared. The list can
// therefore be empty for a closed dataset that takes its fields from the result.
QStringList FieldNamesOf(TDDSet *dataset)
{
    QStringList names;
    if (!dataset)
        return names;
    if (dataset->Active()) {
        for (int i = 0; i < dataset->FieldCount(); ++i)
            names << dataset->Fields(i).FieldName;
    } else {
        for (const TField &f : dataset->DeclaredFields())
            names << f.FieldName;
    }
    return names;
}

// Builds the stored design on the form: sources, then controls, then parents, tab order and
// captions. Returns only the controls made by this call, so a second call gives just the
// additions. A bad row is reported and skipped; it does not stop the form from opening.
QList<QWidget *> LoadDesign(TFStdDev &form)
{
    QList<QSqlRecord> rows;
    try {
        // The rows are copied out and the query ends with this block, before the data sources open
        // their own statements on the same connection. The order by id makes each load meet the
        // rows in the same sequence.
        QSqlQuery q =
            FSDM->DB.exec(u"SELECT * FROM FORMDETAY WHERE FORMDETAY.FORMADI = "_s +
                          TFSDM::SqlQuote(form.objectName()) + u" ORDER BY FORMDETAYID"_s);
        while (q.next())
            rows << q.record();
    } catch (const DbError &) {
        return {}; // a database without the table: the form has its designed controls only
    }
    QList<QSqlRecord> controls, sources;
    for (const QSqlRecord &row : rows)
        (isDataSourceRow(row) ? sources : controls) << row;
    // The data sources first: the controls are bound through them.
    eachRowReported(sources, [&form](const QSqlRecord &row) { createDataSource(form, row); });
    // Guarded pointers: a control destroyed before the end of the load reads as null and is left
    // out of the result.
    QList<QPointer<QWidget>> made;
    eachRowReported(controls, [&form, &made](const QSqlRecord &row) {
        if (QWidget *w = createDesignedControl(form, row))
            made << w;
    });
    // The second pass goes over all rows again, because a child's row may come before its panel's.
    // With the child in row 5 and the panel in row 9, the panel would not exist yet during the
    // first pass.
    for (const QSqlRecord &row : controls) {
        auto *control = form.findChild<QWidget *>(text(row, "OBJEADI"));
        // The name may belong to a control of the form's own, which a row must not move or hide.
        if (!control || !control->property("designed").toBool())
            continue;
        // The parent is a widget of the form's own window that does not lie inside the
        // control (a damaged row naming the control itself or one of its children).
        auto *parent = form.findChild<QWidget *>(text(row, "PARENT"));
        // Controls directly on the form store the form's name in PARENT. findChild() does not
        // return the form itself, so they normally arrive here with null and get the form.
        if (!parent || parent == control || control->isAncestorOf(parent) ||
            parent->window() != &form)
            parent = &form;
        // setParent() moves a widget to 0,0 of its new parent and hides it. The geometry is
        // therefore kept and set again, and visibility is decided last.
        const QRect at = control->geometry();
        if (control->parentWidget() != parent)
            control->setParent(parent);
        control->setGeometry(at);
        control->setVisible(control->property("designVisible").toBool());
    }
    // Links each control to the one before it: A, B, C needs setTabOrder(A, B) and then (B, C).
    QWidget *previous = nullptr;
    for (QWidget *w : DesignedControls(form)) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    // The captions of designed labels stand in ETIKETLER with the form's other labels.
    try {
        // A failed read is passed over: the labels keep the text they have and the load goes on.
        ApplyLabelCaptions(
            form,
            FSDM->DB.scalar(u"SELECT ETIKETLER FROM FORMLAR WHERE FORMADI=?"_s, {form.objectName()})
                .toString());
    } catch (const DbError &) {}
    // Runs after the controls are made, so that designed labels get the double-click too.
    InstallLabelRenaming(form);
    QList<QWidget *> out;
    for (const QPointer<QWidget> &w : made)
        if (w)
            out << w;
    return out;
}

// The form's way in at creation; only the design session needs the list of new controls.
void LoadDesignedControls(TFStdDev &form)
{
    LoadDesign(form);
}

} // namespace FormSettings

// ------------------------------------------------------------------------------ session

namespace {

// What a copied control carries besides its properties: its binding and its lists.
QVariantMap designStateOf(const QWidget *control)
{
    // The datasets travel as QObject pointers, which setDesignState() casts back. The state refers
    // to them without owning them, so the copy shares the original's data.
    QVariantMap state;
    if (auto *db = dynamic_cast<const DBControl *>(control)) {
        state.insert(u"dataSet"_s, QVariant::fromValue(static_cast<QObject *>(db->dataSet())));
        state.insert(u"dataField"_s, db->dataField());
    }
    if (auto *lookup = qobject_cast<const TDBLookupComboBox *>(control))
        state.insert(u"listSource"_s,
                     QVariant::fromValue(static_cast<QObject *>(lookup->listSource())));
    return state;
}

// Applies what designStateOf() collected. The list statement is not part of the state but is read
// from the control's "listSql" property, so the properties have to be copied before this runs.
void setDesignState(QWidget *control, const QVariantMap &state)
{
    if (auto *db = dynamic_cast<DBControl *>(control)) {
        auto *ds = qobject_cast<TDDSet *>(state.value(u"dataSet"_s).value<QObject *>());
        const QString field = state.value(u"dataField"_s).toString();
        // Without a dataset only the field name is carried over, and the control stays unbound.
        if (ds)
            db->bind(ds, field);
        else
            db->dataLink()->setFieldName(field);
    }
    if (auto *lookup = qobject_cast<TDBLookupComboBox *>(control)) {
        if (auto *list = qobject_cast<TDDSet *>(state.value(u"listSource"_s).value<QObject *>()))
            lookup->setListSource(list);
        else if (const QString sql = control->property("listSql").toString();
                 !sql.isEmpty() && FormSettings::IsOneSelect(sql))
            lookup->setSuppliedListSql(sql);
    }
}

// A plain identifier: the only names a new field or component may take.
bool isPlainName(const QString &name)
{
    // "Kod_1" passes; "1Kod", "Kod 1" and names with Turkish letters do not.
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return plain.match(name).hasMatch();
}

} // namespace

// Starts designing at once: sets up the designer, registers the controls already designed, makes
// both tool windows, then connects the signals and shows the windows. The session is a child of
// the form and dies with it at the latest.
FormDesignSession::FormDesignSession(TFStdDev &form)
    : QObject(&form), m_form(form), m_designer(new FormDesigner(&form, this))
{
    // showSelection() overwrites the window title with the selection's data; End() restores it
    // from here.
    m_caption = form.windowTitle();
    // The name is fetched first, so that running out of names leaves no widget behind.
    m_designer->setFactory([this](const QString &className, QWidget *parent) -> QWidget * {
        const QString name = FormSettings::MakeUniqueComponentName(m_form, className);
        if (name.isEmpty())
            return nullptr;
        QWidget *w = DesignedClasses::create(className, parent);
        if (!w)
            return nullptr;
        w->setObjectName(name);
        // create() has already marked the new control, so under the form it is counted too: three
        // controls with orders 0 to 2 give the new one 4, which sorts after them. Save() numbers
        // all of them from 0 without gaps.
        w->setProperty("designOrder", int(FormSettings::DesignedControls(m_form).size()));
        // A plain label shows its name until it is given a caption. Save() takes a caption equal
        // to the name as none, so this text does not fill up ETIKETLER. Data labels are left out.
        if (auto *label = qobject_cast<QLabel *>(w); label && !dynamic_cast<DBControl *>(w))
            label->setText(name);
        return w;
    });
    m_designer->setClassOf([](const QWidget *w) { return DesignedClasses::classNameOf(w); });
    m_designer->setCopiedState(designStateOf, setDesignState);
    for (QWidget *w : FormSettings::DesignedControls(form))
        m_designer->addDesignable(w);
    // Both windows must exist before the signals are connected, for the handlers below use them.
    m_tools = new TfrmToolForm(this);
    m_inspector = new TfrmObjectInspector(this);
    // A new control becomes known to the designer, the tool window and the inspector, and a new
    // label gets its renaming double-click.
    connect(m_designer, &FormDesigner::controlPlaced, this, [this](QWidget *w) {
        adopt(w);
        FormSettings::InstallLabelRenaming(m_form);
        m_tools->ResetPalette();
    });
    // Only the name is remembered here; the row in FORMDETAY stays until Save(). Both windows drop
    // the control now, while its pointer is still valid.
    connect(m_designer, &FormDesigner::controlDeleting, this, [this](QWidget *w) {
        if (!m_deleted.contains(w->objectName()))
            m_deleted << w->objectName();
        m_tools->RemoveComponent(w->objectName());
        m_inspector->ControlRemoved(w);
    });
    connect(m_designer, &FormDesigner::selectionChanged, this, [this] { showSelection(); });
    // The title shows position and size, so it is written anew. The inspector is refreshed only
    // when it shows the control that changed.
    connect(m_designer, &FormDesigner::controlMovedOrSized, this, [this](QWidget *w) {
        showSelection();
        if (m_inspector && m_inspector->Inspected() == w)
            m_inspector->Refresh();
    });
    connect(m_designer, &FormDesigner::controlDoubleClicked, this,
            [this](QWidget *w) { FSDM->ShowInfo(u"Double-click on "_s + w->objectName()); });
    // F11 brings the next design window forward: the form, the inspector, the tool window.
    for (QWidget *w : {static_cast<QWidget *>(&m_form), static_cast<QWidget *>(m_inspector.data()),
                       static_cast<QWidget *>(m_tools.data())}) {
        // A window shortcut works only in its own window, so each of the three gets one that knows
        // where it starts from. The shortcut belongs to that window and may go with it, hence the
        // guarded pointers in the list.
        auto *key = new QShortcut(QKeySequence(Qt::Key_F11), w);
        key->setObjectName(u"DesignNextWindow"_s);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this, w] { ActivateNext(w); });
        m_shortcuts << key;
    }
    // Watches the form's closing and hiding, which end the session.
    form.installEventFilter(this);
    m_designer->setActive(true);
    m_inspector->SetRoot(&form);
    m_tools->FillComponents(FormSettings::DesignedControls(form));
    Forms::ShowFormModeless(m_inspector);
    Forms::ShowFormModeless(m_tools);
}

// The shortcut on the form would outlive the session and clash with the F11 of the next one, since
// Qt does not activate an ambiguous shortcut. Windows and shortcuts already gone read as null,
// which delete ignores.
FormDesignSession::~FormDesignSession()
{
    m_designer->setActive(false);
    for (const QPointer<QObject> &key : std::as_const(m_shortcuts))
        delete key.data();
    delete m_tools.data();
    delete m_inspector.data();
}

// Makes a placed or loaded control part of the session. Its name also leaves the deleted list:
// after deleting cxLabel1 a new label may get that name again, and Save() removes the deleted
// names after writing the rows, so it would remove the new label's row as well.
void FormDesignSession::adopt(QWidget *control)
{
    m_designer->addDesignable(control);
    m_deleted.removeAll(control->objectName());
    m_tools->AddComponent(control->objectName());
    m_inspector->FillControls();
}

// Returns false so that the form still handles the event itself; the session only listens.
bool FormDesignSession::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_form && (event->type() == QEvent::Close || event->type() == QEvent::Hide))
        End();
    return false;
}

// Ends the designing without saving; the session object stays until the form dies or a new session
// replaces it. Closing a form brings both a close and a hide event, and the second call stops at
// the check of the active flag.
void FormDesignSession::End()
{
    if (!m_designer->isActive())
        return;
    m_designer->setActive(false);
    m_form.setWindowTitle(m_caption);
    // Disabled and not deleted, so F11 no longer brings the design windows up while the ended
    // session is still there.
    for (const QPointer<QObject> &key : std::as_const(m_shortcuts))
        if (auto *shortcut = qobject_cast<QShortcut *>(key.data()))
            shortcut->setEnabled(false);
    for (QDialog *d :
         {static_cast<QDialog *>(m_tools.data()), static_cast<QDialog *>(m_inspector.data())})
        if (d && d->isVisible())
            d->close();
}

// The circle runs form, inspector, tool window, form. When the next window has been destroyed,
// nothing happens.
void FormDesignSession::ActivateNext(QWidget *from)
{
    QWidget *next = from == &m_form              ? static_cast<QWidget *>(m_inspector.data())
                    : from == m_inspector.data() ? static_cast<QWidget *>(m_tools.data())
                                                 : static_cast<QWidget *>(&m_form);
    if (!next)
        return;
    next->show();
    next->raise();
    next->activateWindow();
    if (next == m_inspector.data())
        m_inspector->cmpObjectInspector->setFocus();
}

// The inspector shows a control only when exactly one is selected; with none or several it shows
// the form. The title describes the first of the selected ones.
void FormDesignSession::showSelection()
{
    const QList<QWidget *> selected = m_designer->selection();
    if (m_inspector)
        m_inspector->Inspect(selected.size() == 1 ? selected.first() : &m_form);
    if (selected.isEmpty()) {
        m_form.setWindowTitle(u"[no selected controls]"_s);
        return;
    }
    const QWidget *w = selected.first();
    m_form.setWindowTitle(u"Name: %1; Class: %2; Left: %3; Top: %4; Width: %5; Height: %6"_s
                              .arg(w->objectName(), DesignedClasses::classNameOf(w))
                              .arg(w->x())
                              .arg(w->y())
                              .arg(w->width())
                              .arg(w->height()));
}

// Makes a source from a typed statement and opens it at once, so a statement the database refuses
// is reported now instead of at the next load. Throws DbError on failure; the source reaches
// FORMDETAY only with Save().
DesignDataSource *FormDesignSession::NewDataSource(const QString &sql)
{
    if (!FormSettings::IsOneSelect(sql))
        throw DbError(u"Veri kaynağı sorgusu tek bir SELECT olmalıdır."_s);
    // The length is taken after trimming, as the trimmed text is what the source keeps and Save()
    // writes to LTABLOSQL.
    if (sql.trimmed().size() > 255)
        throw DbError(u"Veri kaynağı sorgusu 255 karakterden uzun olamaz."_s);
    const QString datasetName = FormSettings::MakeUniqueComponentName(m_form, u"TDDSet"_s);
    auto *ds = new TDDSet(&m_form, datasetName);
    ds->SetConnection(&FSDM->DB);
    ds->eNotClrCT = true;
    ds->CommandText = sql.trimmed();
    ds->SuppliedText = true;
    try {
        ds->Open();
    } catch (...) {
        delete ds;
        throw;
    }
    const QString name = FormSettings::MakeUniqueComponentName(
        m_form, QLatin1String(DesignedClasses::kDataSourceClass));
    return new DesignDataSource(&m_form, name, ds, sql.trimmed());
}

// Declares a further field on a dataset. True also when the field was there before, in which case
// its type is not compared with the one asked for. *why is written only when the result is false.
bool FormDesignSession::NewField(TDDSet *dataset, const QString &name, const QString &type,
                                 QString *why)
{
    static const QList<QPair<QString, ColumnType>> types = {{u"String"_s, ColumnType::Text},
                                                            {u"Integer"_s, ColumnType::Integer},
                                                            {u"Float"_s, ColumnType::Float},
                                                            {u"DateTime"_s, ColumnType::DateTime},
                                                            {u"Blob"_s, ColumnType::Blob}};
    const QString field = name.trimmed();
    if (!dataset) {
        *why = u"Önce veri kaynağını seçiniz."_s;
        return false;
    }
    if (!isPlainName(field)) {
        *why = u"Alan adı harf ile başlamalı; yalnız harf, rakam ve _ içermelidir."_s;
        return false;
    }
    if (FormSettings::FieldNamesOf(dataset).contains(field, Qt::CaseInsensitive))
        return true; // the dataset has it already
    ColumnType columnType = ColumnType::Text;
    bool known = false;
    // The type must match a name of the list exactly, case included.
    for (const auto &[typeName, t] : types)
        if (typeName == type) {
            columnType = t;
            known = true;
        }
    if (!known) {
        *why = u"Alan tipi tanınmıyor: "_s + type;
        return false;
    }
    bool declaresData = false;
    for (const TField &f : dataset->DeclaredFields())
        declaresData = declaresData || f.Kind == FieldKind::Data;
    // A dataset that reads every column of its result has no room for another; one of
    // declared fields reads the new one once it is opened again.
    if (!declaresData && dataset->Active()) {
        *why = u"%1 veri kaynağının sonucunda %2 alanı yok."_s.arg(
            FormSettings::SourceNameOf(m_form, dataset), field);
        return false;
    }
    // Copied before the change, so that the declarations can be put back when reopening fails.
    const QVector<TField> before = dataset->DeclaredFields();
    const int size = columnType == ColumnType::Text || columnType == ColumnType::Blob ? 100 : 0;
    TField &f = dataset->AddField(field, columnType, FieldKind::Data, size);
    f.DisplayLabel = field;
    // A closed dataset only gets the declaration and reads the field when it is next opened. An
    // open one is reopened here, and a column its statement does not deliver can then show up as
    // an error.
    if (dataset->Active()) {
        try {
            dataset->Close();
            dataset->Open();
        } catch (const DbError &e) {
            // Goes back to the former state: the new field is dropped and the old ones are
            // declared again. AddField() takes only name, type, kind and size, so the whole old
            // field is assigned over the result to bring back its label and other settings. If
            // this Open() fails too, its exception goes to the caller.
            dataset->ClearDeclaredFields();
            for (const TField &old : before)
                dataset->AddField(old.FieldName, old.DataType, old.Kind, old.Size) = old;
            dataset->Open();
            *why = e.message();
            return false;
        }
    }
    return true;
}

// Reads the stored design again and adds what the form does not have. A control deleted since the
// last save comes back this way, for its row is still there, and adopt() takes its name off the
// deleted list.
void FormDesignSession::Load()
{
    for (QWidget *w : FormSettings::LoadDesign(m_form)) {
        adopt(w);
        // The loaded controls take part in the design as the placed ones do.
        for (QWidget *child : w->findChildren<QWidget *>())
            if (child->property("designed").toBool())
                adopt(child);
    }
    m_designer->refresh();
}

// Saves in two stages: the rows are first collected from the form, where a bad list statement
// throws before the database is touched, and then written in one transaction together with the
// captions and the form's size. The commit comes last, so a check that throws on the way commits
// nothing.
void FormDesignSession::Save()
{
    TSarvonaDB &db = FSDM->DB;
    const QString form = m_form.objectName();
    struct Row
    {
        // Becomes OBJEADI, which together with FORMADI identifies the row.
        QString name;
        QVariantList values; // in the order of kColumns, FORMADI and OBJEADI left out
    };
    // The values of a row are bound by position, so a column added or moved here needs the same
    // change in both lists of values below. UST stands before SOL and YUKSEKLIK before GENISLIK: y
    // comes before x, and height before width.
    static const QStringList kColumns = {
        u"SAHIBI"_s,       u"TABLOADI"_s,  u"ALANADI"_s,   u"ALANTIPI"_s,    u"ALANUZUNLUK"_s,
        u"ALANETIKETI"_s,  u"UST"_s,       u"SOL"_s,       u"YUKSEKLIK"_s,   u"GENISLIK"_s,
        u"GORUNUR"_s,      u"SIRALAMA"_s,  u"LTABLOSQL"_s, u"LLISTEALANI"_s, u"LKEYALANI"_s,
        u"SECIMLISTESI"_s, u"CLASSNAME"_s, u"PARENT"_s,    u"LVERIKAYNAGI"_s};
    QList<Row> rows;
    // The data sources made here, so that the controls bound through them find them again.
    for (DesignDataSource *source : m_form.findChildren<DesignDataSource *>()) {
        // A source uses the same columns as a control. Its own name goes to OBJEADI, its dataset's
        // to TABLOADI and the statement to LTABLOSQL; size and position stay 0.
        rows.append(
            {source->objectName(),
             {form, source->DataSet() ? source->DataSet()->objectName() : QString(), QString(),
              QString(), 0, QString(), 0, 0, 0, 0, 1, 0, source->Sql(), QString(), QString(),
              QString(), QLatin1String(DesignedClasses::kDataSourceClass), form, QString()}});
    }
    // Numbers the controls afresh in their present order, so 0, 1, 4 becomes 0, 1, 2.
    int order = 0;
    for (QWidget *w : FormSettings::DesignedControls(m_form)) {
        QWidget *parent = w->parentWidget();
        // Controls without a name, or standing outside the form's window, are not the form's.
        if (w->objectName().isEmpty() || !parent || parent->window() != &m_form)
            continue;
        // Null for a label or panel, which then gets empty binding columns. Type, size and label
        // of the field are stored only when the bound dataset has it.
        auto *bound = dynamic_cast<DBControl *>(w);
        TDDSet *ds = bound ? bound->dataSet() : nullptr;
        TField *field = bound && ds ? ds->FindField(bound->dataField()) : nullptr;
        auto *combo = qobject_cast<TDBComboBox *>(w);
        auto *group = qobject_cast<TDBRadioGroup *>(w);
        auto *lookup = qobject_cast<TDBLookupComboBox *>(w);
        // The form's own name stands for "directly on the form"; LoadDesign() reads it so.
        const QString parentName = parent != &m_form ? parent->objectName() : form;
        const QString sql = w->property("listSql").toString();
        if (!sql.isEmpty() && !FormSettings::IsOneSelect(sql))
            throw DbError(u"Liste sorgusu tek bir SELECT olmalıdır: "_s + sql);
        const QStringList items = combo ? combo->items() : group ? group->items() : QStringList();
        // Without a list source at hand the name from the loaded row is kept, so saving does not
        // lose it.
        const QString listSource = lookup && lookup->listSource()
                                       ? FormSettings::SourceNameOf(m_form, lookup->listSource())
                                       : w->property("listSourceName").toString();
        // The designed visibility and not the widget's present one. A newly placed control that
        // has no such property counts as visible and is stored as 1.
        const QVariant shown = w->property("designVisible");
        rows.append({w->objectName(),
                     {form, ds ? FormSettings::SourceNameOf(m_form, ds) : QString(),
                      bound ? bound->dataField() : QString(),
                      field ? DesignedClasses::fieldClassOf(field->DataType) : QString(),
                      field ? field->Size : 0, field ? field->DisplayLabel : QString(), w->y(),
                      w->x(), w->height(), w->width(), shown.isValid() && !shown.toBool() ? 0 : 1,
                      order++, sql, lookup ? lookup->listFieldNames() : QString(),
                      lookup ? lookup->keyFieldNames() : QString(), items.join(u"\r\n"_s),
                      DesignedClasses::classNameOf(w), parentName, listSource}});
    }
    DbTransaction tx(db);
    // Ids are counted on from the highest one, read inside the transaction. An empty table gives
    // NULL, which reads as 0, so its first row gets 1.
    qint64 next = db.scalar(u"SELECT MAX(FORMDETAYID) FROM FORMDETAY"_s).toLongLong();
    for (const Row &row : rows) {
        // One row per form and name: the first kept and updated, any others removed.
        const QVariant id = db.scalar(u"SELECT MIN(FORMDETAYID) FROM FORMDETAY "
                                      "WHERE FORMADI = ? AND OBJEADI = ?"_s,
                                      {form, row.name});
        // With rows 7 and 12 for the same name, 12 is deleted and 7 updated. Without a row MIN
        // gives NULL, and the name is inserted.
        if (!id.isNull()) {
            db.exec(
                u"DELETE FROM FORMDETAY WHERE FORMADI = ? AND OBJEADI = ? AND FORMDETAYID <> ?"_s,
                {form, row.name, id});
            // The join puts " = ?, " between the columns and the text after it completes the last
            // one. The id is bound last, for the WHERE.
            QVariantList binds = row.values;
            binds << id;
            db.exec(u"UPDATE FORMDETAY SET "_s + kColumns.join(u" = ?, "_s) +
                        u" = ? WHERE FORMDETAYID = ?"_s,
                    binds);
        } else {
            // Three fixed values come first, then one placeholder for each entry of kColumns: 3
            // and 19 make 22.
            QVariantList binds{++next, form, row.name};
            binds += row.values;
            db.exec(u"INSERT INTO FORMDETAY (FORMDETAYID, FORMADI, OBJEADI, "_s +
                        kColumns.join(u", "_s) + u") VALUES (?, ?, ?"_s +
                        u", ?"_s.repeated(kColumns.size()) + u")"_s,
                    binds);
        }
    }
    for (const QString &name : std::as_const(m_deleted))
        db.exec(u"DELETE FROM FORMDETAY WHERE FORMADI = ? AND OBJEADI = ?"_s, {form, name});
    // A designed caption is kept where the form keeps its labels' captions; a caption that
    // is the control's name is none.
    QString labels =
        db.scalar(u"SELECT ETIKETLER FROM FORMLAR WHERE FORMADI=?"_s, {form}).toString();
    // Kept for comparison, so FORMLAR is written only when a caption changed.
    const QString before = labels;
    // Entries of deleted controls go first, which also makes room for new captions in the length
    // check.
    for (const QString &name : std::as_const(m_deleted))
        labels = FormSettings::WithLabelCaption(labels, name, QString());
    for (QWidget *w : FormSettings::DesignedControls(m_form)) {
        const QVariant caption = DesignProperties(w, &m_form).caption();
        if (!caption.isValid())
            continue;
        const QString text = caption.toString();
        // The semicolon ends an entry of ETIKETLER, so a caption holding one would be read back as
        // two entries.
        if (text.contains(QLatin1Char(';')))
            throw DbError(u"Etiket \";\" karakterini içeremez: "_s + w->objectName());
        labels = FormSettings::WithLabelCaption(labels, w->objectName(),
                                                text == w->objectName() ? QString() : text);
    }
    // Checked once all captions are in, because the limit applies to the whole text and not to a
    // single label.
    if (!FormSettings::LabelsFit(labels))
        throw DbError(u"Formun etiketleri 255 karakteri geçemez; tasarım kaydedilmedi."_s);
    if (labels != before)
        db.exec(u"UPDATE FORMLAR SET ETIKETLER=? WHERE FORMADI=?"_s, {labels, form});
    const QString quoted = TFSDM::SqlQuote(form);
    // For a maximized form only the state is written. WIDTH and HEIGHT keep the last normal size
    // instead of taking on that of the screen.
    if (m_form.isMaximized())
        db.exec(u"UPDATE FORMLAR SET WSTATE=2 WHERE FORMADI="_s + quoted);
    else
        db.exec(u"UPDATE FORMLAR SET WSTATE=1,WIDTH="_s + QString::number(m_form.width()) +
                u",HEIGHT="_s + QString::number(m_form.height()) + u" WHERE FORMADI="_s + quoted);
    tx.commit();
    // Cleared only after the commit: when saving fails, the names are still there for the next
    // attempt.
    m_deleted.clear();
}

// ------------------------------------------------------------------------------ the form

void TFStdDev::connectSettingsActions()
{
    auto on = [this](QAction *a, std::function<void()> run) {
        connectGuarded(a, &QAction::triggered, this, std::move(run));
    };
    on(AZorunlu, [this] { FormSettings::ChooseMandatoryFields(*this); });
    on(AFormSil, [this] { FormSettings::DeleteFormDesign(*this); });
    on(AFormTasAc, [this] { FormSettings::OpenFormSettingsList(*this); });
    on(AFormDizayn, [this] { AFormDizaynExecute(); });
    // The list can be opened only where its form class is registered, so the action is greyed out
    // elsewhere.
    AFormTasAc->setEnabled(FormRegistry::instance().contains(u"TFFormList"_s));
}

// Starts a design session after the system password. A session still running makes this do
// nothing, and the password is not asked for either.
void TFStdDev::AFormDizaynExecute()
{
    if (m_design && m_design->Designer()->isActive())
        return;
    if (!FSDM->CheckSystemPassword())
        return;
    // An ended session still holds its disabled shortcuts, its windows and its event filter on the
    // form. It is deleted before the new one is made, so that the two do not overlap.
    delete m_design;
    m_design = new FormDesignSession(*this);
}

TfrmToolForm *FormDesignSession::ToolForm() const
{
    return m_tools;
}

TfrmObjectInspector *FormDesignSession::Inspector() const
{
    return m_inspector;
}
