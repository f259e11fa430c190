/*
 * Gives a window the parts for editing help topics: the settings of the list, a card of editors,
 * and a picture kept in the field RESIM. setUpManual must run before buildManualCard, which binds
 * to m_list, and the card must exist before the list scrolls, because showPicture writes into
 * IResim. Each scroll shows the picture of the current row; storePicture is the one way a picture
 * is changed or cleared.
 */
#include "ManualParts.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBMemo.h"

using namespace Qt::StringLiterals;

void ManualParts::setUpManual(TDDSet *list)
{
    m_list = list;
    list->eTableName = u"MANUAL"_s;
    m_list->eOrder = u"KONUNO"_s;
    const struct
    {
        const char *field, *caption;
    } labels[] = {{"KONUNO", "Konu No"},
                  {"KONU", "Konu"},
                  {"SAYFANO", "Sayfano"},
                  {"METIN", "Metin"},
                  {"RESIM", "Resim"}};
    for (const auto &l : labels)
        m_list->FieldLabels.insert(QLatin1String(l.field), QString::fromUtf8(l.caption));
    // KONUID is hidden after opening, when the field can be looked up; a result without it is left
    // as it is.
    m_list->AfterOpen = [](TDDSet &d) {
        if (TField *f = d.FindField(u"KONUID"_s))
            f->Visible = false;
    };
    list->AfterScroll = [this](TDDSet &) { showPicture(); };
}

void ManualParts::buildManualCard(QWidget *recordPanel, QObject *filter)
{
    auto *card = new QWidget(recordPanel);
    card->setObjectName(u"PKart"_s);
    auto *g = new QGridLayout(card);
    const struct
    {
        // A reference to the member pointer, so the loop below fills EKonuNo, EKonu and ESayfaNo
        // themselves.
        TDBEdit *&edit;
        const char *name, *field, *caption;
    } edits[] = {{EKonuNo, "EKonuNo", "KONUNO", "Index"},
                 {EKonu, "EKonu", "KONU", "Konu"},
                 {ESayfaNo, "ESayfaNo", "SAYFANO", "Sayfa"}};
    int row = 0;
    for (const auto &e : edits) {
        e.edit = new TDBEdit(card);
        e.edit->setObjectName(QLatin1String(e.name));
        e.edit->bind(m_list, QLatin1String(e.field));
        // The label's name is the editor's with "L" for its first letter: EKonuNo gives LKonuNo.
        addCaptionedEditor(g, row++, QString::fromUtf8(e.caption), e.edit,
                           QLatin1Char('L') + QLatin1String(e.name).mid(1));
    }
    PCMetin = new QTabWidget(card);
    PCMetin->setObjectName(u"PCMetin"_s);
    MMetin = new TDBMemo;
    MMetin->setObjectName(u"MMetin"_s);
    MMetin->bind(m_list, u"METIN"_s);
    PCMetin->addTab(MMetin, u"Metin"_s);
    SBResim = new QScrollArea;
    SBResim->setObjectName(u"SBResim"_s);
    IResim = new QLabel;
    IResim->setObjectName(u"IResim"_s);
    // The fixed size makes the scroll area show scroll bars whenever its view is smaller, whatever
    // picture is loaded.
    IResim->setFixedSize(1400, 1000);
    IResim->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A QLabel takes no focus by default, and without it the Delete key would never reach the
    // filter.
    IResim->setFocusPolicy(Qt::StrongFocus);
    IResim->installEventFilter(filter);
    SBResim->setWidget(IResim);
    PCMetin->addTab(SBResim, u"Resim"_s);
    g->addWidget(PCMetin, row++, 0, 1, 2);
    // The cast is unchecked: recordPanel must have a QVBoxLayout. The card goes on top and takes
    // the stretch.
    static_cast<QVBoxLayout *>(recordPanel->layout())->insertWidget(0, card, 1);
}

void ManualParts::showPicture()
{
    const QByteArray bytes = m_list->Active() && !m_list->IsEmpty()
                                 ? m_list->FieldByName(u"RESIM"_s).Value().toByteArray()
                                 : QByteArray();
    // Stays null when there is no row, no stored picture or bytes that cannot be read, and a null
    // pixmap empties the label. So the picture of the row before does not linger.
    QPixmap picture;
    if (!bytes.isEmpty())
        picture.loadFromData(bytes);
    IResim->setPixmap(picture);
}

void ManualParts::storePicture(const QImage &image)
{
    // Edit is called only when no edit is under way. The change is not posted here, so it stays
    // part of the open edit.
    if (!m_list->IsEditing())
        m_list->Edit();
    QVariant value;
    // A null image leaves value invalid, which clears the field. Anything else is stored as PNG,
    // whatever format it came in.
    if (!image.isNull()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        value = bytes;
    }
    m_list->FieldByName(u"RESIM"_s).SetValue(value);
    showPicture();
}

void ManualParts::ClearPicture()
{
    if (m_list->Active() && !m_list->IsEmpty())
        storePicture(QImage());
}

void ManualParts::SatirSil()
{
    // Takes the picture from the clipboard into the current record. With no image there, or the
    // list closed, nothing changes.
    const QImage image = QApplication::clipboard()->image();
    if (!image.isNull() && m_list->Active())
        storePicture(image);
}

bool ManualParts::manualKey(QObject *watched, QEvent *event)
{
    if (watched == IResim && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // Errors are shown here, since an exception must not pass from an event handler through
        // Qt's event loop.
        FSDM->RunShowingErrors([this] { ClearPicture(); });
        // The key counts as handled even when there was no picture to clear; false lets other
        // events go their usual way.
        return true;
    }
    return false;
}
