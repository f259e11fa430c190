#include "BookWidgets.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "BookSql.h"
#include "DesignedReports.h"
#include "TFSDM.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

QDateEdit *dateEdit(const QString &name, QWidget *parent)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(WorkstationLocale::shortDateFormat());
    return e;
}

} // namespace

// ------------------------------------------------------------------------- PeriodChoice

PeriodChoice::PeriodChoice(const QString &monthCaption, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"PeriodChoice"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *radios = new QHBoxLayout;
    RBGenel = new QRadioButton(u"Genel"_s, this);
    RBGenel->setObjectName(u"RBGenel"_s);
    RBAylik = new QRadioButton(u"Aylık"_s, this);
    RBAylik->setObjectName(u"RBAylik"_s);
    RBTarihAralikli = new QRadioButton(u"Tarih Aralıklı"_s, this);
    RBTarihAralikli->setObjectName(u"RBTarihAralikli"_s);
    radios->addWidget(RBGenel);
    radios->addWidget(RBAylik);
    radios->addWidget(RBTarihAralikli);
    layout->addLayout(radios);

    PAylik = new QWidget(this);
    PAylik->setObjectName(u"PAylik"_s);
    auto *monthRow = new QHBoxLayout(PAylik);
    monthRow->setContentsMargins(0, 0, 0, 0);
    monthRow->addWidget(new QLabel(monthCaption, PAylik));
    DTPAy = dateEdit(u"DTPAy"_s, PAylik);
    EAyAdi = new QLineEdit(PAylik);
    EAyAdi->setObjectName(u"EAyAdi"_s);
    EAyAdi->setReadOnly(true);
    monthRow->addWidget(DTPAy);
    monthRow->addWidget(EAyAdi);
    layout->addWidget(PAylik);

    PTarih = new QWidget(this);
    PTarih->setObjectName(u"PTarih"_s);
    auto *rangeRow = new QHBoxLayout(PTarih);
    rangeRow->setContentsMargins(0, 0, 0, 0);
    rangeRow->addWidget(new QLabel(u"İlk Tarih"_s, PTarih));
    DTPIlkTarih = dateEdit(u"DTPIlkTarih"_s, PTarih);
    rangeRow->addWidget(DTPIlkTarih);
    rangeRow->addWidget(new QLabel(u"Son Tarih"_s, PTarih));
    DTPSonTarih = dateEdit(u"DTPSonTarih"_s, PTarih);
    rangeRow->addWidget(DTPSonTarih);
    layout->addWidget(PTarih);

    connect(DTPAy, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        EAyAdi->setText(QString::number(d.year()) + QLatin1Char(' ') +
                        BookSql::MonthName(d.month()));
    });
    for (QRadioButton *b : {RBGenel, RBAylik, RBTarihAralikli})
        connect(b, &QRadioButton::toggled, this, [this] { showPanels(); });
    RBGenel->setChecked(true);
    showPanels();
}

void PeriodChoice::init(const QDate &periodStart, const QDate &periodEnd)
{
    const QDate start = periodStart.isValid() ? periodStart : QDate::currentDate();
    DTPAy->setDate(start);
    EAyAdi->setText(QString::number(start.year()) + QLatin1Char(' ') +
                    BookSql::MonthName(start.month()));
    DTPIlkTarih->setDate(TFSDM::FirstDayOfMonth(start));
    DTPSonTarih->setDate(periodEnd.isValid() ? periodEnd : start);
    RBGenel->setChecked(true);
    showPanels();
}

void PeriodChoice::showPanels()
{
    PAylik->setVisible(RBAylik->isChecked());
    PTarih->setVisible(RBTarihAralikli->isChecked());
}

PeriodChoice::Kind PeriodChoice::kind() const
{
    if (RBAylik->isChecked())
        return Monthly;
    if (RBTarihAralikli->isChecked())
        return Range;
    return General;
}

QDate PeriodChoice::first(const QDate &general) const
{
    switch (kind()) {
    case Monthly: return TFSDM::FirstDayOfMonth(DTPAy->date());
    case Range: return DTPIlkTarih->date();
    case General: break;
    }
    return general;
}

QDate PeriodChoice::last(const QDate &general) const
{
    switch (kind()) {
    case Monthly: return TFSDM::LastDayOfMonth(DTPAy->date());
    case Range: return DTPSonTarih->date();
    case General: break;
    }
    return general;
}

