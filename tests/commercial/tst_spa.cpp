// The spa's definitions window on both kinds: the slots made on a first opening, "Gün Ekle"
// after the last working day, bookings dragged on the chart with the slots they mark and the
// refused drags, the chart's room and staff filter, treatments linked to a staff member and
// a room, and the staff chart's hint; the chart's cells as drawn.
#include <QDateEdit>
#include <QPushButton>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "AllSubsystems.h"
#include "RowsText.h"
#include "TestDb.h"
#include "data/TDDSet.h"
#include "grid/GridView.h"
#include "spa/SlotChart.h"
#include "spa/SpaCalendar.h"
#include "spa/TFTHTanim.h"

using namespace Qt::StringLiterals;

namespace {

const QDate kDay1(2027, 3, 1);
const QDate kDay2(2027, 3, 2);

// The slot times the window makes, as the test counts them: 09:00 and every half hour.
QTime slotAt(int i)
{
    return QTime(9, 0).addSecs(i * 1800);
}

QString hhmm(const QVariant &stored)
{
    return SpaCalendar::timeOf(stored).toString(u"HH:mm"_s);
}

// Two working days, staff Ayşe (1) and Banu (2), rooms "Oda A" (1) and "Oda B" (2) and the
// treatments "Masaj" (1), "Kese" (2), "Cilt" (3); the window shown on the two days.
struct SpaCompany
{
    TestCompany co;
    TFSDM &sdm;
    explicit SpaCompany(DbKind kind, bool fixture = true) : co(kind), sdm(co.createSdm())
    {
        if (!fixture)
            return;
        for (const QDate &d : {kDay1, kDay2})
            exec(u"INSERT INTO THTAKVIM (TARIH) VALUES ("_s + sdm.DateSqlLiteral(d) + u")"_s);
        exec(u"INSERT INTO THPERS (PERSID, PERSADI, SIRANO) VALUES (1, 'Ayşe', 2), "
             "(2, 'Banu', 1)"_s);
        exec(u"INSERT INTO THODA (ODAID, ODAADI) VALUES (1, 'Oda A'), (2, 'Oda B')"_s);
        exec(u"INSERT INTO THBAKIM (BAKIMID, BAKIMADI) VALUES (1, 'Masaj'), (2, 'Kese'), "
             "(3, 'Cilt')"_s);
    }
    void exec(const QString &sql) { sdm.DB.exec(sql); }
    QVariant value(const QString &sql) { return sdm.DB.scalar(sql); }
    // Every scripted reply used and no prompt failed; else why, in the log.
    bool clean()
    {
        QString why;
        return co.promptsClean(&why) || (qWarning("%s", qPrintable(why)), false);
    }
};

void showOnFixtureDays(TFTHTanim &f)
{
    f.resize(960, 640);
    f.show();
    f.PC->setCurrentWidget(f.TSRezervasyon);
    QCoreApplication::processEvents(); // the page laid out, the chart at its size
    f.DTBas->setDate(kDay1);
    f.DTBit->setDate(kDay2);
    f.BitBtn4Click();
}

// The booked cells of a chart as "column HH:MM", in the order drawn.
QStringList markedCells(SlotChart *chart)
{
    QStringList out;
    for (const SlotChart::Mark &m : chart->marks())
        out << QString::number(m.column) + u" "_s + chart->rowLabels().at(m.row);
    return out;
}

QPoint cellCentre(SlotChart *chart, int column, int row)
{
    return chart->cellRect(column, row).center();
}

} // namespace

class tst_Spa : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerCompanySchema();
        registerCompanyForms();
    }
    void timeRead_data();
    void timeRead();
    void slotsMadeOnce_data() { TestDb::addEngineRows(); }
    void slotsMadeOnce();
    void dayAdded_data();
    void dayAdded();
    void dragBooking_data();
    void dragBooking();
    void chartFilter_data();
    void chartFilter();
    void treatmentsLinked_data() { TestDb::addEngineRows(); }
    void treatmentsLinked();
    void typedRowKeptOnEscape_data() { TestDb::addEngineRows(); }
    void typedRowKeptOnEscape();
    void staffChartHint_data() { TestDb::addEngineRows(); }
    void staffChartHint();
    void cellsDrawn_data();
    void cellsDrawn();
};

