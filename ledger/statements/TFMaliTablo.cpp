/*
 * Fills a prepared Excel workbook with the ledger sums of a branch and period, and saves the
 * result under another folder. The button handler turns the chosen entry and dates into arguments,
 * and FillStatementWorkbook does the rest in order: confirmation, setting, query, template,
 * filling, saving. A refusal returns an empty path, while a missing or unusable workbook raises
 * DbError.
 */
#include "TFMaliTablo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "chart/AccountBalances.h"
#include "StatementWorkbook.h"
#include "TFSDM.h"
#include "books/BookWidgets.h"
#include "data/TDDSet.h"
#include "forms/FormActions.h"
#include "forms/FormShowing.h"
#include "fs/ProgramFolder.h"
#include "xlsx/XlsxTemplate.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

TFMaliTablo::TFMaliTablo()
{
    setObjectName(u"FMaliTablo"_s);
    setWindowTitle(u"Mali Tablolar"_s);
    Panel2->setText(u"Mali Tablolar"_s);
    BtnPost->hide();
    BtnVazgec->setText(u"&Kapat"_s);
    BtnVazgec->setObjectName(u"BtnKapat"_s);

    QFormLayout *form = formLayout();
    Sube = new BranchPicker(Panel3);
    form->addRow(u"Şube"_s, Sube);
    Period = new PeriodChoice(u"Tablo Ayı"_s, Panel3);
    form->addRow(Period);
    CBTablo = new QComboBox(Panel3);
    CBTablo->setObjectName(u"CBTablo"_s);
    // Entries are added in the order of kChoices because BtnExcelClick uses the combo box index
    // directly as an index into that table. Sorting the entries or inserting one would pick the
    // wrong workbook.
    for (const auto &c : StatementWorkbook::kChoices)
        CBTablo->addItem(QString::fromUtf16(c.caption));
    auto *label = new QLabel(u"Tablo &Seçiniz"_s, Panel3);
    label->setBuddy(CBTablo);
    form->addRow(label, CBTablo);
    BtnExcel = new QPushButton(u"Mali Tablo Göster ( &Excel )"_s, Panel3);
    BtnExcel->setObjectName(u"BtnExcel"_s);
    clientLayout()->addWidget(BtnExcel);
    connectGuarded(BtnExcel, &QPushButton::clicked, this, [this] { BtnExcelClick(); });
}

void TFMaliTablo::FormShow()
{
    TFSimple::FormShow();
    Period->init(FSDM->PeriodStart, FSDM->PeriodEnd);
    Period->DTPIlkTarih->setDate(FSDM->PeriodStart);
    Sube->load();
    CBTablo->setCurrentIndex(0);
}

QString TFMaliTablo::TemplatePath(const QString &file)
{
    return ProgramFolder::resolve(u"Excel/"_s + file + u".xlsx"_s);
}

QString TFMaliTablo::OutputPath(const QString &file)
{
    return ProgramFolder::ensureFolder(u"Temp"_s) + u"/"_s + file + u".xlsx"_s;
}

void TFMaliTablo::BtnExcelClick()
{
    // With no entry selected the index is -1, which max turns into 0, the first choice.
    const int i = std::max(0, CBTablo->currentIndex());
    FillStatementWorkbook(QLatin1String(StatementWorkbook::kChoices[i].file),
                          Period->first(FSDM->PeriodStart), Period->last(FSDM->PeriodEnd));
}

QString TFMaliTablo::FillStatementWorkbook(const QString &file, const QDate &from, const QDate &to)
{
    const QString source = TemplatePath(file);
    if (!FSDM->AskYesNo(source + u" dosyasındaki Mizan adlı sayfa doldurulacak!"_s))
        return {};
    const QString mode = FSDM->GetSetting(u"Excel"_s, u"Exceli Açmadan Kaydet"_s, u"0"_s);
    // With 0 the saved copy is opened at the end, with 1 it is only saved. Another value ends the
    // method here, before the query runs.
    if (mode != "0"_L1 && mode != "1"_L1)
        return {};
    const WaitCursor wait;

    QVector<StatementWorkbook::SumsRow> rows;
    {
        // The inner block ends the query and the timeout guard before the workbook is touched.
        // FetchAll precedes FetchedCount so that the loop covers the whole result.
        TDDSet q;
        q.CommandText = StatementWorkbook::SumsQuery(FSDM->Dialect(), Sube->code(), from, to);
        AccountBalances::LongStatements timeout(FSDM->DB);
        q.Open();
        q.FetchAll();
        rows.reserve(q.FetchedCount());
        // Column 0 is kept as text; columns 1 to 4 are amounts, each rounded before it goes into
        // the workbook.
        for (int r = 0; r < q.FetchedCount(); ++r)
            rows.append({q.ValueAt(r, 0).toString(), FSDM->RoundAmount(q.ValueAt(r, 1).toDouble()),
                         FSDM->RoundAmount(q.ValueAt(r, 2).toDouble()),
                         FSDM->RoundAmount(q.ValueAt(r, 3).toDouble()),
                         FSDM->RoundAmount(q.ValueAt(r, 4).toDouble())});
    }

    XlsxTemplate book;
    QString error;
    // Checked before opening so that the message names the path; a folder of that name is refused
    // as well.
    if (!QFileInfo(source).isFile())
        throw DbError(u"Mali tablo çalışma kitabı bulunamadı: "_s + source);
    if (!book.open(source, &error))
        throw DbError(error);
    StatementWorkbook::Heading h;
    h.companyTitle = FSDM->CompanyTitle;
    // The heading's title is taken from the query dialog's caption only while that dialog is
    // marked open and can be found.
    if (FSDM->QueryDialogOpen)
        if (QDialog *query = Forms::FindForm(u"FFilitre"_s))
            h.title = query->windowTitle();
    h.now = QDateTime::currentDateTime();
    h.workStart = FSDM->PeriodStart;
    h.from = from;
    h.to = to;
    h.names =
        FSDM->GetSetting(u"Mali Tablolar"_s, u"Excelde Name leri olustur"_s, u"0"_s) == "1"_L1;
    // A false result means the sheet is missing. Throwing before saveAs leaves an earlier output
    // file untouched.
    if (!StatementWorkbook::Fill(book, rows, h))
        throw DbError(u"Çalışma kitabında MIZAN adlı sayfa yok: "_s + source);
    const QString target = OutputPath(file);
    if (!book.saveAs(target, &error))
        throw DbError(error);
    if (mode == "0"_L1)
        FSDM->OpenDocument(target);
    return target;
}
