// Writes DB/dbscript.sql (server kind) and DB/RawOMK.MDB (the SQLite template a new file
// company is copied from) into the folder given on the command line.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "AllSubsystems.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: omk_schema <DB folder>\n");
        return 2;
    }
    registerCompanySchema();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    QFile script(folder + u"/dbscript.sql"_s);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(script.fileName()));
        return 1;
    }
    script.write(SchemaBuilder::serverScript(SchemaRegistry::instance()).toUtf8());
    script.close();

    const QString templatePath = folder + u"/RawOMK.MDB"_s;
    const QString work = templatePath + u".new"_s;
    QFile::remove(work);
    try {
        SqlConnection c;
        ConnectionSettings s;
        s.kind = DbKind::File;
        s.filePath = work;
        c.setSettings(s);
        c.open();
        SchemaBuilder::apply(c, SchemaRegistry::instance());
        // A template is copied as one file: no write-ahead log beside it.
        c.exec(u"PRAGMA journal_mode = DELETE"_s);
        c.close();
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(e.userText()), qPrintable(e.engineText()));
        return 1;
    }
    QFile::remove(templatePath);
    if (!QFile::rename(work, templatePath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(templatePath));
        return 1;
    }
    return 0;
}
