/*
 * Lists the movements in CARIISL with account details looked up and amounts put into words. New
 * and changed rows go through the dialog that FDM opens, and the list is queried again when it
 * reports success; copying fills a new row here. Two guards recur. Posted rows, those with a DURUM
 * other than 0, need the finance password before they are edited or deleted, and the lock date is
 * tested on edit, delete and save.
 */
#include "TFSTCari.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "CariRules.h"
#include "locks/Locks.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormEditors.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// One text for the three places that test the lock date: BeforeEdit, KayitSil and BtnKaydetClick.
const QString kLocked = u"Kilit Tarihinden Önceki İşlemler Değişitirilip, Silinemez !"_s;

} // namespace

TFSTCari::TFSTCari() : TFStdOMK(nullptr, u"FSTCari"_s)
{
    setWindowTitle(u"Toplu Cari Islem"_s);
    ListTitle = u"TOPLU CARI ISLEM GIRISI"_s;
    tCari = new TDDSet(this, u"tCari"_s);
    tCari->eTableName = u"OMK_CARI"_s;
    tCari->eColumns = u"CARIID,UNVANI,VD,VDNO,ADRES1,ADRES2,SEHIR"_s;
    tDBG->eTableName = u"CARIISL"_s;
    tDBG->NonNegativeFields = CariRules::MovementAmounts();
    tDBG->eOrder = u"TARIH DESC"_s;
    const struct
    {
        const char *name, *key, *result, *caption;
    } lookups[] = {{"CARIUNVANI", "CARIID", "UNVANI", "Cari"},
                   {"CARIUNVANI2", "CARIID2", "UNVANI", "Karşı Hesap"},
                   {"VD", "CARIID", "VD", "Vergi Dairesi"},
                   {"VDNO", "CARIID", "VDNO", "Vergi No"},
                   {"ADRES1", "CARIID", "ADRES1", "Adres"},
                   {"ADRES2", "CARIID", "ADRES2", "Adres 2"},
                   {"SEHIR", "CARIID", "SEHIR", "Şehir"}};
    // All seven fields read from tCari. CARIUNVANI2 alone goes by the counter account in CARIID2,
    // the other six by CARIID.
    for (const auto &l : lookups)
        addLookupField(tDBG, l.name, tCari, l.key, l.result, QString::fromUtf8(l.caption), "CARIID",
                       100);
    // Calculated fields, not columns of CARIISL; calcWords fills them from the four amounts.
    for (const char *name : {"BORCYAZI", "ALACAKYAZI", "DBORCYAZI", "DALACAKYAZI"})
        tDBG->AddField(QLatin1String(name), ColumnType::Text, FieldKind::Calculated, 200);
    tDBG->OnCalcFields = [this](TDDSet &d) { calcWords(d); };
    tDBG->BeforeOpen = [this](TDDSet &) {
        // The lookup fields take their values from tCari, so it has to be open before the
        // movements are.
        if (!tCari->Active())
            tCari->Open();
    };
    const auto stamp = tDBG->OnNewRecord;
    tDBG->OnNewRecord = [stamp](TDDSet &d) {
        if (stamp)
            stamp(d);
        // The counter is raised by 10000, so a counter value of 5 gives document number 10005.
        d.FieldByName(u"EVRAKNO"_s)
            .SetValue(QString::number(FSDM->NextCounterValue(u"CARIEVRAKNO"_s) + 10000));
    };
    tDBG->BeforeEdit = [](TDDSet &d) {
        // This tests the date the row has before the change; BtnKaydetClick also tests the date
        // typed in.
        if (Locks::IsDateLocked(d.FieldByName(u"TARIH"_s).AsDate()))
            throw DbError(kLocked);
    };
    tDBG->FieldLabels = {{u"TARIH"_s, u"Tarih"_s},       {u"EVRAKNO"_s, u"Evrak No"_s},
                         {u"ACIKLAMA"_s, u"Açıklama"_s}, {u"ISLTUR"_s, u"İşlem"_s},
                         {u"BORC"_s, u"Borç"_s},         {u"ALACAK"_s, u"Alacak"_s},
                         {u"DBORC"_s, u"Döviz Borç"_s},  {u"DALACAK"_s, u"Döviz Alacak"_s},
                         {u"DOVIZ"_s, u"Döviz"_s},       {u"SKODU"_s, u"Şube"_s}};
    // Rows that a document made are light blue, other posted rows light red.
    tDBG->AfterOpen = [this](TDDSet &d) {
        auto *model = qobject_cast<TDDSetModel *>(DBG->model());
        if (!model)
            return;
        // The positions are looked up once per opening, since the colour function below is asked
        // row by row.
        const int invoice = d.FieldIndex(u"FATCOUNTER"_s), slip = d.FieldIndex(u"BORDROID"_s),
                  posted = d.FieldIndex(u"DURUM"_s);
        model->setRowColor([&d, invoice, slip, posted](int row) -> QColor {
            // A row number beyond the fetched ones has no values to read yet, so it gets no
            // colour.
            if (row >= d.FetchedCount())
                return {};
            // Tested before DURUM, so a posted row that came from an invoice is blue and not red.
            if (d.ValueAt(row, invoice).toLongLong() != 0 || d.ValueAt(row, slip).toLongLong() != 0)
                return QColor(186, 201, 254);
            if (d.ValueAt(row, posted).toLongLong() != 0)
                return QColor(255, 183, 183);
            return {};
        });
    };
    SetListDataSet(tDBG);

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    int row = 0;
    for (const FieldEditorSpec &s :
         {FieldEditorSpec{"ETarih", "TARIH", "Tarih"}, FieldEditorSpec{"EVade", "VADE", "Vade"}})
        placeEditor(g, row++, 0, tDBG, s, boundEditor<TDBDateEdit>(card, s.name, tDBG, s.field));
    for (const FieldEditorSpec &s : {FieldEditorSpec{"ECari", "CARIID", "Cari"},
                                     FieldEditorSpec{"EKarsi", "CARIID2", "Karşı Hesap"}}) {
        auto *box = boundEditor<TDBLookupComboBox>(card, s.name, tDBG, s.field);
        box->setKeyFieldNames(u"CARIID"_s);
        box->setListFieldNames(u"UNVANI"_s);
        // Both account boxes share the list that the lookup fields use, so neither needs a query
        // of its own.
        box->setListSource(tCari);
        placeEditor(g, row++, 0, tDBG, s, box);
    }
    const FieldEditorSpec texts[] = {
        {"EAciklama", "ACIKLAMA", "Açıklama"},   {"EEvrakNo", "EVRAKNO", "Evrak No"},
        {"EIslTur", "ISLTUR", "İşlem"},          {"EBorc", "BORC", "Borç"},
        {"EAlacak", "ALACAK", "Alacak"},         {"EDBorc", "DBORC", "Döviz Borç"},
        {"EDAlacak", "DALACAK", "Döviz Alacak"}, {"EDoviz", "DOVIZ", "Döviz"}};
    for (const FieldEditorSpec &s : texts)
        placeEditor(g, row++, 0, tDBG, s, boundEditor<TDBEdit>(card, s.name, tDBG, s.field));
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
}

