#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include "ReportDocument.h"

// A prepared report: its pages, each a list of primitives placed in pixels at 96 dpi on the
// whole page. Renderers draw it, exporters read it, the preview shows it; it is saved and
// loaded as a file of its own ("OMKP").
struct PreparedItem
{
    enum class Kind { Text, Line, Image, Rect };

    Kind kind = Kind::Text;
    QString name; // the design object it came from
    QRectF rect;  // a line runs from the top left to the bottom right corner
    QString text;
    QVariant value; // a text's single value when it shows one expression (for exports)
    QString font = u"Arial"_s;
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    QColor fill; // invalid: none
    ReportObject::Align align = ReportObject::Align::Left;
    bool wordWrap = false;
    QString frame;
    double lineWidth = 1;
    QImage image;
};

struct PreparedPage
{
    QString paper = u"A4"_s;
    bool landscape = false;
    QSizeF size; // pixels
    QList<PreparedItem> items;
};

class PreparedReport
{
public:
    QList<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    void clear() { pages.clear(); }

    // One line per page and primitive, stable across runs and engines: golden tests.
    QString dumpText() const;

    QByteArray toBytes() const;
    bool fromBytes(const QByteArray &bytes, QString *error);
    bool save(const QString &path, QString *error) const;
    bool load(const QString &path, QString *error);
};