void tst_Spa::timeRead_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QTime>("time");
    QTest::newRow("file kind") << QVariant(u"1899-12-30 09:30:00"_s) << QTime(9, 30);
    QTest::newRow("file kind midnight") << QVariant(u"1899-12-30"_s) << QTime(0, 0);
    QTest::newRow("server ISO style") << QVariant(u"1899-12-30 18:30:00"_s) << QTime(18, 30);
    QTest::newRow("server SQL style") << QVariant(u"12/30/1899 10:00:00"_s) << QTime(10, 0);
    QTest::newRow("server date-time")
        << QVariant(QDateTime(QDate(1899, 12, 30), QTime(11, 30))) << QTime(11, 30);
    QTest::newRow("none") << QVariant() << QTime();
}

void tst_Spa::timeRead()
{
    QFETCH(QVariant, stored);
    QFETCH(QTime, time);
    QCOMPARE(SpaCalendar::timeOf(stored), time);
}

void tst_Spa::slotsMadeOnce()
{
    QFETCH(DbKind, kind);
    SpaCompany c(kind, false);
    QStringList expected;
    for (int i = 0; i < 20; ++i)
        expected << slotAt(i).toString(u"HH:mm"_s);
    QCOMPARE(expected.last(), u"18:30"_s);
    for (int opening = 0; opening < 2; ++opening) {
        TFTHTanim f;
        f.show();
        QStringList stored;
        QSqlQuery q = c.sdm.DB.exec(u"SELECT SAAT FROM THSAAT ORDER BY SAAT"_s);
        while (q.next())
            stored << hhmm(q.value(0));
        QCOMPARE(stored, expected);
        // The slot list shows them as hours and minutes.
        QCOMPARE(f.DBGSaat->model()->rowCount(), 20);
        QCOMPARE(f.DBGSaat->model()->index(0, 0).data().toString(), u"09:00"_s);
        QCOMPARE(f.DBGSaat->model()->index(19, 0).data().toString(), u"18:30"_s);
        f.close();
    }
    QVERIFY(c.clean());
}

void tst_Spa::dayAdded_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QList<QDate>>("added");
    const QDate today = QDate::currentDate();
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        QTest::newRow(qPrintable(e + "empty calendar"))
            << k << QDate() << QList<QDate>{today, today.addDays(1)};
        // A calendar ending at a month's last day goes on into the next month.
        QTest::newRow(qPrintable(e + "after the last day"))
            << k << QDate(2027, 2, 28) << QList<QDate>{QDate(2027, 3, 1), QDate(2027, 3, 2)};
    }
}

void tst_Spa::dayAdded()
{
    QFETCH(DbKind, kind);
    QFETCH(QDate, last);
    QFETCH(QList<QDate>, added);
    SpaCompany c(kind, false);
    if (last.isValid()) {
        c.exec(u"INSERT INTO THTAKVIM (TARIH) VALUES ("_s + c.sdm.DateSqlLiteral(last.addDays(-3)) +
               u"), ("_s + c.sdm.DateSqlLiteral(last) + u")"_s);
    }
    TFTHTanim f;
    f.show();
    const int before = f.tTHTakvim->RecordCount();
    f.Panel1->click();
    f.Panel1->click();
    QList<QDate> stored;
    QSqlQuery q = c.sdm.DB.exec(u"SELECT TARIH FROM THTAKVIM ORDER BY TARIH"_s);
    while (q.next())
        stored << q.value(0).toDate();
    QCOMPARE(stored.mid(stored.size() - 2), added);
    QCOMPARE(stored.size(), before + 2);
    // The list shows the day added last as its current row.
    QCOMPARE(f.tTHTakvim->RecordCount(), before + 2);
    QCOMPARE(f.tTHTakvim->FieldByName(u"TARIH"_s).AsDate(), added.last());
    QVERIFY(c.clean());
}

