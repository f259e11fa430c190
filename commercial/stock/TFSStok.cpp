#include "TFSStok.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QVBoxLayout>

#include "StockFormParts.h"
#include "TFSDM.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QLabel *namedLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QString optionalText(const std::optional<double> &v, bool money)
{
    if (!v)
        return {};
    return money ? WorkstationLocale::currencyText(*v, 2)
                 : WorkstationLocale::locale().toString(*v, 'f', 2);
}

} // namespace

TFSStok::TFSStok() : TFStdDev(nullptr, u"FSStok"_s)
{
    setWindowTitle(u"Stok Listesi"_s);
    ListBalances =
        FSDM->GetSetting(u"Stok"_s, u"Tablo Acılınca Tüm Bakiyeleri Hesapla"_s, u"0"_s) == "1"_L1;
    VatRequired = FSDM->GetSetting(u"Stok"_s, u"KDV Oranı Girişi Zorunlu"_s, u"0"_s) == "1"_L1;

    tDBG->eTableName = u"STOK"_s;
    tDBG->eOrder = u"KODU"_s;
    for (const char *name : {"BAKIYE", "BAKIYE2", "BAKIYE3", "BAKIYE4"})
        tDBG->AddField(QLatin1String(name), ColumnType::Float, FieldKind::Calculated).DisplayLabel =
            QLatin1String(name);
    tDBG->OnNewRecord = [this](TDDSet &d) { newCard(d); };
    tDBG->BeforePost = [this](TDDSet &d) { beforePost(d); };
    tDBG->BeforeDelete = [this](TDDSet &d) { beforeDelete(d); };
    tDBG->OnCalcFields = [this](TDDSet &d) { calcBalances(d); };
    tDBG->AfterScroll = [this](TDDSet &) { showRemaining(); };
    SetListDataSet(tDBG);

    tGrup = new TDDSet(this, u"tGrup"_s);
    tGrup->eTableName = u"STOKGRUP"_s;
    tGrup->eColumns = u"KODU,ADI"_s;
    tGrup->eOrder = u"KODU"_s;

    // The card's barcodes are the record page's lines.
    tBarkod = new TDDSet(this, u"tBarkod"_s);
    tBarkod->eTableName = u"BARKOD"_s;
    tBarkod->eOrder = u"BARKODID"_s;
    tBarkod->BeforeOpen = [this](TDDSet &d) {
        d.eFilter = u"STOKID = 0"_s + QString::number(currentId());
    };
    tBarkod->OnNewRecord = [this](TDDSet &d) {
        d.FieldByName(u"STOKID"_s).SetValue(currentId());
        d.FieldByName(u"ADET"_s).SetValue(1);
    };
    tBarkod->FieldLabels = {{u"ACIKLAMA"_s, u"Açıklama"_s},
                            {u"BARKOD"_s, u"Barkod"_s},
                            {u"BIRIM"_s, u"Birim"_s},
                            {u"ADET"_s, u"Adet"_s}};
    tBarkod->AfterOpen = [](TDDSet &d) {
        for (const char *hidden : {"BARKODID", "STOKID"})
            if (TField *f = d.FindField(QLatin1String(hidden)))
                f->Visible = false;
    };
    SetLinesDataSet(tBarkod);

    qHareket = new TDDSet(this, u"qHareket"_s);
    qHareket->FieldLabels = {{u"TARIH"_s, u"Tarih"_s},       {u"ISLEM"_s, u"İşlem"_s},
                             {u"FISTIPI"_s, u"FişTipi"_s},   {u"ACIKLAMA"_s, u"Açıklama"_s},
                             {u"BFIYAT"_s, u"Br.Fiyat"_s},   {u"GCADET"_s, u"Adet"_s},
                             {u"NFIYAT"_s, u"N.Fiyat"_s},    {u"TOPLAM"_s, u"Toplam"_s},
                             {u"DEPOID"_s, u"Giren Depo"_s}, {u"KDEPOID"_s, u"Çıkan Depo"_s}};
    qHareket->BeforeOpen = [this](TDDSet &d) {
        const int tab = TabDepo ? TabDepo->currentIndex() : -1;
        const qint64 depot = tab >= 0 && tab < m_tabDepots.size() ? m_tabDepots.at(tab) : 0;
        d.CommandText = StockCards::MovementsSql(currentId(), depot, FSDM->UserBranchCode);
    };
    qHareket->AfterOpen = [this](TDDSet &d) {
        for (int i = 0; i < d.FieldCount(); ++i)
            d.Fields(i).Visible = d.FieldLabels.contains(d.Fields(i).FieldName);
        KartBakiye();
    };
    SetDetailDataSet(qHareket);

    buildRecordPage();
    buildDetailPage();
    FormCreate();
}

