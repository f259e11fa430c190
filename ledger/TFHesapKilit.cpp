/*
 * Window for the rows of HSPKILIT, each of which holds a first and a last account code and a lock
 * date. The account pickers and the editors for KAYDEDEN and KAYITTARIHI are bound to tDBG, while
 * the date picker is a plain QDateEdit kept in step by hand: scrolling or opening copies the field
 * to it, and a change made in it goes back to the field. A post first passes tDBGBeforePost, which
 * refuses missing values and overlapping ranges. The pickers choose from tHesap, a list of
 * accounts opened when the window is shown.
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
#include "text/WorkstationLocale.h"

TFHesapKilit::TFHesapKilit() : TFStdDev(nullptr, QStringLiteral("FHesapKilit"))
{
    setWindowTitle(QStringLiteral("Hesap Kilitlemeleri"));
    tDBG->eTableName = QStringLiteral("HSPKILIT");
    tDBG->BeforePost = [this](TDDSet &d) { tDBGBeforePost(d); };
    tDBG->AfterScroll = [this](TDDSet &d) { tDBGAfterScroll(d); };
    tDBG->AfterOpen = [this](TDDSet &d) { tDBGAfterScroll(d); };
    tDBG->FieldLabels = {{QStringLiteral("HSPKODUBAS"), QStringLiteral("Başlangıç Hesap Kodu")},
                         {QStringLiteral("HSPKODUSON"), QStringLiteral("Bitiş Hesap Kodu")},
                         {QStringLiteral("KILITTARIHI"), QStringLiteral("Kilitleme Bitiş Tarihi")},
                         {QStringLiteral("KAYDEDEN"), QStringLiteral("Kaydeden")},
                         {QStringLiteral("KAYITTARIHI"), QStringLiteral("Kayıt Tarihi")}};
    SetListDataSet(tDBG);

    tHesap = new TDDSet(this, QStringLiteral("tHesap"));
    tHesap->eTableName = QStringLiteral("HESAP");
    tHesap->eColumns = QStringLiteral("KODU,ACIKLAMA");
    tHesap->eOrder = QStringLiteral("KODU");

    auto *card = new QWidget(Panel3);
    card->setObjectName(QStringLiteral("PKart"));
    auto *g = new QGridLayout(card);
    auto picker = [&](const char *name, const char *field) {
        auto *c = new TDBLookupComboBox(card);
        c->setObjectName(QLatin1String(name));
        c->setKeyFieldNames(QStringLiteral("KODU"));
        c->setListFieldNames(QStringLiteral("KODU;ACIKLAMA"));
        c->setListSource(tHesap);
        c->bind(tDBG, QLatin1String(field));
        return c;
    };
    EIlkHesap = picker("EIlkHesap", "HSPKODUBAS");
    ESonHesap = picker("ESonHesap", "HSPKODUSON");
    addCaptionedEditor(g, 0, QStringLiteral("İlk Hesap"), EIlkHesap, QStringLiteral("LIlkHesap"));
    addCaptionedEditor(g, 1, QStringLiteral("Son Hesap"), ESonHesap, QStringLiteral("LSonHesap"));
    DateTimePicker1 = new QDateEdit(card);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(WorkstationLocale::shortDateFormat());
    DateTimePicker1->setDate(QDate::currentDate());
    addCaptionedEditor(g, 2, QStringLiteral("Kilitleme Bitiş Tarihi"), DateTimePicker1, QStringLiteral("LKilitTarihi"));
    EKaydeden = new TDBEdit(card);
    EKaydeden->setObjectName(QStringLiteral("EKaydeden"));
    EKaydeden->bind(tDBG, QStringLiteral("KAYDEDEN"));
    addCaptionedEditor(g, 3, QStringLiteral("Kaydeden"), EKaydeden, QStringLiteral("LKaydeden"));
    EKayitTarihi = new TDBDateEdit(card);
    EKayitTarihi->setObjectName(QStringLiteral("EKayitTarihi"));
    EKayitTarihi->bind(tDBG, QStringLiteral("KAYITTARIHI"));
    addCaptionedEditor(g, 4, QStringLiteral("Kayıt Tarihi"), EKayitTarihi, QStringLiteral("LKayitTarihi"));
    // The cast holds only while Panel3 has a QVBoxLayout; position 0 puts the card above whatever
    // the panel already carries.
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card);

    // Connected after the first setDate, so that filling in today's date at creation does not
    // reach the dataset.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] {
        FSDM->RunShowingErrors([this] { DateTimePicker1Change(); });
    });
    FormCreate();
}

void TFHesapKilit::tDBGAfterScroll(TDDSet &dataSet)
{
    // Today is only what the picker shows when there is no row or KILITTARIHI is null; the field
    // itself is not written here.
    QDate date = QDate::currentDate();
    if (dataSet.Active() && !dataSet.IsEmpty()) {
        const TField &f = dataSet.FieldByName(QStringLiteral("KILITTARIHI"));
        if (!f.IsNull())
            date = f.AsDate();
    }
    // Without the blocker setDate would emit dateChanged, and DateTimePicker1Change would put the
    // row into editing when the user merely scrolls to another date.
    const QSignalBlocker block(DateTimePicker1);
    DateTimePicker1->setDate(date);
}

void TFHesapKilit::DateTimePicker1Change()
{
    if (!tDBG->Active())
        return;
    // A row already in Edit or Insert takes the value as it is; otherwise editing is started
    // first, and an empty list has no row to edit.
    if (tDBG->State() != DataSetState::Edit && tDBG->State() != DataSetState::Insert) {
        if (tDBG->IsEmpty())
            return;
        tDBG->Edit();
    }
    tDBG->FieldByName(QStringLiteral("KILITTARIHI")).SetValue(DateTimePicker1->date().startOfDay());
}

void TFHesapKilit::tDBGBeforePost(TDDSet &dataSet)
{
    // The popup and the focus help only where the editors can be seen; a post from elsewhere gets
    // the message alone.
    const bool onPage = isVisible() && CurrentPage() == 1;
    const QString first = dataSet.FieldByName(QStringLiteral("HSPKODUBAS")).AsString();
    const QString last = dataSet.FieldByName(QStringLiteral("HSPKODUSON")).AsString();
    if (first.isEmpty()) {
        if (onPage)
            EIlkHesap->showPopup();
        throw DbError(QStringLiteral("İlk hesap seçilmedi!"));
    }
    if (last.isEmpty()) {
        if (onPage)
            ESonHesap->showPopup();
        throw DbError(QStringLiteral("Son hesap seçilmedi!"));
    }
    if (dataSet.FieldByName(QStringLiteral("KILITTARIHI")).IsNull()) {
        if (onPage)
            DateTimePicker1->setFocus();
        throw DbError(QStringLiteral("Kilit tarihi girilmedi!"));
    }
    // Runs last, when both codes are known to be filled. The row's own HSPKILITID goes along, as
    // the refusal is about another record.
    if (Locks::LockRangeOverlaps(dataSet.FieldByName(QStringLiteral("HSPKILITID")).AsInteger(), first, last))
        throw DbError(QStringLiteral(
            "Bu hesap aralığındaki hesapların tümünü veya bir kısmını içeren başka bir kilitleme kaydı var!"));
}

void TFHesapKilit::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and need no opening.
    if (!event->spontaneous() && !tHesap->Active())
        tHesap->Open();
    TFStdDev::showEvent(event);
}

void TFHesapKilit::closeEvent(QCloseEvent *event)
{
    TFStdDev::closeEvent(event);
    tHesap->Close();
}
