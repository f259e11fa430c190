#include "CoreSchema.h"

#include "db/Schema.h"

void registerSecuritySchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    // Users and rights groups (a group is a row with YGRUBU set). SIFRESI holds an Argon2id
    // hash string, far wider than the 15 characters of old databases.
    r.addTable(Table(QStringLiteral("USER"))
                   .text(QStringLiteral("KODU"), 15)
                   .notNull()
                   .text(QStringLiteral("ADI"), 30)
                   .text(QStringLiteral("GOREVI"), 15)
                   .text(QStringLiteral("DEPT"), 15)
                   .text(QStringLiteral("SIFRESI"), 128)
                   .smallInt(QStringLiteral("YETKISI"))
                   .text(QStringLiteral("DIL"), 15)
                   .text(QStringLiteral("GRUBU"), 15)
                   .text(QStringLiteral("SKODU"), 10)
                   .boolean(QStringLiteral("YGRUBU"))
                   .key({QStringLiteral("KODU")}));

    // Rights of a group, or of a user without a group, in one window (or its menu: the
    // caption + " Menu"). No foreign key to USER: rows are kept for codes and captions that
    // the editors and bulk inserts name, and a user's rows are removed by its delete handler.
    r.addTable(Table(QStringLiteral("USERD"))
                   .autoId(QStringLiteral("USERDID"))
                   .integer(QStringLiteral("USERID"))
                   .text(QStringLiteral("KODU"), 15)
                   .text(QStringLiteral("FGRUBU"), 15)
                   .text(QStringLiteral("FORM"), 50)
                   .boolean(QStringLiteral("LISTE"))
                   .boolean(QStringLiteral("EKLE"))
                   .boolean(QStringLiteral("YENILE"))
                   .boolean(QStringLiteral("SIL"))
                   .boolean(QStringLiteral("SEC"))
                   .boolean(QStringLiteral("COGALT"))
                   .boolean(QStringLiteral("YAZDIR"))
                   .boolean(QStringLiteral("DETAY"))
                   .boolean(QStringLiteral("RAPOR"))
                   .index(QStringLiteral("IX_USERD_KODU_FORM"), {QStringLiteral("KODU"), QStringLiteral("FORM")}));

    // Messages between users.
    r.addTable(Table(QStringLiteral("MESAJ"))
                   .autoId(QStringLiteral("ID"))
                   .dateTime(QStringLiteral("TARIH"))
                   .boolean(QStringLiteral("OKUNDU"))
                   .memo(QStringLiteral("MESAJ"))
                   .text(QStringLiteral("GONDEREN"), 15)
                   .text(QStringLiteral("ALAN"), 15)
                   .index(QStringLiteral("IX_MESAJ_ALAN"), {QStringLiteral("ALAN"), QStringLiteral("OKUNDU")}));
}
