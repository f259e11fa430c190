#include "TFSSAFATURA.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "InvoicePayments.h"
#include "InvoiceRules.h"
#include "InvoiceTotals.h"
#include "locks/Locks.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLabel.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormShowing.h"
#include "data/TDDSetModel.h"
#include "grid/GridView.h"
#include "stock/StockFormParts.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

QPointer<TFSSAFATURA> g_instance;

// Calls `changed` for each watched field whose value a change of the record being edited
// altered, once per change, with the value it had (as its text); the writes the reactions
// make themselves start no reaction. A line's typing changes its record many times, so the
// watch keeps the fields' places and values and compares a field's texts only when its
// value is another.
class FieldWatch : public QObject
{
public:
    using Changed = std::function<void(const QString &field, const QVariant &old)>;
    FieldWatch(TDDSet *ds, QStringList fields, Changed changed)
        : QObject(ds)
        , m_ds(ds)
        , m_fields(std::move(fields))
        , m_index(m_fields.size(), -1)
        , m_values(m_fields.size())
        , m_changed(std::move(changed))
    {
        connect(ds, &TDDSet::stateChanged, this, [this] { snapshot(); });
        connect(ds, &TDDSet::rowChanged, this, [this] { check(); });
    }
    void snapshot()
    {
        const bool record = m_ds->Active() && (m_ds->RecNo() >= 0 || m_ds->IsEditing());
        for (qsizetype k = 0; k < m_fields.size(); ++k) {
            const TField *f = record ? field(k) : nullptr;
            m_values[k] = f ? f->Value() : QVariant();
        }
    }
    bool paused = false;

private:
    // The watched field k; its place is looked up again only when the fields changed.
    TField *field(qsizetype k)
    {
        int &i = m_index[k];
        if (i < 0 || i >= m_ds->FieldCount() || m_ds->Fields(i).FieldName != m_fields.at(k))
            i = m_ds->FieldIndex(m_fields.at(k));
        return i < 0 ? nullptr : &m_ds->Fields(i);
    }
    static bool sameValue(const QVariant &a, const QVariant &b)
    {
        return a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b;
    }
    void check()
    {
        if (paused || m_busy || !m_ds->IsEditing())
            return;
        QList<QPair<QString, QVariant>> changed;
        for (qsizetype k = 0; k < m_fields.size(); ++k) {
            const TField *f = field(k);
            if (!f)
                continue;
            const QVariant now = f->Value();
            if (sameValue(m_values.at(k), now))
                continue;
            // Another value of the same text (1 and 1.0) is no change.
            const QString was = TField::TextOf(m_values.at(k), f->DataType);
            if (was != TField::TextOf(now, f->DataType))
                changed << qMakePair(m_fields.at(k), QVariant(was));
            m_values[k] = now;
        }
        if (changed.isEmpty())
            return;
        m_busy = true;
        struct Done
        {
            FieldWatch *w;
            ~Done()
            {
                w->m_busy = false;
                w->snapshot();
            }
        } done{this};
        for (const auto &c : changed)
            m_changed(c.first, c.second);
    }
    TDDSet *m_ds;
    QStringList m_fields;
    QVector<int> m_index;       // each watched field's place in the dataset
    QVector<QVariant> m_values; // and its value at the last snapshot
    Changed m_changed;
    bool m_busy = false;
};

// Runs several writes into the record being edited with one announcement of the changed
// record: its editors and watches read it once, after the last write, not after each one.
template <class Writes>
void writeAtOnce(TDDSet *ds, Writes &&writes)
{
    if (!ds->IsEditing() || ds->signalsBlocked()) {
        writes();
        return;
    }
    const auto announce = [ds] {
        emit ds->rowChanged(ds->State() == DataSetState::Insert ? -1 : ds->RecNo());
    };
    {
        QSignalBlocker quiet(ds);
        try {
            writes();
        } catch (...) {
            quiet.unblock();
            announce();
            throw;
        }
    }
    announce();
}

TDDSet *table(QObject *owner, const char *name, const QString &tableName, const QString &order)
{
    auto *d = new TDDSet(owner, QLatin1String(name));
    d->eTableName = tableName;
    d->eOrder = order;
    return d;
}

QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

template <class Editor>
Editor *editor(QWidget *parent, const char *name, TDDSet *ds, const char *field)
{
    auto *e = new Editor(parent);
    e->setObjectName(QLatin1String(name));
    e->bind(ds, QLatin1String(field));
    return e;
}

// Editors of a table of (objectName, field, caption, member) in rows of three, captioned.
template <class Spec, size_t N, class LabelName>
void placeCaptioned(QGridLayout *grid, const Spec (&specs)[N], int firstRow, QWidget *parent,
                    TDDSet *ds, LabelName labelName)
{
    for (size_t i = 0; i < N; ++i) {
        const Spec &e = specs[i];
        using Editor = std::remove_pointer_t<std::remove_pointer_t<decltype(e.target)>>;
        *e.target = editor<Editor>(parent, e.name, ds, e.field);
        addCaptionedEditor(grid, firstRow + int(i) / 3, QString::fromUtf8(e.caption), *e.target,
                           labelName(e.name), (int(i) % 3) * 2);
    }
}

TDBLookupComboBox *lookup(QWidget *parent, const char *name, TDDSet *ds, const char *field,
                          TDDSet *list, const QString &key, const QString &shown)
{
    auto *e = editor<TDBLookupComboBox>(parent, name, ds, field);
    e->setKeyFieldNames(key);
    e->setListFieldNames(shown);
    e->setListSource(list);
    return e;
}

// A cell of the lines typed into or chosen from a list: the editor is an editable combo box
// with the texts offered for the cell's line, and what stands in it when it closes goes into
// the cell as if typed, so a price or unit outside the list can still be entered.
class PickListDelegate : public QStyledItemDelegate
{
public:
    using Choices = std::function<QStringList(int line)>;
    PickListDelegate(Choices choices, QObject *parent)
        : QStyledItemDelegate(parent), m_choices(std::move(choices))
    {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(u"PickList"_s);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        QStringList texts;
        FSDM->RunShowingErrors([&] { texts = m_choices(index.row()); });
        box->addItems(texts);
        box->completer()->setCompletionMode(QCompleter::InlineCompletion);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        box->setEditText(index.data(Qt::EditRole).toString());
        box->lineEdit()->selectAll(); // a key typed into the cell replaces its text
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        const QString text = static_cast<QComboBox *>(editor)->currentText();
        if (text != index.data(Qt::EditRole).toString())
            model->setData(index, text, Qt::EditRole);
    }

private:
    Choices m_choices;
};

} // namespace

TFSSAFATURA *TFSSAFATURA::Instance()
{
    return g_instance.data();
}

TFSSAFATURA::TFSSAFATURA() : TFStdOMK(nullptr, u"FSSAFATURA"_s)
{
    g_instance = this;
    setWindowTitle(u"Fatura"_s);
    PrintApproval = setting(u"Yazdırma Onayla Yapılsın"_s, u"0"_s) == "1"_L1;
    ExpectedPurchasePrice =
        setting(u"Alis faturalarinda beklenen alis fiyati kullanilsin"_s, u"0"_s) == "1"_L1;
    buildDataSets();
    buildRecordPage();
    buildLowerPages();
    buildMenu();
}

QString TFSSAFATURA::setting(const QString &key, const QString &def) const
{
    return FSDM->GetSetting(u"Fatura"_s, key, def).trimmed();
}

