#pragma once
#include <QByteArray>
#include <QString>

#include "ReportDocument.h"

// The design file: UTF-8 XML, <omkreport version="1" generation="4|2.5"> with <variables>,
// <styles> and <page>s of <band>s of <memo>, <picture> and <line> objects. A design of
// generation 2.5 places its objects by their position on the page (bands carry a "top");
// convertGeneration25 moves them into their bands.
namespace ReportXml {

bool fromXml(const QByteArray &xml, ReportDocument *document, QString *error);
QByteArray toXml(const ReportDocument &document);
bool load(const QString &path, ReportDocument *document, QString *error);
bool save(const ReportDocument &document, const QString &path, QString *error);

// Objects to the band whose span holds their top, positions made band-relative, generation
// "4". A design of generation 4 is left as it is.
void convertGeneration25(ReportDocument *document);
// Load, retag, save: the older design written anew as generation 4 (to may be from).
bool convertFile(const QString &from, const QString &to, QString *error);

} // namespace ReportXml
