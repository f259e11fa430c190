// The document windows on both engines, opened by their menu items' routine: a new document
// saved with its head unfinished is refused by its document, which names the field a person
// should go to, and the window moves the focus from where it was to the control it made for
// that field; nothing is written.
#include <QTest>

#include "AllSubsystems.h"
#include "FormRoad.h"
#include "ShownBoxes.h"
#include "TFDM.h"
#include "TestDb.h"
#include "UserInput.h"
#include "forms/TFStdOMK.h"

using namespace Qt::StringLiterals;

class tst_DocumentWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void refusalFocusesTheFieldsControl_data();
    void refusalFocusesTheFieldsControl();
};

void tst_DocumentWindows::refusalFocusesTheFieldsControl_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("formClass");
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("headTable");
    QTest::addColumn<QString>("typed");   // into the new head before the save
    QTest::addColumn<QString>("focused"); // the control's objectName
    const struct
    {
        const char *formClass, *component, *headTable, *typed, *focused, *why;
    } windows[] = {
        {"TFDepoFis", "FDepoFis", "DEPOFIS", "T{Enter}", "EGDepo",
         "a transfer without its receiving store"},
        {"TFTalepFis", "FTalepFis", "TALEPFIS", "", "EGDepo",
         "a request without its requesting store"},
        {"TFSSAFATURA", "FSSAFATURA", "FATURA", "{Tab}", "ECari",
         "an invoice without its counterparty"},
        {"TFIrsaliye", "FIrsaliye", "IRSALIYE", "", "EDEPOID", "a waybill without its store"},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &w : windows)
            QTest::newRow(qPrintable(TestDb::engineName(k) + u": "_s + QLatin1String(w.why)))
                << k << QString::fromLatin1(w.formClass) << QString::fromLatin1(w.component)
                << QString::fromLatin1(w.headTable) << QString::fromLatin1(w.typed)
                << QString::fromLatin1(w.focused);
}

void tst_DocumentWindows::refusalFocusesTheFieldsControl()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, formClass);
    QFETCH(QString, component);
    QFETCH(QString, headTable);
    QFETCH(QString, typed);
    QFETCH(QString, focused);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    const FormRoad::WindowsFreed freed;
    auto *f = FormRoad::openFromMenu<TFStdOMK>(sdm, formClass.toLatin1().constData(),
                                               component.toLatin1().constData());
    QVERIFY(f);
    UserInput::type(f, u"{Alt+E}"_s);
    QCOMPARE(f->CurrentPage(), 1);
    UserInput::type(f, typed);
    QVERIFY(UserInput::focused(f));
    QVERIFY(UserInput::focused(f)->objectName() != focused);
    const QStringList shown = boxesShown(co, {}, [&] {
        UserInput::type(f, u"{Alt+K}"_s);
        UserInput::settle();
    });
    QCOMPARE(shown.size(), 1);
    QWidget *now = UserInput::focused(f);
    QVERIFY(now);
    QCOMPARE(now->objectName(), focused);
    QCOMPARE(f->CurrentPage(), 1);
    QCOMPARE(FormRoad::rows(sdm.DB, u"SELECT COUNT(*) FROM "_s + headTable), QStringList{u"0"_s});
}

QTEST_MAIN(tst_DocumentWindows)
#include "tst_documentwindows.moc"
