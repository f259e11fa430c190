// The main data module's datasets and their small handlers, the hotel connection, the
// deletion log and the day table.
#include "TFDM.h"

#include <QFileInfo>
#include <QSet>

#include "ProgramProfile.h"
#include "TFSDM.h"
#include "db/SqlDialect.h"
#include "fs/ProgramFolder.h"
#include "money/Money.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

// Sets up the main data module's datasets once, in the constructor, and gives them the handlers
// that build their filters, SQL text and calculated values as they are opened, scrolled or edited.
// The constructor opens none of them. When a dataset is opened, its BeforeOpen reads the current
// row of a master or cost centre dataset, so that one must be open and on the right row
// beforehand. The two cost centre queries get their whole CommandText in this way. The other
// methods look up accounts, write the deletion log and fill the day table over the connection held
// by TFSDM.
TFDM *FDM = nullptr;

namespace {

// A value of a field written into SQL text: numbers plain, everything else quoted.
QString literalOf(const TField &field)
{
    // Nulls are settled before the type checks, otherwise the conversions below would be asked for
    // a value that is not there. In a detail filter the result is "field=NULL", which is true for
    // no row, so the detail opens empty.
    if (field.IsNull())
        return u"NULL"_s;
    // Float and Money must go through AsFloat because an integer cannot carry their fraction: 12.5
    // has to reach the SQL text as 12.5.
    if (field.IsNumeric())
        return field.DataType == ColumnType::Float || field.DataType == ColumnType::Money
                   ? SqlDialect::numberLiteral(field.AsFloat())
                   : QString::number(field.AsInteger());
    return SqlDialect::quote(field.Value().toString());
}

// A detail dataset follows the current row of its master: each opening reads the rows of
// the master's current value of `field`, and moving in the master reads them again.
void linkDetail(TDDSet &master, TDDSet &detail, const QString &field)
{
    // The filter is rebuilt at each opening, so one set by hand on the detail is lost. A master on
    // KODU 100 (text) gives KODU='100'; a closed master or one without a current row gives 1=0,
    // which opens the detail empty instead of with the rows of all masters. The handlers keep
    // references to both datasets, so both must live as long as the handlers can run.
    detail.BeforeOpen = [&master, field](TDDSet &d) {
        if (master.Active() && master.RecNo() >= 0)
            d.eFilter = field + QLatin1Char('=') + literalOf(master.FieldByName(field));
        else
            d.eFilter = u"1=0"_s;
    };
    // This replaces whatever AfterScroll the master had, so calling linkDetail twice for one
    // master would cut off the first detail. A second detail has to be chained by hand, as the
    // constructor does for tBorcIsl. A closed detail stays closed.
    master.AfterScroll = [&detail](TDDSet &) {
        if (detail.Active())
            detail.Requery();
    };
}

// "Provider=...;Data Source=...;Initial Catalog=...;User ID=...;Password=..." as the hotel
// connection is set: a catalogue names a server database, otherwise the source is a file.
ConnectionSettings settingsOfConnectionString(const QString &text)
{
    QHash<QString, QString> parts;
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the first equals sign separates, so a value may contain others. Keys are stored in
        // upper case and values keep theirs: "Data Source=x" is found under DATA SOURCE. An item
        // without a key is skipped, and a repeated key keeps its last value.
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq > 0)
            parts.insert(item.left(eq).trimmed().toUpper(), item.mid(eq + 1).trimmed());
    }
    ConnectionSettings s;
    const QString source = parts.value(u"DATA SOURCE"_s);
    const QString catalog = parts.value(u"INITIAL CATALOG"_s);
    if (!catalog.isEmpty()) {
        s.kind = DbKind::Server;
        ConnectionSettings::splitServerName(source, &s.host, &s.port);
        s.database = catalog;
        s.user = parts.value(u"USER ID"_s);
        s.password = parts.value(u"PASSWORD"_s);
    } else {
        s.kind = DbKind::File;
        // A relative path is resolved by ProgramFolder, so that it does not depend on the current
        // directory of the process.
        s.filePath = QFileInfo(source).isAbsolute() ? source : ProgramFolder::resolve(source);
    }
    return s;
}

