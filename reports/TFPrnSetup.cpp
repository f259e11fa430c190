/*
 * Edits the workstation's screen and printer settings. FormShow() fills the fields from the
 * station configuration, with a default for each key, and BtnPostClick() writes them back under
 * the same keys; cancelling writes nothing. The output kind is the exception: it is read from and
 * put into FSDM->ListOutputKind, which the output kind dialog shares. An open preview window plays
 * two parts: it supplies the font chooser for the two "..." buttons, and it rereads its settings
 * after a save.
 */
#include "TFPrnSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "TFCikti.h"
#include "TFSDM.h"

namespace {

const QString kPrinter = QStringLiteral("Printer");

// Builds a box of suggested numbers. It is editable so that setCurrentText() can show a stored
// value outside the list, such as 72 lines; a box that isn't editable would ignore such a text.
QComboBox *numberBox(QWidget *parent, const char *name, const QList<int> &values)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    for (int v : values)
        box->addItem(QString::number(v));
    return box;
}

QString station(const QString &key, const QString &def)
{
    // Without FSDM the default is returned, so the dialog can still be filled and shown.
    return FSDM ? FSDM->ReadStationConfig(kPrinter, key, def) : def;
}

} // namespace

TFPrnSetup::TFPrnSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FPrnSetup"));
    setWindowTitle(QStringLiteral("Ekran ve Yazici Ayarlari"));
    auto *layout = new QVBoxLayout(this);
    PTitle = new QLabel(this);
    PTitle->setObjectName(QStringLiteral("PTitle"));
    QFont titleFont = PTitle->font();
    titleFont.setBold(true);
    PTitle->setFont(titleFont);
    layout->addWidget(PTitle);

    auto *form = new QFormLayout;
    CBWinSatir = numberBox(this, "CBWinSatir", {45, 50, 55, 60, 65, 70, 75, 80, 85});
    CBWinFontSize = numberBox(this, "CBWinFontSize", {7, 8, 9, 10, 11, 12, 14, 16});
    EWinFont = new QLineEdit(this);
    EWinFont->setObjectName(QStringLiteral("EWinFont"));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("..."));
    EEkranFont = new QLineEdit(this);
    EEkranFont->setObjectName(QStringLiteral("EEkranFont"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    CBEkranFontSize = numberBox(this, "CBEkranFontSize", {7, 8, 9, 10, 11, 12, 14, 16});
    CBDosSatir = numberBox(this, "CBDosSatir", {45, 47, 50, 52, 55, 57, 60});
    EKoyuKod = new QLineEdit(this);
    EKoyuKod->setObjectName(QStringLiteral("EKoyuKod"));
    EDarKod = new QLineEdit(this);
    EDarKod->setObjectName(QStringLiteral("EDarKod"));
    CBCiktiTuru = new QComboBox(this);
    CBCiktiTuru->setObjectName(QStringLiteral("CBCiktiTuru"));
    CBCiktiTuru->addItems({QStringLiteral("Ekran I"), QStringLiteral("Ekran II"), QStringLiteral("Excel"),
                           QStringLiteral("Dosya")});

    // Puts a field and its "..." button in one form row; the stretch of 1 gives the spare width to
    // the field.
    const auto withButton = [this](QWidget *edit, QWidget *button) {
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(button);
        return row;
    };
    form->addRow(QStringLiteral("Windows Çıktısında Satır Sayısı"), CBWinSatir);
    form->addRow(QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), CBWinFontSize);
    form->addRow(QStringLiteral("Windows Çıktısındaki Font Adı"), withButton(EWinFont, SpeedButton2));
    form->addRow(QStringLiteral("Ekran Çıktı Font Adı"), withButton(EEkranFont, SpeedButton1));
    form->addRow(QStringLiteral("Ekran Çıktı Font Büyüklüğü"), CBEkranFontSize);
    form->addRow(QStringLiteral("DOS Çıktı Satır Sayısı"), CBDosSatir);
    form->addRow(QStringLiteral("DOS Çıktı Koyu Yazı Komutu"), EKoyuKod);
    form->addRow(QStringLiteral("DOS Çıktı Dar Yazı Modu"), EDarKod);
    form->addRow(QStringLiteral("Standart Çikti Türü"), CBCiktiTuru);
    layout->addLayout(form);

    BtnPost = new QPushButton(QStringLiteral("&Kaydet"), this);
    BtnPost->setObjectName(QStringLiteral("BtnPost"));
    BtnPost->setDefault(true);
    BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnPost);
    buttons->addWidget(BtnVazgec);
    layout->addLayout(buttons);

    connect(BtnPost, &QPushButton::clicked, this, &TFPrnSetup::BtnPostClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &TFPrnSetup::BtnVazgecClick);
    // The numbers run against the order of the rows: SpeedButton1 belongs to the screen font,
    // SpeedButton2 to the Windows font above it.
    connect(SpeedButton1, &QToolButton::clicked, this, &TFPrnSetup::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFPrnSetup::SpeedButton2Click);
}

