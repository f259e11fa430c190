/*
 * Binds a card of editors to the current SMMAKBUZ row and keeps the receipt's amounts in step
 * while the user types. Typing an amount or rate leads to AmountTyped, which reads the row into
 * ReceiptAmounts, recomputes it and writes back what changed; m_last holds the last accepted set
 * for the case that an entry is refused. Provider and cost account come from lookups, menu actions
 * or picker forms and are written into the same row. A row with DURUM above 0 is closed to editing
 * and deletion, which both the dataset hooks and the overridden commands check.
 */
#include "TFSMakbuz.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "forms/StdFormRules.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "grid/GridView.h"
#include "forms/FormKit.h"

using namespace Qt::StringLiterals;

namespace {

// The brackets keep the OR together, so callers can append "AND KODU=?" or an ORDER BY without
// letting other accounts in.
const QString kCostAccounts = u"SELECT HESAPID, KODU, ACIKLAMA FROM HESAP WHERE UCHESAP=1 AND "
                              "(KODU LIKE '740%'   OR KODU LIKE '770%')"_s;

// A plain function, so that it can be handed to ReceiptAmounts::recompute as its rounding.
double roundAmount(double amount)
{
    return FSDM->RoundAmount(amount);
}

// Pairs each column with its ReceiptAmounts member. Reading, writing back and restoring all loop
// over this table, so an amount left out here would be missed by all three.
const struct
{
    const char *field;
    double ReceiptAmounts::*member;
} kAmounts[] = {{"STOPAJYUZDE", &ReceiptAmounts::stopajYuzde},
                {"KDVYUZDE", &ReceiptAmounts::kdvYuzde},
                {"BRUTUCRET", &ReceiptAmounts::brut},
                {"STOPAJTUTAR", &ReceiptAmounts::stopaj},
                {"NETUCRET", &ReceiptAmounts::net},
                {"KDVTUTAR", &ReceiptAmounts::kdv},
                {"ALINANTOPLAM", &ReceiptAmounts::toplam}};

ReceiptAmounts readAmounts(TDDSet &d)
{
    ReceiptAmounts a;
    for (const auto &f : kAmounts)
        a.*f.member = d.FieldByName(QLatin1String(f.field)).AsFloat();
    return a;
}

} // namespace

