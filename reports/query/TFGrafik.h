#pragma once
#include <QList>
#include <QStringList>
#include <QWidget>

#include "TFSimple.h"
#include "data/TDDSet.h"

class QComboBox;
class QPainter;
class QTabBar;

// What the chart draws: bars over dates (labels "dd MMM") or a pie of labelled slices.
struct ChartPoints
{
    bool bars = false;
    QStringList labels;
    QList<double> values;
};

// The chart's drawing, shared by the window and its print: bars with their values above
// them, or a pie with each slice's label and percentage and a legend of values on the right.
class ChartView : public QWidget
{
public:
    explicit ChartView(QWidget *parent = nullptr) : QWidget(parent) {}
    ChartPoints points;
    static void draw(QPainter &p, const QRectF &area, const ChartPoints &points);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// "Grafik": the result of a query report (the shared query q) drawn as a chart. X is a field
// that is not a number, Y a number; a date X draws bars, any other a pie. "ÖZET" sums Y per X.
class TFGrafik : public TFSimple
{
    Q_OBJECT
public:
    explicit TFGrafik(QWidget *parent = nullptr);

    QComboBox *cbXFields = nullptr; // "X Ekseni"
    QComboBox *cbYFields = nullptr; // "Y Ekseni"
    QTabBar *tcDetayOzet = nullptr; // "DETAY", "ÖZET"
    ChartView *GChart = nullptr;
    QPushButton *BtnReport = nullptr; // "&Yazdır"
    TDDSet qOzet;

    // The dataset the chart reads: the shared query, or the summary on "ÖZET".
    TDDSet *Source() const { return m_source; }
    // The summary's statement over the report's statement (its ORDER BY left out).
    static QString SummaryStatement(const QString &statement, const QString &x, const QString &y);
    // Whether a field of this type is a value (Y) rather than a label (X).
    static bool IsValueField(const TField &field);

    void Draw();
    void tcDetayOzetChange();
    void ReportClick();

protected:
    void FormShow() override;
    void BtnPostClick() override;

private:
    TDDSet *m_detail = nullptr;
    TDDSet *m_source = nullptr;
};
