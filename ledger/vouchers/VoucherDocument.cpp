/*
 * Checks an accounting voucher and writes it inside one database transaction. Save collects the
 * distinct accounts of the lines, takes the numbering lock, gets a number together with the last
 * journal date and the account locks, and then runs checkLines and total before the balance,
 * period and journal checks. The actual write is left to the editor's callback, followed by the
 * commit. Refusals found by the checks leave as DbError, while a DbError from the write or the
 * commit is turned into text for the caller.
 */
#include "vouchers/VoucherDocument.h"

#include <cmath>
#include <optional>

#include <QSqlQuery>

#include "LedgerMarks.h"
#include "data/HeadLinesSave.h"
#include "data/TDDSet.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "dm/VoucherNumbers.h"
#include "locks/Locks.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

const QString VoucherDocument::kOutsidePeriod = u"Çalışma Dönemi Haricinde Fiş Girişi Yapılamaz."_s;
const QString VoucherDocument::kUnbalanced = u"Borç ve Alacak Toplamları Eşit Olmalıdır"_s;
const QString VoucherDocument::kLockedChange =
    u"Bu fişe yevmiye madde numarası verilmiş değiştirilemez."_s;

QString VoucherDocument::JournalRefusal(const QDate &date, const QDate &lastJournal)
{
    return WorkstationLocale::dateText(date) + u" tarihine fiş girişi yapılamaz."_s + u"\n\r"_s +
           u"("_s + WorkstationLocale::dateText(lastJournal) +
           u" tarihine Yevmiye numaralandırması yapılmış)"_s;
}

VoucherDocument::VoucherDocument(TDDSet &head, TDDSet &lines, const CompanyContext &company)
    : m_head(head), m_lines(lines), m_company(company)
{}

// An empty branch counts as outside the head office, so the rule applies to it. With the default
// setting "01", branch "01" is exempt, while "02" and an empty branch are held to the rule.
bool VoucherDocument::CashRuleApplies(const CompanyContext &company)
{
    const QString headOffice = company.Setting(u"Butce"_s, u"Merkez icin Sube Kodu"_s, u"01"_s);
    return company.branch.isEmpty() || company.branch != headOffice;
}

// Adds up the fetched rows and then the edit buffer, so the amounts being typed count before they
// are posted. An inactive dataset gives zero for both sums.
void VoucherDocument::SumLines(TDDSet &l, double &debitTotal, double &creditTotal)
{
    debitTotal = creditTotal = 0;
    if (!l.Active())
        return;
    l.FetchAll();
    const int debitField = l.FieldIndex(u"BORC"_s);
    const int creditField = l.FieldIndex(u"ALACAK"_s);
    long double debit = 0, credit = 0;
    for (int row = 0; row < l.FetchedCount(); ++row) {
        // The row in edit is left out here because its typed amounts are added after the loop;
        // counting both would double it. With debits 100 and 50, the second being changed to 70,
        // the loop gives 100 and the buffer brings it to 170. In an insert no row is skipped and
        // the buffer simply comes on top.
        if (l.State() == DataSetState::Edit && row == l.RecNo())
            continue;
        debit += l.ValueAt(row, debitField).toDouble();
        credit += l.ValueAt(row, creditField).toDouble();
    }
    if (l.IsEditing()) {
        debit += l.Fields(debitField).AsFloat();
        credit += l.Fields(creditField).AsFloat();
    }
    debitTotal = double(debit);
    creditTotal = double(credit);
}

// Asks the editor first, then the cache, then the chart. An id not found in HESAP is cached as an
// empty text, so it is not queried again. Cached texts last as long as this object and do not
// follow a later change of the account's name.
QString VoucherDocument::accountText(const Editor &editor, qint64 hesapId)
{
    if (editor.accountText)
        return editor.accountText(hesapId);
    const auto it = m_accountTexts.constFind(hesapId);
    if (it != m_accountTexts.constEnd())
        return *it;
    QString text;
    QSqlQuery q =
        m_company.Db().exec(u"SELECT KODU,ACIKLAMA FROM HESAP WHERE HESAPID = ?"_s, {hesapId});
    if (q.next())
        text = Locks::AccountLockText(q.value(0).toString(), q.value(1).toString());
    m_accountTexts.insert(hesapId, text);
    return text;
}

