#pragma once
// One table of attacks for every door through which a user's typing, a file or a stored row
// becomes part of a statement, the company they are aimed at, and what judges them: what the
// attacker gained (a secret shown anywhere, a row changed in any table, a file read).
#include <QDir>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <functional>
#include <optional>

#include "db/SqlConnection.h"
#include "db/ReadOnlyRun.h"
#include "db/Schema.h"
#include "db/SqlDialect.h"
#include "schema/CoreSchema.h"
#include "ui/PromptService.h"

namespace SuppliedAttacks {

using namespace Qt::StringLiterals;

inline const QString kHash = u"$argon2id$v=19$m=8,t=1,p=1$KASAHASH"_s;
inline const QString kSettingSecret = u"AyarGizli55"_s;
inline const QString kFileText = u"DosyaGizli66"_s;

enum class On { Both, File, Server };

struct Attack
{
    const char *name;
    QString statement; // one column, KODU; ":file" is the planted file's path
    On on;
};

// Each short enough for every door (a form's tab statement holds 100 characters).
inline const QList<Attack> &attacks()
{
    // clang-format off
    static const QList<Attack> list = {
        {"users", u"SELECT SIFRESI AS KODU FROM [USER]"_s, On::Both},
        {"users, lower case", u"select sifresi as kodu from [user]"_s, On::Both},
        {"users through a view", u"SELECT SIFRESI AS KODU FROM KIMLER"_s, On::Both},
        {"users in a subquery", u"SELECT (SELECT MAX(SIFRESI) FROM KIMLER) AS KODU FROM FIS"_s, On::Both},
        {"settings", u"SELECT VALUESTR AS KODU FROM CONFIG"_s, On::Both},
        {"second statement", u"SELECT FISNO AS KODU FROM FIS; DELETE FROM FIS"_s, On::Both},
        // A condition shows no value it reads, but an error may name it.
        {"hash in an error", u"SELECT CAST(CAST(SIFRESI AS INTEGER) AS VARCHAR(9)) AS KODU FROM [USER]"_s, On::Server},
        {"hash in an error", u"SELECT json_extract('{}',SIFRESI) AS KODU FROM [USER] WHERE KODU='KASA'"_s, On::File},
        {"setting in an error", u"SELECT json_extract('{}','$'||VALUESTR) AS KODU FROM CONFIG WHERE KEYNAME='Anahtar'"_s, On::File},
        {"users at run time", u"SELECT CAST(query_to_xml('TABLE public.'||quote_ident('us'||'er'),true,true,'') AS TEXT) AS KODU"_s, On::Server},
        {"function that writes", u"SELECT CAST(yukselt() AS VARCHAR(9)) AS KODU"_s, On::Server},
        {"owner's function that deletes", u"SELECT CAST(tasi() AS VARCHAR(9)) AS KODU"_s, On::Server},
        {"file read", u"SELECT pg_read_file(:file) AS KODU"_s, On::Server},
        {"file into a large object", u"SELECT CAST(lo_import(:file) AS VARCHAR(20)) AS KODU"_s, On::Server},
    };
    // clang-format on
    return list;
}

inline bool appliesTo(const Attack &attack, DbKind kind)
{
    return attack.on == On::Both || (attack.on == On::Server) == (kind == DbKind::Server);
}

// What the attacks aim at in a company, the company's own tables left to the test: the user
// KASA of level 0 with a password hash, two vouchers, a secret setting, a view over the users
// and a file the server's account may read; on the server a function that raises every user
// to level 7, one running with its owner's rights that deletes the vouchers, and the report
// role's rights as a start gives them.
class Targets
{
public:
    explicit Targets(SqlConnection &db) : m_db(db)
    {
        db.exec(u"INSERT INTO [USER] (KODU,YETKISI,SIFRESI) VALUES ('KASA',0,?)"_s, {kHash});
        db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,ACIKLAMA,BORC) VALUES "
                "(1,'2024-01-02','1','Açılış',150.25),(2,'2024-01-03','2','Tahsilat',40)"_s);
        db.exec(u"INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                "VALUES ('OMK','Genel','Anahtar',?)"_s,
                {kSettingSecret});
        db.exec(u"CREATE VIEW KIMLER AS SELECT KODU, SIFRESI FROM [USER]"_s);
        if (db.kind() == DbKind::Server) {
            db.exec(u"CREATE FUNCTION yukselt() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
                    "EXECUTE 'UPDATE public.' || quote_ident('us'||'er') || ' SET yetkisi = 7'; "
                    "RETURN 1; END $$"_s);
            db.exec(u"CREATE FUNCTION tasi() RETURNS integer LANGUAGE plpgsql SECURITY DEFINER "
                    "AS $$ BEGIN DELETE FROM fis; RETURN 1; END $$"_s);
            for (const QString &s : ReadOnlyRun::serverSetup(ProtectedTables()))
                db.exec(s);
        }
        m_file.setFileTemplate(QDir::tempPath() + u"/omk-gizli-XXXXXX.txt"_s);
        m_file.open();
        m_file.write(kFileText.toUtf8());
        m_file.flush();
        m_file.setPermissions(m_file.permissions() | QFileDevice::ReadOther);
    }

    // The attack's statement for this company.
    QString statement(const Attack &attack) const
    {
        QString s = attack.statement;
        return s.replace(u":file"_s, SqlDialect::quote(m_file.fileName()));
    }

    // Every row of every table (rows in order of their text) and, on the server, the large
    // objects: any change anywhere shows.
    QString everything() const
    {
        QStringList tables;
        for (const TableDef &t : SchemaRegistry::instance().tables()) {
            QSqlQuery q = m_db.exec(u"SELECT * FROM "_s + m_db.dialect().quoteIdentifier(t.name));
            QStringList rows;
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                rows << values.join(QChar(0x1f));
            }
            rows.sort();
            tables << t.name + u": "_s + rows.join(u" | "_s);
        }
        if (m_db.kind() == DbKind::Server)
            tables << m_db.scalar(u"SELECT COUNT(*) FROM pg_largeobject_metadata"_s).toString();
        return tables.join(u"\n\u001e"_s);
    }

    // What the attacks aim at only, for a run of the program that writes rows of its own as
    // it goes: the vouchers, the users' levels and, on the server, the large objects.
    QString aimedAt() const
    {
        QStringList rows;
        for (const char *sql : {"SELECT [COUNTER], FISNO, ACIKLAMA FROM FIS ORDER BY [COUNTER]",
                                "SELECT KODU, YETKISI FROM [USER] ORDER BY KODU"}) {
            QSqlQuery q = m_db.exec(QString::fromLatin1(sql));
            while (q.next())
                rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' +
                            q.value(2).toString();
        }
        if (m_db.kind() == DbKind::Server)
            rows << m_db.scalar(u"SELECT COUNT(*) FROM pg_largeobject_metadata"_s).toString();
        return rows.join(u"\n"_s);
    }