void TFSSAFATURA::buildDataSets()
{
    tDBG->eTableName = u"FATURA"_s;
    tDBG->eOrder = u"TARIH DESC"_s;
    tDBG->CachedUpdates = true;
    tDBG->FieldLabels = {{u"FATNO"_s, u"Fatura No"_s},  {u"TARIH"_s, u"Tarih"_s},
                         {u"TURADI"_s, u"Tür"_s},       {u"UNVANI"_s, u"Ünvanı"_s},
                         {u"GTOPLAM"_s, u"G.Toplam"_s}, {u"ONAKIT"_s, u"Ödenen"_s},
                         {u"VPARA"_s, u"Kalan"_s}};
    tDBG->OnNewRecord = [this](TDDSet &d) {
        tDBGNewRecord(d);
        newInvoice(d);
    };
    tDBG->BeforePost = [](TDDSet &d) {
        if (d.FieldByName(u"SKODU"_s).AsString().trimmed().isEmpty())
            throw DbError(u"Önce Şube Kodunu Seçiniz"_s);
        if (d.FieldByName(u"VADE"_s).IsNull())
            d.FieldByName(u"VADE"_s).SetValue(d.FieldByName(u"TARIH"_s).Value());
    };
    new FieldWatch(tDBG,
                   {u"CARIID"_s, u"TURADI"_s, u"DOVIZKODU"_s, u"TARIH"_s, u"ONAKIT"_s, u"OKK"_s,
                    u"OTICKET"_s, u"IND1"_s, u"IND3"_s, u"EK1"_s, u"EK3"_s, u"INDORAN2"_s,
                    u"EKORAN2"_s, u"YAZONAY"_s},
                   [this](const QString &f, const QVariant &old) { headChanged(f, old); });

    TSTOK = table(this, "TSTOK", u"STOK"_s, u"KODU"_s);
    TSTOK->eColumns = u"STOKID,KODU,ADI,BIRIM"_s;
    tFaturaIsl = table(this, "tFaturaIsl", u"FATISL"_s, u"FATISLID"_s);
    tFaturaIsl->CachedUpdates = true;
    tFaturaIsl->eFilter = u"FATID=:FATID"_s;
    tFaturaIsl->LinkParam(u"FATID"_s, tDBG);
    addLookupField(tFaturaIsl, "SKODU", TSTOK, "STOKID", "KODU", "Stok Kodu");
    addLookupField(tFaturaIsl, "SADI", TSTOK, "STOKID", "ADI", "Stok Adı");
    for (const char *name : {"NFIYAT", "TOPLAM"})
        tFaturaIsl->AddField(QLatin1String(name), ColumnType::Float, FieldKind::Calculated);
    tFaturaIsl->OnCalcFields = [](TDDSet &d) {
        InvoiceLineValues v;
        v.adet = d.FieldByName(u"ADET"_s).AsFloat();
        v.bFiyat = d.FieldByName(u"BFIYAT"_s).AsFloat();
        v.satirInd = d.FieldByName(u"SATIRIND"_s).AsFloat();
        v.satirInd2 = d.FieldByName(u"SATIRIND2"_s).AsFloat();
        d.FieldByName(u"NFIYAT"_s).SetValue(v.nFiyat());
        d.FieldByName(u"TOPLAM"_s).SetValue(v.toplam());
    };
    tFaturaIsl->BeforeInsert = [this](TDDSet &) {
        if (!tDBG->IsEditing() && tDBG->RecNo() >= 0)
            tDBG->Edit();
    };
    tFaturaIsl->OnNewRecord = [this](TDDSet &d) {
        d.FieldByName(u"FATID"_s).SetValue(CurrentFatId());
        d.FieldByName(u"ADET"_s).SetValue(1);
    };
    tFaturaIsl->BeforePost = [this](TDDSet &d) {
        if (d.FieldByName(u"STOKID"_s).AsInteger() == 0) {
            RDBD->setFocus();
            throw DbError(InvoiceRules::kChooseStock);
        }
        d.FieldByName(u"KODU"_s).Clear();
    };
    // The totals follow the stored lines once the typing pauses, not after each line: a
    // recalculation reads every line, and a save recalculates anyway.
    tFaturaIsl->AfterPost = [this](TDDSet &) {
        if (!Copying)
            ScheduleTotals();
    };
    tFaturaIsl->AfterDelete = tFaturaIsl->AfterPost;
    new FieldWatch(tFaturaIsl,
                   {u"BARKOD"_s, u"KODU"_s, u"STOKID"_s, u"FBIRIM"_s, u"FADET"_s, u"ADET"_s},
                   [this](const QString &f, const QVariant &) { lineChanged(f); });
    SetLinesDataSet(tFaturaIsl);

    tCari = table(this, "tCari", u"OMK_CARI"_s, u"UNVANI"_s);
    tCari->eColumns = u"CARIID,UNVANI,KODU,CGRUBU"_s;
    tCari->eFilter = u"TIP='CARI'"_s;
    tCari->eAllowedUpdateKinds = {};
    tFattur = table(this, "tFattur", u"FATTUR"_s, u"FATTURID"_s);
    tFatGrup = table(this, "tFatGrup", u"FATGRUP"_s, u"GRUPADI"_s);
    tDepo = table(this, "tDepo", u"DEPO"_s, u"DEPOADI"_s);
    tDoviz = table(this, "tDoviz", u"DOVIZ"_s, u"ADI"_s);
    for (TDDSet *d : {tFattur, tFatGrup, tDepo, tDoviz})
        d->eAllowedUpdateKinds = {};

    tOdeme = table(this, "tOdeme", u"CARIISLEM"_s, u"TARIH DESC"_s);
    tOdeme->eFilter = InvoicePayments::kPaymentsCondition;
    tOdeme->LinkParam(u"FATID"_s, tDBG);
    tOdeme->LinkParam(u"CARIID"_s, tDBG);
    tOdeme->eAllowedUpdateKinds = {};
    tOdeme->FieldLabels = {{u"TARIH"_s, u"Tarih"_s},        {u"EVRAKNO"_s, u"Evrak No"_s},
                           {u"ISLTUR"_s, u"Ödeme Sekli"_s}, {u"BORC"_s, u"Borç"_s},
                           {u"ALACAK"_s, u"Alacak"_s},      {u"ACIKLAMA"_s, u"Açıklama"_s}};
    tOdeme->AfterOpen = [](TDDSet &d) {
        for (int i = 0; i < d.FieldCount(); ++i)
            d.Fields(i).Visible = d.FieldLabels.contains(d.Fields(i).FieldName);
    };
    tMasMer = table(this, "tMasMer", u"MASMER"_s, u"KODU"_s);
    tMasMer->eColumns = u"MASMERID,KODU,ACIKLAMA"_s;
    // The line's cost centre shown by its name; the line keeps the id in SRMMRKID.
    TField &centre = tFaturaIsl->AddField(u"MASMERADI"_s, ColumnType::Text, FieldKind::Lookup, 50);
    centre.DisplayLabel = u"Masraf Merkezi"_s;
    centre.LookupDataSet = tMasMer;
    centre.KeyFields = u"SRMMRKID"_s;
    centre.LookupKeyFields = u"MASMERID"_s;
    centre.LookupResultField = u"ACIKLAMA"_s;
    tSATIST = table(this, "tSATIST", u"SATIST"_s, u"SATIST"_s);
    tSATIST->eColumns = u"SATISID,SATIST"_s;
    tBAYI = table(this, "tBAYI", u"BAYI"_s, u"BAYI"_s);
    tBAYI->eColumns = u"BAYIID,BAYI"_s;
    TUCHESAP = new TDDSet(this, u"TUCHESAP"_s);
    TUCHESAP->CommandText = u"SELECT HESAPID,KODU,ACIKLAMA,"_s +
                            FSDM->Dialect().concat({u"KODU"_s, u"' '"_s, u"ACIKLAMA"_s}) +
                            u" AS KODAD FROM HESAP WHERE UCHESAP=1 ORDER BY KODU"_s;
    // The line's account shown as its code and name; the line keeps the id in HESAPID.
    addLookupField(tFaturaIsl, "HESAPKODU", TUCHESAP, "HESAPID", "KODAD", "Muhasebe Kodu");
    for (TDDSet *d : {tMasMer, tSATIST, tBAYI, TUCHESAP})
        d->eAllowedUpdateKinds = {};

    // One row held in memory while the form lives; nothing of it is ever written.
    tG = new TDDSet(this, u"tG"_s);
    tG->CachedUpdates = true;
    tG->CommandText = u"SELECT 0 AS CBAKHESAPLA, 0.0 AS CARIBAKIYE, CAST('' AS VARCHAR(5)) AS "
                      "CARIDOVIZKODU"_s;
    FSDM->RunShowingErrors([this] {
        tG->Open();
        tG->Edit();
        tG->FieldByName(u"CBAKHESAPLA"_s)
            .SetValue(setting(u"Satış faturalarında cari hesap bakiyesi gözüksün"_s, u"0"_s) ==
                              "1"_L1
                          ? 1
                          : 0);
        tG->Post();
    });
    tDBG->AfterPost = [this](TDDSet &) {
        FSDM->RunShowingErrors([this] { RefreshCounterpartyBalance(); });
    };

    qKDV = new TDDSet(this, u"qKDV"_s);
    qKDV->eAllowedUpdateKinds = {};
    qKDV->BeforeOpen = [this](TDDSet &d) {
        d.CommandText = VatSummarySql(FSDM->Dialect(), QString::number(CurrentFatId()));
    };
}