QString padded(const QString &name)
{
    // KODU gets eight spaces to reach 12 characters; a longer name is neither cut nor padded, so
    // its colon in the log moves right.
    return name.leftJustified(12, QLatin1Char(' '));
}

} // namespace

TFDM::TFDM(TFSDM &sdm, QObject *parent) : QObject(parent), m_sdm(sdm)
{
    setObjectName(u"FDM"_s);
    FDM = this;

    // The table read by each dataset. Several datasets share a table so that each has its own
    // filter, order and current row. Go by the third column, not by the dataset's name: tUCHESAP
    // reads HESAP, while tUcHesapEnt reads UCHESAP. An empty table name marks a dataset that runs
    // the SQL text in its CommandText.
    const struct
    {
        TDDSet *dataSet;
        const char *name;
        const char *table;
    } sets[] = {
        {&tFis, "tFis", "FIS"},
        {&tFisSatir, "tFisSatir", "OMK_HESAPISL"},
        {&tUCHESAP, "tUCHESAP", "HESAP"},
        {&tUcHesapEnt, "tUcHesapEnt", "UCHESAP"},
        {&tUchesap1, "tUchesap1", "UCHESAP"},
        {&tUchesap2, "tUchesap2", "UCHESAP"},
        {&tUchesap3, "tUchesap3", "UCHESAP"},
        {&tHsp, "tHsp", "HESAP"},
        {&tHspIsl, "tHspIsl", "HESAPISL3"},
        {&tHesap, "tHesap", "HESAP"},
        {&tHLbyName, "tHLbyName", "HESAP"},
        {&tMTbl, "tMTbl", "MTBL"},
        {&tMTblStr, "tMTblStr", "MTBLSTR"},
        {&tCekSenet, "tCekSenet", "CEKSENET"},
        {&tCEKBORDRO, "tCEKBORDRO", "CEKBORDRO"},
        {&tSicil, "tSicil", "PSICIL"},
        {&tYakinlar, "tYakinlar", "PYAKINLAR"},
        {&tBorcIsl, "tBorcIsl", "PBORCISL"},
        {&tDeptL, "tDeptL", "PDEPARTMAN"},
        {&tDoviz, "tDoviz", "DOVIZ"},
        {&tSTOK, "tSTOK", "STOK"},
        {&TSTOKL, "TSTOKL", "STOK"},
        {&TSTOKGRUP, "TSTOKGRUP", "STOKGRUP"},
        {&TSDEPO, "TSDEPO", "SDEPO"},
        {&tdepo, "tdepo", "DEPO"},
        {&tDEPOZITK, "tDEPOZITK", "DEPOZITK"},
        {&TDEPOZIT, "TDEPOZIT", "DEPOZIT"},
        {&TSUBE, "TSUBE", "SUBELER"},
        {&tMasmer, "tMasmer", "MASMER"},
        {&qMasmerAytoplam, "qMasmerAytoplam", ""},
        {&qHesapIslByMasmer, "qHesapIslByMasmer", ""},
        {&tSATIST, "tSATIST", "SATIST"},
        {&tBAYI, "tBAYI", "BAYI"},
        {&qSubeBilgi, "qSubeBilgi", ""},
        {&tkontrol, "tkontrol", ""},
        {&q, "q", ""},
    };
    for (const auto &s : sets) {
        s.dataSet->setObjectName(QString::fromLatin1(s.name));
        s.dataSet->eTableName = QString::fromLatin1(s.table);
    }
    // The hotel connection's settings are read from the program's settings just before it
    // connects, so a changed connection string takes effect at the next connect.
    DBOTEL.BeforeConnect = [this](TSarvonaDB &c) { DBOTELBeforeConnect(c); };
    // Statements run through q therefore go to the hotel database, not to the company's.
    q.SetConnection(&DBOTEL);

    // Voucher heads.
    tFis.eOrder = u"TARIH,FISNO"_s;
    tFis.AddField(u"BBAKIYE"_s, ColumnType::Float, FieldKind::Calculated);
    tFis.AddField(u"ABAKIYE"_s, ColumnType::Float, FieldKind::Calculated);
    tFis.OnNewRecord = [this](TDDSet &d) { tFisNewRecord(d); };
    tFis.BeforePost = [this](TDDSet &d) { tFisBeforePost(d); };
    tFis.OnCalcFields = [this](TDDSet &d) { tFisCalcFields(d); };

    // Voucher lines. The line key is numbered by the table; a line posted here reads back
    // with an empty COUNTER until the lines are opened again.
    AddVoucherLineFields(tFisSatir);
    tFisSatir.AddField(u"HESAPDVZ"_s, ColumnType::Text, FieldKind::Lookup, 30);
    tFisSatir.AddField(u"HALACAKB"_s, ColumnType::Float, FieldKind::Calculated);
    tFisSatir.AddField(u"HBORCB"_s, ColumnType::Float, FieldKind::Calculated);
    // The lines belong to tFisSatirCOUNTER when that is set, otherwise to the current row of tFis.
    // Accounts may have changed since the last opening, so their remembered currencies are dropped
    // here too.
    tFisSatir.BeforeOpen = [this](TDDSet &d) {
        QVariant counter = tFisSatirCOUNTER;
        // An explicit counter wins over the current head. When there is neither, the null converts
        // to 0 and the filter becomes FISCOUNTER = 0.
        if (counter.isNull() && tFis.Active() && tFis.RecNo() >= 0)
            counter = tFis.FieldByName(u"COUNTER"_s).Value();
        d.eFilter = u"FISCOUNTER = "_s + QString::number(counter.toLongLong());
        ForgetAccountCurrencies();
    };
    tFisSatir.OnNewRecord = [this](TDDSet &d) { tFisSatirNewRecord(d); };
    tFisSatir.BeforePost = [this](TDDSet &d) { tFisSatirBeforePost(d); };
    tFisSatir.AfterPost = [this](TDDSet &d) { tFisSatirAfterPost(d); };
    tFisSatir.AfterDelete = [this](TDDSet &d) { tFisSatirAfterDelete(d); };
    tFisSatir.AfterScroll = [this](TDDSet &d) { tFisSatirAfterScroll(d); };
    tFisSatir.OnCalcFields = [this](TDDSet &d) {
        // The lookup of the line's account currency, then the (empty) calculated fields.
        d.FieldByName(u"HESAPDVZ"_s)
            .SetValue(AccountCurrency(d.FieldByName(u"HESAPID"_s).AsInteger()));
        tFisSatirCalcFields(d);
    };

    // Accounts.
    const QString accountColumns = u"HESAPID,KODU,ACIKLAMA,DOVTURU"_s;
    tUCHESAP.eFilter = u"UCHESAP=1"_s;
    tUCHESAP.eOrder = u"ACIKLAMA"_s;
    tUCHESAP.eColumns = accountColumns;
    tUcHesapEnt.eOrder = u"ACIKLAMA"_s;
    tUcHesapEnt.eColumns = accountColumns;
    tUchesap1.eOrder = u"ACIKLAMA"_s;
    tHsp.eOrder = u"KODU"_s;
    tHspIsl.eOrder = u"KODU,TARIH"_s;
    linkDetail(tHsp, tHspIsl, u"KODU"_s);
    tHesap.eOrder = u"KODU"_s;
    tHesap.eColumns = u"KODU,ACIKLAMA,SEVIYE,KEBIR"_s;
    tHLbyName.eOrder = u"ACIKLAMA"_s;

    // Statements, cheques, personnel, stock, branches, cost centres.
    tMTblStr.eOrder = u"NO,SATIRNO"_s;
    linkDetail(tMTbl, tMTblStr, u"NO"_s);
    tMTblStr.OnNewRecord = [this](TDDSet &d) { tMTblStrNewRecord(d); };
    tCekSenet.eOrder = u"VADETAR"_s;
    tCekSenet.OnNewRecord = [this](TDDSet &d) { tCekSenetNewRecord(d); };
    // Opens with its columns but without rows, until another filter is set.
    tCEKBORDRO.eFilter = u"1=0"_s;
    linkDetail(tSicil, tYakinlar, u"SICILID"_s);
    // Both details follow the same master row.
    {
        // Taken after linkDetail has put its handler on tSicil. The new AfterScroll below calls
        // this copy first, so tYakinlar keeps following the master; without it only tBorcIsl would
        // be read again. The order of these steps must stay.
        const auto first = tSicil.AfterScroll;
        // The same filter rule as in linkDetail, written out because linkDetail would also replace
        // the AfterScroll of tSicil.
        tBorcIsl.BeforeOpen = [this](TDDSet &d) {
            d.eFilter = tSicil.Active() && tSicil.RecNo() >= 0
                            ? u"SICILID="_s + literalOf(tSicil.FieldByName(u"SICILID"_s))
                            : u"1=0"_s;
        };
        tSicil.AfterScroll = [this, first](TDDSet &m) {
            first(m);
            if (tBorcIsl.Active())
                tBorcIsl.Requery();
        };
    }
    tSTOK.eOrder = u"KODU"_s;
    TSTOKL.eOrder = u"ADI"_s;
    TSTOKL.eColumns = u"STOKID,ADI"_s;
    tMasmer.eOrder = u"KODU"_s;
    // These four are texts ready for display, made for each row by qMasmerAytoplamCalcFields from
    // the numeric columns of the query; arithmetic has to use those columns instead.
    qMasmerAytoplam.AddField(u"AYADI"_s, ColumnType::Text, FieldKind::Calculated, 10);
    qMasmerAytoplam.AddField(u"AYBAKIYE"_s, ColumnType::Text, FieldKind::Calculated, 30);
    qMasmerAytoplam.AddField(u"ILKDEVIRBA"_s, ColumnType::Text, FieldKind::Calculated, 30);
    qMasmerAytoplam.AddField(u"SONDEVIRBA"_s, ColumnType::Text, FieldKind::Calculated, 30);
    qMasmerAytoplam.OnCalcFields = [this](TDDSet &d) { qMasmerAytoplamCalcFields(d); };
    qMasmerAytoplam.BeforeOpen = [this](TDDSet &d) { qMasmerAytoplamBeforeOpen(d); };
    qHesapIslByMasmer.BeforeOpen = [this](TDDSet &d) { qHesapIslByMasmerBeforeOpen(d); };
}

