#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "data/TDDSet.h"

class QWidget;

// Binds one control to a field (or, for lookups, to several fields "A;B") of a dataset.
// It tells the control when to show the current record again (refreshNeeded: opening,
// closing, scrolling, a changed row, a change of state) and carries the control's changes
// into the dataset: a browsing dataset is put into editing first when AutoEdit is on.
//
// The bound control carries the dynamic properties "dataField" (the field name) and
// "dataSource" (the dataset's objectName), through which scripted runs and the form
// designer find it.
class DataLink : public QObject
{
    Q_OBJECT
public:
    // The link is a child of the control.
    explicit DataLink(QWidget *control);

    QWidget *control() const { return m_control; }

    void bind(TDDSet *dataSet, const QString &fieldName);
    void setDataSet(TDDSet *dataSet);
    TDDSet *dataSet() const { return m_dataSet; }
    void setFieldName(const QString &fieldName);
    QString fieldName() const { return m_fieldName; }
    QStringList fieldNames() const; // the names separated by ";"

    // On (the default): a change in the control starts editing a browsing record.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on);
    // The control's own read-only flag; the control never writes while it is set.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    // The first bound field, or null unless the dataset is open and has it.
    TField *field() const;
    // Every bound field, or none when one of them is missing.
    QVector<TField *> fields() const;
    // The dataset is open and has a current record, or one being inserted.
    bool hasRecord() const;
    // A change in the control would be written now: the link is not read-only, the fields
    // are data fields of a current record, and the record is being edited or inserted, or
    // browsing with AutoEdit on and changes of records allowed.
    bool canModify() const;
    // The current record's value of the first field (null without a record).
    QVariant value() const;
    QString text() const;

    // Writes the control's value into the field, starting the edit when needed. False when
    // nothing was written: the link cannot modify, the dataset refused the edit
    // (OperationAborted, silent) or failed (DbError, reported through the prompt service).
    // The control is then shown from the field again. A value whose text is the field's
    // own is not written and starts no edit. Changes the control reports while it is being
    // refreshed are ignored.
    bool write(const QVariant &value);
    bool writeValues(const QVector<QVariant> &values);

    bool isRefreshing() const { return m_refreshing > 0; }

    // The typed value of `text` for the field, as a user enters it: an empty text is null
    // (an empty string for text fields), numbers in the workstation's or the C format,
    // dates as dd.MM.yyyy. `ok` is false when the text is not a value of the field's type.
    static QVariant valueFromText(const QString &text, const TField &field, bool *ok = nullptr);
    // A number typed as the workstation writes it (1.234,56) or in the C format (1234.56).
    // Without a decimal comma, dots between whole groups of three are thousands ("1.234"
    // is 1234); any other single dot is a decimal point.
    static bool parseNumber(const QString &text, double *value);
    // A date typed as dd.MM.yyyy, d.M.yyyy or ddMMyyyy; invalid when it is none.
    static QDate parseDate(const QString &text);
    // True for a value the dataset holds as empty.
    static bool isNull(const QVariant &value) { return !value.isValid() || value.isNull(); }

public slots:
    // Asks the control to show the field again (not while the link itself is writing).
    void refresh();

signals:
    // The control shows the current record's value and its read-only look anew.
    void refreshNeeded();

private:
    void connectDataSet();
    void updateProperties();
    void onRowChanged(int row);
    // The bound fields' values of the current record (none without a record, or when one
    // of the fields is missing).
    QVector<QVariant> currentValues();

    QWidget *m_control;
    QPointer<TDDSet> m_dataSet;
    QString m_fieldName;
    bool m_autoEdit = true;
    bool m_readOnly = false;
    int m_refreshing = 0;
    int m_writing = 0;
    // The field and dataset names last written into the control's properties.
    bool m_propertiesSet = false, m_shownHasSource = false;
    QString m_shownField, m_shownSource;
    QVector<QMetaObject::Connection> m_connections;
    QVector<QVariant> m_shownValues; // the fields' values at the last refresh
    // The fields' places in the dataset, for the names m_placesOf gave.
    QString m_placesOf;
    QStringList m_placeNames;
    QVector<int> m_places;
};

// What every data-aware control offers besides its widget: the link, the binding and the
// two flags. The control class names the flags as Q_PROPERTYs so that the form designer
// and the rights checks reach them by name.
class DBControl
{
public:
    DataLink *dataLink() const { return m_link; }
    void bind(TDDSet *dataSet, const QString &fieldName) { m_link->bind(dataSet, fieldName); }
    TDDSet *dataSet() const { return m_link->dataSet(); }
    QString dataField() const { return m_link->fieldName(); }
    bool isReadOnly() const { return m_link->readOnly(); }
    void setReadOnly(bool on) { m_link->setReadOnly(on); }
    bool autoEdit() const { return m_link->autoEdit(); }
    void setAutoEdit(bool on) { m_link->setAutoEdit(on); }

protected:
    explicit DBControl(QWidget *control) : m_link(new DataLink(control)) {}
    ~DBControl() = default;
    DBControl(const DBControl &) = delete;
    DBControl &operator=(const DBControl &) = delete;

    DataLink *m_link; // owned by the control as its child
};