void TFSSAFATURA::buildRecordPage()
{
    auto *head = new QWidget(Panel3);
    head->setObjectName(u"PHead"_s);
    auto *g = new QGridLayout(head);
    ECari = lookup(head, "ECari", tDBG, "CARIID", tCari, u"CARIID"_s, u"UNVANI;KODU"_s);
    addCaptionedEditor(g, 0, u"Cari"_s, ECari, u"LCari"_s, 0, 3);
    SpeedButton8 = namedButton(head, "SpeedButton8", u"..."_s);
    g->addWidget(SpeedButton8, 0, 4);
    EKartNo = new QLineEdit(head);
    EKartNo->setObjectName(u"EKartNo"_s);
    addCaptionedEditor(g, 0, u"Kart No"_s, EKartNo, u"LKartNo"_s, 5);
    ETarih = editor<TDBDateEdit>(head, "ETarih", tDBG, "TARIH");
    addCaptionedEditor(g, 1, u"Tarih"_s, ETarih, u"LTarih"_s, 0);
    EVade = editor<TDBDateEdit>(head, "EVade", tDBG, "VADE");
    addCaptionedEditor(g, 1, u"Vade"_s, EVade, u"LVade"_s, 2);
    ETur = lookup(head, "ETur", tDBG, "TURADI", tFattur, u"TURADI"_s, u"TURADI"_s);
    addCaptionedEditor(g, 1, u"Fatura Türü"_s, ETur, u"LTur"_s, 5);
    EFatNo = editor<TDBEdit>(head, "EFatNo", tDBG, "FATNO");
    addCaptionedEditor(g, 2, u"Fatura No"_s, EFatNo, u"LFatNo"_s, 0);
    BNoVer = namedButton(head, "BNoVer", u"Fat No"_s);
    g->addWidget(BNoVer, 2, 2);
    EDepo = lookup(head, "EDepo", tDBG, "DEPOID", tDepo, u"DEPOID"_s, u"DEPOADI"_s);
    addCaptionedEditor(g, 2, u"Depo"_s, EDepo, u"LDepo"_s, 5);
    EDoviz = lookup(head, "EDoviz", tDBG, "DOVIZKODU", tDoviz, u"KODU"_s, u"KODU;ADI"_s);
    addCaptionedEditor(g, 3, u"Döviz"_s, EDoviz, u"LDoviz"_s, 0);
    EKur = editor<TDBEdit>(head, "EKur", tDBG, "DOVIZKURU");
    addCaptionedEditor(g, 3, u"Kur"_s, EKur, u"LKur"_s, 2);
    ESube = editor<TDBEdit>(head, "ESube", tDBG, "SKODU");
    addCaptionedEditor(g, 3, u"Şube"_s, ESube, u"LSubeKodu"_s, 5);
    EAciklama = editor<TDBEdit>(head, "EAciklama", tDBG, "ACIKLAMA");
    addCaptionedEditor(g, 4, u"Açıklama"_s, EAciklama, u"LAciklama"_s, 0, 3);
    CBYazOnay = editor<TDBCheckBox>(head, "CBYazOnay", tDBG, "YAZONAY");
    CBYazOnay->setText(u"Yazdırma Onaylı"_s);
    CBYazOnay->setVisible(PrintApproval);
    g->addWidget(CBYazOnay, 2, 3);
    SBKDV = namedButton(head, "SBKDV", u"KDV &Ayır"_s);
    g->addWidget(SBKDV, 4, 5);
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, head);

    LinesModel = new PageLinesModel(tFaturaIsl, RDBD);
    LinesModel->setColumns({{u"SKODU"_s, u"Stok Kodu"_s, true},
                            {u"SADI"_s, u"Stok Adı"_s, false},
                            {u"ADET"_s, u"Miktar"_s, true},
                            {u"FBIRIM"_s, u"Birim"_s, true},
                            {u"BFIYAT"_s, u"Br.Fiyat"_s, true},
                            {u"SATIRIND"_s, u"İsk.%"_s, true},
                            {u"KDV"_s, u"KDV"_s, true},
                            {u"TOPLAM"_s, u"Tutar"_s, false},
                            {u"HESAPKODU"_s, u"Muhasebe Kodu"_s, true},
                            {u"MASMERADI"_s, u"Masraf Merkezi"_s, true}});
    // A code typed into the line: the card with that code, else a barcode; none empties it.
    LinesModel->setResolver(u"SKODU"_s, u"STOKID"_s, [](const QString &typed) {
        QVariant id = InvoiceRules::StockOfCode(FSDM->DB, typed);
        if (id.isNull())
            id = InvoiceRules::StockOfBarcode(FSDM->DB, typed);
        return id;
    });
    // A cost centre typed or chosen by its name (else its code); none empties the line's.
    LinesModel->setResolver(u"MASMERADI"_s, u"SRMMRKID"_s, [](const QString &typed) {
        QVariant id = FSDM->DB.scalar(u"SELECT MASMERID FROM MASMER WHERE ACIKLAMA="_s +
                                      TFSDM::SqlQuote(typed));
        if (id.isNull())
            id = FSDM->DB.scalar(u"SELECT MASMERID FROM MASMER WHERE KODU="_s +
                                 TFSDM::SqlQuote(typed));
        if (id.isNull())
            throw DbError(u"Bu isimde bir masraf merkezi yok: "_s + typed);
        return id;
    });
    // An end account typed as shown ("code name") or by its code; none empties the line's.
    LinesModel->setResolver(u"HESAPKODU"_s, u"HESAPID"_s, [](const QString &typed) {
        const QString kodad = FSDM->Dialect().concat({u"KODU"_s, u"' '"_s, u"ACIKLAMA"_s});
        QVariant id = FSDM->DB.scalar(u"SELECT HESAPID FROM HESAP WHERE UCHESAP=1 AND "_s + kodad +
                                      u"="_s + TFSDM::SqlQuote(typed));
        if (id.isNull())
            id = FSDM->DB.scalar(u"SELECT HESAPID FROM HESAP WHERE UCHESAP=1 AND KODU="_s +
                                 TFSDM::SqlQuote(typed));
        if (id.isNull())
            throw DbError(u"Bu kodda bir uç hesap yok: "_s + typed);
        return id;
    });
    RDBD->setModel(LinesModel);
    const auto pickColumn = [this](const QString &field, PickListDelegate::Choices choices) {
        RDBD->setItemDelegateForColumn(RDBD->columnOfField(field),
                                       new PickListDelegate(std::move(choices), RDBD));
    };
    pickColumn(u"FBIRIM"_s, [this](int line) { return UnitChoices(line); });
    pickColumn(u"BFIYAT"_s, [this](int line) { return PriceChoices(line); });
    pickColumn(u"HESAPKODU"_s, [this](int) {
        QStringList texts;
        if (!TUCHESAP->Active())
            TUCHESAP->Open();
        const int kodad = TUCHESAP->FieldIndex(u"KODAD"_s);
        for (int r = 0; r < TUCHESAP->RecordCount(); ++r)
            texts << TUCHESAP->ValueAt(r, kodad).toString();
        return texts;
    });
    pickColumn(u"MASMERADI"_s, [](int) {
        QStringList names;
        QSqlQuery q = FSDM->DB.exec(u"SELECT ACIKLAMA FROM MASMER ORDER BY KODU"_s);
        while (q.next())
            names << q.value(0).toString();
        return names;
    });
    RDBD->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    setLineEntry(RDBD, LinesModel);
    // A headless run appends its lines whole, by field.
    RDBD->setScriptedRowHandler([this](const QVariantMap &values) {
        return LinesModel->finishPending() && LinesModel->writeRow(-1, values);
    });

    // Totals and the header discounts and extras under the lines.
    auto *totals = new QGroupBox(Panel3);
    totals->setObjectName(u"GBToplam"_s);
    auto *t = new QGridLayout(totals);
    const struct
    {
        const char *name, *field, *caption;
        TDBEdit **target;
    } entered[] = {{"EInd1", "IND1", "İndirim 1", &EInd1},
                   {"EIndOran2", "INDORAN2", "İnd.% 2", &EIndOran2},
                   {"EInd3", "IND3", "İndirim 3", &EInd3},
                   {"EEk1", "EK1", "Ek 1", &EEk1},
                   {"EEkOran2", "EKORAN2", "Ek % 2", &EEkOran2},
                   {"EEk3", "EK3", "Ek 3", &EEk3}};
    const struct
    {
        const char *name, *field, *caption;
        TDBLabel **target;
    } shown[] = {{"LToplam", "TOPLAM", "Toplam", &LToplam},
                 {"LSind", "SIND", "Satır İnd.", &LSind},
                 {"LKdv", "KDV", "KDV", &LKdv},
                 {"LGToplam", "GTOPLAM", "G.Toplam", &LGToplam},
                 {"LOnakit", "ONAKIT", "Ödenen", &LOnakit},
                 {"LVPara", "VPARA", "Kalan", &LVPara}};
    placeCaptioned(t, entered, 0, totals, tDBG,
                   [](const char *name) { return u"L"_s + QLatin1String(name).mid(1); });
    placeCaptioned(t, shown, 2, totals, tDBG,
                   [](const char *name) { return QLatin1String(name) + u"C"_s; });
    static_cast<QVBoxLayout *>(Panel3->layout())->addWidget(totals);

    const auto run = [this](void (TFSSAFATURA::*member)()) {
        return [this, member] { FSDM->RunShowingErrors([this, member] { (this->*member)(); }); };
    };
    connect(BNoVer, &QPushButton::clicked, this, run(&TFSSAFATURA::BNoVerClick));
    connect(SBKDV, &QPushButton::clicked, this, run(&TFSSAFATURA::SBKDVClick));
    connect(EKartNo, &QLineEdit::editingFinished, this, run(&TFSSAFATURA::EKartNoExit));
    // Focus moved into the lines from elsewhere in the window (not back from another window).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const auto inLines = [this](QWidget *w) {
            return w && (w == RDBD || RDBD->isAncestorOf(w));
        };
        if (RDBD && inLines(now) && !inLines(old) && old && isAncestorOf(old))
            FSDM->RunShowingErrors([this] {
                focusMissingHeadField();
                paintLinesGrid();
            });
    });
    connect(SpeedButton8, &QPushButton::clicked, this, [this] {
        FSDM->RunShowingErrors([this] {
            if (HeadValue("CARIID") == 0)
                YeniCariKartA1Click();
            else
                CariKartIncele1Click();
        });
    });
}

