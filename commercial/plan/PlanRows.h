#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

class SqlConnection;

// The expected payments and collections of PLAN that documents keep for themselves: an
// invoice (FATID), a cheque or note (CEKID) or a ledger cheque card (CEKSENETID) has at most
// one row, written again on every save of the document and deleted with it. The plan window
// and every document go through here, so that a row is never doubled and never left behind.
namespace PlanRows {

enum class Owner { Invoice, Cheque, ChequeCard };

// The column that names the owning document.
QString OwnerColumn(Owner owner);

struct Row
{
    QDate vade, tarih;
    QString kkodu, eno, skodu, aciklama;
    qint64 cariId = 0;
    double borc = 0, alacak = 0, dBorc = 0, dAlacak = 0;

    // A collection expected from the counterparty goes on BORC/DBORC, a payment due to it on
    // ALACAK/DALACAK; the other side is 0.
    void setAmounts(bool collection, double amount, double currencyAmount);
};

// Updates the owner's first row, else inserts one. Runs in the caller's transaction (the
// document and its plan row are saved together); a failure throws DbError.
void Save(SqlConnection &db, Owner owner, qint64 ownerId, const Row &row);
// Like Save, but writes only the document's own columns (VADE, TARIH, KKODU, ENO and the
// amounts): CARIID, SKODU and the descriptions keep what the plan window gave them.
void SaveDocumentColumns(SqlConnection &db, Owner owner, qint64 ownerId, const Row &row);
// Deletes every row of the owner.
void Delete(SqlConnection &db, Owner owner, qint64 ownerId);
// Deletes the rows of every owner that `idSelect` gives (a SELECT of one column of ids,
// with its bound values): the cheques of a slip.
void DeleteOwnersIn(SqlConnection &db, Owner owner, const QString &idSelect,
                    const QVariantList &binds);

} // namespace PlanRows
