/*
 * Decides whether a user code and password are accepted and, as a separate step, loads the
 * accepted user into the shared module. Check reads the user's row, lets UserPasswords judge the
 * stored value and returns everything in a Result without touching TFSDM. The caller therefore
 * acts on the outcome first and passes the same user and password on to Enter.
 */
#include "login/UserLogin.h"

#include "TFSDM.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "login/UserPasswords.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace UserLogin {

Result Check(SqlConnection &db, const QString &code, const QString &password)
{
    Result r;
    if (code.isEmpty()) {
        r.outcome = Outcome::NoCode;
        r.message = u"Kullanıcı Kodunu Giriniz"_s;
        return r;
    }
    QSqlQuery q = db.exec(
        u"SELECT KODU,SIFRESI,YETKISI,GRUBU,SKODU,ADI FROM [USER] WHERE KODU = ?"_s, {code});
    if (!q.next()) {
        r.outcome = Outcome::UnknownUser;
        r.message = u"Kullanıcı Kodunuz Bulunamadı."_s;
        return r;
    }
    User &u = r.user;
    u.code = q.value(0).toString();
    const QString stored = q.value(1).toString();
    u.level = q.value(2).toInt();
    u.group = q.value(3).toString();
    u.branch = q.value(4).toString();
    u.name = q.value(5).toString();
    // The values are copied out by now; finishing the read releases the row before store() updates
    // it below.
    q.finish();
    if (u.group.isEmpty())
        u.group = u.code;
    if (!UserPasswords::matches(stored, password)) {
        r.outcome = Outcome::WrongPassword;
        r.message = u"Şifreniz Hatalı"_s;
        // The row was read into r.user before the password was compared, so a refusal has to empty
        // it again.
        r.user = User();
        return r;
    }
    // An empty stored value gets this far only with an empty entry. At level 5 the user must now
    // choose a password, and r.user stays filled for that; at level 4 the same login is accepted.
    if (stored.isEmpty() && u.level >= kEditorLevel) {
        r.outcome = Outcome::PasswordToChoose;
        return r;
    }
    r.outcome = Outcome::Accepted;
    if (UserPasswords::isPlain(stored)) {
        // Compared in plain text this once; from now on only its hash is kept.
        try {
            UserPasswords::store(db, u.code, password);
        } catch (const DbError &e) {
            // The outcome stays Accepted. A row that still holds the plain value is tried again at
            // the next login.
            r.rehashFailure = u"Şifre özetlenemedi: "_s + e.message();
        }
    }
    return r;
}

void Enter(TFSDM &sdm, const User &user, const QString &password)
{
    sdm.UiLanguage = u"TURKISH"_s;
    sdm.UserCode = user.code;
    // Reads UserCode, so that must be set first: code ALI on host PC1 logs as "ALI (PC1)".
    if (sdm.GetSetting(u"Log"_s, u"Database LogTut Aktif"_s, u"1"_s) == "1"_L1)
        sdm.DB.eUserCode = sdm.UserCode + u" ("_s + sdm.HostName + QLatin1Char(')');
    else
        sdm.DB.eUserCode.clear();
    sdm.GroupCode = user.group;
    sdm.UserPassword = password;
    sdm.UserLevel = user.level;
    sdm.UserBranchCode = user.branch;
    sdm.UserName = user.name;
    // Secrets an older program or a hand-made row left in plain take their form now, not
    // when they are first used.
    sdm.StoreSecretSettings();

    // A condition for list statements to include, so a user without a branch gets one that is true
    // for every row. Otherwise the user's own branch shows together with rows that carry no
    // branch. The code is quoted because it becomes part of the statement's text.
    sdm.UserBranchFilter = sdm.UserBranchCode.isEmpty()
                               ? u" 1=1 "_s
                               : u" (SKODU="_s + TFSDM::SqlQuote(sdm.UserBranchCode) +
                                     u" OR SKODU IS NULL OR SKODU="_s + TFSDM::SqlQuote(QString()) +
                                     u") "_s;
    try {
        const QVariant branch = sdm.DB.scalar(u"SELECT SUBEADI FROM SUBELER WHERE SUBEKODU = ?"_s,
                                              {sdm.UserBranchCode});
        if (branch.isValid())
            sdm.UserBranchName = branch.toString();
    } catch (const DbError &) {
        // A company without branches keeps the name it had.
    }
}

} // namespace UserLogin
