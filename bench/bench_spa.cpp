// Figures of the spa's booking chart on both kinds: 50 staff members with four bookings of
// an hour each on every one of 30 working days of 20 slots (6,000 bookings, 12,000 booked
// slots), the chart of the 30 days made and drawn with no filter, beside a bare read of the
// same bookings, a bare read of the two statements the chart runs, and that read with the
// chart's cells drawn bare; and the staff chart of one day drawn beside a bare read of that
// day's bookings, beside its own two statements read bare, and beside them with its cells
// drawn bare.
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTabWidget>
#include <cstdio>

#include "AllSubsystems.h"
#include "BenchTiming.h"
#include "TestDb.h"
#include "spa/SlotChart.h"
#include "spa/SpaCalendar.h"
#include "spa/TFTHTanim.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kDays = 30;
constexpr int kStaff = 50;

void spaLine(DbKind kind, const char *what, qint64 figure, qint64 bare)
{
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";
    std::printf("%s: %-40s %8.2f ms   bare %8.2f ms   ratio %5.2f\n", engine, what, figure / 1e6,
                bare / 1e6, BenchTiming::ratio(double(figure), double(bare)));
    BenchTiming::reportRatio(kind, QString::fromUtf8(what).trimmed(),
                             BenchTiming::ratio(double(figure), double(bare)));
}

void drawn(SlotChart *chart)
{
    QImage image(chart->size(), QImage::Format_RGB32);
    chart->render(&image);
}

// A booked cell as the fixture books it: its column, its slot row and the text drawn in it.
struct BareMark
{
    int column, row;
    QString text;
};

// The least a chart's picture must draw, bare: an image of the chart's size, the labels of
// both axes, every slot (every column's every row) outlined, each booked cell filled once and
// each booking's text drawn in its cell.
void bareCellsDrawn(const QSize &size, int columns, int rows, const QList<BareMark> &marks)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    const QRect area = image.rect().adjusted(48, 6, -6, -36);
    const auto cell = [&](int c, int r) {
        return QRect(area.left() + area.width() * c / columns,
                     area.top() + area.height() * r / rows, area.width() / columns,
                     area.height() / rows)
            .adjusted(2, 1, -2, -1);
    };
    p.setPen(Qt::black);
    for (int r = 0; r < rows; ++r)
        p.drawText(QRect(0, cell(0, r).top(), 44, cell(0, r).height()),
                   Qt::AlignRight | Qt::AlignVCenter, u"09:00"_s);
    for (int c = 0; c < columns; ++c)
        p.drawText(QRect(cell(c, 0).left(), area.bottom() + 4, 60, 32), Qt::AlignTop,
                   u"Personel %1"_s.arg(c + 1));
    const QColor red(200, 30, 30);
    QVector<QRect> rects;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            const QRect x = cell(c, r);
            rects << QRect(x.topLeft(), QSize(x.width(), 1))
                  << QRect(x.bottomLeft(), QSize(x.width(), 1))
                  << QRect(x.topLeft(), QSize(1, x.height()))
                  << QRect(x.topRight(), QSize(1, x.height()));
        }
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawRects(rects);
    rects.clear();
    QSet<std::pair<int, int>> filled;
    for (const BareMark &m : marks)
        if (!filled.contains({m.column, m.row})) {
            filled.insert({m.column, m.row});
            rects << cell(m.column, m.row);
        }
    p.drawRects(rects);
    p.setPen(Qt::white);
    for (const BareMark &m : marks)
        if (!m.text.isEmpty())
            p.drawText(cell(m.column, m.row), Qt::AlignCenter, m.text);
}