void tst_Spa::dragBooking_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QPoint>("from"); // (day column, slot row)
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("marked");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // 10:00 to 11:00: the slot released on is not booked.
        QTest::newRow(qPrintable(e + "ten to eleven"))
            << k << QPoint(0, 2) << QPoint(0, 4) << QString()
            << QStringList{u"0 10:00"_s, u"0 10:30"_s};
        QTest::newRow(qPrintable(e + "last slots of the second day"))
            << k << QPoint(1, 16) << QPoint(1, 19) << QString()
            << QStringList{u"1 17:00"_s, u"1 17:30"_s, u"1 18:00"_s};
        QTest::newRow(qPrintable(e + "reversed"))
            << k << QPoint(0, 4) << QPoint(0, 2) << u"bitiş saati başlangıç saatinden sonra"_s
            << QStringList();
        QTest::newRow(qPrintable(e + "one point"))
            << k << QPoint(0, 3) << QPoint(0, 3) << u"bitiş saati başlangıç saatinden sonra"_s
            << QStringList();
        QTest::newRow(qPrintable(e + "into the next day"))
            << k << QPoint(0, 2) << QPoint(1, 4) << u"tek bir gün içinde"_s << QStringList();
    }
}

void tst_Spa::dragBooking()
{
    QFETCH(DbKind, kind);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, refusal);
    QFETCH(QStringList, marked);
    SpaCompany c(kind);
    TFTHTanim f;
    showOnFixtureDays(f);
    QCOMPARE(f.ChartDays(), (QList<QDate>{kDay1, kDay2}));
    QCOMPARE(f.Chart1->columnLabels(), (QStringList{u"01.Mar"_s, u"02.Mar"_s}));
    f.tFiltre->FieldByName(u"PERSID"_s).SetValue(2);
    f.tFiltre->FieldByName(u"ODAID"_s).SetValue(1);
    f.tFiltre->FieldByName(u"BAKIMID"_s).SetValue(3);
    f.tFiltre->FieldByName(u"THREZID"_s).SetValue(7);
    if (!refusal.isEmpty())
        c.co.reply({uR"({"box":"ok","expect":"%1"})"_s.arg(refusal)});

    QTest::mousePress(f.Chart1, Qt::LeftButton, {}, cellCentre(f.Chart1, from.x(), from.y()));
    const QString startText = u"  BAS REC :%1 TARIH SAAT : %2/%3"_s.arg(
        QString::number(from.x() * 20 + from.y()),
        f.ChartDays().at(from.x()).toString(u"dd.MM.yyyy"_s),
        slotAt(from.y()).toString(u"HH:mm"_s));
    QCOMPARE(f.StatusBar1->text(), startText);
    QTest::mouseRelease(f.Chart1, Qt::LeftButton, {}, cellCentre(f.Chart1, to.x(), to.y()));
    QVERIFY(c.clean());

    QStringList rows;
    QSqlQuery q = c.sdm.DB.exec(
        u"SELECT TARIH, SAAT1, SAAT2, PERSID, ODAID, BAKIMID, THREZID FROM THREZISL"_s);
    while (q.next())
        rows << q.value(0).toDate().toString(Qt::ISODate) + u" "_s + hhmm(q.value(1)) + u"-"_s +
                    hhmm(q.value(2)) + u" "_s +
                    QStringList{q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                                q.value(6).toString()}
                        .join(u","_s);
    if (refusal.isEmpty()) {
        const QString day = f.ChartDays().at(from.x()).toString(Qt::ISODate);
        QCOMPARE(rows, QStringList{day + u" "_s + slotAt(from.y()).toString(u"HH:mm"_s) + u"-"_s +
                                   slotAt(to.y()).toString(u"HH:mm"_s) + u" 2,1,3,7"_s});
    } else {
        QCOMPARE(rows, QStringList());
    }
    // The chart drawn again shows the booked slots, and a press on one tells its booking.
    QCOMPARE(markedCells(f.Chart1), marked);
    if (!marked.isEmpty()) {
        QTest::mousePress(f.Chart1, Qt::LeftButton, {}, cellCentre(f.Chart1, from.x(), from.y()));
        QCOMPARE(f.StatusBar1->text(),
                 u"  yes:%1  krm:0  data:%2"_s.arg(from.x() * 20 + from.y())
                     .arg(c.value(u"SELECT THREZISLID FROM THREZISL"_s).toString()));
        QTest::mouseRelease(f.Chart1, Qt::LeftButton, {}, QPoint(1, 1)); // off the cells
        QCOMPARE(c.value(u"SELECT COUNT(*) FROM THREZISL"_s).toInt(), 1);
    }
}

