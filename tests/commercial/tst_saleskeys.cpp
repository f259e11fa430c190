// The sales office by the keys on both kinds: a tracking record typed from the window the
// menu opens, with a meeting typed into its meetings grid, saved with Alt+K.
#include <QTabWidget>
#include <QTest>

#include "AllSubsystems.h"
#include "FormRoad.h"
#include "TestDb.h"
#include "UserInput.h"
#include "grid/GridView.h"
#include "sales/TFSTAKIP.h"

using namespace Qt::StringLiterals;

namespace {

// The caption of the meetings grid's current column.
QString meetingColumn(TFSTAKIP *f)
{
    return f->DBGorusme->model()
        ->headerData(f->DBGorusme->currentIndex().column(), Qt::Horizontal)
        .toString();
}

} // namespace

class tst_SalesKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void trackingRecordWithMeeting_data() { TestDb::addEngineRows(); }
    void trackingRecordWithMeeting();
};

void tst_SalesKeys::trackingRecordWithMeeting()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    auto *f = FormRoad::openFromMenu<TFSTAKIP>(sdm, "TFSTAKIP", "FSTAKIP");
    QVERIFY(f);
    const FormRoad::RoadCount figures{"tracking record with a meeting"};
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    FormRoad::tabToAndSelect(f, f->findChild<QWidget *>(u"DBProjeAdi"_s));
    UserInput::type(f, u"Kongre"_s);
    FormRoad::toPage(f, f->PCDetay, f->TSGorusme);
    FormRoad::tabTo(f, f->DBGorusme);
    // Enter in the empty grid starts a meeting on today's date; Enter walks past the date and
    // the time to the place, the kind and the summary, each typed.
    UserInput::type(f, u"{Enter}"_s);
    QCOMPARE(f->tGorusme->State(), DataSetState::Insert);
    for (int i = 0; i < 6 && meetingColumn(f) != u"Görüşme Yeri"_s; ++i)
        UserInput::type(f, u"{Enter}"_s);
    UserInput::type(f, u"Otel{Enter}"_s);
    UserInput::type(f, u"YUZYUZE{Enter}Fiyat konuşuldu{Enter}"_s);
    UserInput::type(f, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    const QStringList record = FormRoad::rows(sdm.DB, u"SELECT STAKIPID, PROJEADI, DURUM FROM "
                                                      "STSTAKIP"_s);
    QCOMPARE(record.size(), 1);
    const QString key = record.first().section(QLatin1Char('|'), 0, 0);
    QCOMPARE(record.first(), key + u"|Kongre|OPEN"_s);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT STAKIPID, RANDEVU, YER, TUR, OZET FROM STGORUSME"_s),
             QStringList{key + u"|0|Otel|YUZYUZE|Fiyat konuşuldu"_s});
    QCOMPARE(sdm.DB.scalar(u"SELECT TARIH FROM STGORUSME"_s).toDate(), QDate::currentDate());
    UserInput::type(f, u"{Esc}"_s);
}

QTEST_MAIN(tst_SalesKeys)
#include "tst_saleskeys.moc"
