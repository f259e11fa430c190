#pragma once
#include <functional>
#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "dm/CompanyContext.h"
#include "dm/VoucherNumbers.h"

using namespace Qt::StringLiterals;

class SqlConnection;

// The head of a voucher a posting, a closing or a copy writes. A null value leaves its
// column unset.
struct VoucherHead
{
    QDate date;
    QString kind = u"MAHSUP"_s; // FISTURU
    // FISNO. Empty: the next number of `numberKind` (the head's kind when empty) in the
    // numbering's scope, or with `numericNumber` the numerically highest all-digit number of
    // all vouchers plus one (GetNextFisNo). A number that another voucher of the scope holds
    // is drawn again, unless it is kept: then it is written as it is (none when empty).
    QString number;
    QString numberKind;
    bool numericNumber = false;
    bool keepNumber = false;
    // COUNTER in the integration range (PostingCounters) instead of the plain series.
    bool integrationCounter = false;
    // A COUNTER given: the head keeps it and none is drawn (a voucher copied from another
    // company keeps its own).
    qint64 counter = 0;
    QVariant description, documentNo, specialCode, branch; // ACIKLAMA, BELGENO, OZELKOD, SKODU
    QVariant user, authorised;                             // KULLANAN, YETKILI
    // The head's DBORC and DALACAK from its lines too (as the voucher window's save sums
    // them); otherwise they stay 0.
    bool currencyTotals = true;
};

// One line given by its values. A null text leaves ACIKLAMA unset, a zero source KAYITID.
struct VoucherLineRow
{
    qint64 hesapId = 0;
    QVariant text;
    double debit = 0, credit = 0;
    double currencyDebit = 0, currencyCredit = 0;
    qint64 source = 0;
    // OZELKOD, VADE and KAPANAN of the line; null leaves them unset.
    QVariant specialCode = {}, dueDate = {}, closing = {};
};

// The one writer of the vouchers that the program writes itself: postings of the hotel, of
// the own documents, of the fixed assets and of a current-account movement, the closings and
// the voucher copy. Write() runs one transaction; inside it OpenHead() writes a head under the
// voucher-number lock and returns its COUNTER, the lines go in as rows or as INSERT ...
// SELECT, Mark() marks the sources, and at the end each head written to is totalled from its
// lines. A failure anywhere rolls all of it back and leaves the writer as it was before.
//
// A head stays the writer's current head after its transaction: a run that puts several
// documents into one voucher writes each document in a transaction of its own (Continue).
//
// On the server the statements that return nothing go along with the transaction's commit in
// one round trip, their values written into the text by the literal writer (a value without
// a literal is bound, at once); on the file kind each is a kept prepared statement with its
// values bound.
class VoucherWriter
{
public:
    // How a statement goes: along with what follows; along, as the run of a statement the
    // server prepares once (its values are parameters, the text the same for every voucher);
    // or at once, as such a run, giving its rows.
    enum class Way { Along, AlongPrepared, AtOnce };

    // In the company: its connection, its counters and the numbering of its branch.
    explicit VoucherWriter(const CompanyContext &company);
    VoucherWriter(const CompanyContext &company, const VoucherNumbers &numbers);
    // On `db` with its own counters (CompanyContext::On) and the numbering given.
    VoucherWriter(SqlConnection &db, const VoucherNumbers &numbers);

    // Runs `write` in one transaction (joining the caller's when there is one) and totals the
    // heads it wrote to before the commit.
    void Write(const std::function<void()> &write);

    // Writes a new head and makes it the current one; returns its COUNTER.
    qint64 OpenHead(const VoucherHead &head);
    // The same, where `insert` writes the head row itself with the counter and the number
    // drawn for it (the copy of a voucher takes the other columns from the voucher copied).
    using HeadInsert = std::function<void(qint64 counter, const QVariant &number)>;
    qint64 OpenHead(const VoucherHead &head, const HeadInsert &insert);
    // The current head: 0 before the first head and after Forget().
    qint64 Counter() const { return m_head.counter; }
    // The next lines go to the current head again (within a new Write()).
    void Continue();
    void Forget();
    // With `later` on, a Write() inside the caller's transaction leaves the totals of the
    // current head to TotalHead(): a run that puts many documents into one voucher totals it
    // once, before its own commit. Heads a Write() leaves for a new one are totalled at once.
    void TotalLater(bool later) { m_totalLater = later; }
    // The totals a Write() left (also of heads forgotten since); in the caller's transaction.
    void TotalHead();

    void AddLine(const VoucherLineRow &line);
    // "INSERT INTO OMK_HESAPISL (columns) select", the values bound to the marks of the
    // select. At once the written amounts come back (RETURNING) and are counted, so that the
    // head's totals need no read of its lines.
    void AddLines(const QString &columns, const QString &select, const QVariantList &values = {},
                  Way way = Way::Along);
    // Rows straight into HESAPISL, columns.size() values a row (BORC and ALACAK, and DBORC
    // and DALACAK when given, counted for the head's totals): on the server as one statement
    // that goes along, on the file kind row by row as a kept statement. The table's defaults
    // fill what is not given, as the view's write-through would.
    void AddRows(const QStringList &columns, const QVariantList &values);
    // "UPDATE table SET assignments WHERE condition": the mark of the sources posted.
    void Mark(const QString &table, const QString &assignments, const QString &condition,
              const QVariantList &values = {});
    // Any other statement of the voucher's transaction.
    QSqlQuery Exec(const QString &sql, const QVariantList &values = {}, Way way = Way::Along);

    // SUM(BORC) and SUM(ALACAK) of the current head's lines: the writer's own sums in cents
    // while it knows every line's amounts, else as the database holds them.
    void Totals(double &debit, double &credit);
    // The current head's rows and counted lines (lines of an uncounted select go uncounted).
    int LineCount() const { return m_head.lines; }

    SqlConnection &Db() { return m_db; }
    const CompanyContext &Company() const { return m_company; }
    const VoucherNumbers &Numbers() const { return m_numbers; }

private:
    struct Head
    {
        qint64 counter = 0;
        bool currency = true;
        // What the lines sum to in cents, while every line's amounts are known.
        bool known = true;
        qint64 debit = 0, credit = 0, currencyDebit = 0, currencyCredit = 0;
        int lines = 0;
    };
    void touch();
    QVariantList stored(const QVariantList &values) const;
    void count(double debit, double credit, double currencyDebit, double currencyCredit);
    void total(const Head &head);
    qint64 drawCounter(bool integration);
    QVariant number(const VoucherHead &head, qint64 counter);

    CompanyContext m_company;
    SqlConnection &m_db;
    VoucherNumbers m_numbers;
    Head m_head;
    // Within Write(): the current head has lines of it, the heads left before, the lock taken.
    bool m_writing = false, m_touched = false, m_locked = false;
    // The current head's totals wait for TotalHead(), and so do those of the heads forgotten.
    bool m_totalLater = false, m_untotalled = false;
    QList<Head> m_waiting;
    QList<Head> m_left;
    // AddLines' last statement, made of these columns and select.
    QString m_linesColumns, m_linesSelect, m_linesSql;
};
