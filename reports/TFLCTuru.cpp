/*
 * Lets the user pick one of six output kinds for a list report. The choice lives in
 * FSDM->ListOutputKind, not in the dialog: showing the window loads it into the radio buttons, and
 * Raporla writes it back before closing with 1. Cancelling closes with 2 and leaves the shared
 * value alone.
 */
#include "TFLCTuru.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "TFSDM.h"

TFLCTuru::TFLCTuru(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FLCTuru"));
    setWindowTitle(QStringLiteral("Çıktı Türünü Seçiniz"));
    auto *layout = new QVBoxLayout(this);
    RadioGroup1 = new QGroupBox(QStringLiteral("Çıktı Şekli"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *items = new QVBoxLayout(RadioGroup1);
    m_group = new QButtonGroup(this);
    const QStringList captions = {QStringLiteral("&1-Ekran I"),          QStringLiteral("&2-Ekran II"),
                                  QStringLiteral("&3-Excel Çıktısı"),    QStringLiteral("&4-Dosyaya Ekle"),
                                  QStringLiteral("&5-Tasarımı Göster"), QStringLiteral("&6-Fast Report 3")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *item = new QRadioButton(captions.at(i), RadioGroup1);
        item->setObjectName(QStringLiteral("RB%1").arg(i));
        // The button's id is its position in Items, so checkedId() and SetItemIndex() speak of the
        // same index: "&3-Excel Çıktısı" is 2.
        m_group->addButton(item, i);
        items->addWidget(item);
        Items.append(item);
    }
    Raporla = new QPushButton(QStringLiteral("&Raporla"), this);
    Raporla->setObjectName(QStringLiteral("Raporla"));
    Raporla->setDefault(true);
    Vazgec = new QPushButton(QStringLiteral("&Kapat"), this);
    Vazgec->setObjectName(QStringLiteral("Vazgec"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Raporla);
    buttons->addWidget(Vazgec);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);
    connect(Raporla, &QPushButton::clicked, this, &TFLCTuru::RaporlaClick);
    connect(Vazgec, &QPushButton::clicked, this, &TFLCTuru::VazgecClick);
}

int TFLCTuru::ItemIndex() const
{
    // Gives -1 when no button is checked.
    return m_group->checkedId();
}

void TFLCTuru::SetItemIndex(int index)
{
    if (index >= 0 && index < Items.size()) {
        Items.at(index)->setChecked(true);
        return;
    }
    // No kind of the list: none checked.
    m_group->setExclusive(false);
    // An exclusive group doesn't let its checked button be unchecked, so this loop works only
    // while exclusivity is off; it is turned on again afterwards.
    for (QRadioButton *item : std::as_const(Items))
        item->setChecked(false);
    m_group->setExclusive(true);
}

void TFLCTuru::showEvent(QShowEvent *event)
{
    // Loaded at each showing, so a dialog shown again starts from the shared value and not from a
    // choice that was cancelled.
    FormShow();
    QDialog::showEvent(event);
}

void TFLCTuru::FormShow()
{
    SetItemIndex(FSDM ? FSDM->ListOutputKind : 0);
}

void TFLCTuru::RaporlaClick()
{
    if (FSDM)
        FSDM->ListOutputKind = ItemIndex();
    done(1);
}

void TFLCTuru::VazgecClick()
{
    done(2);
}

void TFLCTuru::reject()
{
    done(2);
}
