/*
 * Runs the inspector window of a form being designed: a combo box of the form's controls, a grid
 * of the inspected control's properties and a list of its signals. SetRoot must come first, as
 * filling and inspecting do nothing without a form. Inspect then wraps the control in a
 * DesignProperties object, which the grid edits through its hooks. A choice in the combo box goes
 * to the designer's selection and not directly to the grid. After an edit the designer is
 * refreshed and the combo box refilled, since names may have changed.
 */
#include "PropertiesWindow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "dbcontrols/DataLink.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "design/FormDesigner.h"
#include "design/PropertyGrid.h"
#include "forms/FormShowing.h"
#include "forms/StdFormDesign.h"
#include "forms/TFStdDev.h"
#include "forms/design/DesignProperties.h"
#include "forms/design/TfrmNewDataSource.h"
#include "forms/design/TfrmNewField.h"

using namespace Qt::StringLiterals;

// These two texts stand first in the drop-down lists and are recognised again by comparing the
// text chosen, so the lists and the setter must share the same constants.
const QString TfrmObjectInspector::kNewDataSource = u"<Yeni Veri Kaynağı>"_s;
const QString TfrmObjectInspector::kNewField = u"<Yeni Alan>"_s;

// The designed form is the dialog's parent and so deletes it; the session is only pointed to, and
// must outlive the window's use of it.
TfrmObjectInspector::TfrmObjectInspector(FormDesignSession *session)
    : QDialog(&session->Form()), m_session(session)
{
    setObjectName(u"frmObjectInspector"_s);
    setWindowTitle(u"Özellikler"_s);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *root = new QVBoxLayout(this);
    cmbObjectInspector = new QComboBox(this);
    cmbObjectInspector->setObjectName(u"cmbObjectInspector"_s);
    root->addWidget(cmbObjectInspector);
    tbcObjectInspector = new QTabWidget(this);
    tbcObjectInspector->setObjectName(u"tbcObjectInspector"_s);
    // The grid and the event tree are made without a parent; addTab gives them to the tab widget.
    cmpObjectInspector = new PropertyGrid;
    cmpObjectInspector->setObjectName(u"cmpObjectInspector"_s);
    cmpEvents = new QTreeWidget;
    cmpEvents->setObjectName(u"cmpEvents"_s);
    cmpEvents->setColumnCount(2);
    cmpEvents->setHeaderLabels({u"Olay"_s, u"Yordam"_s});
    cmpEvents->header()->setStretchLastSection(true);
    tbcObjectInspector->addTab(cmpObjectInspector, u"Özellikler"_s);
    tbcObjectInspector->addTab(cmpEvents, u"Olaylar"_s);
    root->addWidget(tbcObjectInspector, 1);

    // The hooks ignore the object they are handed, because the property path together with
    // Inspected() tells them enough.
    PropertyGrid::Hooks hooks;
    hooks.caption = [this](const QString &path) { return cmpObjectInspectorFilter(path); };
    hooks.values = [this](QObject *, const QString &path) {
        return cmpObjectInspectorGetValuesList(path);
    };
    hooks.choose = [this](QObject *, const QString &path, const QString &text) {
        return cmpObjectInspectorSetValue(path, text);
    };
    cmpObjectInspector->setHooks(std::move(hooks));
    connect(cmpObjectInspector, &PropertyGrid::valueChanged, this,
            [this] { cmpObjectInspectorUpdate(); });
    // A setter that gave a reason has it shown as it is; otherwise a general sentence naming the
    // property is used.
    connect(cmpObjectInspector, &PropertyGrid::valueRefused, this,
            [](const QString &caption, const QString &why) {
                FSDM->ShowError(why.isEmpty() ? u"%1 özelliğine bu değer verilemez"_s.arg(caption)
                                              : why);
            });
    // Connected after both tabs were added, as adding the first one already changes the current
    // tab and would call the handler too early.
    connect(tbcObjectInspector, &QTabWidget::currentChanged, this,
            [this] { tbcObjectInspectorChange(); });
    // activated is sent for the user's own choice only, so setCurrentIndex elsewhere in this class
    // does not change the designer's selection.
    connect(cmbObjectInspector, &QComboBox::activated, this,
            [this] { cmbObjectInspectorChange(); });
    resize(320, 520);
}