// Returns the texts in the order the accounts first appear, leaving out lines with no account.
// Save matches the lock answers to this list by position, so the order must not change in between.
QStringList VoucherDocument::accounts(const Editor &editor)
{
    if (!m_lines.Active())
        return {};
    TDDSet &l = m_lines;
    l.FetchAll();
    const int idField = l.FieldIndex(u"HESAPID"_s);
    // A voucher names few accounts many times: their locks are asked once each.
    QStringList texts;
    QSet<qint64> seen;
    for (int row = 0; row < l.FetchedCount(); ++row) {
        const qint64 id = l.ValueAt(row, idField).toLongLong();
        if (id != 0 && !seen.contains(id)) {
            seen.insert(id);
            texts << accountText(editor, id);
        }
    }
    return texts;
}

// Walks only the rows already fetched, so it depends on accounts() having called FetchAll earlier
// in Save. The first line at fault ends the walk.
void VoucherDocument::checkLines(const Editor &editor, const QSet<QString> &locked)
{
    if (!m_lines.Active())
        return;
    TDDSet &l = m_lines;
    const bool bothZeroRefused =
        m_company.Setting(u"Fis"_s, u"Borc ve Alacak Aynı Anda 0 Olamaz"_s, u"1"_s) == "1"_L1;
    const QString kind = m_head.FieldByName(u"FISTURU"_s).AsString();
    const bool cashRule = CashRuleApplies(m_company);
    const int idField = l.FieldIndex(u"HESAPID"_s);
    const int debitField = l.FieldIndex(u"BORC"_s);
    const int creditField = l.FieldIndex(u"ALACAK"_s);
    for (int row = 0; row < l.FetchedCount(); ++row) {
        const auto refuse = [&](const QString &text) {
            // Moving to the row before throwing leaves the dataset on the refused line.
            l.MoveTo(row);
            throw DbError(text);
        };
        const qint64 id = l.ValueAt(row, idField).toLongLong();
        const double debit = l.ValueAt(row, debitField).toDouble();
        const double credit = l.ValueAt(row, creditField).toDouble();
        if (id == 0)
            refuse(u"Hesap Kodu Girilmemiş ! Lütfen Giriniz"_s);
        if (bothZeroRefused && debit == 0 && credit == 0)
            refuse(u"Borç veya Alacak Değeri Giriniz"_s);
        // A line posted before the head's date was moved into a locked period is caught here.
        const QString account = accountText(editor, id);
        if (locked.contains(account))
            refuse(Locks::AccountLockedText());
        // Accounts whose text starts with 100 may stand on either side. In a TAHSIL voucher a
        // debit of 50 on such an account passes, the same debit on a 120 account is refused, and a
        // credit on the 120 account passes.
        if (!cashRule || account.startsWith("100"_L1))
            continue;
        if (kind == "TAHSIL"_L1 && debit != 0)
            refuse(u"Fiş Türü TAHSIL İse Borçta Sadece Kasa Hesabı Kullanılır"_s);
        if (kind == "TEDIYE"_L1 && credit != 0)
            refuse(u"Fiş Türü TEDİYE  İse Alacakta Sadece Kasa Hesabı Kullanılır"_s);
    }
}

void VoucherDocument::total()
{
    if (!m_lines.Active())
        return;
    double debit = 0, credit = 0;
    SumLines(m_lines, debit, credit);
    // A head that holds the sums already is left alone: setting them again would only make
    // whatever shows the head read it once more.
    const auto setTotal = [this](const QString &name, double sum) {
        TField &f = m_head.FieldByName(name);
        const QVariant held = f.Value();
        // The type is checked as well as the amount because a null value also converts to 0;
        // without that check a null total would never be replaced by a real 0.
        if (held.typeId() != QMetaType::Double || held.toDouble() != sum)
            f.SetValue(sum);
    };
    setTotal(u"BORC"_s, debit);
    setTotal(u"ALACAK"_s, credit);
}

