/*
 * Builds the card for one meeting or appointment, in two variants that share a base constructor.
 * The window title carries state: it is set from the page showing in the tracking window, and the
 * new-record handler reads it back to decide whether the row is a meeting or an appointment. One
 * variant stamps new rows with the date, time and tracking key and shows the firm; the other
 * refuses to add rows. The base leaves FormCreate to the variants, which call it once their fields
 * are complete.
 */
#include "TFGorusme.h"

#include <QDateTime>
#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "TFSTAKIP.h"
#include "dbcontrols/TDBComboBox.h"
#include "dbcontrols/TDBEdit.h"
#include "forms/FormKit.h"

using namespace Qt::StringLiterals;

namespace {

// These two texts are compared with the window title when a row is added, so they must differ from
// each other and from the neutral title set in the constructor.
const QString kMeetingCaption = u"Görüşme Kartı"_s;
const QString kAppointmentCaption = u"Randevu Kartı"_s;

void meetingChoice(QWidget *parent, QGridLayout *grid, TDDSet *rows, const FieldEditorSpec &spec,
                   const QStringList &items)
{
    auto *box = boundEditor<TDBComboBox>(parent, spec.name, rows, spec.field);
    box->setEditable(true);
    box->setItems(items);
    placeEditor(grid, grid->rowCount(), 0, rows, spec, box);
}

} // namespace

SalesMeetingCard::SalesMeetingCard(const QString &componentName, bool stampsNewEntry)
    : TFStdDev(nullptr, componentName)
{
    setWindowTitle(u"Görüşme/Randevu Kartı"_s);
    tDBG->eTableName = u"STGORUSME"_s;
    tDBG->eOrder = u"TARIH,SAAT"_s;
    // The title is read when a row is added, not when the handler is installed, so the later
    // captionFromTracking still counts. Under the neutral title RANDEVU is not set here.
    tDBG->OnNewRecord = [this, stampsNewEntry](TDDSet &d) {
        const QString caption = windowTitle();
        if (caption == kMeetingCaption)
            d.FieldByName(u"RANDEVU"_s).SetValue(false);
        else if (caption == kAppointmentCaption)
            d.FieldByName(u"RANDEVU"_s).SetValue(true);
        if (!stampsNewEntry)
            return;
        d.FieldByName(u"TARIH"_s).SetValue(QDate::currentDate());
        d.FieldByName(u"SAAT"_s).SetValue(QDateTime::currentDateTime());
        if (TFSTAKIP *tracking = TFSTAKIP::Current())
            d.FieldByName(u"STAKIPID"_s).SetValue(tracking->TrackingKey());
    };
    SetListDataSet(tDBG);

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    addEditors(card, g, tDBG,
               {{"DBTarih", "TARIH", "Tarih", EditorKind::Date},
                {"DBSaat", "SAAT", "Saat"},
                {"DBYer", "YER", "Görüşme Yeri"}});
    meetingChoice(card, g, tDBG, {"DBTur", "TUR", "Görüşme Şekli"},
                  {u"TELEFON"_s, u"YUZYUZE"_s, u"ONLINE"_s});
    addEditors(card, g, tDBG, {{"DBOzet", "OZET", "Görüşme Özeti", EditorKind::Memo}});
    meetingChoice(card, g, tDBG, {"DBSonuc", "DURUM", "Sonuç"},
                  {u"OLUMLU"_s, u"OLUMSUZ"_s, u"İPTAL"_s});
    addLookupEditor(card, g, tDBG, {"DBTemsilci", "STEMSILCIID", "Satış Temsilcisi"},
                    u"SELECT STEMSILCIID, ADSOYAD FROM STSTEMSILCI ORDER BY ADSOYAD"_s,
                    u"STEMSILCIID"_s, u"ADSOYAD"_s);
    // Joined through the dialect because databases write concatenation differently. For ADI "A",
    // SOYADI "B" and no title the result is "A B  ( )"; COALESCE keeps a null title from turning
    // the whole name into null on databases where null spreads.
    const QString person =
        FSDM->DB.dialect().concat({u"ADI"_s, u"' '"_s, u"SOYADI"_s, u"' '"_s, u"' ('"_s,
                                   u"COALESCE(UNVANI, '')"_s, u"' )'"_s});
    addLookupEditor(card, g, tDBG, {"DBYetkili", "YETKILIID", "Görüşülen Yetkili"},
                    u"SELECT YETKILIID, "_s + person + u" AS ADSOYAD FROM STYETKILI ORDER BY ADI"_s,
                    u"YETKILIID"_s, u"ADSOYAD"_s);
    addEditors(card, g, tDBG,
               {{"DBStakipId", "STAKIPID", "Takip No", EditorKind::Number},
                {"DBRandevu", "RANDEVU", "Randevu", EditorKind::Check}});
    BtnTakipKart = namedButton(card, "BtnTakipKart", u"Takip Kart"_s);
    g->addWidget(BtnTakipKart, g->rowCount(), 1);
    connectGuarded(BtnTakipKart, &QPushButton::clicked, this, &SalesMeetingCard::BtnTakipKartClick);
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
    captionFromTracking();
}

