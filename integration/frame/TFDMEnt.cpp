// The integration data modules, their connections to the hotel and payroll databases and the
// net amounts of the night report's department rows.
#include "TFDMEnt.h"

#include <QHash>
#include <cmath>

#include "TFDM.h"
#include "TFSDM.h"
#include "forms/FormEditors.h"
#include "money/Money.h"

using namespace Qt::StringLiterals;

// Each pointer is set by its class's constructor and cleared by its destructor, so it is null
// while no module exists and has to be tested before use.
TFDMEnt *FDMEnt = nullptr;
TFDMPersEnt *FDMPersEnt = nullptr;

namespace {

// Starts with a space because the branch code is put in front of it: branch "01" reads the key "01
// Nolu Sube Entegre Edilecek Sirketin Dosya Adi".
const QString kFileKey = u" Nolu Sube Entegre Edilecek Sirketin Dosya Adi"_s;
const QString kChoose = u"Lütfen Hedef Şirketi Seçiniz..."_s;
const QString kNotOpened = u"Entegrasyon Sirketi Acilamadi."_s;

// Closes the connection before telling the failure, so that IntegrationWindowReady later finds it
// unconnected and lets no posting window open on it.
void showNotOpened(TSarvonaDB &connection, const DbError &e)
{
    connection.close();
    FSDM->ShowInfo(kNotOpened + u"\n\r"_s + e.message());
}

// What a posting window reads first in its database, as "TABLE" or "TABLE.COLUMN": a
// database without it is not the one the window posts from.
QStringList windowReads(const QString &formClass)
{
    // Built once, on the first call. A form class that is not listed gets an empty list, so for it
    // IntegrationWindowReady asks no more than a connected database.
    static const QHash<QString, QStringList> reads = {
        {u"TFOnburoEnt"_s, {u"DEPART.KODU"_s, u"DEPISL.TARIH"_s}},
        {u"TFGelirEntegrasyon"_s, {u"DEPART.KODU"_s}},
        {u"TFStokFisEnt"_s, {u"STOKFIS"_s}},
        {u"TFSayimEnt"_s, {u"SAYIM"_s}},
        {u"TFAcentaFatEnt"_s, {u"FATURA.FTARIHI"_s}},
        {u"TFAcentaFatEntGG"_s, {u"FATURA.FTARIHI"_s}},
        {u"TFPersEnt"_s, {u"PSICIL"_s}},
    };
    return reads.value(formClass);
}

} // namespace

// ------------------------------------------------------------------------------ TFDMEnt