// The dataset hooks are set first, then the card is built and bound to tDBG, then the menu and the
// signals are connected. Rates and lookup lists are not read here but in showEvent.
TFSMakbuz::TFSMakbuz() : TFStdOMK(nullptr, u"FSMakbuz"_s)
{
    setWindowTitle(kSection);
    tDBG->eTableName = u"SMMAKBUZ"_s;
    tDBG->eOrder = u"SMMAKBUZID"_s;
    // The base defaults run first, so where both set a field the value given here stays. The two
    // rates are the ones showEvent took from the settings, and DURUM 0 leaves the new receipt open
    // to changes.
    tDBG->OnNewRecord = [this](TDDSet &d) {
        tDBGNewRecord(d);
        d.FieldByName(u"TARIH"_s).SetValue(QDate::currentDate());
        d.FieldByName(u"KAYDEDEN"_s).SetValue(FSDM->UserCode.left(15));
        d.FieldByName(u"DOVIZKODU"_s).SetValue(FSDM->MainCurrency.left(20));
        d.FieldByName(u"STOPAJYUZDE"_s).SetValue(m_stopajRate);
        d.FieldByName(u"KDVYUZDE"_s).SetValue(m_kdvRate);
        d.FieldByName(u"DURUM"_s).SetValue(0);
    };
    // A row saved from the list gets the branch check first, then the receipt's checks.
    tDBG->BeforePost = [this](TDDSet &d) {
        tDBGBeforePost(d);
        CheckBeforeSave(d);
    };
    // Throws before the row goes into edit, so a receipt with DURUM above 0 cannot be changed by
    // way of the list either.
    tDBG->BeforeEdit = [this](TDDSet &d) {
        if (d.FieldByName(u"DURUM"_s).AsInteger() > 0)
            throw DbError(kPosted);
    };
    // Takes the handler as it is now, so BeforeEdit has to be assigned before this line.
    tDBG->BeforeDelete = tDBG->BeforeEdit;

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    int row = 0;
    // The number is the record's own SMMAKBUZID, so it is shown but can be neither typed nor
    // reached with Tab.
    DBMakbuzNo = boundEditor<TDBEdit>(card, "DBMakbuzNo", tDBG, "SMMAKBUZID");
    DBMakbuzNo->setReadOnly(true);
    DBMakbuzNo->setFocusPolicy(Qt::NoFocus);
    placeEditor(g, row++, 0, tDBG, {"DBMakbuzNo", "SMMAKBUZID", "Makbuz No"}, DBMakbuzNo);
    DBBelgeNo = boundEditor<TDBEdit>(card, "DBBelgeNo", tDBG, "BELGENO");
    placeEditor(g, row++, 0, tDBG, {"DBBelgeNo", "BELGENO", "Belge No"}, DBBelgeNo);
    DBTarih = boundEditor<TDBDateEdit>(card, "DBTarih", tDBG, "TARIH");
    placeEditor(g, row++, 0, tDBG, {"DBTarih", "TARIH", "Tarih"}, DBTarih);
    DBLSube = boundEditor<TDBLookupComboBox>(card, "DBLSube", tDBG, "SKODU");
    DBLSube->setKeyFieldNames(u"SUBEKODU"_s);
    DBLSube->setListFieldNames(u"SUBEADI"_s);
    placeEditor(g, row++, 0, tDBG, {"DBLSube", "SKODU", "Şube"}, DBLSube);
    DBCari = boundEditor<TDBLookupComboBox>(card, "DBCari", tDBG, "CARIID");
    DBCari->setKeyFieldNames(u"CARIID"_s);
    DBCari->setListFieldNames(u"UNVANI;KODU"_s);
    // The row is not advanced here, because BtnCari goes into column 2 of the same row; its
    // addWidget call moves on.
    placeEditor(g, row, 0, tDBG, {"DBCari", "CARIID", "Cari Hesap"}, DBCari);
    BtnCari = new QPushButton(u"..."_s, card);
    BtnCari->setObjectName(u"BtnCari"_s);
    g->addWidget(BtnCari, row++, 2);
    const FieldEditorSpec texts[] = {{"DBCariAdi", "CARIADI", "Adı Soyadı"},
                                     {"DBCariAdres", "CARIADRES", "Adresi"},
                                     {"DBStopajYuzde", "STOPAJYUZDE", "Stopaj %"},
                                     {"DBKdvYuzde", "KDVYUZDE", "KDV %"}};
    // Addresses of the member pointers, so that the loop can create each editor and store it in
    // its member. The order and the count must match the specs above.
    TDBEdit **textEditors[] = {&DBCariAdi, &DBCariAdres, &DBStopajYuzde, &DBKdvYuzde};
    for (int i = 0; i < 4; ++i) {
        *textEditors[i] = boundEditor<TDBEdit>(card, texts[i].name, tDBG, texts[i].field);
        placeEditor(g, row++, 0, tDBG, texts[i], *textEditors[i]);
    }
    DBHizmetTuru = boundEditor<TDBComboBox>(card, "DBHizmetTuru", tDBG, "HIZMETTURU");
    DBHizmetTuru->setItems({u"PERSONEL"_s, u"HUKUK"_s, u"DIGER"_s});
    placeEditor(g, row++, 0, tDBG, {"DBHizmetTuru", "HIZMETTURU", "Hizmet Türü"}, DBHizmetTuru);
    const FieldEditorSpec amounts[] = {{"DBBrut", "BRUTUCRET", "Brüt Ücret"},
                                       {"DBStopajTutar", "STOPAJTUTAR", "Stopaj Tutarı"},
                                       {"DBNetUcret", "NETUCRET", "Net Ücret"},
                                       {"DBKdvTutar", "KDVTUTAR", "Kdv Tutarı"},
                                       {"DBToplam", "ALINANTOPLAM", "Toplam Alınan"},
                                       {"DBAciklama", "ACIKLAMA", "Açıklama"}};
    // Same pairing by position as for the text editors: a spec added or moved above needs the same
    // change here and in the loop's count.
    TDBEdit **amountEditors[] = {&DBBrut,     &DBStopajTutar, &DBNetUcret,
                                 &DBKdvTutar, &DBToplam,      &DBAciklama};
    for (int i = 0; i < 6; ++i) {
        *amountEditors[i] = boundEditor<TDBEdit>(card, amounts[i].name, tDBG, amounts[i].field);
        placeEditor(g, row++, 0, tDBG, amounts[i], *amountEditors[i]);
    }
    // These two amounts are results only: no typed kind is connected for them below, so text
    // entered here would not be worked into the other amounts.
    for (TDBEdit *e : {DBStopajTutar, DBKdvTutar}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    GBMaliyet = new QGroupBox(u"Maliyet Hesabı"_s, card);
    GBMaliyet->setObjectName(u"GBMaliyet"_s);
    auto *mg = new QGridLayout(GBMaliyet);
    DBHesapKodu = boundEditor<TDBLookupComboBox>(GBMaliyet, "DBHesapKodu", tDBG, "MLYTHESAPID");
    DBHesapKodu->setKeyFieldNames(u"HESAPID"_s);
    DBHesapKodu->setListFieldNames(u"KODU;ACIKLAMA"_s);
    placeEditor(mg, 0, 0, tDBG, {"DBHesapKodu", "MLYTHESAPID", "Hesap Kodu"}, DBHesapKodu);
    // Bound to the same MLYTHESAPID as DBHesapKodu: one account, to be found by code in the first
    // box and by name in this one.
    DBHesapAdi = boundEditor<TDBLookupComboBox>(GBMaliyet, "DBHesapAdi", tDBG, "MLYTHESAPID");
    DBHesapAdi->setKeyFieldNames(u"HESAPID"_s);
    DBHesapAdi->setListFieldNames(u"ACIKLAMA;KODU"_s);
    placeEditor(mg, 1, 0, tDBG, {"DBHesapAdi", "MLYTHESAPID", "Hesap Adı"}, DBHesapAdi);
    BtnHesapKodu = new QPushButton(u"..."_s, GBMaliyet);
    BtnHesapKodu->setObjectName(u"BtnHesapKodu"_s);
    mg->addWidget(BtnHesapKodu, 0, 2);
    BtnHesapAdi = new QPushButton(u"..."_s, GBMaliyet);
    BtnHesapAdi->setObjectName(u"BtnHesapAdi"_s);
    mg->addWidget(BtnHesapAdi, 1, 2);
    g->addWidget(GBMaliyet, row++, 0, 1, 3);
    // In a Qt dialog an auto-default button can take the Enter key from an editor. Without focus
    // the buttons also stay out of the Tab order.
    for (QPushButton *b : {BtnCari, BtnHesapKodu, BtnHesapAdi}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    StdFormRules::addRecordCard(Panel3, card);

    auto *cari = StdMenu->addMenu(u"Cari"_s);
    cari->setObjectName(u"Cari1"_s);
    // Makes a menu action that calls a member function. The connected lambda copies the handler,
    // because this helper and its arguments are gone once the constructor returns.
    const auto item = [&](const char *name, const QString &caption, const QString &keys,
                          void (TFSMakbuz::*handler)()) {
        QAction *a = cari->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(keys));
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [this, handler] {
            FSDM->RunShowingErrors([this, handler] { (this->*handler)(); });
        });
        return a;
    };
    CariListesi = item("CariListesi1", u"Cari Listesi"_s, u"F2"_s, &TFSMakbuz::CariListesiClick);
    CariKartIncele =
        item("CariKartncele1", u"Cari Kart İncele"_s, u"Shift+F2"_s, &TFSMakbuz::BtnCariClick);
    YeniCariKartAc = item("YeniCariKartA1", u"Yeni Cari Kart Aç"_s, u"Ctrl+F2"_s,
                          &TFSMakbuz::YeniCariKartAcClick);

    // The handlers can throw DbError, and an exception must not travel through Qt's signal
    // delivery, so each one runs inside RunShowingErrors.
    const auto run = [this](auto handler) {
        return [this, handler] { FSDM->RunShowingErrors([this, handler] { handler(); }); };
    };
    connect(BtnCari, &QPushButton::clicked, this, run([this] { BtnCariClick(); }));
    connect(BtnHesapKodu, &QPushButton::clicked, this, run([this] { BtnHesapKoduClick(); }));
    connect(BtnHesapAdi, &QPushButton::clicked, this, run([this] { BtnHesapAdiClick(); }));
    // Qt sends activated only for a choice made by the user. Moving to another receipt therefore
    // does not overwrite its stored name and address with those of the card.
    connect(DBCari, &QComboBox::activated, this, run([this] { CariChange(); }));
    connect(DBHizmetTuru, &QComboBox::activated, this, run([this] { HizmetTuruChange(); }));
    using T = ReceiptAmounts::Typed;
    const struct
    {
        TDBEdit *editor;
        T typed;
    } typedAmounts[] = {{DBBrut, T::Gross},
                        {DBNetUcret, T::Net},
                        {DBToplam, T::Total},
                        {DBStopajYuzde, T::WithholdingRate},
                        {DBKdvYuzde, T::VatRate}};
    // textEdited is not sent for text set by the program, so amounts written back do not count as
    // typed. The kind is copied into the lambda because the table is local.
    for (const auto &t : typedAmounts)
        connect(t.editor, &QLineEdit::textEdited, this,
                run([this, typed = t.typed] { AmountTyped(typed); }));
    // Takes the amounts of the row moved to; otherwise a refused entry would put back those of the
    // row shown before.
    connect(tDBG, &TDDSet::currentChanged, this, [this] {
        if (tDBG->Active() && tDBG->RecNo() >= 0)
            m_last = readAmounts(*tDBG);
    });
}

