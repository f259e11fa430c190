/*
 * Records one collection, payment or transfer between two accounts as a row of CARIISL. The kind
 * of operation steers the dialog: its index in Kinds(), held in m_kind, decides which accounts the
 * two lists offer, which amount panel shows and what ISLTUR the row gets. FormShow settles the
 * kind, from the invoice being worked on if there is one, and the handlers then keep currency,
 * local amount and due date in step while the user types. The save buttons all go through SaveRow,
 * which has CheckRow judge the row before it is posted. Handlers that change the row do nothing
 * unless TCARIISL is in insert or edit state.
 */
#include "TFCariIsl2.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "CariRules.h"
#include "locks/Locks.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormKit.h"
#include "forms/StdFormRules.h"
#include "invoice/InvoiceDocument.h"

using namespace Qt::StringLiterals;

namespace {

// These strings go as they are into the eFilter of the account lists, so they must stay valid SQL
// conditions on OMK_CARI. This one leaves the accounts that are neither counterparty, bank nor
// cash box.
const QString kOtherKinds = u"TIP<>'CARI' AND TIP<>'BANKA' AND TIP<>'KASA'"_s;
// A condition that holds for every row, for kinds that put no limit on an account.
const QString kAll = u"1=1"_s;

// A currency amount of 0 shows as an empty field (",###.##"): it counts as not given.
bool currencyGiven(const TField &f)
{
    // Both tests are needed: a new row starts with DBORC and DALACAK at 0, not null, while a
    // stored row may hold either.
    return !f.IsNull() && f.AsFloat() != 0;
}

// The invoice a person is working on, in the invoice window or at the till, a new one being
// typed too.
TDDSet *openInvoice()
{
    // Returns null when no invoice is being worked on, so callers must test the result before
    // using it.
    InvoiceDocument *d = InvoiceDocument::OnInvoice();
    return d ? d->Head() : nullptr;
}

// The branch the till sells for; nullopt unless the invoice is the till's.
std::optional<QString> posBranchCode()
{
    // An empty string inside the optional differs from nullopt: the first is a till without a
    // branch, the second means there is no till invoice and the user's own branch applies.
    InvoiceDocument *d = InvoiceDocument::OnInvoice();
    return d ? d->TillBranchCode : std::nullopt;
}

} // namespace

// The position in this table is what SaveRow stores in ISLEMNO and FormShow reads back, not the
// number in the caption: "4-Cari Hesaba Nakit Ödeme" is stored as 3 and "20-Genel İşlem" as 16.
// Inserting or reordering entries would therefore change the meaning of rows already saved; a new
// kind belongs at the end. PrefillFromInvoice also relies on positions 0 and 3.
const QVector<TFCariIsl2::Kind> &TFCariIsl2::Kinds()
{
    const QString cash = u"TIP='KASA'"_s, bank = u"TIP='BANKA'"_s, card = u"TIP='CARI'"_s;
    // After the caption each entry gives the filter of the counter account, the ISLTUR value, the
    // filter of the first account and the panels. In entry 1 the counter account is a cash box and
    // the first account a counterparty, whose credit side is filled.
    static const QVector<Kind> kinds{
        {u"1-Cari Hesaptan Nakit Tahsilat"_s, cash, u"KASA"_s, card, CreditPanel},
        {u"2-Cari Hesabtan Havale İle Tahsilat"_s, bank, u"BANKA"_s, card, CreditPanel},
        {u"3-Cari Hesabtan Evrak İle Tahsilat"_s, kOtherKinds, u"DEKONT"_s, card, CreditPanel},
        {u"4-Cari Hesaba Nakit Ödeme"_s, cash, u"KASA"_s, card, DebitPanel},
        {u"5-Cari Hesaba Bankadan Ödeme"_s, bank, u"BANKA"_s, card, DebitPanel},
        {u"6-Cari Hesaba Evrak İle Ödeme"_s, kOtherKinds, u"DEKONT"_s, card, DebitPanel},
        {u"7-Cari Hesaptan Cari Hesaba Virman"_s, card, u"DEKONT"_s, card, CreditPanel},
        {u"8-Kasadan Kasaya Virman"_s, cash, u"KASA"_s, cash, CreditPanel},
        {u"9-Kasadan Bankaya Virman"_s, bank, u"BANKA"_s, cash, CreditPanel},
        {u"10-Bankadan Bankaya Virman"_s, bank, u"BANKA"_s, bank, CreditPanel},
        {u"11-Bankadan Kasaya Virman"_s, cash, u"KASA"_s, bank, CreditPanel},
        {u"12-Kasadan Gider Ödeme"_s, kOtherKinds, u"DEKONT"_s, cash, CreditPanel},
        {u"13-Bankadan Gider Ödeme"_s, kOtherKinds, u"DEKONT"_s, bank, CreditPanel},
        {u"14-Kasaya Gelir Kaydı"_s, kOtherKinds, u"DEKONT"_s, cash, DebitPanel},
        {u"15-Bankaya Gelir Kaydı"_s, kOtherKinds, u"DEKONT"_s, bank, DebitPanel},
        {u"16-Cari Gider Kaydı"_s, kAll, u"DEKONT"_s, card, CreditPanel},
        {u"20-Genel İşlem"_s, kAll, u"DEKONT"_s, kAll, BothPanels}};
    return kinds;
}

