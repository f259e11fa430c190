/*
 * Shows message boxes, text input and file dialogs with Qt's widgets and turns their outcome into
 * the values PromptService callers expect. The dialogs take their caption from captionOr and their
 * parent from dialogParent, so they appear over the window in use. Each dialog call blocks until
 * the user closes it. Status texts take another path, through the writer function set from
 * outside.
 */
#include "QtPromptService.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Falls back from the given title to the display name, then to the application name.
QString captionOr(const QString &title)
{
    if (!title.isEmpty())
        return title;
    const QString display = QGuiApplication::applicationDisplayName();
    return display.isEmpty() ? QCoreApplication::applicationName() : display;
}

// An open modal dialog goes first: a box placed over the window behind it could end up hidden. The
// result may be null, which gives a box without a parent.
QWidget *dialogParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

PromptService::Answer QtPromptService::box(BoxKind kind, const QString &title, const QString &text)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(captionOr(title));
    box.setText(text);
    // The answer when the box closes without a clicked button. It matches the escape button of
    // each question, so closing a Yes/No box means No and closing a Yes/No/Cancel box means
    // Cancel.
    QMessageBox::StandardButton fallback = QMessageBox::Ok;
    switch (kind) {
    case BoxKind::Info: box.setIcon(QMessageBox::Information); break;
    case BoxKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case BoxKind::Error: box.setIcon(QMessageBox::Critical); break;
    case BoxKind::YesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        fallback = QMessageBox::No;
        break;
    case BoxKind::YesNoCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        fallback = QMessageBox::Cancel;
        break;
    }
    // The buttons must be set before the loop below, because box.button() returns null for a
    // button the box does not have and its text would stay untranslated.
    if (kind == BoxKind::Info || kind == BoxKind::Warning || kind == BoxKind::Error)
        box.setStandardButtons(QMessageBox::Ok);
    const struct
    {
        QMessageBox::StandardButton button;
        const char16_t *text;
    } texts[] = {{QMessageBox::Ok, u"Tamam"},
                 {QMessageBox::Yes, u"Evet"},
                 {QMessageBox::No, u"Hayır"},
                 {QMessageBox::Cancel, u"İptal"}};
    // Goes through all four texts and skips the buttons this kind of box lacks.
    for (const auto &t : texts) {
        if (QAbstractButton *button = box.button(t.button))
            button->setText(QString::fromUtf16(t.text));
    }
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    const QMessageBox::StandardButton pressed = clicked ? box.standardButton(clicked) : fallback;
    switch (pressed) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Ok: return Answer::Ok;
    default: break;
    }
    // Reached only when the pressed button is none of the four above; fallback is then turned into
    // an answer.
    return fallback == QMessageBox::Ok   ? Answer::Ok
           : fallback == QMessageBox::No ? Answer::No
                                         : Answer::Cancel;
}

// Cancelling gives nullopt, while accepting an empty line gives an empty string, so callers can
// tell the two apart.
std::optional<QString> QtPromptService::input(const QString &title, const QString &prompt,
                                              const QString &value, bool masked)
{
    QInputDialog dialog(dialogParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(captionOr(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(u"Tamam"_s);
    dialog.setCancelButtonText(u"İptal"_s);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

// The parts are read in pairs of name and patterns. For "Metin|*.txt;*.csv|Hepsi|*.*" the split
// gives four parts: the first pair becomes "Metin (*.txt *.csv)", the second "Hepsi (*)", and ";;"
// joins them.
QString QtPromptService::qtFileFilter(const QString &filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // A last part without a partner is dropped: "Metin|*.txt|Hepsi" gives only "Metin (*.txt)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            // Read as a wildcard, *.* asks for a dot in the name, whereas * also takes files
            // without an extension.
            if (pattern == "*.*"_L1)
                pattern = u"*"_s;
        }
        filters.append(parts.at(i).trimmed() + u" ("_s + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters.join(u";;"_s);
}

QString QtPromptService::chooseFile(FileKind kind, const QString &title, const QString &folder,
                                    const QString &filter)
{
    const QString caption = captionOr(title);
    // Each of the three Qt calls returns an empty string when the user cancels, so callers test
    // for empty. The filter has no part in choosing a folder.
    switch (kind) {
    case FileKind::Open:
        return QFileDialog::getOpenFileName(dialogParent(), caption, folder, qtFileFilter(filter));
    case FileKind::Save:
        return QFileDialog::getSaveFileName(dialogParent(), caption, folder, qtFileFilter(filter));
    case FileKind::Folder:
        return QFileDialog::getExistingDirectory(dialogParent(), caption, folder);
    }
    return QString();
}

void QtPromptService::statusText(int panel, const QString &text)
{
    if (m_statusWriter)
        m_statusWriter(panel, text);
}

bool installQtTurkishTranslations(QCoreApplication &app)
{
    // Installing a translator does not hand over its ownership, so app is made its parent and
    // keeps it alive as long as the application. One that fails to load is deleted at once.
    auto *translator = new QTranslator(&app);
    if (!translator->load(u"qtbase_tr"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
