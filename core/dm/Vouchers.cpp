// The voucher pair tFis / tFisSatir: handlers, totals, the line snapshot, voucher numbers,
// the one-transaction voucher write and the voucher of a current-account movement.
#include "TFDM.h"

#include "TFSDM.h"
#include "dm/VoucherNumbers.h"
#include "money/Money.h"

namespace {

double rounded(double amount)
{
    return Money::RoundAmount(amount, FSDM->AmountDecimals);
}

QString counterText(TDDSet &d)
{
    return QString::number(d.FieldByName(QStringLiteral("COUNTER")).AsInteger());
}

} // namespace

// ------------------------------------------------------------------------ voucher heads

void TFDM::tFisNewRecord(TDDSet &d)
{
    d.FieldByName(QStringLiteral("FISTURU")).SetValue(QStringLiteral("MAHSUP"));
    d.FieldByName(QStringLiteral("COUNTER")).SetValue(FSDM->NextCounterValue(QStringLiteral("MUHFIS")));
    d.FieldByName(QStringLiteral("TARIH")).SetValue(FSDM->GetProgramDate());
    d.FieldByName(QStringLiteral("FISNO")).SetValue(NextFisNo(QStringLiteral("MAHSUP")));
}

void TFDM::tFisBeforePost(TDDSet &d)
{
    SumVoucherLines();
    TField &number = d.FieldByName(QStringLiteral("FISNO"));
    if (number.AsString().isEmpty())
        number.SetValue(NextFisNo(d.FieldByName(QStringLiteral("FISTURU")).AsString()));
}

void TFDM::tFisCalcFields(TDDSet &d)
{
    const double debit = d.FieldByName(QStringLiteral("BORC")).AsFloat();
    const double credit = d.FieldByName(QStringLiteral("ALACAK")).AsFloat();
    double bBakiye = debit - credit;
    double aBakiye = credit - debit;
    if (aBakiye >= 0)
        bBakiye = 0;
    else
        aBakiye = 0;
    d.FieldByName(QStringLiteral("BBAKIYE")).SetValue(bBakiye);
    d.FieldByName(QStringLiteral("ABAKIYE")).SetValue(aBakiye);
}

