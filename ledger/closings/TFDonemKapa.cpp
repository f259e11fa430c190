/*
 * Lets the user edit the closing rows of one branch in a grid, fills their amounts for a date
 * range and turns the list into a voucher. ClosingRowsModel keeps a new row in the dataset's
 * buffer until finishPending posts it, and posting passes through tDBGBeforePost, which checks the
 * row and fills the fields the user doesn't see. Preparing the list, adding a row and closing the
 * window first call finishPending and stop when it returns false. A voucher can be made only after
 * a successful preparation: BitBtn17Click enables BitBtn2, and BitBtn2Click disables it again
 * whatever the outcome.
 */
#include "TFDonemKapa.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "Closings.h"
#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"
#include "ui/DateEdit.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

// The list grid's model: a row being added keeps its cells in the buffer and is saved whole
// when the user leaves it (Enter after its last cell), so that its checks see the whole row.
class ClosingRowsModel : public TDDSetEditModel
{
    Q_OBJECT
public:
    using TDDSetEditModel::TDDSetEditModel;

    // Saves the row being changed; false (the user told why) when it is refused: the row
    // then stays as typed, to be put right.
    bool finishPending()
    {
        // Outside Insert and Edit nothing is pending, so the answer is true and the caller goes
        // on.
        TDDSet &ds = *dataset();
        if (ds.State() != DataSetState::Insert && ds.State() != DataSetState::Edit)
            return true;
        // A row begun and never typed into is given up.
        if (ds.State() == DataSetState::Insert && !typedInto(ds)) {
            // The new-line handler appends a row after each saved one, so an untouched row is the
            // usual end of typing. Posting it would run the checks on a row nobody meant to enter.
            ds.Cancel();
            return true;
        }
        // A refusal by tDBGBeforePost and an error of the database both arrive as DbError. It is
        // shown here and turned into false, so callers need only test the result.
        try {
            ds.Post();
        } catch (const DbError &e) {
            FSDM->ShowError(e.message());
            return false;
        }
        return true;
    }

    // Judges by four of the fields the user fills in, not by those set in code. Blanks count as
    // nothing: a row with only spaces in KODU is still untouched.
    static bool typedInto(TDDSet &ds)
    {
        for (const char *name : {"KODU", "GRUPKODU", "MIZAN", "BA"}) {
            const QVariant v = ds.FieldByName(QLatin1String(name)).Value();
            if (v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty())
                return true;
        }
        return false;
    }

protected:
    // Text is trimmed and upper-cased before it is stored, so " 12a " becomes "12A" and codes are
    // kept in one form. Other column types keep the base conversion.
    bool storedValue(const TField &field, const QVariant &typed, QVariant &stored) const override
    {
        if (field.DataType != ColumnType::Text)
            return TDDSetEditModel::storedValue(field, typed, stored);
        stored = typed.toString().trimmed().toUpper();
        return true;
    }

    // Only the buffered row of an insert is handled here: its cell goes into the buffer and
    // nothing is posted. Saving cell by cell would make the row checks fail on fields not typed
    // yet. Other rows take the base path.
    bool writeCell(int row, int field, const QVariant &value) override
    {
        if (!isBufferedRow(row) || dataset()->State() != DataSetState::Insert)
            return TDDSetEditModel::writeCell(row, field, value);
        if (!runChange([&] { dataset()->Fields(field).SetValue(value); }))
            return false;
        // The whole row is announced, not just the cell, because LHesapAdi is looked up from KODU
        // and changes along with it.
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return true;
    }
};

