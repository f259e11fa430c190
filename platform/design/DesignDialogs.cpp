/*
 * Lets the user choose how the designer's selected controls are aligned or sized, and hands the
 * choice to FormDesigner. The two modal dialogs are built from radio groups whose button ids are
 * the enum values themselves, so that their getters need only cast the checked id back.
 * RunAlignDialog and RunSizeDialog read those getters after an accepted run and call align() or
 * makeSize() once, while a cancelled dialog changes nothing. AlignPalette keeps no choice: each of
 * its buttons calls align() straight away for one direction.
 */
#include "DesignDialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

using A = FormDesigner::Align;
using S = FormDesigner::Size;

// The group is named, so that a scripted reply picks its choice by caption.
QButtonGroup *choiceGroup(QWidget *owner, QVBoxLayout *into, const QString &name,
                          const QString &title, const QList<QPair<QString, int>> &choices)
{
    auto *box = new QGroupBox(title, owner);
    box->setObjectName(name);
    auto *v = new QVBoxLayout(box);
    // The group belongs to the dialog rather than to a layout, and keeps its buttons exclusive, so
    // that one choice at a time is checked.
    auto *group = new QButtonGroup(owner);
    for (const auto &[caption, id] : choices) {
        auto *b = new QRadioButton(caption, box);
        v->addWidget(b);
        // The enum value becomes the button's id, which is what checkedId() gives back. Ids must
        // not be negative, since QButtonGroup answers -1 when nothing is checked.
        group->addButton(b, id);
    }
    // The first choice starts checked, so the list must not be empty. Callers put None first,
    // which makes OK without any change leave that direction alone.
    group->button(choices.first().second)->setChecked(true);
    into->addWidget(box);
    return group;
}

// The buttons carry their own captions and work through their roles, accept and reject ending the
// dialog with its result. The caller still has to put the box into a layout.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(u"Tamam"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"İptal"_s, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// Both columns use the same Align ids under different captions: LeftTop reads as left edges in one
// and as top edges in the other.
AlignDialog::AlignDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"AlignDialog"_s);
    setWindowTitle(u"Hizala"_s);
    auto *root = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout, *right = new QVBoxLayout;
    m_h = choiceGroup(this, left, u"GYatay"_s, u"Yatay"_s,
                      {{u"Değiştirme"_s, int(A::None)},
                       {u"Sol kenarlar"_s, int(A::LeftTop)},
                       {u"Ortalar"_s, int(A::Centre)},
                       {u"Sağ kenarlar"_s, int(A::RightBottom)},
                       {u"Eşit aralık"_s, int(A::SpaceEqually)},
                       {u"Pencerede ortala"_s, int(A::CentreInWindow)}});
    m_v = choiceGroup(this, right, u"GDikey"_s, u"Dikey"_s,
                      {{u"Değiştirme"_s, int(A::None)},
                       {u"Üst kenarlar"_s, int(A::LeftTop)},
                       {u"Ortalar"_s, int(A::Centre)},
                       {u"Alt kenarlar"_s, int(A::RightBottom)},
                       {u"Eşit aralık"_s, int(A::SpaceEqually)},
                       {u"Pencerede ortala"_s, int(A::CentreInWindow)}});
    row->addLayout(left);
    row->addLayout(right);
    root->addLayout(row);
    root->addWidget(okCancel(this));
}

// The cast is valid because the ids were made from Align and one button is checked from the start.
A AlignDialog::horizontal() const
{
    return A(m_h->checkedId());
}
A AlignDialog::vertical() const
{
    return A(m_v->checkedId());
}

