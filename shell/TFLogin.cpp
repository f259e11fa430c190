/*
 * Logs a user in against the USER table through the shared FSDM, which must exist before the
 * dialog shows. Showing it runs FormShow, which wipes the login state; BitBtn1Click then checks
 * the two fields, has a password chosen where one is needed, passes the accepted user to
 * UserLogin::Enter and sets LoginSucceeded. Both buttons end in done, where FormClose reads that
 * flag to decide whether the program ends, so the flag has to be set first. Keys pressed in the
 * fields or on the buttons go through eventFilter before the widgets see them.
 */
#include "TFLogin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ShellHooks.h"
#include "ShellWidgets.h"
#include "TFSDM.h"
#include "forms/FormShowing.h"
#include "login/UserLogin.h"
#include "login/UserPasswords.h"
#include "secrets/Secrets.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// Has to be a capital: the code field capitalises what is typed, and BitBtn1Click compares the two
// exactly.
const QString kFirstUser = u"S"_s;

// Keys that still reach the fields: typed characters, Backspace, and Tab to move on.
bool passesThrough(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    default: break;
    }
    // Shift is not in this mask, so Shift with a letter goes on to the text test, while Ctrl+V
    // stops here whatever text the event carries.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    // Arrows and function keys carry no text, and Delete carries at most a control character, so
    // they fail here; a space counts as printable and passes.
    return !text.isEmpty() && text.at(0).isPrint();
}

// Finds the main window by its object name, which spares this code its class. Null when there is
// none, and callers must expect that.
QWidget *mainWindow()
{
    // The list of top-level widgets belongs to QApplication; a plain QCoreApplication has no
    // widgets to search.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "FMain"_L1)
            return w;
    }
    return nullptr;
}

} // namespace

