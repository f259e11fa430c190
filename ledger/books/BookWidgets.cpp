/*
 * Builds the controls that a ledger form is filled in with: a period, an account, a branch and an
 * output, and a read-only view of one voucher. The account and branch pickers read their rows from
 * FSDM->DB in load(), keep row 0 empty to mean nothing chosen, and give the choice back through
 * code(). AccountPicker holds a code without a row as typed text, but BranchPicker falls back to
 * row 0, so its list must be loaded before a code is set. FollowLayoutOrder() walks the layouts as
 * they stand, so it belongs after the last control has been added.
 */
#include "BookWidgets.h"

#include <QCollator>
#include <QCompleter>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "BookSql.h"
#include "DesignedReports.h"
#include "TFSDM.h"
#include "forms/FormEditors.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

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
    DTPAy = namedDateEdit(PAylik, "DTPAy");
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
    DTPIlkTarih = namedDateEdit(PTarih, "DTPIlkTarih");
    rangeRow->addWidget(DTPIlkTarih);
    rangeRow->addWidget(new QLabel(u"Son Tarih"_s, PTarih));
    DTPSonTarih = namedDateEdit(PTarih, "DTPSonTarih");
    rangeRow->addWidget(DTPSonTarih);
    layout->addWidget(PTarih);

    // dateChanged is sent only when the date really changes, so setting the same date again leaves
    // EAyAdi as it was. init() therefore has to write the text itself.
    connect(DTPAy, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        EAyAdi->setText(QString::number(d.year()) + QLatin1Char(' ') +
                        BookSql::MonthName(d.month()));
    });
    // Moving from one button to another sends toggled twice, once for each of them. showPanels()
    // reads the buttons instead of the signal's argument, so the second call ends in the same
    // state.
    for (QRadioButton *b : {RBGenel, RBAylik, RBTarihAralikli})
        connect(b, &QRadioButton::toggled, this, [this] { showPanels(); });
    RBGenel->setChecked(true);
    showPanels();
}

// An invalid start falls back to today, and an invalid end to that start. The range begins at the
// first day of the start's month, while DTPAy keeps the day as given.
void PeriodChoice::init(const QDate &periodStart, const QDate &periodEnd)
{
    const QDate start = periodStart.isValid() ? periodStart : QDate::currentDate();
    DTPAy->setDate(start);
    EAyAdi->setText(QString::number(start.year()) + QLatin1Char(' ') +
                    BookSql::MonthName(start.month()));
    DTPIlkTarih->setDate(TFSDM::FirstDayOfMonth(start));
    DTPSonTarih->setDate(periodEnd.isValid() ? periodEnd : start);
    RBGenel->setChecked(true);
    // When RBGenel is already checked, setChecked() sends no signal, so the panels are set here
    // directly.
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

// General hands back the caller's own bound, so the caller decides what the whole period is. In
// the monthly case the day in DTPAy does not matter: for 17 March, first() gives 1 March and
// last() gives 31 March.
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

// Only the range uses rangePrefix, and only General uses generalText. A month is written from its
// year and name, ending in "Ay: Mart" for March.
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
    // A code without a row may be typed, and NoInsert keeps Enter from adding it to the list as a
    // row that has no name in its data.
    setInsertPolicy(QComboBox::NoInsert);
    NameLabel = new QLabel(parent);
    // Typing changes the edit's text; choosing from the list changes the index.
    const auto showName = [this] {
        NameLabel->setText(accountName());
        showInNameList();
    };
    connect(this, &QComboBox::currentTextChanged, this, showName);
    connect(this, &QComboBox::editTextChanged, this, showName);
    connect(this, &QComboBox::currentIndexChanged, this, showName);
}

// Puts a list of names where the name label was. The label must already sit in its parent's
// layout, as addAccountRow() leaves it, or the list gets no place there. The label is hidden and
// not deleted, because setCode() and the change handler still write to it. The list stays empty
// until load() runs.
QComboBox *AccountPicker::addNameList(const QString &objectName)
{
    NameList = new QComboBox(NameLabel->parentWidget());
    NameList->setObjectName(objectName);
    NameLabel->hide();
    if (QLayout *layout = NameLabel->parentWidget() ? NameLabel->parentWidget()->layout() : nullptr)
        layout->replaceWidget(NameLabel, NameList);
    // The names are the accounts' own: choosing one (by mouse or by moving through the list)
    // chooses its code.
    connect(NameList, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Row 0, the empty name, and -1, no row at all, leave the code as it is.
        if (index > 0)
            setCode(NameList->itemData(index).toString());
    });
    return NameList;
}

void AccountPicker::showInNameList()
{
    if (!NameList)
        return;
    // Without the block, moving the list to match the code would come back through its own handler
    // as a new choice and call setCode() again.
    const QSignalBlocker block(NameList);
    const int i = NameList->findData(code());
    NameList->setCurrentIndex(i < 0 ? 0 : i);
}

