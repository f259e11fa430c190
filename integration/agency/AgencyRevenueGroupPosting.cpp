/*
 * Posts a selection of company invoices as one voucher, with the work done by SQL text instead of
 * a loop over rows. Post first checks the VAT accounts, rates, revenue mappings and
 * counterparties, then opens the head, inserts the lines that LineSelect describes and marks the
 * invoices, all three within one VoucherWriter::Write. The comma-joined ids select the same
 * invoices in the line checks, the lines and the marks. LoadSettings has to run before Post or
 * LineSelect, since it fills the VAT account codes that both use.
 */
#include "AgencyRevenueGroupPosting.h"

#include <QSqlQuery>

#include "TFSDM.h"
#include "data/TSarvonaDB.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "dm/VoucherWriter.h"

using namespace Qt::StringLiterals;

namespace {

// The statements of a run over thousands of invoices may take long; they get an hour, not
// the workstation's limit for a list.
class AgencyGroupTimeLimit
{
public:
    explicit AgencyGroupTimeLimit(SqlConnection &db) : m_db(db), m_before(db.commandTimeout())
    {
        // The former limit was read in the initializer list, before this change, and the
        // destructor puts it back even when a statement throws.
        m_db.setCommandTimeout(3600);
    }
    ~AgencyGroupTimeLimit() { m_db.setCommandTimeout(m_before); }

private:
    SqlConnection &m_db;
    int m_before;
};

QString agencyGroupIds(const QList<qint64> &invoices)
{
    // Only numbers reach the text, so it can stand in an IN clause unquoted. An empty list would
    // give IN (), and Post refuses one first.
    QStringList ids;
    for (qint64 id : invoices)
        ids << QString::number(id);
    return ids.join(u',');
}

// The net of an invoice line: the price times the quantity grossed up by the line's two
// discount rates; a rate of 100 leaves the line without a net.
const QString kAgencyGroupNet =
    u"L.BFIYAT * L.ADET / NULLIF(1 - COALESCE(L.SATIRIND,0) / 100.0, 0) "
    "/ NULLIF(1 - COALESCE(L.SATIRIND2,0) / 100.0, 0)"_s;

} // namespace

AgencyRevenueGroupPosting::AgencyRevenueGroupPosting(const PostingContext &context,
                                                     SqlConnection *hotel)
    : m_context(context), m_hotel(hotel)
{}

void AgencyRevenueGroupPosting::LoadSettings()
{
    m_vat8 = m_context.setting(u"Kdv 8 Hesabi"_s, u"391.01.008"_s).trimmed();
    m_vat18 = m_context.setting(u"Kdv 18 Hesabi"_s, u"391.01.018"_s).trimmed();
    if (m_vat8.isEmpty())
        throw DbError(u"Parametreler Bölümünden %8 KDV Hesabini tanımlayınız.."_s);
    if (m_vat18.isEmpty())
        throw DbError(u"Parametreler Bölümünden %18 KDV Hesabini tanımlayınız.."_s);
}

void AgencyRevenueGroupPosting::CheckVatAccounts() const
{
    SqlConnection &db = *m_context.company;
    // LineSelect reaches HESAP through a left join, so an unknown code would otherwise become a
    // VAT line with a null account.
    const auto known = [&db](const QString &code) {
        return db.scalar(u"SELECT COUNT(*) FROM HESAP WHERE KODU = ?"_s, {code}).toInt() > 0;
    };
    if (!known(m_vat8))
        throw DbError(u"KDV Hesabı (%8) Hesap Planında Tanımlı Değil.Kontrol Ediniz.."_s);
    if (!known(m_vat18))
        throw DbError(u"KDV Hesabı (%18) Hesap Planında Tanımlı Değil.Kontrol Ediniz.."_s);
}

void AgencyRevenueGroupPosting::checkLines(const QString &ids) const
{
    SqlConnection &db = *m_context.company;
    // A VAT line needs the account of its rate: only 8 and 18 have one.
    QSqlQuery rates = db.exec(u"SELECT DISTINCT KDV FROM FATISL WHERE FATID IN (%1) AND "
                              "COALESCE(KDV,0) <> 0 AND KDV <> 8 AND KDV <> 18"_s.arg(ids));
    if (rates.next())
        throw DbError(u"%%1 KDV Oranının Muhasebe Hesabı Tanımlı Değil.Kontrol Ediniz.."_s.arg(
            rates.value(0).toDouble()));
    // Every line's department and group has the branch's revenue account, and every invoice
    // its counterparty's account: a line without one would leave the voucher unbalanced.
    const QVariant unmapped = db.scalar(
        u"SELECT COUNT(*) FROM FATISL L LEFT JOIN DEPGGMUH M ON M.DEPT = L.DEPT AND "
        "M.GELIRGRUBU = L.GELIRGRUP AND M.SKODU = ? WHERE L.FATID IN (%1) AND M.HESAPID IS NULL"_s
            .arg(ids),
        {m_context.branch});
    // The left join gives a null account both for a missing mapping row and for one without an
    // account. The check matters because the revenue SELECT uses an inner join, which would drop a
    // line without a mapping row unnoticed.
    if (unmapped.toInt() > 0)
        throw DbError(u"Hesap ID Tanımsız Hesaplar Var. \r Gelir Grup Muhasebe Tanımlarınızı "
                      "Kontrol Ediniz..."_s);
    QSqlQuery parties =
        db.exec(u"SELECT F.FATNO FROM FATURA F LEFT JOIN OMK_CARI C ON C.CARIID = F.CARIID "
                "WHERE F.FATID IN (%1) AND C.HESAPID IS NULL"_s.arg(ids));
    if (parties.next())
        throw DbError(parties.value(0).toString() +
                      u" Nolu Faturanın Cari Muhasebe Hesabı Tanımlı Değil."_s);
}

