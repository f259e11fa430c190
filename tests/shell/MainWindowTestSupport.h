#pragma once
// The main window over a test company: windows of the test's own in place of those of later
// subsystems (each records its showing and closes with BtnKapat), a stand-in login, the
// routines of MainHooks recorded, and a start that waits until the start of work is done.
#include <memory>
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "MainHooks.h"
#include "UserInput.h"
#include "TFDM.h"
#include "TFMain.h"
#include "TestDb.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "forms/OmkForm.h"
#include "secrets/Secrets.h"
#include "schema/CommercialSchema.h"
#include "schema/LedgerCoreSchema.h"
#include "schema/LedgerSchema.h"

using namespace Qt::StringLiterals;

namespace MainTest {

// What happened, in order: windows shown (by objectName), routines run, reports.
inline QStringList events;
// The login stand-in's user.
inline QString loginUser = u"A"_s;
inline QString loginBranch;
inline QStringList registeredClasses;

inline void registerSchemaOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerLedgerCoreSchema();
    registerLedgerSchema();
    registerCommercialSchema();
}

inline QPushButton *addButton(QDialog *dialog, const char *name, const char *caption)
{
    auto *button = new QPushButton(QLatin1String(caption), dialog);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    dialog->layout()->addWidget(button);
    return button;
}

// A window standing in for one of a later subsystem.
class StandIn : public QDialog, public OmkForm
{
public:
    explicit StandIn(FormFamily family = FormFamily::Other) : m_family(family)
    {
        new QVBoxLayout(this);
        connect(addButton(this, "BtnKapat", "Kapat"), &QPushButton::clicked, this,
                &QDialog::reject);
    }
    FormFamily Family() const override { return m_family; }
    TDDSet *ListDataSet() const override { return m_list; }
    void BindListGrid(TDDSet *dataset) override { m_list = dataset; }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        events << objectName() + (windowTitle().isEmpty() ? QString() : u" "_s + windowTitle());
        // A window that no reply closes must not hold the test for ever.
        QTimer::singleShot(UserInput::kGuardMs, this, &QDialog::reject);
    }

private:
    FormFamily m_family;
    TDDSet *m_list = nullptr;
};

// The login: BtnOk logs loginUser in (branch loginBranch), BtnCancel asks for the program's
// end as the login does. It notes whether the main menu was there while it was shown.
class StandInLogin : public QDialog
{
public:
    StandInLogin()
    {
        new QVBoxLayout(this);
        connect(addButton(this, "BtnOk", "Ok"), &QPushButton::clicked, this, [this] {
            FSDM->UserCode = loginUser;
            FSDM->GroupCode = loginUser;
            FSDM->UserLevel = 7;
            FSDM->UserBranchCode = loginBranch;
            accept();
        });
        connect(addButton(this, "BtnCancel", "Cancel"), &QPushButton::clicked, this, [this] {
            Forms::ProgramEnding = true;
            reject();
        });
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        events << u"login"_s + (FMain && FMain->MenuAttached() ? u" with menu"_s : QString());
        QTimer::singleShot(UserInput::kGuardMs, this, &QDialog::reject);
    }
};

inline void standIn(const QString &formClass, FormFamily family = FormFamily::Other)
{
    FormRegistry::instance().add(formClass, [family] { return new StandIn(family); });
    registeredClasses << formClass;
}

inline void standInLogin()
{
    FormRegistry::instance().add(u"TFLogin"_s, [] { return new StandInLogin; });
    registeredClasses << u"TFLogin"_s;
}

// Records a routine of MainHooks.
inline void record(const QString &routine)
{
    MainHooks::add(routine, [routine] { events << routine; });
}

// Back to no hooks, no windows of the test, nobody ending the program.
inline void reset()
{
    for (const QString &name : MainHooks::names())
        MainHooks::remove(name);
    MainHooks::RunQueryReport = nullptr;
    for (const QString &c : std::as_const(registeredClasses))
        FormRegistry::instance().remove(c);
    registeredClasses.clear();
    events.clear();
    loginUser = u"A"_s;
    loginBranch.clear();
    Forms::ProgramEnding = false;
}

inline QString closeReply(const QString &window)
{
    return uR"({"window":"%1","press":"BtnKapat"})"_s.arg(window);
}

inline const QString loginOk = uR"({"window":"FLogin","press":"BtnOk"})"_s;

// A menu item or tool button by its caption path ("Sistem>Servis>Sayaç Bakımı"), "&" marks left
// out; the first item of a caption wins at each level.
inline QAction *byPath(TFMain &w, const QString &path)
{
    const QStringList levels = path.split(QLatin1Char('>'));
    QList<QAction *> candidates = w.MM->actions() + w.ToolBar1->actions();
    QAction *found = nullptr;
    for (const QString &level : levels) {
        found = nullptr;
        for (QAction *a : std::as_const(candidates)) {
            if (QString(a->text()).remove(QLatin1Char('&')) == level) {
                found = a;
                break;
            }
        }
        if (!found)
            return nullptr;
        candidates = found->menu() ? found->menu()->actions() : QList<QAction *>();
    }
    return found;
}

// A company with the shared and the main data module, and the main window once started.
struct MainCompany
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    std::unique_ptr<TFMain> w;
    QStringList startEvents; // what the start of work did; `events` is emptied after it

    explicit MainCompany(DbKind kind = DbKind::File) : co(kind), sdm(co.createSdm())
    {
        // A of level 5 logs in with an empty password: its stored password is the hash of one
        // (an empty SIFRESI would make it choose a password first).
        sdm.DB.exec(u"INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI) VALUES ('A','Ali',?,5)"_s,
                    {PasswordHash::hash(QString())});
    }
    ~MainCompany() { w.reset(); }

    void setting(const QString &section, const QString &key, const QString &value)
    {
        sdm.WriteConfigValue(section, key, value);
        sdm.ClearSettingsCache();
    }
    int count(const QString &fromWhere)
    {
        return sdm.DB.scalar(u"SELECT COUNT(*) FROM "_s + fromWhere).toInt();
    }
    // Makes the main window with the replies its start needs and waits for the start.
    bool start(const QStringList &replies = {loginOk})
    {
        co.reply(replies);
        w = std::make_unique<TFMain>();
        w->Start();
        const bool finished = QTest::qWaitFor([this] { return w->StartFinished(); }, 10000);
        startEvents = events;
        events.clear();
        return finished;
    }
    QString why()
    {
        QString text;
        co.promptsClean(&text);
        return text;
    }
};

} // namespace MainTest
