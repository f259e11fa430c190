#include "CoreSchema.h"

#include "db/ReadOnlyRun.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

const QStringList &ProtectedTables()
{
    static const QStringList tables = {u"USER"_s, u"CONFIG"_s};
    return tables;
}

void registerSecuritySchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    // The role that the statements of reports run under on the server, given the tables and
    // views registered by then (every subsystem's).
    r.addServerEpilogue([](const SchemaRegistry &registry) {
        return ReadOnlyRun::serverSetup(ProtectedTables(), registry);
    });

    // Users and rights groups (a group is a row with YGRUBU set). SIFRESI holds an Argon2id
    // hash string, far wider than the 15 characters of old databases.
    r.addTable(Table(u"USER"_s)
                   .text(u"KODU"_s, 15)
                   .notNull()
                   .text(u"ADI"_s, 30)
                   .text(u"GOREVI"_s, 15)
                   .text(u"DEPT"_s, 15)
                   .text(u"SIFRESI"_s, 128)
                   .smallInt(u"YETKISI"_s)
                   .text(u"DIL"_s, 15)
                   .text(u"GRUBU"_s, 15)
                   .text(u"SKODU"_s, 10)
                   .boolean(u"YGRUBU"_s)
                   .key({u"KODU"_s}));

    // Rights of a group, or of a user without a group, in one window (or its menu: the
    // caption + " Menu"). No foreign key to USER: rows are kept for codes and captions that
    // the editors and bulk inserts name, and a user's rows are removed by its delete handler.
    r.addTable(Table(u"USERD"_s)
                   .autoId(u"USERDID"_s)
                   .integer(u"USERID"_s)
                   .text(u"KODU"_s, 15)
                   .text(u"FGRUBU"_s, 15)
                   .text(u"FORM"_s, 50)
                   .boolean(u"LISTE"_s)
                   .boolean(u"EKLE"_s)
                   .boolean(u"YENILE"_s)
                   .boolean(u"SIL"_s)
                   .boolean(u"SEC"_s)
                   .boolean(u"COGALT"_s)
                   .boolean(u"YAZDIR"_s)
                   .boolean(u"DETAY"_s)
                   .boolean(u"RAPOR"_s)
                   .index(u"IX_USERD_KODU_FORM"_s, {u"KODU"_s, u"FORM"_s}));

    // Messages between users.
    r.addTable(Table(u"MESAJ"_s)
                   .autoId(u"ID"_s)
                   .dateTime(u"TARIH"_s)
                   .boolean(u"OKUNDU"_s)
                   .memo(u"MESAJ"_s)
                   .text(u"GONDEREN"_s, 15)
                   .text(u"ALAN"_s, 15)
                   .index(u"IX_MESAJ_ALAN"_s, {u"ALAN"_s, u"OKUNDU"_s}));
}
