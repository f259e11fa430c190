/*
 * Posts a company's own documents (invoices, cheque slips, account movements and professional
 * receipts) as ledger vouchers and marks the documents as posted. ListCondition and ListSql build
 * one query shape for the kinds, and ReadList turns it into OwnDocumentRow values. ReadAccounts
 * and then StartRun must come before posting; Run first lets prepare fetch the data of the checks,
 * then sends the rows one at a time through PostRecordToLedger. Consecutive rows of the same date
 * share a voucher, so the date order of the list matters. The kind, the open voucher's date and
 * the caches are state of the run.
 */
#include "OwnDocumentPosting.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "TFSDM.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "db/SqlDialect.h"
#include "db/SqlTextBuilders.h"
#include "db/WriteBatch.h"

using namespace Qt::StringLiterals;

namespace {

// The width of a voucher line's ACIKLAMA.
constexpr int kLineTextWidth = 50;

const QString kCounterpartyMissing = u"Carinin muhasebedeki hesabi tanımlanmamış...Cari Unvan:"_s;
const QString kRunFailed = u"Kayıt entegre edilemedi. Nedeni: "_s;

// The statements that add lines give thirteen values in exactly this order. In a SELECT they are
// matched by position and not by name, so a column added or moved here must be changed in the
// invoice, cheque, movement and receipt builders too.
const QString kLineColumns = u"KAYITID,FISCOUNTER,ACIKLAMA,HESAPID,BORC,ALACAK,DBORC,DALACAK,"
                             "MBORC,MALACAK,MASMER,MASMERID,VADE"_s;

QString id(qint64 value)
{
    // Ids follow a literal "0", so that an empty one still gives SQL that matches nothing.
    return u"0"_s + QString::number(value);
}

QString left(const QString &text, int n)
{
    return text.left(n);
}

struct KindInfo
{
    const char16_t *caption, *tag, *description, *table, *key;
};

// Indexed directly by the kind number, so the rows must stand in the order of the kind constants.
// The tag becomes the voucher's document number and the description its text; table and key name
// the rows that are listed and marked.
const KindInfo kDocumentKinds[OwnDocumentPosting::KindCount] = {
    {u"Alış Fatura", u"EntAlış", u"Alış Faturaları Entegrasyonu", u"FATURA", u"FATID"},
    {u"Satış Fatura", u"EntSatış", u"Satış Faturaları Entegrasyonu", u"FATURA", u"FATID"},
    {u"Çek Giriş B.", u"EntÇek", u"Çek Giriş Bordroları Entegrasyonu", u"CEKBORDRO",
     u"CEKBORDROID"},
    {u"Çek Çıkış B.", u"EntÇek", u"Çek Çıkış Bordroları Entegrasyonu", u"CEKBORDRO",
     u"CEKBORDROID"},
    {u"Çek Ödeme", u"EntÇek", u"Çek Ödemelerinin Entegrasyonu", u"CEKBORDRO", u"CEKBORDROID"},
    {u"Çek Tahsilat", u"EntÇek", u"Çek Tahsilatlarının Entegrasyonu", u"CEKBORDRO", u"CEKBORDROID"},
    {u"Cari İşlemler", u"EntCari", u"Cari İşlemler Entegrasyonu", u"CARIISL", u"CARIISLID"},
    {u"Alış İade", u"EntAlışI", u"Alış İade İşlemler Entegrasyonu", u"FATURA", u"FATID"},
    {u"Satış İade", u"EntSatışI", u"Satış İade İşlemler Entegrasyonu", u"FATURA", u"FATID"},
    {u"SMMakbuzu", u"EntSMM", u"Serbest Meslek Makbuzu Entegrasyonu", u"SMMAKBUZ", u"SMMAKBUZID"},
};

const KindInfo &info(int kind)
{
    // A kind out of range is clamped, not refused: -1 reads the first row of the table and a
    // number past the end reads the last.
    return kDocumentKinds[qBound(0, kind, OwnDocumentPosting::KindCount - 1)];
}

// The document kinds' own rows of their tables.
QString kindFilter(int kind)
{
    // The kinds that share a table are told apart here. Receipts have a table of their own and get
    // 1=1, which keeps the WHERE valid when ListSql appends its AND.
    switch (kind) {
    case OwnDocumentPosting::Purchase: return u"FATURA.TURADI IN ('ALIŞ','ALIS')"_s;
    case OwnDocumentPosting::Sale: return u"FATURA.TURADI IN ('SATIŞ','SATIS','PERAKENDE')"_s;
    case OwnDocumentPosting::PurchaseReturn:
        return u"FATURA.TURADI IN ('ALIŞ İADE','ALIS İADE','ALIS IADE')"_s;
    case OwnDocumentPosting::SaleReturn:
        return u"FATURA.TURADI IN ('SATIŞ İADE','SATIS İADE','SATIS IADE')"_s;
    case OwnDocumentPosting::ChequeIn: return u"CEKBORDRO.TIP = 'GIRIS'"_s;
    case OwnDocumentPosting::ChequeOut: return u"CEKBORDRO.TIP = 'CIKIS'"_s;
    case OwnDocumentPosting::ChequePayment: return u"CEKBORDRO.TIP = 'ODEME'"_s;
    case OwnDocumentPosting::ChequeCollection: return u"CEKBORDRO.TIP = 'TAHSI'"_s;
    case OwnDocumentPosting::Movement: return u"CARIISL.ISLTUR NOT IN ('FATURA','CEK')"_s;
    default: return u"1=1"_s;
    }
}

// A message naming a VAT rate as "%18".
QString rated(const QString &text, int rate)
{
    // The number is put in by replacement because the texts carry a literal percent sign: "%R"
    // with 18 becomes "%18".
    return QString(text).replace(u"%R"_s, u"%"_s + QString::number(rate));
}

bool purchaseSide(int kind)
{
    return kind == OwnDocumentPosting::Purchase || kind == OwnDocumentPosting::PurchaseReturn;
}

QDate dateOf(const QVariant &v)
{
    // Goes through the connection's own conversion and does not call toDate on the raw value, so
    // that dates are read the way the database layer stores them.
    return SqlConnection::fromStored(v, ColumnType::Date).toDate();
}

} // namespace

// ------------------------------------------------------------------------------ the row