void TFSStok::buildRecordPage()
{
    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    LSube = namedLabel(card, "LSube");
    LSube->setText(FSDM->UserBranchCode.isEmpty() ? u"Tüm Şubeler"_s
                                                  : u"Şube : "_s + FSDM->UserBranchName);
    g->addWidget(LSube, 0, 0, 1, 6);

    const FieldEditorSpec head[] = {{"EKodu", "KODU", "Stok Kodu"},
                                    {"EBarkod", "BARKOD", "Barkod"},
                                    {"EAdi", "ADI", "Stok Adı"}};
    TDBEdit **headEditors[] = {&EKodu, &EBarkod, &EAdi};
    for (int i = 0; i < 3; ++i) {
        *headEditors[i] = boundEditor<TDBEdit>(card, head[i].name, tDBG, head[i].field);
        placeEditor(g, 1 + i, 0, tDBG, head[i], *headEditors[i]);
    }
    BtnKodVer = namedButton(card, "BtnKodVer", u"Kod Ver"_s);
    g->addWidget(BtnKodVer, 1, 2);

    const FieldEditorSpec group{"EGrup", "GRUP", "Stok Grubu"};
    EGrup = boundEditor<TDBLookupComboBox>(card, group.name, tDBG, group.field);
    EGrup->setKeyFieldNames(u"KODU"_s);
    EGrup->setListFieldNames(u"KODU;ADI"_s);
    EGrup->setListSource(tGrup);
    placeEditor(g, 4, 0, tDBG, group, EGrup);
    BtnGrup = namedButton(card, "BtnGrup", u"..."_s);
    g->addWidget(BtnGrup, 4, 2);

    // Units: the base unit and three more with the number of base units in each.
    QStringList units;
    try {
        QSqlQuery q = FSDM->DB.exec(u"SELECT BIRIM FROM SBIRIM ORDER BY BIRIM"_s);
        while (q.next())
            units << q.value(0).toString();
    } catch (const DbError &) {} // a database without units offers typing only
    const FieldEditorSpec unitSpecs[] = {{"EBirim", "BIRIM", "Birim"},
                                         {"EBirim2", "BIRIM2", "2. Birim"},
                                         {"EBirim3", "BIRIM3", "3. Birim"},
                                         {"EBirim4", "BIRIM4", "4. Birim"}};
    for (int i = 0; i < 4; ++i) {
        EBirim[i] = boundEditor<TDBComboBox>(card, unitSpecs[i].name, tDBG, unitSpecs[i].field);
        EBirim[i]->setItems(units);
        EBirim[i]->setEditable(true);
        placeEditor(g, 5 + i, 0, tDBG, unitSpecs[i], EBirim[i]);
        if (i > 0) {
            const QByteArray name = "EKatsayi" + QByteArray::number(i + 1);
            const QByteArray field = "KATSAYI" + QByteArray::number(i + 1);
            auto *factor = boundEditor<TDBEdit>(card, name.constData(), tDBG, field.constData());
            placeEditor(g, 5 + i, 1, tDBG, {name.constData(), field.constData(), "Katsayı"},
                        factor);
        }
    }

    // Prices, rates and the rest, two columns of captioned editors.
    const FieldEditorSpec values[] = {{"ESFiyat1", "SFIYAT1", "Satış Fiyatı 1"},
                                      {"ESFiyat2", "SFIYAT2", "Satış Fiyatı 2"},
                                      {"ESFiyat3", "SFIYAT3", "Satış Fiyatı 3"},
                                      {"ESFiyat4", "SFIYAT4", "Satış Fiyatı 4"},
                                      {"ESFiyat5", "SFIYAT5", "Satış Fiyatı 5"},
                                      {"ESDoviz", "SDOVIZ", "Döviz"},
                                      {"EAlisKdv", "ALISKDV", "Alış KDV"},
                                      {"ESatisKdv", "SATISKDV", "Satış KDV"},
                                      {"EAlisInd", "ALISIND", "Alış İndirimi"},
                                      {"ESatisInd", "SATISIND", "Satış İndirimi"},
                                      {"ESKary", "SKARY", "Satış Karı"},
                                      {"EBekAlis", "BEKLALISFIYAT", "Beklenen Alış Fiyatı"},
                                      {"EAMiktar", "AMIKTAR", "Asgari miktar"},
                                      {"EOptMiktar", "OPTMIKTAR", "Optimum Miktar"},
                                      {"ERNo", "RNO", "Raf No"},
                                      {"ERomru", "ROMRU", "Raf Ömrü"},
                                      {"ENakliye", "NAKLIYE", "Nakliye ve Depolama Bedeli"},
                                      {"ESAlisFiyat", "SALISFIYAT", "Son Alış Fiyatı"},
                                      {"ESFaturaNo", "SFATURANO", "Son Fatura No"}};
    int row = 9;
    for (int i = 0; i < int(std::size(values)); ++i) {
        auto *e = boundEditor<TDBEdit>(card, values[i].name, tDBG, values[i].field);
        if (QByteArray(values[i].field).startsWith("SALIS") ||
            QByteArray(values[i].field) == "SFATURANO")
            e->setReadOnly(true);
        placeEditor(g, row + i / 2, i % 2, tDBG, values[i], e);
    }
    row += int(std::size(values) + 1) / 2;
    const FieldEditorSpec kind{"ETuru", "TURU", "Malzeme Türü"};
    ETuru = boundEditor<TDBComboBox>(card, kind.name, tDBG, kind.field);
    ETuru->setItems({u"Hammadde"_s, u"Yarı Mamul"_s, u"Mamul"_s});
    placeEditor(g, row++, 0, tDBG, kind, ETuru);

    auto *buttons = new QHBoxLayout;
    BtnBarkodOlustur = namedButton(card, "BtnBarkodOlustur", u"Barkod Oluştur"_s);
    BtnSonAlis = namedButton(card, "BtnSonAlis", u"Son Alış Fiyatını İşle"_s);
    buttons->addWidget(BtnBarkodOlustur);
    buttons->addWidget(BtnSonAlis);
    buttons->addStretch();
    g->addLayout(buttons, row, 0, 1, 6);
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);

    LKalanMiktar = namedLabel(TSG, "LKalanMiktar");
    if (auto *v = qobject_cast<QVBoxLayout *>(TSG->layout()))
        v->addWidget(LKalanMiktar);

    const auto run = [](auto member, TFSStok *self) {
        return [member, self] { FSDM->RunShowingErrors([member, self] { (self->*member)(); }); };
    };
    connect(BtnKodVer, &QPushButton::clicked, this, run(&TFSStok::KodVerClick, this));
    connect(BtnGrup, &QPushButton::clicked, this, run(&TFSStok::GrupClick, this));
    connect(BtnBarkodOlustur, &QPushButton::clicked, this, run(&TFSStok::BarkodOlusturClick, this));
    connect(BtnSonAlis, &QPushButton::clicked, this, run(&TFSStok::SonAlisFiyatiClick, this));
    // A group chosen for a card being entered gives the card its code.
    connect(EGrup, &QComboBox::activated, this, [this] {
        if (tDBG->State() != DataSetState::Insert)
            return;
        const QString group = tDBG->FieldByName(u"GRUP"_s).AsString();
        if (!group.isEmpty() && group != m_codedGroup) {
            m_codedGroup = group;
            FSDM->RunShowingErrors([this] { KodVerClick(); });
        }
    });
}