void tst_Spa::chartFilter_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<qint64>("staff");
    QTest::addColumn<QStringList>("marked");
    for (DbKind k : {DbKind::File, DbKind::Server}) {
        const QString e = TestDb::engineName(k) + QLatin1Char(' ');
        // Ayşe in room A 10:00-11:00 on the first day, Banu in room B 10:30-11:30 on the same
        // day (the two overlap) and in room A 09:00-09:30 on the second.
        QTest::newRow(qPrintable(e + "no filter"))
            << k << qint64(0) << qint64(0)
            << QStringList{u"0 10:00"_s, u"0 10:30"_s, u"0 10:30"_s, u"0 11:00"_s, u"1 09:00"_s};
        QTest::newRow(qPrintable(e + "room A"))
            << k << qint64(1) << qint64(0) << QStringList{u"0 10:00"_s, u"0 10:30"_s, u"1 09:00"_s};
        QTest::newRow(qPrintable(e + "room B"))
            << k << qint64(2) << qint64(0) << QStringList{u"0 10:30"_s, u"0 11:00"_s};
        QTest::newRow(qPrintable(e + "room A, Banu"))
            << k << qint64(1) << qint64(2) << QStringList{u"1 09:00"_s};
    }
}

void tst_Spa::chartFilter()
{
    QFETCH(DbKind, kind);
    QFETCH(qint64, room);
    QFETCH(qint64, staff);
    QFETCH(QStringList, marked);
    SpaCompany c(kind);
    TFTHTanim f;
    showOnFixtureDays(f);
    SpaCalendar::Book(c.sdm.DB, kDay1, QTime(10, 0), kDay1, QTime(11, 0), {1, 1, 0, 1});
    SpaCalendar::Book(c.sdm.DB, kDay1, QTime(10, 30), kDay1, QTime(11, 30), {2, 2, 0, 1});
    SpaCalendar::Book(c.sdm.DB, kDay2, QTime(9, 0), kDay2, QTime(9, 30), {2, 1, 0, 1});
    // A booking outside the chart's days is not drawn.
    SpaCalendar::Book(c.sdm.DB, kDay2.addDays(1), QTime(9, 0), kDay2.addDays(1), QTime(12, 0),
                      {1, 1, 0, 1});
    if (room)
        f.tFiltre->FieldByName(u"ODAID"_s).SetValue(room);
    if (staff)
        f.tFiltre->FieldByName(u"PERSID"_s).SetValue(staff);
    f.BitBtn4Click();
    QCOMPARE(markedCells(f.Chart1), marked);
    // The buttons at the pickers empty the filter again.
    f.BitBtn5->click();
    f.BitBtn6->click();
    QCOMPARE(f.CurrentFilter().odaId, qint64(0));
    QCOMPARE(f.CurrentFilter().persId, qint64(0));
    f.BitBtn4Click();
    QCOMPARE(markedCells(f.Chart1).size(), 5);
    // Nor is a booking within the chart's dates on a day that is no working day.
    f.DTBit->setDate(kDay2.addDays(1));
    f.BitBtn4Click();
    QCOMPARE(markedCells(f.Chart1).size(), 5);
    QCOMPARE(f.Chart1->columnLabels().size(), 2);
    QVERIFY(c.clean());
}