// Settings and lists are read before the base class handles the event. Spontaneous events, such as
// the window being restored from minimised, do not read them again.
void TFSMakbuz::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        bool ok = false;
        const double s = FSDM->GetSetting(kSection, u"Stopaj Yuzde Orani"_s, u"22"_s).toDouble(&ok);
        // Text that does not parse as a number, an empty setting for example, gives 22; "22.5" is
        // taken as it stands. The VAT rate works the same way with 8.
        m_stopajRate = ok ? s : 22;
        const double k = FSDM->GetSetting(kSection, u"Stopaj KDV Orani"_s, u"8"_s).toDouble(&ok);
        m_kdvRate = ok ? k : 8;
        FSDM->RunShowingErrors([this] {
            DBLSube->setListSql(u"SELECT SUBEKODU, SUBEADI FROM SUBELER ORDER BY SUBEKODU"_s);
            DBCari->setListSql(u"SELECT CARIID, UNVANI, KODU FROM OMK_CARI WHERE TIP='CARI' "
                               "ORDER BY UNVANI"_s);
            reloadAccounts();
        });
    }
    TFStdOMK::showEvent(event);
}

// Fills both account boxes with the same accounts, ordered by code in one and by name in the
// other. The account buttons call it again because the form they open may have changed the
// accounts.
void TFSMakbuz::reloadAccounts()
{
    DBHesapKodu->setListSql(kCostAccounts + u" ORDER BY KODU"_s);
    DBHesapAdi->setListSql(kCostAccounts + u" ORDER BY ACIKLAMA"_s);
}