// The condition and the table name go into the statement as SQL text; an empty condition reads the
// whole table.
void AccountPicker::load(const QString &condition, const QString &table)
{
    // clear() empties the edit as well, so the code is taken out first and put back at the end. If
    // the new rows lack it, it stays as typed text.
    const QString keep = code();
    clear();
    addItem(QString());
    QSqlQuery q = FSDM->DB.exec(u"SELECT KODU, ACIKLAMA FROM "_s + table +
                                (condition.isEmpty() ? QString() : u" WHERE "_s + condition) +
                                u" ORDER BY KODU"_s);
    // Read whole before the lists change. (Made forward-only after it ran, the query gave
    // empty values on the file kind and one row on the server: no name was ever shown.)
    QList<QPair<QString, QString>> names; // name, code
    while (q.next()) {
        const QString code = q.value(0).toString();
        names.append({q.value(1).toString(), code});
    }
    for (const auto &[name, code] : std::as_const(names))
        addItem(code, name);
    if (NameList) {
        const QSignalBlocker block(NameList);
        NameList->clear();
        NameList->addItem(QString());
        // Turkish collation places Ç between C and D, where plain character values would put it
        // after Z. The stable sort leaves accounts of the same name in code order, as the query
        // returned them.
        QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
        std::stable_sort(names.begin(), names.end(), [&](const auto &a, const auto &b) {
            return collator.compare(a.first, b.first) < 0;
        });
        for (const auto &[name, code] : names)
            NameList->addItem(name, code);
    }
    // This comes after the name list is filled, because the change handler looks the code up in
    // that list too.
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
    // Selecting the row that is already current sends no change signal, so the label is refreshed
    // here in any case.
    NameLabel->setText(accountName());
}

// The match is exact, so 12 typed on the way to 120 shows no name unless 12 is an account itself.
// Row 0 is the empty row and has none.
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
    // Enter moves from field to field and would press it on the way; the list's empty first
    // row clears the branch from the keyboard.
    BtnSil->setFocusPolicy(Qt::ClickFocus);
    row->addWidget(Combo, 1);
    row->addWidget(BtnSil);
    connect(BtnSil, &QPushButton::clicked, this, [this] {
        Combo->setCurrentIndex(0);
        // The combo's activated signal reports the user's choice and is not sent by
        // setCurrentIndex(), so the button has to announce its change itself. For the same reason
        // load() and setCode() never send touched().
        emit touched();
    });
    connect(Combo, &QComboBox::activated, this, [this] { emit touched(); });
}

void BranchPicker::load()
{
    const QString keep = code();
    Combo->clear();
    // The name is the row's text and the code its data. This first row has both empty, so clearing
    // the branch and finding no match both end here.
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

// A user with a branch gets it selected and cannot change it; for a user without one the choice is
// cleared and left open. Call it after load(), since setCode() can select only a row that exists.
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

// A negative index also asks for the first enabled choice. If Lazer stands first and is disabled,
// setIndex(0) becomes -1, the loop passes over 0 and button 1 is checked. If no button is enabled,
// the selection does not change.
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

// ------------------------------------------------------------------------ layout order

namespace {

// Declared ahead because the two functions call each other: a layout leads to its widgets, and a
// container widget to its layout.
void collectWidget(QWidget *w, QWidgetList &out);

void collectLayout(QLayout *layout, QWidgetList &out)
{
    const auto item = [&](QLayoutItem *i) {
        // A form row without an item in the asked role gives null here.
        if (!i)
            return;
        if (QWidget *w = i->widget())
            collectWidget(w, out);
        else if (QLayout *l = i->layout())
            collectLayout(l, out);
    };
    // Going by row and role follows the form as it is seen, whatever order its rows were added in.
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        for (int r = 0; r < form->rowCount(); ++r)
            for (QFormLayout::ItemRole role :
                 {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                item(form->itemAt(r, role));
        return;
    }
    for (int i = 0; i < layout->count(); ++i)
        item(layout->itemAt(i));
}

void collectWidget(QWidget *w, QWidgetList &out)
{
    // Every page is walked in tab order, not just the current one, so controls on the other pages
    // get their place too.
    if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            collectWidget(tabs->widget(i), out);
        return;
    }
    // Combo boxes and spin boxes, date edits included, count as one stop and their inner parts are
    // not searched. Another widget with a layout is a container: its contents are listed and the
    // widget itself is not.
    const bool editor = qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
    if (!editor && w->layout()) {
        collectLayout(w->layout(), out);
        return;
    }
    // Labels and click-only controls, such as the branch's clear button and the edits from
    // ShownEdit(), drop out here.
    if (w->focusPolicy() & Qt::TabFocus)
        out << w;
}

} // namespace

AccountPicker *addAccountRow(QWidget *parent, QFormLayout *form, const QString &name,
                             const QString &label)
{
    auto *p = new AccountPicker(parent);
    p->setObjectName(name);
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(p);
    // Adding the label to this row makes w its parent, which is how addNameList() later finds the
    // layout to put its list in.
    row->addWidget(p->NameLabel, 1);
    form->addRow(label, w);
    return p;
}

// Links the controls in pairs: for A, B and C it sets A before B, then B before C. Hidden and
// disabled ones stay in the chain, so a PeriodChoice panel that opens later is already in order.
// Returns the first control that can take the focus now, or null when there is none.
QWidget *FollowLayoutOrder(QWidget *window)
{
    QWidgetList order;
    if (window->layout())
        collectLayout(window->layout(), order);
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    for (QWidget *w : std::as_const(order))
        if (w->isVisibleTo(window) && w->isEnabled())
            return w;
    return nullptr;
}

// -------------------------------------------------------------------------- AccountListKey

AccountListKey::AccountListKey(QLineEdit *edit, const QString &condition)
    : QObject(edit), m_edit(edit), m_condition(condition)
{
    Completer = new QCompleter(this);
    Completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    Completer->setCompletionRole(Qt::UserRole);
    // The completer is tied to the edit with setWidget() and not set as the edit's own, so typing
    // does not open the list. The edit then does not take the choice by itself, and the activated
    // handler writes the code into it.
    Completer->setWidget(edit);
    connect(
        Completer, qOverload<const QModelIndex &>(&QCompleter::activated), edit,
        [edit](const QModelIndex &index) { edit->setText(index.data(Qt::UserRole).toString()); });
    edit->installEventFilter(this);
}

bool AccountListKey::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Only F2 without modifiers opens the list; other keys go on to the edit. A handled F2 returns
    // true and stops here.
    if (key->key() != Qt::Key_F2 || key->modifiers() != Qt::NoModifier)
        return false;
    // The list is read when it is asked for, so that it shows the chart as it is now.
    auto *model = new QStandardItemModel(Completer);
    QSqlQuery q = FSDM->DB.exec(u"SELECT KODU, ACIKLAMA FROM HESAP"_s +
                                (m_condition.isEmpty() ? QString() : u" WHERE "_s + m_condition) +
                                u" ORDER BY KODU"_s);
    while (q.next()) {
        const QString code = q.value(0).toString();
        auto *item = new QStandardItem(code + u"  "_s + q.value(1).toString());
        // The row shows code and name together, as in "100  KASA", while this role holds the code
        // alone, the part that goes into the edit.
        item->setData(code, Qt::UserRole);
        model->appendRow(item);
    }
    // The list it replaces belongs to the completer, which frees it.
    Completer->setModel(model);
    Completer->complete();
    return true;
}