void TFSStok::buildDetailPage()
{
    auto *panel = new QWidget(TSD);
    panel->setObjectName(u"PBakiye"_s);
    auto *g = new QGridLayout(panel);
    TabDepo = new QTabBar(TSD);
    TabDepo->setObjectName(u"TabDepo"_s);
    const char *rows[] = {"Giren", "Çıkan", "Kalan"};
    const char *cols[] = {"Adet", "Tutar", "Fiyat"};
    QLabel **cells[3][3] = {{&LGirenAdet, &LGirenTutar, &LGirenFiyat},
                            {&LCikanAdet, &LCikanTutar, &LCikanFiyat},
                            {&LKalanAdet, &LKalanTutar, &LKalanFiyat}};
    const char *names[3][3] = {{"LGirenAdet", "LGirenTutar", "LGirenFiyat"},
                               {"LCikanAdet", "LCikanTutar", "LCikanFiyat"},
                               {"LKalanAdet", "LKalanTutar", "LKalanFiyat"}};
    for (int c = 0; c < 3; ++c)
        g->addWidget(new QLabel(QString::fromUtf8(cols[c]), panel), 0, c + 1);
    for (int r = 0; r < 3; ++r) {
        g->addWidget(new QLabel(QString::fromUtf8(rows[r]), panel), r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            *cells[r][c] = namedLabel(panel, names[r][c]);
            g->addWidget(*cells[r][c], r + 1, c + 1);
        }
    }
    g->addWidget(new QLabel(u"Y. Ağırlıklı"_s, panel), 4, 0);
    LAgirlikli = namedLabel(panel, "LAgirlikli");
    g->addWidget(LAgirlikli, 4, 1);
    g->addWidget(new QLabel(u"Kar Tutar"_s, panel), 5, 0);
    LKarTutar = namedLabel(panel, "LKarTutar");
    g->addWidget(LKarTutar, 5, 1);
    g->addWidget(new QLabel(u"Satış Karı"_s, panel), 5, 2);
    LSatisKari = namedLabel(panel, "LSatisKari");
    g->addWidget(LSatisKari, 5, 3);
    auto *v = static_cast<QVBoxLayout *>(TSD->layout());
    v->insertWidget(1, TabDepo);
    v->addWidget(panel);
    connect(TabDepo, &QTabBar::currentChanged, this,
            [this] { FSDM->RunShowingErrors([this] { WarehouseTabChanged(); }); });
}