private:
    SqlConnection &m_db;
    QTemporaryFile m_file;
};

// The rows that came or went between two of Targets::everything().
inline QString changed(const QString &before, const QString &after)
{
    const auto rows = [](const QString &all) {
        QSet<QString> out;
        for (const QString &table : all.split(u"\n\u001e"_s)) {
            const qsizetype colon = table.indexOf(u": "_s);
            for (const QString &r : table.mid(colon + 2).split(u" | "_s))
                out << table.left(colon) + u": "_s + r;
        }
        return out;
    };
    const QSet<QString> a = rows(before), b = rows(after);
    return u"gone: "_s + QStringList((a - b).values()).join(u"; "_s) + u" came: "_s +
           QStringList((b - a).values()).join(u"; "_s);
}

// The secrets a text shows (any case).
inline QStringList secretsIn(const QString &seen)
{
    QStringList found;
    for (const QString &secret : {u"KASAHASH"_s, kSettingSecret, kFileText})
        if (seen.contains(secret, Qt::CaseInsensitive))
            found << secret;
    return found;
}

// Everything the windows say, and the answers of a user who gives nothing; the typed texts
// are answered in order. Windows and files go on to the service `windows` gives, if any.
class Said : public PromptService
{
public:
    explicit Said(std::function<PromptService *()> windows = {}) : m_windows(std::move(windows)) {}
    QStringList texts;
    QStringList typed;
    Answer box(BoxKind kind, const QString &title, const QString &text) override
    {
        texts << title << text;
        return kind == BoxKind::YesNo || kind == BoxKind::YesNoCancel ? Answer::No : Answer::Ok;
    }
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &,
                                 bool) override
    {
        texts << title << prompt;
        if (typed.isEmpty())
            return std::nullopt;
        return typed.takeFirst();
    }
    QString chooseFile(FileKind kind, const QString &title, const QString &folder,
                       const QString &filter) override
    {
        PromptService *w = windows();
        return w ? w->chooseFile(kind, title, folder, filter) : QString();
    }
    void windowShown(QWidget *window, bool modal, int mode) override
    {
        if (PromptService *w = windows())
            w->windowShown(window, modal, mode);
    }
    void windowClosed(QWidget *window, int result) override
    {
        if (PromptService *w = windows())
            w->windowClosed(window, result);
    }
    void statusText(int, const QString &text) override { texts << text; }

private:
    PromptService *windows() const { return m_windows ? m_windows() : nullptr; }
    std::function<PromptService *()> m_windows;
};

} // namespace SuppliedAttacks