TFCariIsl2::TFCariIsl2()
{
    setObjectName(u"FCariIsl2"_s);
    setWindowTitle(u"Cari Tahsilat ve Ödeme"_s);
    TCARIISL = new TDDSet(this, u"TCARIISL"_s);
    TCARIISL->eTableName = u"CARIISL"_s;
    TCARIISL->NonNegativeFields = CariRules::MovementAmounts();
    // The amounts named in refusals as the panels show them.
    TCARIISL->FieldLabels = {{u"DBORC"_s, u"Borç Döviz Tutarı"_s},
                             {u"BORC"_s, u"Borç Tutarı"_s},
                             {u"DALACAK"_s, u"Alacak Döviz Tutarı"_s},
                             {u"ALACAK"_s, u"Alacak Tutarı"_s}};
    // Defaults for a new row. BORC and ALACAK are left out on purpose of the zeros below: CheckRow
    // tells a local amount that was never filled by its being null.
    TCARIISL->OnNewRecord = [](TDDSet &d) {
        TFSDM &sdm = *FSDM;
        const QDate today = QDate::currentDate();
        d.FieldByName(u"TARIH"_s).SetValue(today);
        d.FieldByName(u"VADE"_s).SetValue(today);
        d.FieldByName(u"KTARIH"_s).SetValue(QDateTime::currentDateTime());
        d.FieldByName(u"KYAPAN"_s).SetValue(sdm.UserCode);
        d.FieldByName(u"DBORC"_s).SetValue(0);
        d.FieldByName(u"DALACAK"_s).SetValue(0);
        d.FieldByName(u"DOVIZ"_s).SetValue(sdm.LiraCode);
        d.FieldByName(u"SKODU"_s).SetValue(sdm.UserBranchCode);
        // The document number is the counter value plus 10000, so a counter at 25 gives "10025".
        // It is taken when the row is started, not when it is saved, so a row that is dropped has
        // already used its number.
        d.FieldByName(u"EVRAKNO"_s)
            .SetValue(QString::number(sdm.NextCounterValue(u"CARIEVRAKNO"_s) + 10000));
    };
    // Two separate datasets over the same table, because the first and the counter account need
    // different filters at the same time. The loop goes over the addresses of the members so that
    // it can assign them. The filters come later, from ApplyKind.
    for (TDDSet **list : {&TCARI, &tCari2}) {
        *list = new TDDSet(this, list == &TCARI ? u"TCARI"_s : u"tCari2"_s);
        (*list)->eTableName = u"OMK_CARI"_s;
        (*list)->eColumns = u"CARIID,UNVANI,DOVIZ"_s;
        (*list)->eOrder = u"UNVANI"_s;
    }
    // Text that marks a description as an exchange rate revaluation; CheckRow lets such a row
    // through without a currency amount. Setting it to empty switches that exception off.
    RevaluationMarker =
        FSDM->GetSetting(u"CariIslem"_s, u"Aciklamada kur degerleme"_s, u"kur degerleme"_s);
    // Has to come after the datasets are made, since the editors are bound to TCARIISL and the two
    // lists take TCARI and tCari2 as their source.
    buildControls();
}

