/*
 * Prints the journal book from a number range, a period and a level, reusing the window and
 * dataset of TFBook. Statement turns the controls into one query, and Print uses it in two ways:
 * opened in tBook for the design, or written into a query report for the text output. FormShow
 * prepares the account lists of the two number fields once.
 */
#include "TFYeviyeDefteri.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "BookQueries.h"
#include "BookSql.h"
#include "BookWidgets.h"
#include "DesignedReports.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFYeviyeDefteri::TFYeviyeDefteri()
    : TFBook(u"FYeviyeDefteri"_s, u"Yevmiye Defteri"_s, u"&Yazdır"_s, {u"Lazer"_s, u"DotMatrix"_s})
{
    RGCikti->setTitle(u"Yazıcıdan Çıktı Şekli"_s);
    // The journal numbers' fields bound the account code; the account pickers are not used.
    for (AccountPicker *p : {EIlkKod, ESonKod}) {
        // TFBook creates the pickers, so they are hidden, not removed. Each sits inside a row
        // widget, and the form knows that widget as its field, hence the label lookup by
        // parentWidget. The lookup can return null.
        p->hide();
        p->NameLabel->hide();
        if (QWidget *label = formLayout()->labelForField(p->parentWidget()))
            label->hide();
    }
    QFormLayout *form = formLayout();
    EIlkYevNo = new QLineEdit(Panel3);
    EIlkYevNo->setObjectName(u"EIlkYevNo"_s);
    EIlkYevNo->setMaxLength(6);
    EIlkYevNo->setToolTip(u"F2 Hesap Listesi"_s);
    ESonYevNo = new QLineEdit(Panel3);
    ESonYevNo->setObjectName(u"ESonYevNo"_s);
    ESonYevNo->setMaxLength(6);
    ESonYevNo->setToolTip(u"F2 Hesap Listesi"_s);
    // Inserted at the top, rows 0 to 3, pushing the inherited rows down.
    form->insertRow(0, u"İlk Yevmiye No"_s, EIlkYevNo);
    form->insertRow(1, u"Son Yevmiye No"_s, ESonYevNo);
    CBSeviye = new QComboBox(Panel3);
    CBSeviye->setObjectName(u"CBSeviye"_s);
    CBSeviye->setEditable(true);
    // A typed level is read as typed; Enter then moves on instead of adding it to the list.
    CBSeviye->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 1; i <= 9; ++i)
        CBSeviye->addItem(QString::number(i));
    form->insertRow(2, u"Seviye"_s, CBSeviye);
    CBDevir = new QCheckBox(u"Önceki Fişlerden Gelen Devir Rakamını Yaz"_s, Panel3);
    CBDevir->setObjectName(u"CBDevir"_s);
    form->insertRow(3, CBDevir);
}

void TFYeviyeDefteri::FormShow()
{
    TFBook::FormShow();
    // FormShow can run more than once for the same window. The flag stops a second key handler
    // from being attached to each field.
    if (!m_accountLists)
        for (QLineEdit *e : {EIlkYevNo, ESonYevNo})
            new AccountListKey(e, UserAccountCondition(FSDM->UserBranchCode));
    m_accountLists = true;
    RGCikti->setIndex(0);
}

QString TFYeviyeDefteri::Statement() const
{
    BookQueries::Range r;
    // An empty field opens the range on its side, so two empty fields cover 0000001 to 9999999.
    r.firstCode = EIlkYevNo->text().isEmpty() ? u"0000001"_s : EIlkYevNo->text();
    r.lastCode = ESonYevNo->text().isEmpty() ? u"9999999"_s : ESonYevNo->text();
    r.from = firstDay();
    r.to = lastDay();
    bool ok = false;
    int level = CBSeviye->currentText().trimmed().toInt(&ok);
    // The box is editable, so any text can arrive. "3" gives 3, while "abc", an empty text, "0"
    // and "-2" all give 1. There is no upper limit here: "12" passes as 12.
    if (!ok || level < 1)
        level = 1;
    // Detailed is the default; any stored value other than "1" turns it off.
    const bool detailed =
        FSDM->GetSetting(u"Raporlar"_s, u"Yevmiye Defterini Detayli Hazirla"_s, u"1"_s) == "1"_L1;
    return BookQueries::JournalBook(FSDM->Dialect(), r, FSDM->UserBranchCode, level, detailed,
                                    CBDevir->isChecked());
}

bool TFYeviyeDefteri::Print()
{
    FSDM->ReportConditionText = BookSql::ConditionText(
        BookSql::RangeText(u"Yevmiye No: "_s, EIlkYevNo->text(), ESonYevNo->text()),
        periodText(u"Tarih: "_s));
    const QString statement = Statement();
    if (RGCikti->index() == 0) {
        // Only the design needs an open dataset. The other output gets the statement itself, and
        // tBook is not opened for it.
        openBook(statement);
        return DesignedReports::Run(DesignedReports::Kind::OlderOnDataSet, u"DYevmiye.frf"_s,
                                    {&tBook});
    }
    const QString report = BookSql::WriteQueryReportStatement(u"YEVDEF.RPR"_s, statement);
    // An empty result means there is no report to run, so Print returns false without trying.
    return !report.isEmpty() && BookSql::RunQueryReport(report);
}
