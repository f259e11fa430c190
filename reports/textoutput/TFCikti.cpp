/*
 * Shows a rendered report as text and sends that text on to a file, a printer or a mail. The
 * editor M holds the report: saving, printing and mailing read it back from there, so an edit or
 * an opened file changes what goes out. Toolbar actions call the click methods directly, function
 * keys by way of FormKeyDown(). The first show reads the settings, and the boxes ESS and EFB then
 * supply page length and font size for the paginated print. FSDM may be null; defaults and plain
 * prompts then stand in, or the action does nothing.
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

using namespace Qt::StringLiterals;

// The extern declaration in the header gives this constant external linkage; without it a const at
// namespace scope would be visible in this file only.
const QString kPrinterSection = u"Printer"_s;

QString printerSetting(const QString &key, const QString &def)
{
    return FSDM ? FSDM->ReadStationConfig(kPrinterSection, key, def) : def;
}

namespace {

// Blanks around the number are allowed, and empty or non-numeric text gives the fallback. Zero and
// negative numbers pass through unchanged, so callers have to cope with them.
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

// Without the shared data module the question goes to the prompt service, where any answer but Yes
// counts as no.
bool ask(const QString &question)
{
    return FSDM ? FSDM->AskYesNo(question)
                : PromptService::current().box(PromptService::BoxKind::YesNo,
                                               QCoreApplication::applicationName(),
                                               question) == PromptService::Answer::Yes;
}

// A mail body longer than this would not fit the command line of the mail program.
constexpr int kMailBodyLimit = 60000;

} // namespace

TFCikti::TFCikti(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FCikti"_s);
    setWindowTitle(u"Rapor Çiktisi"_s);
    setSizeGripEnabled(true);
    resize(900, 600);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The window owns the action; the toolbar only displays it.
    const auto action = [this](const char *name, const QString &caption,
                               void (TFCikti::*handler)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        ToolBar1->addAction(a);
        return a;
    };
    ToolButton6 = action("ToolButton6", u"F1 : Kaydet"_s, &TFCikti::ToolButton6Click);
    ToolButton9 = action("ToolButton9", u"F2 : Büyüt"_s, &TFCikti::ToolButton9Click);
    ToolButton1 = action("ToolButton1", u"F3 : Aç"_s, &TFCikti::ToolButton1Click);
    ToolButton7 = action("ToolButton7", u"F4 : Grafik"_s, &TFCikti::ToolButton7Click);
    ToolButton4 = action("ToolButton4", u"F5 : Text"_s, &TFCikti::ToolButton4Click);
    SendMail1 = action("SendMail1", u"F7 EMail..."_s, &TFCikti::SendMail);
    ToolButton10 = action("ToolButton10", u"F8 : Ayarlar"_s, &TFCikti::ToolButton10Click);
    ToolButton2 = action("ToolButton2", u"F9 : Kapat"_s, &TFCikti::ToolButton2Click);
    // A double click on the toolbar reaches ToolBar1DblClick() through this filter.
    ToolBar1->installEventFilter(this);

    GroupBox1 = new QGroupBox(u"Windowsta Yazdirirken"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    auto *group = new QHBoxLayout(GroupBox1);
    ESS = new QLineEdit(GroupBox1);
    ESS->setObjectName(u"ESS"_s);
    ESS->setMaximumWidth(50);
    EFB = new QLineEdit(GroupBox1);
    EFB->setObjectName(u"EFB"_s);
    EFB->setMaximumWidth(50);
    group->addWidget(new QLabel(u"Satir"_s, GroupBox1));
    group->addWidget(ESS);
    group->addWidget(new QLabel(u"Font"_s, GroupBox1));
    group->addWidget(EFB);
    top->addWidget(ToolBar1, 1);
    top->addWidget(GroupBox1);
    layout->addLayout(top);

    M = new QPlainTextEdit(this);
    M->setObjectName(u"M"_s);
    M->setLineWrapMode(QPlainTextEdit::NoWrap);
    // With this policy the editor emits customContextMenuRequested instead of opening its standard
    // menu, and the connection at the end shows PopupMenu1.
    M->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sees function keys before the focused editor does; keyPressEvent() gets those
    // that other focused widgets leave unhandled.
    M->installEventFilter(this);
    layout->addWidget(M, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    FontuDeitir1 = PopupMenu1->addAction(u"Fontu Degistir"_s);
    FontuDeitir1->setObjectName(u"FontuDeitir1"_s);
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
    // An emptied editor still gives one empty line, not an empty list.
    return M->toPlainText().split(QLatin1Char('\n'));
}

QFont TFCikti::EditorFont() const
{
    return M->font();
}

void TFCikti::showEvent(QShowEvent *event)
{
    // Hiding and showing the window again keeps the chosen font and the numbers typed in the
    // boxes, since only the first show reads the settings.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFCikti::FormShow()
{
    ReadSettings();
    // Without the shared data module the text stays locked.
    M->setReadOnly(FSDM ? FSDM->ScreenOutputLocked : true);
}

void TFCikti::ReadSettings()
{
    ESS->setText(printerSetting(u"Windows Çıktısında Satır Sayısı"_s, u"75"_s));
    EFB->setText(printerSetting(u"Windows Çıktısındaki Font Büyüklüğü"_s, u"9"_s));
    QFont font(printerSetting(u"Ekran Çıktı Font Adı"_s, u"Courier"_s));
    font.setPointSize(numberOr(printerSetting(u"Ekran Çıktı Font Büyüklüğü"_s, u"9"_s), 9));
    // A report's columns need a fixed pitch whatever font the name finds on this system.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    M->setFont(font);
}

std::optional<QFont> TFCikti::ChooseFont(const QFont &start)
{
    QFontDialog dialog(start, this);
    dialog.setObjectName(u"FontDialog1"_s);
    dialog.setOption(QFontDialog::MonospacedFonts);
    if (Forms::ExecForm(&dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

// --- keys -----------------------------------------------------------------------------------

bool TFCikti::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == M && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The range test relies on Qt numbering F1 to F9 consecutively. Returning true keeps the
        // key from the editor, even when FormKeyDown() ignores it.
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
    // Alt alone with a function key starts nothing, so Alt+F4 does not open the print dialog; with
    // Shift or Ctrl the key acts like the plain one.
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
    const QString folder = ProgramFolder::ensureFolder(u"Text"_s);
    QString file = PromptService::current().chooseFile(
        PromptService::FileKind::Save, translated(u"Kaydet"_s), folder, u"Text|*.txt"_s);
    if (file.isEmpty())
        return;
    // "rapor" becomes "rapor.TXT", while "rapor.csv" keeps its ending. This comes before the
    // question so that the user confirms the completed name.
    if (QFileInfo(file).suffix().isEmpty())
        file += u".TXT"_s;
    const QString question = file + QLatin1Char(' ') + translated(u"Kaydedilsin mi ?"_s);
    const bool yes = FSDM ? FSDM->AskYesNoCancel(question)
                          : PromptService::current().box(PromptService::BoxKind::YesNoCancel,
                                                         QCoreApplication::applicationName(),
                                                         question) == PromptService::Answer::Yes;
    // Anything but yes ends here, before the opening below truncates an existing file.
    if (!yes)
        return;
    QFile out(file);
    QByteArray bytes;
    // Each line, the last included, ends in CR LF, so "a" and "b" are saved as "a\r\nb\r\n";
    // ToolButton1Click() undoes this on opening.
    for (const QString &line : Lines())
        bytes += line.toUtf8() + "\r\n";
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        PromptService::current().box(PromptService::BoxKind::Error,
                                     QCoreApplication::applicationName(),
                                     file + u" : "_s + out.errorString());
    }
}

void TFCikti::ToolButton9Click()
{
    const std::optional<QFont> font = ChooseFont(M->font());
    if (!font)
        return;
    // The preview takes the font even without the shared data module. Only family and point size
    // are stored, so a bold or italic choice is not remembered.
    M->setFont(*font);
    if (FSDM) {
        FSDM->WriteStationConfig(kPrinterSection, u"Ekran Çıktı Font Adı"_s, font->family());
        FSDM->WriteStationConfig(kPrinterSection, u"Ekran Çıktı Font Büyüklüğü"_s,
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
        PromptService::FileKind::Open, translated(u"Eski Rapor Aç"_s),
        ProgramFolder::ensureFolder(u"Text"_s), u"Text|*.txt|Tümü|*.*"_s);
    if (file.isEmpty())
        return;
    QFile in(file);
    // On failure the report already shown stays in the editor.
    if (!in.open(QIODevice::ReadOnly)) {
        PromptService::current().box(PromptService::BoxKind::Error,
                                     QCoreApplication::applicationName(),
                                     file + u" : "_s + in.errorString());
        return;
    }
    QString text = TextCodecs::decodeText(in.readAll());
    // Lines() splits at LF alone, so the CRs go first. One final LF goes too, because it ends the
    // last line rather than starting another: "a\nb\n" becomes the two lines "a" and "b".
    text.remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    M->setPlainText(text);
}

int TFCikti::ReportWidth() const
{
    const QStringList lines = Lines();
    int width = 0;
    // A wider line from the 17th on does not count; a shorter report is measured whole.
    for (qsizetype i = 0; i < lines.size() && i < 16; ++i)
        width = qMax(width, int(lines.at(i).size()));
    return width;
}

void TFCikti::ChooseOrientation(QPrinter &printer)
{
    const int width = ReportWidth();
    const int limit =
        numberOr(printerSetting(u"Windows Çıktısında Yatay Baskıya Geçiş Sınırı"_s, u"105"_s), 105);
    // With the limit at 105, a report 120 wide in portrait brings the landscape question, and one
    // 80 wide in landscape brings the portrait question if the font size is below 10. A width of
    // exactly 105 asks nothing, and a no leaves the orientation as it was set up.
    if (printer.pageLayout().orientation() == QPageLayout::Portrait) {
        if (width > limit &&
            ask(QString::number(width) + u" : "_s +
                translated(u"Rapor genişliği çok fazla, yatay baskı yapılsın mı ?"_s)))
            printer.setPageOrientation(QPageLayout::Landscape);
    } else if (width < limit && numberOr(EFB->text(), 9) < 10 &&
               ask(QString::number(width) + u" : "_s +
                   translated(
                       u"Rapor genişliği dikey baskı için uygun , dikey baskı yapılsın mı ? "_s))) {
        printer.setPageOrientation(QPageLayout::Portrait);
    }
}

void TFCikti::ToolButton7Click()
{
    // The dialog works on this printer object, so the printer is declared first and outlives it.
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(u"PrinterSetupDialog1"_s);
    if (Forms::ExecForm(&dialog) != QDialog::Accepted)
        return;
    PrintOn(printer);
}

void TFCikti::PrintOn(QPrinter &printer)
{
    const bool fixedPitch = printerSetting(u"Font Genişliğini Sabitle"_s, u"1"_s) == "1"_L1;
    // The orientation must be settled before either way of printing starts, as layout() shortens
    // the page for landscape.
    ChooseOrientation(printer);
    // The direct way bypasses layout() and paint(), so column headers are not repeated and ESS and
    // EFB have no effect.
    if (printerSetting(u"Rich Editten Direk Yazdır"_s, u"0"_s) == "1"_L1) {
        printer.setDocName(u"Ekrandan Yazıcıya"_s);
        M->print(&printer);
        return;
    }
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    // The box is read as it stands, so a typed number counts for this print without being saved.
    // 60 lines become 60 * 210 / 297 = 42 in landscape. Zero or less gives no footers or repeated
    // headers, and paint() then breaks pages by height alone.
    const QList<LinePrinter::Step> steps =
        LinePrinter::layout(Lines(), numberOr(ESS->text(), 75), landscape);
    const QString fontName = printerSetting(u"Windows Çıktısındaki Font Adı"_s, u"Courier New"_s);
    if (!LinePrinter::paint(steps, printer, fontName, numberOr(EFB->text(), 9), fixedPitch))
        PromptService::current().box(
            PromptService::BoxKind::Error, QCoreApplication::applicationName(),
            translated(u"Yazıcıya yazılamadı"_s) + u" : "_s + printer.printerName());
}

void TFCikti::ToolButton4Click()
{
    // An empty name makes Choose() show its dialog; nullopt means it was cancelled.
    const std::optional<QString> printer = TFDosCikti::Choose(QString());
    if (!printer || printer->isEmpty() || !FSDM)
        return;
    QStringList lines = Lines();
    // This way does not use layout(); the two page header lines come from the shared data module.
    FSDM->PrintLinesToDosPrinter(lines, FSDM->PageHeaderLine1, FSDM->PageHeaderLine2, *printer);
}

void TFCikti::ToolButton5Click()
{
    // F6 exports nothing: it tells the user to choose Excel as the output type on the filter
    // screen.
    const QString text = u"Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz"_s;
    if (FSDM)
        FSDM->ShowInfo(text);
    else
        PromptService::current().box(PromptService::BoxKind::Info,
                                     QCoreApplication::applicationName(), text);
}

void TFCikti::ToolButton11Click()
{
    if (FSDM)
        FSDM->OpenDocument(u"mailto:"_s);
}

void TFCikti::SendMail()
{
    QUrl url(u"mailto:"_s);
    QUrlQuery query;
    // Lines of a mail body end in CR LF.
    query.addQueryItem(u"body"_s,
                       M->toPlainText().left(kMailBodyLimit).replace(QLatin1Char('\n'), u"\r\n"_s));
    url.setQuery(query);
    // Full encoding turns line ends into %0D%0A and blanks into %20, so the text can travel inside
    // one mailto URL.
    if (FSDM)
        FSDM->OpenDocument(url.toString(QUrl::FullyEncoded));
}

void TFCikti::ToolButton10Click()
{
    if (FSDM)
        FSDM->ShowModalForm(u"TFPrnSetup"_s);
}

void TFCikti::ToolButton2Click()
{
    // 2 is neither Accepted (1) nor Rejected (0), so a caller can tell F9 from Escape, which
    // QDialog ends with 0.
    done(2);
}

void TFCikti::ToolBar1DblClick()
{
    const int count = M->blockCount();
    const int perPage = numberOr(printerSetting(u"DOS Çıktı Satır Sayısı"_s, u"55"_s), 55) - 2;
    // With the default, 55 - 2 = 53 lines count as a page: 120 lines give 2.26, shown as 2, and
    // 140 give 2.64, shown as 3. If the setting leaves no positive page length, each line counts
    // as a page, which also avoids dividing by zero.
    const int pages = perPage > 0 ? qRound(double(count) / perPage) : count;
    PromptService::current().box(PromptService::BoxKind::Info, QCoreApplication::applicationName(),
                                 translated(u"Satir Sayisi:"_s) + QString::number(count) + u"  "_s +
                                     translated(u"Yaklaşık Sayfa Sayısı:"_s) +
                                     QString::number(pages));
}