// The typed value is read from the dataset, not from the editor; the argument only tells recompute
// which amount the others are to be worked out from. Nothing happens while the row is not in edit.
void TFSMakbuz::AmountTyped(ReceiptAmounts::Typed typed)
{
    // Writing the fields below can refresh the bound editors, so a call arriving during the
    // calculation is dropped.
    if (m_computing || !tDBG->IsEditing())
        return;
    m_computing = true;
    // Resets the flag on every way out, including the rethrow. A flag left set would make all
    // later typing be ignored.
    struct Clear
    {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{m_computing};
    ReceiptAmounts a = readAmounts(*tDBG);
    try {
        a.recompute(typed, roundAmount);
    } catch (const DbError &) {
        // The typed amount is refused: the receipt keeps the amounts it had.
        for (const auto &f : kAmounts)
            tDBG->FieldByName(QLatin1String(f.field)).SetValue(m_last.*f.member);
        // Passed on after the amounts are back, so that the caller's error handling can report the
        // reason.
        throw;
    }
    // Fields that already hold the result are left alone, which spares their editors a needless
    // refresh during typing.
    for (const auto &f : kAmounts)
        if (a.*f.member != tDBG->FieldByName(QLatin1String(f.field)).AsFloat())
            tDBG->FieldByName(QLatin1String(f.field)).SetValue(a.*f.member);
    // Reached only when recompute accepted the entry, so m_last does not take in refused amounts.
    m_last = a;
}

// Used when the provider comes from a form instead of the lookup box. Setting the field does not
// send the box's activated signal, so CariChange is called directly. Edit on a row with DURUM
// above 0 is stopped by BeforeEdit.
void TFSMakbuz::setProvider(qint64 cariId)
{
    if (!tDBG->IsEditing())
        tDBG->Edit();
    tDBG->FieldByName(u"CARIID"_s).SetValue(cariId);
    CariChange();
}

// Copies the card's details into the receipt, so a later change of the card does not alter them
// here. When no card has the CARIID, the name and address stay as they are.
void TFSMakbuz::CariChange()
{
    QSqlQuery q = FSDM->DB.exec(u"SELECT UNVANI, ADRES1, ADRES2, PKODU, SEHIR, ULKE FROM OMK_CARI "
                                "WHERE CARIID=?"_s,
                                {tDBG->FieldByName(u"CARIID"_s).Value()});
    if (!q.next())
        return;
    // Columns 1 to 5 are the address parts. Blank ones are skipped so that no double spaces arise:
    // "Cad. 1", "", "06000", "Ankara", "" becomes "Cad. 1 06000 Ankara".
    QStringList parts;
    for (int i = 1; i <= 5; ++i)
        if (const QString p = q.value(i).toString().trimmed(); !p.isEmpty())
            parts << p;
    tDBG->FieldByName(u"CARIADI"_s).SetValue(q.value(0).toString().left(50));
    tDBG->FieldByName(u"CARIADRES"_s).SetValue(parts.join(u' ').left(255));
}

// The kind is part of the setting's name: HUKUK reads "HUKUK Maliyet Muhasebe Hesap Kodu". The
// code found there is turned into a HESAPID; a missing or unknown code gives a warning and leaves
// the account unchanged.
void TFSMakbuz::HizmetTuruChange()
{
    const QString kind = tDBG->FieldByName(u"HIZMETTURU"_s).AsString().trimmed();
    if (kind.isEmpty())
        return;
    const QString code =
        FSDM->GetSetting(kSection, kind + u" Maliyet Muhasebe Hesap Kodu"_s, QString()).trimmed();
    if (code.isEmpty()) {
        FSDM->ShowWarning(u"Çalışma parametrelerinde serbest meslek makbuzu "_s + kind +
                          u" maliyet muhasebe hesap kodu tanımlanmamış!"_s);
        return;
    }
    // Searched among the cost accounts only, so a code that exists in HESAP but does not start
    // with 740 or 770 also comes back null and ends in the warning below.
    const QVariant id = FSDM->DB.scalar(kCostAccounts + u" AND KODU=?"_s, {code});
    const qint64 current = tDBG->FieldByName(u"MLYTHESAPID"_s).AsInteger();
    // An account already on the receipt is replaced only after the user agrees. When it has the
    // configured code there is nothing to ask.
    if (current != 0) {
        const QString currentCode =
            FSDM->DB.scalar(u"SELECT KODU FROM HESAP WHERE HESAPID=?"_s, {current}).toString();
        if (currentCode == code)
            return;
        if (!FSDM->AskYesNo(u"Kayıttaki maliyet hesap koduyla çalışma parametrelerinde "_s + kind +
                            u" için tanımlanan hesap kodu farklı!"_s + QLatin1Char('\n') +
                            u"Kayıttaki maliyet muhasebe hesap koduna çalışma parametrelerindeki "
                            "tanımlı hesap kodunun atanmasını istermisiniz?"_s))
            return;
    }
    if (id.isNull()) {
        FSDM->ShowWarning(u"Çalışma parametrelerinde tanımlanan serbest meslek makbuzu "_s + kind +
                          u" maliyet muhasebe hesap kodu yanlış! Lütfen düzeltiniz."_s);
        return;
    }
    tDBG->FieldByName(u"MLYTHESAPID"_s).SetValue(id);
}

// Throws at the first failed check, so the user sees one message at a time. It is called from
// BtnKaydetClick and from BeforePost, which also covers rows posted from the list.
void TFSMakbuz::CheckBeforeSave(TDDSet &d)
{
    if (d.FieldByName(u"CARIID"_s).AsInteger() == 0)
        throw DbError(u"Cari hesabı seçiniz."_s);
    if (d.FieldByName(u"TARIH"_s).IsNull())
        throw DbError(u"Tarihi giriniz."_s);
    if (d.FieldByName(u"CARIADI"_s).AsString().trimmed().isEmpty())
        throw DbError(u"Hizmeti verenin adını giriniz."_s);
    if (d.FieldByName(u"HIZMETTURU"_s).AsString().trimmed().isEmpty())
        throw DbError(u"Hizmet türünü giriniz."_s);
    if (d.FieldByName(u"BRUTUCRET"_s).AsFloat() == 0)
        throw DbError(u"Brüt tutarı giriniz."_s);
    if (d.FieldByName(u"MLYTHESAPID"_s).AsInteger() == 0)
        throw DbError(u"Maliyet hesabını seçiniz."_s);
}

// False when there is no current row, so that DURUM is not read from an empty list.
bool TFSMakbuz::posted()
{
    return tDBG->Active() && tDBG->RecNo() >= 0 && tDBG->FieldByName(u"DURUM"_s).AsInteger() > 0;
}

// Checks before any of the base class's saving starts. A receipt that is not in edit goes straight
// to the base.
bool TFSMakbuz::BtnKaydetClick()
{
    if (tDBG->Active() && tDBG->IsEditing())
        CheckBeforeSave(*tDBG);
    return TFStdOMK::BtnKaydetClick();
}

// The dataset is first moved to the row marked in the grid; otherwise DURUM could be tested on one
// receipt and another one opened.
void TFSMakbuz::EditRecClick()
{
    if (tDBG->Active() && !tDBG->IsEmpty() && DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    if (posted())
        throw DbError(kPosted);
    TFStdOMK::EditRecClick();
}

// Same move as in EditRecClick, so that the receipt tested is the one marked for deletion.
// Throwing here keeps the base deletion from starting at all.
void TFSMakbuz::KayitSil()
{
    if (tDBG->Active() && !tDBG->IsEmpty() && DBG->currentIndex().isValid())
        tDBG->MoveTo(DBG->currentIndex().row());
    if (posted())
        throw DbError(kPosted);
    TFStdOMK::KayitSil();
}

// Without a provider this opens a new card instead. After an existing card was shown only the
// lookup list is read again; the name and address on the receipt stay as copied.
void TFSMakbuz::BtnCariClick()
{
    const qint64 id =
        tDBG->Active() && tDBG->RecNo() >= 0 ? tDBG->FieldByName(u"CARIID"_s).AsInteger() : 0;
    if (id == 0) {
        YeniCariKartAcClick();
        return;
    }
    FSDM->OpenForm(u"TFCari"_s, 1, true, u"CARIID="_s + QString::number(id));
    DBCari->reloadList();
}

void TFSMakbuz::YeniCariKartAcClick()
{
    // The new card is taken over only by a receipt that has no provider yet; one already chosen is
    // kept.
    if (FSDM->OpenForm(u"TFCari"_s, -1, true) == 1 && tDBG->Active() &&
        tDBG->FieldByName(u"CARIID"_s).AsInteger() == 0) {
        bool ok = false;
        const qint64 id = FSDM->PickedValue.toLongLong(&ok);
        // Read before setProvider, so that the lookup already knows the new card when its id is
        // written.
        DBCari->reloadList();
        if (ok && id != 0)
            setProvider(id);
        return;
    }
    DBCari->reloadList();
}

// Any result other than 99, or a picked value that is not a nonzero number, leaves the receipt as
// it was.
void TFSMakbuz::CariListesiClick()
{
    if (FSDM->PickFromForm(u"TFCari"_s) != 99)
        return;
    bool ok = false;
    const qint64 id = FSDM->PickedValue.toLongLong(&ok);
    if (ok && id != 0)
        setProvider(id);
}

// Offers a choice of account whether or not one is set, unlike BtnHesapAdiClick. The lists are
// read again even when nothing was picked.
void TFSMakbuz::BtnHesapKoduClick()
{
    if (FSDM->PickFromForm(u"TFHesap"_s) == 99) {
        bool ok = false;
        const qint64 id = FSDM->PickedValue.toLongLong(&ok);
        if (ok && id != 0) {
            if (!tDBG->IsEditing())
                tDBG->Edit();
            tDBG->FieldByName(u"MLYTHESAPID"_s).SetValue(id);
        }
    }
    reloadAccounts();
}

// With an account set, its card is opened and the receipt is not touched. With none, a new card is
// opened and its id becomes the cost account.
void TFSMakbuz::BtnHesapAdiClick()
{
    const qint64 id = tDBG->FieldByName(u"MLYTHESAPID"_s).AsInteger();
    if (id == 0) {
        if (FSDM->OpenForm(u"TFHesap"_s, -1, true) == 1) {
            bool ok = false;
            const qint64 picked = FSDM->PickedValue.toLongLong(&ok);
            if (ok && picked != 0) {
                if (!tDBG->IsEditing())
                    tDBG->Edit();
                tDBG->FieldByName(u"MLYTHESAPID"_s).SetValue(picked);
            }
        }
    } else {
        FSDM->OpenForm(u"TFHesap"_s, 1, true, u"HESAPID="_s + QString::number(id));
    }
    reloadAccounts();
}