OwnDocumentRow OwnDocumentRow::From(const std::function<QVariant(const QString &)> &value)
{
    // Takes a lookup function, so the row does not depend on where the values come from. The names
    // are the column aliases of ListSql. A NULL becomes an empty text, 0 or an invalid date; a
    // document without a counterparty account thus arrives with hesapId 0.
    OwnDocumentRow r;
    const auto text = [&](const char *name) { return value(QLatin1String(name)).toString(); };
    const auto number = [&](const char *name) { return value(QLatin1String(name)).toDouble(); };
    r.aciklama = text("ACIKLAMA");
    r.ozelKod = text("OZELKOD");
    r.unvani = text("UNVANI");
    r.unvani2 = text("UNVANI2");
    r.tur = text("TUR");
    r.eno = text("ENO");
    r.dovizKodu = text("DOVIZKODU");
    r.hesapId = value(u"HESAPID"_s).toLongLong();
    r.hesapId2 = value(u"HESAPID2"_s).toLongLong();
    r.kayitId = value(u"KAYITID"_s).toLongLong();
    r.tarih = dateOf(value(u"TARIH"_s));
    r.vade = dateOf(value(u"VADE"_s));
    r.kdv = number("KDV");
    r.toplam = number("TOPLAM");
    r.borc = number("BORC");
    r.alacak = number("ALACAK");
    r.dBorc = number("DBORC");
    r.dAlacak = number("DALACAK");
    r.dovizTutar = number("DOVIZTUTAR");
    r.durum = value(u"DURUM"_s).toInt();
    return r;
}

// ---------------------------------------------------------------------------- the kinds

QString OwnDocumentPosting::Caption(int kind)
{
    return QString::fromUtf16(info(kind).caption);
}
QString OwnDocumentPosting::Tag(int kind)
{
    return QString::fromUtf16(info(kind).tag);
}
QString OwnDocumentPosting::Description(int kind)
{
    return QString::fromUtf16(info(kind).description);
}
QString OwnDocumentPosting::Table(int kind)
{
    return QString::fromUtf16(info(kind).table);
}
QString OwnDocumentPosting::KeyField(int kind)
{
    return QString::fromUtf16(info(kind).key);
}
bool OwnDocumentPosting::IsInvoice(int kind)
{
    return kind == Purchase || kind == Sale || kind == PurchaseReturn || kind == SaleReturn;
}

const QList<int> &OwnDocumentPosting::Rates()
{
    // The one list of VAT rates. Reading the accounts, checking them and building the VAT lines
    // all walk it, so a new rate belongs here and not in those places.
    static const QList<int> rates{1, 8, 18, 26};
    return rates;
}

QString OwnDocumentPosting::PurchaseVatKey(int rate)
{
    // These texts are the names under which the settings are stored. The double blank after the
    // first word is part of the name; tidying it would make the stored account unreachable and
    // bring the default back.
    return u"Indirilecek  KDV Hesabi %"_s + QString::number(rate);
}
QString OwnDocumentPosting::PurchaseReturnVatKey(int rate)
{
    return u"Indirilecek  Iade KDV Hesabi %"_s + QString::number(rate);
}
QString OwnDocumentPosting::SaleVatKey(int rate)
{
    return u"Hesaplanacak KDV Hesabi %"_s + QString::number(rate);
}
QString OwnDocumentPosting::SaleReturnVatKey(int rate)
{
    return u"Hesaplanacak Iade KDV Hesabi %"_s + QString::number(rate);
}
QString OwnDocumentPosting::SaleVatDefault(int rate)
{
    // The rate is padded to three digits: 8 gives 391.01.008 and 18 gives 391.01.018.
    return u"391.01.%1"_s.arg(rate, 3, 10, QLatin1Char('0'));
}

// ------------------------------------------------------------------------- the accounts

OwnDocumentPosting::OwnDocumentPosting(SqlConnection &company)
    : m_db(company), m_writer(FSDM->CompanyOn(company))
{}

QString OwnDocumentPosting::setting(const QString &key, const QString &def) const
{
    return FSDM->GetSetting(Section, key, def);
}

qint64 OwnDocumentPosting::ReadAccount(const QString &key, const QString &def)
{
    // The setting holds an account code, while lines need the account's id. A code that UCHESAP
    // does not hold gives 0, which the checks read as "not defined". The result is kept under the
    // setting's name, the key by which it is looked up later.
    const QString code = setting(key, def).trimmed();
    const qint64 found =
        m_db.scalar(u"SELECT HESAPID FROM UCHESAP WHERE KODU = "_s + SqlDialect::quote(code))
            .toLongLong();
    m_accounts.insert(key, found);
    return found;
}

void OwnDocumentPosting::ReadAccounts()
{
    // Emptied first, so that nothing of an earlier reading stays. Purchase and sale rates default
    // to an account per rate, while the returns default to one account for all rates: 391.20 for
    // purchase returns and 191.20 for sale returns.
    m_accounts.clear();
    for (int rate : Rates()) {
        ReadAccount(PurchaseVatKey(rate), u"191.01.%1"_s.arg(rate, 3, 10, QLatin1Char('0')));
        ReadAccount(PurchaseReturnVatKey(rate), u"391.20"_s);
        ReadAccount(SaleVatKey(rate), SaleVatDefault(rate));
        ReadAccount(SaleReturnVatKey(rate), u"191.20"_s);
    }
    ReadAccount(u"Serbest Meslek Makbuzu KDV Hesabi"_s, u"191.10"_s);
    ReadAccount(u"Serbest Meslek Makbuzu Stopaj Hesabi"_s, u"360.10.003"_s);
    ReadAccount(u"Portfoydeki Cekler Hesabi"_s, u"101.01.001"_s);
    ReadAccount(u"Verilen Cekler Hesabi"_s, u"103.01.001"_s);
}

// ----------------------------------------------------------------------------- the list

QString OwnDocumentPosting::ListCondition(int kind, const QString &stateFilter,
                                          const QString &branch, const QDate &from, const QDate &to,
                                          const SqlDialect &d)
{
    // The filter comes with the bare column name, which is cut out so that only the comparison is
    // left to follow the COALESCE. For purchases "DURUM=0" turns into
    // "COALESCE(FATURA.DURUM,0)=0", which also finds rows whose state is NULL.
    const QString table = Table(kind);
    // A movement written without its state counts as not posted.
    QString c = u"COALESCE("_s + table + u".DURUM,0)"_s +
                QString(stateFilter).remove(u"DURUM"_s, Qt::CaseInsensitive);
    // An empty branch means no restriction, so documents of all branches are listed.
    if (!branch.isEmpty())
        c += u" AND "_s + table + u".SKODU = "_s + SqlDialect::quote(branch);
    if (IsInvoice(kind))
        c += u" AND FATURA.FIPTAL=0 "_s;
    // BETWEEN includes both ends, so one day is listed by passing the same date twice.
    c += u" AND "_s + table + u".TARIH BETWEEN "_s + d.dateLiteral(from) + u" AND "_s +
         d.dateLiteral(to);
    return c;
}

