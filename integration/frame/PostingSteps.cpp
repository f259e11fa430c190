/*
 * Supplies the steps posting windows are put together from: finding and showing vouchers,
 * recording and marking source rows, the mark password, the walk over the selection, the check
 * report and the settings form. A posted row is noted in two places: ENTKAYNAK in the company
 * database, kept by PostedSources, and the MUHASEBE and MUHENTSAYAC columns of the source table,
 * written by SourceMarker. PostingRun writes the first with the voucher and the second after it,
 * so a row can have its voucher and still lack its mark; voucherOf finds such rows.
 */
#include "PostingSteps.h"

#include <cmath>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSet>
#include <QSqlQuery>

#include "ProgramProfile.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "data/TSarvonaDB.h"
#include "db/SqlConnection.h"
#include "fs/ProgramFolder.h"
#include "secrets/Secrets.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------- ExistingVoucherProbe

qint64 ExistingVoucherProbe::find(SqlConnection &company, const QString &tag, const QDate &date,
                                  Span span)
{
    // The day span compares one date; the other span takes the whole month around it, so 10
    // February of a common year gives the 1st to the 28th.
    const SqlDialect &d = company.dialect();
    const QString days = span == Span::Day
                             ? u"TARIH = "_s + d.dateLiteral(date)
                             : u"TARIH BETWEEN "_s + d.dateLiteral(TFSDM::FirstDayOfMonth(date)) +
                                   u" AND "_s + d.dateLiteral(TFSDM::LastDayOfMonth(date));
    // Several matches give the highest counter. No match gives NULL, which becomes 0. Vouchers
    // without a debit total do not count.
    return company
        .scalar(u"SELECT MAX([COUNTER]) FROM FIS WHERE "_s + days +
                    u" AND OZELKOD = ? AND BORC > 0"_s,
                {tag})
        .toLongLong();
}

void ExistingVoucherProbe::open(qint64 counter)
{
    FSDM->OpenForm(u"TFMUHFIS"_s, 1, true, u"COUNTER="_s + QString::number(counter));
}

bool ExistingVoucherProbe::offerToOpen(qint64 counter, const QString &question)
{
    if (!FSDM->AskYesNo(question))
        return false;
    open(counter);
    return true;
}

void ExistingVoucherProbe::showPosted(qint64 counter, const std::function<void()> &withdrawn)
{
    try {
        open(counter);
    } catch (const std::exception &e) {
        // A voucher the user was not shown is taken back whole.
        SqlConnection &db = FSDM->DB;
        // Lines, head and source record go in one transaction, so no part of the voucher is left
        // alone. The callback comes after the commit because it may write to another database,
        // which this transaction does not cover.
        DbTransaction tx(db);
        db.exec(u"DELETE FROM OMK_HESAPISL WHERE FISCOUNTER = ?"_s, {counter});
        db.exec(u"DELETE FROM FIS WHERE [COUNTER] = ?"_s, {counter});
        PostedSources::forgetVoucher(db, counter);
        tx.commit();
        if (withdrawn)
            withdrawn();
        // A DbError carries its text as a QString; the text of other exceptions is read as UTF-8.
        const auto *dbError = dynamic_cast<const DbError *>(&e);
        throw DbError(u"Fişi Kaydederken Hata Oluştu. "_s +
                      (dbError ? dbError->message() : QString::fromUtf8(e.what())));
    }
}

// ---------------------------------------------------------------------- PostedSources

PostedSources::PostedSources(SqlConnection &company, const QString &branch, const QString &table)
    : m_company(company), m_source(branch + QLatin1Char(' ') + table.toUpper())
{}

namespace {

// A key as the record keeps it: a day in ISO form, a number whole (never "1e+07").
QString postedKey(const QVariant &key)
{
    // record, voucherOf and forget must all arrive at the same text for a row, or its record is
    // not found. The integer 12 and the double 12.0 both give "12".
    switch (key.typeId()) {
    case QMetaType::QDate: return key.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(std::llround(key.toDouble()));
    default: return key.toString();
    }
}

} // namespace

