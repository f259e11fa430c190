#include "TFStdDao.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "TFSDM.h"
#include "data/TDDSet.h"

using namespace Qt::StringLiterals;

StdAdoSwitches TFStdDao::DaoSwitches()
{
    StdAdoSwitches s;
    s.ownListDataSet = false;
    s.countByQuery = true;
    s.dateFilterInTitle = true;
    s.layoutAfterOpen = true;
    return s;
}

TFStdDao::TFStdDao(QWidget *parent, const QString &componentName)
    : TFStdAdo(parent, componentName, DaoSwitches())
{
    setWindowTitle(u"Formun Adi"_s);
    Panel1->setText(u"Formun Adi"_s);
    const struct
    {
        QPushButton *button;
        const char *caption;
    } captions[] = {{PrintRec, "Kayıt Ya&z"},     {Report, "&Liste Yaz"},
                    {btnFilitrele, "&Filitrele"}, {BtnPost, "&Kapat"},
                    {KYaz, "Kaydet ve Ya&zdir"},  {BitBtn22, "Satir &Sil  "},
                    {BitBtn7, "Form Ya&z"},       {BitBtn6, "Ç&ogalt"}};
    for (const auto &c : captions)
        if (c.button)
            c.button->setText(QString::fromUtf8(c.caption));

    // The record history sits in the title line, before the caption.
    sblOG = new QToolButton(Panel1->parentWidget());
    sblOG->setObjectName(u"sblOG"_s);
    sblOG->setText(u"Lo&g"_s);
    sblOG->setAutoRaise(true);
    sblOG->setFocusPolicy(Qt::NoFocus);
    if (auto *line = qobject_cast<QHBoxLayout *>(Panel1->parentWidget()->layout()))
        line->insertWidget(line->indexOf(Panel1), sblOG);
    connect(sblOG, &QToolButton::clicked, this,
            [this] { FSDM->RunShowingErrors([this] { sblOGClick(); }); });
}

void TFStdDao::sblOGClick()
{
    if (objectName() == "FLog"_L1)
        return;
    KaytTarihesiLog1Click();
}

bool TFStdDao::MoveRecord(bool next)
{
    TDDSet *list = ListDataSet();
    if (CurrentPage() != 1 || !list || !list->Active() || list->IsEmpty())
        return false;
    if (list->IsEditing())
        list->Post();
    next ? list->Next() : list->Prior();
    return true;
}

bool TFStdDao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        const bool page = key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
        if (page && key->modifiers() == Qt::NoModifier && w && w->window() == this &&
            isActiveWindow() && w != EAra) {
            bool taken = false;
            FSDM->RunShowingErrors([&] { taken = MoveRecord(key->key() == Qt::Key_PageDown); });
            if (taken)
                return true;
        }
    }
    return TFStdAdo::eventFilter(watched, event);
}