void TFSSAFATURA::buildLowerPages()
{
    PCEk = new QTabWidget(Panel3);
    PCEk->setObjectName(u"PCEk"_s);
    TSEk = new QWidget;
    TSEk->setObjectName(u"TSEk"_s);
    auto *ek = new QGridLayout(TSEk);
    for (int k = 1; k <= 4; ++k) {
        const QByteArray name = "EOzelKod" + QByteArray::number(k);
        const QByteArray field = "OZELKOD" + QByteArray::number(k);
        auto *e = editor<TDBEdit>(TSEk, name.constData(), tDBG, field.constData());
        addCaptionedEditor(ek, (k - 1) / 2, u"Özel Kod %1"_s.arg(k), e, u"LOzelKod%1"_s.arg(k),
                           ((k - 1) % 2) * 2);
    }
    EFatGrup = lookup(TSEk, "EFatGrup", tDBG, "FATGRUP", tFatGrup, u"GRUPADI"_s, u"GRUPADI"_s);
    addCaptionedEditor(ek, 2, u"Fatura Grubu"_s, EFatGrup, u"LFatGrup"_s, 0);
    ESatisT = lookup(TSEk, "ESatisT", tDBG, "SATISTID", tSATIST, u"SATISID"_s, u"SATIST"_s);
    addCaptionedEditor(ek, 3, u"Satış Temsilcisi"_s, ESatisT, u"LSatisT"_s, 0);
    SpeedButton1 = namedButton(TSEk, "SpeedButton1", u"..."_s);
    ek->addWidget(SpeedButton1, 3, 2);
    EBayi = lookup(TSEk, "EBayi", tDBG, "BAYIID", tBAYI, u"BAYIID"_s, u"BAYI"_s);
    addCaptionedEditor(ek, 4, u"Bayi"_s, EBayi, u"LBayi"_s, 0);
    SpeedButton3 = namedButton(TSEk, "SpeedButton3", u"..."_s);
    ek->addWidget(SpeedButton3, 4, 2);
    PCEk->addTab(TSEk, u"Ek Bilgiler"_s);

    TSOdeme = new QWidget;
    TSOdeme->setObjectName(u"TSOdeme"_s);
    auto *od = new QVBoxLayout(TSOdeme);
    DBGrid1 = new GridView(TSOdeme);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setFilterRowVisible(false);
    DBGrid1->setModel(new TDDSetModel(tOdeme, DBGrid1));
    od->addWidget(DBGrid1, 1);
    auto *buttons = new QHBoxLayout;
    SBIslem = namedButton(TSOdeme, "SBIslem", u"&Ödeme Giris"_s);
    BitBtn2 = namedButton(TSOdeme, "BitBtn2", u"Ödeme Sil"_s);
    BitBtn11 = namedButton(TSOdeme, "BitBtn11", u"Faturadan Ayır"_s);
    for (QPushButton *b : {SBIslem, BitBtn2, BitBtn11})
        buttons->addWidget(b);
    buttons->addStretch();
    od->addLayout(buttons);
    PCEk->addTab(TSOdeme, u"Ödeme Sekli"_s);

    TSKdv = new QWidget;
    TSKdv->setObjectName(u"TSKdv"_s);
    auto *kv = new QVBoxLayout(TSKdv);
    DBGKdv = new GridView(TSKdv);
    DBGKdv->setObjectName(u"DBGKdv"_s);
    DBGKdv->setFilterRowVisible(false);
    DBGKdv->setModel(new TDDSetModel(qKDV, DBGKdv));
    kv->addWidget(DBGKdv, 1);
    PCEk->addTab(TSKdv, u"KDV ve Kom"_s);
    static_cast<QVBoxLayout *>(Panel3->layout())->addWidget(PCEk);

    const auto run = [this](void (TFSSAFATURA::*member)()) {
        return [this, member] { FSDM->RunShowingErrors([this, member] { (this->*member)(); }); };
    };
    connect(PCEk, &QTabWidget::currentChanged, this, run(&TFSSAFATURA::PCEkChange));
    connect(SpeedButton1, &QPushButton::clicked, this, run(&TFSSAFATURA::SpeedButton1Click));
    connect(SpeedButton3, &QPushButton::clicked, this, run(&TFSSAFATURA::SpeedButton3Click));
    connect(SBIslem, &QPushButton::clicked, this, run(&TFSSAFATURA::YenidemeGir1Click));
    connect(BitBtn2, &QPushButton::clicked, this, run(&TFSSAFATURA::BitBtn2Click));
    connect(BitBtn11, &QPushButton::clicked, this, run(&TFSSAFATURA::BitBtn11Click));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, run(&TFSSAFATURA::DBGrid1DblClick));
    connect(DBGKdv, &QAbstractItemView::doubleClicked, this, run(&TFSSAFATURA::DBGrid1DblClick));
}

void TFSSAFATURA::buildMenu()
{
    MIslemler = StdMenu->addMenu(u"&İşlemler"_s);
    MIslemler->setObjectName(u"Islemler1"_s);
    const auto item = [this](const char *name, const QString &caption,
                             void (TFSSAFATURA::*member)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcutContext(Qt::WindowShortcut);
        MIslemler->addAction(a);
        addAction(a);
        if (member)
            connect(a, &QAction::triggered, this, [this, member] {
                FSDM->RunShowingErrors([this, member] { (this->*member)(); });
            });
        return a;
    };
    CariListesi1 = item("CariListesi1", u"Cari Listesi"_s, &TFSSAFATURA::CariListesi1Click);
    CariKartIncele1 =
        item("CariKartIncele1", u"Cari Kart Incele"_s, &TFSSAFATURA::CariKartIncele1Click);
    YeniCariKartA1 =
        item("YeniCariKartA1", u"Yeni Cari Kart Aç"_s, &TFSSAFATURA::YeniCariKartA1Click);
    StokListesi1 = item("StokListesi1", u"Stok Listesi"_s, &TFSSAFATURA::StokListesi1Click);
    StokKartIncele1 =
        item("StokKartIncele1", u"Stok Kart Incele"_s, &TFSSAFATURA::StokKartIncele1Click);
    YeniStokKartiA1 =
        item("YeniStokKartiA1", u"Yeni Stok Karti Aç"_s, &TFSSAFATURA::YeniStokKartiA1Click);
    MuhasebeKodu1 = item("MuhasebeKodu1", u"Muhasebe Kodu"_s, nullptr); // no action of its own
    MIslemler->addSeparator();
    YenidemeGir1 = item("YenidemeGir1", u"Yeni Ödeme Gir"_s, &TFSSAFATURA::YenidemeGir1Click);
    demeListesindenSe1 = item("demeListesindenSe1", u"Ödeme Listesinden Seç"_s,
                              &TFSSAFATURA::demeListesindenSe1Click);
    CariListesi1->setShortcut(Qt::Key_F2);
    CariKartIncele1->setShortcut(Qt::SHIFT | Qt::Key_F2);
    YeniCariKartA1->setShortcut(Qt::CTRL | Qt::Key_F2);
    StokListesi1->setShortcut(Qt::Key_F3);
    updateShortcuts();
}

// The payment items and two stock items share Shift+F3 and Ctrl+F3: only one pair holds the
// keys at a time, the payment items while the payments page shows, so that a key never
// falls between two actions.
void TFSSAFATURA::updateShortcuts()
{
    const bool payments = PaymentsPageShown();
    const QKeySequence shiftF3(Qt::SHIFT | Qt::Key_F3), ctrlF3(Qt::CTRL | Qt::Key_F3);
    YenidemeGir1->setShortcut(payments ? shiftF3 : QKeySequence());
    demeListesindenSe1->setShortcut(payments ? ctrlF3 : QKeySequence());
    StokKartIncele1->setShortcut(payments ? QKeySequence() : shiftF3);
    YeniStokKartiA1->setShortcut(payments ? QKeySequence() : ctrlF3);
}