QString PeriodChoice::conditionPart(const QString &generalText, const QString &rangePrefix) const
{
    switch (kind()) {
    case Monthly:
        return u"Yıl: "_s + QString::number(DTPAy->date().year()) + u", Ay: "_s +
               BookSql::MonthName(DTPAy->date().month());
    case Range:
        return rangePrefix + WorkstationLocale::dateText(DTPIlkTarih->date()) + u" .. "_s +
               WorkstationLocale::dateText(DTPSonTarih->date());
    case General: break;
    }
    return generalText;
}

// ------------------------------------------------------------------------ AccountPicker

AccountPicker::AccountPicker(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    NameLabel = new QLabel(parent);
    connect(this, &QComboBox::currentTextChanged, this,
            [this] { NameLabel->setText(accountName()); });
}

void AccountPicker::load(const QString &condition, const QString &table)
{
    const QString keep = code();
    clear();
    addItem(QString());
    QSqlQuery q = FSDM->DB.exec(u"SELECT KODU, ACIKLAMA FROM "_s + table +
                                (condition.isEmpty() ? QString() : u" WHERE "_s + condition) +
                                u" ORDER BY KODU"_s);
    q.setForwardOnly(true);
    while (q.next())
        addItem(q.value(0).toString(), q.value(1).toString());
    setCode(keep);
}

QString AccountPicker::code() const
{
    return currentText().trimmed();
}

void AccountPicker::setCode(const QString &code)
{
    const int i = findText(code);
    if (i >= 0)
        setCurrentIndex(i);
    else
        setEditText(code);
    NameLabel->setText(accountName());
}

QString AccountPicker::accountName() const
{
    const int i = findText(code());
    return i > 0 ? itemData(i).toString() : QString();
}

// ------------------------------------------------------------------------- BranchPicker

BranchPicker::BranchPicker(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Combo = new QComboBox(this);
    Combo->setObjectName(u"DBLSube"_s);
    BtnSil = new QPushButton(u"Sil"_s, this);
    BtnSil->setObjectName(u"BtnSubeSil"_s);
    row->addWidget(Combo, 1);
    row->addWidget(BtnSil);
    connect(BtnSil, &QPushButton::clicked, this, [this] {
        Combo->setCurrentIndex(0);
        emit touched();
    });
    connect(Combo, &QComboBox::activated, this, [this] { emit touched(); });
}

void BranchPicker::load()
{
    const QString keep = code();
    Combo->clear();
    Combo->addItem(QString(), QString());
    QSqlQuery q = FSDM->DB.exec(u"SELECT SUBEKODU, SUBEADI FROM SUBELER ORDER BY SUBEADI"_s);
    while (q.next())
        Combo->addItem(q.value(1).toString(), q.value(0).toString());
    setCode(keep);
}

QString BranchPicker::code() const
{
    return Combo->currentData().toString();
}

QString BranchPicker::name() const
{
    return Combo->currentIndex() > 0 ? Combo->currentText() : QString();
}

void BranchPicker::setCode(const QString &code)
{
    const int i = Combo->findData(code);
    Combo->setCurrentIndex(i < 0 ? 0 : i);
}

void BranchPicker::bindToUser(const QString &userBranchCode)
{
    const bool bound = !userBranchCode.isEmpty();
    setCode(bound ? userBranchCode : QString());
    Combo->setEnabled(!bound);
    BtnSil->setEnabled(!bound);
}

// ------------------------------------------------------------------------- OutputChoice

OutputChoice::OutputChoice(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent)
{
    auto *row = new QHBoxLayout(this);
    for (const QString &item : items) {
        auto *b = new QRadioButton(item, this);
        QString name = u"RB"_s;
        for (const QChar c : item)
            if (c.isLetterOrNumber() && c.unicode() < 128)
                name += c;
        b->setObjectName(name);
        if (item == "Lazer"_L1 && !DesignedReports::Available())
            b->setEnabled(false);
        row->addWidget(b);
        Buttons << b;
    }
    setIndex(0);
}

int OutputChoice::index() const
{
    for (int i = 0; i < Buttons.size(); ++i)
        if (Buttons.at(i)->isChecked())
            return i;
    return -1;
}

void OutputChoice::setIndex(int index)
{
    // A disabled choice falls to the first one that can run.
    if (index >= 0 && index < Buttons.size() && !Buttons.at(index)->isEnabled())
        index = -1;
    if (index < 0)
        for (int i = 0; i < Buttons.size() && index < 0; ++i)
            if (Buttons.at(i)->isEnabled())
                index = i;
    if (index >= 0)
        Buttons.at(index)->setChecked(true);
}

QString UserAccountCondition(const QString &userBranchCode)
{
    if (userBranchCode.isEmpty())
        return {};
    return u"((SKODU=%1) OR (SKODU IS NULL) OR (SKODU=''))"_s.arg(TFSDM::SqlQuote(userBranchCode));
}
