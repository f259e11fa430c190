/*
 * Prints the general ledger, detailed or in summary, for the chosen accounts and period. Print()
 * stores the condition text in the shared data module, builds a single statement and sends it one
 * of two ways: into tBook for the designed report, or into a query report file for the dot matrix
 * and Excel outputs.
 */
#include "TFDefteriKebir.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include "BookQueries.h"
#include "BookSql.h"
#include "BookWidgets.h"
#include "DesignedReports.h"
#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFDefteriKebir::TFDefteriKebir()
    : TFBook(u"FDefteriKebir"_s, u"Defteri Kebir"_s, u"Defter Basımı"_s,
             {u"Lazer"_s, u"Dot Matrix"_s, u"Excel"_s})
{
    auto *kind = new QGroupBox(Panel3);
    auto *row = new QHBoxLayout(kind);
    RBDetayli = new QRadioButton(u"&Detaylı "_s, kind);
    RBDetayli->setObjectName(u"RBDetayli"_s);
    RBOzet = new QRadioButton(u"Ö&zet"_s, kind);
    RBOzet->setObjectName(u"RBOzet"_s);
    RBDetayli->setChecked(true);
    row->addWidget(RBDetayli);
    row->addWidget(RBOzet);
    formLayout()->addRow(kind);
}

QString TFDefteriKebir::Statement()
{
    BookQueries::PrepareGeneralLedger(FSDM->DB);
    BookQueries::Range r;
    // A blank code opens that end of the range: blank and "120" give "000" to "120". The condition
    // line in Print() still gets the codes as picked.
    r.firstCode = EIlkKod->code().isEmpty() ? u"000"_s : EIlkKod->code();
    r.lastCode = ESonKod->code().isEmpty() ? u"9999999"_s : ESonKod->code();
    r.from = firstDay();
    r.to = lastDay();
    return BookQueries::GeneralLedger(FSDM->Dialect(), r, FSDM->UserBranchCode,
                                      RBDetayli->isChecked());
}

bool TFDefteriKebir::Print()
{
    FSDM->ReportConditionText = BookSql::ConditionText(
        BookSql::RangeText(u"Hesap Kodu: "_s, EIlkKod->code(), ESonKod->code()),
        periodText(u"Tarih: "_s));
    const QString statement = Statement();
    if (RGCikti->index() == 0) {
        // The rows must be open in tBook before Run(), which receives only a pointer to it.
        openBook(statement,
                 BookColumns(
                     {u"FISTURU"_s, u"HKODU"_s, u"HADI"_s, u"KEBIRKODU"_s, u"K"_s, u"FISNO"_s,
                      u"YEVNO"_s, u"ACIKLAMA"_s, u"DOVTURU"_s, u"TARIHT"_s},
                     {u"BORC"_s, u"ALACAK"_s, u"DBORC"_s, u"DALACAK"_s, u"MBORC"_s, u"MALACAK"_s},
                     {{u"TARIH"_s, ColumnType::Date}, {u"SIRA"_s, ColumnType::BigInt}}));
        return DesignedReports::Run(DesignedReports::Kind::OlderOnDataSet, u"DKebir.FRF"_s,
                                    {&tBook});
    }
    // Index 1, "Dot Matrix", gives 0 and index 2, "Excel", gives 2; index 0 has already returned
    // above.
    FSDM->ListOutputKind = RGCikti->index() == 1 ? 0 : 2;
    const QString report = BookSql::WriteQueryReportStatement(u"DKEBIR.RPR"_s, statement);
    // An empty name means there is no report to run, so Print() returns false.
    return !report.isEmpty() && BookSql::RunQueryReport(report);
}