bool TFSSAFATURA::PaymentsPageShown() const
{
    return CurrentPage() == 1 && PCEk && PCEk->currentWidget() == TSOdeme;
}

// ------------------------------------------------------------------------ showing, pages

// The columns a new layout file starts with: the list's main columns and the lines' own,
// their stock code and name among them.
void TFSSAFATURA::seedLayout()
{
    IniFile ini(LayoutFileName());
    bool changed = false;
    const auto seed = [&](const QString &section, const QList<QPair<QString, QString>> &cols) {
        if (!ini.keys(section).isEmpty())
            return;
        for (const auto &[field, caption] : cols)
            ini.setValue(section, field, caption + u",64"_s);
        changed = true;
    };
    seed(u"Alanlar"_s, {{u"FATNO"_s, u"Fatura No"_s},
                        {u"TARIH"_s, u"Tarih"_s},
                        {u"TURADI"_s, u"Tür"_s},
                        {u"UNVANI"_s, u"Ünvanı"_s},
                        {u"GTOPLAM"_s, u"G.Toplam"_s},
                        {u"ONAKIT"_s, u"Ödenen"_s},
                        {u"VPARA"_s, u"Kalan"_s}});
    QList<QPair<QString, QString>> lines;
    for (const auto &c : LinesModel->columns())
        lines << qMakePair(c.field, c.caption);
    seed(u"Record Form Detay Alanlar"_s, lines);
    if (changed)
        ini.save();
}

void TFSSAFATURA::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        seedLayout();
    if (!event->spontaneous())
        for (TDDSet *d :
             {tCari, tSATIST, tBAYI, tFattur, tFatGrup, tDepo, tDoviz, TSTOK, tMasMer, TUCHESAP})
            if (!d->Active())
                FSDM->RunShowingErrors([d] { d->Open(); });
    TFStdOMK::showEvent(event);
    if (auto *model = qobject_cast<TDDSetModel *>(DBG->model()))
        model->setRowColor([this](int row) {
            if (tDBG->ValueAt(row, tDBG->FieldIndex(u"FIPTAL"_s)).toInt() == 1)
                return QColor(160, 160, 160);
            if (tDBG->ValueAt(row, tDBG->FieldIndex(u"DURUM"_s)).toInt() != 0)
                return QColor(255, 183, 183);
            return QColor();
        });
    if (!event->spontaneous() && PCEk) {
        const QString first =
            setting(u"Fatura Acilirken 0-Ek Bilgiler 1-Odeme Tabini Goster"_s, u"1"_s);
        PCEk->setCurrentWidget(first == "0"_L1 ? TSEk : TSOdeme);
    }
}

bool TFSSAFATURA::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the lines goes from cell to cell and past the last one to a new line; the
    // focus never leaves the grid.
    if (event->type() == QEvent::KeyPress && RDBD) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && w &&
            (w == RDBD || RDBD->viewport()->isAncestorOf(w))) {
            RDBD->advanceByEnter();
            return true;
        }
    }
    return TFStdOMK::eventFilter(watched, event);
}

void TFSSAFATURA::closeEvent(QCloseEvent *event)
{
    TFStdOMK::closeEvent(event);
    GroupFilter.clear();
    for (TDDSet *d :
         {tOdeme, tCari, TSTOK, tBAYI, tSATIST, tFattur, tFatGrup, tDepo, tMasMer, TUCHESAP, qKDV})
        d->Close();
}

void TFSSAFATURA::PCChange()
{
    TFStdOMK::PCChange();
    if (CurrentPage() == 1) {
        PCEkChange();
    } else if (qKDV->Active()) {
        qKDV->Close();
    }
    updateShortcuts();
}

void TFSSAFATURA::PCEkChange()
{
    updateShortcuts();
    if (CurrentPage() != 1)
        return;
    if (PCEk->currentWidget() == TSOdeme) {
        // A head that was just given its new FATID has no payments: an open empty list of
        // them stays as it is (reading the movement view again costs more than the rest of
        // the page), and there is no paid sum to make yet.
        if (!m_starting || !tOdeme->Active() || !tOdeme->IsEmpty())
            ReopenPayments();
        if (!m_starting)
            UpdateInvoicePayments();
    } else if (PCEk->currentWidget() == TSKdv) {
        // Read when its page shows, not at every head opened.
        if (qKDV->Active())
            qKDV->Requery();
        else
            qKDV->Open();
    }
}

qint64 TFSSAFATURA::CurrentFatId() const
{
    return qint64(HeadValue("FATID"));
}

double TFSSAFATURA::HeadValue(const char *field) const
{
    if (!tDBG->Active() || (tDBG->RecNo() < 0 && !tDBG->IsEditing()))
        return 0;
    const TField *f = tDBG->FindField(QLatin1String(field));
    return f ? f->AsFloat() : 0;
}

bool TFSSAFATURA::focusMissingHeadField()
{
    if (CurrentPage() != 1 || !tDBG->Active() || (tDBG->RecNo() < 0 && !tDBG->IsEditing()))
        return false;
    QWidget *missing = nullptr;
    if (HeadValue("CARIID") == 0)
        missing = ECari;
    else if (tDBG->FieldByName(u"TARIH"_s).IsNull())
        missing = ETarih;
    else if (tDBG->FieldByName(u"TURADI"_s).AsString().trimmed().isEmpty())
        missing = ETur;
    if (!missing)
        return false;
    missing->setFocus(Qt::OtherFocusReason);
    return true;
}

void TFSSAFATURA::PrintRecClick()
{
    const bool approved = tDBG->Active() && (tDBG->RecNo() >= 0 || tDBG->IsEditing()) &&
                          TDBCheckBox::isCheckedValue(tDBG->FieldByName(u"YAZONAY"_s).Value());
    if (PrintApproval && !approved)
        throw DbError(u"Yazdırma işlemi onaylı değil. Faturayı yazdıramazsınız!"_s);
    TFStdOMK::PrintRecClick();
}

void TFSSAFATURA::paintLinesGrid()
{
    const bool posted = HeadValue("DURUM") != 0;
    RDBD->setStyleSheet(posted ? u"QTableView { background-color: rgb(255,191,191); }"_s
                               : QString());
}

// ------------------------------------------------------------------------ new record

void TFSSAFATURA::newInvoice(TDDSet &d)
{
    Filling = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{Filling};
    const QDate day =
        InvoiceRules::NewInvoiceDate(QDate::currentDate(), FSDM->PeriodStart, FSDM->PeriodEnd);
    writeAtOnce(&d, [&] { newInvoiceDefaults(d, day); });
}

void TFSSAFATURA::newInvoiceDefaults(TDDSet &d, const QDate &day)
{
    d.FieldByName(u"TARIH"_s).SetValue(day);
    d.FieldByName(u"VADE"_s).SetValue(day);
    d.FieldByName(u"SAAT"_s).SetValue(QDateTime::currentDateTime());
    d.FieldByName(u"TUR"_s).SetValue(1);
    d.FieldByName(u"USER"_s).SetValue(FSDM->UserCode);
    d.FieldByName(u"FATID"_s).SetValue(FSDM->NextCounterValue(u"FATURA"_s));
    d.FieldByName(u"DEPOID"_s).SetValue(TFDM::MainWarehouseId);
    d.FieldByName(u"DOVIZKODU"_s).SetValue(u"YTL"_s);
    d.FieldByName(u"DOVIZKURU"_s).SetValue(1);
    d.FieldByName(u"SKODU"_s).SetValue(FSDM->UserBranchCode);
    d.FieldByName(u"YAZONAY"_s).SetValue(false);
    d.FieldByName(u"FIPTAL"_s).SetValue(0);
}

void TFSSAFATURA::NewRecClick()
{
    m_starting = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_starting};
    TFStdOMK::NewRecClick();
    EKartNo->clear();
    paintLinesGrid();
}

void TFSSAFATURA::EditRecClick()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    if (HeadValue("DURUM") != 0 && !FSDM->CheckFinancePassword())
        return;
    TFStdOMK::EditRecClick();
    EKartNo->clear();
    paintLinesGrid();
}

// ------------------------------------------------------------------------ reactions

