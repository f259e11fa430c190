/*
 * Changes the password of a user. BtnPostClick first checks the entries without the database, then
 * looks up the code in the shared dataset tUser, verifies the old password, asks for confirmation
 * and posts the new hash. Each refusal returns early and leaves the dialog open.
 */
#include "TFSifreD.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ShellWidgets.h"
#include "TFSDM.h"
#include "login/UserPasswords.h"
#include "secrets/Secrets.h"

using namespace Qt::StringLiterals;

namespace {

// The user dataset is closed on every way out of the change.
struct ClosesOnExit
{
    TDDSet &dataset;
    ~ClosesOnExit() { dataset.Close(); }
};

} // namespace

TFSifreD::TFSifreD(QWidget *parent) : TFSimple(parent)
{
    setObjectName(u"FSifreD"_s);
    setWindowTitle(u"Sifre Degistirme"_s);
    const struct
    {
        QLineEdit **edit;
        const char *name;
        const char16_t *label;
        bool masked;
    } fields[] = {{&EUser, "EUser", u"Kullanıcı Kodu", false},
                  {&EESifre, "EESifre", u"Eski Şifre", true},
                  {&EYSifre, "EYSifre", u"Yeni Şifre", true},
                  {&EYSifre2, "EYSifre2", u"Yeni Şifre (Tekrar)", true}};
    // The tab order is chained as the edits are created, so it follows the order of the table
    // above.
    QWidget *previous = nullptr;
    for (const auto &f : fields) {
        auto *edit = new QLineEdit(Panel3);
        edit->setObjectName(QLatin1String(f.name));
        if (f.masked)
            edit->setEchoMode(QLineEdit::Password);
        // The password edits pass through this as well, so what is compared and hashed is the text
        // it leaves in the edit.
        makeUpperCaseEdit(edit);
        formLayout()->addRow(new QLabel(QString::fromUtf16(f.label), Panel3), edit);
        if (previous)
            setTabOrder(previous, edit);
        previous = edit;
        *f.edit = edit;
    }
    EUser->setMaxLength(15);
    BtnPost->setText(u"&Değiştir"_s);
}

void TFSifreD::BtnPostClick()
{
    TFSDM &sdm = *FSDM;
    const QString code = EUser->text();
    if (code.isEmpty()) {
        EUser->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (EYSifre->text() != EYSifre2->text()) {
        sdm.ShowError(
            sdm.Translate(u"Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz."_s));
        return;
    }
    TDDSet &users = sdm.tUser;
    // Declared outside the try block, so the dataset is still open when the handlers below call
    // Cancel; the destructor closes it after them.
    ClosesOnExit closing{users};
    try {
        users.Close();
        users.Open();
        if (!users.Locate(u"KODU"_s, code)) {
            sdm.ShowError(u"Kullanıcı Kodu Geçersiz."_s);
            return;
        }
        if (!UserPasswords::matches(users.FieldByName(u"SIFRESI"_s).AsString(), EESifre->text())) {
            sdm.ShowError(u"Eski Şifreniz Hatalı"_s);
            return;
        }
        if (!sdm.AskYesNo(u"Şifreniz Yeni Şifre İle Değiştirilecektir; Onaylıyor musunuz ?"_s))
            return;
        const QString password = EYSifre->text();
        QString stored;
        // An empty new password is stored as empty text without hashing. For any other password an
        // empty hash means that hashing failed, and nothing is written.
        if (!password.isEmpty()) {
            stored = PasswordHash::hash(password);
            if (stored.isEmpty()) {
                sdm.ShowError(u"Şifre saklanamadı"_s);
                return;
            }
        }
        users.Edit();
        users.FieldByName(u"SIFRESI"_s).SetValue(stored);
        users.Post();
    } catch (const DbError &e) {
        users.Cancel();
        sdm.ShowError(e.message());
        return;
    } catch (const OperationAborted &) {
        // An aborted operation undoes the edit like a database error does, but without a message.
        users.Cancel();
        return;
    }
    // The password held in sdm is replaced only after Post has succeeded, and only when the
    // changed user is the one in UserCode; changing another user's password leaves it alone.
    if (code == sdm.UserCode)
        sdm.UserPassword = EYSifre->text();
    users.Close();
    done(1);
    sdm.ShowInfo(u"Şifreniz Başarı ile Değiştirildi"_s);
}
