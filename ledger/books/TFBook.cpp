/*
 * Builds the controls shared by the book windows and holds the one dataset their rows are read
 * into. Showing the window sets the period and fills both account lists; the print button then
 * calls the derived Print(), which can read the dates and condition text here and hand its
 * statement to openBook(). The dataset is reused from print to print and closed with the window.
 */
#include "TFBook.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "chart/AccountBalances.h"
#include "BookWidgets.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "text/WorkstationLocale.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

TFBook::TFBook(const QString &name, const QString &caption, const QString &printCaption,
               const QStringList &outputs)
{
    setObjectName(name);
    setWindowTitle(caption);
    BtnPost->hide();
    QFormLayout *form = formLayout();
    EIlkKod = addAccountRow(Panel3, form, u"EIlkKod"_s, u"İlk Kod"_s);
    ESonKod = addAccountRow(Panel3, form, u"ESonKod"_s, u"Son Kod"_s);
    Period = new PeriodChoice(u"Ay"_s, Panel3);
    form->addRow(Period);
    RGCikti = new OutputChoice(u"Çıktı Şekli"_s, outputs, Panel3);
    RGCikti->setObjectName(u"RGCikti"_s);
    form->addRow(RGCikti);
    BtnBasim = new QPushButton(printCaption, Panel3);
    BtnBasim->setObjectName(u"BtnBasim"_s);
    clientLayout()->addWidget(BtnBasim);
    tBook.setObjectName(u"tBook"_s);
    // Print() is pure virtual here; the lambda calls it only on a click, when the derived window
    // is fully constructed.
    connectGuarded(BtnBasim, &QPushButton::clicked, this, [this] { Print(); });
}

void TFBook::FormShow()
{
    TFSimple::FormShow();
    Period->init(FSDM->PeriodStart, FSDM->PeriodEnd);
    const QString accounts = UserAccountCondition(FSDM->UserBranchCode);
    EIlkKod->load(accounts);
    ESonKod->load(accounts);
    // Done at show time because derived constructors add their own rows after this class's
    // constructor has run.
    if (QWidget *first = FollowLayoutOrder(this))
        first->setFocus();
}

QDate TFBook::firstDay() const
{
    return Period->first(FSDM->PeriodStart);
}

QDate TFBook::lastDay() const
{
    return Period->last(FSDM->PeriodEnd);
}

QString TFBook::periodText(const QString &rangePrefix) const
{
    // The "Tarih: " written here serves "Genel" alone; rangePrefix goes only before a picked date
    // range.
    return Period->conditionPart(u"Tarih: "_s + WorkstationLocale::dateText(FSDM->PeriodStart) +
                                     u" .. "_s + WorkstationLocale::dateText(FSDM->PeriodEnd),
                                 rangePrefix);
}

TFBook::Columns TFBook::BookColumns(const QStringList &texts, const QStringList &amounts,
                                    const Columns &others)
{
    Columns columns;
    for (const QString &name : texts)
        columns.append({name, ColumnType::Text});
    for (const QString &name : amounts)
        columns.append({name, ColumnType::Float});
    return columns + others;
}

void TFBook::openBook(const QString &statement, const Columns &columns)
{
    const WaitCursor wait;
    tBook.Close();
    // Columns declared for an earlier print must not remain when the next statement brings others.
    tBook.ClearDeclaredFields();
    for (const auto &[name, type] : columns)
        tBook.AddField(name, type);
    tBook.CommandText = statement;
    // A named local, so it lasts until the function returns and covers Open().
    AccountBalances::LongStatements timeout(FSDM->DB);
    tBook.Open();
}

void TFBook::done(int result)
{
    tBook.Close();
    TFSimple::done(result);
}
