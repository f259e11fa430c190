// Current-account helpers: currency conversion of a movement, the brought-forward row of a
// counterparty and the document behind a movement.
#include "TFDM.h"

#include <QDialog>
#include <memory>

#include "TFSDM.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "forms/OmkForm.h"
#include "money/Money.h"

namespace {
const QString kCarriedRow = QStringLiteral("XDEVIRDEN GELENX");
}

void TFDM::ConvertCurrencyToLocal(TDDSet &row)
{
    if (row.State() == DataSetState::Browse)
        row.Edit();
    TField &currency = row.FieldByName(QStringLiteral("DOVIZ"));
    TField &debit = row.FieldByName(QStringLiteral("BORC"));
    TField &credit = row.FieldByName(QStringLiteral("ALACAK"));
    const double currencyDebit = row.FieldByName(QStringLiteral("DBORC")).AsFloat();
    const double currencyCredit = row.FieldByName(QStringLiteral("DALACAK")).AsFloat();
    const QString code = currency.AsString();
    if (code.isEmpty() || code == FSDM->MainCurrency) {
        debit.SetValue(currencyDebit);
        credit.SetValue(currencyCredit);
        currency.SetValue(FSDM->MainCurrency);
        return;
    }
    if (debit.AsFloat() != 0 || credit.AsFloat() != 0)
        return;
    const double rate = FSDM->GetExchangeRate(code, QStringLiteral("KUR3"),
                                              row.FieldByName(QStringLiteral("TARIH")).AsDate());
    if (rate == 1)
        FSDM->AskYesNo(QStringLiteral("Bugünkü ") + code + QStringLiteral(" Kuru Tanımsız 1 Kabul Edilecektir."));
    debit.SetValue(FSDM->RoundAmount(rate * currencyDebit));
    credit.SetValue(FSDM->RoundAmount(rate * currencyCredit));
}

void TFDM::CarryForwardCariBalances(qint64 cariId, const QDate &start)
{
    TSarvonaDB &db = FSDM->DB;
    const QString id = QString::number(cariId);
    const QString branch = FSDM->UserBranchCode;
    DbTransaction tx(db);
    // Only this counterparty's own brought-forward row: another card may be on screen with
    // its own at the same time.
    db.exec(QStringLiteral("DELETE FROM CARIISL WHERE ACIKLAMA=") + TFSDM::SqlQuote(kCarriedRow)
            + QStringLiteral(" AND CARIID=") + id);
    // A user without a branch carries the rows of every branch.
    QString sql = QStringLiteral("SELECT SUM(BORC) AS BORC,SUM(ALACAK) AS ALACAK,SUM(DBORC) AS DBORC,"
                                 "SUM(DALACAK) AS DALACAK,CARIID FROM CARIISLEM  WHERE TARIH <")
                  + FSDM->DateSqlLiteral(start) + QStringLiteral(" AND CARIID=") + id;
    if (!branch.isEmpty())
        sql += QStringLiteral(" AND  SKODU=") + TFSDM::SqlQuote(branch);
    sql += QStringLiteral(" GROUP BY CARIID");
    FSDM->RunSqlQ4(sql);
    TDDSet &sums = FSDM->q4;
    if (sums.Active() && !sums.IsEmpty()) {
        const auto sum = [&sums](const char *name) {
            return FSDM->RoundAmount(sums.FieldByName(QString::fromLatin1(name)).AsFloat());
        };
        const double debit = sum("BORC"), credit = sum("ALACAK");
        if (debit != 0 || credit != 0) {
            const QString day = FSDM->DateSqlLiteral(start);
            db.exec(QStringLiteral("INSERT INTO CARIISL (CARIID,TARIH,VADE,ACIKLAMA,EVRAKNO,BORC,ALACAK,DBORC,"
                                   "DALACAK,DOVIZ,SKODU) VALUES (")
                    + id + QLatin1Char(',') + day + QLatin1Char(',') + day + QLatin1Char(',')
                    + TFSDM::SqlQuote(kCarriedRow) + QStringLiteral(",'00000000',") + TFSDM::FloatToSqlText(debit)
                    + QLatin1Char(',') + TFSDM::FloatToSqlText(credit) + QLatin1Char(',')
                    + TFSDM::FloatToSqlText(sum("DBORC")) + QLatin1Char(',') + TFSDM::FloatToSqlText(sum("DALACAK"))
                    + QStringLiteral(",'YTL',") + TFSDM::SqlQuote(branch) + QLatin1Char(')'));
        }
    }
    sums.Close();
    tx.commit();
}

