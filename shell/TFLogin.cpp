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
#include "UserPasswords.h"
#include "secrets/Secrets.h"
#include "ui/PromptService.h"

namespace {

const QString kFirstUser = QStringLiteral("S");

// Keys that still reach the fields: typed characters, Backspace, and Tab to move on.
bool passesThrough(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

QWidget *mainWindow()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("FMain"))
            return w;
    }
    return nullptr;
}

} // namespace

TFLogin::TFLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FLogin"));
    setWindowTitle(QStringLiteral("Sarvona Login"));
    // No border icons: the dialog ends through its two buttons only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    EUserKodu = new QLineEdit(this);
    EUserKodu->setObjectName(QStringLiteral("EUserKodu"));
    EUserKodu->setMaxLength(15);
    ESifre = new QLineEdit(this);
    ESifre->setObjectName(QStringLiteral("ESifre"));
    ESifre->setEchoMode(QLineEdit::Password);
    makeUpperCaseEdit(EUserKodu);
    makeUpperCaseEdit(ESifre);
    auto *l1 = new QLabel(QStringLiteral("Kodu"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    auto *l2 = new QLabel(QStringLiteral("Şifresi"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    form->addRow(l1, EUserKodu);
    form->addRow(l2, ESifre);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("&Ok"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    setTabOrder(EUserKodu, ESifre);
    setTabOrder(ESifre, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    connect(BitBtn1, &QPushButton::clicked, this, &TFLogin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFLogin::BitBtn2Click);
    for (QWidget *w : {static_cast<QWidget *>(EUserKodu), static_cast<QWidget *>(ESifre),
                       static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2)})
        w->installEventFilter(this);
}

TFLogin::~TFLogin() = default;

void TFLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
    // Centred on the screen.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TFLogin::FormShow()
{
    TFSDM &sdm = *FSDM;
    const QString previous = sdm.UserCode;
    try {
        sdm.tUser.Close();
        sdm.tUser.Open();
    } catch (const DbError &e) {
        if (sdm.AskYesNo(e.message() + QStringLiteral(" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
            sdm.AddMissingColumns(sdm.tUser);
    }
    sdm.tUser.Close();
    sdm.ShowSessionStatus();

    EUserKodu->setText(previous);
    EUserKodu->setFocus(Qt::OtherFocusReason);
    ESifre->clear();

    sdm.UserLevel = 0;
    sdm.UserCode.clear();
    sdm.GroupCode.clear();
    sdm.UserName.clear();
    LoginSucceeded = false;
    translateShellForm(this);
}

bool TFLogin::createFirstUser(TFSDM &sdm, QString *password)
{
    sdm.ShowInfo(QStringLiteral("İlk Kullanıcı Kodu S Olarak Yaratılmıştır !"));
    // The first user has every right: it gets a password before anything goes on, typed
    // twice; the row is made only then, so giving up leaves no user without a password.
    PromptService &prompts = PromptService::current();
    for (;;) {
        const std::optional<QString> first =
            prompts.input(TFSDM::ApplicationTitle(), QStringLiteral("Yeni Şifre"), QString(), true);
        if (!first)
            return false;
        const std::optional<QString> second =
            prompts.input(TFSDM::ApplicationTitle(), QStringLiteral("Yeni Şifre (Tekrar)"), QString(), true);
        if (!second)
            return false;
        // The password field turns letters into capitals, so the chosen password is kept so.
        const QString chosen = first->toUpper();
        if (chosen != second->toUpper()) {
            sdm.ShowError(QStringLiteral("Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz."));
            continue;
        }
        if (chosen.isEmpty()) {
            sdm.ShowError(QStringLiteral("Şifre Boş Bırakılamaz"));
            continue;
        }
        const QString hashed = PasswordHash::hash(chosen);
        if (hashed.isEmpty()) {
            sdm.ShowError(QStringLiteral("Şifre saklanamadı"));
            return false;
        }
        sdm.DB.exec(QStringLiteral("INSERT INTO [USER] (KODU,YETKISI,SIFRESI) VALUES (?,7,?)"),
                    {kFirstUser, hashed});
        *password = chosen;
        return true;
    }
}

void TFLogin::BitBtn1Click()
{
    TFSDM &sdm = *FSDM;
    sdm.UserLevel = 0;
    if (focusWidget() == EUserKodu) {
        ESifre->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString code = EUserKodu->text();
    QString password = ESifre->text();
    if (code.isEmpty()) {
        sdm.ShowError(QStringLiteral("Kullanıcı Kodunu Giriniz"));
        return;
    }

    TDDSet user(nullptr, QStringLiteral("qLoginUser"));
    user.SetConnection(&sdm.DB);
    try {
        if (sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM [USER]")).toLongLong() == 0) {
            QString chosen;
            if (!createFirstUser(sdm, &chosen))
                return;
            if (code == kFirstUser) {
                password = chosen;
                ESifre->setText(chosen);
            }
        }
        user.CommandText = QStringLiteral("SELECT * FROM [USER] WHERE KODU=") + TFSDM::SqlQuote(code);
        user.Open();
    } catch (const DbError &e) {
        sdm.ShowError(e.message());
        return;
    }
    if (user.IsEmpty()) {
        sdm.ShowError(QStringLiteral("Kullanıcı Kodunuz Bulunamadı."));
        return;
    }
    const QString stored = user.FieldByName(QStringLiteral("SIFRESI")).AsString();
    if (!UserPasswords::matches(stored, password)) {
        ESifre->setFocus(Qt::OtherFocusReason);
        ESifre->selectAll();
        sdm.ShowError(QStringLiteral("Şifreniz Hatalı"));
        return;
    }
    const QString kodu = user.FieldByName(QStringLiteral("KODU")).AsString();
    if (UserPasswords::isPlain(stored)) {
        // Compared in plain text this once; from now on only its hash is kept.
        try {
            UserPasswords::store(sdm.DB, kodu, password);
        } catch (const DbError &e) {
            sdm.AppendErrorLog(QStringLiteral("Şifre özetlenemedi: ") + e.message());
        }
    }

    sdm.UiLanguage = QStringLiteral("TURKISH");
    sdm.UserCode = kodu;
    if (sdm.GetSetting(QStringLiteral("Log"), QStringLiteral("Database LogTut Aktif"), QStringLiteral("1"))
        == QLatin1String("1"))
        sdm.DB.eUserCode = sdm.UserCode + QStringLiteral(" (") + sdm.HostName + QLatin1Char(')');
    else
        sdm.DB.eUserCode.clear();
    sdm.GroupCode = user.FieldByName(QStringLiteral("GRUBU")).AsString();
    sdm.UserPassword = password;
    sdm.UserLevel = int(user.FieldByName(QStringLiteral("YETKISI")).AsInteger());
    sdm.UserBranchCode = user.FieldByName(QStringLiteral("SKODU")).AsString();
    if (sdm.GroupCode.isEmpty())
        sdm.GroupCode = sdm.UserCode;
    sdm.UserName = user.FieldByName(QStringLiteral("ADI")).AsString();
    user.Close();

    sdm.UserBranchFilter = sdm.UserBranchCode.isEmpty()
                               ? QStringLiteral(" 1=1 ")
                               : QStringLiteral(" (SKODU=") + TFSDM::SqlQuote(sdm.UserBranchCode)
                                     + QStringLiteral(" OR SKODU IS NULL OR SKODU=") + TFSDM::SqlQuote(QString())
                                     + QStringLiteral(") ");
    LoginSucceeded = true;

    try {
        const QVariant branch = sdm.DB.scalar(QStringLiteral("SELECT SUBEADI FROM SUBELER WHERE SUBEKODU=")
                                              + TFSDM::SqlQuote(sdm.UserBranchCode));
        if (branch.isValid())
            sdm.UserBranchName = branch.toString();
    } catch (const DbError &) {
        // A company without branches keeps the name it had.
    }

    if (sdm.GetSetting(QStringLiteral("DIL"), QStringLiteral("Program Dili Kullanıcıya Göre Değişsin"),
                       QStringLiteral("0"))
        == QLatin1String("1")) {
        QString language;
        try {
            language = sdm.DB.scalar(QStringLiteral("SELECT DIL FROM [USER] WHERE KODU = ") + TFSDM::SqlQuote(code))
                           .toString()
                           .trimmed();
        } catch (const DbError &) {
        }
        sdm.UiLanguage = language.isEmpty() ? QStringLiteral("TURKISH") : language;
        sdm.UiNotTurkish = sdm.UiLanguage != QLatin1String("TURKISH");
        if (QWidget *main = mainWindow())
            sdm.TranslateMenuOfForm(main, QStringLiteral("MM"));
    } else {
        sdm.UiNotTurkish = false;
    }

    if (sdm.GetSetting(QStringLiteral("Mesaj"), QStringLiteral("Login Yaptığında Mesajları Kontrol Et"),
                       QStringLiteral("0"))
        == QLatin1String("1")) {
        sdm.RunSql(QStringLiteral("SELECT * FROM MESAJ WHERE ALAN=") + TFSDM::SqlQuote(sdm.UserCode)
                   + QStringLiteral(" AND OKUNDU = 0 "));
        const int unread = sdm.q.Active() ? sdm.q.RecordCount() : 0;
        sdm.q.Close();
        if (unread > 0
            && sdm.AskYesNoCancel(QString::number(unread) + QLatin1Char(' ')
                                  + sdm.Translate(QStringLiteral("Adet Okunmamış Mesajınız Var; Görmek İster misiniz ?"))))
            sdm.OpenForm(QStringLiteral("TFMesaj"), 0, true);
    }

    sdm.ShowSessionStatus();
    done(1);
}

void TFLogin::BitBtn2Click()
{
    TFSDM &sdm = *FSDM;
    sdm.UserLevel = 0;
    if (!sdm.AskYesNo(QStringLiteral("Program Kapanacaktır ; Emin misiniz ?")))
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
        if (auto *button = qobject_cast<QPushButton *>(watched))
            button->click();
        else
            BitBtn1Click();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        BitBtn2Click();
        return true;
    }
    return !passesThrough(key);
}