QString OwnDocumentPosting::ListSql(int kind, const QString &condition, const SqlDialect &d)
{
    // The four SELECTs give the same column names, so that OwnDocumentRow::From can read any kind.
    // Where a table has no such value a typed NULL or a constant stands in. The cast gives the
    // NULL a type, which a bare NULL in a derived table may lack.
    const QString nullInt = u"CAST(NULL AS INTEGER)"_s;
    const QString nullDate = u"CAST(NULL AS DATE)"_s;
    const QString nullFloat = u"CAST(NULL AS FLOAT)"_s;
    QString select;
    if (IsInvoice(kind)) {
        // Only sales carry a currency amount, the total divided by the invoice's rate: 1000 at a
        // rate of 4 gives 250. The condition also guards the division against a rate of 0.
        const QString currency =
            kind == Sale
                ? d.ifThenElse(u"FATURA.DOVIZKURU > 0"_s,
                               d.moneyRound(u"FATURA.GTOPLAM / FATURA.DOVIZKURU"_s), u"0"_s)
                : u"0"_s;
        select =
            u"SELECT FATURA.ACIKLAMA AS ACIKLAMA, FATURA.FATGRUP AS OZELKOD, C.HESAPID AS "
            "HESAPID, C.UNVANI AS UNVANI, FATURA.FATID AS KAYITID, FATURA.TARIH AS TARIH, "
            "FATURA.TURADI AS TUR, FATURA.FATNO AS ENO, FATURA.DOVIZKODU AS DOVIZKODU, "
            "FATURA.DURUM AS DURUM, FATURA.KDV AS KDV, FATURA.GTOPLAM AS TOPLAM, "
            "CASE WHEN FATURA.TUR = 1 THEN -2 ELSE -3 END AS CARIID2, %1 AS HESAPID2, "
            "CASE WHEN FATURA.TUR = 1 THEN 'GİDER' ELSE 'GELİR' END AS UNVANI2, "
            "CASE WHEN FATURA.TUR = 1 THEN 0 ELSE FATURA.GTOPLAM END AS BORC, "
            "CASE WHEN FATURA.TUR = 1 THEN FATURA.GTOPLAM ELSE 0 END AS ALACAK, "
            "0 AS DBORC, 0 AS DALACAK, %2 AS VADE, %3 AS DOVIZTUTAR FROM FATURA "
            "LEFT JOIN OMK_CARI C ON C.CARIID = FATURA.CARIID"_s.arg(nullInt, nullDate, currency);
    } else if (IsCheque(kind)) {
        // Two joins to the same view fetch both counterparties of the slip. Being LEFT JOINs they
        // keep a slip in the list when a counterparty is missing, and its account is then judged
        // by the checks at posting.
        select = u"SELECT CEKBORDRO.ACIKLAMA AS ACIKLAMA, CEKBORDRO.OZELKOD AS OZELKOD, "
                 "C.HESAPID AS HESAPID, C.UNVANI AS UNVANI, CEKBORDRO.CEKBORDROID AS KAYITID, "
                 "CEKBORDRO.TARIH AS TARIH, CEKBORDRO.TIP AS TUR, CEKBORDRO.ENO AS ENO, "
                 "'YTL' AS DOVIZKODU, CEKBORDRO.DURUM AS DURUM, %1 AS KDV, CEKBORDRO.TOPLAM AS "
                 "TOPLAM, CEKBORDRO.CARIID2 AS CARIID2, C2.HESAPID AS HESAPID2, C2.UNVANI AS "
                 "UNVANI2, 0 AS BORC, 0 AS ALACAK, 0 AS DBORC, 0 AS DALACAK, %2 AS VADE, "
                 "0 AS DOVIZTUTAR FROM CEKBORDRO LEFT JOIN OMK_CARI C ON C.CARIID = "
                 "CEKBORDRO.CARIID LEFT JOIN OMK_CARI C2 ON C2.CARIID = CEKBORDRO.CARIID2"_s.arg(
                     nullFloat, nullDate);
    } else if (kind == Movement) {
        // A currency amount equal to the lira amount is listed as 0, so the line carries a
        // currency figure only where it differs. TOPLAM adds both sides, each with NULL taken as
        // 0: BORC 0 and ALACAK 250 give 250.
        select = u"SELECT CARIISL.ACIKLAMA AS ACIKLAMA, CARIISL.OZELKOD AS OZELKOD, C.HESAPID "
                 "AS HESAPID, C.UNVANI AS UNVANI, CARIISL.CARIISLID AS KAYITID, CARIISL.TARIH "
                 "AS TARIH, CARIISL.ISLTUR AS TUR, CARIISL.EVRAKNO AS ENO, 'YTL' AS DOVIZKODU, "
                 "CARIISL.DURUM AS DURUM, %1 AS KDV, COALESCE(CARIISL.BORC,0) + "
                 "COALESCE(CARIISL.ALACAK,0) AS TOPLAM, CARIISL.CARIID2 AS CARIID2, C2.HESAPID "
                 "AS HESAPID2, C2.UNVANI AS UNVANI2, CARIISL.BORC AS BORC, CARIISL.ALACAK AS "
                 "ALACAK, CASE WHEN CARIISL.DBORC = CARIISL.BORC THEN 0 ELSE CARIISL.DBORC END "
                 "AS DBORC, CASE WHEN CARIISL.DALACAK = CARIISL.ALACAK THEN 0 ELSE "
                 "CARIISL.DALACAK END AS DALACAK, CARIISL.VADE AS VADE, 0 AS DOVIZTUTAR FROM "
                 "CARIISL LEFT JOIN OMK_CARI C ON C.CARIID = CARIISL.CARIID LEFT JOIN OMK_CARI "
                 "C2 ON C2.CARIID = CARIISL.CARIID2"_s.arg(nullFloat);
    } else {
        // The total is the gross fee plus VAT; the withholding is not taken off here but gets its
        // own line in receiptLines.
        select = u"SELECT SMMAKBUZ.ACIKLAMA AS ACIKLAMA, '' AS OZELKOD, C.HESAPID AS HESAPID, "
                 "C.UNVANI AS UNVANI, SMMAKBUZ.SMMAKBUZID AS KAYITID, SMMAKBUZ.TARIH AS TARIH, "
                 "'' AS TUR, SMMAKBUZ.BELGENO AS ENO, SMMAKBUZ.DOVIZKODU AS DOVIZKODU, "
                 "SMMAKBUZ.DURUM AS DURUM, SMMAKBUZ.KDVYUZDE AS KDV, SMMAKBUZ.BRUTUCRET + "
                 "SMMAKBUZ.KDVTUTAR AS TOPLAM, -2 AS CARIID2, %1 AS HESAPID2, 'GİDER' AS "
                 "UNVANI2, 0 AS BORC, 0 AS ALACAK, 0 AS DBORC, 0 AS DALACAK, %2 AS VADE, "
                 "0 AS DOVIZTUTAR FROM SMMAKBUZ LEFT JOIN OMK_CARI C ON C.CARIID = "
                 "SMMAKBUZ.CARIID"_s.arg(nullInt, nullDate);
    }
    // The outer SELECT allows sorting by the aliases whatever table they came from. Date comes
    // first because post opens a new voucher whenever the date changes.
    select += u" WHERE "_s + kindFilter(kind) + u" AND "_s + condition;
    return u"SELECT * FROM ("_s + select + u") AS TBL1  ORDER BY TARIH,UNVANI"_s;
}

