/*
 * Builds the cheque and note card editor on one dataset, m_cards, which is either the data
 * module's shared one or the window's own list. Showing the window remembers the dataset's filter
 * and fills the pick lists; closing it puts the filter back on the shared dataset. A save runs
 * from BtnKaydetClick through saveCard, which stores the card and its plan row together or
 * restores what was typed. A pick goes through PickClick, which marks the card with the open
 * slip's id before the ordinary selection.
 */
#include "TFCekSenet.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "TFDM.h"
#include "TFSDM.h"
#include "cheques/TFCek.h"
#include "cheques/TFCekBordro.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "forms/StdFormRules.h"
#include "fs/ProgramFolder.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

const QString TFCekSenet::kCustomerCheque = u"Müşteri Çeki"_s;

namespace {

// A card as the plan row needs it, taken from the dataset's buffer.
PlanRows::Row planRowOfBuffer(TDDSet &d)
{
    return TFCekSenet::PlanRowOf(
        d.FieldByName(u"TURU"_s).AsString(), d.FieldByName(u"TUTAR"_s).AsFloat(),
        d.FieldByName(u"VADETAR"_s).Value().toDate(),
        d.FieldByName(u"DUZENLEMETAR"_s).Value().toDate(), d.FieldByName(u"NO"_s).AsString());
}

} // namespace

// The editors are bound to m_cards as they are made, so the dataset has to be chosen first. With
// the shared dataset, filter and open state outlive this window, which is why closeEvent treats
// the two cases differently.
TFCekSenet::TFCekSenet() : TFStdOMK(nullptr, u"FCekSenet"_s)
{
    setWindowTitle(u"Çek Senet Listesi"_s);
    // The cards are the data module's; a window made before the login has its own list.
    if (FDM) {
        m_cards = &FDM->tCekSenet;
    } else {
        m_cards = tDBG;
        tDBG->eTableName = u"CEKSENET"_s;
        tDBG->eOrder = u"VADETAR"_s;
    }
    SetListDataSet(m_cards);

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    int row = 0;
    // The three helpers take the member pointer by reference and set it. Each call also uses up
    // one grid row, so the order of the calls below is the order on the card.
    const auto combo = [&](TDBComboBox *&editor, const FieldEditorSpec &spec,
                           const QStringList &items, bool editable) {
        editor = boundEditor<TDBComboBox>(card, spec.name, m_cards, spec.field);
        editor->setEditable(editable);
        editor->setItems(items);
        placeEditor(g, row++, 0, m_cards, spec, editor);
    };
    const auto edit = [&](TDBEdit *&editor, const FieldEditorSpec &spec) {
        editor = boundEditor<TDBEdit>(card, spec.name, m_cards, spec.field);
        placeEditor(g, row++, 0, m_cards, spec, editor);
    };
    const auto date = [&](TDBDateEdit *&editor, const FieldEditorSpec &spec) {
        editor = boundEditor<TDBDateEdit>(card, spec.name, m_cards, spec.field);
        placeEditor(g, row++, 0, m_cards, spec, editor);
    };
    combo(DBCekSenet, {"DBCekSenet", "CEKSENET", "Çek/Senet"}, {u"CEK"_s, u"SENET"_s}, false);
    combo(DBTuru, {"DBTuru", "TURU", "Türü"}, {kCustomerCheque, u"Kendi Çekimiz"_s}, false);
    edit(DBNo, {"DBNo", "NO", "Çek No"});
    edit(DBPortfoyNo, {"DBPortfoyNo", "PORTFOYNO", "Portföy No"});
    combo(DBBanka, {"DBBanka", "BANKA", "Banka"},
          {u"AKBANK"_s, u"GARANTİ BANKASI"_s, u"İŞ BANKASI"_s, u"PAMUKBANK"_s, u"VAKIFBANK"_s,
           u"YAPI KREDİ"_s, u"ZİRAAT BANKASI"_s},
          true);
    combo(DBSube, {"DBSube", "SUBE", "Şube"}, {u"MERKEZ"_s, u"ÇARŞI"_s}, true);
    date(DBVadeTar, {"DBVadeTar", "VADETAR", "Vade Tarihi"});
    combo(DBDurum, {"DBDurum", "DURUM", "Durumu"},
          {u"Portföyde"_s, u"Bankada"_s, u"Tahsil Edildi"_s, u"Ciro Edildi"_s,
           u"Karşılıksız/Prot."_s, u"Cari Hesaba Çıktı"_s, u"Ödendi"_s, u"İptal Edildi"_s},
          false);
    edit(DBTutar, {"DBTutar", "TUTAR", "Tutar"});
    DBDovTuru = boundEditor<TDBLookupComboBox>(card, "DBDovTuru", m_cards, "DOVTURU");
    DBDovTuru->setKeyFieldNames(u"KODU"_s);
    DBDovTuru->setListFieldNames(u"KODU"_s);
    placeEditor(g, row++, 0, m_cards, {"DBDovTuru", "DOVTURU", "Döviz"}, DBDovTuru);
    combo(DBAlacakli, {"DBAlacakli", "ALACAKLI", "Alacaklı"}, {}, true);
    edit(DBAlacakliEk, {"DBAlacakliEk", "ALACAKLIEK", "Alacaklı Ek Bilgi"});
    edit(DBBorclu, {"DBBorclu", "BORCLU", "Borçlu"});
    edit(DBBorcluEk, {"DBBorcluEk", "BORCLUEK", "Borçlu Ek Bilgi"});
    date(DBDuzenlemeTar, {"DBDuzenlemeTar", "DUZENLEMETAR", "Düzenleme Tarihi"});
    date(DBCirolamaTar, {"DBCirolamaTar", "CIROLAMATAR", "Cirolama Tarihi"});
    edit(DBCirolayan, {"DBCirolayan", "CIROLAYAN", "Cirolayan"});
    edit(DBDevralan, {"DBDevralan", "DEVRALAN", "Devralan"});
    edit(DBCekNoEk, {"DBCekNoEk", "CEKNOEK", "Açıklama"});
    StdFormRules::addRecordCard(Panel3, card);

    // The pick enters the card into an open slip first.
    for (QPushButton *b : {SelectRec, SelectRecBYKCHE}) {
        disconnect(b, &QPushButton::clicked, this, nullptr);
        connectGuarded(b, &QPushButton::clicked, this, [this] { PickClick(); });
    }
}