TfrmObjectInspector::~TfrmObjectInspector() = default;

void TfrmObjectInspector::SetRoot(QWidget *form)
{
    m_form = form;
    FillControls();
    Inspect(form);
}

void TfrmObjectInspector::FillControls()
{
    if (!m_form)
        return;
    m_filling = true;
    // The list is rebuilt around the name shown, which is looked up again at the end. When it is
    // gone, findText gives -1 and qMax turns that into 0, the form's entry.
    const QString current = cmbObjectInspector->currentText();
    cmbObjectInspector->clear();
    // The form is always entry 0; the fallbacks to index 0 and the test in ControlRemoved rely on
    // it.
    cmbObjectInspector->addItem(m_form->objectName());
    for (QWidget *w : m_form->findChildren<QWidget *>())
        if (cmbObjectInspectorFilter(w))
            cmbObjectInspector->addItem(w->objectName());
    cmbObjectInspector->setCurrentIndex(qMax(0, cmbObjectInspector->findText(current)));
    m_filling = false;
}

// Only widgets marked as designed are listed. An unset property reads as false, which keeps out
// the inner parts of composite controls, such as a combo box's line edit.
bool TfrmObjectInspector::cmbObjectInspectorFilter(const QWidget *control) const
{
    return control && control->property("designed").toBool() && !control->objectName().isEmpty();
}

void TfrmObjectInspector::Inspect(QWidget *control)
{
    if (!m_form)
        return;
    if (!control)
        control = m_form;
    // The facade is kept while the control stays the same, and replaced otherwise, because its
    // binding and properties objects are settled when it is constructed.
    if (!m_props || m_props->control() != control) {
        delete m_props.data();
        m_props = new DesignProperties(control, m_form, this);
    }
    cmpObjectInspector->setObject(m_props);
    m_filling = true;
    const int at = cmbObjectInspector->findText(control->objectName());
    // A control not listed yet, say one just added or renamed, makes the list be rebuilt; its
    // position is then looked up afresh, since the old result no longer holds.
    if (at < 0)
        FillControls();
    cmbObjectInspector->setCurrentIndex(
        qMax(0, cmbObjectInspector->findText(control->objectName())));
    m_filling = false;
    showEvents();
}

QWidget *TfrmObjectInspector::Inspected() const
{
    return m_props ? m_props->control() : nullptr;
}

void TfrmObjectInspector::Refresh()
{
    cmpObjectInspector->refresh();
    showEvents();
}

// Must be called while the control still exists, as its name is read below. The inspector moves to
// the form first, so the grid does not keep showing a control that is going away.
void TfrmObjectInspector::ControlRemoved(QWidget *control)
{
    if (Inspected() == control)
        Inspect(m_form);
    const int at = cmbObjectInspector->findText(control->objectName());
    // Strictly above 0: -1 means not listed, and entry 0 is the form, which stays.
    if (at > 0)
        cmbObjectInspector->removeItem(at);
}

void TfrmObjectInspector::showEvents()
{
    cmpEvents->clear();
    for (const QString &name : SignalNames(Inspected()))
        new QTreeWidgetItem(cmpEvents, {name, QString()});
}

void TfrmObjectInspector::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmObjectInspector::FormResize()
{
    // The captions keep what they need; the values take the rest.
    cmpObjectInspector->header()->resizeSections(QHeaderView::ResizeToContents);
}

void TfrmObjectInspector::tbcObjectInspectorChange()
{
    if (tbcObjectInspector->currentWidget() == cmpEvents)
        showEvents();
    else
        Refresh();
}

