#pragma once
// Small helpers of the shell's window tests: users, settings and file contents.
#include <QFile>
#include <QSqlQuery>
#include <QString>
#include <QTest>

#include "TFSDM.h"
#include "db/SqlConnection.h"
#include "secrets/Secrets.h"

using namespace Qt::StringLiterals;

namespace ShellTest {

// A USER row; `stored` is written to SIFRESI as it stands (a hash, a plain old value or empty).
inline void addUser(SqlConnection &db, const QString &code, const QString &stored, int level,
                    const QString &group = QString(), const QString &branch = QString(),
                    const QString &name = QString())
{
    db.exec(u"INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,GRUBU,SKODU) VALUES (?,?,?,?,?,?)"_s,
            {code, name, stored, level, group, branch});
}

inline QString storedPassword(SqlConnection &db, const QString &code)
{
    return db.scalar(u"SELECT SIFRESI FROM [USER] WHERE KODU = ?"_s, {code}).toString();
}

inline int count(SqlConnection &db, const QString &sql, const QVariantList &binds = {})
{
    return db.scalar(sql, binds).toInt();
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void setSetting(TFSDM &sdm, const QString &section, const QString &key, const QString &value)
{
    sdm.WriteConfigValue(section, key, value);
    sdm.ClearSettingsCache();
}

} // namespace ShellTest

// Every scripted reply used and no prompt unanswered.
#define SHELL_VERIFY_PROMPTS(company)                                                              \
    do {                                                                                           \
        QString why_;                                                                              \
        QVERIFY2((company).promptsClean(&why_), qPrintable(why_));                                 \
    } while (false)