// The kind alone decides the side: a card of 1500 with kCustomerCheque passes true to setAmounts,
// any other text passes false, an empty kind included. The same amount is given for both amount
// arguments.
PlanRows::Row TFCekSenet::PlanRowOf(const QString &kind, double amount, const QDate &due,
                                    const QDate &issued, const QString &number)
{
    PlanRows::Row r;
    r.vade = due;
    r.tarih = issued;
    r.kkodu = kind;
    r.eno = number;
    r.setAmounts(kind == kCustomerCheque, amount, amount);
    return r;
}

// Lines are trimmed and blank ones dropped, so "AKBANK", an empty line and " VAKIFBANK " give two
// items. The defaults stand in only when the file does not open; a file that opens but is empty
// gives an empty list.
QStringList TFCekSenet::ListFileItems(const QString &fileName, const QStringList &defaults)
{
    QFile file(ProgramFolder::resolve(fileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return defaults;
    QStringList items;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString item = line.trimmed();
        if (!item.isEmpty())
            items << item;
    }
    return items;
}

void TFCekSenet::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Handling them would replace the remembered filter with one set while the window
    // was in use.
    if (!event->spontaneous()) {
        m_openFilter = m_cards->eFilter;
        // The items already in the box serve as the defaults, so an unreadable file leaves the
        // list as it was.
        DBBanka->setItems(ListFileItems(u"Muhbanka.Tnm"_s, DBBanka->items()));
        DBSube->setItems(ListFileItems(u"Muhsube.Tnm"_s, DBSube->items()));
        FSDM->RunShowingErrors([this] {
            DBDovTuru->setListSql(u"SELECT KODU FROM DOVIZ ORDER BY KODU"_s);
            QStringList names;
            QSqlQuery q = FSDM->DB.exec(
                u"SELECT ACIKLAMA FROM HESAP WHERE (TIP = 'CARI') OR (TIP = 'ALICI') OR "
                "(TIP = 'SATICI') ORDER BY ACIKLAMA"_s);
            while (q.next())
                names << q.value(0).toString();
            DBAlacakli->setItems(names);
        });
    }
    TFStdOMK::showEvent(event);
}