CompanyContext TFDM::Company() const
{
    return m_sdm.Company();
}

TFDM::~TFDM()
{
    // A module made later takes over the global pointer. If A is followed by B, destroying A
    // leaves FDM on B, and only the module that FDM points to resets it.
    if (FDM == this)
        FDM = nullptr;
}

// ---------------------------------------------------------------------- small handlers

void TFDM::tMTblStrNewRecord(TDDSet &d)
{
    // Starting values, so that a new row holds numbers and not nulls in these three fields.
    d.FieldByName(u"CARPAN"_s).SetValue(1);
    d.FieldByName(u"ONCEKIDONEM"_s).SetValue(0);
    d.FieldByName(u"ONCEKIDONEMB"_s).SetValue(0);
}

void TFDM::tCekSenetNewRecord(TDDSet &d)
{
    // FindField allows for a row set without SKODU, in which case nothing is filled in.
    if (TField *f = d.FindField(u"SKODU"_s))
        f->SetValue(m_sdm.UserBranchCode);
}

void TFDM::qMasmerAytoplamCalcFields(TDDSet &d)
{
    // Indexed from 0 while AY counts from 1, so AY 3 takes entry 2, "Mart". The texts hold
    // non-ASCII letters and have to be converted as UTF-8.
    static const char *const months[] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                         "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
    // A column absent from the result counts as 0, so the calculated fields also work with a
    // command text that does not supply all of them.
    const auto value = [&d](const char *name) {
        const TField *f = d.FindField(QString::fromLatin1(name));
        return f ? f->AsFloat() : 0.0;
    };
    const TField *ay = d.FindField(u"AY"_s);
    // A missing AY becomes 0, which fails the range test below and leaves the month name empty
    // instead of reading outside the array.
    const qint64 month = ay ? ay->AsInteger() : 0;
    d.FieldByName(u"AYADI"_s)
        .SetValue(month >= 1 && month <= 12 ? QString::fromUtf8(months[month - 1]) : QString());
    const QLocale locale = WorkstationLocale::locale();
    // The month's own balance is debit minus credit: BORC 150 and ALACAK 200 pass -50 to the
    // formatter. The two carried balances below are already net in the query and are passed on as
    // they are.
    d.FieldByName(u"AYBAKIYE"_s)
        .SetValue(Money::FormatBalanceWithSide(2, value("BORC") - value("ALACAK"), locale));
    d.FieldByName(u"ILKDEVIRBA"_s)
        .SetValue(Money::FormatBalanceWithSide(2, value("ILKDEVIR"), locale));
    d.FieldByName(u"SONDEVIRBA"_s)
        .SetValue(Money::FormatBalanceWithSide(2, value("SONDEVIR"), locale));
}

