#pragma once
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include "db/SqlDialect.h"

class FormDesigner;
class TDDSet;
class TFStdDev;
class TfrmObjectInspector;
class TfrmToolForm;

// The classes a designed control may name in FORMDETAY.CLASSNAME: the names stay those
// stored by earlier versions; each maps to a control of shell/dbcontrols (or to a field type
// for the rows' ALANTIPI).
namespace DesignedClasses {

// The palette's ten classes, in the palette's order.
QStringList paletteClassNames();
// The class of a data source row.
inline constexpr const char *kDataSourceClass = "TDataSource";
// A new control of a stored class name, or nullptr for a name that is no control class.
QWidget *create(const QString &name, QWidget *parent);
// The stored class name of a designed control (the "designClass" property).
QString classNameOf(const QWidget *control);
// The column type of a field class; false for a name that is no field class.
bool fieldType(const QString &name, ColumnType *type);
// The field class stored for a column type.
QString fieldClassOf(ColumnType type);

} // namespace DesignedClasses

// A data source made in the designer: a named holder of a dataset of the form, which a
// designed control names as its TABLOADI. Its statement is kept beside it, since the
// dataset's own is emptied when it closes.
class DesignDataSource : public QObject
{
    Q_OBJECT
public:
    DesignDataSource(QWidget *form, const QString &name, TDDSet *dataset, const QString &sql);
    TDDSet *DataSet() const { return m_dataset; }
    QString Sql() const { return m_sql; }

private:
    QPointer<TDDSet> m_dataset;
    QString m_sql;
};

// Run-time design of one entry form: the designer over the form, the tool window and the
// inspector; it ends when the form or the tool window closes.
class FormDesignSession : public QObject
{
    Q_OBJECT
public:
    explicit FormDesignSession(TFStdDev &form);
    ~FormDesignSession() override;

    TFStdDev &Form() const { return m_form; }
    FormDesigner *Designer() const { return m_designer; }
    // Defined beside the windows: a QPointer converts only where its class is complete.
    TfrmToolForm *ToolForm() const;
    TfrmObjectInspector *Inspector() const;
    // "Save to file": the designed controls (and the data sources made here) into FORMDETAY,
    // one row per form and name, updated in place; the rows of controls deleted since are
    // removed; the window's state and size into FORMLAR. One transaction.
    void Save();
    // "Load from file": the form's rows made again where the form lacks them.
    void Load();
    void End();
    // "<Yeni Veri Kaynağı>": a dataset of the form on the shared connection opened with the
    // statement (one SELECT), and a data source over it; both get free names.
    DesignDataSource *NewDataSource(const QString &sql);
    // "<Yeni Alan>": the field named so of the class ("String", "Integer", "Float",
    // "DateTime", "Blob") in the dataset; false with `why` when it cannot be.
    bool NewField(TDDSet *dataset, const QString &name, const QString &type, QString *why);
    // The next of the three design windows (form, inspector, tool window) comes forward.
    void ActivateNext(QWidget *from);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSelection();
    void adopt(QWidget *control);
    TFStdDev &m_form;
    FormDesigner *m_designer;
    QPointer<TfrmToolForm> m_tools;
    QPointer<TfrmObjectInspector> m_inspector;
    QString m_caption;
    QStringList m_deleted;                // names of controls deleted and not made again
    QList<QPointer<QObject>> m_shortcuts; // F11 on each design window
};

namespace FormSettings {
// The designed controls of the form, in tab order (the controls LoadDesignedControls made
// and those placed since).
QList<QWidget *> DesignedControls(const TFStdDev &form);
// A free name for a new component of the class: the class name without its first letter
// and the first number the form does not use yet; empty when none is found.
QString MakeUniqueComponentName(const QWidget &form, const QString &className);
// The dataset a designed control names by TABLOADI: a data source made in the designer, else
// a dataset of the form of that name; nullptr when neither.
TDDSet *DataSetNamed(const QWidget &form, const QString &name);
// The name a control bound to the dataset stores: its data source's, else the dataset's.
QString SourceNameOf(const QWidget &form, const TDDSet *dataset);
// The names a control may be bound through: the form's datasets and data sources.
QStringList SourceNames(const QWidget &form);
// The field names of a dataset: its fields when open, else those it declares.
QStringList FieldNamesOf(TDDSet *dataset);
// Makes the controls of the form's FORMDETAY rows that the form lacks (two passes: make,
// then parent); a row that cannot be made is reported as "LoadControl Hata :" and the others
// still load. Returns the controls made.
QList<QWidget *> LoadDesign(TFStdDev &form);
} // namespace FormSettings
