#pragma once
#include <QDate>
#include <QString>

class SqlConnection;

// A branch's stock count sheet SSAYIM, without a window: built from the movement view for a
// date range, its book quantities renewed keeping the counted ones, and the differences of
// one warehouse booked as two count slips ("SAYIM"): the shortage issued, the surplus
// received, so that the warehouse's book quantity per card becomes the counted one.
namespace StockCountSheet {

inline const QString kKind = QStringLiteral("SAYIM");
inline const QString kShortage = QStringLiteral("STOK SAYIM EKSIKLERI");
inline const QString kSurplus = QStringLiteral("STOK SAYIM FAZLALIGI");

bool HasRows(SqlConnection &db, const QString &branch);

// "Saydır": the branch's sheet replaced, in one transaction, by one row per warehouse and
// card that has movements in any branch, with the branch's quantities in and out of
// [from, to], the card's highest purchase price, and as the count the book quantity where
// that is positive (else 0). With `idlePairs` every other pair of warehouse and card gets a
// row of zeros.
void Build(SqlConnection &db, const QString &branch, const QDate &from, const QDate &to,
           bool idlePairs);

// "Sayım Yenile": the quantities in and out of the branch's rows recomputed up to `to`
// (without a lower bound), the counted quantities kept.
void Renew(SqlConnection &db, const QString &branch, const QDate &to);

// The condition of the count slips of a warehouse and count date, as the slip list filters;
// with a branch, only those with the branch on a side.
QString CountSlipsCondition(SqlConnection &db, const QString &branch, qint64 depoId,
                            const QDate &date);
bool HasCountSlips(SqlConnection &db, const QString &branch, qint64 depoId, const QDate &date);

// The slips written for one warehouse (0: none, as the warehouse had no such difference).
struct Booked
{
    qint64 shortage = 0, surplus = 0;
};
// The warehouse's differences booked in one transaction, by `user`; refused (DbError with the
// message naming `warehouseName`) when count slips of the warehouse and date already exist.
Booked Book(SqlConnection &db, const QString &branch, qint64 depoId, const QDate &date,
            const QString &user, const QString &warehouseName);
QString AlreadyBookedText(const QString &warehouseName);

} // namespace StockCountSheet