void TFCariIsl2::buildControls()
{
    QFormLayout *f = formLayout();
    QWidget *p = Panel3;
    auto *dates = new QHBoxLayout;
    DTTarih = boundEditor<TDBDateEdit>(p, "DTTarih", TCARIISL, "TARIH");
    DTVade = boundEditor<TDBDateEdit>(p, "DTVade", TCARIISL, "VADE");
    dates->addWidget(DTTarih);
    dates->addWidget(new QLabel(u"Vade"_s, p));
    dates->addWidget(DTVade);
    f->addRow(u"Tarih"_s, dates);
    ERefNo = boundEditor<TDBEdit>(p, "ERefNo", TCARIISL, "CARIISLID");
    ERefNo->setReadOnly(true);
    ERefNo->setFocusPolicy(Qt::NoFocus);
    f->addRow(u"Ref No/ KayıtID :"_s, ERefNo);
    COzelKod = boundEditor<TDBComboBox>(p, "COzelKod", TCARIISL, "OZELKOD");
    COzelKod->setEditable(true);
    f->addRow(u"Özel Kod"_s, COzelKod);
    CSube = boundEditor<TDBLookupComboBox>(p, "CSube", TCARIISL, "SKODU");
    CSube->setKeyFieldNames(u"SUBEKODU"_s);
    CSube->setListFieldNames(u"SUBEADI"_s);
    f->addRow(u"Şube"_s, CSube);
    CBIslem = new QComboBox(p);
    CBIslem->setObjectName(u"CBIslem"_s);
    // Filled in table order, so that a combo index can be used directly as an index into Kinds().
    for (const Kind &k : Kinds())
        CBIslem->addItem(k.entry);
    EIslTur = boundEditor<TDBEdit>(p, "EIslTur", TCARIISL, "ISLTUR");
    EIslTur->setReadOnly(true);
    EIslTur->setFocusPolicy(Qt::NoFocus);
    auto *kind = new QHBoxLayout;
    kind->addWidget(CBIslem, 1);
    kind->addWidget(EIslTur);
    f->addRow(u"İşlem Türü"_s, kind);
    CCari = boundEditor<TDBLookupComboBox>(p, "CCari", TCARIISL, "CARIID");
    CCari->setKeyFieldNames(u"CARIID"_s);
    CCari->setListFieldNames(u"UNVANI"_s);
    CCari->setListSource(TCARI);
    BtnCari = namedButton(p, "BtnCari", u"..."_s);
    BtnCari->setFocusPolicy(Qt::NoFocus);
    LCariBakiye = new QLabel(p);
    LCariBakiye->setObjectName(u"LCariBakiye"_s);
    auto *first = new QHBoxLayout;
    first->addWidget(CCari, 1);
    first->addWidget(BtnCari);
    first->addWidget(LCariBakiye);
    f->addRow(u"Cari"_s, first);
    EAciklama = boundEditor<TDBEdit>(p, "EAciklama", TCARIISL, "ACIKLAMA");
    f->addRow(u"Açıklama"_s, EAciklama);
    EEvrakNo = boundEditor<TDBEdit>(p, "EEvrakNo", TCARIISL, "EVRAKNO");
    f->addRow(u"Evrak No"_s, EEvrakNo);
    CKarsi = boundEditor<TDBLookupComboBox>(p, "CKarsi", TCARIISL, "CARIID2");
    CKarsi->setKeyFieldNames(u"CARIID"_s);
    CKarsi->setListFieldNames(u"UNVANI"_s);
    CKarsi->setListSource(tCari2);
    LKarsiBakiye = new QLabel(p);
    LKarsiBakiye->setObjectName(u"LKarsiBakiye"_s);
    auto *counter = new QHBoxLayout;
    counter->addWidget(CKarsi, 1);
    counter->addWidget(LKarsiBakiye);
    f->addRow(u"Karşı Hesap"_s, counter);
    CGKodu = boundEditor<TDBLookupComboBox>(p, "CGKodu", TCARIISL, "GKODU");
    CGKodu->setKeyFieldNames(u"KODU"_s);
    CGKodu->setListFieldNames(u"ACIKLAMA"_s);
    f->addRow(u"Gelir/Gider Yeri"_s, CGKodu);

    auto *panels = new QHBoxLayout;
    // Builds one amount panel; object names and columns are derived from the side. "Borc" gives
    // EDBorc on DBORC, EDovizB on DOVIZ, EBorc on BORC and the button BtnHesaplaB, and "Alacak"
    // gives the same set ending in Alacak or A. Both currency editors are bound to the one DOVIZ
    // field, as a row has a single currency.
    const auto panel = [&](QGroupBox *&box, const char *name, const QString &caption,
                           TDBEdit *&currencyAmount, TDBEdit *&currency, TDBEdit *&local,
                           QPushButton *&recalc, const char *side) {
        box = new QGroupBox(caption, p);
        box->setObjectName(QLatin1String(name));
        auto *l = new QFormLayout(box);
        const QByteArray s(side);
        currencyAmount = boundEditor<TDBEdit>(box, ("ED" + s).constData(), TCARIISL,
                                              (s == "Borc" ? "DBORC" : "DALACAK"));
        currency = boundEditor<TDBEdit>(box, ("EDoviz" + s.left(1)).constData(), TCARIISL, "DOVIZ");
        local = boundEditor<TDBEdit>(box, ("E" + s).constData(), TCARIISL,
                                     (s == "Borc" ? "BORC" : "ALACAK"));
        recalc = namedButton(box, ("BtnHesapla" + s.left(1)).constData(),
                             u"Seçili Döviz Tutarını TL ye Göre Yeniden Hesapla"_s);
        recalc->setFocusPolicy(Qt::NoFocus);
        l->addRow(u"Döviz Tutar"_s, currencyAmount);
        l->addRow(u"Döviz"_s, currency);
        l->addRow(u"Tutar"_s, local);
        l->addRow(recalc);
        panels->addWidget(box);
    };
    panel(PBorc, "PBorc", u"Borç Tutar"_s, EDBorc, EDovizB, EBorc, BtnHesaplaB, "Borc");
    panel(PAlacak, "PAlacak", u"Alacak Tutar"_s, EDAlacak, EDovizA, EAlacak, BtnHesaplaA, "Alacak");
    clientLayout()->addLayout(panels);

    BtnKaydetYeni = namedButton(Panel1, "BtnKaydetYeni", u"Kaydet ve &Yeni"_s);
    BtnKaydetYaz = namedButton(Panel1, "BtnKaydetYaz", u"Kaydet ve Ya&z"_s);
    if (auto *row = qobject_cast<QBoxLayout *>(Panel1->layout())) {
        // The position of BtnVazgec is looked up again for the second button because the first
        // insertion has moved it. The order becomes BtnKaydetYeni, BtnKaydetYaz, BtnVazgec.
        row->insertWidget(row->indexOf(BtnVazgec), BtnKaydetYeni);
        row->insertWidget(row->indexOf(BtnVazgec), BtnKaydetYaz);
    }

    // QComboBox emits activated only for a choice made by the user, so the setCurrentIndex call
    // inside ApplyKind does not lead back here.
    connect(CBIslem, &QComboBox::activated, this,
            [this](int i) { FSDM->RunShowingErrors([this, i] { ApplyKind(i); }); });
    connectGuarded(CCari, &QComboBox::activated, this, [this] { FirstAccountChosen(); });
    connectGuarded(CKarsi, &QComboBox::activated, this, [this] { CounterAccountChosen(); });
    connectGuarded(DTTarih, &QLineEdit::editingFinished, this, [this] { DateChanged(); });
    // Leaving a currency amount recalculates the local one; the opposite direction runs only from
    // the two buttons, so a local amount typed by hand does not alter the currency amount by
    // itself.
    for (TDBEdit *e : {EDBorc, EDAlacak})
        connectGuarded(e, &QLineEdit::editingFinished, this, [this] { LocalFromCurrency(); });
    connectGuarded(BtnHesaplaB, &QPushButton::clicked, this, [this] { CurrencyFromLocal(true); });
    connectGuarded(BtnHesaplaA, &QPushButton::clicked, this, [this] { CurrencyFromLocal(false); });
    connectGuarded(BtnKaydetYeni, &QPushButton::clicked, this, [this] { KaydetYeni(); });
    connectGuarded(BtnKaydetYaz, &QPushButton::clicked, this, [this] { KaydetYaz(); });
    connectGuarded(BtnCari, &QPushButton::clicked, this, [this] { CariClick(); });
}