namespace {

// The code of the current cost centre, or an empty text when the dataset is closed or has no rows.
// Both statement queries rely on this, so they can be opened without a cost centre.
QString dmCurrentCostCentre(TDDSet &costCentres)
{
    return costCentres.Active() && !costCentres.IsEmpty()
               ? costCentres.FieldByName(u"KODU"_s).AsString()
               : QString();
}

} // namespace

// Per month of the year, for every cost centre whose code starts with the current one's: the
// balance of the earlier months, the month's debit and credit, and the balance up to it.
void TFDM::qMasmerAytoplamBeforeOpen(TDDSet &d)
{
    // With the profile switch off the CommandText is left alone, so the dataset runs whatever text
    // it was given before.
    if (!ProgramProfile::current().costCentreStatementsOfDataModule)
        return;
    // The code is quoted, so that an apostrophe in it cannot end the text.
    const QString like = TFSDM::SqlQuote(dmCurrentCostCentre(tMasmer) + QLatin1Char('%'));
    const SqlDialect &dialect = m_sdm.Dialect();
    // Taken from the dialect because the file and server databases write the month of a date
    // differently.
    const QString month = dialect.monthOf(u"HI.TARIH"_s);
    // The innermost query groups the lines by month, and the two sub-selects add the balances
    // around each month. For AY 3, ILKDEVIR sums the months below 3 and SONDEVIR those up to and
    // including 3, so SONDEVIR equals ILKDEVIR plus BORC minus ALACAK. SUM over no rows is null,
    // so the first month has a null ILKDEVIR.
    d.CommandText =
        u" SELECT * FROM (SELECT AY,(SELECT SUM(HI.BORC-HI.ALACAK) AS DBAKIYE FROM HESAPISL2 AS "
        "HI WHERE HI.MASMER LIKE "_s +
        like + u" AND "_s + month +
        u" < AY) AS ILKDEVIR , BORC, ALACAK, (SELECT SUM(HI.BORC-HI.ALACAK) AS DBAKIYE FROM "
        "HESAPISL2 AS HI WHERE HI.MASMER LIKE "_s +
        like + u" AND "_s + month + u" <= AY) AS SONDEVIR FROM (SELECT "_s +
        dialect.monthOf(u"TARIH"_s) +
        u" AS AY,SUM(BORC) AS BORC,SUM(ALACAK) AS ALACAK FROM HESAPISL2 WHERE MASMER LIKE "_s +
        like + u" GROUP BY "_s + dialect.monthOf(u"TARIH"_s) + u") AS TBL) AS TBL2 ORDER BY AY "_s;
}

