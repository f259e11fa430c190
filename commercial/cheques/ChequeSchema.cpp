#include "ChequeSchema.h"

#include "db/Schema.h"

using namespace Qt::StringLiterals;

void registerChequeSchemaSteps()
{
    SchemaRegistry &r = SchemaRegistry::instance();
    // A cheque's lines are found by the cheque (the later-slip test of every slip save) and
    // a bank's numbers by the bank account.
    r.addStep(
        {150, u"Çek satırlarının çek ve çeklerin banka-numara indeksleri"_s, [](SqlConnection &c) {
             SchemaBuilder::ensureIndexes(c, u"CEKISL"_s, SchemaRegistry::instance());
             SchemaBuilder::ensureIndexes(c, u"CEK"_s, SchemaRegistry::instance());
         }});
}