bool TFDM::ShowCariIslemSource(qint64 id, const QString &kind)
{
    TFSDM &sdm = *FSDM;
    const QString number = QString::number(id);
    if (id != -1 && (kind == QLatin1String("FATURA") || kind == QLatin1String("CEK"))) {
        const bool invoice = kind == QLatin1String("FATURA");
        if (!sdm.UserMayList(sdm.GroupCode, invoice ? QStringLiteral("FSSAFATURA") : QStringLiteral("FCEKBORDRO")))
            throw DbError(sdm.GroupCode + (invoice ? QStringLiteral(" Yetki Gurubunun Fatura Formunu Açmaya Yetkisi Yok")
                                                   : QStringLiteral(" Yetki Gurubunun Cek Bordro Formunu Açmaya Yetkisi Yok")));
        if (id > 0)
            sdm.OpenForm(invoice ? QStringLiteral("TFSSAFATURA") : QStringLiteral("TFCekBordro"), 1, true,
                         (invoice ? QStringLiteral("FATID=") : QStringLiteral("CEKBORDROID=")) + number);
        return true;
    }

    if (!sdm.UserMayList(sdm.GroupCode, QStringLiteral("CariIslem")))
        throw DbError(sdm.GroupCode + QStringLiteral(" Yetki Gurubunun CariIslem Formunu Açmaya Yetkisi Yok"));
    std::unique_ptr<QDialog> form(FormRegistry::instance().create(QStringLiteral("TFCariIsl2")));
    if (!form)
        throw DbError(QStringLiteral("TFCariIsl2 formu tanımlı değil"));
    form->setObjectName(QStringLiteral("FCariIsl2"));
    TDDSet *row = form->findChild<TDDSet *>(QStringLiteral("TCARIISL"));
    TDDSet *counterparties = form->findChild<TDDSet *>(QStringLiteral("TCARI"));
    if (!row)
        throw DbError(QStringLiteral("FCariIsl2: TCARIISL bulunamadı"));
    struct Closer {
        TDDSet *a, *b;
        ~Closer()
        {
            if (a)
                a->Close();
            if (b)
                b->Close();
        }
    } closer{row, counterparties};

    row->Close();
    row->eFilter = QStringLiteral("CARIISLID=") + number;
    try {
        row->Open();
    } catch (const DbError &e) {
        if (!sdm.AskYesNo(e.message() + QStringLiteral(" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
            return false;
        sdm.AddMissingColumns(*row);
        row->Open();
    }
    if (counterparties)
        counterparties->Open();
    if (id == -1) {
        row->Append();
        // A new movement opened from a counterparty card belongs to that card.
        if (QDialog *card = Forms::FindForm(QStringLiteral("FCARI")))
            if (OmkForm *f = OmkForm::of(card))
                if (TDDSet *list = f->ListDataSet(); list && list->Active() && list->RecNo() >= 0)
                    row->FieldByName(QStringLiteral("CARIID")).SetValue(list->FieldByName(QStringLiteral("CARIID")).Value());
    } else {
        if (row->IsEmpty())
            throw DbError(QStringLiteral("İstenılen Kayıt Bulunmadı"));
        row->Edit();
    }
    return Forms::ExecForm(form.get()) == 99;
}
