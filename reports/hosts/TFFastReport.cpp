/*
 * Hosts designs of the older generation and can lay out a list report from a list format.
 * prepare() with a template name stores the name, binds the data to slot 1 and runs
 * BuildListReport() under buildAndPrepare(), which shows a DbError and otherwise prepares the
 * result. The user code, company title and condition text come from the shared FSDM.
 */
#include "TFFastReport.h"

#include "lists/ListFormat.h"
#include "lists/OlderListReport.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "db/DbError.h"

using namespace Qt::StringLiterals;

TFFastReport::TFFastReport(QWidget *parent) : ReportHostWindow(Generation::Older, 4, parent)
{
    setObjectName(u"FFastReport"_s);
    setWindowTitle(u"Fast Report"_s);
    FormCreate();
}

// Without an open database the defaults from the header, 8 and 10, stay in force.
void TFFastReport::FormCreate()
{
    if (TFSDM *sdm = FSDM; sdm && sdm->DB.isOpen()) {
        // The stored text is trimmed before conversion, and text that is not a whole number gives
        // the default: " 12 " gives 12, while "abc" gives 8 for the font size.
        const auto number = [&](const QString &key, const QString &fallback, int otherwise) {
            bool ok = false;
            const int v = sdm->GetSetting(u"Fast Report"_s, key, fallback).trimmed().toInt(&ok);
            return ok ? v : otherwise;
        };
        InfoFontSize = number(u"Bilgi Font Size"_s, u"8"_s, 8);
        FieldWidthFactor = number(u"Font-Alan Genislik Katsayisi"_s, u"10"_s, 10);
    }
    fr.setVariable(u"hesaplar"_s, QString());
    fr.setVariable(u" 100B"_s, 1111);
}

void TFFastReport::BuildListReport()
{
    TDDSet *data = boundData(1);
    const ListFormat format = ListFormat::read(ListFormatFileName, data);
    ReportDocument document = OlderListReport::programTemplate(fr.document());
    ListReportBuilder::Inputs inputs;
    if (TFSDM *sdm = FSDM) {
        inputs.userCode = sdm->UserCode;
        inputs.companyTitle = sdm->GetCompanyTitle();
        inputs.conditions = sdm->ReportConditionText;
    }
    inputs.fontSize = InfoFontSize;
    // Returns the field just when it exists and is Float or Money, so one test serves both the 'F'
    // kind passed to the layout and the display formats set below.
    const auto floating = [data](const QString &field) -> TField * {
        TField *f = data ? data->FindField(field) : nullptr;
        return f && (f->DataType == ColumnType::Float || f->DataType == ColumnType::Money)
                   ? f
                   : nullptr;
    };
    inputs.fieldKind = [&](const QString &field) -> char { return floating(field) ? 'F' : 0; };
    // The dataset's floating-point fields show the format's pattern in the other outputs too.
    for (const ListFormatColumn &c : format.columns)
        if (!c.format.isEmpty())
            if (TField *f = floating(c.field))
                f->DisplayFormat = c.format;
    OlderListReport::layout(document, format, inputs);
    fr.setDocument(document);
    // These texts belong to one report and are cleared once it is laid out, so that they do not
    // carry over to the next. An exception from reading the format leaves the function earlier,
    // with both texts unchanged.
    if (TFSDM *sdm = FSDM) {
        sdm->ReportConditionText.clear();
        sdm->ReportHeading.clear();
    }
}

bool TFFastReport::prepare(const QString &templateName, TDDSet *data)
{
    ListFormatFileName = templateName;
    bindDataset(1, data);
    return buildAndPrepare([this] { BuildListReport(); });
}