void tst_Spa::treatmentsLinked()
{
    QFETCH(DbKind, kind);
    SpaCompany c(kind);
    TFTHTanim f;
    f.show();
    // Banu (first by her position) and room B; the treatments Masaj and Cilt selected, the
    // current row Kese counting as selected too.
    f.DBGPers->setCurrentIndex(f.DBGPers->model()->index(0, 0));
    f.DBGOda->setCurrentIndex(f.DBGOda->model()->index(1, 0));
    const auto select = [&f](const QList<int> &rows, int current) {
        f.DBGBakim->setCurrentIndex(f.DBGBakim->model()->index(current, 0));
        for (int r : rows)
            f.DBGBakim->selectionModel()->select(f.DBGBakim->model()->index(r, 0),
                                                 QItemSelectionModel::Select |
                                                     QItemSelectionModel::Rows);
    };
    select({0, 2}, 1);
    c.co.reply({uR"({"box":"yes","expect":"Seçilen personele seçilen bakımlar eklenecektir"})"_s});
    f.BitBtn1->click();
    select({2}, 2);
    c.co.reply({uR"({"box":"no","expect":"Seçilen odaya seçilen bakımlar eklenecektir"})"_s});
    f.BitBtn2->click();
    select({0}, 0);
    c.co.reply({uR"({"box":"yes","expect":"Seçilen odaya seçilen bakımlar eklenecektir"})"_s});
    f.BitBtn2->click();
    QVERIFY(c.clean());
    QCOMPARE(rowsText(c.sdm.DB, u"SELECT PERSID, BAKIMID FROM THPERSBAKIM ORDER BY PERSBAKIMID"_s),
             u"2 3 | 2 2 | 2 1"_s);
    QCOMPARE(rowsText(c.sdm.DB, u"SELECT ODAID, BAKIMID FROM THODABAKIM"_s), u"2 1"_s);
    QVERIFY(f.DBGBakim->selectionModel()->selectedRows().isEmpty());
    // The link list of the staff member shows the names.
    QCOMPARE(f.tTHPersBakim->RecordCount(), 3);
    QCOMPARE(f.DBGPersBakim->model()->index(0, 0).data().toString(), u"Cilt"_s);
}

// A room typed into its grid and not yet left is stored when Esc closes the window, with its
// id from the counter; the window shown again opens its lists again.
void tst_Spa::typedRowKeptOnEscape()
{
    QFETCH(DbKind, kind);
    SpaCompany c(kind, false);
    TFTHTanim f;
    f.show();
    f.tTHOda->Append();
    QAbstractItemModel *rooms = f.DBGOda->model();
    QVERIFY(rooms->setData(rooms->index(rooms->rowCount() - 1, 0), u"Oda C"_s));
    QCOMPARE(c.value(u"SELECT COUNT(*) FROM THODA"_s).toInt(), 0);
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QCOMPARE(rowsText(c.sdm.DB, u"SELECT ODAADI FROM THODA"_s), u"Oda C"_s);
    QVERIFY(c.value(u"SELECT ODAID FROM THODA"_s).toLongLong() > 0);
    f.show();
    QCOMPARE(f.tTHOda->RecordCount(), 1);
    QVERIFY(f.tFiltre->IsEditing());
    QVERIFY(c.clean());
}

void tst_Spa::staffChartHint()
{
    QFETCH(DbKind, kind);
    SpaCompany c(kind);
    c.exec(u"INSERT INTO THPERS (PERSID, PERSADI, SIRANO) VALUES (3, '', 3)"_s);
    TFTHTanim f;
    f.resize(960, 640);
    f.show();
    SpaCalendar::Book(c.sdm.DB, kDay1, QTime(10, 0), kDay1, QTime(11, 0), {1, 2, 0, 1});
    SpaCalendar::Book(c.sdm.DB, kDay2, QTime(9, 0), kDay2, QTime(9, 30), {2, 1, 0, 1});
    f.DTGun->setDate(kDay1);
    f.PC->setCurrentWidget(f.TSPersonel);
    QCoreApplication::processEvents();
    f.BitBtn8Click();
    // By position: Banu, Ayşe, then the unnamed one by her number.
    QCOMPARE(f.DBChart1->columnLabels(), (QStringList{u"Banu"_s, u"Ayşe"_s, u"3"_s}));
    QCOMPARE(markedCells(f.DBChart1), (QStringList{u"1 10:00"_s, u"1 10:30"_s}));
    QCOMPARE(f.DBChart1->marks().first().text, u"2"_s);
    QTest::mouseClick(f.DBChart1, Qt::LeftButton, {}, cellCentre(f.DBChart1, 1, 3));
    QCOMPARE(f.DBChart1->toolTip(), u" Oda  : Oda B Pers : Ayşe"_s);
    QTest::mouseClick(f.DBChart1, Qt::LeftButton, {}, cellCentre(f.DBChart1, 0, 3));
    QCOMPARE(f.DBChart1->toolTip(), QString());
    QVERIFY(c.clean());
}