QList<OwnDocumentRow> OwnDocumentPosting::ReadList(const QString &sql)
{
    // Forward-only reading is enough, as the rows are copied into the list in one pass. The text
    // is adapted to the dialect before it is run, but an error is reported with the text the
    // caller gave.
    QSqlQuery result = m_db.newQuery();
    result.setForwardOnly(true);
    const QString text = m_db.dialect().adaptSql(sql);
    WriteBatch(m_db).send(); // a write still waiting to go is read back here
    m_db.countSent();
    if (!result.exec(text))
        throw m_db.errorOf(result.lastError(), sql);
    QList<OwnDocumentRow> rows;
    while (result.next()) {
        const QSqlRecord record = result.record();
        rows << OwnDocumentRow::From([&](const QString &name) { return record.value(name); });
    }
    return rows;
}

// -------------------------------------------------------------------------- the posting

void OwnDocumentPosting::StartRun(int kind, const QString &branch, const QString &ozelKod)
{
    // Must be called before the first document of a run and whenever the kind changes: the caches
    // below depend on the kind, and the invoice statement has the kind's columns and account ids
    // written into it. Forgetting the writer's voucher and clearing the date make the first
    // document open a new head. The accounts of ReadAccounts are not touched.
    m_kind = kind;
    m_branch = branch;
    m_ozelKod = ozelKod;
    m_writer.Forget();
    m_date = QDate();
    // A run reads the checks' data afresh.
    m_endAccountsRead = false;
    m_endAccounts.clear();
    m_invoiceLines.clear();
    m_currencies.clear();
    m_invoiceSql.clear();
}

// Fills the caches that the checks read, so that these need no query per document. Run calls it
// with all rows; the later call for each single row then finds its key present and asks nothing.
void OwnDocumentPosting::prepare(const QList<OwnDocumentRow> &rows)
{
    if (!m_endAccountsRead) {
        QSqlQuery q = m_db.exec(u"SELECT HESAPID FROM UCHESAP"_s);
        while (q.next())
            m_endAccounts.insert(q.value(0).toLongLong());
        m_endAccountsRead = true;
    }
    QList<qint64> wanted;
    for (const OwnDocumentRow &row : rows) {
        // Invoices are looked up by document and movements by the second counterparty's account.
        // Cheques and receipts need neither and are skipped by the condition.
        const qint64 key = IsInvoice(m_kind) ? row.kayitId : row.hesapId2;
        if (IsInvoice(m_kind) ? m_invoiceLines.contains(key)
                              : m_kind != Movement || m_currencies.contains(key))
            continue;
        wanted << key;
        // The empty entry marks the key as asked for. A repeated key is therefore not wanted
        // twice, which across two chunks would append an invoice's lines twice, and a key without
        // rows is not queried again.
        if (IsInvoice(m_kind))
            m_invoiceLines.insert(key, {});
        else
            m_currencies.insert(key, QString());
    }
    const bool purchase = purchaseSide(m_kind);
    // In lists of a bounded length, so that a year's run stays a handful of queries.
    constexpr int kChunk = 1000;
    // With 2500 keys this makes three queries, starting at 0, 1000 and 2000; the last takes the
    // remaining 500.
    for (int from = 0; from < wanted.size(); from += kChunk) {
        QStringList ids;
        for (int i = from; i < qMin<int>(wanted.size(), from + kChunk); ++i)
            ids << QString::number(wanted.at(i));
        const QString in = ids.join(QLatin1Char(','));
        // The currency code is trimmed and put in upper case because movementLines compares it
        // with fixed codes. An account that is not found keeps its empty entry, which counts there
        // as lira.
        if (!IsInvoice(m_kind)) {
            QSqlQuery q = m_db.exec(u"SELECT HESAPID, COALESCE(TRIM(DOVTURU),'') FROM HESAP "
                                    "WHERE HESAPID IN ("_s +
                                    in + u")"_s);
            while (q.next())
                m_currencies.insert(q.value(0).toLongLong(),
                                    q.value(1).toString().trimmed().toUpper());
            continue;
        }
        // The purchase side takes the group account, rate and VAT from the purchase columns, the
        // sale side from the sale columns. The same choice is made in invoiceLinesSql; the two
        // must agree, or the checks would approve accounts other than those posted.
        QSqlQuery q = m_db.exec(
            u"SELECT V.FATID, V.HESAPID, V.KARTID, V.STOKADI, V.GRUPKODU, %1, %2, %3 FROM "
            "VWOMK_FATISL V WHERE V.FATID IN (%4) ORDER BY V.FATID, V.FATISLID"_s.arg(
                purchase ? u"V.MUHNHESAPID"_s : u"V.MUHGHESAPID"_s,
                purchase ? u"V.ALISKDV"_s : u"V.SATISKDV"_s,
                purchase ? u"V.NALISKDV"_s : u"V.NSATISKDV"_s, in));
        while (q.next()) {
            InvoiceLine l;
            l.account = q.value(1).toLongLong();
            // The NULL tests are kept as flags because the conversions below would hide them: a
            // missing card or group would look like an ordinary 0 or empty text.
            l.card = !q.value(2).isNull();
            l.name = q.value(3).toString();
            l.grouped = !q.value(4).isNull();
            l.groupCode = q.value(4).toString();
            l.groupAccount = q.value(5).toLongLong();
            // Rounded to a whole number so that it can serve as a key and be compared with the
            // entries of Rates().
            l.rate = qRound(q.value(6).toDouble());
            l.vat = q.value(7).toDouble();
            m_invoiceLines[q.value(0).toLongLong()] << l;
        }
    }
}

// Opens the voucher that the following documents of this date join. The date is remembered here
// because post compares it with the next row's.
void OwnDocumentPosting::insertHead(const OwnDocumentRow &row)
{
    VoucherHead head;
    head.date = row.tarih;
    head.numericNumber = true;
    head.keepNumber = true;
    head.description = Description(m_kind);
    head.documentNo = Tag(m_kind);
    head.specialCode = m_ozelKod.left(15);
    head.branch = m_branch;
    head.currencyTotals = false;
    m_writer.OpenHead(head);
    m_date = row.tarih;
}

void OwnDocumentPosting::checkEndAccount(qint64 hesapId, const QString &title)
{
    // The set holds the ids found in UCHESAP, so an account that exists elsewhere but is not in
    // that table is refused as well. The title only tells the user which counterparty to correct.
    if (!m_endAccounts.contains(hesapId))
        throw DbError(kCounterpartyMissing + title);
}

