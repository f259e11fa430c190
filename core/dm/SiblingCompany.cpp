/*
 * Turns a typed company name into settings for that company's database and opens it over a
 * connection of its own. The constructor passes the open company's settings and the name to
 * SettingsFor, which validates through PlainName before any path or database name is built.
 */
#include "dm/SiblingCompany.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "fs/ProgramFolder.h"

using namespace Qt::StringLiterals;

QString SiblingCompany::PlainName(const QString &typed)
{
    QString name = typed.trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    // One letter plus up to 62 more characters makes 63, the longest identifier PostgreSQL keeps
    // by default.
    static const QRegularExpression rule(u"^[A-Za-z][A-Za-z0-9_]{0,62}$"_s);
    return rule.match(name).hasMatch() ? name : QString();
}

ConnectionSettings SiblingCompany::SettingsFor(const ConnectionSettings &company,
                                               const QString &typed)
{
    const QString name = PlainName(typed);
    if (name.isEmpty())
        throw DbError(u"Şirket adı geçersiz: \"%1\". Ad bir harfle başlamalı; yalnız harf, "
                      "rakam ve _ içermelidir."_s.arg(typed.trimmed()));
    // Copying the open company's settings carries over server, login and timeout; only the target
    // changes.
    ConnectionSettings s = company;
    if (s.kind == DbKind::Server) {
        // Server companies are made under unquoted, hence lower-case, names.
        s.database = name.toLower();
        return s;
    }
    // NAME.MDB wins over a bare NAME when both exist.
    QString path = ProgramFolder::resolve(u"DB\\"_s + name + u".MDB"_s);
    if (!QFileInfo(path).isFile())
        path = ProgramFolder::resolve(u"DB\\"_s + name);
    if (!QFileInfo(path).isFile())
        throw DbError(u"Şirket veritabanı bulunamadı: "_s +
                      ProgramFolder::resolve(u"DB\\"_s + name + u".MDB"_s));
    s.filePath = path;
    s.database.clear();
    return s;
}

SiblingCompany::SiblingCompany(const SqlConnection &company, const QString &typed)
{
    m_db.setSettings(SettingsFor(company.settings(), typed));
    m_name = PlainName(typed);
    try {
        m_db.open();
    } catch (const DbError &e) {
        // Closed before rethrowing, with the company's name added to the message.
        m_db.close();
        throw DbError(u"Şirket veritabanı açılamadı: "_s + m_name + u"\n"_s + e.message());
    }
}
