#include "dm/PostingCounters.h"

#include "TFDM.h"
#include "TFSDM.h"
#include "dm/CompanyContext.h"
#include "data/Counters.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "dm/VoucherNumbers.h"
#include "schema/LedgerCoreSchema.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kCounterTries = 100;

} // namespace

QString NextNumericFisNo(SqlConnection &db)
{
    // The numeric maximum: as text "9999999" sorts above "10000000". Numbers with other
    // characters (typed ones, dated ones of another format) are not counted. Written as the
    // index of these numbers is, so that the highest is read from its end.
    const QVariant highest = db.scalar(u"SELECT MAX("_s + NumericFisNo() +
                                       u") AS FNO FROM FIS WHERE "_s + NumericFisNoCondition());
    return QString::number(highest.toLongLong() + 1).rightJustified(7, QLatin1Char('0'));
}

QString GetNextFisNo(const CompanyContext &company)
{
    SqlConnection &db = company.Db();
    // Inside the transaction that writes the voucher the draw waits for other workstations'
    // draws, so that two of them never take one number.
    if (db.transactionDepth() > 0)
        VoucherNumbers::ForCompany(company).Lock();
    return NextNumericFisNo(db);
}

qint64 IntegrationVoucherCounter(SqlConnection &db, qint64 drawn,
                                 const std::function<qint64()> &drawAgain)
{
    // Only the first counter drawn is moved into the integration range; one drawn again after
    // a collision is the plain counter.
    qint64 counter = drawn + Counters::kIntegrationRaise;
    for (int tries = 1;; ++tries) {
        const qint64 lines =
            db.scalar(u"SELECT COUNT(*) AS SAYI FROM OMK_HESAPISL WHERE FISCOUNTER = "_s +
                      QString::number(counter))
                .toLongLong();
        if (lines == 0)
            return counter;
        counter = drawAgain();
        if (tries >= kCounterTries)
            throw DbError(u"Muhasebe Fişi Yaratılamıyor. Programı kapatıp tekrar açınız."_s);
    }
}

void AllocateIntegrationVoucherCounter()
{
    TDDSet &head = FDM->tFis;
    const qint64 counter = IntegrationVoucherCounter(
        FDM->Sdm().DB, head.FieldByName(u"COUNTER"_s).AsInteger(), [&head] {
            head.Cancel();
            head.Insert();
            return head.FieldByName(u"COUNTER"_s).AsInteger();
        });
    head.FieldByName(u"COUNTER"_s).SetValue(counter);
}
