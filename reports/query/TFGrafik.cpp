/*
 * Draws the rows of the open report query as a chart, with bars when the X column is a date and as
 * a pie otherwise. Showing the form sorts the columns of FSDM's dataset into the two axis boxes;
 * each later change of a box or tab rereads the current source into a list of points and repaints.
 * The source is either that dataset or a summary query that sums Y per X over the same statement.
 * One drawing routine serves both the screen and the printer, working from the points alone, so
 * printing needs no second reading of the data.
 */
#include "TFGrafik.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtMath>

#include "hosts/ReportHostWindow.h"
#include "TFSDM.h"
#include "forms/FormActions.h"

using namespace Qt::StringLiterals;

namespace {

const QColor kChartBarColour(0, 128, 255);

// Steps of 47 degrees keep neighbouring slices apart in colour: indexes 0, 1 and 2 give hues 0, 47
// and 94, and index 8 wraps to 376 % 360 = 16.
QColor chartSliceColour(int index)
{
    return QColor::fromHsv((index * 47) % 360, 160, 230);
}

} // namespace

void ChartView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    draw(p, QRectF(rect()).adjusted(8, 8, -8, -8), points);
}

// Everything is measured from `area` and the painter's own font, so the same code fits a widget
// and a printed page. With no points nothing is drawn.
void ChartView::draw(QPainter &p, const QRectF &area, const ChartPoints &points)
{
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    const int n = int(points.values.size());
    if (n == 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(p.font());
    if (points.bars) {
        double top = 0;
        for (double v : points.values)
            top = qMax(top, v);
        // When no value is above zero the scale is set to 1, which avoids a division by zero; the
        // bars then have height 0.
        if (top <= 0)
            top = 1;
        const QRectF plot = area.adjusted(0, fm.height() + 20, 0, -2 * fm.height());
        const double step = plot.width() / n;
        for (int i = 0; i < n; ++i) {
            // The highest value fills the plot: with values 50 and 100 and a plot 200 high, the
            // bars are 100 and 200. Negative values get no height but keep their number above the
            // axis.
            const double h = qMax(0.0, points.values.at(i)) / top * plot.height();
            const QRectF bar(plot.left() + i * step + step * 0.15, plot.bottom() - h, step * 0.7,
                             h);
            p.fillRect(bar, kChartBarColour);
            // The text box reaches one step beyond the bar on both sides, so a long number is not
            // cut at the width of a narrow bar.
            p.drawText(QRectF(bar.left() - step, bar.top() - fm.height() - 20,
                              bar.width() + 2 * step, fm.height()),
                       Qt::AlignCenter, tr.toString(points.values.at(i), 'f', 2));
            p.drawText(QRectF(plot.left() + i * step, plot.bottom(), step, 2 * fm.height()),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, points.labels.value(i));
        }
        p.drawLine(plot.bottomLeft(), plot.bottomRight());
        return;
    }
    double sum = 0;
    // A pie cannot show a sign, so shares come from absolute values: -25 and 75 give 25% and 75%.
    // The legend still prints the signed number. If all values are zero there is nothing to
    // divide, and the method returns.
    for (double v : points.values)
        sum += qAbs(v);
    if (sum <= 0)
        return;
    const double legendWidth = area.width() * 0.3;
    // The diameter takes 70% of the room beside the legend, because the marks sit 0.62 of the
    // diameter from the centre, outside the circle's edge at 0.5.
    const double side = qMin(area.width() - legendWidth, area.height()) * 0.7;
    const QRectF pie(area.left() + (area.width() - legendWidth - side) / 2,
                     area.top() + (area.height() - side) / 2, side, side);
    // Angles start at twelve o'clock and grow counterclockwise. drawPie() wants sixteenths of a
    // degree, so a share of 25% spans 90 degrees and is passed as 1440.
    double angle = 90;
    for (int i = 0; i < n; ++i) {
        const double share = qAbs(points.values.at(i)) / sum;
        const double span = share * 360;
        p.setBrush(chartSliceColour(i));
        p.drawPie(pie, int(angle * 16), int(span * 16));
        const double mid = qDegreesToRadians(angle + span / 2);
        // The vertical part is subtracted because the painter's y axis points downwards while the
        // angle is measured upwards.
        const QPointF at(pie.center().x() + std::cos(mid) * side * 0.62,
                         pie.center().y() - std::sin(mid) * side * 0.62);
        const QString mark = points.labels.value(i) + u" %"_s + tr.toString(share * 100, 'f', 0);
        p.drawText(QRectF(at.x() - 100, at.y() - fm.height() / 2, 200, fm.height()),
                   Qt::AlignCenter, mark);
        angle += span;
        const QRectF key(area.right() - legendWidth + 4, area.top() + i * (fm.height() + 4),
                         fm.height(), fm.height());
        p.fillRect(key, chartSliceColour(i));
        p.drawText(key.adjusted(fm.height() + 6, 0, legendWidth, 0), Qt::AlignVCenter,
                   tr.toString(points.values.at(i), 'f', 2) + u" "_s + points.labels.value(i));
    }
}

TFGrafik::TFGrafik(QWidget *parent) : TFSimple(parent)
{
    setObjectName(u"FGrafik"_s);
    setWindowTitle(u"Grafik"_s);
    BtnPost->setText(u"&Grafiği Hazırla"_s);
    BtnVazgec->setText(u"&Kapat"_s);
    BtnReport = namedButton(Panel1, "BtnReport", u"&Yazdır"_s);
    BtnReport->setFocusPolicy(Qt::NoFocus);
    static_cast<QHBoxLayout *>(Panel1->layout())->insertWidget(1, BtnReport);
    cbXFields = new QComboBox(Panel3);
    cbXFields->setObjectName(u"cbXFields"_s);
    cbYFields = new QComboBox(Panel3);
    cbYFields->setObjectName(u"cbYFields"_s);
    tcDetayOzet = new QTabBar(Panel3);
    tcDetayOzet->setObjectName(u"tcDetayOzet"_s);
    tcDetayOzet->addTab(u"DETAY"_s);
    tcDetayOzet->addTab(u"ÖZET"_s);
    GChart = new ChartView(Panel3);
    GChart->setObjectName(u"GChart"_s);
    GChart->setMinimumSize(400, 300);
    auto *fields = new QHBoxLayout;
    fields->addWidget(new QLabel(u"X Ekseni"_s, Panel3));
    fields->addWidget(cbXFields, 1);
    fields->addWidget(new QLabel(u"Y Ekseni"_s, Panel3));
    fields->addWidget(cbYFields, 1);
    clientLayout()->addLayout(fields);
    clientLayout()->addWidget(tcDetayOzet);
    clientLayout()->addWidget(GChart, 1);
    connectGuarded(cbXFields, &QComboBox::currentIndexChanged, this, &TFGrafik::Draw);
    connectGuarded(cbYFields, &QComboBox::currentIndexChanged, this, &TFGrafik::Draw);
    connectGuarded(tcDetayOzet, &QTabBar::currentChanged, this, &TFGrafik::tcDetayOzetChange);
    connectGuarded(BtnReport, &QPushButton::clicked, this, &TFGrafik::ReportClick);
}

bool TFGrafik::IsValueField(const TField &field)
{
    // Every number is a value, the server's 64-bit counts and numeric sums too.
    return (field.IsNumeric() && field.DataType != ColumnType::Boolean) || field.IsAutoInc();
}

// Wraps the report's statement, without its ORDER BY, in a sum per X. With ADI and TUTAR, "SELECT
// * FROM T ORDER BY ADI" becomes "SELECT ADI,SUM(TUTAR) AS TUTAR FROM (SELECT * FROM T ) AS TBL1
// GROUP BY ADI". The sum keeps the name of Y, so Draw finds it under the name in the box.
QString TFGrafik::SummaryStatement(const QString &statement, const QString &x, const QString &y)
{
    QString inner = statement;
    const qsizetype order = inner.indexOf("ORDER BY"_L1, 0, Qt::CaseInsensitive);
    if (order >= 0)
        inner.truncate(order);
    return u"SELECT "_s + x + u",SUM("_s + y + u") AS "_s + y + u" FROM ("_s + inner +
           u") AS TBL1 GROUP BY "_s + x;
}

void TFGrafik::FormShow()
{
    TFSimple::FormShow();
    m_detail = &FSDM->q;
    m_source = m_detail;
    // Filling the boxes changes their index, and each change would start Draw with half-filled
    // lists. The signals stay blocked, and Draw is called once at the end.
    const QSignalBlocker bx(cbXFields), by(cbYFields);
    cbXFields->clear();
    cbYFields->clear();
    if (m_detail->Active()) {
        for (int i = 0; i < m_detail->FieldCount(); ++i) {
            const TField &f = m_detail->Fields(i);
            (IsValueField(f) ? cbYFields : cbXFields)->addItem(f.FieldName);
        }
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    Draw();
}

void TFGrafik::BtnPostClick()
{
    FSDM->RunShowingErrors([this] { Draw(); });
}

void TFGrafik::Draw()
{
    ChartPoints points;
    TField *x =
        m_source && m_source->Active() ? m_source->FindField(cbXFields->currentText()) : nullptr;
    TField *y =
        m_source && m_source->Active() ? m_source->FindField(cbYFields->currentText()) : nullptr;
    // A source the chart cannot take keeps what it drew.
    if (!x || !y)
        return;
    points.bars = x->DataType == ColumnType::Date || x->DataType == ColumnType::DateTime;
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    for (m_source->First(); !m_source->Eof(); m_source->Next()) {
        points.labels << (points.bars ? tr.toString(x->AsDateTime().date(), u"dd MMM"_s)
                                      : x->AsString());
        points.values << y->AsFloat();
    }
    // The dataset is shared with the report that opened it, so it is put back on its first row
    // after the walk.
    m_source->First();
    GChart->points = points;
    GChart->update();
}

void TFGrafik::tcDetayOzetChange()
{
    // Closed on both tabs: the summary has to be rebuilt from the current axis boxes, and on the
    // detail tab it is no longer needed. m_source moves to it only after the opening succeeded.
    qOzet.Close();
    if (tcDetayOzet->currentIndex() == 1) {
        // The summary reads what the report read, under the same read-only run.
        const QString statement = m_detail->property("reportStatement").toString();
        FSDM->OpenSuppliedQuery(
            qOzet, SummaryStatement(statement.isEmpty() ? m_detail->CommandText : statement,
                                    cbXFields->currentText(), cbYFields->currentText()));
        m_source = &qOzet;
    } else {
        m_source = m_detail;
    }
    Draw();
}

void TFGrafik::ReportClick()
{
    TFSDM &sdm = *FSDM;
    if (!sdm.AskYesNo(u"Grafik Yazdırılacaktır. Emin misiniz ?"_s))
        return;
    QPrinter printer;
    printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    if (!ReportHostWindow::printDialog()(printer))
        return;
    QPainter p(&printer);
    // Unless full-page mode is set, a QPainter on a printer has its origin at the top left of the
    // printable area, so the page rectangle is shifted to start at 0,0. Without the shift the
    // margins would be counted twice.
    ChartView::draw(p,
                    QRectF(printer.pageRect(QPrinter::DevicePixel))
                        .translated(-printer.pageRect(QPrinter::DevicePixel).topLeft()),
                    GChart->points);
}
