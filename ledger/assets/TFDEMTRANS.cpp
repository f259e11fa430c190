/*
 * Moves an asset card to a new place and records the move as a row of DEMTRANS. For a card handed
 * over with a new row, showEvent calls SetCard, which copies the card's present place into the
 * fields ending in 1, while the fields ending in 2 take the new place. On saving, tDBGBeforePost
 * compares the quantity with the card, and AssetRegister::ApplyTransfer then works from the id of
 * the saved row. Both steps share one transaction, so AKaydetExecute commits them together or
 * rolls back and reloads the list.
 */
#include "TFDEMTRANS.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QShowEvent>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "AssetFormParts.h"
#include "forms/FormKit.h"
#include "AssetRegister.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;
using namespace AssetFormParts;

namespace {

const QString kTooMany = u"Transfer miktar demirbaş kartındaki miktardan fazla olamaz!"_s;

// An invalid result converts to 0, the same number an empty card gives, so a caller that must tell
// a missing card from an empty one passes found.
double cardQuantity(qint64 cardId, bool *found = nullptr)
{
    const QVariant v =
        FSDM->DB.scalar(u"SELECT MIKTAR FROM DEMKART WHERE DEMKARTID = ?"_s, {cardId});
    if (found)
        *found = v.isValid();
    return v.toDouble();
}

// Builds the editors for one side of the transfer. The suffix is joined to editor names and field
// names alike: with "2" the site editor is DBSirket2 on field SIRKETID2. The constructor uses "1"
// for the old place and "2" for the new one.
void placeGroup(QWidget *parent, QVBoxLayout *into, TDDSet *d, const QString &caption,
                const char *suffix)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(u"GB"_s + QLatin1String(suffix));
    auto *g = new QGridLayout(box);
    const QString s = QLatin1String(suffix);
    const auto lookup = [&](const char *base, const char *field, const char *title,
                            const QString &sql, const QString &key, const QString &list) {
        // The joined names are kept in locals because constData() points into them and has to stay
        // valid until addLookupEditor returns.
        const QByteArray name = QByteArray(base) + suffix;
        const QByteArray column = QByteArray(field) + suffix;
        addLookupEditor(box, g, d, {name.constData(), column.constData(), title}, sql, key, list);
    };
    lookup("DBSirket", "SIRKETID", "Şube", u"SELECT SUBEID, SUBEADI FROM DEMSUBE"_s, u"SUBEID"_s,
           u"SUBEADI"_s);
    lookup("DBDepart", "DEPARTID", "Departman", u"SELECT DEPARTID, DEPARTADI FROM DEMDEPART"_s,
           u"DEPARTID"_s, u"DEPARTADI"_s);
    lookup("DBYer", "YERID", "Yer", u"SELECT YERID, YERADI FROM DEMYER"_s, u"YERID"_s, u"YERADI"_s);
    const QByteArray name = QByteArray("DBZimmet") + suffix;
    const QByteArray field = QByteArray("ZIMMETLENEN") + suffix;
    addEditors(box, g, d, {{name.constData(), field.constData(), "Zimmetli Olan"}});
    d->FieldLabels.insert(u"ZIMMETLENEN"_s + s, u"Zimmetlenen"_s + s);
    into->addWidget(box);
}

} // namespace

TFDEMTRANS::TFDEMTRANS() : TFStdDev(nullptr, u"FDEMTRANS"_s)
{
    setWindowTitle(u"Demirbaş Transfer"_s);
    tDBG->eTableName = u"DEMTRANS"_s;
    tDBG->eOrder = u"TARIH"_s;
    tDBG->OnNewRecord = [this](TDDSet &d) { tDBGNewRecord(d); };
    tDBG->BeforePost = [this](TDDSet &d) { tDBGBeforePost(d); };
    addLookupColumn(tDBG, "DEMADI", u"Demirbaş Adı"_s, "DEMKART", "DEMKARTID", "DEMKARTID", "ADI");
    // Each pass adds the site, department and location names of one side, keyed by fields such as
    // YERID1. The temporary byte arrays live until the end of the call they are passed to, so
    // their pointers hold that long.
    for (const char *n : {"1", "2"}) {
        const auto name = [n](const char *base) { return QByteArray(base) + n; };
        const QString t = QLatin1String(n);
        addLookupColumn(tDBG, name("SIRKETADI").constData(), u"Şirket"_s + t, "DEMSUBE",
                        name("SIRKETID").constData(), "SUBEID", "SUBEADI");
        addLookupColumn(tDBG, name("DEPARTADI").constData(), u"Depart"_s + t, "DEMDEPART",
                        name("DEPARTID").constData(), "DEPARTID", "DEPARTADI");
        addLookupColumn(tDBG, name("YERADI").constData(), u"Yer"_s + t, "DEMYER",
                        name("YERID").constData(), "YERID", "YERADI");
    }
    SetListDataSet(tDBG);

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *v = new QVBoxLayout(card);
    auto *top = new QWidget(card);
    auto *g = new QGridLayout(top);
    addEditors(top, g, tDBG,
               {{"DBTarih", "TARIH", "Transfer Tarihi", EditorKind::Date},
                {"DBKart", "DEMKARTID", "Demirbaş", EditorKind::Number},
                {"DBMiktar", "MIKTAR", "Transfer Miktarı", EditorKind::Number},
                {"DBAciklama", "ACIKLAMA", "Açıklamalar"},
                {"DBKTarih", "KTARIH", "Kayıt Tarihi", EditorKind::Date},
                {"DBYetkili", "YETKILI", "Kaydın Yapan"}});
    v->addWidget(top);
    placeGroup(card, v, tDBG, u"Eski Yeri"_s, "1");
    placeGroup(card, v, tDBG, u"Yeni Yeri"_s, "2");
    // Index 0 puts the card above what Panel3 already holds. The cast is unchecked, so Panel3 must
    // keep a QVBoxLayout.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
    setListColumns(this, {{"TARIH", "Tarih"},
                          {"DEMADI"},
                          {"MIKTAR", "Miktar"},
                          {"ACIKLAMA", "Açıklama"},
                          {"ZIMMETLENEN1", "Zimmetlenen1"},
                          {"YETKILI", "Yetkili"},
                          {"SIRKETADI1"},
                          {"DEPARTADI1"},
                          {"YERADI1"},
                          {"SIRKETADI2"},
                          {"DEPARTADI2"},
                          {"YERADI2"}});
    FormCreate();
}

