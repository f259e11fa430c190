#pragma once
#include <functional>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include "PostingContext.h"
#include "db/DbError.h"

class QItemSelectionModel;
class QLabel;
class SqlConnection;
class TDDSet;

// The steps the hotel posting forms share around the voucher itself.

// A voucher already posted for a day (or its month): tagged in OZELKOD with a positive debit.
namespace ExistingVoucherProbe {
enum class Span { Day, Month };
// Its COUNTER; 0 when there is none.
qint64 find(SqlConnection &company, const QString &tag, const QDate &date, Span span = Span::Day);
// The voucher window TFMUHFIS on that voucher, modal, in start mode 1.
void open(qint64 counter);
// Asks `question`; on yes opens the voucher. True when the user said yes.
bool offerToOpen(qint64 counter, const QString &question);
// Shows a voucher just posted. When it cannot be shown it is deleted whole, `withdrawn` runs
// (the source's mark taken back) and DbError "Fişi Kaydederken Hata Oluştu. " with the cause
// is thrown.
void showPosted(qint64 counter, const std::function<void()> &withdrawn = {});
} // namespace ExistingVoucherProbe

// The company's record of the source rows posted into its vouchers (ENTKAYNAK): each row's
// key with the voucher it made, written in the voucher's own transaction. A source in
// another database is marked only after the company's commit, and no transaction spans the
// two; a run cut between them leaves the voucher and its record, and the next run finds the
// row here and marks it again instead of posting it twice. A source is the branch's table
// (each branch posts from a hotel database of its own).
class PostedSources
{
public:
    PostedSources(SqlConnection &company, const QString &branch, const QString &table);

    // Inside the voucher's transaction: the keys posted into `counter`. A key whose voucher
    // stands already is refused (the engine's unique key).
    void record(const QVariantList &keys, qint64 counter) const;
    // The voucher the company holds for a key; 0 when none, or when its voucher was deleted.
    qint64 voucherOf(const QVariant &key) const;
    // The records of keys whose mark is taken away: posting them again makes a new voucher.
    void forget(const QVariantList &keys) const;
    // The records of a voucher that is deleted, in the caller's transaction.
    static void forgetVoucher(SqlConnection &company, qint64 counter);
    // What a run tells when it marked rows again instead of posting them.
    static QString RemarkedText(int count);
    // The failure of a mark after the company's commit: the voucher stands.
    static DbError Unmarked(const DbError &cause);

private:
    SqlConnection &m_company;
    QString m_source;
};

// The posted mark of hotel rows: MUHASEBE 'M' and the voucher's COUNTER in MUHENTSAYAC,
// written by the row's key on the source connection, and the company's record of it (none
// for rows of the company itself, marked in the voucher's own transaction).
class SourceMarker
{
public:
    // The counter a mark set by hand carries.
    static constexpr qint64 HandMark = -1422;

    SourceMarker(const PostingContext &context, SqlConnection &source, const QString &table,
                 const QString &keyField);
    // The company's side, inside the voucher's transaction.
    void record(const QVariantList &keys, qint64 counter) const
    {
        if (m_elsewhere)
            m_posted.record(keys, counter);
    }
    // The voucher the company holds for the row (0: none).
    qint64 heldVoucher(const QVariant &key) const
    {
        return m_elsewhere ? m_posted.voucherOf(key) : 0;
    }
    // The source's side, after the company's commit.
    void mark(const QVariantList &keys, qint64 counter) const;
    void markByHand(const QVariantList &keys) const { mark(keys, HandMark); }
    // The company's record goes first: a row unmarked is posted afresh by the next run.
    void unmark(const QVariantList &keys) const;
    SqlConnection &source() const { return m_db; }

private:
    void write(const QVariantList &keys, const QString &assignments,
               const QVariantList &values) const;
    SqlConnection &m_db;
    QString m_table, m_key;
    PostedSources m_posted;
    bool m_elsewhere;
};

// Changing the posted mark by hand, behind the mark password "Muhasebe İşareti Değiştirme
// Şifresi" of the form's section. The password is kept as a salted hash; an empty setting
// matches no input; a wrong one ends the action without a message.
namespace MarkPasswordGate {
const QString &PasswordKey();
bool passes(const QString &section, const QString &title,
            const QString &prompt = u"Değiştirme Şifrenizi Giriniz"_s);
// Removing: the question whether the vouchers were deleted, the password, rows to change and
// the confirmation. True when the marks may be removed.
bool confirmUnmark(const QString &section, const QString &title, bool hasRows);
// Setting by hand: the password, rows to change and the confirmation.
bool confirmHandMark(const QString &section, const QString &title, bool hasRows);
} // namespace MarkPasswordGate

// A run over the rows a user selected in a list: the focused row is always taken, the rows
// are visited in the order they were selected, and the window keeps painting between rows.
class SelectionRun
{
public:
    // Rows of the selection in selection order, the current row added when it is not in it.
    static QList<int> rows(const QItemSelectionModel *selection);

    // Moves `dataset` to each row in turn and runs `step`; `progress` (may be empty) is told
    // how many rows are done. A failing step ends the run; the rows done before it stay done.
    static void run(TDDSet &dataset, const QList<int> &rows, const std::function<void()> &step,
                    const std::function<void(int done, int total)> &progress = {});
    // The same where each row is confirmed first ("Muhasebe Fişi Entegre Edilecektir...!",
    // yes, no or cancel), or only the first when `firstOnly` (the section's "Toplu
    // Entegrasyonda Soru Sorma"): no skips the row, cancel ends the run.
    static void confirmed(TDDSet &dataset, const QList<int> &rows, bool firstOnly,
                          const std::function<void()> &step);
};

// Shows on `label` whether a night posting's day is posted ("Muhasebeye Aktarılmış..",
// lavender blue, bold) or not ("Muhasebeye Aktarımı Yapılmamış..", light yellow).
void ShowDayPostedState(QLabel *label, bool posted);

// Lets the window paint and take its events while a long run goes on.
void KeepPainting();

// A check report of a posting kind: Actions\ + kind word + "Entegre" + branch + ".Txt", one
// line a finding, each under a key of its own.
class CheckReport
{
public:
    // The first voucher (by date and number) of the branch tagged `tag` with lines whose
    // description begins with the document number and " nl": its FISNO and the sums of
    // those lines; all empty when there is none.
    struct Posted
    {
        QString number;
        double debit = 0, credit = 0;
    };
    static Posted Find(SqlConnection &company, const QString &branch, const QString &tag,
                       const QString &documentNo);

    CheckReport(const QString &kindWord, const QString &branch);
    QString fileName() const { return m_fileName; }
    QString path() const;
    void add(const QString &finding);
    // Deletes the report of the check before.
    void clear() const;
    bool exists() const;
    // Opens the report in the text editor, or tells the user to run the check first (with
    // `missing` when given).
    void view(const QString &missing = {}) const;

private:
    QString m_fileName;
};

// "Parametreler" of a posting form: behind the section password "Konfigurasyon Menusu Acma"
// the settings editor on the form's section; afterwards the settings cache is emptied and
// `reload` reads the form's settings again.
namespace SettingsButton {
void run(const QString &section, const std::function<void()> &reload);
}