// Opens no transaction of its own, unlike forget: it is meant to run inside the voucher's, so that
// voucher and record are kept or lost together. KAYNAK joins branch and upper-case table, such as
// "01 FATURA", which keeps equal keys of different branches apart.
void PostedSources::record(const QVariantList &keys, qint64 counter) const
{
    for (const QVariant &key : keys) {
        // The record of a voucher deleted in the ledger goes; one whose voucher stands refuses
        // the row's second voucher, even from a workstation posting it at the same time.
        m_company.exec(u"DELETE FROM ENTKAYNAK WHERE KAYNAK = ? AND ANAHTAR = ? AND NOT EXISTS "
                       "(SELECT 1 FROM FIS F WHERE F.[COUNTER] = ENTKAYNAK.FISCOUNTER)"_s,
                       {m_source, postedKey(key)});
        m_company.exec(u"INSERT INTO ENTKAYNAK (KAYNAK, ANAHTAR, FISCOUNTER) VALUES (?,?,?)"_s,
                       {m_source, postedKey(key), counter});
    }
}

// The join with FIS makes a record count only while its voucher exists. After the voucher is
// deleted the result is 0 and the row can be posted anew.
qint64 PostedSources::voucherOf(const QVariant &key) const
{
    return m_company
        .scalar(u"SELECT MAX(E.FISCOUNTER) FROM ENTKAYNAK E, FIS F WHERE E.KAYNAK = ? AND "
                "E.ANAHTAR = ? AND F.[COUNTER] = E.FISCOUNTER"_s,
                {m_source, postedKey(key)})
        .toLongLong();
}

void PostedSources::forget(const QVariantList &keys) const
{
    if (keys.isEmpty())
        return;
    // Either all the keys lose their record or none does. A key without a record simply deletes
    // nothing.
    DbTransaction tx(m_company);
    for (const QVariant &key : keys)
        m_company.exec(u"DELETE FROM ENTKAYNAK WHERE KAYNAK = ? AND ANAHTAR = ?"_s,
                       {m_source, postedKey(key)});
    tx.commit();
}

// Leaves the transaction to the caller; showPosted calls it in the one that deletes the voucher.
void PostedSources::forgetVoucher(SqlConnection &company, qint64 counter)
{
    company.exec(u"DELETE FROM ENTKAYNAK WHERE FISCOUNTER = ?"_s, {counter});
}

QString PostedSources::RemarkedText(int count)
{
    return u"Muhasebe Fişi Önceden Kesilmiş %1 Kayıt Yeniden İşaretlendi."_s.arg(count);
}

// Returns the error for the caller to throw. By then the voucher is committed, so the text must
// not suggest that the posting failed.
DbError PostedSources::Unmarked(const DbError &cause)
{
    return DbError(u"Muhasebe Fişi Kaydedildi Fakat Kaynak Kayıt İşaretlenemedi; Bir Sonraki "
                   "Entegrasyonda İşaretlenecek. "_s +
                   cause.message());
}

// ------------------------------------------------------------------------ SourceMarker

SourceMarker::SourceMarker(const PostingContext &context, SqlConnection &source,
                           const QString &table, const QString &keyField)
    : m_db(source)
    , m_table(table)
    , m_key(keyField)
    , m_posted(*context.company, context.branch, table)
    , m_elsewhere(&source != static_cast<SqlConnection *>(context.company))
{}

void SourceMarker::write(const QVariantList &keys, const QString &assignments,
                         const QVariantList &values) const
{
    if (keys.isEmpty())
        return;
    // All the keys change or none. PostingRun::end already holds a transaction when it calls mark
    // for each row, so this one can be nested.
    DbTransaction tx(m_db);
    // Table and column names cannot be bound as parameters, so they are joined into the text.
    const QString sql =
        u"UPDATE "_s + m_table + u" SET "_s + assignments + u" WHERE "_s + m_key + u" = ?"_s;
    // The placeholders of the assignments come before the one in WHERE, so the key is appended
    // last: for mark the values are the counter, then the key.
    for (const QVariant &key : keys)
        m_db.exec(sql, QVariantList(values) << key);
    tx.commit();
}

void SourceMarker::mark(const QVariantList &keys, qint64 counter) const
{
    write(keys, u"MUHASEBE = 'M', MUHENTSAYAC = ?"_s, {counter});
}

void SourceMarker::unmark(const QVariantList &keys) const
{
    // With the source in another database the company's record has to go too. If it stayed while
    // its voucher stands, the next run would only mark the row again instead of posting it.
    if (m_elsewhere)
        m_posted.forget(keys);
    write(keys, u"MUHASEBE = NULL, MUHENTSAYAC = NULL"_s, {});
}

// -------------------------------------------------------------------- MarkPasswordGate