// Finds the first visible preview among the application's top-level windows, or null when there is
// none. Hidden previews are passed over, so callers must test the result.
TFCikti *TFPrnSetup::OpenPreview()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *preview = qobject_cast<TFCikti *>(w); preview && preview->isVisible())
            return preview;
    return nullptr;
}

void TFPrnSetup::showEvent(QShowEvent *event)
{
    // The fields are refilled at each showing, which drops edits left from an earlier cancelled
    // one.
    FormShow();
    QDialog::showEvent(event);
}

void TFPrnSetup::FormShow()
{
    PTitle->setText(windowTitle());
    // The key is the same text as the row's label, Turkish letters included. It must match the key
    // in BtnPostClick() exactly, or the saved value would not be found again and the default would
    // show.
    CBWinSatir->setCurrentText(station(QStringLiteral("Windows Çıktısında Satır Sayısı"), QStringLiteral("75")));
    CBWinFontSize->setCurrentText(station(QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), QStringLiteral("8")));
    EWinFont->setText(station(QStringLiteral("Windows Çıktısındaki Font Adı"), QStringLiteral("Courier New")));
    EEkranFont->setText(station(QStringLiteral("Ekran Çıktı Font Adı"), QStringLiteral("Courier New")));
    CBEkranFontSize->setCurrentText(station(QStringLiteral("Ekran Çıktı Font Büyüklüğü"), QStringLiteral("9")));
    CBDosSatir->setCurrentText(station(QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("55")));
    EKoyuKod->setText(station(QStringLiteral("DOS Çıktı Koyu Yazı Komutu"), QStringLiteral("027014")));
    EDarKod->setText(station(QStringLiteral("DOS Çıktı Dar Yazı Modu"), QStringLiteral("027015")));
    const int kind = FSDM ? FSDM->ListOutputKind : 0;
    // This box has four kinds while the output kind dialog offers six. A kind of 4 or 5 therefore
    // selects nothing here (-1), and saving then leaves ListOutputKind as it was.
    CBCiktiTuru->setCurrentIndex(kind >= 0 && kind < CBCiktiTuru->count() ? kind : -1);
}

void TFPrnSetup::BtnPostClick()
{
    if (FSDM) {
        // A field that is empty or holds only spaces is not written, so the stored value stays in
        // force. Other values are trimmed first.
        const auto store = [](const QString &key, const QString &value) {
            if (!value.trimmed().isEmpty())
                FSDM->WriteStationConfig(kPrinter, key, value.trimmed());
        };
        store(QStringLiteral("Windows Çıktısında Satır Sayısı"), CBWinSatir->currentText());
        store(QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), CBWinFontSize->currentText());
        store(QStringLiteral("Windows Çıktısındaki Font Adı"), EWinFont->text());
        store(QStringLiteral("Ekran Çıktı Font Adı"), EEkranFont->text());
        store(QStringLiteral("Ekran Çıktı Font Büyüklüğü"), CBEkranFontSize->currentText());
        store(QStringLiteral("DOS Çıktı Satır Sayısı"), CBDosSatir->currentText());
        // The printer codes are stored even when emptied.
        FSDM->WriteStationConfig(kPrinter, QStringLiteral("DOS Çıktı Koyu Yazı Komutu"), EKoyuKod->text().trimmed());
        FSDM->WriteStationConfig(kPrinter, QStringLiteral("DOS Çıktı Dar Yazı Modu"), EDarKod->text().trimmed());
        // Until the program ends; the start value stays the workstation's setting.
        if (CBCiktiTuru->currentIndex() >= 0)
            FSDM->ListOutputKind = CBCiktiTuru->currentIndex();
        // Comes after all the writes and before the preview rereads its settings below.
        FSDM->ClearSettingsCache();
    }
    done(1);
    // The preview is refreshed last, once the new values are stored. This also runs without FSDM,
    // when nothing was written.
    if (TFCikti *preview = OpenPreview())
        preview->ReadSettings();
}

void TFPrnSetup::BtnVazgecClick()
{
    done(2);
}

void TFPrnSetup::SpeedButton1Click()
{
    // The font chooser belongs to the preview, so without a visible one the button does nothing.
    TFCikti *preview = OpenPreview();
    if (!preview)
        return;
    // The chooser starts from the preview's current editor font, not from the text in the fields.
    // If no font comes back, both fields keep their contents; a chosen one goes into the fields
    // and is stored only by BtnPostClick().
    if (const auto font = preview->ChooseFont(preview->EditorFont())) {
        EEkranFont->setText(font->family());
        CBEkranFontSize->setCurrentText(QString::number(font->pointSize()));
    }
}

void TFPrnSetup::SpeedButton2Click()
{
    TFCikti *preview = OpenPreview();
    if (!preview)
        return;
    QFont start(EWinFont->text());
    // toInt() gives 0 for text that is no number, and QFont needs a point size above zero. So "12"
    // starts the chooser at 12, while "abc" or an empty box starts it at 8.
    start.setPointSize(CBWinFontSize->currentText().toInt() > 0 ? CBWinFontSize->currentText().toInt() : 8);
    if (const auto font = preview->ChooseFont(start)) {
        EWinFont->setText(font->family());
        CBWinFontSize->setCurrentText(QString::number(font->pointSize()));
    }
}