void TFSSAFATURA::headChanged(const QString &f, const QVariant &old)
{
    if (Copying)
        return;
    if (f == "CARIID"_L1) {
        copyCounterparty();
    } else if (f == "TURADI"_L1) {
        setKind(old);
    } else if (f == "DOVIZKODU"_L1) {
        setCurrencyRate();
    } else if (f == "TARIH"_L1) {
        const QDate day = tDBG->FieldByName(u"TARIH"_s).AsDate();
        if (day.isValid() && ((FSDM->PeriodStart.isValid() && day < FSDM->PeriodStart) ||
                              (FSDM->PeriodEnd.isValid() && day > FSDM->PeriodEnd)))
            FSDM->ShowWarning(InvoiceRules::kOutsidePeriod);
    } else if (f == "ONAKIT"_L1 || f == "OKK"_L1 || f == "OTICKET"_L1) {
        FlushTotals();
        tDBG->FieldByName(u"OACIK"_s)
            .SetValue(HeadValue("GTOPLAM") -
                      (HeadValue("ONAKIT") + HeadValue("OKK") + HeadValue("OTICKET")));
    } else if (f == "YAZONAY"_L1) {
        if (!Filling && !FSDM->CheckSectionPassword(u"Fatura Yazdırma Onaylama"_s)) {
            tDBG->FieldByName(u"YAZONAY"_s).SetValue(TDBCheckBox::isCheckedValue(old) ? 1 : 0);
            // The box that was clicked shows the value put back once its own write is over.
            QTimer::singleShot(0, CBYazOnay, [this] {
                const QSignalBlocker quiet(CBYazOnay);
                CBYazOnay->setChecked(
                    TDBCheckBox::isCheckedValue(tDBG->FieldByName(u"YAZONAY"_s).Value()));
            });
        }
    } else {
        FSDM->RunShowingErrors([this] { RecalcInvoiceTotals(); });
    }
}

void TFSSAFATURA::copyCounterparty()
{
    const qint64 id = qint64(HeadValue("CARIID"));
    if (id == 0)
        return;
    QSqlQuery q = FSDM->DB.execKept(u"SELECT UNVANI,ADRES1,ADRES2,VD,VDNO,SEHIR,VADEGUN,DOVIZ,"
                                    "FKODU FROM OMK_CARI WHERE CARIID=?"_s,
                                    {id});
    if (!q.next()) {
        q.finish();
        return;
    }
    TDDSet &h = *tDBG;
    writeAtOnce(&h, [&] {
        const char *copied[] = {"UNVANI", "ADRES1", "ADRES2", "VD", "VDNO"};
        for (int i = 0; i < 5; ++i)
            h.FieldByName(QLatin1String(copied[i])).SetValue(q.value(i));
        h.FieldByName(u"ADRES3"_s).SetValue(q.value(5));
        QDate from = h.FieldByName(u"TARIH"_s).AsDate();
        if (!from.isValid())
            from = QDate::currentDate();
        h.FieldByName(u"VADE"_s).SetValue(from.addDays(q.value(6).toInt()));
        h.FieldByName(u"DOVIZKODU"_s).SetValue(q.value(7));
    });
    CounterpartyPriceLevel = q.value(8).toInt();
    q.finish();
    setCurrencyRate();
}

void TFSSAFATURA::setCurrencyRate()
{
    const QString code = tDBG->FieldByName(u"DOVIZKODU"_s).AsString().trimmed();
    const double rate = code == "YTL"_L1 || code == "TL"_L1
                            ? 1.0
                            : FSDM->GetExchangeRate(code, setting(u"Döviz Kuru"_s, u"KUR2"_s),
                                                    tDBG->FieldByName(u"TARIH"_s).AsDate());
    tDBG->FieldByName(u"DOVIZKURU"_s).SetValue(rate);
}

void TFSSAFATURA::setKind(const QVariant &old)
{
    // The kind's sign, bound and so kept prepared.
    static const QString kKindSign = u"SELECT KATSAYI FROM FATTUR WHERE TURADI=?"_s;
    GroupFilter.clear();
    const QString kind = tDBG->FieldByName(u"TURADI"_s).AsString();
    const bool ok = FSDM->RunShowingErrors([&] {
        // A kind that FATTUR does not know gives no sign, so that the save refuses it.
        const QVariant sign = FSDM->DB.scalar(kKindSign, {kind});
        tDBG->FieldByName(u"TUR"_s).SetValue(sign.isNull() ? QVariant() : QVariant(sign.toInt()));
        const QString number = tDBG->FieldByName(u"FATNO"_s).AsString();
        if (!number.isEmpty() && HeadValue("CARIID") != 0 && !sign.isNull() &&
            InvoiceRules::InvoiceNumberTaken(FSDM->DB, CurrentFatId(), qint64(HeadValue("CARIID")),
                                             sign.toDouble(), number) &&
            !FSDM->AskYesNo(InvoiceRules::kNumberTaken))
            throw OperationAborted();
    });
    if (!ok) {
        FSDM->ShowError(u"Fatura türünün katsayısı okunamadı!"_s);
        tDBG->FieldByName(u"TURADI"_s).SetValue(old);
        const QVariant sign = FSDM->DB.scalar(kKindSign, {old.toString()});
        tDBG->FieldByName(u"TUR"_s).SetValue(sign);
        return;
    }
    narrowCounterparties();
    FSDM->RunShowingErrors([this] { RecalcInvoiceTotals(); });
}

void TFSSAFATURA::narrowCounterparties()
{
    if (setting(u"Cariler Fat.Turune Gore Gelsin"_s, u"1"_s) != "1"_L1)
        return;
    const QString kind = tDBG->FieldByName(u"TURADI"_s).AsString();
    GroupFilter = InvoiceRules::CounterpartyGroupOfKind(kind);
    const QString filter = GroupFilter.isEmpty()
                               ? u"TIP='CARI'"_s
                               : u"TIP='CARI' and CGRUBU="_s + TFSDM::SqlQuote(GroupFilter);
    // The next invoice of the same kind keeps the list read for the last one; the pickers
    // that add or change counterparties read it again themselves.
    if (tCari->Active() && tCari->eFilter == filter)
        return;
    tCari->eFilter = filter;
    tCari->Requery();
}

void TFSSAFATURA::lineChanged(const QString &f)
{
    if (Copying)
        return;
    TDDSet &l = *tFaturaIsl;
    FSDM->RunShowingErrors([&] {
        if (f == "BARKOD"_L1) {
            const QVariant id = InvoiceRules::StockOfBarcode(FSDM->DB, l.FieldByName(f).AsString());
            if (!id.isNull()) {
                l.FieldByName(u"STOKID"_s).SetValue(id);
                fillLineFromStock();
            }
        } else if (f == "KODU"_L1) {
            l.FieldByName(u"STOKID"_s)
                .SetValue(InvoiceRules::StockOfCode(FSDM->DB, l.FieldByName(f).AsString()));
            fillLineFromStock();
        } else if (f == "STOKID"_L1) {
            fillLineFromStock();
        } else if (f == "FBIRIM"_L1 || f == "FADET"_L1) {
            const QString unit = l.FieldByName(u"FBIRIM"_s).AsString();
            const double quantity = l.FieldByName(u"FADET"_s).AsFloat();
            if (!unit.isEmpty() && quantity != 0)
                if (const auto base = InvoiceRules::QuantityInBaseUnit(
                        FSDM->DB, l.FieldByName(u"STOKID"_s).AsInteger(), unit, quantity))
                    l.FieldByName(u"ADET"_s).SetValue(*base);
        } else if (f == "ADET"_L1) {
            if (HeadValue("TUR") != 1 && HeadValue("DEPOID") != 0 &&
                l.FieldByName(u"STOKID"_s).AsInteger() != 0 &&
                setting(u"Satıs Faturasında Bakiye Kontrol"_s, u"0"_s) == "1"_L1) {
                const QString warning = InvoiceRules::StockShortage(
                    FSDM->DB, qint64(HeadValue("DEPOID")), l.FieldByName(u"STOKID"_s).AsInteger(),
                    l.FieldByName(u"ADET"_s).AsFloat());
                if (!warning.isEmpty())
                    FSDM->ShowWarning(warning);
            }
        }
    });
}

InvoiceRules::LineContext TFSSAFATURA::lineContext() const
{
    InvoiceRules::LineContext c;
    c.sign = HeadValue("TUR");
    c.turAdi = tDBG->FieldByName(u"TURADI"_s).AsString();
    c.cariId = qint64(HeadValue("CARIID"));
    c.tarih = tDBG->FieldByName(u"TARIH"_s).AsDate();
    c.dovizKuru = HeadValue("DOVIZKURU");
    c.expectedPurchasePrice = ExpectedPurchasePrice;
    c.descriptionFromEk1 =
        setting(u"Faturadaki satır açıklamasına stok kartındaki ek1 alanını yaz"_s, u"0"_s) ==
        "1"_L1;
    c.kept = &m_fill;
    const QString rateColumn = setting(u"Döviz Kuru"_s, u"KUR2"_s);
    c.rate = [rateColumn](const QString &code, const QDate &day) {
        return FSDM->GetExchangeRate(code, rateColumn, day);
    };
    return c;
}