TFDMEnt::TFDMEnt(QObject *parent) : QObject(parent)
{
    setObjectName(u"FDMEnt"_s);
    // Set here rather than by the caller: OpenIntegrationDatabase drops the result of new and goes
    // on through this pointer.
    FDMEnt = this;
    tDepIsl.setObjectName(u"tDepIsl"_s);
    tDepart.setObjectName(u"tDepart"_s);
    for (TDDSet *d : {&tDepIsl, &tDepart})
        d->SetConnection(&DBEnt);

    tDepart.eTableName = u"DEPART"_s;
    tDepart.eOrder = u"KODU"_s;

    tDepIsl.eTableName = u"DEPISL"_s;
    tDepIsl.eOrder = u"KODU"_s;
    tDepIsl.eTop = u"1001"_s;
    // Matches no row, so an opening before a day is chosen brings an empty list. OpenDayRows
    // replaces this filter with the day's.
    tDepIsl.eFilter = u"1=0"_s;
    // The postings only read the report.
    tDepIsl.eAllowedUpdateKinds = TUpdateKinds();
    tDepIsl.AddField(u"TARIH"_s, ColumnType::Date);
    tDepIsl.AddField(u"KODU"_s, ColumnType::Text, FieldKind::Data, 10);
    for (const char *amount : {"GUNB", "GUNA", "YIYECEK", "ICECEK", "AYB", "YILB", "GECENGUNB",
                               "GECENAYB", "GECENYILB", "KISIGELIR", "GELGID"})
        tDepIsl.AddField(QLatin1String(amount), ColumnType::Float);
    tDepIsl.AddField(u"DEPISLID"_s, ColumnType::AutoId);
    tDepIsl.AddField(u"DKODU"_s, ColumnType::Text, FieldKind::Data, 10);
    tDepIsl.AddField(u"DTUTAR"_s, ColumnType::Float);
    const struct
    {
        const char *name, *result;
    } lookups[] = {{"DEPARTTUR", "TUR"},
                   {"KDV", "KDV"},
                   {"DEPADI", "ADI"},
                   {"MUHYIYECEK", "MUHKODUYIYECEK"},
                   {"MUHICECEK", "MUHKODUICECEK"},
                   {"MUHDIGER", "MUHKODU"}};
    // Each lookup finds the department whose KODU equals the row's. DEPARTTUR and KDV are not just
    // for display: tDepIslCalcFields takes the department's type and VAT rate from them, so they
    // have to stay defined.
    for (const auto &l : lookups)
        addLookupField(&tDepIsl, l.name, &tDepart, "KODU", l.result, QString(), nullptr, 40);
    // Filled by tDepIslCalcFields alone. They stay unset on rows of departments that are not of
    // type "B" and on rows whose VAT rate cannot be used.
    for (const char *net : {"NETYIYECEK", "NETICECEK", "NETDIGER", "NETKDV"})
        tDepIsl.AddField(QLatin1String(net), ColumnType::Float, FieldKind::Calculated);
    tDepIsl.OnCalcFields = [this](TDDSet &d) { tDepIslCalcFields(d); };
    // The departments are read afresh with each opening of the day rows.
    tDepIsl.BeforeOpen = [this](TDDSet &) { tDepart.Close(); };

    makeStockSlips();

    TFSDM &sdm = *FSDM;
    // Without a branch code there is no key to read, so the module is left complete but
    // unconnected. OpenIntegrationDatabase supplies a code and connects it later.
    if (sdm.UserBranchCode.isEmpty())
        return;
    const QString name =
        sdm.ReadDatabaseIni(u"Entegrasyon Database"_s, sdm.UserBranchCode + kFileKey, QString());
    if (name.isEmpty() || !FDM)
        return;
    // A failed connection must not leave the constructor as an exception: the module stays usable
    // with DBEnt closed, and another attempt can be made on the same object.
    try {
        FDM->ConnectIntegrationDb(DBEnt, name);
    } catch (const DbError &e) {
        showNotOpened(DBEnt, e);
    }
}

