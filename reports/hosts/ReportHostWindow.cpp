/*
 * Holds one report in `fr` and carries it from a design through prepared pages to the preview, the
 * printer or the designer. Callers load or clear a design, put datasets into numbered slots,
 * optionally add a detail query, then call prepare() before showing or printing. Slot names are
 * bound to the objects in m_datasets once, in the constructor, so a later change of data swaps the
 * pointer behind a name. The detail query is the exception: it takes over the name of slot 2.
 * m_path remembers the file of the last successful load or save, and the designer's save button
 * writes there.
 */
#include "ReportHostWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFRaporPrev.h"
#include "TFSDM.h"
#include "db/DbError.h"
#include "forms/FormShowing.h"
#include "report/ReportDataset.h"
#include "report/ReportDesigner.h"
#include "report/ReportXml.h"
#include "schema/CoreSchema.h"
#include "textreport/TextReportEngine.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

// The slot count is clamped to 1..6 because m_datasets has six elements: a request for 9 gives 6
// and a request for 0 gives 1.
ReportHostWindow::ReportHostWindow(Generation generation, int slotCount, QWidget *parent)
    : QDialog(parent), m_generation(generation), m_slots(qBound(1, slotCount, 6))
{
    clearDesign();
    for (int slot = 1; slot <= m_slots; ++slot)
        fr.bindDataset(slotName(slot), &m_datasets[slot - 1]);
}

ReportHostWindow::~ReportHostWindow() = default;

// Slot 1 is plain "frDB" without a number and slot 3 is "frDB3". A number below 1 also gives
// "frDB", so callers check the range themselves.
QString ReportHostWindow::slotName(int slot)
{
    return slot <= 1 ? u"frDB"_s : u"frDB%1"_s.arg(slot);
}

void ReportHostWindow::showError(const QString &text) const
{
    if (FSDM)
        FSDM->ShowError(text);
}

// The function object is a static returned by reference, so assigning to it replaces the dialog
// for the whole program, including the print button of TFRaporPrev.
std::function<bool(QPrinter &)> &ReportHostWindow::printDialog()
{
    static std::function<bool(QPrinter &)> dialog = [](QPrinter &printer) {
        QPrintDialog chooser(&printer);
        return Forms::ExecForm(&chooser) == QDialog::Accepted;
    };
    return dialog;
}

// A failed load returns false without showing the error text, unlike saveDesign(), so telling the
// user is up to the caller. m_path changes after success, which keeps the earlier path when the
// load fails.
bool ReportHostWindow::loadDesign(const QString &path)
{
    QString error;
    if (!fr.loadDesign(path, &error))
        return false;
    // The current host takes an older design over in its own generation.
    if (m_generation == Generation::Current && fr.document().generation != "4"_L1)
        ReportXml::convertGeneration25(&fr.document());
    m_path = path;
    return true;
}

bool ReportHostWindow::saveDesign(const QString &path)
{
    QString error;
    if (!fr.saveDesign(path, &error)) {
        showError(error);
        return false;
    }
    m_path = path;
    return true;
}

// The constructor relies on m_generation being set already when it calls this: a blank document is
// marked "2.5" in an Older host and keeps the generation of blank() otherwise.
void ReportHostWindow::clearDesign()
{
    ReportDocument blank = ReportDocument::blank();
    if (m_generation == Generation::Older)
        blank.generation = u"2.5"_s;
    fr.setDocument(blank);
}

// A slot outside 1..m_slots is ignored without a message. The dataset stays the caller's: just the
// pointer is kept, so it must outlive its use by the report.
void ReportHostWindow::bindDataset(int slot, TDDSet *data)
{
    if (slot < 1 || slot > m_slots)
        return;
    m_datasets[slot - 1].setData(data);
    // setDetailQuery() may have pointed the name frDB2 at the detail query. Dropping the query and
    // binding the name to m_datasets[1] again makes the new data visible to the report.
    if (slot == 2 && m_detail) {
        m_detail.reset();
        fr.bindDataset(slotName(2), &m_datasets[1]);
    }
}

TDDSet *ReportHostWindow::boundData(int slot) const
{
    return slot >= 1 && slot <= m_slots ? m_datasets[slot - 1].data() : nullptr;
}