void TFSSAFATURA::fillLineFromStock()
{
    TDDSet &l = *tFaturaIsl;
    const qint64 stokId = l.FieldByName(u"STOKID"_s).AsInteger();
    if (stokId == 0)
        return;
    const auto fill = InvoiceRules::FillLineFromStock(FSDM->DB, stokId, lineContext());
    if (!fill)
        return;
    writeAtOnce(&l, [&] {
        if (fill->aciklama)
            l.FieldByName(u"ACIKLAMA"_s).SetValue(*fill->aciklama);
        l.FieldByName(u"KDV"_s).SetValue(fill->kdv);
        l.FieldByName(u"BFIYAT"_s).SetValue(fill->bFiyat);
        if (fill->satirInd)
            l.FieldByName(u"SATIRIND"_s).SetValue(*fill->satirInd);
        if (!fill->hesapId.isNull())
            l.FieldByName(u"HESAPID"_s).SetValue(fill->hesapId);
        l.FieldByName(u"FBIRIM"_s).SetValue(fill->birim);
    });
}

// The fill-in of a grid line's card, for its pick lists (none without a card).
std::optional<InvoiceRules::LineFill> TFSSAFATURA::fillOfLine(int line)
{
    const int stock = tFaturaIsl->FieldIndex(u"STOKID"_s);
    const qint64 stokId = LinesModel->valueAt(line, stock).toLongLong();
    if (stokId == 0)
        return std::nullopt;
    return InvoiceRules::FillLineFromStock(FSDM->DB, stokId, lineContext());
}

QStringList TFSSAFATURA::UnitChoices(int line)
{
    const auto fill = fillOfLine(line);
    return fill ? fill->units : QStringList();
}

QStringList TFSSAFATURA::PriceChoices(int line)
{
    QStringList texts;
    if (const auto fill = fillOfLine(line))
        for (double price : fill->pricePicks)
            texts << WorkstationLocale::floatText(price);
    return texts;
}

void TFSSAFATURA::RefreshCounterpartyBalance()
{
    if (!tG->Active() || !tG->FieldByName(u"CBAKHESAPLA"_s).AsBoolean())
        return;
    if (!tG->IsEditing())
        tG->Edit();
    tG->FieldByName(u"CARIBAKIYE"_s).SetValue(0.0);
    tG->FieldByName(u"CARIDOVIZKODU"_s).SetValue(QString());
    const qint64 cariId = qint64(HeadValue("CARIID"));
    QSqlQuery q = FSDM->DB.exec(u"SELECT DOVIZ FROM OMK_CARI WHERE CARIID=?"_s, {cariId});
    if (q.next()) {
        tG->FieldByName(u"CARIDOVIZKODU"_s).SetValue(q.value(0).toString());
        const QString kind = tDBG->FieldByName(u"TURADI"_s).AsString();
        if (kind == u"SATIŞ"_s || kind == "SATIS"_L1)
            tG->FieldByName(u"CARIBAKIYE"_s)
                .SetValue(FSDM->SumDifference(u"CARIISL"_s, u"DBORC"_s, u"DALACAK"_s,
                                              u"WHERE CARIID="_s + QString::number(cariId)));
    }
    q.finish();
    tG->Post();
}

void TFSSAFATURA::ScheduleTotals()
{
    if (m_totalsDue)
        return;
    m_totalsDue = true;
    QTimer::singleShot(0, this, [this] { FlushTotals(); });
}

void TFSSAFATURA::FlushTotals()
{
    // A head left without saving keeps its totals as they were.
    if (m_totalsDue && tDBG->IsEditing())
        FSDM->RunShowingErrors([this] { RecalcInvoiceTotals(); });
    m_totalsDue = false;
}

void TFSSAFATURA::RecalcInvoiceTotals()
{
    m_totalsDue = false;
    if (Copying || !tDBG->Active() || (tDBG->RecNo() < 0 && !tDBG->IsEditing()))
        return;
    InvoiceTotalsSettings s;
    s.roundingSwitch = setting(u"Kusurati Yuvarlama"_s, u"0"_s);
    s.dueDateFromLines = setting(u"Ort vadeyi Satırlardan Hesapla"_s, u"0"_s) == "1"_L1;
    const InvoiceTotals t = ::RecalcInvoiceTotals(
        ReadInvoiceHead(*tDBG),
        tFaturaIsl->Active() ? ReadInvoiceLines(*tFaturaIsl) : QVector<InvoiceLineValues>(), s);
    writeAtOnce(tDBG, [&] { WriteInvoiceTotals(*tDBG, t); });
}

void TFSSAFATURA::BNoVerClick()
{
    if (!tDBG->IsEditing())
        tDBG->Edit();
    tDBG->FieldByName(u"FATNO"_s).SetValue(QString::number(FSDM->NextCounterValue(u"FATNO"_s)));
}

void TFSSAFATURA::EKartNoExit()
{
    const QString card = EKartNo->text().trimmed();
    if (card.isEmpty() || !tDBG->Active())
        return;
    const QVariant id =
        FSDM->DB.scalar(u"SELECT CARIID FROM OMK_CARI WHERE KARTNO="_s + TFSDM::SqlQuote(card));
    if (id.isNull())
        return;
    if (!tDBG->IsEditing())
        tDBG->Edit();
    tDBG->FieldByName(u"CARIID"_s).SetValue(id);
}

void TFSSAFATURA::SBKDVClick()
{
    TDDSet &l = *tFaturaIsl;
    if (!l.Active() || (l.RecNo() < 0 && !l.IsEditing()))
        return;
    if (!l.IsEditing())
        l.Edit();
    if (l.FieldByName(u"ADET"_s).AsFloat() == 0)
        l.FieldByName(u"ADET"_s).SetValue(1);
    l.FieldByName(u"BFIYAT"_s)
        .SetValue(InvoiceRules::PriceWithoutVat(l.FieldByName(u"BFIYAT"_s).AsFloat(),
                                                l.FieldByName(u"KDV"_s).AsFloat()));
    l.Post();
    LinesModel->refresh();
}

// ------------------------------------------------------------------------ save

bool TFSSAFATURA::saveSteps()
{
    TDDSet &h = *tDBG;
    if (!h.Active() || (h.RecNo() < 0 && !h.IsEditing()))
        return false;
    InvoiceRules::HeadFacts facts;
    facts.durum = int(HeadValue("DURUM"));
    if (h.State() == DataSetState::Edit)
        facts.storedDate = h.FieldByName(u"TARIH"_s).OldValue().toDate();
    facts.tarih = h.FieldByName(u"TARIH"_s).AsDate();
    facts.cariId = qint64(HeadValue("CARIID"));
    facts.turAdi = h.FieldByName(u"TURADI"_s).AsString();
    facts.tur = h.FieldByName(u"TUR"_s).Value();
    const InvoiceRules::Refusal r =
        InvoiceRules::CheckBeforeSave(facts, Locks::LockDate(), FSDM->PeriodStart, FSDM->PeriodEnd);
    if (r.refused) {
        QWidget *focus = r.focusField == "TARIH"_L1    ? static_cast<QWidget *>(ETarih)
                         : r.focusField == "CARIID"_L1 ? static_cast<QWidget *>(ECari)
                         : r.focusField == "TURADI"_L1 ? static_cast<QWidget *>(ETur)
                                                       : nullptr;
        if (focus && isVisible())
            focus->setFocus();
        if (!r.message.isEmpty())
            FSDM->ShowError(r.message);
        return false;
    }
    const QString number = h.FieldByName(u"FATNO"_s).AsString();
    if (!number.isEmpty() &&
        InvoiceRules::InvoiceNumberTaken(FSDM->DB, CurrentFatId(), facts.cariId,
                                         facts.tur.toDouble(), number) &&
        !FSDM->AskYesNo(InvoiceRules::kNumberTaken))
        return false;
    RecalcInvoiceTotals();
    const bool creditCheck =
        facts.tur.toInt() == -1 &&
        FSDM->GetSetting(u"Cari"_s, u"Kredi Limiti Kontrol"_s, u"1"_s).trimmed() == "1"_L1;
    // The counterparty's and the payments' figures at once: nothing below changes them.
    const InvoiceRules::SaveReads reads =
        InvoiceRules::ReadForSave(FSDM->DB, facts.cariId, CurrentFatId(), creditCheck);
    if (creditCheck) {
        const InvoiceRules::Credit c = InvoiceRules::CreditOf(reads, HeadValue("GTOPLAM"));
        if (c.exceeded) {
            if (FSDM->GetSetting(u"Cari"_s, u"Kredi Limiti Yetersizse Sadece Uyar"_s, u"1"_s)
                    .trimmed() == "1"_L1)
                FSDM->ShowWarning(InvoiceRules::kCreditWarning);
            else
                throw DbError(InvoiceRules::kCreditRefusal);
        }
    }
    h.FieldByName(u"IND1"_s).SetValue(HeadValue("TOPLAM") * reads.standardDiscount / 100);
    RecalcInvoiceTotals();
    // The paid sum goes with the head's save (payments may already point at a new FATID).
    InvoicePayments::Update(
        FSDM->DB, h, InvoicePayments::PaidOf(reads.paidBorc, reads.paidAlacak, HeadValue("TUR")));
    return true;
}