// Page 0 gives a meeting and any other page an appointment, so the meetings page must stay first
// in the tracking window. Without that window the neutral title remains.
void SalesMeetingCard::captionFromTracking()
{
    // The card is made while the tracking window shows the page it is opened from.
    if (TFSTAKIP *tracking = TFSTAKIP::Current())
        setWindowTitle(tracking->PCDetay->currentIndex() == 0 ? kMeetingCaption
                                                              : kAppointmentCaption);
}

// Does nothing while a tracking window exists, which also keeps a second one from being opened
// from here.
void SalesMeetingCard::BtnTakipKartClick()
{
    if (TFSTAKIP::Current() || !tDBG->Active() || tDBG->IsEmpty())
        return;
    FSDM->OpenForm(u"TFSTAKIP"_s, 1, true,
                   u"STAKIPID="_s + QString::number(tDBG->FieldByName(u"STAKIPID"_s).AsInteger()));
}

TFGorusme::TFGorusme() : SalesMeetingCard(u"FGorusme"_s, true)
{
    tDBG->AddField(u"FIRMA"_s, ColumnType::Text, FieldKind::Calculated, 100);
    tDBG->FieldLabels.insert(u"FIRMA"_s, u"Firma"_s);
    // The digits follow a literal 0: id 42 gives STAKIPID=042, which SQL reads as 42, and a
    // missing id gives 00, which is still valid.
    tDBG->OnCalcFields = [](TDDSet &d) {
        d.FieldByName(u"FIRMA"_s)
            .SetValue(FSDM->LookupValueL(
                u"SELECT UNVANI FROM STFIRMA WHERE FIRMAID=(SELECT FIRMAID FROM STSTAKIP "
                "WHERE STAKIPID=0"_s +
                QString::number(d.FieldByName(u"STAKIPID"_s).AsInteger()) + u")"_s));
    };
    // Finds the grid the base constructor laid out on Panel3, so the firm lands on the same card
    // below the other editors.
    auto *grid = Panel3->findChild<QGridLayout *>();
    auto *firm = boundEditor<TDBEdit>(grid->parentWidget(), "DBFirma", tDBG, "FIRMA");
    firm->setReadOnly(true);
    placeEditor(grid, grid->rowCount(), 0, tDBG, {"DBFirma", "FIRMA", "Firma"}, firm);
    FormCreate();
}

TFSTGorusme::TFSTGorusme() : SalesMeetingCard(u"FSTGorusme"_s, false)
{
    FormCreate();
}

// Throws instead of calling the base, so no row is started that would lack a tracking record.
void TFSTGorusme::AEkleExecute()
{
    throw DbError(u"Lütfen Satış Takip Kartından Ekleme Yapınız"_s);
}
