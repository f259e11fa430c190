// The voucher pair tFis / tFisSatir: handlers, totals, the line snapshot, voucher numbers,
// the one-transaction voucher write of the datasets and the voucher of a current-account
// movement (through the voucher writer).
#include "TFDM.h"

#include "ProgramProfile.h"
#include "TFSDM.h"
#include "db/SqlConnection.h"
#include "db/SqlDialect.h"
#include "dm/VoucherNumbers.h"
#include "dm/VoucherWriter.h"
#include "money/Money.h"

using namespace Qt::StringLiterals;

namespace {

QString counterText(TDDSet &d)
{
    return QString::number(d.FieldByName(u"COUNTER"_s).AsInteger());
}

} // namespace

// ------------------------------------------------------------------------ voucher heads

void TFDM::tFisNewRecord(TDDSet &d)
{
    d.FieldByName(u"FISTURU"_s).SetValue(u"MAHSUP"_s);
    d.FieldByName(u"COUNTER"_s).SetValue(m_sdm.NextCounterValue(u"MUHFIS"_s));
    d.FieldByName(u"TARIH"_s).SetValue(m_sdm.GetProgramDate());
    d.FieldByName(u"FISNO"_s).SetValue(NextMahsupFisNo());
}

void TFDM::tFisBeforePost(TDDSet &d)
{
    SumVoucherLines();
    TField &number = d.FieldByName(u"FISNO"_s);
    if (number.AsString().isEmpty())
        number.SetValue(NextFisNo(d.FieldByName(u"FISTURU"_s).AsString()));
}

void TFDM::tFisCalcFields(TDDSet &d)
{
    const double debit = d.FieldByName(u"BORC"_s).AsFloat();
    const double credit = d.FieldByName(u"ALACAK"_s).AsFloat();
    double bBakiye = debit - credit;
    double aBakiye = credit - debit;
    if (aBakiye >= 0)
        bBakiye = 0;
    else
        aBakiye = 0;
    d.FieldByName(u"BBAKIYE"_s).SetValue(bBakiye);
    d.FieldByName(u"ABAKIYE"_s).SetValue(aBakiye);
}

void TFDM::SumVoucherLines()
{
    if (!tFis.Active() || (tFis.State() == DataSetState::Browse && tFis.RecNo() < 0))
        return;
    tFis.Edit();
    const QString sql = u"SELECT SUM(BORC) AS TLBORC,SUM(ALACAK) AS TLALACAK,SUM(DBORC) AS "
                        "DVZBORC,SUM(DALACAK) AS DVZALACAK FROM "_s +
                        tFisSatir.TableNameFind() + u" WHERE FISCOUNTER = "_s + counterText(tFis);
    TField &debit = tFis.FieldByName(u"BORC"_s);
    TField &credit = tFis.FieldByName(u"ALACAK"_s);
    TField &currencyDebit = tFis.FieldByName(u"DBORC"_s);
    TField &currencyCredit = tFis.FieldByName(u"DALACAK"_s);
    const auto rounded = [this](double amount) {
        return Money::RoundAmount(amount, m_sdm.AmountDecimals);
    };
    if (m_sdm.QueryHasRows(sql)) {
        TDDSet &r = m_sdm.qRapor;
        debit.SetValue(rounded(r.FieldByName(u"TLBORC"_s).AsFloat()));
        credit.SetValue(rounded(r.FieldByName(u"TLALACAK"_s).AsFloat()));
        // Each side's currency total goes into its own column; a line snapshot being kept
        // means the caller sets them itself.
        if (VoucherLineSnapshot.isEmpty()) {
            currencyDebit.SetValue(rounded(r.FieldByName(u"DVZBORC"_s).AsFloat()));
            currencyCredit.SetValue(rounded(r.FieldByName(u"DVZALACAK"_s).AsFloat()));
        }
        if (debit.AsFloat() == 0)
            currencyDebit.SetValue(0.0);
        if (credit.AsFloat() == 0)
            currencyCredit.SetValue(0.0);
    } else {
        debit.SetValue(0.0);
        credit.SetValue(0.0);
        currencyDebit.SetValue(0.0);
        currencyCredit.SetValue(0.0);
    }
}

QString TFDM::NextFisNo(const QString &kind)
{
    return VoucherNumbers::ForCompany(Company()).Next(kind);
}

