/*
 * Hosts designs of the current generation with six dataset slots and can build a report from a
 * list format. prepare() with a template name binds the data to slot 1, builds the document on the
 * program's template and hands it to `fr`, then prepares it through buildAndPrepare().
 */
#include "TFFastReport3.h"

#include "lists/ListFormat.h"
#include "lists/ListReportBuilder.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "db/DbError.h"

using namespace Qt::StringLiterals;

TFFastReport3::TFFastReport3(QWidget *parent) : ReportHostWindow(Generation::Current, 6, parent)
{
    setObjectName(u"FFastReport3"_s);
    setWindowTitle(u"FastReport3"_s);
}

void TFFastReport3::BuildReportFromListFormat()
{
    // The destructor runs on each way out, including a DbError thrown by ListFormat::read(). It is
    // declared before that call so the texts are cleared even then, and they are still intact when
    // the inputs below take them.
    struct Clear
    {
        ~Clear()
        {
            if (FSDM) {
                FSDM->ReportConditionText.clear();
                FSDM->ReportHeading.clear();
            }
        }
    } clear;
    TDDSet *data = boundData(1);
    const ListFormat format = ListFormat::read(ListFormatFileName, data);
    ReportDocument document = ListReportBuilder::programTemplate();
    ListReportBuilder::Inputs inputs;
    if (TFSDM *sdm = FSDM) {
        inputs.userCode = sdm->UserCode;
        inputs.companyTitle = sdm->GetCompanyTitle();
        inputs.conditions = sdm->ReportConditionText;
    }
    // Tells the layout how to treat a column: 'F' for Float and Money, 'D' for Date and DateTime,
    // and 0 for other types, an unknown field or no dataset.
    inputs.fieldKind = [data](const QString &field) -> char {
        const TField *f = data ? data->FindField(field) : nullptr;
        if (!f)
            return 0;
        if (f->DataType == ColumnType::Float || f->DataType == ColumnType::Money)
            return 'F';
        if (f->DataType == ColumnType::Date || f->DataType == ColumnType::DateTime)
            return 'D';
        return 0;
    };
    ListReportBuilder::layout(document, format, inputs);
    fr.setDocument(document);
}

bool TFFastReport3::prepare(const QString &templateName, TDDSet *data)
{
    ListFormatFileName = templateName;
    bindDataset(1, data);
    return buildAndPrepare([this] { BuildReportFromListFormat(); });
}
