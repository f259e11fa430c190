#include "dm/PostingCounters.h"

#include "TFDM.h"
#include "TFSDM.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "db/SqlDialect.h"
#include "db/SqlTextBuilders.h"
#include "dm/VoucherNumbers.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kIntegrationOffset = 1000000000;
constexpr int kCounterTries = 100;

} // namespace

QString GetNextFisNo()
{
    SqlConnection &db = FSDM->DB;
    // Inside the transaction that writes the voucher the draw waits for other workstations'
    // draws, so that two of them never take one number.
    if (db.transactionDepth() > 0)
        VoucherNumbers::ForCompany().Lock();
    // The numeric maximum: as text "9999999" sorts above "10000000". Numbers with other
    // characters (typed ones, dated ones of another format) are not counted.
    const QVariant highest =
        db.scalar(u"SELECT MAX(CAST(FISNO AS BIGINT)) AS FNO FROM FIS WHERE "_s +
                  SqlTextBuilders::digitsOnly(db.dialect(), u"FISNO"_s));
    return QString::number(highest.toLongLong() + 1).rightJustified(7, QLatin1Char('0'));
}

void AllocateIntegrationVoucherCounter()
{
    TDDSet &head = FDM->tFis;
    // Only the first counter drawn is moved into the integration range; a head inserted again
    // after a collision keeps the plain counter its new-record handler drew.
    TField *counter = &head.FieldByName(u"COUNTER"_s);
    counter->SetValue(counter->AsInteger() + kIntegrationOffset);
    for (int tries = 1;; ++tries) {
        const qint64 lines =
            FSDM->DB
                .scalar(u"SELECT COUNT(*) AS SAYI FROM OMK_HESAPISL WHERE FISCOUNTER = "_s +
                        QString::number(counter->AsInteger()))
                .toLongLong();
        if (lines == 0)
            return;
        head.Cancel();
        head.Insert();
        counter = &head.FieldByName(u"COUNTER"_s);
        if (tries >= kCounterTries)
            throw DbError(u"Muhasebe Fişi Yaratılamıyor. Programı kapatıp tekrar açınız."_s);
    }
}