QString TFDM::NextMahsupFisNo()
{
    if (ProgramProfile::current().voucherHeadNumber ==
        ProgramProfile::VoucherHeadNumber::BranchScope)
        return NextFisNo(u"MAHSUP"_s);
    // Only heads nobody is filling go: a head being filled has its lines (head and lines are
    // saved together), so an empty head without lines was left behind. The whole-company
    // clean-up this replaces also took the heads of other branches, and heads whose lines
    // merely added up to nothing, leaving those lines without a head.
    const QString &branch = m_sdm.UserBranchCode;
    m_sdm.DB.exec(u"DELETE FROM FIS WHERE BORC=0 AND ALACAK=0 AND "_s +
                  (branch.isEmpty() ? u"(SKODU IS NULL OR SKODU='')"_s
                                    : u"SKODU="_s + SqlDialect::quote(branch)) +
                  u" AND NOT EXISTS (SELECT 1 FROM HESAPISL WHERE FISCOUNTER=FIS.[COUNTER])"_s);
    return VoucherNumbers(m_sdm.DB, branch, 7, VoucherNumbers::Scope::BranchPattern)
        .Next(u"MAHSUP"_s);
}

// ------------------------------------------------------------------------ voucher lines

void TFDM::tFisSatirNewRecord(TDDSet &d)
{
    d.FieldByName(u"HESAPID"_s).SetValue(1);
}

void TFDM::tFisSatirBeforePost(TDDSet &d)
{
    CheckLineCurrency(d.FieldByName(u"HESAPID"_s).AsInteger(), d.FieldByName(u"DBORC"_s).AsFloat(),
                      d.FieldByName(u"DALACAK"_s).AsFloat());
}

void TFDM::CheckLineCurrency(qint64 hesapId, double currencyDebit, double currencyCredit)
{
    if (m_sdm.GetSetting(u"Fis Girisi"_s, u"Dovizli hesaplara Döviz Girisi Zorunlu"_s, u"1"_s) !=
        "1"_L1)
        return;
    const QString currency = AccountCurrency(hesapId);
    if (!currency.isEmpty() && currencyDebit + currencyCredit == 0)
        throw DbError(u"Bu hesap için döviz girişi zorunludur."_s);
}

void TFDM::tFisSatirAfterPost(TDDSet &d)
{
    SumVoucherLines();
    LastLineDescription = d.FieldByName(u"ACIKLAMA"_s).AsString();
}

void TFDM::tFisSatirAfterDelete(TDDSet &)
{
    SumVoucherLines();
}

void TFDM::tFisSatirAfterScroll(TDDSet &d)
{
    if (tUCHESAP.Active() && d.RecNo() >= 0)
        tUCHESAP.Locate(u"HESAPID"_s, d.FieldByName(u"HESAPID"_s).Value());
}

void TFDM::tFisSatirCalcFields(TDDSet &) {}

void TFDM::SnapshotVoucherLines()
{
    struct Refresh
    {
        TDDSet &lines;
        ~Refresh()
        {
            try {
                lines.Requery();
                if (lines.Active())
                    lines.First();
            } catch (...) {
                // Nothing may leave a destructor; the lines stay as they were read before.
            }
        }
    } refresh{tFisSatir};
    VoucherLineSnapshot.clear();
    const auto amount = [this](const char *name) {
        return tFisSatir.FieldByName(QString::fromLatin1(name)).AsFloat();
    };
    const auto text = [this](const char *name, int size) {
        return tFisSatir.FieldByName(QString::fromLatin1(name)).AsString().left(size);
    };
    for (tFisSatir.First(); !tFisSatir.Eof(); tFisSatir.Next()) {
        VoucherLineRecord r;
        r.Description = text("ACIKLAMA", 50);
        r.CostCentre = text("MASMER", 40);
        r.SpecialCode = text("OZELKOD", 15);
        r.Amount = amount("BORC") - amount("ALACAK");
        r.Rate = amount("KUR");
        r.CurrencyAmount = amount("DBORC") - amount("DALACAK");
        r.Quantity = amount("MBORC") - amount("MALACAK");
        VoucherLineSnapshot.append(r);
    }
}

// ----------------------------------------------------- voucher of a current-account movement

