#pragma once
#include <QDialog>
#include <QPointer>

class DesignProperties;
class FormDesignSession;
class PropertyGrid;
class QComboBox;
class QTabWidget;
class QTreeWidget;

// "Özellikler": the properties of the control selected in the designer (or of the form),
// on the page "Özellikler", and its events on "Olaylar". The combo box lists the designed
// controls; choosing one selects it. The data source lists start with "<Yeni Veri Kaynağı>",
// the field list with "<Yeni Alan>": choosing either opens its dialog.
class TfrmObjectInspector : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmObjectInspector(FormDesignSession *session);
    ~TfrmObjectInspector() override;

    static const QString kNewDataSource; // "<Yeni Veri Kaynağı>"
    static const QString kNewField;      // "<Yeni Alan>"

    QTabWidget *tbcObjectInspector = nullptr;
    QComboBox *cmbObjectInspector = nullptr;
    PropertyGrid *cmpObjectInspector = nullptr;
    QTreeWidget *cmpEvents = nullptr;

    void SetRoot(QWidget *form);
    void Inspect(QWidget *control);
    QWidget *Inspected() const;
    void Refresh();
    void FillControls();
    void ControlRemoved(QWidget *control);

    void FormResize();
    void tbcObjectInspectorChange();
    void cmbObjectInspectorChange();
    // Which controls the combo box lists: the designed ones.
    bool cmbObjectInspectorFilter(const QWidget *control) const;
    // Which properties show: the design's, under their captions.
    QString cmpObjectInspectorFilter(const QString &path) const;
    // A drop-down for the data sources, the fields and the yes/no values.
    QStringList cmpObjectInspectorGetValuesList(const QString &path) const;
    // The two "<Yeni ...>" entries open their dialogs; false for any other value.
    bool cmpObjectInspectorSetValue(const QString &path, const QString &text);
    // A change in the inspector: the designer shows the control anew.
    void cmpObjectInspectorUpdate();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showEvents();
    FormDesignSession *m_session;
    QPointer<QWidget> m_form;
    QPointer<DesignProperties> m_props;
    bool m_filling = false;
};