void TFCekSenet::closeEvent(QCloseEvent *event)
{
    TFStdOMK::closeEvent(event);
    // A refused close leaves the window in use, so its dataset must stay open and filtered. The
    // window's own list has no other user and needs no restoring.
    if (!event->isAccepted() || m_cards == tDBG)
        return;
    m_cards->Close();
    m_cards->eFilter = m_openFilter;
}

bool TFCekSenet::BtnKaydetClick()
{
    // Required fields are checked before anything is written, and the log is reached only when
    // saveCard has not thrown.
    if (m_cards->Active() && m_cards->IsEditing()) {
        ZorunluAlanKontrol();
        saveCard();
        WriteFormLog();
    }
    // Nothing is left to save: the base ends the save as it always does.
    return TFStdOMK::BtnKaydetClick();
}

// Stores the card and its plan row in one transaction, throwing DbError when either fails.
// Everything needed afterwards is taken from the buffer before Post, because posting ends the
// insert or edit state and a failed plan row makes the list be read again.
void TFCekSenet::saveCard()
{
    TDDSet &d = *m_cards;
    // The branch is demanded only where the dataset has the SKODU field; a value of blanks counts
    // as empty.
    if (TField *branch = d.FindField(u"SKODU"_s); branch && branch->AsString().trimmed().isEmpty())
        throw DbError(u"Önce Şube Bilgisini Giriniz...."_s);
    const bool inserting = d.State() == DataSetState::Insert;
    // The values are kept by field position, which the restoring loop below relies on.
    QVariantList typed;
    for (int i = 0; i < d.FieldCount(); ++i)
        typed << d.Fields(i).Value();
    const PlanRows::Row plan = planRowOfBuffer(d);

    DbTransaction tx(FSDM->DB);
    try {
        d.Post();
        // With cached updates Post alone changes only the dataset, so the card has to be sent to
        // the database before the plan row is written for it.
        if (d.CachedUpdates)
            d.ApplyUpdates();
    } catch (const DbError &e) {
        throw DbError(u"Kayıt yapılamadı : "_s + e.message());
    }
    // Read after the card is written, since a new card has no id of its own before that.
    const qint64 counter = d.FieldByName(u"COUNTER"_s).AsInteger();
    try {
        PlanRows::SaveDocumentColumns(FSDM->DB, PlanRows::Owner::ChequeCard, counter, plan);
    } catch (const DbError &e) {
        // The rollback comes before the list is read again; otherwise the query would still see
        // the card written inside this transaction.
        tx.rollback();
        // The card is not stored: the list is read again and the card comes back as typed.
        RequeryList();
        // A new card is started afresh, while an existing one is found again by its id, because
        // reading the list again may have changed the current row.
        if (inserting) {
            d.Append();
        } else {
            d.Locate(u"COUNTER"_s, counter);
            d.Edit();
        }
        // COUNTER is skipped so that a retried new card does not carry the id of the rolled back
        // one. Fields that are not plain data are not set either.
        for (int i = 0; i < d.FieldCount() && i < typed.size(); ++i)
            if (d.Fields(i).Kind == FieldKind::Data && d.Fields(i).FieldName != "COUNTER"_L1)
                d.Fields(i).SetValue(typed.at(i));
        throw DbError(u"Plan kaydı kaydedilemediği için çek senet kaydı kaydedilemedi. Nedeni: "_s +
                      e.message());
    }
    tx.commit();
}

// Without an open slip, or with no card in the list, only the ordinary selection runs.
void TFCekSenet::PickClick()
{
    TDDSet &d = *m_cards;
    TFCekBordro *slip = TFCek::OpenSlip();
    if (slip && d.Active() && !d.IsEmpty()) {
        // The dataset is moved to the row highlighted in the grid, so that the slip's id is
        // written to the card the user sees selected.
        if (DBG->currentIndex().isValid())
            d.MoveTo(DBG->currentIndex().row());
        d.Edit();
        d.FieldByName(u"GIRISCOUNTER"_s).SetValue(slip->SlipId());
        d.Post();
        FSDM->ShowInfo(u"Çek Bordroya Eklendi !"_s);
    }
    SelectRecClick();
}