TFDonemKapa::TFDonemKapa() : TFStdDev(nullptr, u"FDonemKapa"_s)
{
    setWindowTitle(u"Gecici Vergi Donem Kapanis Islemleri"_s);
    const QString branch = FSDM->UserBranchCode;

    tUcHesap = new TDDSet(this, u"tUcHesap"_s);
    tUcHesap->eTableName = u"UCHESAP"_s;
    tUcHesap->eColumns = u"HESAPID,KODU,ACIKLAMA"_s;
    tUcHesap->eOrder = u"KODU"_s;
    // The lookup and the Locate in tDBGBeforePost go by KODU alone, so the choice of branch has to
    // be made here, in the dataset's filter.
    tUcHesap->eFilter = Closings::AccountOfBranch(u"UCHESAP"_s, branch);

    tDBG->eTableName = u"GECICIDONEM"_s;
    tDBG->eOrder = u"GRUPKODU,DONEMID"_s;
    tDBG->eFilter = u"SKODU="_s + TFSDM::SqlQuote(branch);
    tDBG->CheckValuesAtPost = true;
    tDBG->FieldLabels = {{u"KODU"_s, u"Hesap Kodu"_s},    {u"GRUPKODU"_s, u"Grup"_s},
                         {u"MIZAN"_s, u"Mizan"_s},        {u"BA"_s, u"B/A"_s},
                         {u"BTUTAR"_s, u"Borç"_s},        {u"ATUTAR"_s, u"Alacak"_s},
                         {u"LHESAPADI"_s, u"Hesap Adı"_s}};
    addLookupField(tDBG, "LHesapAdi", tUcHesap, "KODU", "ACIKLAMA", QString(), nullptr, 100);
    // The hook sits on the dataset, so the check doesn't depend on which action posts the row.
    tDBG->BeforePost = [this](TDDSet &d) { tDBGBeforePost(d); };
    SetListDataSet(tDBG);

    auto *rowsModel = new ClosingRowsModel(tDBG, DBG);
    DBG->setModel(rowsModel);
    // DONEMID, SKODU and HESAPID are keys the user doesn't type. A model reset can bring their
    // columns back into view, so the same function runs now and after each reset.
    const auto hideColumns = [this, rowsModel] {
        for (const char *field : {"DONEMID", "SKODU", "HESAPID"})
            DBG->setColumnVisible(rowsModel->columnOfField(QLatin1String(field)), false);
    };
    connect(rowsModel, &QAbstractItemModel::modelReset, this, hideColumns);
    hideColumns();
    // Enter after the row's last cell saves it and begins the next one.
    DBG->setNewLineHandler([this, rowsModel] {
        // Stays false when the pending row is refused and when Append fails, so the result tells
        // the grid whether there really is a new line.
        bool made = false;
        FSDM->RunShowingErrors([&] {
            if (!rowsModel->finishPending())
                return;
            tDBG->Append();
            DBG->setCurrentIndex(
                rowsModel->index(rowsModel->rowCount() - 1, rowsModel->columnOfField(u"KODU"_s)));
            made = true;
        });
        return made;
    });

    auto *panel = new QWidget(TSG);
    panel->setObjectName(u"PanelTarih"_s);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    const auto dateEdit = [panel, row](const char *name, const QString &caption) {
        auto *label = new QLabel(caption, panel);
        auto *edit = new DateEdit(panel);
        edit->setObjectName(QLatin1String(name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(WorkstationLocale::shortDateFormat());
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit);
        return edit;
    };
    bastarih = dateEdit("bastarih", u"&İlk Tarih"_s);
    bitistarih = dateEdit("bitistarih", u"&Son Tarih"_s);
    BitBtn17 = new QPushButton(u"Mizani Hazirlayarak Listeyi Düzenle"_s, panel);
    BitBtn17->setObjectName(u"BitBtn17"_s);
    BitBtn2 = new QPushButton(u"Listedeki Bilgiler ile Muhasebe Fişini Hazirla"_s, panel);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    // Stays disabled until BitBtn17Click has prepared the list.
    BitBtn2->setEnabled(false);
    row->addWidget(BitBtn17);
    row->addWidget(BitBtn2);
    row->addStretch(1);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, panel);
    // BitBtn17Click lets its DbError out, so it needs the guarded connection; BitBtn2Click catches
    // the error of writing the voucher itself.
    connectGuarded(BitBtn17, &QPushButton::clicked, this, [this] { BitBtn17Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    FormCreate();
}

// Null when the grid has no model or one of another type, which is why callers test the result
// before using it.
ClosingRowsModel *TFDonemKapa::model() const
{
    return dynamic_cast<ClosingRowsModel *>(DBG->model());
}

void TFDonemKapa::showEvent(QShowEvent *event)
{
    // Spontaneous shows come from the window system, for example on restoring a minimised window,
    // and must not reset the dates. Otherwise the range becomes whole calendar years: a period
    // from 01.03.2024 to 30.11.2024 gives 01.01.2024 to 31.12.2024. The accounts are reopened so
    // that the lookup reads them afresh.
    if (!event->spontaneous()) {
        bastarih->setDate(QDate(FSDM->PeriodStart.year(), 1, 1));
        bitistarih->setDate(QDate(FSDM->PeriodEnd.year(), 12, 31));
        tUcHesap->Close();
        tUcHesap->Open();
    }
    TFStdDev::showEvent(event);
}

void TFDonemKapa::closeEvent(QCloseEvent *event)
{
    TFStdDev::closeEvent(event);
    tUcHesap->Close();
}

QString TFDonemKapa::RowRefusal(TDDSet &row)
{
    return Closings::Temporary::RowRefusal(row.FieldByName(u"BA"_s).AsString(),
                                           row.FieldByName(u"MIZAN"_s).AsString());
}

// Runs inside Post. A refusal is thrown before any field is set, so the refused row keeps what was
// typed. HESAPID is worked out again on each save; when the code isn't found, id stays an invalid
// QVariant and replaces the id of an earlier code.
void TFDonemKapa::tDBGBeforePost(TDDSet &row)
{
    const QString refusal = RowRefusal(row);
    if (!refusal.isEmpty())
        throw DbError(refusal);
    row.FieldByName(u"SKODU"_s).SetValue(FSDM->UserBranchCode);
    const QString code = row.FieldByName(u"KODU"_s).AsString().trimmed();
    QVariant id;
    if (tUcHesap->Active() && tUcHesap->Locate(u"KODU"_s, code))
        id = tUcHesap->FieldByName(u"HESAPID"_s).Value();
    row.FieldByName(u"HESAPID"_s).SetValue(id);
}

// The pending row is saved first, because Prepare gets only the connection, branch and dates and
// can't see the grid's buffer. The list is closed meanwhile and opened again to show the new
// amounts.
void TFDonemKapa::BitBtn17Click()
{
    if (model() && !model()->finishPending())
        return;
    const WaitCursor wait;
    tDBG->Close();
    qint64 refused = 0;
    try {
        Closings::Temporary::Prepare(FSDM->DB, FSDM->UserBranchCode, bastarih->date(),
                                     bitistarih->date(), &refused);
    } catch (const DbError &) {
        // Nothing was written: the list comes back on the row to put right.
        BitBtn2->setEnabled(false);
        // The list must be open again before the error is passed on, or the grid would stay empty.
        // Prepare reports the faulty row's DONEMID through refused; 0 means the error belongs to
        // no particular row.
        tDBG->Open();
        if (refused != 0)
            tDBG->Locate(u"DONEMID"_s, refused);
        throw;
    }
    tDBG->Open();
    BitBtn2->setEnabled(true);
}

void TFDonemKapa::BitBtn2Click()
{
    qint64 counter = 0;
    try {
        counter = Closings::Temporary::WriteVoucher(FSDM->UserBranchCode, bitistarih->date());
    } catch (const DbError &e) {
        // Nothing of the voucher was kept; the list must be prepared again.
        BitBtn2->setEnabled(false);
        FSDM->ShowError(e.message() + u"\n"_s + u"Hata oluştu."_s);
        return;
    }
    // Reached only when the voucher was written, so a failed attempt keeps the previous counter.
    // Disabling the button keeps a second click from making another voucher from the same
    // preparation.
    m_lastVoucher = counter;
    BitBtn2->setEnabled(false);
    if (FSDM->AskYesNo(u"Muhasebe Fişi Hazirlandi.Fişi Görüntülemek İster misiniz?"_s))
        FSDM->OpenForm(u"TFMUHFIS"_s, 1, true, u"COUNTER="_s + QString::number(counter));
    else
        FSDM->ShowInfo(u"Islem Basariyla Tamamlandi."_s);
}

void TFDonemKapa::AEkleExecute()
{
    if (model() && !model()->finishPending())
        return;
    TFStdDev::AEkleExecute();
    // The base action may end without a new row, so the cursor moves to KODU only if the dataset
    // is really inserting.
    if (model() && tDBG->State() == DataSetState::Insert) {
        DBG->setCurrentIndex(
            model()->index(model()->rowCount() - 1, model()->columnOfField(u"KODU"_s)));
        DBG->setFocus();
    }
}

void TFDonemKapa::KapatExecute()
{
    // An untouched new row is dropped; a typed one is saved or its fault told.
    if (!model() || model()->finishPending())
        TFStdDev::KapatExecute();
}

#include "TFDonemKapa.moc"
