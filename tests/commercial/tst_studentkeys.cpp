// The student register by the keys on both kinds: a student typed from the window the menu
// opens, with a card number, its dates typed whole, the spending days ticked by "Hepsini Seç"
// and a password, saved with Alt+K; the student's account carries the card number; the window
// fits the smallest screen, and what was typed shows whole in its fields.
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

#include "AllSubsystems.h"
#include "FormRoad.h"
#include "TestDb.h"
#include "UserInput.h"
#include "WorkstationScreen.h"
#include "secrets/Secrets.h"
#include "student/TFOGRENCI.h"

using namespace Qt::StringLiterals;

class tst_StudentKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void studentWithCard_data() { TestDb::addEngineRows(); }
    void studentWithCard();
};

void tst_StudentKeys::studentWithCard()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const FormRoad::WindowsFreed freed;
    auto *f = FormRoad::openFromMenu<TFOGRENCI>(sdm, "TFOGRENCI", "FOGRENCI");
    QVERIFY(f);
    // The register's pages fit the smallest screen with the window's frame.
    QVERIFY2(
        f->frameGeometry().height() <= 768 && f->frameGeometry().width() <= 1024,
        qPrintable(u"%1x%2"_s.arg(f->frameGeometry().width()).arg(f->frameGeometry().height())));
    const FormRoad::RoadCount figures{"student with a card"};
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    const auto field = [f](const char *name) {
        return f->findChild<QWidget *>(QLatin1String(name));
    };
    FormRoad::tabToAndSelect(f, field("DBNumarasi"));
    UserInput::type(f, u"1207{Tab}Zeynep{Tab}Şahin"_s);
    FormRoad::tabToAndSelect(f, field("DBTCKimlikNo"));
    UserInput::type(f, u"12345678901{Tab}01.09.2026"_s);
    FormRoad::tabToAndSelect(f, field("DBKartNo"));
    UserInput::type(f, u"KART-77"_s);
    FormRoad::tabTo(f, f->ESifre);
    UserInput::type(f, u"okul99"_s);
    FormRoad::pressByTab(f, field("BtnHepsiniSec"));
    FormRoad::tabTo(f, field("DBYemekhaneBas"));
    UserInput::type(f, u"01.09.2026{Tab}30.06.2027"_s);
    // Each field as wide as what was typed into it.
    for (const char *name : {"DBNumarasi", "DBAdi", "DBSoyadi", "DBTCKimlikNo", "DBKayitTarih",
                             "DBKartNo", "DBYemekhaneBas", "DBYemekhaneSon"}) {
        QWidget *w = field(name);
        auto *box = qobject_cast<QLineEdit *>(w);
        if (auto *date = qobject_cast<QDateEdit *>(w))
            box = date->findChild<QLineEdit *>();
        QVERIFY2(box && !box->text().isEmpty(), name);
        const int room = box->contentsRect().width() - box->textMargins().left() -
                         box->textMargins().right() - 4;
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= room,
                 qPrintable(u"%1 shows \"%2\" in %3 px"_s.arg(QLatin1String(name), box->text())
                                .arg(box->width())));
    }
    UserInput::type(f, u"{Alt+K}"_s);
    QString why;
    QVERIFY2(co.promptsClean(&why), qPrintable(why));
    const QStringList student = FormRoad::rows(
        sdm.DB, u"SELECT Numarasi, Adi, Soyadi, KartNo, HI1, HI2, HI3, HI4, HI5, CARIID, "_s +
                    sdm.DB.dialect().quoteIdentifier(u"TCKimlik No"_s) + u" FROM OGRENCI"_s);
    QCOMPARE(student.size(), 1);
    const QString account = student.first().section(QLatin1Char('|'), 9, 9);
    QCOMPARE(student.first(),
             u"1207|Zeynep|Şahin|KART-77|1|1|1|1|1|"_s + account + u"|12345678901"_s);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT KODU, KARTNO, UNVANI, TIP FROM OMK_CARI WHERE "
                                    "CARIID="_s +
                                        account),
             QStringList{u"1207|KART-77|Zeynep Şahin|CARI"_s});
    QCOMPARE(
        FormRoad::rows(sdm.DB, u"SELECT Kayit_Tarih, YemekhaneBas, YemekhaneSon FROM OGRENCI"_s),
        QStringList{u"2026-09-01|2026-09-01|2027-06-30"_s});
    QVERIFY(PasswordHash::verify(sdm.DB.scalar(u"SELECT Sifre FROM OGRENCI"_s).toString(),
                                 u"okul99"_s));
    UserInput::type(f, u"{Esc}"_s);
}

OMK_TEST_MAIN_ON_WORKSTATION_SCREEN(tst_StudentKeys)
#include "tst_studentkeys.moc"