// Order matters here: the prefill sets m_kind and the row's values, ApplyKind then builds the
// lists and panels for that kind, and the snapshot of the row is taken last.
void TFCariIsl2::FormShow()
{
    TFSimple::FormShow();
    TFSDM &sdm = *FSDM;
    // The branch is chosen only by a user without one; while the point-of-sale screen is
    // open, only when that screen has none.
    CSube->setEnabled(posBranchCode().value_or(sdm.UserBranchCode).isEmpty());
    // A list whose table this database lacks (the cost centres) stays empty.
    const auto fill = [](const std::function<void()> &f) {
        // Each list is filled in its own guard, so a table that cannot be read costs only its own
        // list and the dialog still opens.
        try {
            f();
        } catch (const DbError &) { // the field is then typed without a list
        }
    };
    fill([this] {
        CSube->setListSql(u"SELECT SUBEKODU, SUBEADI FROM SUBELER ORDER BY SUBEKODU"_s);
    });
    fill([this] { CGKodu->setListSql(u"SELECT KODU, ACIKLAMA FROM MASMER ORDER BY KODU"_s); });
    fill([this] {
        QStringList groups;
        QSqlQuery q = FSDM->DB.exec(u"SELECT GRUPADI FROM FATGRUP ORDER BY GRUPADI"_s);
        while (q.next())
            groups << q.value(0).toString();
        COzelKod->setItems(groups);
    });
    int kind = 0;
    const bool inserting = TCARIISL->State() == DataSetState::Insert;
    // Only a row being inserted is prefilled; the && keeps PrefillFromInvoice from overwriting an
    // existing row. An existing row gets its kind from ISLEMNO, a new one without an invoice
    // starts at 0.
    if (!(inserting && PrefillFromInvoice()))
        kind = inserting ? 0 : int(TCARIISL->FieldByName(u"ISLEMNO"_s).AsInteger());
    else
        kind = m_kind;
    // ISLEMNO comes from the database and may lie outside the table; Kinds().at() needs an index
    // from 0 to 16, so 20 would become 16 and -1 would become 0.
    kind = qBound(0, kind, int(Kinds().size()) - 1);
    ApplyKind(kind);
    CBIslem->setFocus();
    // Taken after the prefill and ApplyKind have written their values, so that BtnVazgecClick
    // compares against the row as it was first shown and does not count those values as typing.
    m_shown = StdFormRules::RecordValues(TCARIISL);
}

