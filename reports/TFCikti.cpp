/*
 * Shows a finished text report in an editor window, from which it can be saved, reopened, printed
 * or mailed. SetLines fills the editor, and the commands take the text from there, so edits made
 * in the window reach the file and the printer. Toolbar entries and the keys F1 to F9 lead to the
 * same kind of handlers, with the keys caught both in the editor and in the dialog. Settings come
 * from the station's configuration through FSDM, and without FSDM the defaults given in each call
 * apply.
 */
#include "TFCikti.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "LinePrinter.h"
#include "TFDosCikti.h"
#include "TFSDM.h"
#include "forms/FormShowing.h"
#include "fs/ProgramFolder.h"
#include "text/TextCodecs.h"
#include "ui/PromptService.h"

namespace {

const QString kPrinter = QStringLiteral("Printer");

QString station(const QString &key, const QString &def)
{
    return FSDM ? FSDM->ReadStationConfig(kPrinter, key, def) : def;
}

// Only text that is no number gives the fallback: "" and "abc" do, while "0" and "-3" are returned
// as they are.
int numberOr(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString translated(const QString &text)
{
    return FSDM ? FSDM->Translate(text) : text;
}

// Any answer but Yes counts as no. Without FSDM the question goes through PromptService, so the
// window also works on its own.
bool ask(const QString &question)
{
    return FSDM ? FSDM->AskYesNo(question)
                : PromptService::current().box(PromptService::BoxKind::YesNo, QCoreApplication::applicationName(),
                                               question)
                      == PromptService::Answer::Yes;
}

// A mail body longer than this would not fit the command line of the mail program.
constexpr int kMailBodyLimit = 60000;

} // namespace

TFCikti::TFCikti(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FCikti"));
    setWindowTitle(QStringLiteral("Rapor Çiktisi"));
    setSizeGripEnabled(true);
    resize(900, 600);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes a toolbar entry and connects it to its handler. The object name is set apart from the
    // caption, so the entry can be found whatever its text.
    const auto action = [this](const char *name, const QString &caption, void (TFCikti::*handler)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        ToolBar1->addAction(a);
        return a;
    };
    ToolButton6 = action("ToolButton6", QStringLiteral("F1 : Kaydet"), &TFCikti::ToolButton6Click);
    ToolButton9 = action("ToolButton9", QStringLiteral("F2 : Büyüt"), &TFCikti::ToolButton9Click);
    ToolButton1 = action("ToolButton1", QStringLiteral("F3 : Aç"), &TFCikti::ToolButton1Click);
    ToolButton7 = action("ToolButton7", QStringLiteral("F4 : Grafik"), &TFCikti::ToolButton7Click);
    ToolButton4 = action("ToolButton4", QStringLiteral("F5 : Text"), &TFCikti::ToolButton4Click);
    SendMail1 = action("SendMail1", QStringLiteral("F7 EMail..."), &TFCikti::SendMail);
    ToolButton10 = action("ToolButton10", QStringLiteral("F8 : Ayarlar"), &TFCikti::ToolButton10Click);
    ToolButton2 = action("ToolButton2", QStringLiteral("F9 : Kapat"), &TFCikti::ToolButton2Click);
    // The filter catches the double click on the bar, which shows the line and page count.
    ToolBar1->installEventFilter(this);

    GroupBox1 = new QGroupBox(QStringLiteral("Windowsta Yazdirirken"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *group = new QHBoxLayout(GroupBox1);
    ESS = new QLineEdit(GroupBox1);
    ESS->setObjectName(QStringLiteral("ESS"));
    ESS->setMaximumWidth(50);
    EFB = new QLineEdit(GroupBox1);
    EFB->setObjectName(QStringLiteral("EFB"));
    EFB->setMaximumWidth(50);
    group->addWidget(new QLabel(QStringLiteral("Satir"), GroupBox1));
    group->addWidget(ESS);
    group->addWidget(new QLabel(QStringLiteral("Font"), GroupBox1));
    group->addWidget(EFB);
    top->addWidget(ToolBar1, 1);
    top->addWidget(GroupBox1);
    layout->addLayout(top);

    M = new QPlainTextEdit(this);
    M->setObjectName(QStringLiteral("M"));
    // Wrapping would break the report's columns; long lines scroll instead.
    M->setLineWrapMode(QPlainTextEdit::NoWrap);
    M->setContextMenuPolicy(Qt::CustomContextMenu);
    // The editor usually has the focus, so the function keys have to be caught there before it
    // handles them.
    M->installEventFilter(this);
    layout->addWidget(M, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    FontuDeitir1 = PopupMenu1->addAction(QStringLiteral("Fontu Degistir"));
    FontuDeitir1->setObjectName(QStringLiteral("FontuDeitir1"));
    connect(FontuDeitir1, &QAction::triggered, this, &TFCikti::FontuDeitir1Click);
    connect(M, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(M->mapToGlobal(at)); });
}

void TFCikti::SetLines(const QStringList &lines)
{
    M->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TFCikti::Lines() const
{
    // An empty editor gives one empty line, not an empty list.
    return M->toPlainText().split(QLatin1Char('\n'));
}

QFont TFCikti::EditorFont() const
{
    return M->font();
}

void TFCikti::showEvent(QShowEvent *event)
{
    // The settings are read at the first show only. Hiding and showing the window again keeps the
    // chosen font and the values typed into ESS and EFB.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFCikti::FormShow()
{
    ReadSettings();
    // Without FSDM the text is locked.
    M->setReadOnly(FSDM ? FSDM->ScreenOutputLocked : true);
}

void TFCikti::ReadSettings()
{
    // ESS and EFB are only starting values from the configuration. PrintOn reads the fields
    // themselves, so what the user types applies to the next print and is not stored.
    ESS->setText(station(QStringLiteral("Windows Çıktısında Satır Sayısı"), QStringLiteral("75")));
    EFB->setText(station(QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), QStringLiteral("9")));
    QFont font(station(QStringLiteral("Ekran Çıktı Font Adı"), QStringLiteral("Courier")));
    font.setPointSize(numberOr(station(QStringLiteral("Ekran Çıktı Font Büyüklüğü"), QStringLiteral("9")), 9));
    // A report's columns need a fixed pitch whatever font the name finds on this system.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    M->setFont(font);
}

std::optional<QFont> TFCikti::ChooseFont(const QFont &start)
{
    QFontDialog dialog(start, this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    dialog.setOption(QFontDialog::MonospacedFonts);
    if (Forms::ExecForm(&dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

// --- keys -----------------------------------------------------------------------------------

bool TFCikti::eventFilter(QObject *watched, QEvent *event)
{
    // True ends the handling here, so neither the editor nor the dialog's keyPressEvent sees the
    // key again and no command runs twice.
    if (watched == M && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F9) {
            FormKeyDown(key);
            return true;
        }
    }
    if (watched == ToolBar1 && event->type() == QEvent::MouseButtonDblClick) {
        ToolBar1DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFCikti::keyPressEvent(QKeyEvent *event)
{
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F9) {
        FormKeyDown(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFCikti::FormKeyDown(QKeyEvent *event)
{
    // With Alt alone held no command runs, so Alt+F4 does not start a print.
    if (event->modifiers() == Qt::AltModifier)
        return;
    switch (event->key()) {
    case Qt::Key_F1: ToolButton6Click(); break;
    case Qt::Key_F2: ToolButton9Click(); break;
    case Qt::Key_F3: ToolButton1Click(); break;
    case Qt::Key_F4: ToolButton7Click(); break;
    case Qt::Key_F5: ToolButton4Click(); break;
    case Qt::Key_F6: ToolButton5Click(); break;
    case Qt::Key_F7: ToolButton11Click(); break;
    case Qt::Key_F8: ToolButton10Click(); break;
    case Qt::Key_F9: ToolButton2Click(); break;
    default: break;
    }
}

// --- F1 to F9 -------------------------------------------------------------------------------

void TFCikti::ToolButton6Click()
{
    const QString folder = ProgramFolder::ensureFolder(QStringLiteral("Text"));
    QString file = PromptService::current().chooseFile(PromptService::FileKind::Save, translated(QStringLiteral("Kaydet")),
                                                       folder, QStringLiteral("Text|*.txt"));
    if (file.isEmpty())
        return;
    // A name without an extension gets one: "RAPOR" becomes "RAPOR.TXT", while "rapor.prn" stays.
    // This comes before the question, so the user confirms the real file name.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".TXT");
    const QString question = file + QLatin1Char(' ') + translated(QStringLiteral("Kaydedilsin mi ?"));
    // No and Cancel have the same effect here: nothing is written.
    const bool yes = FSDM ? FSDM->AskYesNoCancel(question)
                          : PromptService::current().box(PromptService::BoxKind::YesNoCancel,
                                                         QCoreApplication::applicationName(), question)
                                == PromptService::Answer::Yes;
    if (!yes)
        return;
    QFile out(file);
    QByteArray bytes;
    // Every line ends in CR LF, the last one too. ToolButton1Click takes one final line break off
    // again, so a saved report opens with the same number of lines.
    for (const QString &line : Lines())
        bytes += line.toUtf8() + "\r\n";
    // The file is opened, and its old content cut, only after the user's yes. A short write is
    // reported like a failed open.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        PromptService::current().box(PromptService::BoxKind::Error, QCoreApplication::applicationName(),
                                     file + QStringLiteral(" : ") + out.errorString());
    }
}

void TFCikti::ToolButton9Click()
{
    const std::optional<QFont> font = ChooseFont(M->font());
    if (!font)
        return;
    // The font changes at once; storing it needs FSDM. The two keys must stay the ones
    // ReadSettings reads, or the choice would be lost with the window.
    M->setFont(*font);
    if (FSDM) {
        FSDM->WriteStationConfig(kPrinter, QStringLiteral("Ekran Çıktı Font Adı"), font->family());
        FSDM->WriteStationConfig(kPrinter, QStringLiteral("Ekran Çıktı Font Büyüklüğü"),
                                 QString::number(font->pointSize()));
    }
}

void TFCikti::FontuDeitir1Click()
{
    ToolButton9Click();
}

void TFCikti::ToolButton1Click()
{
    const QString file = PromptService::current().chooseFile(
        PromptService::FileKind::Open, translated(QStringLiteral("Eski Rapor Aç")),
        ProgramFolder::ensureFolder(QStringLiteral("Text")), QStringLiteral("Text|*.txt|Tümü|*.*"));
    if (file.isEmpty())
        return;
    QFile in(file);
    // On failure the text already in the window stays.
    if (!in.open(QIODevice::ReadOnly)) {
        PromptService::current().box(PromptService::BoxKind::Error, QCoreApplication::applicationName(),
                                     file + QStringLiteral(" : ") + in.errorString());
        return;
    }
    QString text = TextCodecs::decodeText(in.readAll());
    // Files with CR LF and with LF give the same text. Only one final line break is dropped, so
    // empty lines at the report's end are kept.
    text.remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    M->setPlainText(text);
}

// Measures the longest of the first 16 lines, in characters. A wider line further down does not
// count.
int TFCikti::ReportWidth() const
{
    const QStringList lines = Lines();
    int width = 0;
    for (qsizetype i = 0; i < lines.size() && i < 16; ++i)
        width = qMax(width, int(lines.at(i).size()));
    return width;
}

// Offers to turn the page when the report's width does not suit it; the printer changes only on a
// yes. With the default limit of 105, a width of 130 on a portrait page asks for landscape. A
// width of 90 on a landscape page asks for portrait, but only when the font size in EFB is below
// 10. A width of exactly 105 asks nothing.
void TFCikti::ChooseOrientation(QPrinter &printer)
{
    const int width = ReportWidth();
    const int limit = numberOr(station(QStringLiteral("Windows Çıktısında Yatay Baskıya Geçiş Sınırı"), QStringLiteral("105")), 105);
    if (printer.pageLayout().orientation() == QPageLayout::Portrait) {
        if (width > limit
            && ask(QString::number(width) + QStringLiteral(" : ")
                   + translated(QStringLiteral("Rapor genişliği çok fazla, yatay baskı yapılsın mı ?"))))
            printer.setPageOrientation(QPageLayout::Landscape);
    } else if (width < limit && numberOr(EFB->text(), 9) < 10
               && ask(QString::number(width) + QStringLiteral(" : ")
                      + translated(QStringLiteral("Rapor genişliği dikey baskı için uygun , dikey baskı yapılsın mı ? ")))) {
        printer.setPageOrientation(QPageLayout::Portrait);
    }
}

// The printer lives only for this call, so its choices in the dialog end with the print.
void TFCikti::ToolButton7Click()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    if (Forms::ExecForm(&dialog) != QDialog::Accepted)
        return;
    PrintOn(printer);
}

void TFCikti::PrintOn(QPrinter &printer)
{
    const bool fixedPitch = station(QStringLiteral("Font Genişliğini Sabitle"), QStringLiteral("1")) == QLatin1String("1");
    // Has to come before the layout, which depends on the final orientation.
    ChooseOrientation(printer);
    // This way prints the editor's document as it stands, in the screen font. The lines per page
    // in ESS and the configured print font play no part in it.
    if (station(QStringLiteral("Rich Editten Direk Yazdır"), QStringLiteral("0")) == QLatin1String("1")) {
        printer.setDocName(QStringLiteral("Ekrandan Yazıcıya"));
        M->print(&printer);
        return;
    }
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    // First the text is laid out into steps, then the steps are painted. An unreadable number in
    // ESS counts as 75, one in EFB as 9.
    const QList<LinePrinter::Step> steps = LinePrinter::layout(Lines(), numberOr(ESS->text(), 75), landscape);
    const QString fontName = station(QStringLiteral("Windows Çıktısındaki Font Adı"), QStringLiteral("Courier New"));
    if (!LinePrinter::paint(steps, printer, fontName, numberOr(EFB->text(), 9), fixedPitch))
        PromptService::current().box(PromptService::BoxKind::Error, QCoreApplication::applicationName(),
                                     translated(QStringLiteral("Yazıcıya yazılamadı")) + QStringLiteral(" : ")
                                         + printer.printerName());
}

void TFCikti::ToolButton4Click()
{
    const std::optional<QString> printer = TFDosCikti::Choose(QString());
    // No choice, an empty printer name and a missing FSDM all end here without a message.
    if (!printer || printer->isEmpty() || !FSDM)
        return;
    QStringList lines = Lines();
    FSDM->PrintLinesToDosPrinter(lines, FSDM->PageHeaderLine1, FSDM->PageHeaderLine2, *printer);
}

// Reached by F6 alone, which has no toolbar entry. It only tells the user to choose Excel as the
// output kind in the filter window.
void TFCikti::ToolButton5Click()
{
    const QString text = QStringLiteral("Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz");
    if (FSDM)
        FSDM->ShowInfo(text);
    else
        PromptService::current().box(PromptService::BoxKind::Info, QCoreApplication::applicationName(), text);
}

// The F7 key comes here and opens a mail without text. The toolbar's mail entry goes to SendMail,
// which puts the report into the body.
void TFCikti::ToolButton11Click()
{
    if (FSDM)
        FSDM->OpenDocument(QStringLiteral("mailto:"));
}

void TFCikti::SendMail()
{
    QUrl url(QStringLiteral("mailto:"));
    QUrlQuery query;
    // Lines of a mail body end in CR LF.
    query.addQueryItem(QStringLiteral("body"),
                       M->toPlainText().left(kMailBodyLimit).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    url.setQuery(query);
    // FullyEncoded turns spaces, line breaks and Turkish letters into percent codes, so the
    // address is passed on as plain ASCII.
    if (FSDM)
        FSDM->OpenDocument(url.toString(QUrl::FullyEncoded));
}

// ESS, EFB and the editor's font are not read again afterwards. Values that PrintOn fetches
// through station() count from the next print.
void TFCikti::ToolButton10Click()
{
    if (FSDM)
        FSDM->ShowModalForm(QStringLiteral("TFPrnSetup"));
}

void TFCikti::ToolButton2Click()
{
    // The result 2 differs from both Accepted (1) and Rejected (0), so a caller can tell this
    // command from a window closed with Escape.
    done(2);
}

void TFCikti::ToolBar1DblClick()
{
    const int count = M->blockCount();
    // Two lines of each page are left out of the count: the default 55 gives 53, so 140 lines are
    // 2.64 pages, shown as 3.
    const int perPage = numberOr(station(QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("55")), 55) - 2;
    // A setting of 2 or less leaves no lines on a page; the test avoids dividing by zero, and the
    // line count is shown as the page count.
    const int pages = perPage > 0 ? qRound(double(count) / perPage) : count;
    PromptService::current().box(PromptService::BoxKind::Info, QCoreApplication::applicationName(),
                                 translated(QStringLiteral("Satir Sayisi:")) + QString::number(count) + QStringLiteral("  ")
                                     + translated(QStringLiteral("Yaklaşık Sayfa Sayısı:")) + QString::number(pages));
}
