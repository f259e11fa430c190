#include "MainModes.h"

#include "TFSDM.h"
#include "text/WorkstationLocale.h"

namespace {

QDate periodDate(const QString &text, const QDate &fallback)
{
    const QDate date = WorkstationLocale::parseDate(text.trimmed());
    return date.isValid() ? date : fallback;
}

bool isOne(const QString &value)
{
    return value == QLatin1String("1");
}

} // namespace

void ReadMainModeSettings()
{
    TFSDM &sdm = *FSDM;
    StockBalancesOnOpen = isOne(
        sdm.GetSetting(QStringLiteral("Stok"), QStringLiteral("Tablo Acılınca Tüm Bakiyeleri Hesapla"), QStringLiteral("0")));
    DirectSalesAutoPrint =
        isOne(sdm.GetSetting(QStringLiteral("Direk Satis"), QStringLiteral("Otomatik Fis Yazdır"), QStringLiteral("0")));
    DirectSalesPaymentCode = sdm.GetSetting(QStringLiteral("Direk Satis"), QStringLiteral("Odeme Al Kodu"), QString());
    DirectSalesStation = isOne(sdm.ReadStationConfig(
        QStringLiteral("Direk Satis"), QStringLiteral("Bu Termmalde Açılışta Direk Satışa Gec"), QStringLiteral("0")));
    AccountingOnlyMode =
        sdm.GetSetting(QStringLiteral("Sistem"), QStringLiteral("Sadece muhasebe modulu deverede"), QStringLiteral("0"));

    const int year = QDate::currentDate().year();
    const QDate jan1(year, 1, 1), dec31(year, 12, 31);
    sdm.PeriodStart = periodDate(sdm.GetSetting(QStringLiteral("Muhasebe"), QStringLiteral("Donem baslangic tarihi"),
                                                WorkstationLocale::dateText(jan1)),
                                 jan1);
    sdm.PeriodEnd = periodDate(sdm.GetSetting(QStringLiteral("Muhasebe"), QStringLiteral("Donem bitis tarihi"),
                                              WorkstationLocale::dateText(dec31)),
                               dec31);
}

void SetFormBranchFilter()
{
    const QString &branch = FSDM->UserBranchCode;
    FormBranchFilter = branch.isEmpty() ? QStringLiteral(" 1=1 ")
                                        : QStringLiteral(" SKODU=") + TFSDM::SqlQuote(branch) + QStringLiteral(" ");
}