// Lets through the accounts of the user's branch and those that belong to no branch, stored as
// NULL or as an empty text. The outer brackets keep the ORs together when a caller joins it with
// AND. A user without a branch gets an empty text, meaning no restriction.
QString UserAccountCondition(const QString &userBranchCode)
{
    if (userBranchCode.isEmpty())
        return {};
    return u"((SKODU=%1) OR (SKODU IS NULL) OR (SKODU=''))"_s.arg(TFSDM::SqlQuote(userBranchCode));
}

QLineEdit *ShownEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    // Click focus still lets the text be selected and copied with the mouse, while Tab passes the
    // field by.
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

JournalVoucherGroup::JournalVoucherGroup(QWidget *parent)
    : QGroupBox(u"&Muhasebe Fişleri"_s, parent)
{
    auto *g = new QFormLayout(this);
    EFisTuru = ShownEdit(u"EFisTuru"_s, this);
    EFisTarihi = ShownEdit(u"EFisTarihi"_s, this);
    EFisAciklamasi = ShownEdit(u"EFisAciklamasi"_s, this);
    EFisNo = ShownEdit(u"EFisNo"_s, this);
    EYevNo = ShownEdit(u"EYevNo"_s, this);
    g->addRow(u"Fiş Türü"_s, EFisTuru);
    g->addRow(u"Fiş Tarihi"_s, EFisTarihi);
    g->addRow(u"Fiş Açıklaması"_s, EFisAciklamasi);
    g->addRow(u"Fiş No"_s, EFisNo);
    g->addRow(u"Yev.No"_s, EYevNo);
}

// Both arguments are SQL text. When several vouchers meet the condition, the order decides which
// one is shown, as only the first row is read. When none does, the fields keep their earlier
// contents.
void JournalVoucherGroup::showVoucher(const QString &condition, const QString &order)
{
    QSqlQuery q = FSDM->DB.exec(u"SELECT FISTURU, TARIH, ACIKLAMA, FISNO, YEVNO FROM FIS WHERE "_s +
                                condition + u" ORDER BY "_s + order + u" LIMIT 1"_s);
    if (!q.next())
        return;
    EFisTuru->setText(q.value(0).toString());
    EFisTarihi->setText(WorkstationLocale::dateText(
        SqlConnection::fromStored(q.value(1), ColumnType::Date).toDate()));
    EFisAciklamasi->setText(q.value(2).toString());
    EFisNo->setText(q.value(3).toString());
    EYevNo->setText(q.value(4).toString());
}
