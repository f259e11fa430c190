/*
 * Lists the report designs of one folder and runs the chosen one on a report host: to the screen,
 * to a printer or into the designer. The opener sets folder and data first; the host is created on
 * first use and then given the data. Showing and printing both go through PrepareSelectedReport,
 * which loads the design and fills its title objects before the host prepares the pages. Commands
 * that can change files end with Refresh, which rereads the folder and keeps the selection by
 * name.
 */
#include "TFRaporSec.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "ReportFiles.h"
#include "ReportWindows.h"
#include "ProgramProfile.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "fs/ProgramFolder.h"
#include "textreport/ListFormatHost.h"
#include "textreport/TPrnComboBox.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {
const QString kChooserPrinterSection = u"StdPrinter"_s;
// The setting is kept per computer, since the computer name is part of the key. Without FSDM only
// the fixed ending is left.
QString printerKey()
{
    return (FSDM ? FSDM->ComputerName : QString()) + u" Std Yazıcı"_s;
}
} // namespace

TFRaporSec::TFRaporSec(QWidget *parent) : TFSimple(parent)
{
    setObjectName(u"FRaporSec"_s);
    setWindowTitle(u"Rapor Seç"_s);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    BtnPost->setVisible(false);

    auto *bar = new QToolBar(this);
    bar->setObjectName(u"ToolBar1"_s);
    // Each toolbar command runs its member function through runShowingErrors, so an exception is
    // dealt with there and does not pass into Qt's signal handling. The slot is captured by value
    // because the helper's arguments are gone when the action fires.
    const auto action = [&](const QString &name, const QString &caption,
                            void (TFRaporSec::*slot)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(name);
        bar->addAction(a);
        connect(a, &QAction::triggered, this,
                [this, slot] { runShowingErrors([this, slot] { (this->*slot)(); }); });
        return a;
    };
    Tasarim = action(u"Tasarim"_s, u"Tasarla"_s, &TFRaporSec::TasarimExecute);
    YeniRapor = action(u"YeniRapor"_s, u"Yeni Rapor"_s, &TFRaporSec::YeniRaporExecute);
    Kopyala = action(u"Kopyala"_s, u"Kopyala"_s, &TFRaporSec::KopyalaExecute);
    YenidenAdlandir =
        action(u"YenidenAdlandir"_s, u"Ad Değiştir"_s, &TFRaporSec::YenidenAdlandirExecute);
    RaporSil = action(u"RaporSil"_s, u"Rapor Sil"_s, &TFRaporSec::RaporSilExecute);
    PrnYaziciSabitle = action(u"PrnYaziciSabitle"_s, u"Seçilen Yazıcıyı Sabitle"_s,
                              &TFRaporSec::PrnYaziciSabitleExecute);
    // Del on the list deletes the chosen design as the button does: asked, into SIL\ .
    RaporSil->setShortcut(QKeySequence(Qt::Key_Delete));

    RFLB = new QListWidget(this);
    RFLB->setObjectName(u"RFLB"_s);
    CBPrinter = new TPrnComboBox(this);
    CBPrinter->setObjectName(u"CBPrinter"_s);
    BitBtn1 = new QPushButton(u"Ekran"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    SBYazdir = new QPushButton(u"&Yazıcı"_s, this);
    SBYazdir->setObjectName(u"SBYazdir"_s);
    auto *printRow = new QHBoxLayout;
    printRow->addWidget(CBPrinter, 1);
    printRow->addWidget(SBYazdir);
    printRow->addWidget(BitBtn1);
    clientLayout()->addWidget(bar);
    clientLayout()->addWidget(RFLB, 1);
    clientLayout()->addLayout(printRow);
    setDefaultButton(BitBtn1);
    // Enter on the list (which keeps its Enter) shows the chosen design.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { BitBtn1Click(); }); });
    connect(SBYazdir, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { SBYazdirClick(); }); });
    connect(RFLB, &QListWidget::itemDoubleClicked, this,
            [this] { runShowingErrors([this] { BitBtn1Click(); }); });
}

TFRaporSec::~TFRaporSec() = default;

void TFRaporSec::SetReportFolder(const QString &folder)
{
    // Stored before Refresh, which lists m_folder.
    m_folder = folder;
    QDir().mkpath(folder);
    Refresh();
}

int TFRaporSec::ItemIndex() const
{
    return RFLB->currentRow();
}

void TFRaporSec::SetItemIndex(int index)
{
    // An index outside the list is ignored, so -1 or a row that no longer exists leaves the
    // selection as it is.
    if (index >= 0 && index < RFLB->count())
        RFLB->setCurrentRow(index);
}

void TFRaporSec::SetReportData(const QVariantList &data)
{
    // Kept even while there is no host; Host() calls this method again once it has made one.
    // Datasets are numbered from 1, so data item 0 becomes dataset 1. An entry that holds no
    // TDDSet is bound as a null pointer.
    m_data = data;
    if (m_host)
        for (int i = 0; i < m_data.size(); ++i)
            m_host->bindDataset(i + 1, qobject_cast<TDDSet *>(m_data.at(i).value<QObject *>()));
}

DesignedReportHost *TFRaporSec::Host()
{
    // m_host must be assigned before SetReportData, which binds nothing without a host. If the
    // creation gives null, null is returned and the next call tries again, so callers test the
    // result.
    if (!m_host) {
        m_host = ListFormatHosts::createDesigned(DesignedReportHost::Generation::Current);
        SetReportData(m_data);
    }
    return m_host.get();
}

QString TFRaporSec::SelectedPath() const
{
    const QListWidgetItem *item = RFLB->currentItem();
    return item ? QDir(m_folder).filePath(item->text()) : QString();
}