// Puts the four amounts of a row into words. BORC and ALACAK are worded as local money, DBORC and
// DALACAK in the currency named by DOVIZ.
void TFSTCari::calcWords(TDDSet &d)
{
    TFSDM &sdm = *FSDM;
    const QString currency = d.FieldByName(u"DOVIZ"_s).AsString();
    d.FieldByName(u"BORCYAZI"_s).SetValue(sdm.AmountInWordsYtl(d.FieldByName(u"BORC"_s).AsFloat()));
    d.FieldByName(u"ALACAKYAZI"_s)
        .SetValue(sdm.AmountInWordsYtl(d.FieldByName(u"ALACAK"_s).AsFloat()));
    d.FieldByName(u"DBORCYAZI"_s)
        .SetValue(TFSDM::AmountInWordsByCurrency(currency, d.FieldByName(u"DBORC"_s).AsFloat()));
    d.FieldByName(u"DALACAKYAZI"_s)
        .SetValue(TFSDM::AmountInWordsByCurrency(currency, d.FieldByName(u"DALACAK"_s).AsFloat()));
}

// Makes the highlighted grid line the dataset's current row, so that edit, delete and copy act on
// the row the user sees marked. Without a highlighted line, or with one not fetched yet, the
// current row stays.
void TFSTCari::moveToGridRow()
{
    if (DBG->currentIndex().isValid() && DBG->currentIndex().row() < tDBG->FetchedCount())
        tDBG->MoveTo(DBG->currentIndex().row());
}