// Sets up the stock slips, the stock count and the invoices. It only describes the datasets and
// opens none, so it can run before DBEnt is connected.
void TFDMEnt::makeStockSlips()
{
    tStokFisE.setObjectName(u"tStokFisE"_s);
    tSatici.setObjectName(u"tSatici"_s);
    for (TDDSet *d : {&tStokFisE, &tSatici})
        d->SetConnection(&DBEnt);
    tSatici.eTableName = u"SATICI"_s;
    tStokFisE.eTableName = u"STOKFIS"_s;
    tStokFisE.eOrder = u"TARIH"_s;
    tStokFisE.eTop = u"1001"_s;
    // The posting writes the marks itself.
    tStokFisE.eAllowedUpdateKinds = TUpdateKinds();
    tStokFisE.AddField(u"COUNTER"_s, ColumnType::AutoId);
    tStokFisE.AddField(u"TARIH"_s, ColumnType::DateTime);
    for (const char *text : {"ISLEMTURU", "NO", "GDEPO", "CDEPO", "SATICI"})
        tStokFisE.AddField(QLatin1String(text), ColumnType::Text, FieldKind::Data, 50);
    for (const char *amount : {"TOPLAM", "KDV", "INDTUTAR", "EKTUTAR", "ISKTUTAR"})
        tStokFisE.AddField(QLatin1String(amount), ColumnType::Float);
    for (const char *text : {"OZELKOD1", "OZELKOD2", "OZELKOD3", "MUHASEBE"})
        tStokFisE.AddField(QLatin1String(text), ColumnType::Text, FieldKind::Data, 50);
    tStokFisE.AddField(u"MUHENTSAYAC"_s, ColumnType::Float);
    tStokFisE.AddField(u"GTOPLAM"_s, ColumnType::Float, FieldKind::Calculated);
    // The slip keeps the supplier's code in SATICI while the supplier table keys it as KODU, so
    // the second key name is passed too. The department lookups pass nullptr there, as both of
    // their sides are called KODU.
    addLookupField(&tStokFisE, "SATICIADI", &tSatici, "SATICI", "UNVANI", QString(), "KODU", 100);
    tStokFisE.OnCalcFields = [](TDDSet &d) {
        const auto f = [&d](const char *name) {
            return d.FieldByName(QLatin1String(name)).AsFloat();
        };
        // For example TOPLAM 100, INDTUTAR 10, EKTUTAR 5, ISKTUTAR 3 and KDV 18 give 100 - 10 + 5
        // - 3 + 18 = 110.
        d.FieldByName(u"GTOPLAM"_s)
            .SetValue(f("TOPLAM") - f("INDTUTAR") + f("EKTUTAR") - f("ISKTUTAR") + f("KDV"));
    };
    // Closing the suppliers here makes each opening of the slips look their names up afresh, as
    // with the departments above.
    tStokFisE.BeforeOpen = [this](TDDSet &) { tSatici.Close(); };

    tSayimE.setObjectName(u"tSayimE"_s);
    tSayimE.SetConnection(&DBEnt);
    tSayimE.eTableName = u"SAYIM"_s;
    tSayimE.eTop = u"1001"_s;
    tSayimE.eAllowedUpdateKinds = TUpdateKinds();
    tSayimE.AddField(u"SAYIMID"_s, ColumnType::AutoId).Visible = false;
    tSayimE.AddField(u"TARIH"_s, ColumnType::DateTime).DisplayLabel = u"Tarih"_s;
    tSayimE.AddField(u"DEPO"_s, ColumnType::Text, FieldKind::Data, 5).DisplayLabel = u"Depo"_s;
    tSayimE.AddField(u"STOK"_s, ColumnType::Text, FieldKind::Data, 20).DisplayLabel = u"Stok"_s;
    // The captions are UTF-16 because they hold Turkish letters such as ş and ı, which Latin-1
    // cannot carry. The column names are plain ASCII and can go through QLatin1String.
    const struct
    {
        const char *name;
        const char16_t *caption;
    } amounts[] = {{"ORTFIYAT", u"Ort.Fiyat"}, {"SONALISF", u"SonAlış Fiyat"},
                   {"DEVIR", u"Devir"},        {"GIREN", u"Giren"},
                   {"CIKAN", u"Çıkan"},        {"DEVIRT", u"DevirT"},
                   {"GIRENT", u"GirenT"},      {"CIKANT", u"ÇıkanT"},
                   {"SAYIM", u"Sayım"}};
    for (const auto &a : amounts)
        tSayimE.AddField(QLatin1String(a.name), ColumnType::Float).DisplayLabel =
            QString::fromUtf16(a.caption);

    tSatisFatE.setObjectName(u"tSatisFatE"_s);
    tSatisFatE.SetConnection(&DBEnt);
    tSatisFatE.eTableName = u"FATURA"_s;
    tSatisFatE.eOrder = u"FTARIHI,FNO"_s;
    tSatisFatE.eAllowedUpdateKinds = TUpdateKinds();
    tSatisFatE.AddField(u"FATID"_s, ColumnType::AutoId).Visible = false;
    for (const char *text : {"KODU", "ADI", "FTURU", "FNO", "KDVSEKLI", "MUHASEBE"})
        tSatisFatE.AddField(QLatin1String(text), ColumnType::Text, FieldKind::Data, 100);
    tSatisFatE.AddField(u"FTARIHI"_s, ColumnType::DateTime);
    tSatisFatE.AddField(u"HESAPID"_s, ColumnType::Integer);
    tSatisFatE.AddField(u"KDVORAN"_s, ColumnType::Integer);
    for (const char *amount :
         {"STOPLAM", "T1", "T2", "T3", "KDV", "INDTUTAR", "DKURU", "MUHENTSAYAC"})
        tSatisFatE.AddField(QLatin1String(amount), ColumnType::Float);
    tSatisFatE.AddField(u"STOPLAM1"_s, ColumnType::Float, FieldKind::Calculated);
    tSatisFatE.OnCalcFields = [](TDDSet &d) {
        const TField &net = d.FieldByName(u"STOPLAM"_s);
        double total = net.AsFloat();
        // The test is for null, not for zero: a stored STOPLAM of 0 is taken as it is, and only a
        // missing one is built from T1, T2 and T3.
        if (net.IsNull()) {
            total = d.FieldByName(u"T1"_s).AsFloat() + d.FieldByName(u"T2"_s).AsFloat() +
                    d.FieldByName(u"T3"_s).AsFloat();
            if (d.FieldByName(u"KDVSEKLI"_s).AsString().trimmed() == "DAHIL"_L1)
                total *= 1.18;
        }
        d.FieldByName(u"STOPLAM1"_s).SetValue(total);
    };
}