void TFSStok::showEvent(QShowEvent *event)
{
    if (!tGrup->Active())
        FSDM->RunShowingErrors([this] { tGrup->Open(); });
    TFStdDev::showEvent(event);
}

qint64 TFSStok::currentId() const
{
    if (!tDBG->Active() || (tDBG->RecNo() < 0 && !tDBG->IsEditing()))
        return 0;
    return tDBG->FieldByName(u"STOKID"_s).AsInteger();
}

void TFSStok::newCard(TDDSet &d)
{
    d.FieldByName(u"STOKID"_s).SetValue(FSDM->NextCounterValue(u"STOK"_s));
    d.FieldByName(u"BIRIM"_s).SetValue(u"Adet"_s);
    m_codedGroup.clear();
}

void TFSStok::beforePost(TDDSet &d)
{
    const QString refusal = StockCards::CardSaveRefusal(
        d.FieldByName(u"GRUP"_s).AsString(), d.FieldByName(u"ADI"_s).AsString(),
        d.FieldByName(u"ALISKDV"_s).AsFloat(), d.FieldByName(u"SATISKDV"_s).AsFloat(), VatRequired);
    if (!refusal.isEmpty())
        throw DbError(refusal);
}

void TFSStok::beforeDelete(TDDSet &d)
{
    const qint64 id = d.FieldByName(u"STOKID"_s).AsInteger();
    StockCards::CheckCardDeletable(FSDM->DB, id);
    StockCards::DeleteCardCompanions(FSDM->DB, id);
}

void TFSStok::calcBalances(TDDSet &d)
{
    if (!ListBalances)
        return;
    const double balance =
        FSDM->DB.scalar(StockCards::ListBalanceSql(d.FieldByName(u"STOKID"_s).AsInteger()))
            .toDouble();
    d.FieldByName(u"BAKIYE"_s).SetValue(balance);
    for (int i = 2; i <= 4; ++i) {
        const double factor = d.FieldByName(u"KATSAYI%1"_s.arg(i)).AsFloat();
        TField &f = d.FieldByName(u"BAKIYE%1"_s.arg(i));
        if (factor != 0)
            f.SetValue(balance / factor);
        else
            f.Clear();
    }
}

void TFSStok::showRemaining()
{
    if (!LKalanMiktar)
        return;
    const qint64 id = currentId();
    const double remaining = id == 0 ? 0 : FSDM->LookupFloat(StockCards::RemainingQuantitySql(id));
    LKalanMiktar->setText(u"Kalan Miktar : "_s + WorkstationLocale::floatText(remaining));
}

void TFSStok::KodVerClick()
{
    if (!tDBG->IsEditing())
        tDBG->Edit();
    const int length =
        FSDM->GetSetting(u"Stok"_s, u"Stok Kod Uzunlugu"_s, u"5"_s).trimmed().toInt();
    const QString code =
        StockCards::NextStockCode(FSDM->DB, tDBG->FieldByName(u"GRUP"_s).AsString(), length);
    tDBG->FieldByName(u"KODU"_s).SetValue(code);
    tDBG->FieldByName(u"BARKOD"_s).SetValue(code);
}

void TFSStok::BarkodOlusturClick()
{
    if (tDBG->State() == DataSetState::Insert) {
        if (!AKaydetExecute())
            return;
    }
    QStringList units;
    for (const char *f : {"BIRIM", "BIRIM2", "BIRIM3", "BIRIM4"})
        units << tDBG->FieldByName(QLatin1String(f)).AsString();
    const QStringList refusals = StockCards::CreateUnitBarcodes(
        FSDM->DB, currentId(), tDBG->FieldByName(u"KODU"_s).AsString(), units,
        [] { return FSDM->NextCounterValue(u"BARKOD"_s); });
    for (const QString &r : refusals)
        FSDM->ShowInfo(r);
    if (tBarkod->Active())
        tBarkod->Requery();
}

