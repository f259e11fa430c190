// The spa's definitions by the keys on both kinds, from the main menu's item "Tanımlar": a
// staff member typed into the staff grid and linked to a treatment in the same opening, a
// working day added with "Gün Ekle", the staff member and a room chosen in the booking
// chart's filter, the chart made with "Grafiği Hazırla", and an appointment booked by
// dragging the mouse over the chart (the chart takes no keys); closed with "Kapat".
#include <QDateEdit>
#include <QTabWidget>
#include <QTest>

#include "AllSubsystems.h"
#include "FormRoad.h"
#include "../shell/MainWindowTestSupport.h"
#include "TestDb.h"
#include "UserInput.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "grid/GridView.h"
#include "spa/SlotChart.h"
#include "spa/SpaCalendar.h"
#include "spa/TFTHTanim.h"

using namespace Qt::StringLiterals;

class tst_SpaKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerCompanySchema();
        registerCompanyForms();
    }
    void cleanup() { MainTest::reset(); }
    void bookingFromTheMenu_data() { TestDb::addEngineRows(); }
    void bookingFromTheMenu();
};

namespace {

// In the window the menu opened: everything of the road but its opening.
void spaRoad(TFTHTanim *f, TFSDM &sdm)
{
    QVERIFY(UserInput::showActive(f));
    // The window fits a 1024x768 screen with its frame.
    QVERIFY2(
        f->frameGeometry().width() <= 1024 && f->frameGeometry().height() <= 768,
        qPrintable(u"%1x%2"_s.arg(f->frameGeometry().width()).arg(f->frameGeometry().height())));
    QCOMPARE(f->PC->currentWidget(), f->TSTanim);
    // A staff member typed into the staff grid.
    FormRoad::tabTo(f, f->DBGPers);
    // Enter in the empty grid begins a row; Home goes back to its first cell, the name.
    UserInput::type(f, u"{Enter}{Home}Banu{Enter}"_s);
    // Linked to the treatment in the same opening: the treatment's row, then the button.
    FormRoad::tabTo(f, f->DBGBakim);
    QCOMPARE(f->DBGBakim->currentIndex().row(), 0);
    FormRoad::pressByTab(f, f->BitBtn1);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT P.PERSADI, B.BAKIMADI FROM THPERSBAKIM L JOIN "
                                    "THPERS P ON P.PERSID = L.PERSID JOIN THBAKIM B ON "
                                    "B.BAKIMID = L.BAKIMID"_s),
             QStringList{u"Banu|Masaj"_s});
    QCOMPARE(f->DBGPersBakim->model()->rowCount(), 1);
    FormRoad::toPage(f, f->PC, f->TSTakvim);
    FormRoad::pressByTab(f, f->Panel1);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT TARIH FROM THTAKVIM"_s),
             QStringList{QDate::currentDate().toString(Qt::ISODate)});
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT PERSADI FROM THPERS"_s), QStringList{u"Banu"_s});

    FormRoad::toPage(f, f->PC, f->TSRezervasyon);
    // Each picker's list opened by Alt+Down, its name taken by the arrows and Enter.
    for (const auto &[picker, name] :
         {std::pair{f->DBLOda, u"Oda B"_s}, std::pair{f->DBLPers, u"Banu"_s},
          std::pair{f->DBLBakim, u"Masaj"_s}}) {
        FormRoad::tabTo(f, picker);
        UserInput::type(f, u"{Alt+Down}"_s);
        FormRoad::takeFromOpenList(picker, picker->findText(name));
        QCOMPARE(picker->currentText(), name);
    }
    FormRoad::pressByTab(f, f->BitBtn4);
    QCOMPARE(f->ChartDays(), QList<QDate>{QDate::currentDate()});
    // 10:00 down to 11:00 books 10:00 and 10:30.
    UserInput::drag(f->Chart1, f->Chart1->cellRect(0, 2).center(),
                    f->Chart1->cellRect(0, 4).center());
    const QString banu =
        sdm.DB.scalar(u"SELECT PERSID FROM THPERS WHERE PERSADI='Banu'"_s).toString();
    QStringList booked;
    QSqlQuery q = sdm.DB.exec(u"SELECT TARIH, SAAT1, SAAT2, PERSID, ODAID, BAKIMID FROM "
                              "THREZISL"_s);
    while (q.next())
        booked << q.value(0).toDate().toString(Qt::ISODate) + u" "_s +
                      SpaCalendar::timeOf(q.value(1)).toString(u"HH:mm"_s) + u"-"_s +
                      SpaCalendar::timeOf(q.value(2)).toString(u"HH:mm"_s) + u" "_s +
                      q.value(3).toString() + u" "_s + q.value(4).toString() + u" "_s +
                      q.value(5).toString();
    QCOMPARE(booked, QStringList{QDate::currentDate().toString(Qt::ISODate) + u" 10:00-11:00 "_s +
                                 banu + u" 2 1"_s});
    QCOMPARE(f->Chart1->marks().size(), 2);
    FormRoad::pressByTab(f, f->BitBtn3);
}

} // namespace

void tst_SpaKeys::bookingFromTheMenu()
{
    QFETCH(DbKind, kind);
    MainTest::standInLogin();
    MainTest::MainCompany c(kind);
    c.sdm.DB.exec(u"INSERT INTO THODA (ODAID, ODAADI) VALUES (1, 'Oda A'), (2, 'Oda B')"_s);
    c.sdm.DB.exec(u"INSERT INTO THBAKIM (BAKIMID, BAKIMADI) VALUES (1, 'Masaj')"_s);
    QVERIFY(c.start());
    QVERIFY(UserInput::showActive(c.w.get()));
    QAction *item = MainTest::byPath(*c.w, u"Fatura>Tanımlar"_s);
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    const FormRoad::RoadCount figures{"spa booking"};
    bool walked = false;
    FormRoad::whenShown("FTHTanim", [&](QWidget *w) {
        const FormRoad::DoneAtEnd end{w};
        auto *f = qobject_cast<TFTHTanim *>(w);
        QVERIFY(f);
        spaRoad(f, c.sdm);
        walked = !QTest::currentTestFailed();
    });
    // The item opens the window modally; the road runs while it is shown.
    c.co.reply(
        {uR"({"window":"FTHTanim"})"_s,
         uR"({"box":"yes","expect":"Seçilen personele seçilen bakımlar eklenecektir. Emin misiniz?"})"_s});
    item->trigger();
    QVERIFY2(walked, qPrintable(c.why()));
    QVERIFY(!Forms::FindForm(u"FTHTanim"_s) || !Forms::FindForm(u"FTHTanim"_s)->isVisible());
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
}

QTEST_MAIN(tst_SpaKeys)
#include "tst_spakeys.moc"
