/*
 * Makes the next dated voucher number from the highest one in FIS and registers that function with
 * the ledger's numbering.
 */
#include "IntegrationVoucherNumbers.h"

#include "TFDM.h"
#include "TFSDM.h"
#include "dm/VoucherNumbers.h"
#include "db/DbError.h"

using namespace Qt::StringLiterals;

QString FisnoVerGAY(const CompanyContext &company, const QDate &date)
{
    const QString monthDay = date.toString(u"MMdd"_s);
    const QVariant highest = company.Db().scalar(
        u"SELECT MAX(FISNO) AS FNO FROM FIS WHERE FISNO LIKE '"_s + monthDay + u"%'"_s);
    // For 7 March the prefix is "0307", so the first number is 307 * 1000 + 1 = 307001, padded to
    // "0307001" at 7 digits.
    qint64 next = monthDay.toLongLong() * 1000 + 1;
    if (!highest.isNull()) {
        bool ok = false;
        const qint64 n = highest.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw DbError(u"'%1' geçerli bir tamsayı değil"_s.arg(highest.toString()));
        next = n + 1;
    }
    // Padding only lengthens: a number with more digits than the setting stays whole.
    return QString::number(next).rightJustified(VoucherNumbers::DigitsSetting(company),
                                                QLatin1Char('0'));
}

void installIntegrationVoucherNumbering()
{
    SetDatedFisNoMaker(&FisnoVerGAY);
}
