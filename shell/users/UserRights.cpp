#include "UserRights.h"

#include <algorithm>
#include <functional>
#include <QSet>
#include <optional>
#include <QSqlQuery>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "db/SqlDialect.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace UserRights {

namespace {

constexpr int kFormWidth = 50; // USERD.FORM

QString flagList()
{
    return Flags().join(QLatin1Char(','));
}

} // namespace

const QStringList &Flags()
{
    static const QStringList flags = {u"LISTE"_s,  u"EKLE"_s,   u"YENILE"_s, u"SIL"_s,  u"SEC"_s,
                                      u"COGALT"_s, u"YAZDIR"_s, u"DETAY"_s,  u"RAPOR"_s};
    return flags;
}

int AddModules(SqlConnection &db, const QString &code, const QStringList &captions,
               bool allButDelete)
{
    // The read goes in the transaction of the write: on the server with its start, one trip.
    DbTransaction tx(db);
    QSet<QString> have;
    {
        QSqlQuery q = db.exec(u"SELECT FORM FROM USERD WHERE KODU = ?"_s, {code});
        while (q.next())
            have.insert(q.value(0).toString().toUpper());
    }
    QStringList fresh;
    for (const QString &caption : captions) {
        const QString key = caption.toUpper();
        // A caption the column cannot hold would be refused by the server and cut by the
        // file kind: skipped on both alike.
        if (caption.isEmpty() || have.contains(key) || (caption + u" Menu"_s).size() > kFormWidth)
            continue;
        have.insert(key);
        fresh << caption;
    }
    // One INSERT ... SELECT: the captions as a list of literals, each giving the window's row
    // and its menu row. Thousands of bound values cost the engines far more than the rows.
    QString flags;
    for (const QString &flag : Flags()) {
        const QString window = allButDelete ? (flag == "SIL"_L1 ? u"0"_s : u"1"_s) : u"NULL"_s;
        // booleans are whole numbers on both kinds
        flags += u",CASE WHEN M.column1 = '' THEN "_s + window + u" ELSE 1 END"_s;
    }
    const QString head = u"INSERT INTO USERD (KODU,FORM,"_s + flagList() + u") SELECT "_s +
                         SqlDialect::quote(code) + u",W.column1 || M.column1"_s + flags +
                         u" FROM (VALUES "_s;
    const QString tail = u") W CROSS JOIN (VALUES (''),(' Menu')) M"_s;
    const auto rowsOf = [&](const QStringList &windows) {
        QStringList rows;
        rows.reserve(windows.size());
        for (const QString &caption : windows)
            rows << QLatin1Char('(') + SqlDialect::quote(caption) + QLatin1Char(')');
        return head + rows.join(QLatin1Char(',')) + tail;
    };
    if (fresh.isEmpty())
        return 0;
    // A savepoint is needed only inside a caller's transaction: alone, a refusal rolls back
    // this one and the windows go again in a new one.
    const bool nested = db.transactionDepth() > 1;
    bool allAtOnce = false;
    try {
        std::optional<DbTransaction> all;
        if (nested)
            all.emplace(db, DbTransaction::Savepoint);
        db.exec(rowsOf(fresh));
        if (all)
            all->commit();
        allAtOnce = true;
    } catch (const DbError &) {
        // A window the database refuses: the rows go again a window at a time.
    }
    if (allAtOnce) {
        tx.commit();
        return int(fresh.size());
    }
    std::optional<DbTransaction> again;
    if (!nested) {
        tx.rollback();
        again.emplace(db);
    }
    int added = 0;
    for (const QString &caption : std::as_const(fresh)) {
        try {
            DbTransaction one(db, DbTransaction::Savepoint);
            db.exec(rowsOf({caption}));
            one.commit();
            ++added;
        } catch (const DbError &) {
            // A row the database refuses leaves that window out, as the editor always did.
        }
    }
    again ? again->commit() : tx.commit();
    return added;
}

int CopyRights(SqlConnection &db, const QString &target, const QString &source)
{
    const QString flags = flagList();
    DbTransaction tx(db);
    const int added =
        int(db.exec(u"INSERT INTO USERD (KODU,FORM,"_s + flags + u") SELECT ?,FORM,"_s + flags +
                        u" FROM USERD WHERE KODU = ? AND UPPER(FORM) NOT IN "
                        "(SELECT UPPER(FORM) FROM USERD WHERE KODU = ? AND FORM IS NOT NULL)"_s,
                    {target, source, target})
                .numRowsAffected());
    tx.commit();
    return added;
}

int AddCodesToForm(SqlConnection &db, const QString &caption, bool groups)
{
    const QString who = groups ? u"YGRUBU<>0"_s : u"(YGRUBU=0 OR YGRUBU IS NULL )"_s;
    DbTransaction tx(db);
    const QString insert = u"INSERT INTO USERD (KODU,FORM,"_s + flagList() +
                           u")  SELECT KODU,?,1,1,1,1,1,1,1,1,1 FROM [USER] WHERE "_s + who;
    // A window without rows yet (the usual case) leaves nobody out, and the statement then
    // does not read the table it writes (which the file engine would first copy aside).
    const bool hasRows =
        db.scalar(u"SELECT COUNT(*) FROM USERD WHERE FORM=?"_s, {caption}).toInt() > 0;
    const int added =
        int((hasRows ? db.exec(insert + u" AND  KODU NOT IN (SELECT KODU FROM USERD WHERE FORM=? "
                                        "AND KODU IS NOT NULL)"_s,
                               {caption, caption})
                     : db.exec(insert, {caption}))
                .numRowsAffected());
    tx.commit();
    return added;
}

bool ToggleFlag(TDDSet &rights, int row, const QString &field)
{
    if (!rights.Active() || row < 0)
        return false;
    TField *f = rights.FindField(field);
    if (!f || f->Kind != FieldKind::Data || f->DataType != ColumnType::Boolean)
        return false;
    rights.MoveTo(row);
    rights.Edit();
    f = rights.FindField(field); // the edit buffer's own
    f->SetValue(f->AsBoolean() ? 0 : 1);
    rights.Post();
    return true;
}

bool FlipOnSelectedRows(GridView &grid, TDDSet &rights, int row, const QString &field)
{
    const TField *f = rights.Active() && row >= 0 ? rights.FindField(field) : nullptr;
    if (!f || f->Kind != FieldKind::Data || f->DataType != ColumnType::Boolean)
        return false;
    QList<int> rows = grid.selectedRowNumbers();
    if (!rows.contains(row))
        rows << row;
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : std::as_const(rows)) {
        try {
            ToggleFlag(rights, r, field);
        } catch (const DbError &) {
            rights.Cancel();
        }
    }
    return true;
}

void ToggleFlagsBySpace(GridView &grid, TDDSet &rights)
{
    grid.setToggleHandler([&grid, &rights](const QModelIndex &cell) {
        bool done = false;
        FSDM->RunShowingErrors(
            [&] { done = ToggleFlag(rights, cell.row(), grid.fieldName(cell.column())); });
        return done;
    });
}

} // namespace UserRights