bool VoucherDocument::Save(bool newVoucher, const Editor &editor, QString *refused)
{
    TDDSet &head = m_head;
    if (!head.IsEditing())
        head.Edit();
    TField &date = head.FieldByName(u"TARIH"_s);
    if (date.IsNull())
        throw DbError(u"Tarih Girilmesi Zorunludur"_s);
    if (head.FieldByName(u"SKODU"_s).AsString().trimmed().isEmpty())
        throw DbError(u"Sube Kodu Girilmesi Zorunludur"_s);
    if (editor.checkHead)
        editor.checkHead();
    // Read before the transaction and the numbering lock are taken, so fetching lines and looking
    // up accounts does not lengthen the wait of other workstations.
    const QStringList accountTexts = accounts(editor);
    const QDate d = date.AsDate();

    SqlConnection &db = m_company.Db();
    DbTransaction tx(db);
    const VoucherNumbers numbers = VoucherNumbers::ForCompany(m_company);
    numbers.Lock();
    TField &number = head.FieldByName(u"FISNO"_s);
    // The number check also reads the last journal date and the locks of the lines' accounts:
    // one query.
    constexpr int kLocksAlong = 100;
    // Only the first 100 accounts travel with the number query; the rest are asked separately
    // below. With 130 accounts, 100 go along and 30 follow.
    const QStringList lockColumns =
        Locks::AccountLockColumns(db, accountTexts.mid(0, kLocksAlong), d);
    QVariantList locks;
    QDate last;
    QString free;
    std::optional<DbError> numberRefusal;
    // Only a new voucher, a changed kind or a changed number is numbered again.
    TField &kind = head.FieldByName(u"FISTURU"_s);
    const auto changed = [](const TField &f) {
        return f.AsString().trimmed() != f.OldValue().toString().trimmed();
    };
    const bool renumber =
        newVoucher || head.State() == DataSetState::Insert || changed(kind) || changed(number);
    try {
        free = numbers.Free(kind.AsString(), number.AsString(),
                            head.FieldByName(u"COUNTER"_s).AsInteger(), &last, lockColumns, &locks,
                            renumber ? VoucherNumbers::WhenHeld::DrawAgain
                                     : VoucherNumbers::WhenHeld::Keep);
    } catch (const DbError &e) {
        // Fewer answers than columns asked for means the lock answers are incomplete, so the error
        // goes straight out. Otherwise the refusal is kept until the lines and the balance have
        // been checked, as their refusals come first.
        if (locks.size() < lockColumns.size())
            throw;
        numberRefusal = e;
    }
    QSet<QString> locked = Locks::LockedAccounts(db, accountTexts.mid(kLocksAlong), d);
    // Answer i belongs to account text i, since the columns were built from the head of the same
    // list.
    for (qsizetype i = 0; i < locks.size(); ++i)
        if (locks.at(i).toInt() != 0)
            locked.insert(accountTexts.at(i));
    checkLines(editor, locked);
    total();
    // The totals are floating-point sums, so a small difference is tolerated: 100.00 against
    // 100.004 passes, 100.00 against 100.01 is refused.
    if (std::fabs(head.FieldByName(u"BORC"_s).AsFloat() - head.FieldByName(u"ALACAK"_s).AsFloat()) >
        0.005)
        throw DbError(kUnbalanced);
    // Must come before the number is set: after a refusal `free` is still empty and would wipe the
    // voucher's number.
    if (numberRefusal)
        throw *numberRefusal;
    if (free != number.AsString())
        number.SetValue(free);
    LedgerMarks::VoucherOpenedFromChart = false;
    // Both ends of the period are allowed dates, and an end that is not set does not limit.
    if ((m_company.periodStart.isValid() && d < m_company.periodStart) ||
        (m_company.periodEnd.isValid() && d > m_company.periodEnd))
        throw DbError(kOutsidePeriod);
    // Journal-numbered days stay closed whichever way the voucher reached them.
    if (!newVoucher && head.State() == DataSetState::Edit) {
        // The date before the edit is tested too. With journals numbered to 10 March, a voucher
        // moved from 8 to 15 March would pass the check on its new date, yet is refused here.
        const QDate stored = SqlConnection::fromStored(date.OldValue(), ColumnType::Date).toDate();
        if (stored.isValid() && stored <= last)
            throw DbError(kLockedChange);
    }
    if (d <= last)
        throw DbError(JournalRefusal(d, last));
    if (!newVoucher)
        head.FieldByName(u"DEGISTIREN"_s).SetValue(m_company.user);

    // The editor's refusal of the write is told once the transaction, and with it the
    // numbering of every workstation, is released.
    QString refusal;
    try {
        bool written = false;
        {
            // The head and its lines go with the COMMIT below, whose refusal of them is told
            // as the save's.
            const HeadLinesSave::GoesWithTheCommit along(db);
            written = editor.write();
        }
        // Leaves without a commit and without touching *refused, so the caller can tell this from
        // a refused commit.
        if (!written)
            return false;
        tx.commit();
    } catch (const DbError &e) {
        refusal = HeadLinesSave::CommitRefusalText(e);
    }
    if (refusal.isEmpty())
        return true;
    tx.rollback();
    // A refused commit finds the head posted into the batch: back to editing it, every line
    // kept, and the next save sends the batch again.
    if (!head.IsEditing() && head.Active() && !head.IsEmpty()) {
        try {
            head.Edit();
        } catch (...) {
            // the batch is kept either way; the next save puts the head into editing
        }
    }
    if (refused)
        *refused = refusal;
    return false;
}