QString OwnDocumentPosting::description(const OwnDocumentRow &row) const
{
    // The form used when the setting does not ask for the document's own text. Number A12, id 7,
    // counterparty "Deniz Ltd" and type SATIŞ give "A12 no(7) Deniz Ltd SATIŞ".
    const QString other = row.eno + u" no("_s + QString::number(row.kayitId) + u") "_s +
                          left(row.unvani, 15) + QLatin1Char(' ') + row.tur;
    QString text;
    // Cheque kinds fall to the default and get an empty text, since chequeLines builds a text for
    // each cheque in SQL. The defaults differ: invoices use their own description unless the
    // setting says otherwise, movements only when it is switched on.
    switch (m_kind) {
    case Purchase:
    case PurchaseReturn:
        if (setting(u"Alis Faturasi Ent.Fatura Aciklamasini kullan"_s, u"1"_s) == "1"_L1)
            text = row.eno +
                   (m_kind == Purchase ? u" nl. AlisFat.Ent. "_s : u" nl. AlisIadeFat.Ent."_s) +
                   row.aciklama + QLatin1Char(' ');
        else
            text = other + u" Fat.Ent."_s;
        break;
    case Sale:
    case SaleReturn:
        if (setting(u"Satis Faturasi Ent.Fatura Aciklamasini kullan"_s, u"1"_s) == "1"_L1)
            text = row.eno + u" nl "_s + row.aciklama + QLatin1Char(' ');
        else
            text = other + u" Fat.Ent."_s;
        break;
    case Movement:
        if (setting(u"Cari Entegrasyonunda Aciklama alani kullan"_s, u"0"_s) == "1"_L1)
            text = row.aciklama + u" no("_s + row.eno + u") CariIslem Ent."_s;
        else
            text = other + u" C.isl.Ent."_s;
        break;
    case Receipt:
        text = row.eno + u" no("_s + QString::number(row.kayitId) + u") "_s + left(row.unvani, 15) +
               u" Serbest Meslek Makbuzu.Ent."_s;
        break;
    default: break;
    }
    // The line keeps what its column holds.
    return text.left(kLineTextWidth);
}

void OwnDocumentPosting::insertLines(const QString &select)
{
    m_writer.AddLines(kLineColumns, select);
}

// Refuses an invoice whose lines could not all be given an account. It works on the cached lines
// only, in three steps: the lines themselves, then the accounts of their groups, then the VAT
// accounts. The first fault found decides which message the user sees.
void OwnDocumentPosting::invoiceChecks(const OwnDocumentRow &row)
{
    const QList<InvoiceLine> lines = m_invoiceLines.value(row.kayitId);
    for (const InvoiceLine &l : lines) {
        // An account set on the line itself takes precedence, so neither card nor group is then
        // needed.
        if (l.account != 0) {
            if (!m_endAccounts.contains(l.account))
                throw DbError(u"Fatura satırındaki muhasebe hesabı tanımlanmamış! Stok Adı: "_s +
                              l.name);
            continue;
        }
        if (!l.card)
            throw DbError(
                u"Faturadaki stoğun stok kartı silinmiş. Lütfen faturayı düzeltiniz..."_s);
        if (!l.grouped)
            throw DbError(
                u"Stoğa ait stok grubu tanımlanmamış! Lütfen faturayı düzeltiniz... Stok Adı: "_s +
                l.name);
    }
    // A second pass, so that missing cards and groups of any line are reported before a missing
    // group account.
    for (const InvoiceLine &l : lines) {
        if (l.account != 0 || m_endAccounts.contains(l.groupAccount))
            continue;
        switch (m_kind) {
        case Purchase:
            throw DbError(u"Stoğa ait grubun muhasebe stok hesabı tanımlanmamış! StokGrup Kodu:"_s +
                          l.groupCode);
        case SaleReturn:
            throw DbError(
                u"Stoğa ait grubun muhasebe stok hesabı tanımlanmamış...Stok Grup Kodu:"_s +
                l.groupCode);
        default:
            throw DbError(
                u"Stoğa ait grubun muhasebe stok hesabi tanımlanmamış...StokGrup Kodu:"_s +
                l.groupCode);
        }
    }

    // The rates the invoice uses: each needs its account.
    QHash<int, double> vatOfRate;
    // VAT is added up per rate over the whole invoice: two lines at 18 with 10 and 8 give 18 under
    // that rate. A rate with lines but no VAT is still present as a key, which the return kinds
    // rely on below.
    for (const InvoiceLine &l : lines)
        vatOfRate[l.rate] += l.vat;
    // With one common account the separate rates do not matter, so the check per rate is skipped.
    // The account is the one set for 8 percent, the same that invoiceLinesSql writes.
    if (oneVatAccount()) {
        if (Account(vatKey(8)) == 0)
            throw DbError(rated(m_kind == Sale ? u"Hesaplanacak KDV hesabı %R tanımlanmamış!"_s
                                               : u"Hesaplanacak İade KDV Hesabı %R Tanımlayınız!"_s,
                                8));
        return;
    }
    for (int rate : Rates()) {
        if (!vatOfRate.contains(rate) || Account(vatKey(rate)) != 0)
            continue;
        const bool returned = m_kind == PurchaseReturn || m_kind == SaleReturn;
        // A return asks for the account of every rate it has lines of; a purchase or sale
        // only for a rate that gives VAT.
        if (!returned && !(vatOfRate.value(rate) > 0.001))
            continue;
        switch (m_kind) {
        case Purchase: throw DbError(rated(u"İndirilecek KDV hesabı %R tanımlanmamış!"_s, rate));
        case Sale: throw DbError(rated(u"Hesaplanacak KDV hesabı %R tanımlanmamış!"_s, rate));
        case PurchaseReturn:
            throw DbError(rated(u"İndirilecek İade KDV Hesabı %R Tanımlayınız!"_s, rate));
        default: throw DbError(rated(u"Hesaplanacak İade KDV Hesabı %R Tanımlayınız!"_s, rate));
        }
    }
}

bool OwnDocumentPosting::oneVatAccount() const
{
    // Only sales and sale returns can use the single account; the purchase side keeps an account
    // per rate whatever the setting says.
    return !purchaseSide(m_kind) &&
           setting(u"Satis Faturasi Ent.Tek KDV hesabi kullan"_s, u"0"_s) == "1"_L1;
}

QString OwnDocumentPosting::vatKey(int rate) const
{
    // Gives the setting name of the current kind. Checks and SQL both ask through it, so that the
    // account tested is the account posted.
    switch (m_kind) {
    case Purchase: return PurchaseVatKey(rate);
    case PurchaseReturn: return PurchaseReturnVatKey(rate);
    case Sale: return SaleVatKey(rate);
    default: return SaleReturnVatKey(rate);
    }
}