// Fills a new row with what is still open on the current invoice and picks the matching kind;
// returns false, with the row untouched, when there is no invoice. With a total of 1000, 400
// already paid and a rate of 2, the local amount becomes 600 and the currency amount 300. The rate
// is the invoice's own, not that of the day.
bool TFCariIsl2::PrefillFromInvoice()
{
    TDDSet *invoice = openInvoice();
    if (!invoice)
        return false;
    TFSDM &sdm = *FSDM;
    TDDSet &row = *TCARIISL;
    const qint64 id = invoice->FieldByName(u"FATID"_s).AsInteger();
    row.FieldByName(u"CARIID"_s).SetValue(invoice->FieldByName(u"CARIID"_s).Value());
    const QString currency = invoice->FieldByName(u"DOVIZKODU"_s).AsString();
    if (!currency.isEmpty())
        row.FieldByName(u"DOVIZ"_s).SetValue(currency);
    // The description is cut to 50 characters; the date and invoice number stand first, so the
    // fixed words at the end are lost before them.
    row.FieldByName(u"ACIKLAMA"_s)
        .SetValue((invoice->FieldByName(u"TARIH"_s).AsDate().toString(u"dd.MM.yyyy"_s) +
                   u" Tarih "_s + invoice->FieldByName(u"FATNO"_s).AsString() +
                   u" Nolu Fat Karşılığı "_s)
                      .left(50));
    row.FieldByName(u"FATCOUNTER"_s).SetValue(id);
    const bool purchase = invoice->FieldByName(u"TUR"_s).AsInteger() == 1;
    const std::optional<QString> posBranch = posBranchCode();
    // Only a sale takes the till's branch; a purchase is booked on the user's branch even when a
    // till invoice is open.
    row.FieldByName(u"SKODU"_s).SetValue(!purchase && posBranch ? *posBranch : sdm.UserBranchCode);
    const double total = invoice->FieldByName(u"GTOPLAM"_s).AsFloat();
    const double paid =
        sdm.DB
            .scalar((purchase ? u"SELECT SUM(BORC) FROM CARIISL WHERE FATCOUNTER="_s
                              : u"SELECT SUM(ALACAK) FROM CARIISL WHERE FATCOUNTER="_s) +
                    QString::number(id))
            .toDouble();
    double rate = invoice->FieldByName(u"DOVIZKURU"_s).AsFloat();
    // A missing rate counts as 1, which also keeps the division further down from dividing by
    // zero.
    if (rate == 0)
        rate = 1;
    // An invoice paid more than its total leaves nothing to collect: the row starts at 0.
    const double open = qMax(0.0, sdm.RoundAmount(total - paid));
    // Index 3 is the cash payment to a counterparty, index 0 the cash collection from one. The
    // side filled next must be the one whose panel that kind shows.
    m_kind = purchase ? 3 : 0;
    row.FieldByName(purchase ? u"BORC"_s : u"ALACAK"_s).SetValue(open);
    row.FieldByName(purchase ? u"DBORC"_s : u"DALACAK"_s).SetValue(sdm.RoundAmount(open / rate));
    return true;
}

// Closing first makes the datasets run their query again, with the filters ApplyKind has just set
// or with cards changed in the meantime. The combos are reloaded after that, since they show what
// the datasets hold.
void TFCariIsl2::reopenLists()
{
    for (TDDSet *list : {TCARI, tCari2}) {
        list->Close();
        list->Open();
    }
    CCari->reloadList();
    CKarsi->reloadList();
}

// Makes the dialog match a kind; index must be a valid position in Kinds(). Called for a user's
// choice, when the form is shown and after each new row in KaydetYeni.
void TFCariIsl2::ApplyKind(int index)
{
    const Kind &k = Kinds().at(index);
    m_kind = index;
    if (CBIslem->currentIndex() != index)
        CBIslem->setCurrentIndex(index);
    // Both filters have to be in place before reopenLists, otherwise the lists would still show
    // the accounts of the previous kind.
    tCari2->eFilter = k.counterFilter;
    TCARI->eFilter = k.firstFilter;
    reopenLists();
    // An existing row that is only being viewed is not written to.
    if (TCARIISL->IsEditing())
        TCARIISL->FieldByName(u"ISLTUR"_s).SetValue(k.islTur);
    // The panels value is a set of bits, so "20-Genel İşlem" with BothPanels passes both tests and
    // shows both sides.
    PBorc->setVisible(k.panels & DebitPanel);
    PAlacak->setVisible(k.panels & CreditPanel);
}

// Gives an empty string for id 0, for an unknown account and for one without a currency. Callers
// take empty to mean that the account does not insist on a currency.
QString TFCariIsl2::accountCurrency(qint64 cariId) const
{
    if (cariId == 0)
        return {};
    // The 0 before the number does not change its value: id 42 gives "CARIID=042", which SQL reads
    // as 42.
    return FSDM->DB.scalar(u"SELECT DOVIZ FROM OMK_CARI WHERE CARIID=0"_s + QString::number(cariId))
        .toString()
        .trimmed();
}

// The balance is the difference of the currency columns DBORC and DALACAK, read from CARIISLEM,
// whereas the form itself writes to CARIISL.
QString TFCariIsl2::balanceText(qint64 cariId) const
{
    return FSDM->SumDifferenceText(u"CARIISLEM"_s, u"DBORC"_s, u"DALACAK"_s,
                                   u"WHERE CARIID=0"_s + QString::number(cariId));
}

// The account's currency replaces the row's only if it is a foreign one; an account in the main
// currency leaves DOVIZ as it is, because such an account accepts rows in other currencies too.
void TFCariIsl2::FirstAccountChosen()
{
    const qint64 id = TCARIISL->FieldByName(u"CARIID"_s).AsInteger();
    LCariBakiye->setText(balanceText(id));
    const QString currency = accountCurrency(id);
    if (!currency.isEmpty() && currency != FSDM->MainCurrency && TCARIISL->IsEditing())
        TCARIISL->FieldByName(u"DOVIZ"_s).SetValue(currency);
}

