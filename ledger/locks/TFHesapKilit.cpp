/*
 * Edits the account lock ranges of HSPKILIT as a list with a card. The two account pickers are
 * bound to the list's row and take their choices from tHesap, which is opened on show and closed
 * on close. The date picker is not bound: tDBGAfterScroll copies the row's date into it, and
 * DateTimePicker1Change writes a picked date back. tDBGBeforePost checks the finished row before
 * it is stored.
 */
#include "TFHesapKilit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "Locks.h"
#include "TFSDM.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBDateEdit.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormActions.h"
#include "text/WorkstationLocale.h"
#include "ui/DateEdit.h"

using namespace Qt::StringLiterals;

TFHesapKilit::TFHesapKilit() : TFStdDev(nullptr, u"FHesapKilit"_s)
{
    setWindowTitle(u"Hesap Kilitlemeleri"_s);
    tDBG->eTableName = u"HSPKILIT"_s;
    tDBG->BeforePost = [this](TDDSet &d) { tDBGBeforePost(d); };
    tDBG->AfterScroll = [this](TDDSet &d) { tDBGAfterScroll(d); };
    // Opening runs the scroll handler too, so the date picker is set even when the list comes up
    // empty.
    tDBG->AfterOpen = [this](TDDSet &d) { tDBGAfterScroll(d); };
    tDBG->FieldLabels = {{u"HSPKODUBAS"_s, u"Başlangıç Hesap Kodu"_s},
                         {u"HSPKODUSON"_s, u"Bitiş Hesap Kodu"_s},
                         {u"KILITTARIHI"_s, u"Kilitleme Bitiş Tarihi"_s},
                         {u"KAYDEDEN"_s, u"Kaydeden"_s},
                         {u"KAYITTARIHI"_s, u"Kayıt Tarihi"_s}};
    SetListDataSet(tDBG);

    tHesap = new TDDSet(this, u"tHesap"_s);
    tHesap->eTableName = u"HESAP"_s;
    tHesap->eColumns = u"KODU,ACIKLAMA"_s;
    tHesap->eOrder = u"KODU"_s;

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    // Both pickers store the chosen KODU in their own field of the list's row and share tHesap as
    // their source.
    auto picker = [&](const char *name, const char *field) {
        auto *c = new TDBLookupComboBox(card);
        c->setObjectName(QLatin1String(name));
        c->setKeyFieldNames(u"KODU"_s);
        c->setListFieldNames(u"KODU;ACIKLAMA"_s);
        c->setListSource(tHesap);
        c->bind(tDBG, QLatin1String(field));
        return c;
    };
    EIlkHesap = picker("EIlkHesap", "HSPKODUBAS");
    ESonHesap = picker("ESonHesap", "HSPKODUSON");
    addCaptionedEditor(g, 0, u"İlk Hesap"_s, EIlkHesap, u"LIlkHesap"_s);
    addCaptionedEditor(g, 1, u"Son Hesap"_s, ESonHesap, u"LSonHesap"_s);
    DateTimePicker1 = new DateEdit(card);
    DateTimePicker1->setObjectName(u"DateTimePicker1"_s);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(WorkstationLocale::shortDateFormat());
    // Set before the signal is connected below, so this starting value does not count as a change
    // by the user.
    DateTimePicker1->setDate(QDate::currentDate());
    addCaptionedEditor(g, 2, u"Kilitleme Bitiş Tarihi"_s, DateTimePicker1, u"LKilitTarihi"_s);
    EKaydeden = new TDBEdit(card);
    EKaydeden->setObjectName(u"EKaydeden"_s);
    EKaydeden->bind(tDBG, u"KAYDEDEN"_s);
    addCaptionedEditor(g, 3, u"Kaydeden"_s, EKaydeden, u"LKaydeden"_s);
    EKayitTarihi = new TDBDateEdit(card);
    EKayitTarihi->setObjectName(u"EKayitTarihi"_s);
    EKayitTarihi->bind(tDBG, u"KAYITTARIHI"_s);
    addCaptionedEditor(g, 4, u"Kayıt Tarihi"_s, EKayitTarihi, u"LKayitTarihi"_s);
    // The cast is unchecked and relies on Panel3 having a QVBoxLayout; index 0 puts the card above
    // what the panel already holds.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);

    connectGuarded(DateTimePicker1, &QDateEdit::dateChanged, this,
                   [this] { DateTimePicker1Change(); });
    FormCreate();
}

// Shows today when the list is closed or empty or the row has no date.
void TFHesapKilit::tDBGAfterScroll(TDDSet &dataSet)
{
    QDate date = QDate::currentDate();
    if (dataSet.Active() && !dataSet.IsEmpty()) {
        const TField &f = dataSet.FieldByName(u"KILITTARIHI"_s);
        if (!f.IsNull())
            date = f.AsDate();
    }
    // Without the blocker, setDate would run DateTimePicker1Change, and merely moving through the
    // list would put rows into edit.
    const QSignalBlocker block(DateTimePicker1);
    DateTimePicker1->setDate(date);
}

void TFHesapKilit::DateTimePicker1Change()
{
    if (!tDBG->Active())
        return;
    // A row already in edit or insert takes the date directly. Otherwise the current row is put
    // into edit first, and an empty list has none to change.
    if (tDBG->State() != DataSetState::Edit && tDBG->State() != DataSetState::Insert) {
        if (tDBG->IsEmpty())
            return;
        tDBG->Edit();
    }
    tDBG->FieldByName(u"KILITTARIHI"_s).SetValue(DateTimePicker1->date().startOfDay());
}

// Refuses the row by throwing. The overlap test comes last because it needs both codes filled in.
void TFHesapKilit::tDBGBeforePost(TDDSet &dataSet)
{
    // The control to correct is opened or focused only while the form is visible with page 1
    // current; the error is thrown either way.
    const bool onPage = isVisible() && CurrentPage() == 1;
    const QString first = dataSet.FieldByName(u"HSPKODUBAS"_s).AsString();
    const QString last = dataSet.FieldByName(u"HSPKODUSON"_s).AsString();
    if (first.isEmpty()) {
        if (onPage)
            EIlkHesap->showPopup();
        throw DbError(u"İlk hesap seçilmedi!"_s);
    }
    if (last.isEmpty()) {
        if (onPage)
            ESonHesap->showPopup();
        throw DbError(u"Son hesap seçilmedi!"_s);
    }
    // The field is tested rather than the picker, which shows today for a row without a date.
    if (dataSet.FieldByName(u"KILITTARIHI"_s).IsNull()) {
        if (onPage)
            DateTimePicker1->setFocus();
        throw DbError(u"Kilit tarihi girilmedi!"_s);
    }
    // The row's own id is left out of the search, or a changed row would collide with its stored
    // self.
    if (Locks::LockRangeOverlaps(dataSet.FieldByName(u"HSPKILITID"_s).AsInteger(), first, last))
        throw DbError(
            u"Bu hesap aralığındaki hesapların tümünü veya bir kısmını içeren başka bir kilitleme kaydı var!"_s);
}

void TFHesapKilit::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and do not open the accounts.
    if (!event->spontaneous() && !tHesap->Active())
        tHesap->Open();
    TFStdDev::showEvent(event);
}

void TFHesapKilit::closeEvent(QCloseEvent *event)
{
    TFStdDev::closeEvent(event);
    // The next show finds the dataset closed and reads the accounts afresh.
    tHesap->Close();
}