QString AgencyRevenueGroupPosting::groupNames() const
{
    // The hotel's revenue groups as rows of literals, so that the one line statement on the
    // company connection can name them.
    QStringList rows;
    if (m_hotel && m_hotel->isOpen()) {
        QSqlQuery q = m_hotel->exec(u"SELECT KODU, ADI FROM GELIRGRUP"_s);
        while (q.next())
            rows << u"SELECT %1 AS KODU, %2 AS ADI"_s.arg(TFSDM::SqlQuote(q.value(0).toString()),
                                                          TFSDM::SqlQuote(q.value(1).toString()));
    }
    // With no open hotel connection or no groups, the select still has both columns but no rows,
    // so the join in LineSelect stays valid and the descriptions just lack the name.
    if (rows.isEmpty())
        return u"SELECT CAST(NULL AS VARCHAR(10)) AS KODU, CAST(NULL AS VARCHAR(40)) AS ADI "
               "WHERE 1=0"_s;
    return rows.join(u" UNION ALL "_s);
}

QString AgencyRevenueGroupPosting::LineColumns()
{
    // Matched by position with the outer SELECT of LineSelect, so both have to change together;
    // KAYITID receives the invoice's FATID and OZELKOD the letter F.
    return u"FISCOUNTER, HESAPID, BORC, ALACAK, KUR, DBORC, DALACAK, ACIKLAMA, KAYITID, "
           "OZELKOD, MASMERID"_s;
}

QString AgencyRevenueGroupPosting::LineSelect(const QList<qint64> &invoices, qint64 counter) const
{
    const SqlDialect &d = m_context.company->dialect();
    const QString ids = agencyGroupIds(invoices);
    // A null joined with || makes the whole text null in standard SQL, so each column is turned
    // into an empty string first.
    const auto text = [](const char *column) {
        return u"COALESCE(%1,'')"_s.arg(QLatin1String(column));
    };
    const QString head = text("F.FATNO") + u" || ' NL.' || "_s + text("F.TURADI");
    const QString special = text("F.OZELKOD1");
    // First in the UNION ALL, so its aliases name the columns of X and the other two selects match
    // by position. A zero or null DOVIZKURU gives a DBORC of 0 through NULLIF and COALESCE.
    const QString receivable =
        u"SELECT F.FATID AS FATID, 1 AS SIRA, C.HESAPID AS HESAPID, F.GTOPLAM AS BORC, "
        "0 AS ALACAK, F.DOVIZKURU AS KUR, COALESCE(F.GTOPLAM / NULLIF(F.DOVIZKURU,0), 0) AS "
        "DBORC, 0 AS DALACAK, %1 || ' ' || %2 || '-' || %3 || ' FATURA ENT' AS ACIKLAMA, "
        "0 AS MASMERID FROM FATURA F LEFT JOIN OMK_CARI C ON C.CARIID = F.CARIID "
        "WHERE F.FATID IN (%4)"_s.arg(head, text("C.UNVANI"), special, ids);
    // A price of 90, quantity 2 and first discount rate 10 give a net of 180 / 0.9 = 200, and 36
    // VAT at rate 18. Lines without a rate form a group worth nothing, which the outer WHERE
    // removes.
    const QString vat =
        u"SELECT V.FATID, 2, H.HESAPID, 0, V.TUTAR, 0, 0, 0, "
        "%1 || '-' || %2 || ' FATURA ENT', 0 FROM (SELECT L.FATID AS FATID, L.KDV AS KDV, "
        "SUM(%3 * L.KDV / 100) AS TUTAR FROM FATISL L WHERE L.FATID IN (%4) "
        "GROUP BY L.FATID, L.KDV) V INNER JOIN FATURA F ON F.FATID = V.FATID "
        "LEFT JOIN HESAP H ON H.KODU = CASE WHEN V.KDV = 8 THEN %5 WHEN V.KDV = 18 THEN %6 END"_s
            .arg(head, special, kAgencyGroupNet, ids, TFSDM::SqlQuote(m_vat8),
                 TFSDM::SqlQuote(m_vat18));
    // Per group code first, then per group name: groups of one name share a line.
    const QString revenue =
        u"SELECT R.FATID, 4, R.HESAPID, 0, SUM(R.TUTAR), 0, 0, 0, %1 || ' NL.' || "
        "SUBSTR(COALESCE(F.ACIKLAMA,''),1,25) || '-' || %2 || '-' || "
        "SUBSTR(COALESCE(G.ADI,''),1,20), R.MASMERID FROM (SELECT L.FATID AS FATID, "
        "L.KDV AS KDV, M.HESAPID AS HESAPID, M.MASMERID AS MASMERID, L.GELIRGRUP AS GELIRGRUP, "
        "SUM(%3) AS TUTAR FROM FATISL L INNER JOIN DEPGGMUH M ON M.DEPT = L.DEPT AND "
        "M.GELIRGRUBU = L.GELIRGRUP AND M.SKODU = %4 WHERE L.FATID IN (%5) GROUP BY L.FATID, "
        "L.KDV, M.HESAPID, M.MASMERID, L.GELIRGRUP) R INNER JOIN FATURA F ON F.FATID = R.FATID "
        "LEFT JOIN (%6) G ON G.KODU = R.GELIRGRUP GROUP BY R.FATID, R.KDV, R.HESAPID, "
        "R.MASMERID, G.ADI, F.FATNO, F.ACIKLAMA, F.OZELKOD1"_s.arg(
            text("F.FATNO"), special, kAgencyGroupNet, TFSDM::SqlQuote(m_context.branch), ids,
            groupNames());
    // Amounts stay unrounded until here, so each VAT or revenue sum is rounded once instead of
    // line by line.
    const QString debit = d.moneyRound(u"X.BORC"_s), credit = d.moneyRound(u"X.ALACAK"_s);
    // The values go in through one arg call, so text such as %2 inside a group name is not taken
    // for a placeholder. Lines that round to zero on both sides are dropped, and SIRA orders each
    // invoice as receivable, VAT, revenue.
    return u"SELECT %1, X.HESAPID, %2, %3, X.KUR, X.DBORC, X.DALACAK, X.ACIKLAMA, X.FATID, "
           "'F', X.MASMERID FROM (%4 UNION ALL %5 UNION ALL %6) X "
           "WHERE COALESCE(%2,0) <> 0 OR COALESCE(%3,0) <> 0 ORDER BY X.FATID, X.SIRA"_s.arg(
               QString::number(counter), debit, credit, receivable, vat, revenue);
}