SizeDialog::SizeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"SizeDialog"_s);
    setWindowTitle(u"Boyut"_s);
    auto *root = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout, *right = new QVBoxLayout;
    // One list serves both directions, since the size modes read the same for width and height.
    const QList<QPair<QString, int>> modes = {{u"Değiştirme"_s, int(S::None)},
                                              {u"En küçüğe"_s, int(S::Smallest)},
                                              {u"En büyüğe"_s, int(S::Largest)},
                                              {u"Değer:"_s, int(S::Value)}};
    m_w = choiceGroup(this, left, u"GGenislik"_s, u"Genişlik"_s, modes);
    m_h = choiceGroup(this, right, u"GYukseklik"_s, u"Yükseklik"_s, modes);
    m_width = new QLineEdit(this);
    m_width->setObjectName(u"EWidth"_s);
    m_height = new QLineEdit(this);
    m_height->setObjectName(u"EHeight"_s);
    // The validator limits typing to whole numbers from 1 to 9999, but a field may still be left
    // empty.
    for (QLineEdit *e : {m_width, m_height})
        e->setValidator(new QIntValidator(1, 9999, e));
    left->addWidget(m_width);
    right->addWidget(m_height);
    row->addLayout(left);
    row->addLayout(right);
    root->addLayout(row);
    root->addWidget(okCancel(this));
}

S SizeDialog::widthMode() const
{
    return S(m_w->checkedId());
}
S SizeDialog::heightMode() const
{
    return S(m_h->checkedId());
}
// An empty field gives 0, which makeSize() takes as "keep the present width". The number counts
// only when widthMode() is Value.
int SizeDialog::widthValue() const
{
    return m_width->text().toInt();
}
int SizeDialog::heightValue() const
{
    return m_height->text().toInt();
}

AlignPalette::AlignPalette(FormDesigner *designer, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"AlignPalette"_s);
    setWindowTitle(u"Hizalama"_s);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing the palette deletes it, so it has to be created with new and not be used after it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *g = new QGridLayout(this);
    // Each entry sets one direction and leaves the other at None, so that a click never moves the
    // selection both ways.
    const struct
    {
        const char *name, *caption;
        A h, v;
    } buttons[] = {{"BLeft", "Sol", A::LeftTop, A::None},
                   {"BHCentre", "Yatay orta", A::Centre, A::None},
                   {"BRight", "Sağ", A::RightBottom, A::None},
                   {"BHSpace", "Yatay eşit", A::SpaceEqually, A::None},
                   {"BHWindow", "Pencerede yatay", A::CentreInWindow, A::None},
                   {"BTop", "Üst", A::None, A::LeftTop},
                   {"BVCentre", "Dikey orta", A::None, A::Centre},
                   {"BBottom", "Alt", A::None, A::RightBottom},
                   {"BVSpace", "Dikey eşit", A::None, A::SpaceEqually},
                   {"BVWindow", "Pencerede dikey", A::None, A::CentreInWindow}};
    int i = 0;
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        // Push buttons in a dialog are auto-default, so Enter could otherwise press one and move
        // controls.
        button->setAutoDefault(false);
        // Copied by value for the lambda, because the table is gone once the constructor returns.
        const A h = b.h, v = b.v;
        connect(button, &QPushButton::clicked, this, [designer, h, v] {
            if (designer)
                designer->align(h, v);
        });
        // Five to a row puts the horizontal commands above their vertical counterparts: BBottom,
        // at index 7, lands in row 1, column 2, under BRight.
        g->addWidget(button, i / 5, i % 5);
        ++i;
    }
}

// The designer must not be null here, as it is used without a check once the dialog is accepted.
void RunAlignDialog(FormDesigner *designer, QWidget *parent)
{
    AlignDialog dialog(parent);
    if (PromptService::execReported(&dialog) == QDialog::Accepted)
        designer->align(dialog.horizontal(), dialog.vertical());
}

void RunSizeDialog(FormDesigner *designer, QWidget *parent)
{
    SizeDialog dialog(parent);
    if (PromptService::execReported(&dialog) == QDialog::Accepted)
        designer->makeSize(dialog.widthMode(), dialog.heightMode(), dialog.widthValue(),
                           dialog.heightValue());
}