// Names are compared without regard to case in the first-page search, bands before the objects
// lying directly on the page, and the first match wins. The pointer leads into the document held
// by `fr`, which is how setObjectText() and setPicture() edit the design in place; do not keep it
// after the document is replaced.
ReportObject *ReportHostWindow::findObject(const QString &name, bool firstPageOnly) const
{
    ReportDocument &d = const_cast<ReportHost &>(fr).document();
    if (!firstPageOnly)
        return d.object(name);
    if (d.pages.isEmpty())
        return nullptr;
    ReportPage &page = d.pages.first();
    for (ReportBand &b : page.bands)
        for (ReportObject &o : b.objects)
            if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                return &o;
    for (ReportObject &o : page.objects)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

bool ReportHostWindow::hasObject(const QString &name, bool firstPageOnly) const
{
    return findObject(name, firstPageOnly) != nullptr;
}

bool ReportHostWindow::setObjectText(const QString &name, const QString &text, bool firstPageOnly)
{
    ReportObject *o = findObject(name, firstPageOnly);
    if (!o)
        return false;
    o->text = text;
    return true;
}

bool ReportHostWindow::setPicture(const QString &name, const QString &file)
{
    ReportObject *o = findObject(name, false);
    if (!o || o->kind != ReportObject::Kind::Picture)
        return false;
    o->text = file;
    // Image data left from the earlier picture would otherwise stay in the object beside the new
    // file name.
    o->imageData.clear();
    return true;
}

// An absent variable gives nullopt, which callers can tell from a variable whose value is an empty
// string.
std::optional<QString> ReportHostWindow::variable(const QString &name) const
{
    for (const auto &v : fr.document().variables)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0)
            return v.second;
    return std::nullopt;
}

void ReportHostWindow::setDetailQuery(const QString &statement, const QString &masterFields,
                                      const QString &detailFields, TDDSet *master)
{
    if (!FSDM)
        return;
    m_detail = DetailQuery::fromVariables(FSDM->DB, statement, masterFields, detailFields,
                                          ProtectedTables());
    if (!m_detail)
        return;
    // The detail query takes its master rows from slot 1, so the master has to sit there before
    // setMaster() is called; when it is already there, the slot is left alone.
    if (m_datasets[0].data() != master)
        m_datasets[0].setData(master);
    m_detail->setMaster(&m_datasets[0]);
    fr.bindDataset(slotName(2), m_detail.get());
}

bool ReportHostWindow::prepare()
{
    QString error;
    // The clock the text reports print by, so that tests fix both alike.
    fr.setNow(TextReportEngine::clock()());
    if (!fr.prepare(&error)) {
        showError(error);
        return false;
    }
    return true;
}

// Just DbError is caught here, so any other exception from the build step passes on to the caller.
bool ReportHostWindow::buildAndPrepare(const std::function<void()> &build)
{
    try {
        build();
    } catch (const DbError &e) {
        showError(e.message());
        return false;
    }
    return prepare();
}

// Shows the result of the last prepare(), so that call has to come first.
void ReportHostWindow::showPrepared()
{
    TFRaporPrev preview;
    preview.SetReport(fr.prepared());
    Forms::ExecForm(&preview);
}

// A cancelled dialog and a failed print both return false, but a message appears just for the
// failure. With the dialog, a given printer name is preselected and the user's choice decides;
// without it, the name goes straight to the report.
bool ReportHostWindow::print(const QString &printerName, bool showDialog)
{
    QString error;
    if (showDialog) {
        QPrinter printer;
        if (!printerName.isEmpty())
            printer.setPrinterName(printerName);
        if (!printDialog()(printer))
            return false;
        if (!fr.print(printer, &error)) {
            showError(error);
            return false;
        }
        return true;
    }
    if (!fr.print(printerName, 1, &error)) {
        showError(error);
        return false;
    }
    return true;
}

void ReportHostWindow::design(const QString &folder)
{
    QDialog window;
    window.setObjectName(u"FRaporDizayn"_s);
    window.setWindowTitle(u"Rapor Tasarımı"_s);
    auto *layout = new QVBoxLayout(&window);
    ReportDesigner *designer = fr.createDesigner(&window);
    layout->addWidget(designer, 1);
    auto *save = new QPushButton(u"&Kaydet"_s, &window);
    save->setObjectName(u"BtnKaydet"_s);
    auto *close = new QPushButton(u"&Kapat"_s, &window);
    close->setObjectName(u"BtnKapat"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Capturing by reference works because the window and the designer live until this function
    // returns. The design is taken into `fr` first since saveDesign() writes the document held
    // there. The file is asked for while m_path is empty; after a successful save the path is set
    // and the next click saves without asking. The modified mark stays on when the choice is
    // cancelled or the write fails.
    QObject::connect(save, &QPushButton::clicked, &window, [&] {
        fr.takeDesign(*designer);
        QString path = m_path;
        if (path.isEmpty())
            path = PromptService::current().chooseFile(PromptService::FileKind::Save, u"Kaydet"_s,
                                                       folder, u"Rapor|*.fr3"_s);
        if (!path.isEmpty() && saveDesign(path))
            designer->setModified(false);
    });
    QObject::connect(close, &QPushButton::clicked, &window, &QDialog::accept);
    window.resize(1000, 700);
    Forms::ExecForm(&window);
    // However the window was closed, the edits end up in `fr`, so changes that were not saved to a
    // file still apply to the next prepare().
    fr.takeDesign(*designer);
}
