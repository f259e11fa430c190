/*
 * Shows a prepared report in a preview widget under a row of tool buttons. The widget holds the
 * report: SetReport() puts it in, and saving, printing and exporting read it back through
 * Report(), so they act on what is displayed, including a report loaded from a file. The zoom and
 * page buttons drive the widget directly, while the page label follows its pageChanged signal.
 * File names come from PromptService, and an empty one ends the action quietly.
 */
#include "TFRaporPrev.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "ReportHostWindow.h"
#include "ReportWindows.h"
#include "TFSDM.h"
#include "report/PainterRenderer.h"
#include "report/ReportExporters.h"
#include "report/ReportPreview.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

TFRaporPrev::TFRaporPrev(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FRaporPrev"_s);
    setWindowTitle(u"Sarvona Rapor Önizleme"_s);
    setWindowState(Qt::WindowMaximized);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A row of flat buttons that never folds away, however narrow the window.
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    auto *bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    frp = new ReportPreview(this);
    frp->setObjectName(u"frp"_s);
    LPage = new QLabel(this);
    LPage->setObjectName(u"LPage"_s);
    // The number becomes part of the object name and the caption doubles as the tooltip. Each
    // click runs inside runShowingErrors(), so new buttons should be made here to get the same
    // handling.
    const auto button = [&](int n, const QString &caption, const std::function<void()> &click) {
        auto *b = new QToolButton(this);
        b->setObjectName(u"frSpeedButton%1"_s.arg(n));
        b->setText(caption);
        b->setToolTip(caption);
        b->setAutoRaise(true);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, [click] { runShowingErrors(click); });
        return b;
    };
    frSpeedButton1 = button(1, u"Zoom to fit"_s, [this] { frp->zoomToFit(); });
    frSpeedButton2 = button(2, u"Zoom to 100%"_s, [this] { frp->zoomTo100(); });
    frSpeedButton3 = button(3, u"Zoom to page width"_s, [this] { frp->zoomToPageWidth(); });
    for (QToolButton *b : {frSpeedButton1, frSpeedButton2, frSpeedButton3})
        b->setCheckable(true);
    frSpeedButton2->setChecked(true);
    bar->addSpacing(12);
    frSpeedButton4 = button(4, u"First page"_s, [this] { frp->firstPage(); });
    frSpeedButton5 = button(5, u"Previous page"_s, [this] { frp->previousPage(); });
    frSpeedButton6 = button(6, u"Next page"_s, [this] { frp->nextPage(); });
    frSpeedButton7 = button(7, u"Last page"_s, [this] { frp->lastPage(); });
    bar->addSpacing(12);
    frSpeedButton8 = button(8, u"Load report"_s, [this] { LoadClick(); });
    frSpeedButton9 = button(9, u"Save report"_s, [this] { SaveClick(); });
    frSpeedButton10 = button(10, u"Print report"_s, [this] { PrintClick(); });
    frSpeedButton11 = button(11, u"Close preview"_s, [this] { done(QDialog::Accepted); });
    frSpeedButton12 = button(12, u"Save as Excel, Word or HTML"_s, [this] { ExportClick(); });
    bar->addWidget(LPage);
    bar->addStretch();
    // A click toggles a checkable button, so a second click on the active zoom would uncheck it.
    // Setting all three states afterwards keeps exactly the clicked one checked.
    const auto exclusive = [this](QToolButton *on) {
        for (QToolButton *b : {frSpeedButton1, frSpeedButton2, frSpeedButton3})
            b->setChecked(b == on);
    };
    connect(frSpeedButton1, &QToolButton::clicked, this,
            [this, exclusive] { exclusive(frSpeedButton1); });
    connect(frSpeedButton2, &QToolButton::clicked, this,
            [this, exclusive] { exclusive(frSpeedButton2); });
    connect(frSpeedButton3, &QToolButton::clicked, this,
            [this, exclusive] { exclusive(frSpeedButton3); });
    Action1 = new QAction(u"Yazdır"_s, this);
    Action1->setObjectName(u"Action1"_s);
    Action1->setShortcut(Qt::Key_F4);
    // The action sits in no menu or tool bar; adding it to the window is what makes F4 work.
    addAction(Action1);
    connect(Action1, &QAction::triggered, this,
            [this] { runShowingErrors([this] { PrintClick(); }); });
    connect(frp, &ReportPreview::pageChanged, this,
            [this](int page, int count) { LPage->setText(u"%1 / %2"_s.arg(page).arg(count)); });
    layout->addWidget(ToolBar1);
    layout->addWidget(frp, 1);
}