void TFDM::SumVoucherLines()
{
    if (!tFis.Active() || (tFis.State() == DataSetState::Browse && tFis.RecNo() < 0))
        return;
    tFis.Edit();
    const QString sql = QStringLiteral("SELECT SUM(BORC) AS TLBORC,SUM(ALACAK) AS TLALACAK,SUM(DBORC) AS "
                                       "DVZBORC,SUM(DALACAK) AS DVZALACAK FROM ")
                        + tFisSatir.TableNameFind() + QStringLiteral(" WHERE FISCOUNTER = ") + counterText(tFis);
    TField &debit = tFis.FieldByName(QStringLiteral("BORC"));
    TField &credit = tFis.FieldByName(QStringLiteral("ALACAK"));
    TField &currencyDebit = tFis.FieldByName(QStringLiteral("DBORC"));
    TField &currencyCredit = tFis.FieldByName(QStringLiteral("DALACAK"));
    if (FSDM->QueryHasRows(sql)) {
        TDDSet &r = FSDM->qRapor;
        debit.SetValue(rounded(r.FieldByName(QStringLiteral("TLBORC")).AsFloat()));
        credit.SetValue(rounded(r.FieldByName(QStringLiteral("TLALACAK")).AsFloat()));
        // Each side's currency total goes into its own column; a line snapshot being kept
        // means the caller sets them itself.
        if (VoucherLineSnapshot.isEmpty()) {
            currencyDebit.SetValue(rounded(r.FieldByName(QStringLiteral("DVZBORC")).AsFloat()));
            currencyCredit.SetValue(rounded(r.FieldByName(QStringLiteral("DVZALACAK")).AsFloat()));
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
    return VoucherNumbers::ForCompany().Next(kind);
}

// ------------------------------------------------------------------------ voucher lines

void TFDM::tFisSatirNewRecord(TDDSet &d)
{
    d.FieldByName(QStringLiteral("HESAPID")).SetValue(1);
}

void TFDM::tFisSatirBeforePost(TDDSet &d)
{
    if (FSDM->GetSetting(QStringLiteral("Fis Girisi"), QStringLiteral("Dovizli hesaplara Döviz Girisi Zorunlu"),
                         QStringLiteral("1"))
        != QLatin1String("1"))
        return;
    const QString currency = AccountCurrency(d.FieldByName(QStringLiteral("HESAPID")).AsInteger());
    if (!currency.isEmpty()
        && d.FieldByName(QStringLiteral("DBORC")).AsFloat() + d.FieldByName(QStringLiteral("DALACAK")).AsFloat() == 0)
        throw DbError(QStringLiteral("Bu hesap için döviz girişi zorunludur."));
}

void TFDM::tFisSatirAfterPost(TDDSet &d)
{
    SumVoucherLines();
    LastLineDescription = d.FieldByName(QStringLiteral("ACIKLAMA")).AsString();
}

void TFDM::tFisSatirAfterDelete(TDDSet &)
{
    SumVoucherLines();
}

void TFDM::tFisSatirAfterScroll(TDDSet &d)
{
    if (tUCHESAP.Active() && d.RecNo() >= 0)
        tUCHESAP.Locate(QStringLiteral("HESAPID"), d.FieldByName(QStringLiteral("HESAPID")).Value());
}

void TFDM::tFisSatirCalcFields(TDDSet &)
{
}

void TFDM::SnapshotVoucherLines()
{
    struct Refresh {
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

// ------------------------------------------------------------------- one-transaction write

void TFDM::WriteVoucher(const std::function<void()> &fill)
{
    DbTransaction tx(FSDM->DB);
    try {
        // Numbering waits for the other workstations from here to the commit, so the number
        // drawn for the head stays its own.
        const VoucherNumbers numbers = VoucherNumbers::ForCompany();
        numbers.Lock();
        fill();
        if (tFis.State() == DataSetState::Insert || tFis.State() == DataSetState::Edit) {
            TField &number = tFis.FieldByName(QStringLiteral("FISNO"));
            const QString kind = tFis.FieldByName(QStringLiteral("FISTURU")).AsString();
            const QString wanted = number.AsString().isEmpty() ? numbers.Next(kind) : number.AsString();
            const QString free = numbers.Free(kind, wanted, tFis.FieldByName(QStringLiteral("COUNTER")).AsInteger());
            if (free != number.AsString())
                number.SetValue(free);
            tFis.Post(); // totals the head from its lines first
        }
        tx.commit();
    } catch (...) {
        // The rows the datasets hold were never committed: drop them with the transaction.
        tFis.Cancel();
        tFis.Close();
        tFisSatir.Close();
        throw;
    }
}

// ----------------------------------------------------- voucher of a current-account movement

bool TFDM::PostCariIslemToLedger(TDDSet &row, bool replace)
{
    TSarvonaDB &db = FSDM->DB;
    const SqlDialect &d = db.dialect();
    const auto integerOf = [&row](const char *name) -> qint64 {
        const TField *f = row.FindField(QString::fromLatin1(name));
        return f ? f->AsInteger() : 0;
    };
    const QString id = QString::number(integerOf("CARIISLID"));
    QString kind = row.FieldByName(QStringLiteral("ISLTUR")).AsString();
    if (kind.trimmed().isEmpty())
        kind = row.FieldByName(QStringLiteral("ACIKLAMA")).AsString();
    const QString description = id + QStringLiteral(" nolu ") + kind + QStringLiteral(" Cari İşlem Ent.");
    const QString cariId = QString::number(integerOf("CARIID"));
    const QString counterCariId = QString::number(integerOf("CARIID2"));

    // The cash box, bank or other card on the movement's other side is a counterparty of
    // its own; its ledger account is the counter line's account.
    const QString kindUpper = kind.trimmed().toUpper();
    const bool cash = kindUpper == QLatin1String("NAKIT") || kindUpper == QLatin1String("KASA");
    const QVariant counterAccount =
        db.scalar(QStringLiteral("SELECT HESAPID FROM OMK_CARI WHERE CARIID=") + counterCariId);
    if (counterAccount.isNull() || counterAccount.toLongLong() == 0)
        throw DbError(QStringLiteral("Hesabin muhasebe planinda karti tanimli değil...")
                      + (cash ? QStringLiteral("KasaID:") : QStringLiteral("BankaID:")) + counterCariId
                      + QStringLiteral(" Tür:") + kind);
    const QString account = QString::number(counterAccount.toLongLong());
    if (!db.exec(QStringLiteral("SELECT HESAPID FROM HESAP  WHERE HESAP.HESAPID=") + account).next())
        throw DbError(QStringLiteral("Hesabin muhasebe planinda karti tanimli değil...HesapID:") + account
                      + QStringLiteral(" Tür:") + kind);
    if (!db.exec(QStringLiteral("SELECT CARI.HESAPID FROM HESAP,OMK_CARI AS CARI WHERE "
                                "HESAP.HESAPID=CARI.HESAPID   AND CARI.CARIID=")
                 + cariId)
             .next())
        throw DbError(QStringLiteral("Carinin muhasebedeki hesabi tanımlanmamış...CariID:") + cariId);

    DbTransaction tx(db);
    const qint64 counterValue = FSDM->NextCounterValue(QStringLiteral("MUHFIS"));
    if (counterValue <= 0)
        throw DbError(QStringLiteral("Sıradaki sayac no okunamıyor... SAYACOKU(\"MUHFIS\")"));
    const QString counter = QString::number(counterValue);

    if (replace) {
        // Only the voucher this routine wrote for the movement: its number, kind and
        // description, and lines that all name the movement. A voucher typed by hand with
        // the same document number stays.
        const QString ours =
            QStringLiteral("BELGENO=") + TFSDM::SqlQuote(id) + QStringLiteral(" AND FISTURU='MAHSUP' AND ACIKLAMA LIKE ")
            + TFSDM::SqlQuote(id + QStringLiteral(" nolu %"))
            + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM HESAPISL WHERE HESAPISL.FISCOUNTER = FIS.[COUNTER] AND ")
            + d.ifNull(QStringLiteral("HESAPISL.KAYITID"), QStringLiteral("0")) + QStringLiteral(" <> ") + id
            + QLatin1Char(')');
        QStringList earlier;
        QSqlQuery found = db.exec(QStringLiteral("SELECT [COUNTER] FROM FIS WHERE ") + ours);
        while (found.next())
            earlier << QString::number(found.value(0).toLongLong());
        if (!earlier.isEmpty()) {
            const QString list = earlier.join(QLatin1Char(','));
            db.exec(QStringLiteral("DELETE FROM OMK_HESAPISL WHERE FISCOUNTER IN (") + list + QLatin1Char(')'));
            db.exec(QStringLiteral("DELETE FROM FIS WHERE [COUNTER] IN (") + list + QLatin1Char(')'));
        }
    }

    const QString amount = d.ifNull(QStringLiteral("CARIISL.ALACAK"), QStringLiteral("0")) + QLatin1Char('+')
                           + d.ifNull(QStringLiteral("CARIISL.BORC"), QStringLiteral("0"));
    db.exec(QStringLiteral("INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,BORC,ALACAK,OZELKOD,BELGENO) "
                           "SELECT %1, CARIISL.TARIH, SUBSTR(CARIISL.EVRAKNO,1,10), 'MAHSUP', %2, %3, %3, "
                           "SUBSTR(CARIISL.EVRAKNO,1,15), %4 FROM CARIISL WHERE CARIISLID = %5")
                .arg(counter, TFSDM::SqlQuote(description.left(80)), amount, TFSDM::SqlQuote(id), id));
    // Both lines as CARIISL reads them: the first account with the movement's sides, the
    // counter account with the sides exchanged. Each line names the movement.
    const QString lineText = TFSDM::SqlQuote(description.left(50));
    db.exec(QStringLiteral("INSERT INTO OMK_HESAPISL (FISCOUNTER,ACIKLAMA,HESAPID,BORC,ALACAK,KAYITID) "
                           "SELECT %1, %2, CARI.HESAPID, CARIISL.BORC, CARIISL.ALACAK, %3 FROM OMK_CARI AS CARI, "
                           "CARIISL WHERE CARI.CARIID = CARIISL.CARIID AND CARIISL.CARIISLID = %3 "
                           "UNION ALL "
                           "SELECT %1, %2, CARI.HESAPID, CARIISL.ALACAK, CARIISL.BORC, %3 FROM OMK_CARI AS CARI, "
                           "CARIISL WHERE CARI.CARIID = CARIISL.CARIID2 AND CARIISL.CARIISLID = %3")
                .arg(counter, lineText, id));
    tx.commit();
    return false;
}