TFDMEnt::~TFDMEnt()
{
    // The datasets are closed while DBEnt still exists, since they all read over it.
    tStokFisE.Close();
    tSatici.Close();
    tSayimE.Close();
    tSatisFatE.Close();
    tDepIsl.Close();
    tDepart.Close();
    // tkontrol belongs to FDM and can outlive this module. If it was last pointed at DBEnt it has
    // to be closed and detached here, or it would keep a pointer to a destroyed connection.
    if (FDM && FDM->tkontrol.Connection() == &DBEnt) {
        FDM->tkontrol.Close();
        FDM->tkontrol.SetConnection(nullptr);
    }
    // Only the instance the pointer refers to may clear it; if a newer module has taken its place,
    // the pointer stays.
    if (FDMEnt == this)
        FDMEnt = nullptr;
}

void TFDMEnt::OpenDayRows(const QDate &day)
{
    tDepIsl.Close();
    // Stored before the opening, which is harmless if that fails: DayOfRows gives the day out only
    // while tDepIsl is active.
    m_day = day;
    tDepIsl.eFilter = u"TARIH = "_s + FSDM->SqlDateForProgramDb(u"Entegrasyon"_s, day);
    tDepIsl.Open();
    // Read whole here, so that a department whose amounts cannot be worked out is told while
    // the day opens, not while the list paints.
    tDepIsl.FetchAll();
}