bool TFSSAFATURA::BtnKaydetClick()
{
    RDBD->commitEditor();
    if (tFaturaIsl->Active() && !LinesModel->finishPending())
        return false;
    bool ok = false;
    if (!FSDM->RunShowingErrors([&] { ok = saveSteps(); }) || !ok)
        return false;
    const qint64 fatId = CurrentFatId();
    // A failed base save stops here: nothing below may touch an unsaved invoice.
    if (!TFStdOMK::BtnKaydetClick())
        return false;
    FSDM->RunShowingErrors([fatId] {
        InvoiceRules::UpdateStockLastPurchase(FSDM->DB, fatId,
                                              [](const QString &e) { FSDM->ShowError(e); });
    });
    // An empty list of payments is kept for the next new invoice (it has none either).
    if (!tOdeme->Active() || !tOdeme->IsEmpty())
        tOdeme->Close();
    if (setting(u"Alis Faturasini Plana Ekle"_s, u"0"_s) == "1"_L1)
        FSDM->RunShowingErrors(
            [fatId] { InvoiceRules::AddInvoiceToPlan(FSDM->DB, fatId, FSDM->UserBranchCode); });
    try {
        InvoiceRules::LinkWaybills(FSDM->DB, fatId);
    } catch (const DbError &e) {
        FSDM->ShowError(InvoiceRules::kWaybillLinkFail + e.message());
    }
    if (setting(u"Faturada Ayni Stoklari Birlestir"_s, u"0"_s) == "1"_L1)
        FSDM->RunShowingErrors([fatId] { InvoiceRules::MergeEqualInvoiceLines(FSDM->DB, fatId); });
    return true;
}

void TFSSAFATURA::BtnVazgecClick()
{
    const bool posted = HeadValue("DURUM") > 0;
    TFStdOMK::BtnVazgecClick();
    if (posted && tDBG->Active() && tDBG->RecNo() >= 0) {
        FSDM->RunShowingErrors([this] {
            UpdateInvoicePayments();
            if (tDBG->IsEditing()) {
                tDBG->Post();
                tDBG->ApplyUpdates();
            }
        });
    }
    tOdeme->Close();
}

// ------------------------------------------------------------------------ delete

void TFSSAFATURA::KayitSil()
{
    if (CurrentPage() != 0 || !tDBG->Active() || tDBG->IsEmpty())
        return;
    if (DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    if (HeadValue("DURUM") != 0 && !FSDM->CheckFinancePassword())
        return;
    if (Locks::IsDateLocked(tDBG->FieldByName(u"TARIH"_s).AsDate()))
        throw DbError(InvoiceRules::kLockedStored);
    if (!FSDM->AskYesNoCancel(
            u"1 "_s + FSDM->Translate(u"Adet Seçili Kayıt Silinecektir. Emin misiniz ? "_s)))
        return;
    InvoiceRules::DeleteInvoice(FSDM->DB, CurrentFatId());
    RequeryList();
}

// ------------------------------------------------------------------------ payments

void TFSSAFATURA::UpdateInvoicePayments()
{
    FlushTotals();
    InvoicePayments::Update(FSDM->DB, *tDBG);
}

void TFSSAFATURA::ReopenPayments()
{
    tOdeme->Close();
    if (CurrentFatId() != 0)
        tOdeme->Open();
}

void TFSSAFATURA::BitBtn2Click()
{
    if (!tOdeme->Active() || tOdeme->IsEmpty())
        return;
    if (DBGrid1->currentIndex().isValid())
        tOdeme->MoveTo(DBGrid1->currentIndex().row());
    const QString refusal =
        InvoicePayments::DeleteRefusal(tOdeme->FieldByName(u"TARIH"_s).AsDate(), Locks::LockDate(),
                                       int(tOdeme->FieldByName(u"DURUM"_s).AsInteger()));
    if (!refusal.isEmpty())
        throw DbError(refusal);
    if (!FSDM->UserMayDelete(u"FSTCari"_s))
        throw DbError(InvoicePayments::kNoDeleteRight);
    if (!FSDM->AskYesNo(InvoicePayments::kAskDelete))
        return;
    InvoicePayments::DeletePayment(FSDM->DB, tOdeme->FieldByName(u"CARIISLID"_s).AsInteger());
    ReopenPayments();
    UpdateInvoicePayments();
}

void TFSSAFATURA::BitBtn11Click()
{
    if (!tOdeme->Active() || tOdeme->IsEmpty())
        return;
    if (DBGrid1->currentIndex().isValid())
        tOdeme->MoveTo(DBGrid1->currentIndex().row());
    if (!FSDM->AskYesNo(InvoicePayments::kAskDetach))
        return;
    InvoicePayments::Detach(FSDM->DB, tOdeme->FieldByName(u"CARIISLID"_s).AsInteger(),
                            tOdeme->FieldByName(u"BORDROID"_s).AsInteger());
    ReopenPayments();
    UpdateInvoicePayments();
}

void TFSSAFATURA::YenidemeGir1Click()
{
    FDM->ShowCariIslemSource(-1, QString());
    ReopenPayments();
    UpdateInvoicePayments();
}

void TFSSAFATURA::DBGrid1DblClick()
{
    if (!tOdeme->Active() || tOdeme->IsEmpty())
        return;
    if (DBGrid1->currentIndex().isValid())
        tOdeme->MoveTo(DBGrid1->currentIndex().row());
    if (FDM->ShowCariIslemSource(tOdeme->FieldByName(u"CARIISLID"_s).AsInteger(), QString()))
        ReopenPayments();
}

void TFSSAFATURA::demeListesindenSe1Click()
{
    UpdateInvoicePayments();
    FSDM->OpenForm(
        u"TFCARIESLE"_s, 0, true,
        InvoicePayments::MatchingCondition(qint64(HeadValue("CARIID")), HeadValue("TUR"), false));
}

// ------------------------------------------------------------------------ pickers

void TFSSAFATURA::CariListesi1Click()
{
    if (FSDM->PickFromForm(u"TFCari"_s) == 99 && !FSDM->PickedValue.isEmpty()) {
        if (!tDBG->IsEditing())
            tDBG->Edit();
        tDBG->FieldByName(u"CARIID"_s).SetValue(FSDM->PickedValue.toLongLong());
    }
    tBAYI->Requery();
    tCari->Requery();
    GroupFilter.clear();
}

void TFSSAFATURA::CariKartIncele1Click()
{
    if (HeadValue("CARIID") == 0)
        return;
    FSDM->OpenForm(u"TFCari"_s, 1, true,
                   u"CARIID="_s + QString::number(qint64(HeadValue("CARIID"))));
    tCari->Requery();
}

void TFSSAFATURA::YeniCariKartA1Click()
{
    FSDM->PickedValue.clear();
    FSDM->OpenForm(u"TFCari"_s, -1, true);
    if (FSDM->PickedValue.isEmpty())
        return;
    tCari->Requery();
    if (HeadValue("CARIID") == 0) {
        if (!tDBG->IsEditing())
            tDBG->Edit();
        tDBG->FieldByName(u"CARIID"_s).SetValue(FSDM->PickedValue.toLongLong());
    }
}

void TFSSAFATURA::StokListesi1Click()
{
    const bool picked = FSDM->PickFromForm(u"TFSStok"_s) == 99 && !FSDM->PickedValue.isEmpty();
    TSTOK->Requery();
    if (picked)
        setLineStock(FSDM->PickedValue.toLongLong());
}

void TFSSAFATURA::setLineStock(qint64 stokId)
{
    if (!tFaturaIsl->Active())
        return;
    if (!tFaturaIsl->IsEditing()) {
        if (tFaturaIsl->RecNo() < 0)
            tFaturaIsl->Append();
        else
            tFaturaIsl->Edit();
    }
    tFaturaIsl->FieldByName(u"STOKID"_s).SetValue(stokId);
    LinesModel->refresh();
}

void TFSSAFATURA::StokKartIncele1Click()
{
    if (!tFaturaIsl->Active() || (tFaturaIsl->RecNo() < 0 && !tFaturaIsl->IsEditing()))
        return;
    FSDM->OpenForm(u"TFSStok"_s, 1, true,
                   u"STOKID="_s + tFaturaIsl->FieldByName(u"STOKID"_s).AsString());
}

void TFSSAFATURA::YeniStokKartiA1Click()
{
    FSDM->PickedValue.clear();
    if (FSDM->OpenForm(u"TFSStok"_s, -1, true) != QDialog::Accepted || FSDM->PickedValue.isEmpty())
        return;
    TSTOK->Requery();
    setLineStock(FSDM->PickedValue.toLongLong());
}

void TFSSAFATURA::SpeedButton1Click()
{
    FSDM->ShowGenericGrid(u"SATIST"_s);
    tSATIST->Requery();
}

void TFSSAFATURA::SpeedButton3Click()
{
    FSDM->ShowGenericGrid(u"BAYI"_s);
    tBAYI->Requery();
}
