#pragma once
#include <QDate>
#include <QString>

class SqlDialect;

// The journal-numbering program's books: the journal and the general ledger of one branch
// over the dates it numbers, each one statement read by its design in "FR3\".
namespace JournalUtility::Books {

inline constexpr const char16_t kJournalDesign[] = u"YEVMIYEDEFTERI.FR3";
inline constexpr const char16_t kGeneralLedgerDesign[] = u"KEBIRDEFTERI.FR3";

struct Range
{
    QString branch;
    QDate from, to;
    // The ledger accounts of the general ledger, by their first three characters; the whole
    // chart when either is empty.
    QString firstCode, lastCode;
};

// The lines of the branch's vouchers in the dates, in journal-number order (the unnumbered
// first): FISNO, FT, FISTURU, TARIH, FONT, AY, HESAPADI, A, KODU, ACIKLAMA, BORC, ALACAK,
// YEVNO, BA.
QString JournalBook(const SqlDialect &d, const Range &r);
// The same lines with KEBIRKODU after KODU, in account, date and journal-number order, within
// the code range.
QString GeneralLedger(const SqlDialect &d, const Range &r);

// Where a delivered file is filed beside the program ("FR3", "TNM" or "RPR" by the kind its
// name holds, the last of them winning); empty when it is none of them.
QString DeliveredFileTarget(const QString &programFolder, const QString &deliveredFile);

} // namespace JournalUtility::Books