// Splits the day's gross revenue GUNB into food, drink and other, takes the VAT out of each part
// and leaves the VAT as the remainder. With GUNB 118, YIYECEK 59, ICECEK 23.6 and a rate of 18,
// other is 35.4, the nets are 50, 20 and 30, and NETKDV is 18. The board settings are read at each
// calculation, so they must be set before the day is opened.
void TFDMEnt::tDepIslCalcFields(TDDSet &d)
{
    if (d.FieldByName(u"DEPARTTUR"_s).AsString().trimmed() != "B"_L1)
        return;
    const QString code = d.FieldByName(u"KODU"_s).AsString();
    const double total = d.FieldByName(u"GUNB"_s).AsFloat();
    const double food = d.FieldByName(u"YIYECEK"_s).AsFloat();
    const double drink = d.FieldByName(u"ICECEK"_s).AsFloat();
    const QString rateText = d.FieldByName(u"KDV"_s).AsString().trimmed();
    bool ok = false;
    const int rate = rateText.toInt(&ok);
    // The rate must be a whole number: an empty text or "18.5" fails the conversion. A rate of
    // -100 is refused as well, because it would make the factor 0 and the divisions below
    // meaningless. The row is reported by its department code and its net fields stay unset.
    if (!ok || rate == -100) {
        QString why;
        // The order decides which message is shown: a negative revenue is named first, even when
        // the rate is also missing.
        if (total < 0)
            why =
                u" kodlu departmanın geliri (-)negatif oldugu için entegre edilen fişi düzeltiniz."_s;
        else if (rateText.isEmpty())
            why = u" kodlu departmanın KDV değeri girilmemiştir."_s;
        else
            why =
                u" kodlu departmanın muhasebe entegrasyon hesaplamaları sırasında hata oluştu ("_s +
                u"'%1' geçerli bir KDV oranı değil"_s.arg(rateText) + QLatin1Char(')');
        FSDM->ShowInfo(code + why);
        return;
    }
    // A rate of 18 gives 1.18. The divisor is written 100.0 because an integer division would cut
    // the result to 1.
    const double factor = (rate + 100) / 100.0;
    double netFood = food, netDrink = drink, other = total - food - drink;
    // Board revenue is split by the configured share and not by the report's own columns. With a
    // total of 200 and a ratio of 60, food gets 120 and drink the remaining 80, both still with
    // VAT. Drink is taken as the remainder so that the two always make up the total.
    if (!BoardDepartmentCode.isEmpty() && code == BoardDepartmentCode && BoardFoodRatio > 0) {
        netFood = total * BoardFoodRatio / 100;
        netDrink = total - netFood;
        other = 0;
    } else if (other < 0 && food + drink != 0) {
        // The share is a ratio: two decimals whatever the money decimals, which at 0 would
        // make it 0 or 1.
        const double share = Money::RoundToDecimals(2, food / (food + drink));
        netFood = share * total;
        netDrink = total - netFood;
        other = 0;
    }
    // Each part is rounded before the VAT is worked out, so the VAT below is measured against the
    // very amounts that are stored.
    netFood = FSDM->RoundAmount(netFood / factor);
    netDrink = FSDM->RoundAmount(netDrink / factor);
    other = FSDM->RoundAmount(other / factor);
    d.FieldByName(u"NETYIYECEK"_s).SetValue(netFood);
    d.FieldByName(u"NETICECEK"_s).SetValue(netDrink);
    d.FieldByName(u"NETDIGER"_s).SetValue(other);
    // The VAT is what the rounded nets leave of the total, not total times rate, so the four
    // amounts add up to GUNB again. With two decimals, a drink-only total of 10 at 18 percent
    // gives a net of 8.47 and a VAT of 1.53.
    d.FieldByName(u"NETKDV"_s).SetValue(total - (netFood + netDrink + other));
}

// Can be called repeatedly: an existing module is kept and its DBEnt is connected again from the
// current Database.Ini entry.
void OpenIntegrationDatabase()
{
    TFSDM &sdm = *FSDM;
    // Comes before the branch code is defaulted, so for a user without one the constructor
    // connects nothing and the code below makes the first attempt. FDM becomes the parent and so
    // the owner.
    if (!FDMEnt)
        new TFDMEnt(FDM);
    if (sdm.UserBranchCode.isEmpty())
        sdm.UserBranchCode = u"01"_s;
    const QString name =
        sdm.ReadDatabaseIni(u"Entegrasyon Database"_s, sdm.UserBranchCode + kFileKey, QString());
    try {
        if (name.isEmpty()) {
            sdm.ShowInfo(kChoose);
            FDM->ChooseIntegrationDb(FDMEnt->DBEnt);
        } else {
            FDM->ConnectIntegrationDb(FDMEnt->DBEnt, name);
        }
    } catch (const DbError &e) {
        showNotOpened(FDMEnt->DBEnt, e);
    }
}

// ------------------------------------------------------------------------------ TFDMPersEnt

