/*
 * Drives a window that lists source rows by tab and posts the selected ones. A tab change picks
 * the filter condition and RequeryList reopens the data set with it; FormShow does the first read.
 * RunPosting collects the keys, calls the descendant's checkRun and beginRun, posts row by row
 * through postFocused and postRow, and closes with endRun and remarked. The mark buttons work
 * apart from a run: after the password they write through SourceMarker and read the list again.
 * The run and the mark buttons move the current row of the same data set, m_list.
 */
#include "PostingListForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "TFDM.h"
#include "TFDMEnt.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "frame/PostingContext.h"
#include "frame/PostingSteps.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

PostingListForm::PostingListForm(const Names &names, TDDSet &list, const QString &keyField,
                                 const QList<Tab> &tabs)
    : PostingWindow(QLatin1String(names.component), names.title)
    , m_list(list)
    , m_key(keyField)
    , m_sectionName(names.sectionName)
    , m_tabs(tabs)
{
    // FDMEnt is read at once, so the integration module must exist before a window is built.
    setContext(PostingContext::ForSection(names.sectionName, &FDMEnt->DBEnt));
    QWidget *panel = this->panel();
    BtnPost = namedButton(panel, names.postButton, u"&Entegre Et"_s);
    CBTekBirFisteMuhasebelestir =
        new QCheckBox(u"Seçilenleri Tek Fiş Olarak Muhasebeleştir"_s, panel);
    CBTekBirFisteMuhasebelestir->setObjectName(u"CBTekBirFisteMuhasebelestir"_s);
    makeShowVoucherBox();
    SBMuhasebeIsaretiniKaldir =
        namedButton(panel, "SBMuhasebeIsaretiniKaldir", u"İşareti Ka&ldır"_s);
    SBMuhasebeIsaretiniKoy = namedButton(panel, "SBMuhasebeIsaretiniKoy", u"İşa&retle"_s);
    BitBtn12 = namedButton(panel, "BitBtn12", u"Parametreler"_s);
    // The buttons on one row, the run's options under them, so that the window fits the
    // smallest workstation screen.
    m_buttons = PostingWindow::addButtonRow(
        {BtnPost, SBMuhasebeIsaretiniKaldir, SBMuhasebeIsaretiniKoy}, {BitBtn12});
    m_options = PostingWindow::addButtonRow({CBTekBirFisteMuhasebelestir, CMuhfisiGoster});
    auto *state = new QHBoxLayout;
    LblStatus = new QLabel(panel);
    LblStatus->setObjectName(u"LblStatus"_s);
    Progress = new QProgressBar(panel);
    Progress->setObjectName(QLatin1String(names.progress));
    Progress->hide();
    state->addWidget(LblStatus, 1);
    state->addWidget(Progress);
    addPanelRow(state);
    Tabs = new QTabBar(TSG);
    Tabs->setObjectName(QLatin1String(names.tabs));
    for (const Tab &t : std::as_const(m_tabs))
        Tabs->addTab(t.caption);
    TSG->layout()->addWidget(Tabs);

    connectGuarded(BtnPost, &QPushButton::clicked, this, &PostingListForm::RunPosting);
    connectGuarded(SBMuhasebeIsaretiniKaldir, &QPushButton::clicked, this,
                   &PostingListForm::UnmarkClick);
    connectGuarded(SBMuhasebeIsaretiniKoy, &QPushButton::clicked, this,
                   &PostingListForm::MarkClick);
    connectGuarded(BitBtn12, &QPushButton::clicked, this, &PostingListForm::SettingsClick);
    // Connected only after the tabs are filled, because adding the first tab already emits
    // currentChanged. TabChange needs sourceTable, which a descendant cannot supply while this
    // constructor is still running.
    connectGuarded(Tabs, &QTabBar::currentChanged, this, &PostingListForm::TabChange);

    SetListDataSet(&m_list);
    FormCreate();
    for (QAction *a : {AEkle, ASil, ASec, ACogalt, ADetay, AKaydet})
        a->setEnabled(false);
}

QHBoxLayout *PostingListForm::addButtonRow()
{
    auto *row = new QHBoxLayout;
    // The first added row goes in at index 2, the next at 3, so added rows keep the order of the
    // calls.
    panelRows()->insertLayout(2 + m_addedRows++, row);
    return row;
}

PostingListForm::~PostingListForm()
{
    // The data set may live outside the window. Without the module it is not touched; otherwise
    // its filter is emptied so that the last tab's condition does not stay on it.
    if (FDMEnt) {
        m_list.Close();
        m_list.eFilter.clear();
    }
}

void PostingListForm::FormShow()
{
    PostingWindow::FormShow();
    SBMuhasebeIsaretiniKaldir->setEnabled(false);
    TabChange();
}

// Table and filter are set while the data set is closed and take effect on opening. Row numbers
// taken before this call may point at other rows afterwards.
void PostingListForm::RequeryList()
{
    m_list.Close();
    m_list.eTableName = sourceTable();
    m_list.eFilter = m_condition;
    m_list.Open();
    LCount->setText(u"Toplam : "_s + QString::number(m_list.RecordCount()) + u" Kayıt"_s);
}

void PostingListForm::TabChange()
{
    // A tab bar without a current tab gives -1, which is read as the first tab. At least one tab
    // must have been passed to the constructor.
    const Tab &t = m_tabs.at(std::max(0, Tabs->currentIndex()));
    m_condition = t.condition;
    RequeryList();
    SBMuhasebeIsaretiniKaldir->setEnabled(t.postedTab);
    SBMuhasebeIsaretiniKoy->setEnabled(!t.postedTab);
    LblStatus->clear();
}

