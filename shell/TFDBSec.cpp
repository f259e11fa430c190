/*
 * Lists the rows of a caller's statement in a grid and keeps the first column of the current row
 * when the user confirms. Load fills the model behind the grid, FormShow drops an earlier choice,
 * and BtnPostClick takes the new one. The filling routine stands apart from the window so that
 * other windows can list a query too.
 */
#include "TFDBSec.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "ShellWidgets.h"
#include "TFSDM.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

void fillModelFromQuery(QStandardItemModel *model, SqlConnection &connection,
                        const QString &statement)
{
    // Clearing also removes the old columns and captions, and it comes before the statement runs,
    // so a statement that throws leaves an empty model.
    model->clear();
    QSqlQuery q = connection.exec(statement);
    const QSqlRecord record = q.record();
    QStringList captions;
    for (int c = 0; c < record.count(); ++c)
        captions << record.fieldName(c).toUpper();
    model->setColumnCount(int(captions.size()));
    model->setHorizontalHeaderLabels(captions);
    while (q.next()) {
        QList<QStandardItem *> row;
        for (int c = 0; c < record.count(); ++c) {
            auto *item = new QStandardItem(q.value(c).toString());
            item->setEditable(false);
            row << item;
        }
        model->appendRow(row);
    }
}

TFDBSec::TFDBSec(QWidget *parent) : TFSimple(parent)
{
    setObjectName(u"FDBSec"_s);
    setWindowTitle(u"Database Listesi"_s);
    Panel2->setText(u"Database Seç"_s);
    DBG = new PickGrid(Panel3);
    DBG->setObjectName(u"DBG"_s);
    m_rows = new QStandardItemModel(this);
    DBG->setModel(m_rows);
    clientLayout()->addWidget(DBG);
    BtnPost->setText(u"&Seç"_s);
    resize(420, 380);
}

bool TFDBSec::Load(SqlConnection &connection, const QString &statement)
{
    try {
        fillModelFromQuery(m_rows, connection, statement);
    } catch (const DbError &e) {
        m_rows->clear();
        if (FSDM)
            FSDM->ShowInfo(e.message());
        return false;
    }
    // The first row becomes current so that confirming works without a click. A statement without
    // rows still counts as a success.
    if (m_rows->rowCount() > 0)
        DBG->setCurrentIndex(m_rows->index(0, 0));
    return true;
}

void TFDBSec::FormShow()
{
    TFSimple::FormShow();
    SelectedDatabase.clear();
    DBG->setFocus(Qt::OtherFocusReason);
}

void TFDBSec::BtnPostClick()
{
    const int row = DBG->currentRow();
    // Read before the base class handles the button, so the choice is in place by then; without a
    // current row it is empty.
    SelectedDatabase = row >= 0 ? m_rows->item(row, 0)->text() : QString();
    TFSimple::BtnPostClick();
}
