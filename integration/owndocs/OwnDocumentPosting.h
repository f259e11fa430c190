#pragma once
#include <functional>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include "dm/VoucherWriter.h"

using namespace Qt::StringLiterals;

class QSqlQuery;
class SqlConnection;
class SqlDialect;

// One row of the own-document list: the same columns for every kind of document, so that
// the posting reads every kind alike.
struct OwnDocumentRow
{
    QString aciklama, ozelKod, unvani, unvani2, tur, eno, dovizKodu;
    qint64 hesapId = 0, hesapId2 = 0, kayitId = 0;
    QDate tarih, vade;
    double kdv = 0, toplam = 0, borc = 0, alacak = 0, dBorc = 0, dAlacak = 0, dovizTutar = 0;
    int durum = 0;

    // The row from a source of named column values (a query record, a dataset row).
    static OwnDocumentRow From(const std::function<QVariant(const QString &)> &value);
};

// The posting of the documents typed into this system (invoices and returns, cheque slips,
// current-account movements, self-employment receipts) into "MAHSUP" vouchers written by SQL
// on the company connection: one voucher per consecutive date of a run, the document marked
// DURUM = 1 and MUHFC = the voucher's COUNTER. Each document is one transaction (its new
// head, lines, mark and the head's totals): a failing document leaves nothing of itself.
class OwnDocumentPosting
{
public:
    static inline const QString Section = u"Entegrasyon"_s;

    // The tab index of the kinds is the kind.
    enum Kind {
        Purchase = 0,
        Sale = 1,
        ChequeIn = 2,
        ChequeOut = 3,
        ChequePayment = 4,
        ChequeCollection = 5,
        Movement = 6,
        PurchaseReturn = 7,
        SaleReturn = 8,
        Receipt = 9,
        KindCount = 10
    };
    static QString Caption(int kind);
    static QString Tag(int kind);         // the head's BELGENO
    static QString Description(int kind); // the head's ACIKLAMA
    static QString Table(int kind);       // the document table
    static QString KeyField(int kind);    // its id column
    static bool IsInvoice(int kind);
    static bool IsCheque(int kind) { return kind >= ChequeIn && kind <= ChequeCollection; }

    // The VAT rates that have accounts of their own.
    static const QList<int> &Rates();
    // Setting keys of the accounts read when the form shows.
    static QString PurchaseVatKey(int rate);       // "Indirilecek  KDV Hesabi %1"
    static QString PurchaseReturnVatKey(int rate); // "Indirilecek  Iade KDV Hesabi %1"
    static QString SaleVatKey(int rate);           // "Hesaplanacak KDV Hesabi %1"
    static QString SaleReturnVatKey(int rate);     // "Hesaplanacak Iade KDV Hesabi %1"
    static QString SaleVatDefault(int rate);

    explicit OwnDocumentPosting(SqlConnection &company);

    // The accounts of the settings: each code looked up among the end accounts; 0 when not
    // found.
    void ReadAccounts();
    qint64 Account(const QString &key) const { return m_accounts.value(key); }
    // Looks one account up again (after the user typed its code).
    qint64 ReadAccount(const QString &key, const QString &def);

    // The list of a kind: the document table's state filter ("DURUM = 0 " and so on), the
    // branch (none when empty), the dates; ordered by date and title.
    static QString ListCondition(int kind, const QString &stateFilter, const QString &branch,
                                 const QDate &from, const QDate &to, const SqlDialect &d);
    static QString ListSql(int kind, const QString &condition, const SqlDialect &d);
    // The rows of a list statement, read once, forward-only.
    QList<OwnDocumentRow> ReadList(const QString &sql);

    // A run of one kind: its voucher heads get the branch and the special code. The current
    // voucher is the run's; a new run always starts a new voucher.
    void StartRun(int kind, const QString &branch, const QString &ozelKod);
    // Posts one document into the run's current voucher (a new head when the date differs)
    // and returns the voucher's COUNTER. Throws DbError with the check's text; then nothing
    // of the document is left.
    qint64 PostRecordToLedger(const OwnDocumentRow &row);
    // Posts the rows in turn; the first failure stops the run with "Kayıt entegre edilemedi.
    // Nedeni: " and its cause, the documents before it staying posted. Returns how many
    // were posted; `progress` is told after each.
    int Run(const QList<OwnDocumentRow> &rows, const std::function<void(int done)> &progress = {});

    // Hand marks: removing sets DURUM = 0 and MUHFC = 0 (the vouchers stay); setting sets
    // DURUM = 1 only.
    static void Unmark(SqlConnection &db, int kind, const QList<qint64> &ids);
    static void SetMark(SqlConnection &db, int kind, qint64 id);

    // The summary counts over the dates: not posted and all, for purchases, sales, cheque
    // entries, cheque exits and movements (no branch, no cancellation condition).
    struct Count
    {
        int open = 0, all = 0;
    };
    static QList<Count> SummaryCounts(SqlConnection &db, const QDate &from, const QDate &to);

private:
    // What the checks of a run read, fetched for all its documents before the first one posts
    // (one query each), so that a document costs only its writes.
    struct InvoiceLine
    {
        qint64 account = 0, groupAccount = 0;
        bool card = false, grouped = false;
        QString name, groupCode;
        int rate = 0;
        double vat = 0;
    };
    void prepare(const QList<OwnDocumentRow> &rows);
    void post(const OwnDocumentRow &row);
    QString setting(const QString &key, const QString &def) const;
    void insertHead(const OwnDocumentRow &row);
    void checkEndAccount(qint64 hesapId, const QString &title);
    QString description(const OwnDocumentRow &row) const;
    bool oneVatAccount() const;
    QString vatKey(int rate) const; // the invoice kind's VAT account setting
    void invoiceChecks(const OwnDocumentRow &row);
    void chequeChecks() const;
    void receiptChecks() const;
    QString invoiceLinesSql() const;
    void invoiceLines(const OwnDocumentRow &row, const QString &text);
    void chequeLines(const OwnDocumentRow &row);
    void movementLines(const OwnDocumentRow &row, const QString &text);
    void receiptLines(const OwnDocumentRow &row, const QString &text);
    void insertLines(const QString &select);

    SqlConnection &m_db;
    QHash<QString, qint64> m_accounts;
    bool m_endAccountsRead = false;
    QSet<qint64> m_endAccounts;
    QHash<qint64, QList<InvoiceLine>> m_invoiceLines;
    QHash<qint64, QString> m_currencies; // the second counterparties' accounts' currencies
    QString m_invoiceSql;                // the run's statement of an invoice's lines
    int m_kind = 0;
    QString m_branch, m_ozelKod;
    VoucherWriter m_writer; // the run's current voucher is the writer's head
    QDate m_date;           // its date
};