TFDMPersEnt::TFDMPersEnt(QObject *parent) : QObject(parent)
{
    setObjectName(u"FDMPersEnt"_s);
    FDMPersEnt = this;
    tBordro.setObjectName(u"tBordro"_s);
    tBordroDetay.setObjectName(u"tBordroDetay"_s);
    for (TDDSet *d : {&tBordro, &tBordroDetay}) {
        d->SetConnection(&DBEnt);
        // Both datasets run summary queries set through CommandText; there is no single table that
        // an edit could be written back to.
        d->eAllowedUpdateKinds = TUpdateKinds();
    }

    TFSDM &sdm = *FSDM;
    const QString branch = sdm.UserBranchCode;
    const QString name =
        sdm.ReadDatabaseIni(u"Personel Entegrasyon Database"_s, branch + kFileKey, QString());
    if (!name.isEmpty() && FDM) {
        try {
            FDM->ConnectPersonnelIntegrationDb(DBEnt, name);
        } catch (const DbError &e) {
            showNotOpened(DBEnt, e);
        }
    }
    // The payroll accounts: stored with these values when missing, before the payroll form
    // reads them with its own.
    const QString section = branch + u" PersonelEnt"_s;
    const struct
    {
        const char16_t *key, *value;
    } accounts[] = {{u"SSK Hesap Kodu", u"361.06.01.01.001"},
                    {u"SGDP Hesap Kodu", u"361.06.02.01.001"},
                    {u"Issizlik Hesap Kodu", u"361.06.03.01.001"},
                    {u"Damga Vergisi Hesap Kodu", u"360.06.02.01.001"},
                    {u"Gelir Vergisi Hesap Kodu", u"360.06.01.01.001"},
                    {u"Net Ucretler Hesap Kodu", u"335.06.01.01.001"}};
    // Called for what it stores, so the values returned are dropped. The section starts with the
    // branch code, which gives each branch its own set of accounts.
    for (const auto &a : accounts)
        sdm.GetSetting(section, QString::fromUtf16(a.key), QString::fromUtf16(a.value));
}

namespace {

// Both summaries join staff, department, payroll, period, firm and premium rates alike. The
// derived table of the summary is written as both engines take it.
const char16_t *const kPayrollFrom =
    u" FROM PSICIL S"
    u" INNER JOIN PDEPARTMAN D ON S.DEPT = D.DEPKODU"
    u" INNER JOIN PBORDRO B ON S.SICILID = B.SICILID"
    u" INNER JOIN DONEM P ON B.YIL = P.DONEMYIL AND B.AY = P.DONEMAY"
    u" INNER JOIN PFIRMA F ON B.PFIRMAID = F.FIRMAID AND S.FIRMA = F.FIRMAID"
    u" INNER JOIN PPARAMETRE R ON R.AY = P.DONEMAY AND R.YIL = P.DONEMYIL"
    u" AND R.BORDROTIPI = S.BORDROTIPI";

// Starts with a comma, so it can only follow a column already in the select list. "B.GVTOPLAM" and
// "TGVTOPLAM" give ", SUM(B.GVTOPLAM) AS TGVTOPLAM".
QString payrollSum(const QString &expression, const QString &name)
{
    return u", SUM("_s + expression + u") AS "_s + name;
}

} // namespace