// A carry-forward row dated the day before the first date with the current cost centre's
// totals before it, then its lines from the first date to the last.
void TFDM::qHesapIslByMasmerBeforeOpen(TDDSet &d)
{
    if (!ProgramProfile::current().costCentreStatementsOfDataModule)
        return;
    // Unlike the monthly query, this one compares for equality, so lines of cost centres whose
    // code merely starts with this one are left out.
    const QString code = TFSDM::SqlQuoteBacktick(dmCurrentCostCentre(tMasmer));
    const QString from = m_sdm.DateSqlLiteral(MasmerFrom);
    // Both halves of the union must list the same columns in the same order; the constants 0 and
    // '' fill those that a total does not have. A MasmerFrom of 1 March 2023 dates the
    // carry-forward row 28 February. GROUP BY drops that row when there are no earlier lines,
    // where a bare SUM would return one row of nulls. UNION ALL keeps identical lines that UNION
    // would merge.
    d.CommandText =
        u" SELECT '' AS KODU,0 AS [COUNTER],"_s + m_sdm.DateSqlLiteral(MasmerFrom.addDays(-1)) +
        u" AS TARIH,'' AS FISNO,'DEVİR TOPLAMLARI' AS ACIKLAMA,SUM(BORC) AS BORC,SUM(ALACAK) AS "
        "ALACAK,SUM(DBORC) AS DBORC,SUM(DALACAK) AS DALACAK,0 AS FISCOUNTER,MASMER  FROM "
        "HESAPISL2  WHERE MASMER = "_s +
        code + u" AND TARIH < "_s + from +
        u" GROUP BY MASMER UNION ALL SELECT KODU,[COUNTER],TARIH,FISNO,ACIKLAMA,BORC,ALACAK,"
        "DBORC,DALACAK,FISCOUNTER,MASMER FROM HESAPISL2  WHERE MASMER = "_s +
        code + u" AND TARIH BETWEEN "_s + from + u" AND "_s + m_sdm.DateSqlLiteral(MasmerTo);
}