// The slot row at which staff member p's booking b starts: the bookings below are of two slots.
int bookedSlot(int p, int b)
{
    return (p + b * 5) % 19;
}

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QDate first = QDate::currentDate();
    {
        DbTransaction tx(sdm.DB);
        TestDb::insertInBatches(sdm.DB, u"INSERT INTO THPERS (PERSID, PERSADI, SIRANO) VALUES "_s,
                                kStaff,
                                [](int i) { return u"(%1, 'Personel %1', %1)"_s.arg(i + 1); });
        TestDb::insertInBatches(sdm.DB, u"INSERT INTO THTAKVIM (TARIH) VALUES "_s, kDays,
                                [&sdm, first](int i) {
                                    return u"("_s + sdm.DateSqlLiteral(first.addDays(i)) + u")"_s;
                                });
        tx.commit();
    }
    SpaCalendar::SeedSlots(sdm.DB);
    {
        // Four bookings of two slots each per staff member and day, through the booking's
        // own write, so that the times are stored as a drag stores them.
        DbTransaction tx(sdm.DB);
        for (int d = 0; d < kDays; ++d)
            for (int p = 1; p <= kStaff; ++p)
                for (int b = 0; b < 4; ++b) {
                    const QTime start = QTime(9, 0).addSecs(bookedSlot(p, b) * 1800);
                    const QDate day = first.addDays(d);
                    SpaCalendar::Book(sdm.DB, day, start, day, start.addSecs(3600),
                                      {p, 1 + b, 0, 1});
                }
        tx.commit();
    }
    std::printf("%s: %d bookings\n", kind == DbKind::File ? "sqlite" : "postgres",
                sdm.DB.scalar(u"SELECT COUNT(*) FROM THREZISL"_s).toInt());

    TFTHTanim form;
    form.resize(960, 640);
    form.show();
    QApplication::processEvents();
    form.DTBas->setDate(first);
    form.DTBit->setDate(first.addDays(kDays - 1));
    form.PC->setCurrentWidget(form.TSRezervasyon);
    QApplication::processEvents();
    const qint64 chart = BenchTiming::bestNs(5, [&form] {
        form.BitBtn4Click();
        drawn(form.Chart1);
    });
    const qint64 made = BenchTiming::bestNs(5, [&form] { form.BitBtn4Click(); });
    const qint64 paint = BenchTiming::bestNs(5, [&form] { drawn(form.Chart1); });
    std::printf("  made %.2f ms, drawn %.2f ms\n", made / 1e6, paint / 1e6);
    std::printf("  %lld slots, %lld booked drawn\n", qlonglong(kDays) * 20,
                qlonglong(form.Chart1->marks().size()));
    const QString bookings = u"SELECT * FROM THREZISL WHERE TARIH>="_s + sdm.DateSqlLiteral(first) +
                             u" AND TARIH<="_s + sdm.DateSqlLiteral(first.addDays(kDays - 1));
    const qint64 bare = BenchTiming::bestNs(5, [&] { BenchTiming::rowsOf(sdm, bookings); });
    spaLine(kind, "booking chart of 30 days made and drawn", chart, bare);
    const qint64 bareSlots = BenchTiming::bestNs(5, [&] {
        BenchTiming::rowsOf(sdm, SpaCalendar::BookedRangesSql(sdm.DB.dialect(), first,
                                                              first.addDays(kDays - 1), {}));
        BenchTiming::rowsOf(
            sdm, SpaCalendar::RangeSlotsSql(sdm.DB.dialect(), first, first.addDays(kDays - 1)));
    });
    spaLine(kind, "  beside its two statements read bare", chart, bareSlots);
    // Each day's booked slots, as the fixture books them.
    QList<BareMark> dayMarks;
    for (int d = 0; d < kDays; ++d)
        for (int p = 1; p <= kStaff; ++p)
            for (int b = 0; b < 4; ++b)
                for (int k = 0; k < 2; ++k)
                    dayMarks.append({d, bookedSlot(p, b) + k, QString()});
    const qint64 bareDays = BenchTiming::bestNs(5, [&] {
        BenchTiming::rowsOf(sdm, SpaCalendar::BookedRangesSql(sdm.DB.dialect(), first,
                                                              first.addDays(kDays - 1), {}));
        BenchTiming::rowsOf(
            sdm, SpaCalendar::RangeSlotsSql(sdm.DB.dialect(), first, first.addDays(kDays - 1)));
        bareCellsDrawn(form.Chart1->size(), kDays, 20, dayMarks);
    });
    spaLine(kind, "  beside its two statements read and its cells drawn bare", chart, bareDays);

    form.PC->setCurrentWidget(form.TSPersonel);
    form.DTGun->setDate(first.addDays(3));
    QApplication::processEvents();
    const qint64 staff = BenchTiming::bestNs(5, [&form] {
        form.BitBtn8Click();
        drawn(form.DBChart1);
    });
    std::printf("  staff made %.2f ms, drawn %.2f ms\n",
                BenchTiming::bestNs(5, [&form] { form.BitBtn8Click(); }) / 1e6,
                BenchTiming::bestNs(5, [&form] { drawn(form.DBChart1); }) / 1e6);
    const QString day =
        u"SELECT * FROM THREZISL WHERE TARIH="_s + sdm.DateSqlLiteral(first.addDays(3));
    const qint64 bareDay = BenchTiming::bestNs(5, [&] { BenchTiming::rowsOf(sdm, day); });
    spaLine(kind, "staff chart of one day made and drawn", staff, bareDay);
    // The same reads as the chart: every staff member's slots and the day's booked slots.
    const qint64 bareStaff = BenchTiming::bestNs(5, [&] {
        BenchTiming::rowsOf(sdm, SpaCalendar::StaffSlotsSql());
        BenchTiming::rowsOf(sdm, SpaCalendar::StaffBookedSql(sdm.DB.dialect(), first.addDays(3)));
    });
    spaLine(kind, "  staff chart beside its two statements read bare", staff, bareStaff);
    // The day's bookings by staff member and slot, each with its room's number as its text.
    QList<BareMark> staffMarks;
    for (int p = 1; p <= kStaff; ++p)
        for (int b = 0; b < 4; ++b)
            for (int k = 0; k < 2; ++k)
                staffMarks.append({p - 1, bookedSlot(p, b) + k, QString::number(1 + b)});
    const qint64 bareStaffDrawn = BenchTiming::bestNs(5, [&] {
        BenchTiming::rowsOf(sdm, SpaCalendar::StaffSlotsSql());
        BenchTiming::rowsOf(sdm, SpaCalendar::StaffBookedSql(sdm.DB.dialect(), first.addDays(3)));
        bareCellsDrawn(form.DBChart1->size(), kStaff, 20, staffMarks);
    });
    spaLine(kind, "  staff chart beside its two statements read and its cells drawn bare", staff,
            bareStaffDrawn);
    form.close();
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerCompanySchema();
    registerCompanyForms();
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
