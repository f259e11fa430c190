#include "SpaSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerSpaSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();

    // Staff, rooms and treatments are keyed by their first column, drawn from the counter of
    // the table's name when a row is added.
    r.addTable(Table(u"THPERS"_s)
                   .integer(u"PERSID"_s)
                   .notNull()
                   .text(u"PERSADI"_s, 50)
                   .floating(u"KOMORAN1"_s)
                   .floating(u"KOMORAN2"_s)
                   .smallInt(u"PERSONCELIK"_s)
                   .smallInt(u"IZINGUNU"_s)
                   .floating(u"SIRANO"_s)
                   .key({u"PERSID"_s}));
    r.addTable(Table(u"THODA"_s)
                   .integer(u"ODAID"_s)
                   .notNull()
                   .text(u"ODAADI"_s, 50)
                   .text(u"ACIKLAMA"_s, 50)
                   .smallInt(u"ODAONCELIK"_s)
                   .key({u"ODAID"_s}));
    r.addTable(Table(u"THBAKIM"_s)
                   .integer(u"BAKIMID"_s)
                   .notNull()
                   .text(u"BAKIMADI"_s, 50)
                   .floating(u"BAKIMSURE"_s)
                   .floating(u"FIYAT"_s)
                   .key({u"BAKIMID"_s}));
    r.addTable(Table(u"THPERSBAKIM"_s)
                   .autoId(u"PERSBAKIMID"_s)
                   .integer(u"PERSID"_s)
                   .integer(u"BAKIMID"_s)
                   .index(u"IX_THPERSBAKIM_PERSID"_s, {u"PERSID"_s}));
    r.addTable(Table(u"THODABAKIM"_s)
                   .autoId(u"ODABAKIMID"_s)
                   .integer(u"ODAID"_s)
                   .integer(u"BAKIMID"_s)
                   .index(u"IX_THODABAKIM_ODAID"_s, {u"ODAID"_s}));

    // A time of day (a slot, a booking's start and end) is a date-time on the day 1899-12-30,
    // so that times compare with times on both kinds.
    r.addTable(Table(u"THTAKVIM"_s).date(u"TARIH"_s).notNull().key({u"TARIH"_s}));
    r.addTable(Table(u"THSAAT"_s).dateTime(u"SAAT"_s).notNull().key({u"SAAT"_s}));
    r.addTable(Table(u"THREZISL"_s)
                   .autoId(u"THREZISLID"_s)
                   .integer(u"THREZID"_s)
                   .date(u"TARIH"_s)
                   .dateTime(u"SAAT1"_s)
                   .dateTime(u"SAAT2"_s)
                   .integer(u"PERSID"_s)
                   .integer(u"ODAID"_s)
                   .integer(u"BAKIMID"_s)
                   .index(u"IX_THREZISL_TARIH"_s, {u"TARIH"_s}));
}
