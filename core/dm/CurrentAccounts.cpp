// Current-account helpers: currency conversion of a movement, the brought-forward row of a
// counterparty and the document behind a movement.
#include "TFDM.h"

#include <QDialog>
#include <memory>

#include "TFSDM.h"
#include "dm/CariBalance.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "forms/OmkForm.h"
#include "money/Money.h"

using namespace Qt::StringLiterals;

// Fills the local amounts BORC and ALACAK from the currency amounts DBORC and DALACAK. The row is
// changed but not posted; that is left to the caller.
void TFDM::ConvertCurrencyToLocal(TDDSet &row)
{
    // A row already being edited or inserted keeps its state.
    if (row.State() == DataSetState::Browse)
        row.Edit();
    TField &currency = row.FieldByName(u"DOVIZ"_s);
    TField &debit = row.FieldByName(u"BORC"_s);
    TField &credit = row.FieldByName(u"ALACAK"_s);
    const double currencyDebit = row.FieldByName(u"DBORC"_s).AsFloat();
    const double currencyCredit = row.FieldByName(u"DALACAK"_s).AsFloat();
    const QString code = currency.AsString();
    // No rate is needed here: the amounts are copied unrounded over whatever BORC and ALACAK held,
    // and an empty currency becomes the main one.
    if (code.isEmpty() || code == m_sdm.MainCurrency) {
        debit.SetValue(currencyDebit);
        credit.SetValue(currencyCredit);
        currency.SetValue(m_sdm.MainCurrency);
        return;
    }
    // In a foreign currency, local amounts already present win, so a second call does not convert
    // them again at another rate.
    if (debit.AsFloat() != 0 || credit.AsFloat() != 0)
        return;
    const double rate =
        m_sdm.GetExchangeRate(code, u"KUR3"_s, row.FieldByName(u"TARIH"_s).AsDate());
    if (rate == 1)
        m_sdm.AskYesNo(u"Bugünkü "_s + code + u" Kuru Tanımsız 1 Kabul Edilecektir."_s);
    // At a rate of 30, a DBORC of 10 gives a BORC of 300.
    debit.SetValue(m_sdm.RoundAmount(rate * currencyDebit));
    credit.SetValue(m_sdm.RoundAmount(rate * currencyCredit));
}

// Replaces the counterparty's brought-forward row by deleting it and inserting a fresh one from
// the sums before start, so repeated calls do not pile up rows.
void TFDM::CarryForwardCariBalances(qint64 cariId, const QDate &start)
{
    TSarvonaDB &db = m_sdm.DB;
    const QString id = QString::number(cariId);
    const QString branch = m_sdm.UserBranchCode;
    // The delete and the insert belong to one transaction, committed only at the end.
    DbTransaction tx(db);
    // Only this counterparty's own brought-forward row of this branch: another card, or the
    // same card in another branch, may be on screen with its own at the same time.
    db.exec(u"DELETE FROM CARIISL WHERE ACIKLAMA="_s + TFSDM::SqlQuote(CariBalance::kCarriedRow) +
            u" AND CARIID=0"_s + id + u" AND "_s +
            (branch.isEmpty() ? u"(SKODU IS NULL OR SKODU='')"_s
                              : u"SKODU="_s + TFSDM::SqlQuote(branch)));
    // A user without a branch carries the rows of every branch; rows carried for another
    // branch or date are no movements and stay out of the sums.
    CariBalance::Filter filter;
    filter.branch = branch;
    // The filter's end is inclusive, so the day before start keeps movements of the start day
    // itself out of the carried sums.
    filter.to = start.addDays(-1);
    filter.withoutCarried = true;
    const CariBalance::Sums sums = CariBalance::Read(db, id, filter);
    // Rounding comes before the zero test, so a tiny remainder of the floating-point sums does not
    // create a row.
    const double debit = m_sdm.RoundAmount(sums.borc), credit = m_sdm.RoundAmount(sums.alacak);
    // Debit and credit are carried side by side, not netted: 500 against 500 still writes a row
    // holding both.
    if (debit != 0 || credit != 0) {
        const QString day = m_sdm.DateSqlLiteral(start);
        db.exec(u"INSERT INTO CARIISL (CARIID,TARIH,VADE,ACIKLAMA,EVRAKNO,BORC,ALACAK,DBORC,"
                "DALACAK,DOVIZ,SKODU) VALUES ("_s +
                id + QLatin1Char(',') + day + QLatin1Char(',') + day + QLatin1Char(',') +
                TFSDM::SqlQuote(CariBalance::kCarriedRow) + u",'00000000',"_s +
                TFSDM::FloatToSqlText(debit) + QLatin1Char(',') + TFSDM::FloatToSqlText(credit) +
                QLatin1Char(',') + TFSDM::FloatToSqlText(m_sdm.RoundAmount(sums.dBorc)) +
                QLatin1Char(',') + TFSDM::FloatToSqlText(m_sdm.RoundAmount(sums.dAlacak)) +
                u",'YTL',"_s + TFSDM::SqlQuote(branch) + QLatin1Char(')'));
    }
    tx.commit();
}