bool TFDM::PostCariIslemToLedger(TDDSet &row, bool replace)
{
    TSarvonaDB &db = m_sdm.DB;
    const SqlDialect &d = db.dialect();
    const auto integerOf = [&row](const char *name) -> qint64 {
        const TField *f = row.FindField(QString::fromLatin1(name));
        return f ? f->AsInteger() : 0;
    };
    const QString id = QString::number(integerOf("CARIISLID"));
    QString kind = row.FieldByName(u"ISLTUR"_s).AsString();
    if (kind.trimmed().isEmpty())
        kind = row.FieldByName(u"ACIKLAMA"_s).AsString();
    const QString description = id + u" nolu "_s + kind + u" Cari İşlem Ent."_s;
    const QString cariId = QString::number(integerOf("CARIID"));
    const QString counterCariId = QString::number(integerOf("CARIID2"));

    // The cash box, bank or other card on the movement's other side is a counterparty of
    // its own; its ledger account is the counter line's account.
    const QString kindUpper = kind.trimmed().toUpper();
    const bool cash = kindUpper == "NAKIT"_L1 || kindUpper == "KASA"_L1;
    const QVariant counterAccount =
        db.scalar(u"SELECT HESAPID FROM OMK_CARI WHERE CARIID="_s + counterCariId);
    if (counterAccount.isNull() || counterAccount.toLongLong() == 0)
        throw DbError(u"Hesabin muhasebe planinda karti tanimli değil..."_s +
                      (cash ? u"KasaID:"_s : u"BankaID:"_s) + counterCariId + u" Tür:"_s + kind);
    const QString account = QString::number(counterAccount.toLongLong());
    if (!db.exec(u"SELECT HESAPID FROM HESAP  WHERE HESAP.HESAPID="_s + account).next())
        throw DbError(u"Hesabin muhasebe planinda karti tanimli değil...HesapID:"_s + account +
                      u" Tür:"_s + kind);
    if (!db.exec(u"SELECT CARI.HESAPID FROM HESAP,OMK_CARI AS CARI WHERE "
                 "HESAP.HESAPID=CARI.HESAPID   AND CARI.CARIID="_s +
                 cariId)
             .next())
        throw DbError(u"Carinin muhasebedeki hesabi tanımlanmamış...CariID:"_s + cariId);

    // The head takes the movement's date and its document number as the voucher's number.
    QSqlQuery source = db.exec(u"SELECT TARIH, EVRAKNO FROM CARIISL WHERE CARIISLID = "_s + id);
    source.next();
    const QString document = source.value(1).toString();
    VoucherHead head;
    head.date = SqlConnection::fromStored(source.value(0), ColumnType::Date).toDate();
    head.number = document.left(10);
    head.keepNumber = true;
    head.description = description.left(80);
    head.specialCode = document.isNull() ? QVariant() : QVariant(document.left(15));
    head.documentNo = id;
    head.currencyTotals = false;

    VoucherWriter writer(Company());
    writer.Write([&] {
        if (replace) {
            // Only the voucher this routine wrote for the movement: its number, kind and
            // description, and lines that all name the movement. A voucher typed by hand
            // with the same document number stays.
            const QString ours =
                u"BELGENO="_s + TFSDM::SqlQuote(id) +
                u" AND FISTURU='MAHSUP' AND ACIKLAMA LIKE "_s + TFSDM::SqlQuote(id + u" nolu %"_s) +
                u" AND NOT EXISTS (SELECT 1 FROM HESAPISL WHERE HESAPISL.FISCOUNTER = "
                "FIS.[COUNTER] AND "_s +
                d.ifNull(u"HESAPISL.KAYITID"_s, u"0"_s) + u" <> "_s + id + QLatin1Char(')');
            QStringList earlier;
            QSqlQuery found = db.exec(u"SELECT [COUNTER] FROM FIS WHERE "_s + ours);
            while (found.next())
                earlier << QString::number(found.value(0).toLongLong());
            if (!earlier.isEmpty()) {
                const QString list = earlier.join(QLatin1Char(','));
                db.exec(u"DELETE FROM OMK_HESAPISL WHERE FISCOUNTER IN ("_s + list +
                        QLatin1Char(')'));
                db.exec(u"DELETE FROM FIS WHERE [COUNTER] IN ("_s + list + QLatin1Char(')'));
            }
        }
        const QString counter = QString::number(writer.OpenHead(head));
        // Both lines as CARIISL reads them: the first account with the movement's sides, the
        // counter account with the sides exchanged. Each line names the movement.
        const QString lineText = TFSDM::SqlQuote(description.left(50));
        writer.AddLines(
            u"FISCOUNTER,ACIKLAMA,HESAPID,BORC,ALACAK,KAYITID"_s,
            u"SELECT %1, %2, CARI.HESAPID, CARIISL.BORC, CARIISL.ALACAK, %3 FROM OMK_CARI AS "
            "CARI, CARIISL WHERE CARI.CARIID = CARIISL.CARIID AND CARIISL.CARIISLID = %3 "
            "UNION ALL "
            "SELECT %1, %2, CARI.HESAPID, CARIISL.ALACAK, CARIISL.BORC, %3 FROM OMK_CARI AS "
            "CARI, CARIISL WHERE CARI.CARIID = CARIISL.CARIID2 AND CARIISL.CARIISLID = %3"_s.arg(
                counter, lineText, id));
    });
    return false;
}