// Unlike the first account, this one always sets DOVIZ, falling back to the main currency when it
// has none of its own. As the currency may have changed, the currency amounts are then worked out
// again from the local ones.
void TFCariIsl2::CounterAccountChosen()
{
    const qint64 id = TCARIISL->FieldByName(u"CARIID2"_s).AsInteger();
    LKarsiBakiye->setText(balanceText(id));
    if (!TCARIISL->IsEditing())
        return;
    const QString currency = accountCurrency(id);
    TCARIISL->FieldByName(u"DOVIZ"_s).SetValue(currency.isEmpty() ? FSDM->MainCurrency : currency);
    if (TCARIISL->FieldByName(u"ALACAK"_s).AsFloat() != 0) {
        CurrencyFromLocal(true);
        CurrencyFromLocal(false);
    }
}

void TFCariIsl2::DateChanged()
{
    TDDSet &row = *TCARIISL;
    if (!row.IsEditing())
        return;
    // A due date equal to today is taken for the untouched default and follows the document date:
    // with today the 10th, entering the 3rd moves both to the 3rd. A due date on another day is
    // kept.
    if (row.FieldByName(u"VADE"_s).AsDate() == QDate::currentDate())
        row.FieldByName(u"VADE"_s).SetValue(row.FieldByName(u"TARIH"_s).AsDate());
}

// The single place that names the rate column, so that both directions of conversion use the same
// rate for the same day.
double TFCariIsl2::rateOf(const QString &currency, const QDate &day) const
{
    return FSDM->GetExchangeRate(currency, u"KUR3"_s, day);
}

// Fills both local amounts from the currency amounts, at the rate of the document date. A DBORC of
// 100 at a rate of 32.5 gives a BORC of 3250. In lira, or with no currency given, the amounts are
// copied one to one and no rate is looked up.
void TFCariIsl2::LocalFromCurrency()
{
    TDDSet &row = *TCARIISL;
    if (!row.IsEditing())
        return;
    const QString currency = row.FieldByName(u"DOVIZ"_s).AsString().trimmed();
    const double debit = row.FieldByName(u"DBORC"_s).AsFloat();
    const double credit = row.FieldByName(u"DALACAK"_s).AsFloat();
    if (currency.isEmpty() || currency == FSDM->LiraCode) {
        row.FieldByName(u"BORC"_s).SetValue(debit);
        row.FieldByName(u"ALACAK"_s).SetValue(credit);
        return;
    }
    // Rounded to the amount decimals, so that both sides of the posting agree.
    const double rate = rateOf(currency, row.FieldByName(u"TARIH"_s).AsDate());
    row.FieldByName(u"BORC"_s).SetValue(FSDM->RoundAmount(debit * rate));
    row.FieldByName(u"ALACAK"_s).SetValue(FSDM->RoundAmount(credit * rate));
}

// The reverse of LocalFromCurrency, for one side: 3250 at a rate of 32.5 gives 100. In lira it
// returns without a change. The result is not rounded, and it is written only if it differs from
// what the field holds.
void TFCariIsl2::CurrencyFromLocal(bool debit)
{
    TDDSet &row = *TCARIISL;
    if (!row.IsEditing())
        return;
    const QString currency = row.FieldByName(u"DOVIZ"_s).AsString().trimmed();
    if (currency.isEmpty() || currency == FSDM->LiraCode)
        return;
    const double rate = rateOf(currency, row.FieldByName(u"TARIH"_s).AsDate());
    TField &local = row.FieldByName(debit ? u"BORC"_s : u"ALACAK"_s);
    TField &inCurrency = row.FieldByName(debit ? u"DBORC"_s : u"DALACAK"_s);
    // A rate of 0 is replaced by 1 so that the division stays defined; the currency amount then
    // equals the local one.
    const double value = local.AsFloat() / (rate == 0 ? 1 : rate);
    if (inCurrency.AsFloat() != value)
        inCurrency.SetValue(value);
}

// Picks the control that gets the focus when an amount is missing. A kind showing both panels is
// not equal to DebitPanel and so ends up on the credit side, which is visible in that case.
QWidget *TFCariIsl2::openPanelAmount(bool currency) const
{
    const bool debit = Kinds().at(m_kind).panels == DebitPanel;
    if (currency)
        return debit ? EDBorc : EDAlacak;
    return debit ? EBorc : EAlacak;
}

