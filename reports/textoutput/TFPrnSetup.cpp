/*
 * Edits the workstation's text-report settings: fonts, lines per page, printer codes and the
 * output kind. FormShow fills the fields from printerSetting with a fallback for each, and
 * BtnPostClick writes them back through FSDM under kPrinterSection. The output kind is different:
 * it is read from and written to the shared FSDM->ListOutputKind. An open TFCikti preview serves
 * twice, lending its font dialog to the two small buttons and reading its settings again after a
 * save.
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

using namespace Qt::StringLiterals;

namespace {

// The box is editable because the values are only suggestions: setCurrentText can then show a
// stored number that is not in the list, such as 72 lines, where a fixed list would ignore it.
// Typed text is not checked here.
QComboBox *numberBox(QWidget *parent, const char *name, const QList<int> &values)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    for (int v : values)
        box->addItem(QString::number(v));
    return box;
}

} // namespace

TFPrnSetup::TFPrnSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FPrnSetup"_s);
    setWindowTitle(u"Ekran ve Yazici Ayarlari"_s);
    auto *layout = new QVBoxLayout(this);
    PTitle = new QLabel(this);
    PTitle->setObjectName(u"PTitle"_s);
    QFont titleFont = PTitle->font();
    titleFont.setBold(true);
    PTitle->setFont(titleFont);
    layout->addWidget(PTitle);

    auto *form = new QFormLayout;
    CBWinSatir = numberBox(this, "CBWinSatir", {45, 50, 55, 60, 65, 70, 75, 80, 85});
    CBWinFontSize = numberBox(this, "CBWinFontSize", {7, 8, 9, 10, 11, 12, 14, 16});
    EWinFont = new QLineEdit(this);
    EWinFont->setObjectName(u"EWinFont"_s);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(u"SpeedButton2"_s);
    SpeedButton2->setText(u"..."_s);
    EEkranFont = new QLineEdit(this);
    EEkranFont->setObjectName(u"EEkranFont"_s);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setText(u"..."_s);
    CBEkranFontSize = numberBox(this, "CBEkranFontSize", {7, 8, 9, 10, 11, 12, 14, 16});
    CBDosSatir = numberBox(this, "CBDosSatir", {45, 47, 50, 52, 55, 57, 60});
    EKoyuKod = new QLineEdit(this);
    EKoyuKod->setObjectName(u"EKoyuKod"_s);
    EDarKod = new QLineEdit(this);
    EDarKod->setObjectName(u"EDarKod"_s);
    // Unlike the number boxes this one is a fixed list, since its index is used directly as
    // ListOutputKind. The order of the entries therefore has to match the kinds 0 to 3.
    CBCiktiTuru = new QComboBox(this);
    CBCiktiTuru->setObjectName(u"CBCiktiTuru"_s);
    CBCiktiTuru->addItems({u"Ekran I"_s, u"Ekran II"_s, u"Excel"_s, u"Dosya"_s});

    const auto withButton = [this](QWidget *edit, QWidget *button) {
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(button);
        return row;
    };
    form->addRow(u"Windows Çıktısında Satır Sayısı"_s, CBWinSatir);
    form->addRow(u"Windows Çıktısındaki Font Büyüklüğü"_s, CBWinFontSize);
    form->addRow(u"Windows Çıktısındaki Font Adı"_s, withButton(EWinFont, SpeedButton2));
    form->addRow(u"Ekran Çıktı Font Adı"_s, withButton(EEkranFont, SpeedButton1));
    form->addRow(u"Ekran Çıktı Font Büyüklüğü"_s, CBEkranFontSize);
    form->addRow(u"DOS Çıktı Satır Sayısı"_s, CBDosSatir);
    form->addRow(u"DOS Çıktı Koyu Yazı Komutu"_s, EKoyuKod);
    form->addRow(u"DOS Çıktı Dar Yazı Modu"_s, EDarKod);
    form->addRow(u"Standart Çikti Türü"_s, CBCiktiTuru);
    layout->addLayout(form);

    BtnPost = new QPushButton(u"&Kaydet"_s, this);
    BtnPost->setObjectName(u"BtnPost"_s);
    BtnPost->setDefault(true);
    BtnVazgec = new QPushButton(u"&Vazgeç"_s, this);
    BtnVazgec->setObjectName(u"BtnVazgec"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnPost);
    buttons->addWidget(BtnVazgec);
    layout->addLayout(buttons);

    connect(BtnPost, &QPushButton::clicked, this, &TFPrnSetup::BtnPostClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &TFPrnSetup::BtnVazgecClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFPrnSetup::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFPrnSetup::SpeedButton2Click);
}

// Looks through the application's top-level windows and returns the first visible TFCikti, or
// nullptr. A hidden preview is skipped. The pointer is borrowed, so callers look it up again for
// each use and do not keep it.
TFCikti *TFPrnSetup::OpenPreview()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *preview = qobject_cast<TFCikti *>(w); preview && preview->isVisible())
            return preview;
    return nullptr;
}

void TFPrnSetup::showEvent(QShowEvent *event)
{
    // The fields are reloaded before the window appears, so edits cancelled in an earlier showing
    // do not come back.
    FormShow();
    QDialog::showEvent(event);
}

void TFPrnSetup::FormShow()
{
    PTitle->setText(windowTitle());
    CBWinSatir->setCurrentText(printerSetting(u"Windows Çıktısında Satır Sayısı"_s, u"75"_s));
    CBWinFontSize->setCurrentText(printerSetting(u"Windows Çıktısındaki Font Büyüklüğü"_s, u"8"_s));
    EWinFont->setText(printerSetting(u"Windows Çıktısındaki Font Adı"_s, u"Courier New"_s));
    EEkranFont->setText(printerSetting(u"Ekran Çıktı Font Adı"_s, u"Courier New"_s));
    CBEkranFontSize->setCurrentText(printerSetting(u"Ekran Çıktı Font Büyüklüğü"_s, u"9"_s));
    CBDosSatir->setCurrentText(printerSetting(u"DOS Çıktı Satır Sayısı"_s, u"55"_s));
    EKoyuKod->setText(printerSetting(u"DOS Çıktı Koyu Yazı Komutu"_s, u"027014"_s));
    EDarKod->setText(printerSetting(u"DOS Çıktı Dar Yazı Modu"_s, u"027015"_s));
    // ListOutputKind can hold kinds this list lacks: with 4 entries, kind 2 selects "Excel", while
    // kind 5 gives index -1 and an empty box. BtnPostClick skips a negative index, so saving then
    // leaves kind 5 as it was.
    const int kind = FSDM ? FSDM->ListOutputKind : 0;
    CBCiktiTuru->setCurrentIndex(kind >= 0 && kind < CBCiktiTuru->count() ? kind : -1);
}

void TFPrnSetup::BtnPostClick()
{
    if (FSDM) {
        // A blank field is not written, so the value stored before stays in force; clearing a font
        // name and saving does not erase it. Other text is stored trimmed.
        const auto store = [](const QString &key, const QString &value) {
            if (!value.trimmed().isEmpty())
                FSDM->WriteStationConfig(kPrinterSection, key, value.trimmed());
        };
        store(u"Windows Çıktısında Satır Sayısı"_s, CBWinSatir->currentText());
        store(u"Windows Çıktısındaki Font Büyüklüğü"_s, CBWinFontSize->currentText());
        store(u"Windows Çıktısındaki Font Adı"_s, EWinFont->text());
        store(u"Ekran Çıktı Font Adı"_s, EEkranFont->text());
        store(u"Ekran Çıktı Font Büyüklüğü"_s, CBEkranFontSize->currentText());
        store(u"DOS Çıktı Satır Sayısı"_s, CBDosSatir->currentText());
        // The printer codes are stored even when emptied.
        FSDM->WriteStationConfig(kPrinterSection, u"DOS Çıktı Koyu Yazı Komutu"_s,
                                 EKoyuKod->text().trimmed());
        FSDM->WriteStationConfig(kPrinterSection, u"DOS Çıktı Dar Yazı Modu"_s,
                                 EDarKod->text().trimmed());
        // Until the program ends; the start value stays the workstation's setting.
        if (CBCiktiTuru->currentIndex() >= 0)
            FSDM->ListOutputKind = CBCiktiTuru->currentIndex();
        // Comes after all the writes, so that settings read from now on are not answered from
        // values cached before the save. The preview's ReadSettings below depends on this order.
        FSDM->ClearSettingsCache();
    }
    done(1);
    if (TFCikti *preview = OpenPreview())
        preview->ReadSettings();
}

void TFPrnSetup::BtnVazgecClick()
{
    done(2);
}

void TFPrnSetup::SpeedButton1Click()
{
    // The font dialog belongs to the preview, so without an open one the button does nothing. The
    // choice starts from the preview's current editor font, not from the fields, and is only
    // stored by BtnPostClick.
    TFCikti *preview = OpenPreview();
    if (!preview)
        return;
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
    // toInt gives 0 for empty or non-numeric text, and a point size must be above zero, so such
    // input starts the dialog at 8, the same fallback FormShow uses. A typed "12" starts it at 12.
    start.setPointSize(
        CBWinFontSize->currentText().toInt() > 0 ? CBWinFontSize->currentText().toInt() : 8);
    if (const auto font = preview->ChooseFont(start)) {
        EWinFont->setText(font->family());
        CBWinFontSize->setCurrentText(QString::number(font->pointSize()));
    }
}
