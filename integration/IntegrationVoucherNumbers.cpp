/*
 * Derives new voucher numbers from the highest FISNO in FIS and moves a new head's COUNTER into a
 * range of its own. The number functions only read, so a number is not reserved by asking for it.
 * The counter function works on the head in FDM->tFis, so that insert must have begun before the
 * call.
 */
#include "IntegrationVoucherNumbers.h"

#include "TFDM.h"
#include "TFSDM.h"
#include "dm/VoucherNumbers.h"
#include "db/DbError.h"

namespace {

constexpr qint64 kIntegrationOffset = 1000000000;
constexpr int kCounterTries = 100;

} // namespace

QString FisnoVerGAY(const QDate &date)
{
    const QString monthDay = date.toString(QStringLiteral("MMdd"));
    const QVariant highest = FSDM->DB.scalar(QStringLiteral("SELECT MAX(FISNO) AS FNO FROM FIS WHERE FISNO LIKE '")
                                             + monthDay + QStringLiteral("%'"));
    // 5 March gives 0305, so 305 * 1000 + 1 = 305001, which seven digits pad to 0305001; a highest
    // number of 0305017 gives 0305018 instead.
    qint64 next = monthDay.toLongLong() * 1000 + 1;
    if (!highest.isNull()) {
        bool ok = false;
        const qint64 n = highest.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' geçerli bir tamsayı değil").arg(highest.toString()));
        next = n + 1;
    }
    return QString::number(next).rightJustified(VoucherNumbers::DigitsSetting(), QLatin1Char('0'));
}

QString GetNextFisNo()
{
    const qint64 highest = qint64(FSDM->LookupFloat(QStringLiteral("SELECT MAX(FISNO) AS FNO FROM FIS")));
    return QString::number(highest + 1).rightJustified(7, QLatin1Char('0'));
}

void AllocateIntegrationVoucherCounter()
{
    TDDSet &head = FDM->tFis;
    for (int tries = 1;; ++tries) {
        TField &counter = head.FieldByName(QStringLiteral("COUNTER"));
        const qint64 moved = counter.AsInteger() + kIntegrationOffset;
        counter.SetValue(moved);
        const qint64 lines = FSDM->DB
                                 .scalar(QStringLiteral("SELECT COUNT(*) AS SAYI FROM OMK_HESAPISL WHERE FISCOUNTER = ")
                                         + QString::number(moved))
                                 .toLongLong();
        if (lines == 0)
            return;
        if (tries >= kCounterTries)
            throw DbError(QStringLiteral("Muhasebe Fişi Yaratılamıyor. Programı kapatıp tekrar açınız."));
        // The used counter goes with the dropped insert; the counter of the new insert is moved
        // and tested in the same way by the next pass.
        head.Cancel();
        head.Insert();
    }
}

void installIntegrationVoucherNumbering()
{
    SetDatedFisNoMaker(&FisnoVerGAY);
}