void tst_Spa::cellsDrawn_data()
{
    // A chart of 3 columns by 4 rows: slots at (0,0), (0,1), (1,1), (2,3); (0,1) booked twice,
    // (2,3) once, and (2,2), which is no slot, once; (1,0) is no slot. Each case is a pixel of a cell, given from its
    // inner rectangle (the cell less 2 pixels a side across, 1 down), and its colour.
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("red");
    const struct
    {
        const char *name;
        QPoint cell;
        const char *where;
        bool red;
    } cases[] = {
        {"free slot: top left corner outlined", {0, 0}, "topLeft", true},
        {"free slot: right side outlined", {0, 0}, "right", true},
        {"free slot: bottom side outlined", {0, 0}, "bottom", true},
        {"free slot: inside left white", {0, 0}, "centre", false},
        {"free slot: left of its outline white", {0, 0}, "outsideLeft", false},
        {"free slot: beyond its outline white", {0, 0}, "outsideRight", false},
        {"slot booked twice: inside filled", {0, 1}, "centre", true},
        {"slot booked twice: outline's far corner", {0, 1}, "bottomRight", true},
        {"slot booked twice: beyond it white", {0, 1}, "outsideRight", false},
        {"free slot next to a booked one: inside white", {1, 1}, "centre", false},
        {"booked slot in the last column and row: inside filled", {2, 3}, "centre", true},
        {"no slot: white", {1, 0}, "centre", false},
        {"no slot: where an outline would be, white", {1, 0}, "topLeft", false},
        {"booked cell that is no slot: inside filled", {2, 2}, "centre", true},
        {"booked cell that is no slot: its outline's far corner", {2, 2}, "bottomRight", true},
    };
    for (const auto &c : cases)
        QTest::newRow(c.name) << c.cell << QString::fromLatin1(c.where) << c.red;
}

void tst_Spa::cellsDrawn()
{
    QFETCH(QPoint, cell);
    QFETCH(QString, where);
    QFETCH(bool, red);
    SlotChart chart;
    chart.resize(400, 300);
    chart.setAxes({u"a"_s, u"b"_s, u"c"_s}, {u"09:00"_s, u"09:30"_s, u"10:00"_s, u"10:30"_s});
    chart.setSlots({{0, 0}, {0, 1}, {1, 1}, {2, 3}});
    chart.setMarks(
        {{0, 1, QString(), 1}, {0, 1, QString(), 2}, {2, 3, QString(), 3}, {2, 2, QString(), 4}});
    QImage image(chart.size(), QImage::Format_RGB32);
    chart.render(&image);
    const QRect r = chart.cellRect(cell.x(), cell.y()).adjusted(2, 1, -2, -1);
    // The outline covers the inner rectangle and one pixel more to the right and below.
    const QMap<QString, QPoint> at{{u"topLeft"_s, r.topLeft()},
                                   {u"right"_s, {r.right() + 1, r.center().y()}},
                                   {u"bottom"_s, {r.center().x(), r.bottom() + 1}},
                                   {u"bottomRight"_s, r.bottomRight() + QPoint(1, 1)},
                                   {u"centre"_s, r.center()},
                                   {u"outsideLeft"_s, {r.left() - 1, r.center().y()}},
                                   {u"outsideRight"_s, {r.right() + 2, r.center().y()}}};
    QVERIFY(at.contains(where));
    const QColor seen = image.pixelColor(at.value(where));
    QCOMPARE(seen, red ? QColor(200, 30, 30) : QColor(Qt::white));
}

QTEST_MAIN(tst_Spa)
#include "tst_spa.moc"