// Builds the query in two levels that grow side by side. The inner one sums the payroll rows by
// department, accounts, payroll type and firm; the outer one adds those groups together over
// payroll types and firms. A column added to one level needs its counterpart in the other.
QString TFDMPersEnt::SummarySql()
{
    QString inner = u"SELECT D.MUHKODUISCI, D.MUHKODUISV, S.BORDROTIPI, D.DEPKODU, D.DEPADI, "
                    "F.FIRMAID, MAX(B.AY) AS AY, MAX(B.YIL) AS YIL"_s;
    QString outer = u"SELECT DEPKODU, DEPADI, MUHKODUISCI, MUHKODUISV, MAX(AY) AS TAY, "
                    "MAX(YIL) AS TYIL, SUM(TKAZANC) AS TSSKMATRAH, "
                    "SUM(SSKISVE) + SUM(ISSISVE) AS TISVEREN"_s;
    for (const char *column :
         {"SSKESASGUN", "SSKISCI",        "SSKISVE",    "ISSISCI",     "ISSISVE",
          "TKAZANC",    "DVMATRAH",       "GVMATRAH1",  "GVMATRAH2",   "GVMATRAH",
          "SSKTOPLAM",  "ISSIZLIKTOPLAM", "DVTOPLAM",   "GVTOPLAM",    "GVINDIRIM",
          "HAYATSIND",  "EKMUAFIYET",     "KUMDEVIR",   "MKAZANC",     "EKKAZANC",
          "TKESINTI",   "NETUCRET",       "ONCEKIBORC", "ONCEKIAVANS", "NETODENEN"}) {
        // NETUCRET, for example, becomes SUM(COALESCE(B.NETUCRET, 0)) AS NETUCRET inside and
        // SUM(NETUCRET) AS TNETUCRET outside. COALESCE lets a missing amount count as 0.
        const QString c = QLatin1String(column);
        inner += payrollSum(u"COALESCE(B."_s + c + u", 0)"_s, c);
        // The outer select already sums TKAZANC under the name TSSKMATRAH, so it is left out here.
        if (c != "TKAZANC"_L1)
            outer += payrollSum(c, u"T"_s + c);
    }
    // The premium parts: the worker's and the employer's premium times each rate.
    for (const char *rate : {"ISKAZA", "ANALIK", "HASTALIK", "HASTALIKCIRAK", "MALULYAS", "SGDP"})
        for (const char *side : {"ISCI", "ISVE"}) {
            const QString r = QLatin1String(rate), part = r + QLatin1String(side);
            // The SGDP rate column is named without the SSK prefix that the other rates carry. For
            // ISKAZA and ISCI the inner term is B.SSKISCI times R.SSKISKAZA, named ISKAZAISCI, and
            // the outer column is TSSKISKAZAISCI. The product is formed on each payroll row before
            // summing, because the rates belong to the row's month and payroll type.
            const QString rateColumn = r == "SGDP"_L1 ? r : u"SSK"_s + r;
            inner += payrollSum(u"COALESCE(B.SSK"_s + QLatin1String(side) +
                                    u", 0) * COALESCE(R."_s + rateColumn + u", 0)"_s,
                                part);
            outer += payrollSum(part, u"TSSK"_s + part);
        }
    // Must repeat each inner column that is not aggregated. Month and year are taken with MAX
    // instead, so several periods of a department fall into one row that shows the highest of
    // each.
    inner += QString::fromUtf16(kPayrollFrom) +
             u" GROUP BY D.MUHKODUISCI, D.MUHKODUISV, S.BORDROTIPI, D.DEPKODU, D.DEPADI, "
             "F.FIRMAID"_s;
    return outer + u" FROM ("_s + inner +
           u") AS TBL GROUP BY MUHKODUISCI, MUHKODUISV, DEPKODU, DEPADI ORDER BY DEPKODU"_s;
}

// Having no GROUP BY, the query returns one row even when no payroll matches; its sums are then
// null. The worker's and employer's premiums of each payroll row go to exactly one of two columns:
// 140 and 205 for a member of staff marked EMEKLI add 345 to TSGDP and 0 to NORMALSSK. A null
// status does not satisfy the comparison and so counts under NORMALSSK.
QString TFDMPersEnt::TotalsSql()
{
    const QString premiums = u"COALESCE(B.SSKISCI, 0) + COALESCE(B.SSKISVE, 0)"_s;
    const QString retired = u"S.SIGORTASTATUSU = 'EMEKLI'"_s;
    return u"SELECT MAX(B.AY) AS TAY, MAX(B.YIL) AS TYIL"_s +
           payrollSum(u"CASE WHEN "_s + retired + u" THEN "_s + premiums + u" ELSE 0 END"_s,
                      u"TSGDP"_s) +
           payrollSum(u"CASE WHEN "_s + retired + u" THEN 0 ELSE "_s + premiums + u" END"_s,
                      u"NORMALSSK"_s) +
           payrollSum(u"B.ISSIZLIKTOPLAM"_s, u"TISSIZLIKTOP"_s) +
           payrollSum(u"B.DVTOPLAM"_s, u"TDVTOPLAM"_s) +
           payrollSum(u"B.GVTOPLAM"_s, u"TGVTOPLAM"_s) +
           payrollSum(u"B.NETODENEN"_s, u"TNETODENEN"_s) + QString::fromUtf16(kPayrollFrom);
}

void TFDMPersEnt::OpenPayroll()
{
    // Closed first so that the new text is not set on an open dataset and the rows are read again.
    // If this opening throws, the totals are not reloaded.
    tBordro.Close();
    tBordro.CommandText = SummarySql();
    tBordro.Open();
    ReloadPayrollSummary();
}