QList<int> PostingListForm::pickedRows() const
{
    // When the grid yields no row, the data set's own row is taken. With no such row either, the
    // result is empty and RunPosting ends without a message.
    QList<int> rows = SelectionRun::rows(DBG->selectionModel());
    if (rows.isEmpty() && m_list.RecNo() >= 0)
        rows << m_list.RecNo();
    return rows;
}

// Moves the data set from row to row and leaves it on the last one.
QVariantList PostingListForm::pickedKeys()
{
    QVariantList keys;
    for (int row : pickedRows()) {
        m_list.MoveTo(row);
        keys << m_list.FieldByName(m_key).Value();
    }
    return keys;
}

qint64 PostingListForm::focusedKey()
{
    if (!m_list.Active() || m_list.IsEmpty())
        return 0;
    return m_list.FieldByName(m_key).AsInteger();
}

void PostingListForm::setStatus(const QString &text)
{
    LblStatus->setText(text);
    // The run holds the event loop, so the new text would not be painted until its end without
    // this.
    KeepPainting();
}

void PostingListForm::withProgress(
    const std::function<void(const std::function<void(int, int)> &)> &work)
{
    Progress->setValue(0);
    Progress->show();
    try {
        work([this](int done, int total) {
            Progress->setRange(0, total);
            Progress->setValue(done);
            KeepPainting();
        });
    } catch (...) {
        // The bar must not stay on screen after a failure; the exception itself goes on to the
        // caller.
        Progress->hide();
        throw;
    }
    Progress->hide();
}

// Posts the row the list stands on, so the caller must have moved there first, as
// SelectionRun::confirmed does.
void PostingListForm::postFocused()
{
    const qint64 key = focusedKey();
    const int remarkedBefore = remarked();
    qint64 counter = 0;
    try {
        counter = postRow(key, [this](const QString &text) { setStatus(text); });
    } catch (const DbError &e) {
        // The row's part is gone; the run goes on with the next row.
        FSDM->ShowError(e.message());
        setStatus(u"İşlem İptal Edildi...."_s);
        LblStatus->clear();
        return;
    }
    // Zero has two meanings, told apart by the remarked count. If it rose, say from 1 to 2, the
    // row was only marked again; if it is unchanged, the row had been posted before and the user
    // is told now.
    if (counter == 0) {
        // A row marked again is told once, with the others, at the end of the run.
        if (remarked() == remarkedBefore)
            FSDM->ShowInfo(alreadyPostedText());
        return;
    }
    // With one shared voucher nothing is shown for each row; that waits for the end of the run.
    if (!CBTekBirFisteMuhasebelestir->isChecked()) {
        if (CMuhfisiGoster->isChecked())
            ExistingVoucherProbe::showPosted(counter, [&] {
                // When the voucher cannot be opened, showPosted deletes it and this takes the
                // row's mark off again. The DbError it then throws is outside the try above, so it
                // ends the run instead of passing on to the next row.
                SourceMarker(context(), FDMEnt->DBEnt, sourceTable(), m_key).unmark({key});
            });
        FSDM->ShowInfo(u"Entegrasyon İşlemi Tamamlandi."_s);
    }
    LblStatus->clear();
}

void PostingListForm::RunPosting()
{
    LblStatus->clear();
    const QList<int> rows = pickedRows();
    if (rows.isEmpty())
        return;
    const bool one = CBTekBirFisteMuhasebelestir->isChecked();
    // The keys are read for the whole selection up front, so checkRun can refuse the run before
    // any row is posted.
    QList<qint64> keys;
    for (int row : rows) {
        m_list.MoveTo(row);
        keys << m_list.FieldByName(m_key).AsInteger();
    }
    checkRun(keys, one);
    beginRun(one);
    // Runs after success and after an exception alike, so the run is always closed through endRun
    // and the list shows what was really posted. The list is read again last, since it would upset
    // the row positions the run works with.
    const auto finish = [&] {
        if (const qint64 shared = endRun()) {
            // The shared voucher is shown once, after the run is in.
            if (CMuhfisiGoster->isChecked())
                ExistingVoucherProbe::open(shared);
            FSDM->ShowInfo(u"Seçilen Fişlerin Entegrasyon İşlemi Tamamlandi."_s);
        }
        if (const int again = remarked()) {
            setStatus(PostedSources::RemarkedText(again));
            FSDM->ShowInfo(PostedSources::RemarkedText(again));
        }
        DBG->clearSelection();
        RequeryList();
    };
    try {
        // With the setting at its default "1", three selected rows bring one question, asked at
        // the first; with another value each row is asked about.
        SelectionRun::confirmed(m_list, rows,
                                context().isOn(u"Toplu Entegrasyonda Soru Sorma"_s, u"1"_s),
                                [this] { postFocused(); });
    } catch (...) {
        // If finish throws here as well, its exception reaches the caller in place of the first
        // one.
        finish();
        throw;
    }
    finish();
}

void PostingListForm::UnmarkClick()
{
    if (!MarkPasswordGate::confirmUnmark(context().section, m_sectionName, !m_list.IsEmpty()))
        return;
    // The arguments are complete before the marker writes, so moving through the rows for their
    // keys is over by then.
    SourceMarker(context(), sourceDb(), sourceTable(), m_key).unmark(pickedKeys());
    RequeryList();
}

void PostingListForm::MarkClick()
{
    if (!MarkPasswordGate::confirmHandMark(context().section, m_sectionName, !m_list.IsEmpty()))
        return;
    SourceMarker(context(), sourceDb(), sourceTable(), m_key).markByHand(pickedKeys());
    RequeryList();
}

SqlConnection &PostingListForm::sourceDb()
{
    return FDMEnt->DBEnt;
}

void PostingListForm::SettingsClick()
{
    runSettings([this] { reloadSettings(); });
}
