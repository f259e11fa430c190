#pragma once
#include <QDate>
#include <QString>

class SqlConnection;

// The fixed-asset register's operations on the cards (DEMKART), apart from any window: card
// codes, the split by quantity, returns and losses, the accumulated depreciation, transfers
// and sale approvals. They work on the company connection and the logged-in user's branch;
// refusals are thrown as DbError with the user's text, questions go through the prompts.
namespace AssetRegister {

// Elapsed days split into 360-day years of 30-day months; the days left over never count.
struct ElapsedTime
{
    qint64 years = 0, months = 0, days = 0;
};
ElapsedTime SplitDays(qint64 days);
// Nearest whole number, halves to the even neighbour (quantities and useful lives).
qint64 RoundHalfEven(double value);
// Months of depreciation after `days` in service, capped at the useful life in whole years.
qint64 DepreciationMonths(qint64 days, double usefulLifeYears);
// The unrounded monthly depreciation of a value over a useful life in years.
double MonthlyAmount(double value, double usefulLifeYears);

// EKKOD, KODU and BARKODU of a new card of the group: the highest number among the group's
// cards plus 10 (10000 for the first card), read as numbers so that 99990 is followed by
// 100000 and then 100010.
struct CardCode
{
    QString extra, code, barcode;
};
CardCode NextCardCode(qint64 groupId);

// A card's quantity operations; each asks what the user acts on and splits first.
enum class Operation { Transfer, Sale, Return, Loss };
// The checks, question and quantity box of an operation on the card. Returns the whole
// quantity to act on, at most the card's; 0 when the user ended it or nothing is to be done.
qint64 AskQuantity(Operation operation, qint64 cardId);
// Leaves `keep` on the card and moves the rest to a copy with the same code; nothing when
// the card holds no more than `keep` (within the caller's transaction, when there is one).
void SplitCard(qint64 cardId, qint64 keep);
// Return to the supplier and loss of `quantity`: the split, the row and the card's new
// state in one transaction.
void ReturnCard(qint64 cardId, qint64 quantity);
void LoseCard(qint64 cardId, qint64 quantity);

// "Birikmiş Amortisman Hesapla" over the active cards of the branch that carry none yet,
// in code order; stops at the first card that fails a check (cards before it keep their
// amounts). Returns the number of cards given an amount.
int ComputeAccumulated(const QDate &today);

// The card changes of a saved transfer row, inside the caller's transaction. False when
// the row is dated before the card's last transfer (the caller drops the row).
bool ApplyTransfer(qint64 transferId);
// "Satış İşlemini Onayla" of a sale row: the card and every sale row of it, together.
void ApproveSale(qint64 saleId);

// The card value after a discount of `ratePercent`; a rate outside 0..100 is refused.
double Discounted(double value, qint64 ratePercent);

} // namespace AssetRegister
