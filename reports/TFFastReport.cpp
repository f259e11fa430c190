/*
 * Prepares the host window for the older reports: it names the window, reads two numeric settings
 * if the database is open, and sets two report variables.
 */
#include "TFFastReport.h"

#include "TFSDM.h"

using namespace Qt::StringLiterals;

TFFastReport::TFFastReport(QWidget *parent) : ReportHostWindow(Generation::Older, 4, parent)
{
    setObjectName(u"FFastReport"_s);
    setWindowTitle(u"Fast Report"_s);
    FormCreate();
}

void TFFastReport::FormCreate()
{
    if (TFSDM *sdm = FSDM; sdm && sdm->DB.isOpen()) {
        const auto number = [&](const QString &key, const QString &fallback, int otherwise) {
            bool ok = false;
            const int v = sdm->GetSetting(u"Fast Report"_s, key, fallback).trimmed().toInt(&ok);
            // Text that is no whole number, such as "8,5", gives the otherwise value; a parsed
            // zero is kept.
            return ok ? v : otherwise;
        };
        InfoFontSize = number(u"Bilgi Font Size"_s, u"8"_s, 8);
        FieldWidthFactor = number(u"Font-Alan Genislik Katsayisi"_s, u"10"_s, 10);
    }
    fr.setVariable(u"hesaplar"_s, QString());
    fr.setVariable(u" 100B"_s, 1111);
}
