// Windows translated at their showing for a user of another language: captions, radio items
// and menus from the language files of Lng/ (missing entries written back), the fixed English
// button captions, the field-word dictionary; a Turkish user's window reads no file at all.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "ShellForms.h"
#include "ShellHooks.h"
#include "ShellTestSupport.h"
#include "TFSimple.h"
#include "TestDb.h"
#include "dbcontrols/TDBRadioGroup.h"
#include "forms/FormRegistry.h"
#include "fs/ProgramFolder.h"
#include "text/IniFile.h"
#include "translation/FormTranslation.h"

using namespace Qt::StringLiterals;

namespace {

// A small window as designed: a label, a label marked with tag 1, the count label, a radio
// group and a menu three levels deep.
struct Window
{
    QDialog dialog;
    QLabel *date, *fixed, *count;
    TDBRadioGroup *group;
    QAction *trialBalance;

    Window()
    {
        dialog.setObjectName(u"FDeneme"_s);
        auto *layout = new QVBoxLayout(&dialog);
        auto *bar = new QMenuBar(&dialog);
        bar->setObjectName(u"StdMenu"_s);
        QMenu *top = bar->addMenu(u"Raporlar"_s);
        top->menuAction()->setObjectName(u"Raporlar1"_s);
        QMenu *books = top->addMenu(u"Defterler"_s);
        books->menuAction()->setObjectName(u"Defterler1"_s);
        trialBalance = books->addAction(u"Mizan"_s);
        trialBalance->setObjectName(u"Mizan1"_s);
        date = new QLabel(u"Tarih"_s, &dialog);
        fixed = new QLabel(u"Tarih"_s, &dialog);
        fixed->setProperty("tag", 1);
        count = new QLabel(u"Tarih"_s, &dialog);
        count->setObjectName(u"LCount"_s);
        group = new TDBRadioGroup(u"Onay"_s, &dialog);
        group->setItems({u"Evet"_s, u"Hayır"_s});
        for (QWidget *w : std::initializer_list<QWidget *>{date, fixed, count, group})
            layout->addWidget(w);
    }
};

IniFile lngFile(const QString &name)
{
    IniFile ini(ProgramFolder::resolve(u"Lng/"_s + name));
    ini.load();
    return ini;
}

} // namespace

class tst_Translation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fieldWords_data();
    void fieldWords();
    void windowAndMenuFromFiles();
    void fixedCaptions_data();
    void fixedCaptions();
    void baseFormInEnglish();
    void turkishUserReadsNoFile();
};

void tst_Translation::initTestCase()
{
    registerShellForms();
}

void tst_Translation::fieldWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("upper-cased a to z") << u"Tarih"_s << u"Date"_s;
    QTest::newRow("second spelling") << u"tarihi"_s << u"Date"_s;
    QTest::newRow("dotted capital kept") << u"Misafir"_s << u"Guest"_s;
    QTest::newRow("written with İ") << u"İptal"_s << u"Cancel"_s;
    QTest::newRow("as written only") << u"Adı"_s << u"Name"_s;
    QTest::newRow("as written, other case") << u"LISTE"_s << u"LISTE"_s;
    QTest::newRow("dotless i not upper-cased") << u"adı"_s << u"adı"_s;
    QTest::newRow("ç and ı stay") << u"açıklama"_s << u"açıklama"_s;
    QTest::newRow("two words") << u"Oda No"_s << u"Room No"_s;
    QTest::newRow("no entry") << u"Fiş"_s << u"Fiş"_s;
}

void tst_Translation::fieldWords()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(FormTranslation::TranslateFieldWord(text), result);
}

