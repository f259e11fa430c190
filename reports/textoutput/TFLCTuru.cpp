/*
 * Lets the user pick one of six output kinds with radio buttons and keeps the choice in
 * FSDM->ListOutputKind. Each showing loads the shared value into the buttons, and only
 * RaporlaClick writes it back, so cancelling leaves the earlier kind in force. The dialog ends
 * with 1 for Raporla and 2 for a cancel.
 */
#include "TFLCTuru.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFLCTuru::TFLCTuru(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FLCTuru"_s);
    setWindowTitle(u"Çıktı Türünü Seçiniz"_s);
    auto *layout = new QVBoxLayout(this);
    RadioGroup1 = new QGroupBox(u"Çıktı Şekli"_s, this);
    RadioGroup1->setObjectName(u"RadioGroup1"_s);
    auto *items = new QVBoxLayout(RadioGroup1);
    m_group = new QButtonGroup(this);
    // The position in this list becomes the button's id and so the stored kind: the third caption
    // gives 2. Reordering the captions would change what a stored kind selects.
    const QStringList captions = {u"&1-Ekran I"_s,         u"&2-Ekran II"_s,
                                  u"&3-Excel Çıktısı"_s,   u"&4-Dosyaya Ekle"_s,
                                  u"&5-Tasarımı Göster"_s, u"&6-Fast Report 3"_s};
    for (int i = 0; i < captions.size(); ++i) {
        auto *item = new QRadioButton(captions.at(i), RadioGroup1);
        item->setObjectName(u"RB%1"_s.arg(i));
        m_group->addButton(item, i);
        items->addWidget(item);
        Items.append(item);
    }
    Raporla = new QPushButton(u"&Raporla"_s, this);
    Raporla->setObjectName(u"Raporla"_s);
    Raporla->setDefault(true);
    Vazgec = new QPushButton(u"&Kapat"_s, this);
    Vazgec->setObjectName(u"Vazgec"_s);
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
    for (QRadioButton *item : std::as_const(Items))
        item->setChecked(false);
    // An exclusive group won't let its checked button be cleared, hence the switch off above;
    // without this line several kinds could then be checked at once.
    m_group->setExclusive(true);
}

void TFLCTuru::showEvent(QShowEvent *event)
{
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
    // Escape lands here and gives the same 2 as Vazgec, where QDialog's own reject would give 0.
    done(2);
}
