/*
 * Keeps one PLAN row in step with the document that owns it. Owner picks the column that holds the
 * document's id, and each statement is built around that column. Both save functions look for the
 * owner's lowest PLANID, update that row if there is one and insert otherwise; they differ in the
 * columns they write.
 */
#include "PlanRows.h"

#include "db/SqlConnection.h"

#include <QSqlQuery>
#include <QVariantList>

namespace PlanRows {

using namespace Qt::StringLiterals;

// The name goes straight into SQL text, so it must come from this fixed set. A new Owner needs its
// own case, or the empty name makes a broken statement.
QString OwnerColumn(Owner owner)
{
    switch (owner) {
    case Owner::Invoice: return u"FATID"_s;
    case Owner::Cheque: return u"CEKID"_s;
    case Owner::ChequeCard: return u"CEKSENETID"_s;
    }
    return {};
}

// For example, setAmounts(true, 100, 3) gives borc 100 and dBorc 3, with alacak and dAlacak 0. All
// four are written, so a reused Row keeps nothing from an earlier call.
void Row::setAmounts(bool collection, double amount, double currencyAmount)
{
    borc = collection ? amount : 0;
    dBorc = collection ? currencyAmount : 0;
    alacak = collection ? 0 : amount;
    dAlacak = collection ? 0 : currencyAmount;
}

static QVariant dateOrNull(const QDate &date)
{
    // An unset date is bound as a null of type date, so the column gets NULL.
    return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate));
}

void Save(SqlConnection &db, Owner owner, qint64 ownerId, const Row &row)
{
    const QString column = OwnerColumn(owner);
    // MIN over no rows gives NULL, which is how a missing row is told below.
    const QVariant first =
        db.scalar(u"SELECT MIN(PLANID) FROM [PLAN] WHERE %1=?"_s.arg(column), {ownerId});
    // Binding is by position: this order must match the column lists of both statements. The last
    // placeholder takes PLANID for the update and the owner's id for the insert.
    const QVariantList values{dateOrNull(row.vade),
                              dateOrNull(row.tarih),
                              row.kkodu,
                              row.eno,
                              row.skodu,
                              row.aciklama,
                              row.cariId,
                              row.borc,
                              row.alacak,
                              row.dBorc,
                              row.dAlacak};
    if (!first.isNull()) {
        QVariantList binds = values;
        binds << first;
        db.exec(u"UPDATE [PLAN] SET VADE=?, TARIH=?, KKODU=?, ENO=?, SKODU=?, ACIKLAMA=?, "
                "CARIID=?, BORC=?, ALACAK=?, DBORC=?, DALACAK=? WHERE PLANID=?"_s,
                binds);
        return;
    }
    QVariantList binds = values;
    binds << ownerId;
    db.exec(u"INSERT INTO [PLAN] (VADE, TARIH, KKODU, ENO, SKODU, ACIKLAMA, CARIID, BORC, "
            "ALACAK, DBORC, DALACAK, %1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"_s.arg(column),
            binds);
}

void SaveDocumentColumns(SqlConnection &db, Owner owner, qint64 ownerId, const Row &row)
{
    const QString column = OwnerColumn(owner);
    const QVariant first =
        db.scalar(u"SELECT MIN(PLANID) FROM [PLAN] WHERE %1=?"_s.arg(column), {ownerId});
    // SKODU, ACIKLAMA and CARIID are left out of both statements, so a newly inserted row gets the
    // table's defaults for them.
    QVariantList binds{dateOrNull(row.vade),
                       dateOrNull(row.tarih),
                       row.kkodu,
                       row.eno,
                       row.borc,
                       row.alacak,
                       row.dBorc,
                       row.dAlacak};
    if (!first.isNull()) {
        binds << first;
        db.exec(u"UPDATE [PLAN] SET VADE=?, TARIH=?, KKODU=?, ENO=?, BORC=?, ALACAK=?, DBORC=?, "
                "DALACAK=? WHERE PLANID=?"_s,
                binds);
        return;
    }
    binds << ownerId;
    db.exec(u"INSERT INTO [PLAN] (VADE, TARIH, KKODU, ENO, BORC, ALACAK, DBORC, DALACAK, %1) "
            "VALUES (?,?,?,?,?,?,?,?,?)"_s.arg(column),
            binds);
}

void Delete(SqlConnection &db, Owner owner, qint64 ownerId)
{
    db.exec(u"DELETE FROM [PLAN] WHERE %1=?"_s.arg(OwnerColumn(owner)), {ownerId});
}

void DeleteOwnersIn(SqlConnection &db, Owner owner, const QString &idSelect,
                    const QVariantList &binds)
{
    // idSelect becomes part of the statement as text, and the binds all belong to it. If it reads
    // the owners' own table, this has to run before those rows are deleted.
    db.exec(u"DELETE FROM [PLAN] WHERE %1 IN (%2)"_s.arg(OwnerColumn(owner), idSelect), binds);
}

} // namespace PlanRows
