/*
 * Builds a list-and-card window over the GELENTEL table and ties four function keys to the phone
 * book. The constructor sets up the inherited data set tDBG, binds the card's editors and the list
 * columns to it and ends with FormCreate. The actions that need a caller read the current call
 * through callValue. A caller goes out to PhoneBook, while a looked-up number comes back into the
 * call's own row.
 */
#include "TFGELENTEL.h"

#include <QAction>
#include <QDateTime>
#include <QGridLayout>
#include <QVBoxLayout>

#include "PhoneBook.h"
#include "TFSDM.h"
#include "forms/FormKit.h"

using namespace Qt::StringLiterals;

TFGELENTEL::TFGELENTEL() : TFStdDev(nullptr, u"FGELENTEL"_s)
{
    setWindowTitle(u"Gelen Telefonlar"_s);
    tDBG->eTableName = u"GELENTEL"_s;
    tDBG->eOrder = u"TARIH DESC, SAAT DESC"_s;
    // One clock reading fills both fields, so the date and the time cannot fall on different days
    // when a call is entered at midnight.
    tDBG->OnNewRecord = [](TDDSet &d) {
        const QDateTime now = QDateTime::currentDateTime();
        d.FieldByName(u"TARIH"_s).SetValue(now.date());
        d.FieldByName(u"SAAT"_s).SetValue(now);
        d.FieldByName(u"USER"_s).SetValue(FSDM->UserCode);
    };
    // SAAT holds a full date and time; only its hours and minutes are shown.
    tDBG->AfterOpen = [](TDDSet &d) {
        if (TField *f = d.FindField(u"SAAT"_s))
            f->DisplayFormat = u"HH:mm"_s;
    };
    SetListDataSet(tDBG);

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    addEditors(card, g, tDBG,
               {{"ETARIH", "TARIH", "Tarih", EditorKind::Date},
                {"EARAYAN", "ARAYAN", "Arayan"},
                {"EFIRMA", "FIRMA", "Firma"},
                {"ETEL", "TEL", "Telefon"},
                {"EKIMI", "KIMI", "Kimi Aradı"},
                {"ENOTU", "NOTU", "Notu"},
                {"ECEVABI", "CEVABI", "Cevabı"},
                {"EUSER", "USER", "Görüşen"}});
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);
    setListColumns(this, {{"TARIH", "Tarih"},
                          {"SAAT", "Saat"},
                          {"ARAYAN", "Arayan"},
                          {"FIRMA", "Firma"},
                          {"TEL", "Telefon"},
                          {"KIMI", "Kimi Aradı"},
                          {"NOTU", "Notu"},
                          {"CEVABI", "Cevabı"},
                          {"USER", "Görüşen"}});

    elefonFihristi1 = addMenuItem(this, nullptr, "elefonFihristi1", u"F2 Telefon Fihristini Aç"_s,
                                  [this] { elefonFihristi1Click(); });
    elefonFihristi1->setShortcut(Qt::Key_F2);
    elefonListesineEkle1 =
        addMenuItem(this, nullptr, "elefonListesineEkle1", u"F3 Telefon Listesine Ekle"_s,
                    [this] { elefonListesineEkle1Click(); });
    elefonListesineEkle1->setShortcut(Qt::Key_F3);
    elefonNoOku1 = addMenuItem(this, nullptr, "elefonNoOku1", u"F4 Fihristten Telefon Oku"_s,
                               [this] { elefonNoOku1Click(); });
    elefonNoOku1->setShortcut(Qt::Key_F4);
    F8EMailListesi1 = addMenuItem(this, nullptr, "F8EMailListesi1", u"F8 EMail Listesi"_s,
                                  [this] { F8EMailListesi1Click(); });
    F8EMailListesi1->setShortcut(Qt::Key_F8);
    FormCreate();
}

// Reads a field of the current call as text, or gives an empty string when there is no row. A
// negative RecNo during editing is a new call, whose values are still read.
QString TFGELENTEL::callValue(const char *field) const
{
    if (!tDBG->Active() || (tDBG->RecNo() < 0 && !tDBG->IsEditing()))
        return {};
    return tDBG->FieldByName(QLatin1String(field)).AsString();
}

void TFGELENTEL::elefonFihristi1Click()
{
    FSDM->OpenForm(u"TFRehber"_s, 0, true);
}

void TFGELENTEL::elefonListesineEkle1Click()
{
    PhoneBook::AddCallerToBook(FSDM->DB, callValue("ARAYAN"), callValue("TEL"), callValue("FIRMA"));
    FSDM->ShowInfo(u"Kayıt Rehbere Eklenmiştir ..."_s);
}

// The number is looked up before the row goes into edit, so a lookup that throws leaves the row as
// it was. A call already being edited is posted whole, with whatever else was typed into it.
void TFGELENTEL::elefonNoOku1Click()
{
    const QString number =
        PhoneBook::CallerNumber(FSDM->DB, callValue("ARAYAN"), callValue("FIRMA"));
    if (!tDBG->IsEditing())
        tDBG->Edit();
    tDBG->FieldByName(u"TEL"_s).SetValue(number);
    tDBG->Post();
}

void TFGELENTEL::F8EMailListesi1Click()
{
    FSDM->ShowGenericGrid(u"EMAILLIST"_s);
}