TFLogin::TFLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FLogin"_s);
    setWindowTitle(u"Sarvona Login"_s);
    // No border icons: the dialog ends through its two buttons only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    EUserKodu = new QLineEdit(this);
    EUserKodu->setObjectName(u"EUserKodu"_s);
    EUserKodu->setMaxLength(15);
    ESifre = new QLineEdit(this);
    ESifre->setObjectName(u"ESifre"_s);
    ESifre->setEchoMode(QLineEdit::Password);
    makeUpperCaseEdit(EUserKodu);
    makeUpperCaseEdit(ESifre);
    auto *l1 = new QLabel(u"Kodu"_s, this);
    l1->setObjectName(u"Label1"_s);
    auto *l2 = new QLabel(u"Şifresi"_s, this);
    l2->setObjectName(u"Label2"_s);
    form->addRow(l1, EUserKodu);
    form->addRow(l2, ESifre);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(u"&Ok"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn2 = new QPushButton(u"&Cancel"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        // Enter is handled by eventFilter, so neither button may become the dialog's automatic
        // default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    setTabOrder(EUserKodu, ESifre);
    setTabOrder(ESifre, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    connect(BitBtn1, &QPushButton::clicked, this, &TFLogin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFLogin::BitBtn2Click);
    // Key events go to the widget with the focus, not to the dialog, so each of the four needs the
    // filter for Enter and Escape to be caught everywhere.
    for (QWidget *w : {static_cast<QWidget *>(EUserKodu), static_cast<QWidget *>(ESifre),
                       static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2)})
        w->installEventFilter(this);
}

TFLogin::~TFLogin() = default;

void TFLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Running FormShow on those would clear a half-typed password.
    if (!event->spontaneous())
        FormShow();
    // Centred on the screen.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TFLogin::FormShow()
{
    TFSDM &sdm = *FSDM;
    // Kept before UserCode is cleared below, so that logging in again offers the last user's code.
    const QString previous = sdm.UserCode;
    try {
        // Opened only as a probe: an error here reveals a table that does not fit the program, and
        // the user may have its missing columns added. No rows are read, and the table is closed
        // again below.
        sdm.tUser.Close();
        sdm.tUser.Open();
    } catch (const DbError &e) {
        if (sdm.AskYesNo(e.message() +
                         u" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?"_s))
            sdm.AddMissingColumns(sdm.tUser);
    }
    sdm.tUser.Close();
    sdm.ShowSessionStatus();

    EUserKodu->setText(previous);
    EUserKodu->setFocus(Qt::OtherFocusReason);
    ESifre->clear();

    // From here until UserLogin::Enter nobody is logged in, even if somebody was before the dialog
    // showed.
    sdm.UserLevel = 0;
    sdm.UserCode.clear();
    sdm.GroupCode.clear();
    sdm.UserName.clear();
    LoginSucceeded = false;
    translateShellForm(this);
}

// Asks again until both entries agree and are not empty; only a cancelled prompt returns false,
// and `password` is then untouched. Typing "abc" and then "ABC" is a match and yields "ABC".
bool TFLogin::choosePassword(TFSDM &sdm, QString *password)
{
    PromptService &prompts = PromptService::current();
    for (;;) {
        const std::optional<QString> first =
            prompts.input(TFSDM::ApplicationTitle(), u"Yeni Şifre"_s, QString(), true);
        if (!first)
            return false;
        const std::optional<QString> second =
            prompts.input(TFSDM::ApplicationTitle(), u"Yeni Şifre (Tekrar)"_s, QString(), true);
        if (!second)
            return false;
        // The password field turns letters into capitals, so the chosen password is kept so.
        const QString chosen = first->toUpper();
        if (chosen != second->toUpper()) {
            sdm.ShowError(u"Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz."_s);
            continue;
        }
        if (chosen.isEmpty()) {
            sdm.ShowError(u"Şifre Boş Bırakılamaz"_s);
            continue;
        }
        *password = chosen;
        return true;
    }
}

bool TFLogin::createFirstUser(TFSDM &sdm, QString *password)
{
    sdm.ShowInfo(u"İlk Kullanıcı Kodu S Olarak Yaratılmıştır !"_s);
    // The first user has every right: it gets a password before anything goes on, typed
    // twice; the row is made only then, so giving up leaves no user without a password.
    QString chosen;
    if (!choosePassword(sdm, &chosen))
        return false;
    const QString hashed = PasswordHash::hash(chosen);
    // An empty hash means hashing failed; stopping here keeps a row without a usable password out
    // of USER.
    if (hashed.isEmpty()) {
        sdm.ShowError(u"Şifre saklanamadı"_s);
        return false;
    }
    // Workstations starting together on a new company may all have found no user: the first
    // to get here makes it, the others log in against it like any login.
    sdm.WriteDefaults([&] {
        // Counted again because the count in BitBtn1Click was taken before the password prompts,
        // and another workstation may have added a user meanwhile.
        if (sdm.DB.scalar(u"SELECT COUNT(*) FROM [USER]"_s).toLongLong() == 0)
            sdm.DB.exec(u"INSERT INTO [USER] (KODU,YETKISI,SIFRESI) VALUES (?,7,?)"_s,
                        {kFirstUser, hashed});
    });
    *password = chosen;
    return true;
}

void TFLogin::BitBtn1Click()
{
    TFSDM &sdm = *FSDM;
    sdm.UserLevel = 0;
    // Enter in either field arrives here through eventFilter, so the focus tells a finished code
    // from a finished password.
    if (focusWidget() == EUserKodu) {
        ESifre->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString code = EUserKodu->text();
    QString password = ESifre->text();
    if (code.isEmpty()) {
        sdm.ShowError(u"Kullanıcı Kodunu Giriniz"_s);
        return;
    }

    UserLogin::Result checked;
    try {
        if (sdm.DB.scalar(u"SELECT COUNT(*) FROM [USER]"_s).toLongLong() == 0) {
            QString chosen;
            if (!createFirstUser(sdm, &chosen))
                return;
            // The chosen password belongs to "S" alone. With any other code in the field, the
            // check below runs with that code and the password typed beside it.
            if (code == kFirstUser) {
                password = chosen;
                ESifre->setText(chosen);
            }
        }
        checked = UserLogin::Check(sdm.DB, code, password);
    } catch (const DbError &e) {
        sdm.ShowError(e.message());
        return;
    }
    switch (checked.outcome) {
    case UserLogin::Outcome::Accepted: break;
    case UserLogin::Outcome::WrongPassword:
        ESifre->setFocus(Qt::OtherFocusReason);
        ESifre->selectAll();
        sdm.ShowError(checked.message);
        return;
    case UserLogin::Outcome::PasswordToChoose: {
        // An account that may edit users and rights is not left open: its user chooses a
        // password, as the first user does, before going on.
        QString chosen;
        if (!choosePassword(sdm, &chosen))
            return;
        try {
            // Stored before the login goes on, so a database error leaves the dialog open and the
            // user not logged in.
            UserPasswords::store(sdm.DB, checked.user.code, chosen);
        } catch (const DbError &e) {
            sdm.ShowError(e.message());
            return;
        }
        password = chosen;
        ESifre->setText(chosen);
        break;
    }
    default: sdm.ShowError(checked.message); return;
    }
    // The check has already accepted the user, so a failed rehash is only logged and does not stop
    // the login.
    if (!checked.rehashFailure.isEmpty())
        sdm.AppendErrorLog(checked.rehashFailure);
    // Must come before the steps below, which read the logged-in user's code from `sdm`.
    UserLogin::Enter(sdm, checked.user, password);
    LoginSucceeded = true;

    if (sdm.GetSetting(u"DIL"_s, u"Program Dili Kullanıcıya Göre Değişsin"_s, u"0"_s) == "1"_L1) {
        QString language;
        try {
            language = sdm.DB.scalar(u"SELECT DIL FROM [USER] WHERE KODU = ?"_s, {code})
                           .toString()
                           .trimmed();
        } catch (const DbError &) {}
        // A failed query and an empty DIL both end up here as an empty string and fall back to
        // Turkish.
        sdm.UiLanguage = language.isEmpty() ? u"TURKISH"_s : language;
        sdm.UiNotTurkish = sdm.UiLanguage != "TURKISH"_L1;
        if (QWidget *main = mainWindow())
            sdm.TranslateMenuOfForm(main, u"MM"_s);
    } else {
        sdm.UiNotTurkish = false;
    }

    if (sdm.GetSetting(u"Mesaj"_s, u"Login Yaptığında Mesajları Kontrol Et"_s, u"0"_s) == "1"_L1) {
        sdm.RunSql(u"SELECT * FROM MESAJ WHERE ALAN="_s + TFSDM::SqlQuote(sdm.UserCode) +
                   u" AND OKUNDU = 0 "_s);
        // A query that did not open counts as no unread messages, so the question is skipped and
        // the login completes. The count is taken before the shared query is closed.
        const int unread = sdm.q.Active() ? sdm.q.RecordCount() : 0;
        sdm.q.Close();
        if (unread > 0 &&
            sdm.AskYesNoCancel(
                QString::number(unread) + QLatin1Char(' ') +
                sdm.Translate(u"Adet Okunmamış Mesajınız Var; Görmek İster misiniz ?"_s)))
            sdm.OpenForm(u"TFMesaj"_s, 0, true);
    }

    sdm.ShowSessionStatus();
    done(1);
}

void TFLogin::BitBtn2Click()
{
    TFSDM &sdm = *FSDM;
    sdm.UserLevel = 0;
    // Answering no leaves the dialog open for another try.
    if (!sdm.AskYesNo(u"Program Kapanacaktır ; Emin misiniz ?"_s))
        return;
    Forms::ProgramEnding = true;
    done(2);
}

void TFLogin::FormClose()
{
    if (!LoginSucceeded)
        Forms::ProgramEnding = true;
    if (FSDM)
        FSDM->tUser.Close();
}

// QDialog's accept and reject also end in done, so FormClose runs whichever way the dialog
// finishes. It runs first, so ProgramEnding is already set when the base class hides the dialog
// and reports the result.
void TFLogin::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFLogin::closeEvent(QCloseEvent *event)
{
    // Alt+F4 and the window manager's close do not end the dialog.
    event->ignore();
}

bool TFLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter on a focused button presses that button, so on "&Cancel" it asks about leaving; in
        // a field it acts as "&Ok".
        if (auto *button = qobject_cast<QPushButton *>(watched))
            button->click();
        else
            BitBtn1Click();
        return true;
    }
    // Taken here because QDialog's own Escape handling would reject the dialog without asking.
    if (key->key() == Qt::Key_Escape) {
        BitBtn2Click();
        return true;
    }
    // True swallows the key, hence the negation: "A" passes through, giving false, and reaches the
    // field, while F5 gives true and stops here.
    return !passesThrough(key);
}