const QString &MarkPasswordGate::PasswordKey()
{
    // Stored passwords are found under this text, so changing it would leave the existing ones
    // unread.
    static const QString key = u"Muhasebe İşareti Değiştirme Şifresi"_s;
    return key;
}

bool MarkPasswordGate::passes(const QString &section, const QString &title, const QString &prompt)
{
    TFSDM &sdm = *FSDM;
    QString stored = sdm.GetSetting(section, PasswordKey(), QString());
    const std::optional<QString> typed =
        PromptService::current().input(title, prompt, QString(), true);
    // Cancelling the prompt refuses, and so does a section without a password: until one is set,
    // no entry passes.
    if (!typed || stored.isEmpty())
        return false;
    if (!PasswordHash::isHash(stored)) {
        // A plain value left by an older program: compared once, then kept as its hash.
        const bool same = stored == *typed;
        // The stored value is hashed, not the typed one, so the change to a hash does not depend
        // on a correct entry. If hashing yields nothing, the old value stays and is compared again
        // next time.
        const QString hashed = PasswordHash::hash(stored);
        if (!hashed.isEmpty())
            sdm.WriteConfigValue(section, PasswordKey(), hashed);
        return same;
    }
    return PasswordHash::verify(stored, *typed);
}

bool MarkPasswordGate::confirmUnmark(const QString &section, const QString &title, bool hasRows)
{
    TFSDM &sdm = *FSDM;
    // Only a reminder: the vouchers stay whatever the answer, the user removes them in the
    // ledger.
    sdm.AskYesNo(u"İşareti Kaldırılacak Olan Entegrasyona ait Muhasebe Fişlerini Sildinizmi ?"_s);
    // The password is asked for even when the list is empty; the row check only decides what
    // follows.
    if (!passes(section, title, u"Muhasebe İşareti Değiştirme Şifrenizi Giriniz"_s) || !hasRows)
        return false;
    return sdm.AskYesNo(u"Seçili Kayıdın Muhasebe İşareti Kaldırılacaktır.Emin misiniz ? "_s);
}

bool MarkPasswordGate::confirmHandMark(const QString &section, const QString &title, bool hasRows)
{
    if (!passes(section, title) || !hasRows)
        return false;
    return FSDM->AskYesNo(u"Seçili Kayıda Muhasebe İşareti Konulacaktır. Emin misiniz ? "_s);
}

// ------------------------------------------------------------------------ SelectionRun