// A first showing writes what it lacks; the files, once edited, are what the next shows.
void tst_Translation::windowAndMenuFromFiles()
{
    TestCompany co(DbKind::File);
    {
        Window w;
        FormTranslation::TranslateForm(&w.dialog, u"ENGLISH"_s);
        QCOMPARE(w.date->text(), u"Date"_s);
        QCOMPARE(w.fixed->text(), u"Tarih"_s);
        QCOMPARE(w.count->text(), u"Tarih"_s);
        QCOMPARE(w.group->items(), QStringList({u"Evet"_s, u"Hayır"_s}));
        QCOMPARE(w.trialBalance->text(), u"Mizan"_s);
    }
    IniFile form = lngFile(u"FDeneme.Lng"_s);
    QCOMPARE(form.keys(u"ENGLISH"_s),
             QStringList({u"Tarih"_s, u"Onay"_s, u".Evet"_s, u".Hayır"_s}));
    QCOMPARE(form.value(u"ENGLISH"_s, u"Tarih"_s), u"Date"_s);
    QCOMPARE(form.value(u"ENGLISH"_s, u".Hayır"_s), u"Hayır"_s);
    IniFile menu = lngFile(u"OMK FDenemeStdMenu.Ln2"_s);
    QCOMPARE(menu.keys(u"ENGLISH"_s),
             QStringList({u"Menu Raporlar1"_s, u"..Menu Defterler1"_s, u"...Menu Mizan1"_s}));

    form.setValue(u"ENGLISH"_s, u"Tarih"_s, u"When"_s);
    form.setValue(u"ENGLISH"_s, u".Evet"_s, u"Yes"_s);
    QVERIFY(form.save());
    menu.setValue(u"ENGLISH"_s, u"...Menu Mizan1"_s, u"Trial Balance"_s);
    QVERIFY(menu.save());
    Window again;
    FormTranslation::TranslateForm(&again.dialog, u"ENGLISH"_s);
    QCOMPARE(again.date->text(), u"When"_s);
    QCOMPARE(again.group->items(), QStringList({u"Yes"_s, u"Hayır"_s}));
    QCOMPARE(again.trialBalance->text(), u"Trial Balance"_s);

    // Turkish leaves the window as designed and its file as it was.
    const QByteArray before = ShellTest::fileBytes(ProgramFolder::resolve(u"Lng/FDeneme.Lng"_s));
    Window turkish;
    FormTranslation::TranslateForm(&turkish.dialog, u"TURKISH"_s);
    QCOMPARE(turkish.date->text(), u"Tarih"_s);
    QCOMPARE(ShellTest::fileBytes(ProgramFolder::resolve(u"Lng/FDeneme.Lng"_s)), before);
}

void tst_Translation::fixedCaptions_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("post");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("ENGLISH") << u"ENGLISH"_s << u"&Ok"_s << u"&Cancel"_s;
    QTest::newRow("GERMAN") << u"GERMAN"_s << u"&Kaydet"_s << u"&Vazgeç"_s;
}

// The dialog as the program shows it, for a user whose language is set at login.
void tst_Translation::fixedCaptions()
{
    QFETCH(QString, language);
    QFETCH(QString, post);
    QFETCH(QString, cancel);
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    installShellHooks(sdm);
    sdm.UiLanguage = language;
    sdm.UiNotTurkish = true;
    TFSimple dialog;
    dialog.setObjectName(u"FBasit"_s);
    dialog.show();
    QCOMPARE(dialog.BtnPost->text(), post);
    QCOMPARE(dialog.BtnVazgec->text(), cancel);
    // The designed captions are listed for translating in the language's section.
    QCOMPARE(lngFile(u"FBasit.Lng"_s).value(language, u"&Kaydet"_s), u"&Kaydet"_s);
}

// A base entry form: its buttons and menu items in fixed English, its page captions from the
// section "Captions" (the window's caption written where missing).
void tst_Translation::baseFormInEnglish()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    installShellHooks(sdm);
    sdm.UserLevel = 7;
    sdm.UiLanguage = u"ENGLISH"_s;
    sdm.UiNotTurkish = true;
    std::unique_ptr<QDialog> window(FormRegistry::instance().create(u"TFUser"_s));
    const QString caption = window->windowTitle();
    window->show();
    QCOMPARE(window->findChild<QAbstractButton *>(u"NewRec"_s)->text(), u"&New"_s);
    QCOMPARE(window->findChild<QAbstractButton *>(u"BitBtn1"_s)->text(), u"&Close"_s);
    QCOMPARE(window->findChild<QAction *>(u"ListeyiYazdr1"_s)->text(), u"Print the List"_s);
    const IniFile file = lngFile(window->objectName() + u".Lng"_s);
    QCOMPARE(file.keys(u"Captions"_s),
             QStringList({u"ENGLISH List Caption"_s, u"ENGLISH Record Caption"_s,
                          u"ENGLISH Details Caption"_s}));
    QCOMPARE(file.value(u"Captions"_s, u"ENGLISH List Caption"_s), caption);
}

void tst_Translation::turkishUserReadsNoFile()
{
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    installShellHooks(sdm);
    QCOMPARE(sdm.UiLanguage, u"TURKISH"_s);
    TFSimple dialog;
    dialog.setObjectName(u"FBasit"_s);
    dialog.show();
    QCOMPARE(dialog.BtnPost->text(), u"&Kaydet"_s);
    QVERIFY(!QFileInfo::exists(co.path(u"Lng"_s)));
}

QTEST_MAIN(tst_Translation)
#include "tst_translation.moc"
