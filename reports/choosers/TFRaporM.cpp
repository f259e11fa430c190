/*
 * Loads the report menu file into a plain text editor when the form is shown and writes the edited
 * lines back when the user accepts. FormShow and BtnPostClick share only the editor and the path
 * held by the global FSDM. The base class's accept step runs only after a successful write, so a
 * failed save does not take the typed text with it.
 */
#include "TFRaporM.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "db/DbError.h"
#include "text/TextFile.h"

using namespace Qt::StringLiterals;

TFRaporM::TFRaporM(QWidget *parent) : TFSimple(parent)
{
    setObjectName(u"FRaporM"_s);
    setWindowTitle(u"Raporlar Menusu"_s);
    resize(640, 480);
    MM = new QPlainTextEdit(Panel3);
    MM->setObjectName(u"MM"_s);
    MM->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the editor: the buttons are reached by their marked letters.
    MM->setTabChangesFocus(true);
    MM->setPlainText(u"MM"_s);
    Label1 = new QLabel(u"Menüdeki Rapor Adı=Tasarım Dosyasının Adı"_s, Panel3);
    Label1->setObjectName(u"Label1"_s);
    Label2 = new QLabel(u"              Maliye Listesi=FGML.QRT"_s, Panel3);
    Label2->setObjectName(u"Label2"_s);
    QVBoxLayout *client = clientLayout();
    client->addWidget(MM, 1);
    client->addWidget(Label1);
    client->addWidget(Label2);
    setDefaultButton(BtnPost);
}

void TFRaporM::FormShow()
{
    TFSimple::FormShow();
    Panel2->setText(u"Rapor Menüsü"_s);
    TFSDM &sdm = *FSDM;
    const std::optional<QStringList> lines = TextFile::readLines(sdm.UserMenuFile);
    if (!lines) {
        sdm.ShowInfo(sdm.Translate(u"Konfig Dosyası Bulunamıyor"_s) + u" : "_s + sdm.UserMenuFile);
        return;
    }
    MM->setPlainText(lines->join(QLatin1Char('\n')));
}

void TFRaporM::BtnPostClick()
{
    TFSDM &sdm = *FSDM;
    // Becomes true only as the last step of the lambda, so an exception on the way leaves it false
    // and the form's own accept step is skipped.
    bool saved = false;
    sdm.RunShowingErrors([&] {
        const QString path = sdm.UserMenuFile;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QStringList lines = MM->toPlainText().split(QLatin1Char('\n'));
        // Text ending in a line break splits into one empty last entry: "A=B\n" gives "A=B" and
        // "". Dropping that one entry keeps a save from adding a blank line; further blank lines
        // typed at the end stay.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        if (!TextFile::writeLines(path, lines))
            throw DbError(path + u" dosyası kaydedilemedi"_s);
        saved = true;
    });
    if (saved)
        TFSimple::BtnPostClick();
}