void TFDM::DBOTELBeforeConnect(TSarvonaDB &connection)
{
    const QString text = m_sdm.GetSetting(u"Otel"_s, u"Connection String"_s, QString());
    ConnectionSettings s = settingsOfConnectionString(text);
    // The settings were built afresh from the text, so the timeout already set on the connection
    // has to be copied over or setSettings would lose it.
    s.connectTimeoutSeconds = connection.ConnectionTimeout;
    connection.setSettings(s);
}

QString TFDM::AccountCurrency(qint64 hesapId)
{
    // Asked for each voucher line whenever its calculated fields are worked out, hence the cache:
    // lines on the same account share one query.
    const auto it = m_accountCurrency.constFind(hesapId);
    if (it != m_accountCurrency.constEnd())
        return *it;
    QString currency;
    try {
        currency = m_sdm.DB
                       .scalar(u"SELECT DOVTURU FROM UCHESAP WHERE HESAPID = "_s +
                               QString::number(hesapId))
                       .toString()
                       .trimmed();
    } catch (const DbError &) {
        // An account that cannot be read has no currency to require.
    }
    // An empty result is remembered as well, whether the account has no currency, does not exist
    // or could not be read, so a failing query is not repeated for every line.
    m_accountCurrency.insert(hesapId, currency);
    return currency;
}

bool TFDM::HesapIdByCode(const QString &code, qint64 &id)
{
    // Cleared first, so that the caller sees 0 and no leftover id when the code is not found. A
    // DbError from the query is not caught here, unlike in AccountCurrency.
    id = 0;
    QSqlQuery query = m_sdm.DB.exec(u"SELECT HESAPID as HID FROM HESAP WHERE KODU="_s +
                                    TFSDM::SqlQuote(code.trimmed()));
    if (!query.next())
        return false;
    id = query.value(0).toLongLong();
    return true;
}

// ------------------------------------------------------------------------ deletion log

void TFDM::LogRecordDeletion(TFSDM &sdm, TDDSet &grid)
{
    // Logging is off unless the setting holds something other than "0". The field values come from
    // the current row, so call this while the record being deleted is still current.
    if (sdm.GetSetting(u"Sistem"_s, u"Log Tutma Aktif"_s, u"0"_s) == "0"_L1)
        return;
    try {
        QString content;
        QString recordNumber;
        bool first = true;
        for (int i = 0; i < grid.FieldCount(); ++i) {
            const TField &f = grid.Fields(i);
            // A password never goes into the log, not even as its hash.
            if (f.FieldName == "SIFRESI"_L1)
                continue;
            const QString name = padded(f.FieldName) + u"\t:"_s;
            const QString value = f.AsString();
            // The first field logged doubles as the record number in KAYITNO, so the field order
            // of the dataset matters. It is written even when empty, while later fields can be
            // left out.
            if (first) {
                content = name + QLatin1Char('"') + value + QLatin1Char('"');
                recordNumber = value;
                first = false;
                continue;
            }
            // A field is left out only if it is empty now and was empty before the edit. One that
            // has just been cleared still appears, with "" as its value.
            const QString old = TField::TextOf(f.OldValue(), f.DataType);
            if (value.isEmpty() && old.isEmpty())
                continue;
            content += u"\r\n"_s + name + u" \""_s + value + QLatin1Char('"');
        }
        TSarvonaDB &db = sdm.DB;
        // The values are bound as parameters, so quotes and line breaks in the content need no
        // escaping. Longer user codes, table names and record numbers are cut to 15, 15 and 25
        // characters.
        db.exec(u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,ICERIK1) "
                "VALUES (?,?,?,?,?,?,?)"_s,
                {db.toStored(QDate::currentDate(), ColumnType::DateTime),
                 WorkstationLocale::timeText(QTime::currentTime()), sdm.UserCode.left(15),
                 u"SILME"_s, grid.TableNameFind().left(15), recordNumber.left(25), content});
    } catch (const DbError &e) {
        // Reported but not thrown on, so a log that cannot be written does not stop the caller.
        sdm.ShowInfo(u"Log Tutulamıyor; "_s + e.message());
    }
}