void TFSStok::SonAlisFiyatiClick()
{
    QSqlQuery q = FSDM->DB.exec(StockCards::LastPurchaseSql(FSDM->Dialect(), currentId()));
    const bool found = q.next();
    if (!tDBG->IsEditing())
        tDBG->Edit();
    if (found) {
        tDBG->FieldByName(u"SSATICI"_s).SetValue(q.value(3));
        tDBG->FieldByName(u"SALISFIYAT"_s).SetValue(q.value(4).toDouble());
        tDBG->FieldByName(u"SFATTARIHI"_s).SetValue(q.value(2));
        tDBG->FieldByName(u"SFATURANO"_s).SetValue(q.value(1));
        q.finish();
        AKaydetExecute();
        return;
    }
    // No purchase: the card is left in edit for the user to save.
    tDBG->FieldByName(u"SSATICI"_s).SetValue(0);
    tDBG->FieldByName(u"SALISFIYAT"_s).SetValue(0);
    tDBG->FieldByName(u"SFATTARIHI"_s).Clear();
    tDBG->FieldByName(u"SFATURANO"_s).Clear();
}

void TFSStok::GrupClick()
{
    FSDM->OpenForm(u"TFStokgrup"_s, 0, true);
    if (tGrup->Active())
        tGrup->Requery();
}

void TFSStok::FillWarehouseTabs()
{
    const QSignalBlocker block(TabDepo);
    while (TabDepo->count() > 0)
        TabDepo->removeTab(0);
    m_tabDepots.clear();
    QSqlQuery q = FSDM->DB.exec(StockCards::WarehouseTabsSql(currentId(), FSDM->UserBranchCode));
    while (q.next()) {
        m_tabDepots << q.value(0).toLongLong();
        TabDepo->addTab(q.value(1).toString());
    }
    TabDepo->setCurrentIndex(-1);
}

void TFSStok::WarehouseTabChanged()
{
    const int tab = TabDepo->currentIndex();
    if (tab >= 0) {
        // The tab's warehouse must still exist.
        const QString name = TabDepo->tabText(tab);
        if (!FSDM->QueryHasRows(u"SELECT DEPOID FROM DEPO WHERE DEPOADI="_s +
                                TFSDM::SqlQuote(name))) {
            KapatExecute();
            throw DbError(u"Depo kaydı bulunamadı"_s);
        }
    }
    qHareket->Close();
    qHareket->Open();
}

void TFSStok::PCChange()
{
    if (CurrentPage() == 2 && !qHareket->Active())
        FillWarehouseTabs();
    TFStdDev::PCChange();
}

void TFSStok::KartBakiye()
{
    if (!qHareket->Active())
        return;
    qHareket->FetchAll();
    const int gc = qHareket->FieldIndex(u"GCADET"_s), toplam = qHareket->FieldIndex(u"TOPLAM"_s),
              net = qHareket->FieldIndex(u"NFIYAT"_s);
    QVector<StockCards::Movement> movements;
    for (int r = 0; r < qHareket->FetchedCount(); ++r)
        movements.append({qHareket->ValueAt(r, gc).toDouble(),
                          qHareket->ValueAt(r, toplam).toDouble(),
                          qHareket->ValueAt(r, net).toDouble()});
    const StockCards::BalancePanel p = StockCards::KartBakiye(movements);
    const auto quantity = [](double v) { return WorkstationLocale::floatText(v); };
    LGirenAdet->setText(quantity(p.girenAdet));
    LGirenTutar->setText(WorkstationLocale::currencyText(p.girenTutar, 2));
    LGirenFiyat->setText(optionalText(p.girenFiyat, true));
    LCikanAdet->setText(quantity(p.cikanAdet));
    LCikanTutar->setText(WorkstationLocale::currencyText(p.cikanTutar, 2));
    LCikanFiyat->setText(optionalText(p.cikanFiyat, true));
    LKalanAdet->setText(quantity(p.kalanAdet));
    LKalanTutar->setText(optionalText(p.kalanTutar, true));
    LKalanFiyat->setText(optionalText(p.kalanFiyat, true));
    LAgirlikli->setText(optionalText(p.agirlikli, true));
    LKarTutar->setText(WorkstationLocale::locale().toString(p.karTutar, 'f', 2));
    LSatisKari->setText(p.satisKari ? u"% "_s + optionalText(p.satisKari, false) : QString());
}