// Returns the first objection found, or an empty Refusal if the row may be saved; it changes
// nothing itself. The order of the tests decides which message the user sees, with the locks
// before the missing entries and the comparisons between fields last.
TFCariIsl2::Refusal TFCariIsl2::CheckRow(bool saveAndNew)
{
    TFSDM &sdm = *FSDM;
    TDDSet &row = *TCARIISL;
    // The explicit reference in the return type matters: without it the lambda would return a copy
    // of the field.
    const auto field = [&row](const char *name) -> TField & {
        return row.FieldByName(QLatin1String(name));
    };
    const QString lockText = u"Kilit Tarihinden Önceki İşlemler Değişitirilip, Silinemez !"_s;
    if (field("MUHFC").AsInteger() > 0)
        return {u"Bu Cari İşlem Muhasebeleştiği İçin Değiştirilemez"_s};
    if (row.State() == DataSetState::Edit) {
        // The stored date is tested as well as the typed one; otherwise a row from the locked
        // period could be changed by first moving it to an open date.
        const QDate stored = field("TARIH").OldValue().toDate();
        if (stored.isValid() && Locks::IsDateLocked(stored))
            return {lockText, DTTarih};
    }
    const QDate day = field("TARIH").AsDate();
    if (day.isValid()) {
        if (Locks::IsDateLocked(day))
            return {lockText, DTTarih};
        if ((sdm.PeriodStart.isValid() && day < sdm.PeriodStart) ||
            (sdm.PeriodEnd.isValid() && day > sdm.PeriodEnd))
            return {u"Girilen tarih çalışma dönemi içinde değil. Tarihi düzeltiniz."_s, DTTarih};
    }
    // What is missing is named, and its control gets the focus.
    const Kind &kind = Kinds().at(m_kind);
    if (!day.isValid())
        return {u"Tarih girilmedi!"_s, DTTarih};
    if (field("CARIID").AsInteger() == 0)
        return {CariRules::MissingAccountText(kind.firstFilter, u"İlk hesap seçilmedi!"_s), CCari};
    // For "save and new" a missing counter account is reported further down, after the currency
    // amount, with another message and no change of focus.
    if (field("CARIID2").AsInteger() == 0 && !saveAndNew)
        return {CariRules::MissingAccountText(kind.counterFilter, u"Karşı hesap seçilmedi!"_s),
                CKarsi};
    if (field("SKODU").AsString().trimmed().isEmpty())
        return {u"Şube seçilmedi!"_s, CSube->isEnabled() ? CSube : nullptr};
    const bool noCurrency = !currencyGiven(field("DBORC")) && !currencyGiven(field("DALACAK"));
    const QString noCurrencyText = u"Döviz tutarı girilmedi!"_s;
    if (saveAndNew) {
        if (noCurrency)
            return {noCurrencyText, openPanelAmount(true)};
        if (field("CARIID2").AsInteger() == 0)
            return {u"Lütfen Karşı Hesabı Belirleyiniz"_s};
    } else {
        // A revaluation changes only the local value of a balance, so its currency amount may be
        // 0, but a local amount is still required below.
        const bool revaluation = !RevaluationMarker.isEmpty() &&
                                 field("ACIKLAMA").AsString().contains(RevaluationMarker);
        if (noCurrency && !revaluation)
            return {noCurrencyText, openPanelAmount(true)};
        if (field("BORC").IsNull() && field("ALACAK").IsNull())
            return {u"Tutar girilmedi!"_s, openPanelAmount(false)};
    }
    if (field("ISLTUR").AsString().trimmed().isEmpty())
        return {u"Lütfen Ödeme Şeklini Belirleyiniz"_s};
    // This looks at the fields and not at the visible panels, so an amount left on a side that a
    // later choice of kind has hidden counts too.
    if (currencyGiven(field("DBORC")) && currencyGiven(field("DALACAK")))
        return {u"Borç ve Alacaktan Sadece Birisi Girilmelidir"_s};
    if (field("CARIID").AsInteger() == field("CARIID2").AsInteger())
        return {u"Aynı Hesaplar Seçilemez"_s};
    const QString rowCurrency = field("DOVIZ").AsString().trimmed().isEmpty()
                                    ? sdm.MainCurrency
                                    : field("DOVIZ").AsString().trimmed();
    const struct
    {
        const char *column;
        QString lead;
    } sides[] = {{"CARIID", u"İlk Hesap "_s}, {"CARIID2", u"Karşı Hesap "_s}};
    // An account kept in a foreign currency takes only rows in that currency: a EUR account
    // refuses a USD row. Accounts in the main currency, or without one, take any.
    for (const auto &s : sides) {
        const QString own = accountCurrency(field(s.column).AsInteger());
        if (!own.isEmpty() && own != sdm.MainCurrency && own != rowCurrency)
            return {s.lead + own + u" Dövizi Kullanmaktadır. Döviz Türünü Değişitiriniz."_s};
    }
    return {};
}

