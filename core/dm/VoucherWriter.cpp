#include "dm/VoucherWriter.h"

#include <cmath>

#include "db/DbError.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"
#include "db/SqlDialect.h"
#include "db/SqlTextBuilders.h"
#include "db/WriteBatch.h"
#include "dm/PostingCounters.h"

namespace {

qint64 cents(double amount)
{
    return qRound64(amount * 100);
}

// An amount the head's total can take as it is: whole cents, as the columns keep them.
bool inCents(double amount)
{
    return std::abs(amount * 100 - double(cents(amount))) < 1e-6;
}

// A text column's width as the schema has it; 0 when unknown.
int textWidth(const QString &table, const QString &column)
{
    const TableDef *t = SchemaRegistry::instance().table(table);
    const ColumnDef *c = t ? t->column(column) : nullptr;
    return c ? c->size : 0;
}

// The texts a writer composes (a name with a date, a description with a group name) can be
// longer than their column: they are cut to it, so that the line is written rather than the
// whole voucher refused.
QVariant cutText(const QVariant &value, int width)
{
    if (width <= 0 || value.typeId() != QMetaType::QString || value.toString().size() <= width)
        return value;
    return value.toString().left(width);
}

int lineTextWidth()
{
    return textWidth(u"HESAPISL"_s, u"ACIKLAMA"_s);
}

// Where the line's text is among the columns named (-1: not there). Compared by hand: a run
// asks it for every document it writes.
qsizetype textColumn(const QStringList &columns)
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (QStringView(columns.at(i)).trimmed().compare(u"ACIKLAMA"_s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

VoucherWriter::VoucherWriter(const CompanyContext &company)
    : VoucherWriter(company, VoucherNumbers::ForCompany(company))
{}

VoucherWriter::VoucherWriter(const CompanyContext &company, const VoucherNumbers &numbers)
    : m_company(company), m_db(company.Db()), m_numbers(numbers)
{}

VoucherWriter::VoucherWriter(SqlConnection &db, const VoucherNumbers &numbers)
    : VoucherWriter(CompanyContext::On(db), numbers)
{}

void VoucherWriter::Write(const std::function<void()> &write)
{
    const Head before = m_head;
    const bool untotalledBefore = m_untotalled;
    const QList<Head> waitingBefore = m_waiting;
    m_writing = true;
    m_touched = m_locked = false;
    m_left.clear();
    try {
        DbTransaction transaction(m_db);
        write();
        for (const Head &h : std::as_const(m_left))
            total(h);
        if (m_touched)
            m_untotalled = true;
        if (!m_totalLater || m_db.transactionDepth() == 1)
            TotalHead();
        // On the server the voucher's writes go with the commit, in one round trip.
        transaction.commit();
    } catch (...) {
        // A head written in the transaction went with it.
        m_head = before;
        m_untotalled = untotalledBefore;
        m_waiting = waitingBefore;
        m_writing = false;
        throw;
    }
    m_writing = false;
}

qint64 VoucherWriter::drawCounter(bool integration)
{
    const auto plain = [this] {
        const qint64 counter = m_company.NextCounter(u"MUHFIS"_s);
        if (counter <= 0)
            throw DbError(u"Sıradaki sayac no okunamıyor... SAYACOKU(\"MUHFIS\")"_s);
        return counter;
    };
    const qint64 counter = plain();
    return integration ? IntegrationVoucherCounter(m_db, counter, plain) : counter;
}

QVariant VoucherWriter::number(const VoucherHead &head, qint64 counter)
{
    QString number = head.number;
    if (number.isEmpty() && head.numericNumber)
        number = NextNumericFisNo(m_db);
    else if (number.isEmpty() && !head.keepNumber)
        number = m_numbers.Next(head.numberKind.isEmpty() ? head.kind : head.numberKind);
    if (head.keepNumber)
        return number.isEmpty() ? QVariant() : QVariant(number);
    return m_numbers.Free(head.kind, number, counter);
}

qint64 VoucherWriter::OpenHead(const VoucherHead &head)
{
    return OpenHead(head, [&](qint64 counter, const QVariant &number) {
        Exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,"
             "BELGENO,OZELKOD,SKODU,KULLANAN,YETKILI) VALUES (?,?,?,?,?,0,0,0,0,?,?,?,?,?)"_s,
             {counter, head.date, number, head.kind,
              cutText(head.description, textWidth(u"FIS"_s, u"ACIKLAMA"_s)), head.documentNo,
              head.specialCode, head.branch, head.user, head.authorised});
    });
}

qint64 VoucherWriter::OpenHead(const VoucherHead &head, const HeadInsert &insert)
{
    if (!m_writing)
        throw DbError(u"Fiş başlığı yazılamadı: fiş yazımı başlamadı."_s);
    // Numbering waits for the other workstations from here to the commit, so the number
    // drawn for the head stays its own.
    if (!m_locked) {
        m_numbers.Lock();
        m_locked = true;
    }
    const qint64 counter = head.counter > 0 ? head.counter : drawCounter(head.integrationCounter);
    insert(counter, number(head, counter));
    if (m_touched || m_untotalled)
        m_left << m_head;
    m_untotalled = false;
    m_head = Head();
    m_head.counter = counter;
    m_head.currency = head.currencyTotals;
    m_touched = true;
    return counter;
}

void VoucherWriter::Continue()
{
    if (m_head.counter == 0)
        throw DbError(u"Fiş satırı yazılamadı: açık fiş yok."_s);
    m_touched = true;
}

void VoucherWriter::touch()
{
    if (!m_writing || !m_touched)
        throw DbError(u"Fiş satırı yazılamadı: açık fiş yok."_s);
}

void VoucherWriter::count(double debit, double credit, double currencyDebit, double currencyCredit)
{
    Head &h = m_head;
    if (!inCents(debit) || !inCents(credit) || !inCents(currencyDebit) || !inCents(currencyCredit))
        h.known = false;
    h.debit += cents(debit);
    h.credit += cents(credit);
    h.currencyDebit += cents(currencyDebit);
    h.currencyCredit += cents(currencyCredit);
}

void VoucherWriter::AddLine(const VoucherLineRow &line)
{
    touch();
    // Into the table itself: the row brings every amount, so the view's write-through (a
    // trigger run per row) adds nothing but its cost.
    Exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,"
         "KAYITID,OZELKOD,VADE,KAPANAN) VALUES (?,?,?,?,?,?,?,?,?,?,?)"_s,
         {m_head.counter, line.hesapId, cutText(line.text, lineTextWidth()), line.debit,
          line.credit, line.currencyDebit, line.currencyCredit,
          line.source ? QVariant(line.source) : QVariant(), line.specialCode, line.dueDate,
          line.closing},
         Way::AlongPrepared);
    count(line.debit, line.credit, line.currencyDebit, line.currencyCredit);
    ++m_head.lines;
}

void VoucherWriter::AddLines(const QString &columns, const QString &select,
                             const QVariantList &values, Way way)
{
    touch();
    // A run sends one text for every document: its statement is made once.
    if (select != m_linesSelect || columns != m_linesColumns) {
        QString rows = select;
        const qsizetype text = textColumn(columns.split(QLatin1Char(',')));
        if (text >= 0)
            rows = SqlTextBuilders::wrapRowValue(select, int(text), [this](const QString &value) {
                return SqlTextBuilders::substring(m_db.dialect(), value, 1, lineTextWidth());
            });
        m_linesSelect = select;
        m_linesColumns = columns;
        m_linesSql = u"INSERT INTO OMK_HESAPISL ("_s + columns + u") "_s + rows;
    }
    const QString &sql = m_linesSql;
    if (way != Way::AtOnce) {
        m_head.known = false;
        Exec(sql, values, way);
        return;
    }
    QSqlQuery written = Exec(sql + u" RETURNING BORC, ALACAK, DBORC, DALACAK"_s, values, way);
    while (written.next()) {
        count(written.value(0).toDouble(), written.value(1).toDouble(), written.value(2).toDouble(),
              written.value(3).toDouble());
        ++m_head.lines;
    }
    written.finish();
}

void VoucherWriter::AddRows(const QStringList &columns, const QVariantList &values)
{
    touch();
    const qsizetype width = columns.size();
    if (width == 0 || values.size() % width != 0)
        throw DbError(u"Fiş satırları yazılamadı: değer sayısı sütunlara uymuyor."_s);
    QVariantList rows = stored(values);
    const qsizetype text = textColumn(columns);
    for (qsizetype at = text; text >= 0 && at < rows.size(); at += width)
        rows[at] = cutText(rows.at(at), lineTextWidth());
    WriteBatch batch(m_db);
    if (batch.joinsRows()) {
        batch.writeRows(u"HESAPISL"_s, columns, rows);
    } else {
        const QString sql = u"INSERT INTO HESAPISL ("_s + columns.join(u',') + u") VALUES ("_s +
                            QStringList(width, u"?"_s).join(u',') + u")"_s;
        for (qsizetype at = 0; at < rows.size(); at += width)
            batch.writeAgain(sql, rows.mid(at, width));
    }
    const auto column = [&columns](const char *name) {
        return columns.indexOf(QLatin1String(name));
    };
    const qsizetype debit = column("BORC"), credit = column("ALACAK"),
                    currencyDebit = column("DBORC"), currencyCredit = column("DALACAK");
    for (qsizetype at = 0; at < rows.size(); at += width) {
        const auto amount = [&rows, at](qsizetype index) {
            return index < 0 ? 0.0 : rows.at(at + index).toDouble();
        };
        count(amount(debit), amount(credit), amount(currencyDebit), amount(currencyCredit));
        ++m_head.lines;
    }
}

void VoucherWriter::Mark(const QString &table, const QString &assignments, const QString &condition,
                         const QVariantList &values)
{
    Exec(u"UPDATE "_s + table + u" SET "_s + assignments + u" WHERE "_s + condition, values,
         values.isEmpty() ? Way::Along : Way::AlongPrepared);
}

void VoucherWriter::total(const Head &h)
{
    // The head carries what its lines sum to; a side without lira carries no currency, as
    // the voucher window's save sums them.
    // Lines that did not come through the writer are summed by the database.
    // Either update goes as text, planned each time: kept prepared, the server keeps the plan
    // it made while the company's vouchers were few (a scan of every row), and a run that
    // writes many vouchers into a new company slows with each one.
    if (h.known && h.lines > 0) {
        QString sql = u"UPDATE FIS SET BORC = ?, ALACAK = ?"_s;
        QVariantList values{h.debit / 100.0, h.credit / 100.0};
        if (h.currency) {
            sql += u", DBORC = ?, DALACAK = ?"_s;
            values << (h.debit ? h.currencyDebit : 0) / 100.0
                   << (h.credit ? h.currencyCredit : 0) / 100.0;
        }
        Exec(sql + u" WHERE [COUNTER] = ?"_s, values << h.counter, Way::Along);
        return;
    }
    // Marks for the counter, so that the text is the same for every voucher.
    const SqlDialect &d = m_db.dialect();
    QVariantList values;
    const auto sum = [&](const char *column) {
        values << h.counter;
        return u"COALESCE((SELECT "_s + d.moneyRound(u"SUM("_s + QLatin1String(column) + u")"_s) +
               u" FROM HESAPISL WHERE FISCOUNTER = ?),0)"_s;
    };
    QString sql = u"UPDATE FIS SET BORC = "_s + sum("BORC");
    sql += u", ALACAK = "_s + sum("ALACAK");
    if (h.currency) {
        sql += u", DBORC = CASE WHEN "_s + sum("BORC");
        sql += u" = 0 THEN 0 ELSE "_s + sum("DBORC");
        sql += u" END, DALACAK = CASE WHEN "_s + sum("ALACAK");
        sql += u" = 0 THEN 0 ELSE "_s + sum("DALACAK");
        sql += u" END"_s;
    }
    values << h.counter;
    Exec(sql + u" WHERE [COUNTER] = ?"_s, values, Way::Along);
}

void VoucherWriter::Forget()
{
    if (m_untotalled)
        m_waiting << m_head;
    m_untotalled = false;
    m_head = Head();
}

void VoucherWriter::TotalHead()
{
    for (const Head &h : std::as_const(m_waiting))
        total(h);
    m_waiting.clear();
    if (m_untotalled && m_head.counter != 0)
        total(m_head);
    m_untotalled = false;
}

void VoucherWriter::Totals(double &debit, double &credit)
{
    // While every line came with its amounts the head's sums are at hand; a read of the
    // lines would cost as much as the voucher has grown.
    if (m_head.known) {
        debit = m_head.debit / 100.0;
        credit = m_head.credit / 100.0;
        return;
    }
    QSqlQuery q = Exec(u"SELECT SUM(BORC) AS BORC, SUM(ALACAK) AS ALACAK FROM OMK_HESAPISL "
                       "WHERE FISCOUNTER = "_s +
                           QString::number(m_head.counter),
                       {}, Way::AtOnce);
    debit = credit = 0;
    if (q.next()) {
        debit = q.value(0).toDouble();
        credit = q.value(1).toDouble();
    }
}

QVariantList VoucherWriter::stored(const QVariantList &values) const
{
    QVariantList out;
    out.reserve(values.size());
    for (const QVariant &v : values)
        if (v.typeId() == QMetaType::QDate)
            out << m_db.toStored(v, ColumnType::Date);
        else if (v.typeId() == QMetaType::QString && v.toString().isNull())
            out << QVariant(u""_s); // an empty text stays one on both kinds
        else
            out << v;
    return out;
}

QSqlQuery VoucherWriter::Exec(const QString &sql, const QVariantList &values, Way way)
{
    const QVariantList stored = this->stored(values);
    WriteBatch batch(m_db);
    if (way == Way::Along || (way == Way::AlongPrepared && stored.isEmpty())) {
        batch.write(sql, stored);
        return m_db.newQuery();
    }
    if (way == Way::AlongPrepared) {
        batch.writeAgain(sql, stored);
        return m_db.newQuery();
    }
    if (stored.isEmpty() || !m_db.dialect().isServer())
        return batch.now(sql, stored);
    // Planned once for every voucher; what waits goes with it (the transaction's start).
    return batch.againAlong(sql, stored);
}