void TFDEMTRANS::showEvent(QShowEvent *event)
{
    TFStdDev::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; going on would copy the card into the row a second time.
    if (event->spontaneous())
        return;
    // A row is started only from the card; the rows of the list are final.
    const bool newRow = HandedCardId != 0 && tDBG->State() == DataSetState::Insert;
    if (newRow)
        SetCard(HandedCardId);
    Panel3->setEnabled(newRow);
}

void TFDEMTRANS::AEkleExecute()
{
    FSDM->ShowInfo(u"Demirbaş kartının üzerindeyken Transfer Et komutunu kullanınız..."_s);
}

void TFDEMTRANS::tDBGNewRecord(TDDSet &d)
{
    d.FieldByName(u"TARIH"_s).SetValue(QDate::currentDate());
    d.FieldByName(u"KTARIH"_s).SetValue(QDateTime::currentDateTime());
    d.FieldByName(u"YETKILI"_s).SetValue(FSDM->UserCode);
    // SetCard compares this starting quantity with the card before the user has typed anything.
    d.FieldByName(u"MIKTAR"_s).SetValue(1.0);
}

// Reads the card from the database, not from another form's data set, so the old place is the one
// stored at this moment. If the card is not found, the row keeps its id but the old place stays
// unfilled.
void TFDEMTRANS::SetCard(qint64 cardId)
{
    QSqlQuery q = FSDM->DB.exec(u"SELECT MIKTAR, SIRKETID, DEPARTID, YERID, ZIMMETLENEN FROM "
                                "DEMKART WHERE DEMKARTID = ?"_s,
                                {cardId});
    if (!tDBG->IsEditing())
        tDBG->Edit();
    tDBG->FieldByName(u"DEMKARTID"_s).SetValue(cardId);
    if (!q.next())
        return;
    // Equal quantities pass: the starting 1 is accepted for a card holding 1 and refused for one
    // holding 0.5.
    if (tDBG->FieldByName(u"MIKTAR"_s).AsFloat() > q.value(0).toDouble())
        throw DbError(kTooMany);
    // The names follow the order of the SELECT, where MIKTAR is column 0, hence i + 1: YERID is
    // entry 2 here and column 3 there. Change both lists together.
    const char *fields[] = {"SIRKETID", "DEPARTID", "YERID", "ZIMMETLENEN"};
    for (int i = 0; i < 4; ++i)
        tDBG->FieldByName(QLatin1String(fields[i]) + u"1"_s).SetValue(q.value(i + 1));
}

// The quantity may have been edited since SetCard ran, so it is checked again with a fresh read of
// the card. With 3 held, 3 may go and 4 is refused.
void TFDEMTRANS::tDBGBeforePost(TDDSet &d)
{
    bool found = false;
    const double held = cardQuantity(d.FieldByName(u"DEMKARTID"_s).AsInteger(), &found);
    if (!found)
        throw DbError(u"Transferi yapılacak demirbaş kartı yok ya da kart okunamıyor!"_s);
    if (d.FieldByName(u"MIKTAR"_s).AsFloat() > held)
        throw DbError(u"Transferi yapılacak miktar demirbaş kartındaki miktardan fazla olamaz!"_s);
}

bool TFDEMTRANS::AKaydetExecute()
{
    if (!tDBG->IsEditing())
        return TFStdDev::AKaydetExecute();
    DbTransaction tx(FSDM->DB);
    bool saved = false;
    bool kept = false;
    // The flag holds just for this save and is cleared both in the catch and after it, so that
    // later saves behave as usual.
    SaveErrorsRaised = true;
    try {
        saved = TFStdDev::AKaydetExecute();
        if (saved) {
            // The id is read after the save because ApplyTransfer works from the stored row.
            const qint64 id = tDBG->FieldByName(u"DEMTRANSID"_s).AsInteger();
            kept = AssetRegister::ApplyTransfer(id);
        }
    } catch (const DbError &e) {
        SaveErrorsRaised = false;
        // The rollback comes before the reload; otherwise the list would read back the row that is
        // being undone.
        tx.rollback();
        tDBG->Close();
        tDBG->Open();
        FSDM->ShowError(e.message());
        return false;
    }
    SaveErrorsRaised = false;
    if (!saved)
        return false;
    if (!kept) {
        // Dated before the card's last transfer: the row goes without a word.
        tx.rollback();
        tDBG->Close();
        tDBG->Open();
        return false;
    }
    tx.commit();
    FSDM->ShowInfo(u"Transfer işlemi yapıldı."_s);
    return true;
}