// Builds up to three kinds of line joined into one statement: goods per account and cost centre,
// VAT, and the counterparty with the invoice total. For a purchase of 100 with 18 VAT that is 100
// and 18 on the debit side against 118 on the credit side. Account ids of the VAT are written into
// the text, while the document's own values stay as marks.
QString OwnDocumentPosting::invoiceLinesSql() const
{
    const SqlDialect &d = m_db.dialect();
    const bool purchase = purchaseSide(m_kind);
    // Goods and VAT stand on the debit side of purchases and sales returns.
    const bool debit = m_kind == Purchase || m_kind == SaleReturn;
    const QString rateColumn = purchase ? u"V.ALISKDV"_s : u"V.SATISKDV"_s;
    const QString vatColumn = purchase ? u"V.NALISKDV"_s : u"V.NSATISKDV"_s;
    // Every rate has its part; a rate of no VAT gives no line by the HAVING, and a rate of
    // VAT without an account was refused by the checks. The marks take the values in the
    // order invoiceLines binds them.
    const QString head = u"SELECT CAST(? AS INTEGER),CAST(? AS INTEGER),CAST(? AS VARCHAR(50)),"_s;
    const auto where = [](const QString &alias) { return u" WHERE "_s + alias + u".FATID = ?"_s; };
    // Gives the debit and credit columns as a pair, with the amount on one side and 0 on the
    // other.
    const auto sides = [&](bool onDebit, const QString &amount) {
        return onDebit ? amount + u",0"_s : u"0,"_s + amount;
    };
    const QString noCentre = u"CAST(NULL AS VARCHAR(40)),CAST(NULL AS INTEGER)"_s;
    const QString noDate = u"CAST(NULL AS DATE)"_s;
    // The line's own account comes first, then the group's. The same expression stands in the
    // GROUP BY, so lines meeting on one account and cost centre become one voucher line.
    const QString account =
        u"COALESCE(V.HESAPID,"_s + (purchase ? u"V.MUHNHESAPID"_s : u"V.MUHGHESAPID"_s) + u")"_s;
    QStringList parts;
    parts << head + account + u","_s + sides(debit, d.moneyRound(u"SUM(V.NTUTAR)"_s)) +
                 u",0,0,0,0,V.SRMMRKKODU,V.SRMMRKID,"_s + noDate + u" FROM VWOMK_FATISL V"_s +
                 where(u"V"_s) + u" GROUP BY "_s + account + u",V.SRMMRKID,V.SRMMRKKODU"_s;
    if (oneVatAccount()) {
        // Takes the VAT from the invoice head instead of summing the lines, as the rates are not
        // separated here.
        parts << head + QString::number(Account(vatKey(8))) + u","_s +
                     sides(debit, d.moneyRound(u"F.KDV"_s)) + u",0,0,0,0,"_s + noCentre + u","_s +
                     noDate + u" FROM FATURA F"_s + where(u"F"_s);
    } else {
        // One part groups the rates, each onto its account, in the order of the rates.
        QString accounts = u"CASE "_s + rateColumn;
        QStringList rates;
        // Maps each rate to its account in a CASE. The rates are also collected for the IN list,
        // so the CASE has a branch for each row that gets through.
        for (int rate : Rates()) {
            accounts += u" WHEN "_s + QString::number(rate) + u" THEN "_s +
                        QString::number(Account(vatKey(rate)));
            rates << QString::number(rate);
        }
        accounts += u" END"_s;
        const QString amount = d.moneyRound(u"SUM("_s + vatColumn + u")"_s);
        // The inner query carries the rate as an extra column R to sort by; the outer one leaves
        // it out, so that this part has the same thirteen columns as the others. The limit of
        // 0.001 is the one used in invoiceChecks.
        parts << u"SELECT K,C,T,A,B,L,0,0,0,0,M,I,D FROM (SELECT CAST(? AS INTEGER) AS K,"
                 "CAST(? AS INTEGER) AS C,CAST(? AS VARCHAR(50)) AS T,"_s +
                     accounts + u" AS A,"_s + (debit ? amount : u"0"_s) + u" AS B,"_s +
                     (debit ? u"0"_s : amount) +
                     u" AS L,CAST(NULL AS VARCHAR(40)) AS M,CAST(NULL AS INTEGER) AS I,"_s +
                     noDate + u" AS D,"_s + rateColumn +
                     u" AS R FROM VWOMK_FATISL V WHERE V.FATID = ? AND "_s + rateColumn +
                     u" IN ("_s + rates.join(QLatin1Char(',')) + u") GROUP BY "_s + rateColumn +
                     u" HAVING SUM("_s + vatColumn + u") > 0.001 ORDER BY R) X"_s;
    }
    const QString currency =
        m_kind == Sale
            ? d.ifThenElse(u"F.DOVIZKURU > 0"_s, d.moneyRound(u"F.GTOPLAM / F.DOVIZKURU"_s), u"0"_s)
            : u"0"_s;
    // The counterparty stands opposite goods and VAT, hence the negated side. The currency amount
    // goes on the same side as the total: for a sale it fills DBORC and leaves DALACAK 0.
    parts << head + u"CAST(? AS INTEGER),"_s + sides(!debit, d.moneyRound(u"F.GTOPLAM"_s)) +
                 u","_s + (debit ? u"0,"_s + currency : currency + u",0"_s) + u",0,0,"_s +
                 noCentre + u","_s + noDate + u" FROM FATURA F"_s + where(u"F"_s);
    // UNION ALL keeps lines that happen to be equal; a plain UNION would merge them and change the
    // totals.
    return parts.join(u" UNION ALL "_s);
}

void OwnDocumentPosting::invoiceLines(const OwnDocumentRow &row, const QString &text)
{
    // One text for every invoice of the run, built at its first invoice, its values bound.
    if (m_invoiceSql.isEmpty())
        m_invoiceSql = invoiceLinesSql();
    // The amounts come back as written, so that the head's totals need no read of the
    // voucher's earlier lines.
    const qint64 k = row.kayitId, c = m_writer.Counter();
    // Thirteen values in the order of the marks: four for the goods, four for the VAT and five for
    // the counterparty, whose account id comes before the document key. Both forms of the VAT part
    // use the same four, so the list fits either.
    m_writer.AddLines(kLineColumns, m_invoiceSql,
                      {k, c, text, k, k, c, text, k, k, c, text, row.hesapId, k},
                      VoucherWriter::Way::AtOnce);
}

void OwnDocumentPosting::chequeChecks() const
{
    // Asks only for the accounts the kind can use. An outgoing slip needs both, because it may mix
    // the company's own cheques with ones taken from the portfolio.
    const bool portfolio = Account(u"Portfoydeki Cekler Hesabi"_s) != 0;
    const bool given = Account(u"Verilen Cekler Hesabi"_s) != 0;
    if ((m_kind == ChequeIn || m_kind == ChequeOut || m_kind == ChequeCollection) && !portfolio)
        throw DbError(u"Portfoydeki Çekler hesabı tanımlanmamış ya da hatalı tanımlanmış!"_s);
    if ((m_kind == ChequeOut || m_kind == ChequePayment) && !given)
        throw DbError(u"Verilen Çekler hesabı tanımlanmamış ya da hatalı tanımlanmış!"_s);
}

