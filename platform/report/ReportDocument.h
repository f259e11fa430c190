#pragma once
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

// A report design in memory: variables, styles and pages of bands, each band holding its
// objects. Positions and sizes are pixels at 96 dpi, relative to the band; page margins are
// millimetres. Object and band names are unique in a document: the hosts and the designer find
// them by name.

struct ReportStyle
{
    QString name;
    QString font;    // empty: the object's own font
    double size = 0; // 0: the object's own size
    bool bold = false;
    bool italic = false;
    QColor color; // invalid: the object's own
    QColor fill;  // invalid: none
};

struct ReportObject
{
    enum class Kind { Memo, Picture, Line };
    enum class Align { Left, Center, Right };

    Kind kind = Kind::Memo;
    QString name;
    double x = 0, y = 0, w = 0, h = 0;
    QString text;        // a memo's text with its [expressions]; a picture's file or [expression]
    QString style;       // a style's name, or empty
    QString font;        // empty: "Arial"
    double fontSize = 0; // 0: 10
    bool bold = false;
    bool italic = false;
    QColor color; // invalid: black
    QColor fill;  // invalid: none
    Align align = Align::Left;
    bool wordWrap = false;
    QString format; // "%2.2f", "###,###.##", "HH:MM", "dd.mm.yyyy"; empty: the default
    bool hideZeros = false;
    QString frame;        // sides drawn: any of "l", "t", "r", "b" ("ltrb" all four)
    QByteArray imageData; // a picture stored in the design (PNG)

    // "left", "center", "right" as the design file writes them.
    static QString alignName(Align align);
    static Align alignFromName(const QString &name);
};

struct ReportBand
{
    enum class Type {
        ReportTitle,
        PageHeader,
        Header,
        GroupHeader,
        MasterData,
        DetailData,
        GroupFooter,
        Footer,
        ReportSummary,
        PageFooter,
    };

    QString name;
    Type type = Type::MasterData;
    double height = 0;
    QString dataset;               // data bands: the dataset's name
    QString condition;             // group header: the expression that starts a new group on change
    QString highlight;             // data bands: a condition that fills the row's memos
    QColor highlightColor;         // invalid: light grey
    bool reprintOnNewPage = false; // headers: repeated at the top of every page
    double top = 0;                // generation 2.5 only: the band's position on the page
    QList<ReportObject> objects;

    static QString typeName(Type type);
    static bool typeFromName(const QString &name, Type *type);
};

struct ReportPage
{
    QString name = u"Page1"_s;
    QString paper = u"A4"_s; // A4, A5, A3, Letter, Legal
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10}; // millimetres
    QList<ReportBand> bands;
    QList<ReportObject> objects; // generation 2.5: objects placed on the page, not in a band

    // The paper size in millimetres, turned for landscape.
    QSizeF paperSizeMm() const;
    // The page and its printable area in pixels at 96 dpi.
    QSizeF pageSizePx() const;
    double usableWidthPx() const;
};

class ReportDocument
{
public:
    static constexpr double PxPerMm = 96.0 / 25.4;

    QString version = u"1"_s;
    QString generation = u"4"_s;              // "4", or "2.5" for the older designs
    QList<QPair<QString, QString>> variables; // in the order written
    QList<ReportStyle> styles;
    QList<ReportPage> pages;

    // The built-in single page: A4 portrait, 10 mm margins, no bands.
    static ReportDocument blank();

    QString variable(const QString &name) const;
    void setVariable(const QString &name, const QString &value);
    const ReportStyle *style(const QString &name) const;

    // Finding by name (case-insensitive); nullptr when there is none.
    ReportBand *band(const QString &name);
    ReportObject *object(const QString &name, ReportBand **owner = nullptr);
    const ReportObject *object(const QString &name) const;
    bool removeBand(const QString &name);
    bool removeObject(const QString &name);
    // A name not used yet: prefix + the first free number ("Memo" -> "Memo12").
    QString freeName(const QString &prefix) const;
    // Every object and band name, for the designer's tree.
    QStringList objectNames() const;
};