// --------------------------------------------------------------------------- day table

void TFDM::EnsureCalendarDays(const QDate &start, const QDate &end)
{
    if (!start.isValid() || !end.isValid() || end < start)
        return;
    TSarvonaDB &db = m_sdm.DB;
    try {
        const QString range = u" WHERE [GUN] BETWEEN "_s + m_sdm.DateSqlLiteral(start) +
                              u" AND "_s + m_sdm.DateSqlLiteral(end);
        // Both ends count: 1 to 31 January is 30 days apart and needs 31 rows. When the table
        // holds that many already, the usual case after the first call, one COUNT is all the work
        // done.
        const qint64 days = start.daysTo(end) + 1;
        if (db.scalar(u"SELECT COUNT(*) FROM [GUNLER]"_s + range).toLongLong() >= days)
            return;
        // The days already there are read once; the missing ones go in one transaction.
        QSet<QDate> present;
        QSqlQuery have = db.exec(u"SELECT [GUN] FROM [GUNLER]"_s + range);
        // Stored values are turned into QDate first, so that the lookup below compares dates and
        // not the way each database keeps them.
        while (have.next())
            present.insert(SqlConnection::fromStored(have.value(0), ColumnType::Date).toDate());
        // When a caller already has a transaction open, a failed insert would make PostgreSQL
        // refuse its later statements; a savepoint confines the failure to these inserts.
        DbTransaction tx(db, DbTransaction::Savepoint); // a failure is passed over, see below
        for (QDate day = start; day <= end; day = day.addDays(1))
            if (!present.contains(day))
                db.exec(u"INSERT INTO [GUNLER] ([GUN]) VALUES ("_s + m_sdm.DateSqlLiteral(day) +
                        QLatin1Char(')'));
        tx.commit();
    } catch (const DbError &) {
        // The day table only speeds up the summaries; a failure here must not stop them.
    }
}

// Declares the stored columns of a voucher line on the given dataset, so that any dataset of such
// lines can share one definition. Calculated and lookup fields are left to the caller, as the
// constructor does for tFisSatir. The size is a length in characters for Text and 0 for the other
// types.
void TFDM::AddVoucherLineFields(TDDSet &lines)
{
    const struct
    {
        const char *name;
        ColumnType type;
        int size;
    } lineFields[] = {{"COUNTER", ColumnType::BigInt, 0},  {"FISCOUNTER", ColumnType::BigInt, 0},
                      {"HESAPID", ColumnType::Integer, 0}, {"ACIKLAMA", ColumnType::Text, 50},
                      {"BORC", ColumnType::Money, 0},      {"ALACAK", ColumnType::Money, 0},
                      {"DBORC", ColumnType::Money, 0},     {"DALACAK", ColumnType::Money, 0},
                      {"MBORC", ColumnType::Money, 0},     {"MALACAK", ColumnType::Money, 0},
                      {"MASMER", ColumnType::Text, 40},    {"OZELKOD", ColumnType::Text, 15},
                      {"KAPANAN", ColumnType::Money, 0},   {"VADE", ColumnType::Date, 0},
                      {"KUR", ColumnType::Float, 0},       {"YEVNO", ColumnType::Text, 10},
                      {"TLBORC", ColumnType::Money, 0},    {"TLALACAK", ColumnType::Money, 0},
                      {"KAYITID", ColumnType::Integer, 0}, {"YETKILI", ColumnType::Text, 50}};
    for (const auto &f : lineFields)
        lines.AddField(QString::fromLatin1(f.name), f.type, FieldKind::Data, f.size);
}