qint64 AgencyRevenueGroupPosting::Post(const QList<qint64> &invoices)
{
    if (invoices.isEmpty())
        throw DbError(u"Önce Kaydı Seçiniz..."_s);
    const QString ids = agencyGroupIds(invoices);
    // The account checks fall here, before the head is opened, so a refusal comes before anything
    // is written.
    CheckVatAccounts();
    checkLines(ids);
    SqlConnection &db = *m_context.company;
    // One voucher has one date, the latest of the selection: invoices of 3 and 5 May are posted on
    // 5 May.
    const QDate date =
        SqlConnection::fromStored(
            db.scalar(u"SELECT MAX(TARIH) FROM FATURA WHERE FATID IN (%1)"_s.arg(ids)),
            ColumnType::Date)
            .toDate();
    const AgencyGroupTimeLimit limit(db);
    VoucherWriter writer(m_context.Company());
    qint64 counter = 0;
    writer.Write([&] {
        try {
            VoucherHead head;
            head.date = date;
            head.description = u"Acenta Faturaları Entegrasyonu"_s;
            head.specialCode = m_context.tag(Tag);
            head.branch = m_context.branch;
            head.authorised = m_context.user;
            if (FSDM->GetSetting(u"Fis"_s, u"Fisno YENI formatda olsun"_s, u"1"_s) == "1"_L1) {
                // The dated number is the day's highest plus one: drawn under the lock.
                writer.Numbers().Lock();
                QString number;
                ApplyDatedFisNo(writer.Company(), number, date);
                head.number = number;
                head.keepNumber = true;
            }
            // The counter has to exist before the lines are built, since LineSelect writes it into
            // each of them and Mark stores it on the invoices.
            counter = writer.OpenHead(head);
        } catch (const DbError &e) {
            throw DbError(u"Fiş Başlığı oluşturmada Hata. "_s + e.message());
        }
        try {
            writer.AddLines(LineColumns(), LineSelect(invoices, counter), {},
                            VoucherWriter::Way::AtOnce);
            // Reached only when the lines went in; a failure in AddLines skips the marks.
            writer.Mark(u"FATURA"_s, u"MUHASEBE = 'M', MUHFC = %1, DURUM = 1"_s.arg(counter),
                        u"FATID IN (%1)"_s.arg(ids));
        } catch (const DbError &e) {
            throw DbError(u"Fiş Satırlarını Oluşturmada Hata. "_s + e.message());
        }
    });
    return counter;
}