// Opens what lies behind a movement: the invoice or cheque form for those kinds, else the
// movement's own dialog. An id of -1 asks for a new movement and goes to the dialog whatever the
// kind. A missing right throws DbError.
bool TFDM::ShowCariIslemSource(qint64 id, const QString &kind)
{
    TFSDM &sdm = m_sdm;
    const QString number = QString::number(id);
    if (id != -1 && (kind == "FATURA"_L1 || kind == "CEK"_L1)) {
        const bool invoice = kind == "FATURA"_L1;
        if (!sdm.UserMayList(sdm.GroupCode, invoice ? u"FSSAFATURA"_s : u"FCEKBORDRO"_s))
            throw DbError(sdm.GroupCode +
                          (invoice ? u" Yetki Gurubunun Fatura Formunu Açmaya Yetkisi Yok"_s
                                   : u" Yetki Gurubunun Cek Bordro Formunu Açmaya Yetkisi Yok"_s));
        // Without a positive id no form is opened, yet the call still returns true.
        if (id > 0)
            sdm.OpenForm(invoice ? u"TFSSAFATURA"_s : u"TFCekBordro"_s, 1, true,
                         (invoice ? u"FATID="_s : u"CEKBORDROID="_s) + number);
        return true;
    }

    if (!sdm.UserMayList(sdm.GroupCode, u"CariIslem"_s))
        throw DbError(sdm.GroupCode + u" Yetki Gurubunun CariIslem Formunu Açmaya Yetkisi Yok"_s);
    std::unique_ptr<QDialog> form(FormRegistry::instance().create(u"TFCariIsl2"_s));
    if (!form)
        throw DbError(u"TFCariIsl2 formu tanımlı değil"_s);
    form->setObjectName(u"FCariIsl2"_s);
    TDDSet *row = form->findChild<TDDSet *>(u"TCARIISL"_s);
    TDDSet *counterparties = form->findChild<TDDSet *>(u"TCARI"_s);
    // The movement dataset is required, while the counterparty dataset may be absent and is
    // checked before each use.
    if (!row)
        throw DbError(u"FCariIsl2: TCARIISL bulunamadı"_s);
    // Declared after the form, so it is destroyed first and closes the datasets while the form
    // that owns them still exists. This holds for each return and exception below.
    struct Closer
    {
        TDDSet *a, *b;
        ~Closer()
        {
            if (a)
                a->Close();
            if (b)
                b->Close();
        }
    } closer{row, counterparties};

    // Closed before the filter is set, so that the following Open reads with the new filter.
    row->Close();
    row->eFilter = u"CARIISLID="_s + number;
    try {
        // If opening fails, the user may have missing columns added and the open tried once more.
        // Refusing returns false; a second failure goes to the caller as an exception.
        row->Open();
    } catch (const DbError &e) {
        if (!sdm.AskYesNo(
                e.message() +
                u" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?"_s))
            return false;
        sdm.AddMissingColumns(*row);
        row->Open();
    }
    if (counterparties)
        counterparties->Open();
    if (id == -1) {
        row->Append();
        // A new movement opened from a counterparty card belongs to that card.
        if (QDialog *card = Forms::FindForm(u"FCARI"_s))
            if (OmkForm *f = OmkForm::of(card))
                if (TDDSet *list = f->ListDataSet(); list && list->Active() && list->RecNo() >= 0)
                    row->FieldByName(u"CARIID"_s).SetValue(list->FieldByName(u"CARIID"_s).Value());
    } else {
        // The movement may be gone by now, and there must be a row before Edit.
        if (row->IsEmpty())
            throw DbError(u"İstenılen Kayıt Bulunmadı"_s);
        row->Edit();
    }
    // Only a dialog result of 99 counts as true; closing the form in another way gives false.
    return Forms::ExecForm(form.get()) == 99;
}