// The label is written here as well, so it is right for a new report without depending on a page
// change being signalled.
void TFRaporPrev::SetReport(const PreparedReport &report)
{
    frp->setReport(report);
    LPage->setText(u"%1 / %2"_s.arg(frp->currentPage()).arg(frp->pageCount()));
}

const PreparedReport &TFRaporPrev::Report() const
{
    return frp->report();
}

// Runs for each show event, so a window that is hidden and shown again returns to 100% zoom.
void TFRaporPrev::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Puts the three zoom buttons in line with the zoom set here, since zoomTo100() is called directly
// and not through a click.
void TFRaporPrev::FormActivate()
{
    frSpeedButton2->setChecked(true);
    frSpeedButton1->setChecked(false);
    frSpeedButton3->setChecked(false);
    frp->zoomTo100();
    // The keys go to the pages, not to the first tool button.
    frp->setFocus();
}

void TFRaporPrev::LoadClick()
{
    const QString path = PromptService::current().chooseFile(
        PromptService::FileKind::Open, u"Rapor Yükle"_s, QString(), u"Hazır Rapor|*.omkp"_s);
    if (path.isEmpty())
        return;
    // Loading goes into a local report first, so a file that cannot be read leaves the displayed
    // report as it was.
    PreparedReport report;
    QString error;
    if (!report.load(path, &error)) {
        FSDM->ShowError(error);
        return;
    }
    SetReport(report);
}

void TFRaporPrev::SaveClick()
{
    QString path = PromptService::current().chooseFile(
        PromptService::FileKind::Save, u"Raporu Kaydet"_s, QString(), u"Hazır Rapor|*.omkp"_s);
    if (path.isEmpty())
        return;
    // A name without a suffix gets one: "ocak" becomes "ocak.omkp", while a suffix typed by the
    // user is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".omkp"_s;
    QString error;
    if (!Report().save(path, &error))
        FSDM->ShowError(error);
}

// Uses the host windows' shared print dialog, so a replacement set there also applies here.
// Cancelling it ends the action without a message.
void TFRaporPrev::PrintClick()
{
    QPrinter printer;
    if (!ReportHostWindow::printDialog()(printer))
        return;
    QString error;
    if (!PainterRenderer::print(Report(), printer, &error))
        FSDM->ShowError(error);
}

// The suffix of the chosen name decides the format, not the filter picked in the dialog. A name
// without one becomes a PDF, "LISTE.CSV" goes to the CSV exporter because the suffix is lowered
// first, and any suffix other than csv, txt or xlsx is written as PDF.
void TFRaporPrev::ExportClick()
{
    QString path = PromptService::current().chooseFile(
        PromptService::FileKind::Save, u"Dışa Aktar"_s, QString(),
        u"PDF|*.pdf;;CSV|*.csv;;Metin|*.txt;;Excel|*.xlsx"_s);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += u".pdf"_s;
    const QString suffix = QFileInfo(path).suffix().toLower();
    QString error;
    bool ok = false;
    if (suffix == "csv"_L1)
        ok = CsvExporter::save(Report(), path, &error);
    else if (suffix == "txt"_L1)
        ok = TextExporter::save(Report(), path, &error);
    else if (suffix == "xlsx"_L1)
        ok = XlsxExporter::save(Report(), path, &error);
    else
        ok = PainterRenderer::exportPdf(Report(), path, &error);
    if (!ok)
        FSDM->ShowError(error);
}