QList<int> SelectionRun::rows(const QItemSelectionModel *selection)
{
    QList<int> result;
    if (!selection)
        return result;
    // A row can be in several ranges and must be posted once. Ranges 5 to 6, then 2 to 3, with the
    // focus on row 3 give 5, 6, 2, 3.
    QSet<int> seen;
    // The ranges stand in the order the user made them.
    for (const QItemSelectionRange &range : selection->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (!seen.contains(r)) {
                seen.insert(r);
                result << r;
            }
    const QModelIndex current = selection->currentIndex();
    // A focused row outside the selection is added at the end: with the focus on row 8 the same
    // ranges give 5, 6, 2, 3, 8.
    if (current.isValid() && !seen.contains(current.row()))
        result << current.row();
    return result;
}

void SelectionRun::run(TDDSet &dataset, const QList<int> &rows, const std::function<void()> &step,
                       const std::function<void(int, int)> &progress)
{
    const int total = int(rows.size());
    for (int i = 0; i < total; ++i) {
        // Moved afresh before each step, so a step may leave the data set on another row. An
        // exception from a step ends the walk.
        dataset.MoveTo(rows.at(i));
        step();
        // Reported after the step, so the count is of finished rows and the last call gives total
        // of total.
        if (progress)
            progress(i + 1, total);
        KeepPainting();
    }
}

void SelectionRun::confirmed(TDDSet &dataset, const QList<int> &rows, bool firstOnly,
                             const std::function<void()> &step)
{
    for (int i = 0; i < rows.size(); ++i) {
        // The move comes before the question, so the row asked about is the current one.
        dataset.MoveTo(rows.at(i));
        if (i == 0 || !firstOnly) {
            const auto answer = PromptService::current().box(
                PromptService::BoxKind::YesNoCancel, TFSDM::ApplicationTitle(),
                u"Muhasebe Fişi Entegre Edilecektir...!\r\n      Emin misiniz ? "_s);
            // Cancel is a normal return, not an exception: rows already posted stay, and
            // RunPosting closes the run as usual.
            if (answer == PromptService::Answer::Cancel)
                return;
            if (answer != PromptService::Answer::Yes)
                continue;
        }
        step();
        KeepPainting();
    }
}

void KeepPainting()
{
    // Clicks and keys are held back until the run gives control back, so the user cannot start a
    // second run from inside the first. Painting and timers go on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ------------------------------------------------------------------------- CheckReport

CheckReport::Posted CheckReport::Find(SqlConnection &company, const QString &branch,
                                      const QString &tag, const QString &documentNo)
{
    // The lines are matched by a description that begins with the document number, a blank and
    // "nl". For document 123 the pattern is "123 nl%", which does not catch 1234. The sums are
    // taken per voucher.
    QSqlQuery q = company.exec(
        u"SELECT FIS.FISNO, COALESCE(SUM(HESAPISL.BORC),0), COALESCE(SUM(HESAPISL.ALACAK),0) "
        "FROM FIS, OMK_HESAPISL HESAPISL WHERE FIS.[COUNTER] = HESAPISL.FISCOUNTER AND "
        "FIS.SKODU = ? AND FIS.OZELKOD = ? AND HESAPISL.ACIKLAMA LIKE ? "
        "GROUP BY FIS.TARIH, FIS.FISNO ORDER BY FIS.TARIH, FIS.FISNO"_s,
        {branch, tag, documentNo + u" nl%"_s});
    Posted p;
    // Of several vouchers the one with the earliest date, then the lowest number, is reported.
    // Without a match the default Posted is returned.
    if (q.next()) {
        p.number = q.value(0).toString();
        p.debit = q.value(1).toDouble();
        p.credit = q.value(2).toDouble();
    }
    return p;
}

CheckReport::CheckReport(const QString &kindWord, const QString &branch)
    : m_fileName(kindWord + u"Entegre"_s + branch + u".Txt"_s)
{}

QString CheckReport::path() const
{
    // add passes only the file name to the action log, while clear, exists and view go through
    // this path; both must lead to the same file. For branch "01" the name ends in
    // "Entegre01.Txt".
    return ProgramFolder::resolve(u"Actions\\"_s + m_fileName);
}

void CheckReport::add(const QString &finding)
{
    FSDM->AppendActionLog(m_fileName, finding);
}

void CheckReport::clear() const
{
    // The result is ignored, so clearing when there is no report does no harm.
    QFile::remove(path());
}

bool CheckReport::exists() const
{
    return QFileInfo::exists(path());
}

void CheckReport::view(const QString &missing) const
{
    if (exists())
        FSDM->OpenInNotepad(path());
    else
        FSDM->ShowInfo(missing.isEmpty()
                           ? u"Kontrol raporu bulunamadı. Önce kontrol işlemini çalıştırınız."_s
                           : missing);
}

// ---------------------------------------------------------------------- SettingsButton

void SettingsButton::run(const QString &section, const std::function<void()> &reload)
{
    TFSDM &sdm = *FSDM;
    // A refused password ends here, with neither the cache nor the caller's settings touched.
    if (!sdm.CheckSectionPassword(u"Konfigurasyon Menusu Acma"_s))
        return;
    // The program's rows are those of its settings prefix, as the settings store writes them.
    sdm.OpenForm(u"TFConfig"_s, 0, true,
                 u"PROGNAME="_s + TFSDM::SqlQuote(ProgramProfile::current().settingsPrefix) +
                     u" AND SECTIONSTR ="_s + TFSDM::SqlQuote(section));
    // Must come before reload, which could otherwise be given values cached before the form was
    // opened.
    sdm.ClearSettingsCache();
    if (reload)
        reload();
}

void ShowDayPostedState(QLabel *label, bool posted)
{
    // Palette and font are copied from the label and changed in part, so the rest of its look is
    // kept. Both states set the same properties, so one label can switch back and forth.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, posted ? QColor(204, 204, 255) : QColor(255, 255, 224));
    palette.setColor(QPalette::WindowText, posted ? QColor(128, 0, 0) : QColor(Qt::black));
    label->setPalette(palette);
    QFont font = label->font();
    font.setPointSize(posted ? 12 : 10);
    font.setBold(posted);
    label->setFont(font);
    label->setText(posted ? u"Muhasebeye Aktarılmış.."_s : u"Muhasebeye Aktarımı Yapılmamış.."_s);
}
