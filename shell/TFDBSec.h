#pragma once
#include "TFSimple.h"

class PickGrid;
class QStandardItemModel;
class SqlConnection;

// The database list "Database Listesi": the rows of a statement run on a server connection
// that the caller gives; "&Seç" hands back the first column of the current row.
class TFDBSec : public TFSimple
{
    Q_OBJECT
public:
    explicit TFDBSec(QWidget *parent = nullptr);

    PickGrid *DBG = nullptr;
    // The chosen name; empty unless "&Seç" was pressed.
    QString SelectedDatabase;

    // Runs the statement on the connection and lists its rows; a failure is shown and leaves
    // the list empty. False on a failure.
    bool Load(SqlConnection &connection, const QString &statement);

protected:
    void FormShow() override;
    void BtnPostClick() override;

private:
    QStandardItemModel *m_rows = nullptr;
};

// Fills a model with the rows of a statement, the columns captioned by their upper-case
// names. Throws DbError.
void fillModelFromQuery(QStandardItemModel *model, SqlConnection &connection,
                        const QString &statement);