void TFDMPersEnt::ReloadPayrollSummary()
{
    tBordroDetay.Close();
    tBordroDetay.CommandText = TotalsSql();
    tBordroDetay.Open();
}

TFDMPersEnt::~TFDMPersEnt()
{
    // As in the hotel module, the datasets are closed before the connection they read over is
    // destroyed.
    tBordro.Close();
    tBordroDetay.Close();
    if (FDMPersEnt == this)
        FDMPersEnt = nullptr;
}

void OpenPersonnelIntegrationDatabase()
{
    TFSDM &sdm = *FSDM;
    if (!FDMPersEnt)
        new TFDMPersEnt(FDM);
    // The kind of database chooses the key that holds its name, so a server database and a file
    // database are remembered separately for the same branch. A missing entry is read as "1", a
    // server.
    const bool server = sdm.ReadDatabaseIni(u"PersonelEntegrasyon Database"_s, u"SQL Server 2000"_s,
                                            u"1"_s) == "1"_L1;
    const QString key =
        sdm.UserBranchCode +
        (server ? u" Nolu Sube SQL Entegre Edilecek Sirketin Dosya Adi"_s : kFileKey);
    const QString name = sdm.ReadDatabaseIni(u"PersonelEntegrasyon Database"_s, key, QString());
    try {
        if (name.isEmpty()) {
            sdm.ShowInfo(kChoose);
            sdm.ChooseProgramDatabase(FDMPersEnt->DBEnt, u"PersonelEntegrasyon"_s);
        } else {
            sdm.ConnectProgramDatabase(FDMPersEnt->DBEnt, name, u"PersonelEntegrasyon"_s);
        }
    } catch (const DbError &e) {
        showNotOpened(FDMPersEnt->DBEnt, e);
    }
}

bool IntegrationWindowReady(const QString &formClass)
{
    TFDMPersEnt *payroll = formClass == "TFPersEnt"_L1 ? FDMPersEnt : nullptr;
    // Each window depends on its own module: TFPersEnt on the payroll's, the others on the
    // hotel's. Testing it here keeps the line below from using a null FDMEnt.
    if (formClass == "TFPersEnt"_L1 ? !payroll : !FDMEnt)
        return false;
    TSarvonaDB &db = payroll ? payroll->DBEnt : FDMEnt->DBEnt;
    // Not connected: the choice was cancelled, or the failure was told as it happened.
    if (!db.Connected() || TFSDM::GetConnectionDatabaseName(db).isEmpty())
        return false;
    // Runs a query that can return no data row but still makes the engine resolve the names.
    // "DEPART.KODU" becomes SELECT KODU FROM DEPART WHERE 1=0, and "SAYIM" becomes SELECT COUNT(*)
    // FROM SAYIM WHERE 1=0. The first failure ends the check, so one message is shown at most.
    for (const QString &read : windowReads(formClass)) {
        const QString table = read.section(QLatin1Char('.'), 0, 0);
        // Empty when the entry has no dot, which means that only the table is checked.
        const QString column = read.section(QLatin1Char('.'), 1);
        try {
            db.exec(u"SELECT "_s + (column.isEmpty() ? u"COUNT(*)"_s : column) + u" FROM "_s +
                    table + u" WHERE 1=0"_s);
        } catch (const DbError &e) {
            // Read before the connection is closed, as the name is asked of the connection itself.
            const QString name = TFSDM::GetConnectionDatabaseName(db);
            db.close();
            const QString why =
                column.isEmpty()
                    ? u"\"%1\" veritabanında %2 tablosu yok"_s.arg(name, table)
                    : u"\"%1\" veritabanının %2 tablosunda %3 alanı yok"_s.arg(name, table, column);
            // The engine's own text is preferred as the detail; the general text stands in when
            // the engine gave none.
            FSDM->ShowError(kNotOpened + u"\n\r"_s + why +
                            u"; entegre edilecek şirketin veritabanı değil.\nAyrıntı: "_s +
                            (e.engineText().isEmpty() ? e.userText() : e.engineText()));
            return false;
        }
    }
    return true;
}
