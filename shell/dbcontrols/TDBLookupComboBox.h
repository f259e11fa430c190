#pragma once
#include <QComboBox>
#include <QPointer>
#include <QStringList>

#include "DataLink.h"

class QStandardItemModel;
class TSarvonaDB;

// A key field (or key fields "A;B") chosen from the rows of a list: the list is a dataset
// of the window (ListSource) or a SELECT of its own (ListSql); KeyFieldNames are its
// columns that the data fields store, ListFieldNames the columns shown (the first in the
// box, all of them side by side in the drop-down). The box shows the list text of the
// current key, and empty for a null key or one the list lacks. Del clears the key to null.
class TDBLookupComboBox : public QComboBox, public DBControl
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool autoEdit READ autoEdit WRITE setAutoEdit)
    Q_PROPERTY(QString keyFieldNames READ keyFieldNames WRITE setKeyFieldNames)
    Q_PROPERTY(QString listFieldNames READ listFieldNames WRITE setListFieldNames)
public:
    Q_INVOKABLE explicit TDBLookupComboBox(QWidget *parent = nullptr);
    ~TDBLookupComboBox() override;

    QString keyFieldNames() const { return m_keyFieldNames; }
    void setKeyFieldNames(const QString &names);
    QString listFieldNames() const { return m_listFieldNames; }
    void setListFieldNames(const QString &names);

    // A dataset of the window lists the values (not owned; the box follows its opening and
    // changes and never moves its current record).
    void setListSource(TDDSet *list);
    // A SELECT lists the values, on the given connection or on the shared data module's.
    // The list opens at once; a failure is thrown as DbError.
    void setListSql(const QString &select, TSarvonaDB *connection = nullptr);
    // A SELECT that a user or a stored row supplied: it opens, and opens again, only reading
    // (see TDDSet::SuppliedText), on the shared data module's connection.
    void setSuppliedListSql(const QString &select);
    TDDSet *listSource() const { return m_list; }
    // Reads the list again (a SELECT of its own runs again; throws DbError).
    void reloadList();

    // Clears the key to null, as Del does; false when the record cannot change now.
    bool clearValue();
    // The base form's Del (hides QComboBox::clear, which empties the list).
    void clear() { clearValue(); }

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void openOwnList(const QString &select, TSarvonaDB *connection, bool supplied);
    void fillList();
    void showField();
    void choose(int row);
    void useMultiColumnView(bool on);

    QString m_keyFieldNames;
    QString m_listFieldNames;
    QPointer<TDDSet> m_list;
    TDDSet *m_ownList = nullptr;
    QVector<QMetaObject::Connection> m_listConnections;
    QStandardItemModel *m_model;
    QVector<QVector<QVariant>> m_keys; // per list row
    int m_filling = 0;
};
