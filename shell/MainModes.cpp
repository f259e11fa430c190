/*
 * Loads the program's mode globals and the work period from the stored settings through FSDM, and
 * builds the SQL condition for the user's branch. A later call overwrites the earlier values, so
 * changed settings take effect without a restart. FSDM has to exist before either function is
 * called.
 */
#include "MainModes.h"

#include "TFSDM.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

QDate periodDate(const QString &text, const QDate &fallback)
{
    const QDate date = WorkstationLocale::parseDate(text.trimmed());
    return date.isValid() ? date : fallback;
}

// An exact comparison: "01" or "1 " counts as off, the same as "0".
bool isOne(const QString &value)
{
    return value == "1"_L1;
}

} // namespace

void ReadMainModeSettings()
{
    TFSDM &sdm = *FSDM;
    sdm.ReadSettingsTogether(
        {{u"Stok"_s, {u"Tablo Acılınca Tüm Bakiyeleri Hesapla"_s}},
         {u"Direk Satis"_s, {u"Otomatik Fis Yazdır"_s, u"Odeme Al Kodu"_s}},
         {sdm.ComputerName + u"-Direk Satis"_s, {u"Bu Termmalde Açılışta Direk Satışa Gec"_s}},
         {u"Sistem"_s, {u"Sadece muhasebe modulu deverede"_s}}});
    StockBalancesOnOpen =
        isOne(sdm.GetSetting(u"Stok"_s, u"Tablo Acılınca Tüm Bakiyeleri Hesapla"_s, u"0"_s));
    DirectSalesAutoPrint =
        isOne(sdm.GetSetting(u"Direk Satis"_s, u"Otomatik Fis Yazdır"_s, u"0"_s));
    DirectSalesPaymentCode = sdm.GetSetting(u"Direk Satis"_s, u"Odeme Al Kodu"_s, QString());
    DirectSalesStation = isOne(sdm.ReadStationConfig(
        u"Direk Satis"_s, u"Bu Termmalde Açılışta Direk Satışa Gec"_s, u"0"_s));
    // Kept as text, unlike the switches above: AccountingOnly() compares it with "0", so a stored
    // "2" turns the mode on while isOne would not.
    AccountingOnlyMode = sdm.GetSetting(u"Sistem"_s, u"Sadece muhasebe modulu deverede"_s, u"0"_s);

    const int year = QDate::currentDate().year();
    const QDate jan1(year, 1, 1), dec31(year, 12, 31);
    // The default goes in twice, as text for GetSetting and as a date for text that does not
    // parse.
    sdm.PeriodStart = periodDate(sdm.GetSetting(u"Muhasebe"_s, u"Donem baslangic tarihi"_s,
                                                WorkstationLocale::dateText(jan1)),
                                 jan1);
    sdm.PeriodEnd = periodDate(
        sdm.GetSetting(u"Muhasebe"_s, u"Donem bitis tarihi"_s, WorkstationLocale::dateText(dec31)),
        dec31);
}

void SetFormBranchFilter()
{
    const QString &branch = FSDM->UserBranchCode;
    // 1=1 holds for every row, so a user without a branch is not restricted and the filter is
    // never empty.
    FormBranchFilter =
        branch.isEmpty() ? u" 1=1 "_s : u" SKODU="_s + TFSDM::SqlQuote(branch) + u" "_s;
}
