#pragma once
#include <QString>

class SqlConnection;
class TFSDM;

// The checks of a login against the company's users, apart from the window that asks for the
// code and the password: who the code names, whether the password is that user's, and what
// the user must do before going on. The code and the password go into statements bound only.
namespace UserLogin {

enum class Outcome {
    Accepted,
    NoCode,        // "Kullanıcı Kodunu Giriniz"
    UnknownUser,   // "Kullanıcı Kodunuz Bulunamadı."
    WrongPassword, // "Şifreniz Hatalı"
    // The user may edit users and rights and has no password: one is chosen before going on.
    PasswordToChoose,
};

// The USER row of the code, as the login reads it.
struct User
{
    QString code;  // KODU
    QString group; // GRUBU; the code when empty
    QString name;
    QString branch; // SKODU
    int level = 0;  // YETKISI
};

struct Result
{
    Outcome outcome = Outcome::UnknownUser;
    User user;
    // The refusal shown to the user; empty when accepted or a password is to be chosen.
    QString message;
    // The plain password stored by an older program that this login could not replace by its
    // hash (the login goes on; the failure is for the error log).
    QString rehashFailure;
};

// Levels from this one up may edit users and rights.
constexpr int kEditorLevel = 5;

// Checks `code` and `password` against USER. A password stored plain is compared as it stands
// and, when it matches, replaced by its hash.
Result Check(SqlConnection &db, const QString &code, const QString &password);

// The logged-in state of the shared module after an accepted login: the user, group, level,
// branch and its list filter and name, the connection's name for the change log, the typed
// password; secrets left plain in the settings take their stored form.
void Enter(TFSDM &sdm, const User &user, const QString &password);

} // namespace UserLogin
