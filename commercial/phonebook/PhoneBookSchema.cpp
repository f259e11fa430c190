#include "PhoneBookSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace {

Table phoneBook()
{
    Table t(u"REHBER"_s);
    t.autoId(u"COUNTER"_s).text(u"ADISOYADI"_s, 50);
    t.text(u"DYERI"_s, 15).text(u"BABAADI"_s, 15).date(u"DTARIHI"_s).text(u"CINSIYETI"_s, 1);
    // "EMAIL" is one of the preferred addresses: the column holds it whole.
    t.text(u"YAZISMA"_s, 5);
    // NOT is a reserved word on both engines: the schema and every statement quote it.
    t.text(u"NOT"_s, 1500).text(u"NOTLAR"_s, 255);
    t.text(u"FIRMA"_s, 100).text(u"GOREVI"_s, 15);
    t.text(u"ISADRES"_s, 55).text(u"ISADRES2"_s, 40).text(u"ISADRES3"_s, 20).text(u"ISPKODU"_s, 7);
    t.text(u"VD"_s, 25).text(u"VDNO"_s, 15).text(u"EMAIL"_s, 50).text(u"WEB"_s, 100);
    t.text(u"ISTEL"_s, 20).text(u"ISTEL2"_s, 14).text(u"ISTEL3"_s, 14).text(u"ISFAXNO"_s, 14);
    t.text(u"CEPTEL"_s, 14).text(u"ARACTEL"_s, 14);
    t.text(u"EVADRES"_s, 40).text(u"EVADRES2"_s, 40).text(u"EVADRES3"_s, 20);
    t.text(u"EVPKODU"_s, 7).text(u"EVTEL"_s, 14).text(u"EVFAX"_s, 14);
    t.text(u"GRUBU"_s, 10).text(u"OzelKod1"_s, 15).text(u"OzelKod2"_s, 15);
    t.index(u"IX_REHBER_ADISOYADI"_s, {u"ADISOYADI"_s});
    return t;
}

Table incomingCalls()
{
    Table t(u"GELENTEL"_s);
    t.autoId(u"ID"_s).date(u"TARIH"_s).dateTime(u"SAAT"_s);
    t.text(u"ARAYAN"_s, 50).text(u"TEL"_s, 50).text(u"KIMI"_s, 50).text(u"USER"_s, 50);
    t.text(u"NOTU"_s, 255).text(u"FIRMA"_s, 50).text(u"CEVABI"_s, 50);
    t.index(u"IX_GELENTEL_TARIH"_s, {u"TARIH"_s});
    return t;
}

Table mailingList()
{
    Table t(u"EMAILLIST"_s);
    t.autoId(u"ID"_s).text(u"ADISOYADI"_s, 50).text(u"FIRMA"_s, 100).text(u"EMAIL"_s, 50);
    return t;
}

} // namespace

void registerPhoneBookSchema()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    for (const Table &t : {phoneBook(), incomingCalls(), mailingList()})
        if (!r.table(t.def().name))
            r.addTable(t);
    // The list's search by name compares the folded name with a folded pattern: on the server
    // a pattern with a fixed beginning reads this index instead of folding every contact.
    r.addServerEpilogue(u"CREATE INDEX IF NOT EXISTS ix_rehber_adisoyadi_fold ON REHBER "
                        "(dbo.omk_fold(ADISOYADI))"_s);
}