// Writes two lines for each cheque of the slip, a debit and a credit of the same amount, each with
// the cheque's own due date. The SELECT reads the cheques itself, so the row supplies only the
// slip's key and the counterparty's account.
void OwnDocumentPosting::chequeLines(const OwnDocumentRow &row)
{
    const SqlDialect &d = m_db.dialect();
    const qint64 portfolio = Account(u"Portfoydeki Cekler Hesabi"_s);
    const qint64 given = Account(u"Verilen Cekler Hesabi"_s);
    QString text;
    if (setting(u"Cek Bordrosu Entegresyonunda Aciklama Alanini Kullan"_s, u"1"_s) == "1"_L1) {
        // Kind 2's text has no blank before the slip's description, the others have one.
        const QString tail =
            m_kind == ChequeIn ? u"' nl. CekSenet Ent.'"_s : u"' nl. CekSenet Ent. '"_s;
        // The parts are wrapped against NULL because in standard SQL one NULL makes a whole
        // concatenation NULL, and the text would be lost.
        text = d.concat({d.ifNull(u"K.CEKNO"_s, u"''"_s),
                         SqlTextBuilders::substring(
                             d, d.concat({tail, d.ifNull(u"B.ACIKLAMA"_s, u"''"_s)}), 1, 72)});
    } else {
        // Without the slip's description the text is built from the cheque: day and month of the
        // due date, "/", number, blank, bank cut to 15 characters, comma, and owner cut to 18.
        text = d.concat({d.ifNull(SqlTextBuilders::dayMonth(d, u"K.VADE"_s), u"''"_s), u"'/'"_s,
                         d.ifNull(u"K.CEKNO"_s, u"''"_s), u"' '"_s,
                         d.ifNull(SqlTextBuilders::substring(d, u"K.BANKA"_s, 1, 15), u"''"_s),
                         u"','"_s,
                         d.ifNull(SqlTextBuilders::substring(d, u"K.SAHIBI"_s, 1, 18), u"''"_s)});
    }
    // Cut in SQL to the width of ACIKLAMA, since the parts together can be longer than the 50
    // characters description() keeps.
    text = SqlTextBuilders::substring(d, text, 1, kLineTextWidth);
    const QString cp = id(row.hesapId);
    const QString p = QString::number(portfolio), g = QString::number(given);
    QString debitAccount, creditAccount;
    switch (m_kind) {
    case ChequeIn:
        debitAccount = p;
        creditAccount = cp;
        break;
    case ChequeOut:
        debitAccount = cp;
        // Decided per cheque and not per slip: the company's own cheques and notes are credited to
        // the given-cheques account, others leave the portfolio.
        creditAccount = u"CASE WHEN K.TUR IN ('KENDI CEKIMIZ','KENDI SENEDIMIZ') THEN "_s + g +
                        u" ELSE "_s + p + u" END"_s;
        break;
    case ChequePayment:
        debitAccount = g;
        creditAccount = cp;
        break;
    default:
        debitAccount = cp;
        creditAccount = p;
        break;
    }
    const QString from = u" FROM CEKISL I INNER JOIN CEK K ON K.CEKID = I.CEKID INNER JOIN "
                         "CEKBORDRO B ON B.CEKBORDROID = I.CEKBORDROID WHERE I.CEKBORDROID = "_s +
                         id(row.kayitId);
    const QString head =
        u"SELECT B.CEKBORDROID,"_s + QString::number(m_writer.Counter()) + u","_s + text + u","_s;
    const QString tail = u",0,0,CAST(NULL AS VARCHAR(40)),CAST(NULL AS INTEGER),K.VADE"_s + from;
    // Both halves read the same cheques and differ only in account and side. The slip's currency
    // amount follows the side of the cheque amount.
    insertLines(head + debitAccount + u",K.TUTAR,0,B.DOVIZTUTAR,0"_s + tail + u" UNION ALL "_s +
                head + creditAccount + u",0,K.TUTAR,0,B.DOVIZTUTAR"_s + tail);
}

void OwnDocumentPosting::movementLines(const OwnDocumentRow &row, const QString &text)
{
    // The second counterparty takes the currency amounts on its own sides, and none when its
    // account is kept in lira.
    const QString currency = m_currencies.value(row.hesapId2);
    // An empty code counts as lira, which also covers an account for which prepare found no row.
    const bool lira =
        currency.isEmpty() || currency == "TL"_L1 || currency == "YTL"_L1 || currency == "TRY"_L1;
    // An invalid date has to reach the database as NULL, so it is replaced by an empty variant.
    const QVariant vade = row.vade.isValid() ? QVariant(row.vade) : QVariant();
    const qint64 c = m_writer.Counter();
    // The second line mirrors the first with the sides exchanged: a movement with BORC 100 debits
    // the first account by 100 and credits the second by 100. A currency amount changes sides in
    // the same way, or becomes 0 for a lira account.
    m_writer.AddLines(
        kLineColumns,
        u"VALUES (?,?,?,?,?,?,?,?,0,0,NULL,NULL,?),(?,?,?,?,?,?,?,?,0,0,NULL,NULL,?)"_s,
        {row.kayitId, c, text, row.hesapId, row.borc, row.alacak, row.dBorc, row.dAlacak, vade,
         row.kayitId, c, text, row.hesapId2, row.alacak, row.borc, lira ? 0.0 : row.dAlacak,
         lira ? 0.0 : row.dBorc, vade});
}

void OwnDocumentPosting::receiptChecks() const
{
    // Both accounts are required whatever the receipt's amounts are, because receiptLines writes
    // the VAT and withholding lines without a condition.
    if (Account(u"Serbest Meslek Makbuzu KDV Hesabi"_s) == 0)
        throw DbError(u"Serbest Meslek Makbuzu KDV hesabı tanımlanmamış ya da hatalı!"_s);
    if (Account(u"Serbest Meslek Makbuzu Stopaj Hesabi"_s) == 0)
        throw DbError(u"Serbest Meslek Makbuzu stopaj hesabı tanımlanmamış ya da hatalı!"_s);
}