void TFSTCari::NewRecClick()
{
    // The key -1 with an empty kind asks for a new row.
    if (FDM->ShowCariIslemSource(-1, QString()))
        RequeryList();
}

void TFSTCari::EditRecClick()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    moveToGridRow();
    // A refused password ends the edit without a message from here.
    if (tDBG->FieldByName(u"DURUM"_s).AsInteger() != 0 && !FSDM->CheckFinancePassword())
        return;
    const qint64 invoice = tDBG->FieldByName(u"FATCOUNTER"_s).AsInteger();
    const qint64 slip = tDBG->FieldByName(u"BORDROID"_s).AsInteger();
    // The source document goes before the movement, and the invoice before the slip: FATCOUNTER 12
    // with BORDROID 7 opens invoice 12. With both 0 the movement itself is opened by its own key
    // and kind.
    const bool opened =
        invoice != 0 ? FDM->ShowCariIslemSource(invoice, u"FATURA"_s)
        : slip != 0  ? FDM->ShowCariIslemSource(slip, u"CEK"_s)
                     : FDM->ShowCariIslemSource(tDBG->FieldByName(u"CARIISLID"_s).AsInteger(),
                                                tDBG->FieldByName(u"ISLTUR"_s).AsString());
    if (opened)
        RequeryList();
}

void TFSTCari::KayitSil()
{
    if (CurrentPage() != 0 || !tDBG->Active() || tDBG->IsEmpty())
        return;
    // The row has to be settled first, because the password and lock tests below read its fields.
    moveToGridRow();
    if (tDBG->FieldByName(u"DURUM"_s).AsInteger() != 0 && !FSDM->CheckFinancePassword())
        return;
    if (Locks::IsDateLocked(tDBG->FieldByName(u"TARIH"_s).AsDate()))
        throw DbError(kLocked);
    // A missing right to delete is reported with an error, unlike a refused password, which just
    // returns.
    if (!FSDM->UserMayDelete(u"FSTCari"_s))
        throw DbError(u"Silme Yetkiniz Yok"_s);
    TFStdOMK::KayitSil();
}

void TFSTCari::CloneRecClick()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    moveToGridRow();
    // The values are gathered before Append, which makes the new row the current one and so hides
    // the row being copied.
    QVector<QPair<QString, QVariant>> values;
    for (int i = 0; i < tDBG->FieldCount(); ++i) {
        const TField &f = tDBG->Fields(i);
        // Looked-up and calculated fields follow from the stored ones. Empty fields are skipped so
        // that they don't overwrite what the new row was given by default.
        if (f.Kind != FieldKind::Data || f.IsNull())
            continue;
        // The copy needs its own key, keeps the document number it drew in OnNewRecord and must
        // not start as posted, so these fields are not carried over.
        if (f.FieldName == "CARIISLID"_L1 || f.FieldName == "EVRAKNO"_L1 ||
            f.FieldName == "DURUM"_L1 || f.FieldName == "MUHFC"_L1)
            continue;
        values << qMakePair(f.FieldName, f.Value());
    }
    tDBG->Append();
    for (const auto &v : std::as_const(values))
        tDBG->FieldByName(v.first).SetValue(v.second);
    Operation = u"COGALT"_s;
    WriteFormLog();
    RecordShow();
}

bool TFSTCari::BtnKaydetClick()
{
    if (tDBG->IsEditing()) {
        const QDate day = tDBG->FieldByName(u"TARIH"_s).AsDate();
        // The stored date counts as well as the typed one. Otherwise a row from the locked time
        // could be moved to today and so be changed; a new row has just its typed date tested.
        const QDate stored = tDBG->FieldByName(u"TARIH"_s).OldValue().toDate();
        if ((tDBG->State() == DataSetState::Edit && stored.isValid() &&
             Locks::IsDateLocked(stored)) ||
            (day.isValid() && Locks::IsDateLocked(day)))
            throw DbError(kLocked);
        TFSDM &sdm = *FSDM;
        // A period end that is not set puts no limit on that side. Both end days belong to the
        // period: from 1 January to 31 December, each of these two dates is accepted.
        if (day.isValid() && ((sdm.PeriodStart.isValid() && day < sdm.PeriodStart) ||
                              (sdm.PeriodEnd.isValid() && day > sdm.PeriodEnd)))
            throw DbError(u"Girilen tarih çalışma dönemi içinde değil. Tarihi düzeltiniz."_s);
    }
    return TFStdOMK::BtnKaydetClick();
}