void TfrmObjectInspector::cmbObjectInspectorChange()
{
    if (m_filling || !m_form)
        return;
    const QString name = cmbObjectInspector->currentText();
    FormDesigner *d = m_session->Designer();
    // The form is not its own child, so choosing its entry finds nothing and clears the selection.
    // The filter is asked again because findChild may meet an undesigned widget of that name.
    auto *control = m_form->findChild<QWidget *>(name);
    if (control && cmbObjectInspectorFilter(control))
        d->select(control);
    else
        d->clearSelection();
}

QString TfrmObjectInspector::cmpObjectInspectorFilter(const QString &path) const
{
    return DesignProperties::CaptionOf(path);
}

namespace {

// The dataset the control's own value is bound to, as opposed to the one listDataSet gives, from
// which a lookup takes its rows.
TDDSet *boundDataSet(QWidget *control)
{
    auto *db = control ? dynamic_cast<DBControl *>(control) : nullptr;
    return db ? db->dataSet() : nullptr;
}

TDDSet *listDataSet(QWidget *control)
{
    auto *lookup = qobject_cast<TDBLookupComboBox *>(control);
    return lookup ? lookup->listSource() : nullptr;
}

} // namespace

// Offers names according to the path: sources and bound fields are headed by the entry that
// creates a new one, while a lookup's list and key fields can only be picked from what its list
// source has.
QStringList TfrmObjectInspector::cmpObjectInspectorGetValuesList(const QString &path) const
{
    if (!m_form)
        return {};
    if (path == "DataBinding.DataSource"_L1 || path == "Properties.ListSource"_L1)
        return QStringList{kNewDataSource} + FormSettings::SourceNames(*m_form);
    if (path == "DataBinding.DataField"_L1)
        return QStringList{kNewField} + FormSettings::FieldNamesOf(boundDataSet(Inspected()));
    if (path == "Properties.ListFieldNames"_L1 || path == "Properties.KeyFieldNames"_L1)
        return FormSettings::FieldNamesOf(listDataSet(Inspected()));
    return {};
}

// Handles only the two "new" entries and answers true for them even when the dialog is cancelled
// or creation fails, so that the entry's text is not taken as a value. False leaves any other text
// to the caller.
bool TfrmObjectInspector::cmpObjectInspectorSetValue(const QString &path, const QString &text)
{
    if (text == kNewDataSource &&
        (path == "DataBinding.DataSource"_L1 || path == "Properties.ListSource"_L1)) {
        TfrmNewDataSource dialog(this);
        if (Forms::ExecForm(&dialog) != QDialog::Accepted)
            return true; // nothing chosen, nothing changed
        DesignDataSource *source = nullptr;
        // The pointer stays null if creation throws, and the property then keeps its old value.
        FSDM->RunShowingErrors([&] { source = m_session->NewDataSource(dialog.Sql()); });
        if (source)
            cmpObjectInspector->setValue(path, source->objectName());
        return true;
    }
    if (text == kNewField && path == "DataBinding.DataField"_L1) {
        TDDSet *ds = boundDataSet(Inspected());
        TfrmNewField dialog(this);
        if (Forms::ExecForm(&dialog) != QDialog::Accepted)
            return true;
        QString why;
        if (!m_session->NewField(ds, dialog.FieldName(), dialog.FieldType(), &why)) {
            FSDM->ShowError(why);
            return true;
        }
        // Trimmed and put in upper case just as setDataField does, so " adet " shows and binds as
        // "ADET".
        cmpObjectInspector->setValue(path, dialog.FieldName().trimmed().toUpper());
        return true;
    }
    return false;
}

void TfrmObjectInspector::cmpObjectInspectorUpdate()
{
    m_session->Designer()->refresh();
    FillControls();
    // Sent after any edited property, not just place or size; the form itself is left out.
    if (QWidget *w = Inspected(); w && w != m_form)
        emit m_session->Designer()->controlMovedOrSized(w);
}
