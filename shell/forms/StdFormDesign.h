#pragma once
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "db/SqlDialect.h"

class FormDesigner;
class QListWidget;
class QPushButton;
class QTableWidget;
class TFStdDev;

// The classes a designed control may name in FORMDETAY.CLASSNAME: the names stay those
// stored by earlier versions; each maps to a control of shell/dbcontrols (or to a field type
// for the rows' ALANTIPI).
namespace DesignedClasses {

QStringList controlClassNames();
QStringList fieldClassNames();
bool isControlClass(const QString &name);
// A new control of a stored class name, or nullptr for a name that is no control class.
QWidget *create(const QString &name, QWidget *parent);
// The stored class name of a designed control (the "designClass" property).
QString classNameOf(const QWidget *control);
// The column type of a field class; false for a name that is no field class.
bool fieldType(const QString &name, ColumnType *type);

} // namespace DesignedClasses

// The design tool window: the palette of classes to place (the first item is the pointer),
// the list of the form's designed controls cmpList, and the save of the design.
class TfrmToolForm : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmToolForm(QWidget *parent = nullptr);
    QListWidget *Palette = nullptr;
    QListWidget *cmpList = nullptr;
    QPushButton *BtnKaydet = nullptr;
    // Back to the pointer.
    void ResetPalette();
};

// "Özellikler": the properties of the selected control (or of the form) through its
// QMetaObject and its dynamic properties; an edited value is written back at once.
class TfrmObjectInspector : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmObjectInspector(QWidget *parent = nullptr);
    QTableWidget *Props = nullptr;
    void Inspect(QObject *object);
    QObject *Inspected() const { return m_object; }
    void Refresh() { Inspect(m_object); }

private:
    void write(int row);
    QPointer<QObject> m_object;
    bool m_filling = false;
};

// Run-time design of one entry form: the designer over the form, the tool window and the
// inspector; it ends when the form closes.
class FormDesignSession : public QObject
{
    Q_OBJECT
public:
    explicit FormDesignSession(TFStdDev &form);
    ~FormDesignSession() override;

    FormDesigner *Designer() const { return m_designer; }
    TfrmToolForm *ToolForm() const { return m_tools; }
    TfrmObjectInspector *Inspector() const { return m_inspector; }
    // The tool window's save: the designed controls into FORMDETAY, the window's state and
    // size into FORMLAR.
    void Save();
    void End();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSelection();
    TFStdDev &m_form;
    FormDesigner *m_designer;
    QPointer<TfrmToolForm> m_tools;
    QPointer<TfrmObjectInspector> m_inspector;
    QString m_caption;
};

namespace FormSettings {
// The designed controls of the form, in tab order (the controls LoadDesignedControls made
// and those placed since).
QList<QWidget *> DesignedControls(const TFStdDev &form);
// A free name for a new component of the class: the class name without its first letter
// and the first number the form does not use yet; empty when none is found.
QString MakeUniqueComponentName(const QWidget &form, const QString &className);
} // namespace FormSettings