void OwnDocumentPosting::receiptLines(const OwnDocumentRow &row, const QString &text)
{
    const SqlDialect &d = m_db.dialect();
    const qint64 vat = Account(u"Serbest Meslek Makbuzu KDV Hesabi"_s);
    const qint64 withholding = Account(u"Serbest Meslek Makbuzu Stopaj Hesabi"_s);
    const QString head = u"SELECT S.SMMAKBUZID,"_s + QString::number(m_writer.Counter()) + u","_s +
                         SqlDialect::quote(text) + u","_s;
    const QString tail = u",0,0,0,0,CAST(NULL AS VARCHAR(40)),CAST(NULL AS INTEGER),"
                         "CAST(NULL AS DATE) FROM SMMAKBUZ S WHERE S.SMMAKBUZID = "_s +
                         id(row.kayitId);
    // The text ends in the WHERE of the receipt's key, so whatever is appended after it narrows
    // that one SELECT.
    const auto line = [&](const QString &account, const QString &debit, const QString &credit) {
        return head + account + u","_s + debit + u","_s + credit + tail;
    };
    const QString zero = u"0"_s;
    // Debits the gross fee and the VAT, credits the amount received and the withholding. With a
    // fee of 1000, VAT 180, withholding 200 and 980 received, both sides come to 1180. The EXISTS
    // belongs to the fee line alone, the one whose account comes from the receipt itself.
    insertLines(
        line(u"S.MLYTHESAPID"_s, d.moneyRound(u"S.BRUTUCRET"_s), zero) +
        u" AND EXISTS (SELECT 1 FROM HESAP H WHERE H.HESAPID = S.MLYTHESAPID) UNION ALL "_s +
        line(QString::number(vat), d.moneyRound(u"S.KDVTUTAR"_s), zero) + u" UNION ALL "_s +
        line(id(row.hesapId), zero, d.moneyRound(u"S.ALINANTOPLAM"_s)) + u" UNION ALL "_s +
        line(QString::number(withholding), zero, d.moneyRound(u"S.STOPAJTUTAR"_s)));
}

void OwnDocumentPosting::post(const OwnDocumentRow &row)
{
    // Every check first, from what the run read before: a refused document sends nothing.
    checkEndAccount(row.hesapId, row.unvani);
    if (IsInvoice(m_kind))
        invoiceChecks(row);
    else if (IsCheque(m_kind))
        chequeChecks();
    else if (m_kind == Movement)
        checkEndAccount(row.hesapId2, row.unvani2);
    else
        receiptChecks();

    // The first document, or one of another date, opens a head; the rest join the open voucher.
    // Only the previous date is compared, so dates in the order 1, 2, 1 would open three heads.
    if (m_writer.Counter() == 0 || row.tarih != m_date)
        insertHead(row);
    else
        m_writer.Continue();
    const QString text = description(row);
    if (IsInvoice(m_kind))
        invoiceLines(row, text);
    else if (IsCheque(m_kind))
        chequeLines(row);
    else if (m_kind == Movement)
        movementLines(row, text);
    else
        receiptLines(row, text);
    // Runs inside the same Write as the lines. MUHFC keeps the voucher's counter, which links the
    // document to the voucher it went into.
    m_writer.Mark(Table(m_kind), u"DURUM = 1, MUHFC = ?"_s, KeyField(m_kind) + u" = ?"_s,
                  {m_writer.Counter(), row.kayitId});
}

// Posts a single document; StartRun must have been called for its kind. prepare stays outside
// Write, so its reading is done before the writing begins.
qint64 OwnDocumentPosting::PostRecordToLedger(const OwnDocumentRow &row)
{
    const QDate dateBefore = m_date;
    try {
        prepare({row});
        m_writer.Write([&] { post(row); });
    } catch (...) {
        // insertHead may already have set the date of the refused document. Putting it back keeps
        // the comparison in post tied to the last document that went through.
        m_date = dateBefore;
        throw;
    }
    return m_writer.Counter();
}

int OwnDocumentPosting::Run(const QList<OwnDocumentRow> &rows,
                            const std::function<void(int done)> &progress)
{
    int done = 0;
    try {
        // Reads the check data for the whole list at once; without it the call in
        // PostRecordToLedger would query for each document separately.
        prepare(rows);
    } catch (const DbError &e) {
        throw DbError(kRunFailed + e.message());
    }
    for (const OwnDocumentRow &row : rows) {
        // The first refused document ends the run with its reason after the common opening text.
        // Documents before it are not undone here. Errors of other types pass through unchanged.
        try {
            PostRecordToLedger(row);
        } catch (const DbError &e) {
            throw DbError(kRunFailed + e.message());
        }
        ++done;
        // Told the number of documents finished so far, after each one; an empty function is
        // allowed.
        if (progress)
            progress(done);
    }
    return done;
}

// ---------------------------------------------------------------------------- the marks

void OwnDocumentPosting::Unmark(SqlConnection &db, int kind, const QList<qint64> &ids)
{
    // All the marks are taken off in one transaction, so a failure midway leaves none of them half
    // done. The link to the voucher is cleared too, but the voucher itself is not touched.
    DbTransaction transaction(db);
    for (qint64 k : ids)
        db.exec(u"UPDATE "_s + Table(kind) + u" SET DURUM = 0, MUHFC = 0 WHERE "_s +
                KeyField(kind) + u" = "_s + id(k));
    transaction.commit();
}

void OwnDocumentPosting::SetMark(SqlConnection &db, int kind, qint64 key)
{
    // Sets the state alone and leaves MUHFC as it is, since a mark set by hand has no voucher to
    // point to.
    db.exec(u"UPDATE "_s + Table(kind) + u" SET DURUM = 1 WHERE "_s + KeyField(kind) + u" = "_s +
            id(key));
}

QList<OwnDocumentPosting::Count>
OwnDocumentPosting::SummaryCounts(SqlConnection &db, const QDate &from, const QDate &to)
{
    const SqlDialect &d = db.dialect();
    const QString dates =
        u" TARIH BETWEEN "_s + d.dateLiteral(from) + u" AND "_s + d.dateLiteral(to);
    // The position in this list is the position in the result: purchases, sales, incoming slips,
    // outgoing slips, movements. Invoices are split by the sign in TUR here and not by TURADI, so
    // returns are counted with whichever sign they carry.
    const QStringList sources{u"FATURA WHERE TUR = 1 AND"_s, u"FATURA WHERE TUR = -1 AND"_s,
                              u"CEKBORDRO WHERE TIP = 'GIRIS' AND"_s,
                              u"CEKBORDRO WHERE TIP = 'CIKIS' AND"_s,
                              u"CARIISL WHERE ISLTUR NOT IN ('CEK','FATURA') AND"_s};
    QList<Count> counts;
    for (const QString &source : sources) {
        QSqlQuery q = db.exec(u"SELECT SUM(CASE WHEN COALESCE(DURUM,0) = 0 THEN 1 ELSE 0 END), "
                              "COUNT(*) FROM "_s +
                              source + dates);
        q.next();
        // First the documents not yet posted, then all of them. Over no rows SUM gives NULL, which
        // toInt turns into 0, so an empty period counts as 0 of 0.
        counts << Count{q.value(0).toInt(), q.value(1).toInt()};
    }
    return counts;
}