void TFRaporSec::Refresh()
{
    // The text is copied before clear() deletes the items. The name is used instead of the row
    // because added or removed files shift the rows.
    const QString kept = RFLB->currentItem() ? RFLB->currentItem()->text() : QString();
    RFLB->clear();
    RFLB->addItems(ReportFiles::list(m_folder));
    const QList<QListWidgetItem *> found = RFLB->findItems(kept, Qt::MatchExactly);
    if (!found.isEmpty())
        RFLB->setCurrentItem(found.first());
}

void TFRaporSec::FormShow()
{
    TFSimple::FormShow();
    RFLB->setFocus();
    // No printer is preselected unless this computer has a fixed one. A fixed printer that is not
    // in the box gives -1 from findText, which again means no selection.
    CBPrinter->setCurrentIndex(-1);
    if (FSDM) {
        const QString fixed =
            FSDM->ReadStationConfig(kChooserPrinterSection, printerKey(), QString());
        if (!fixed.isEmpty())
            CBPrinter->setCurrentIndex(CBPrinter->findText(fixed, Qt::MatchExactly));
    }
}

// Returns false when no design is selected or no host could be made. The design is loaded first
// because the picture and the texts are put into objects of the loaded design.
bool TFRaporSec::PrepareSelectedReport()
{
    const QString path = SelectedPath();
    DesignedReportHost *host = Host();
    if (path.isEmpty() || !host)
        return false;
    host->loadDesign(path);
    const QString logo = ProgramFolder::resolve(u"LOGO\\LOGO.JPG"_s);
    // The picture is replaced only when the design has a LOGO object and the file exists;
    // otherwise the design keeps what it has.
    if (host->hasObject(u"LOGO"_s) && QFileInfo::exists(logo))
        host->setPicture(u"LOGO"_s, logo);
    if (TFSDM *sdm = FSDM) {
        host->setObjectText(u"Unvan1"_s, sdm->GetCompanyTitle(), true);
        host->setObjectText(u"Unvan2"_s, sdm->ReportTitle2, true);
        // An empty condition or heading is not written, so the design's own text stays in that
        // object. The two title lines above are written in any case.
        if (!sdm->ReportConditionText.isEmpty())
            host->setObjectText(u"Kosullar"_s, sdm->ReportConditionText, true);
        if (!sdm->ReportHeading.isEmpty())
            host->setObjectText(u"Baslik"_s, sdm->ReportHeading, true);
    }
    return true;
}

void TFRaporSec::BitBtn1Click()
{
    // prepare() is reached only after the design has been loaded and filled, and the preview opens
    // only when prepare() succeeds.
    if (PrepareSelectedReport() && Host()->prepare())
        Host()->showPrepared();
    // The older build leaves the chooser open for the next report.
    if (!ProgramProfile::current().reportChooserStaysOpen)
        done(1);
}

void TFRaporSec::SBYazdirClick()
{
    if (!PrepareSelectedReport() || !Host()->prepare())
        return;
    // Printing leaves the chooser open, unlike the screen button, whose closing depends on the
    // program profile.
    Host()->print(CBPrinter->currentText(), false);
}

void TFRaporSec::TasarimExecute()
{
    const QString path = SelectedPath();
    // The designer opens only when the selected file could be loaded into the host.
    if (path.isEmpty() || !Host() || !Host()->loadDesign(path))
        return;
    Host()->design(m_folder);
    Refresh();
}

void TFRaporSec::YeniRaporExecute()
{
    if (!Host())
        return;
    // The host is shared with the other commands and may still hold the last loaded report;
    // clearing it makes the designer start empty.
    Host()->clearDesign();
    Host()->design(m_folder);
    Refresh();
}

void TFRaporSec::KopyalaExecute()
{
    const QString path = SelectedPath();
    if (!path.isEmpty())
        ReportFiles::copy(path);
    Refresh();
}

void TFRaporSec::YenidenAdlandirExecute()
{
    const QListWidgetItem *item = RFLB->currentItem();
    if (!item)
        return;
    // A copy, because Refresh below deletes the list item it comes from.
    const QString name = item->text();
    const std::optional<QString> answer =
        PromptService::current().input(u"Sarvona"_s, u"Yeni adı"_s, name, false);
    if (!answer)
        return;
    const QString newName = answer->trimmed();
    if (ReportFiles::rename(m_folder, name, newName) == ReportFiles::Rename::Refused && FSDM)
        FSDM->ShowError(u"Yeni ad bir klasör belirtemez; rapor kendi klasöründe kalır."_s);
    Refresh();
    // Refresh looks for the old name, which is gone after a successful rename, so the new name is
    // selected here. When no such item exists, the selection Refresh left stays.
    const QList<QListWidgetItem *> found = RFLB->findItems(newName, Qt::MatchExactly);
    if (!found.isEmpty())
        RFLB->setCurrentItem(found.first());
}

void TFRaporSec::RaporSilExecute()
{
    const QString path = SelectedPath();
    if (path.isEmpty() || !FSDM)
        return;
    if (!FSDM->AskYesNo(path + u" Silinecektir ; Emin misiniz"_s))
        return;
    ReportFiles::moveToDeleted(m_folder, RFLB->currentItem()->text());
    Refresh();
}

void TFRaporSec::PrnYaziciSabitleExecute()
{
    // Saving with no printer chosen stores an empty text, which FormShow reads as no fixed
    // printer.
    if (FSDM)
        FSDM->WriteStationConfig(kChooserPrinterSection, printerKey(), CBPrinter->currentText());
}

void TFRaporSec::BtnVazgecClick()
{
    TFSimple::BtnVazgecClick();
}