// Returns true when the row is saved or there was nothing to save, so callers can go on. A refusal
// with a message is thrown as DbError after the focus has been set, and callers need to run inside
// a handler that shows it; false means the save stopped without a message.
bool TFCariIsl2::SaveRow(bool saveAndNew)
{
    TFSDM &sdm = *FSDM;
    TDDSet &row = *TCARIISL;
    if (!row.IsEditing())
        return true;
    // A typed amount the row does not take (no number, past the limit, below zero) stops
    // the save where it stands, the typing kept.
    if (DBLineEdit::refuseTextsIn(this))
        return false;
    const Refusal r = CheckRow(saveAndNew);
    if (!r.passes()) {
        if (r.focus && r.focus->isEnabled())
            r.focus->setFocus();
        if (!r.message.isEmpty())
            throw DbError(r.message);
        return false;
    }
    const Kind &k = Kinds().at(m_kind);
    row.FieldByName(u"ISLEMNO"_s).SetValue(m_kind);
    // CheckRow has already made sure that TARIH is valid, so the due date cannot end up empty
    // here.
    if (row.FieldByName(u"VADE"_s).IsNull())
        row.FieldByName(u"VADE"_s).SetValue(row.FieldByName(u"TARIH"_s).Value());
    if (saveAndNew) {
        // The local amounts are taken from the currency amounts again at saving.
        if (k.panels & DebitPanel)
            row.FieldByName(u"ALACAK"_s).SetValue(0);
        // With both panels shown the two tests both apply and both local amounts drop to 0, which
        // makes the LocalFromCurrency call below fill them afresh. A kind with one panel only
        // loses the amount of the hidden side.
        if (k.panels & CreditPanel)
            row.FieldByName(u"BORC"_s).SetValue(0);
    } else {
        // Here just the side whose panel is hidden is cleared; with both panels shown, local
        // amounts typed by hand stay.
        if (!(k.panels & CreditPanel))
            row.FieldByName(u"ALACAK"_s).SetValue(0);
        if (!(k.panels & DebitPanel))
            row.FieldByName(u"BORC"_s).SetValue(0);
    }
    // The invoice open at the moment of saving decides the link, replacing what the prefill wrote.
    // PrefillFromInvoice later sums the rows with this FATCOUNTER to find what has been paid.
    if (TDDSet *invoice = openInvoice())
        row.FieldByName(u"FATCOUNTER"_s).SetValue(invoice->FieldByName(u"FATID"_s).Value());
    if (row.FieldByName(u"BORC"_s).AsFloat() == 0 && row.FieldByName(u"ALACAK"_s).AsFloat() == 0)
        LocalFromCurrency();
    // The row is stored before the ledger posting is tried, so a failure there cannot undo the
    // movement.
    row.Post();
    if (sdm.GetSetting(u"Muhasebe"_s, u"Cari İşlem Muhasebeye Otomatik Entegre Edilsin"_s,
                       u"0"_s) == "1"_L1) {
        // A posting that fails leaves the row saved; saving it again posts it again.
        try {
            FDM->PostCariIslemToLedger(row, true);
        } catch (const DbError &e) {
            sdm.ShowError(e.message());
        }
    }
    return true;
}

// A refused row throws out of SaveRow past done(), so the dialog stays open with the message
// shown.
void TFCariIsl2::BtnPostClick()
{
    FSDM->RunShowingErrors([this] {
        if (SaveRow(false))
            done(99);
    });
}

// Saves and starts the next row in the same dialog, keeping the kind and the description. The
// description has to be read before Append, since afterwards the fields belong to the new row.
void TFCariIsl2::KaydetYeni()
{
    TDDSet &row = *TCARIISL;
    const QString description = row.FieldByName(u"ACIKLAMA"_s).AsString();
    if (!SaveRow(true))
        return;
    row.Append();
    row.FieldByName(u"ACIKLAMA"_s).SetValue(description);
    // The kind has not changed, but the new row has no ISLTUR yet, and CheckRow refuses a row
    // without one.
    ApplyKind(m_kind);
    CCari->setFocus();
    m_shown = StdFormRules::RecordValues(TCARIISL);
}

// The report reads from TCARIISL, so it runs after the save and before the dialog closes, while
// the dataset still stands on the saved row.
void TFCariIsl2::KaydetYaz()
{
    if (!SaveRow(false))
        return;
    TFSDM &sdm = *FSDM;
    if (sdm.GetSetting(u"CariIslem"_s, u"CariIslem Yazdir Eski Formatta"_s, u"0"_s) == "1"_L1)
        sdm.RunFastReport2OnDataSet(u"CISLEM"_s, TCARIISL);
    else
        sdm.RunFastReport4OnDataSet(u"CISLEM.FR3"_s, TCARIISL);
    done(99);
}

void TFCariIsl2::BtnVazgecClick()
{
    // Esc and "Vazgeç" ask first when what was typed would be lost.
    bool drop = true;
    // drop starts as true, so if the question itself fails with an error the dialog can still be
    // closed.
    FSDM->RunShowingErrors([&] { drop = StdFormRules::MayDropTyping(TCARIISL, m_shown); });
    if (!drop)
        return;
    // Leaves insert or edit state before closing, so that no half-typed row stays behind in the
    // dataset.
    if (TCARIISL->IsEditing())
        TCARIISL->Cancel();
    TFSimple::BtnVazgecClick();
}

// Opens the card of the chosen first account, or a new card when none is chosen, whose id is then
// taken into the row.
void TFCariIsl2::CariClick()
{
    TFSDM &sdm = *FSDM;
    const qint64 id = TCARIISL->FieldByName(u"CARIID"_s).AsInteger();
    if (id != 0) {
        sdm.OpenForm(u"TFCari"_s, 1, true, u"CARIID="_s + QString::number(id));
    } else {
        // Cleared beforehand so that a value left by an earlier form is not mistaken for the new
        // card; if it is still empty afterwards, no card was saved and the row stays as it was.
        sdm.PickedValue.clear();
        sdm.OpenForm(u"TFCari"_s, -1, true);
        if (!sdm.PickedValue.isEmpty() && TCARIISL->IsEditing())
            TCARIISL->FieldByName(u"CARIID"_s).SetValue(sdm.PickedValue.toLongLong());
    }
    // Done in both cases, as a card may have been added or its title changed.
    reopenLists();
}
