// The default rows of a company and the sample financial statements.
#include "DefaultData.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <QSqlQuery>
#include <QVariantList>

#include "TFDM.h"
#include "TFSDM.h"
#include "db/SqlConnection.h"

using namespace Qt::StringLiterals;

namespace {

QString quoted(const QString &text)
{
    return TFSDM::SqlQuote(text);
}

// One step of the seeding: its check and its inserts run under the company's defaults lock,
// so that workstations starting together on a new company add the rows once; a step is
// written whole or not at all. A failure is reported and the next step goes on.
void seedStep(TFSDM &sdm, const std::function<void(SqlConnection &)> &step)
{
    try {
        sdm.WriteDefaults([&] { step(sdm.DB); });
    } catch (const DbError &e) {
        sdm.ReportError(e.message());
    } catch (const OperationAborted &) {
        // Reported where it stopped.
    }
}

bool hasRows(SqlConnection &db, const QString &select)
{
    return db.exec(select).next();
}

// A default row set: the statement finding it and the inserts that make it.
struct DefaultSeed
{
    QString check;
    std::function<void(SqlConnection &)> insert;
};

// A started company has every default row: the checks are read together in one statement,
// outside the lock, and only a seed found missing takes the lock and looks again, so that
// a start does not queue up behind the other workstations a dozen times for nothing. When the
// statement fails (a table missing), every seed goes through its own step, which reports it.
QList<bool> presentSeeds(SqlConnection &db, const QList<DefaultSeed> &seeds)
{
    QStringList exists;
    for (const DefaultSeed &s : seeds)
        exists << u"EXISTS("_s + s.check + QLatin1Char(')');
    QList<bool> present(seeds.size(), false);
    // Inside a transaction a failed statement would end it on the server.
    std::optional<DbTransaction> probe;
    if (db.transactionDepth() > 0)
        probe.emplace(db, DbTransaction::Savepoint);
    try {
        QSqlQuery q = db.exec(u"SELECT "_s + exists.join(QLatin1Char(',')));
        if (q.next())
            for (qsizetype i = 0; i < seeds.size(); ++i)
                present[i] = q.value(int(i)).toBool();
    } catch (const DbError &) {
        present.fill(false);
    }
    return present;
}

void runSeeds(TFSDM &sdm, const QList<DefaultSeed> &seeds)
{
    const QList<bool> present = presentSeeds(sdm.DB, seeds);
    for (qsizetype i = 0; i < seeds.size(); ++i)
        if (!present.at(i))
            seedStep(sdm, [&s = seeds.at(i)](SqlConnection &db) {
                if (!hasRows(db, s.check))
                    s.insert(db);
            });
}

// Rows of one text column added to a table that has none.
DefaultSeed namesSeed(const QString &table, const QString &column,
                      std::initializer_list<const char16_t *> values)
{
    QStringList inserts;
    for (const char16_t *value : values)
        inserts << u"INSERT INTO %1 (%2)  VALUES ("_s.arg(table, column) +
                       quoted(QString::fromUtf16(value)) + QLatin1Char(')');
    return {u"SELECT * FROM "_s + table, [inserts](SqlConnection &db) {
                for (const QString &insert : inserts)
                    db.exec(insert);
            }};
}

DefaultSeed invoiceKindsSeed()
{
    return {u"SELECT * FROM FATTUR"_s, [](SqlConnection &db) {
                const struct
                {
                    const char16_t *name;
                    int sign;
                } kinds[] = {{u"ALIŞ", 1},
                             {u"SATIŞ", -1},
                             {u"PERAKENDE", -1},
                             {u"ALIŞ İADE", 1},
                             {u"SATIŞ İADE", -1}};
                for (const auto &k : kinds)
                    db.exec(u"INSERT INTO FATTUR (TURADI,KATSAYI)  VALUES ("_s +
                            quoted(QString::fromUtf16(k.name)) + QLatin1Char(',') +
                            QString::number(k.sign) + QLatin1Char(')'));
            }};
}

// The fixed counterparties the documents post against when no card is chosen.
QList<DefaultSeed> counterpartySeeds(TFSDM &sdm)
{
    const struct
    {
        int id;
        const char16_t *title;
        const char *kind;
    } fixed[] = {{-1, u"PEŞİN SATIŞLAR", "CARI"}, {-2, u"GENEL GIDER", "GIDER"},
                 {-3, u"GENEL GELIR", "GELIR"},   {-4, u"GENEL STOK", "STOK"},
                 {-5, u"GENEL VERGI", "VERGI"},   {-6, u"GENEL DEMIRBAS", "DEMIRBAS"},
                 {-7, u"GENEL CEK SENET", "CEK"}};
    QList<DefaultSeed> seeds;
    for (const auto &f : fixed) {
        const QString id = QString::number(f.id);
        const QString insert = u"INSERT INTO OMK_CARI (CARIID,UNVANI,TIP,DOVIZ) VALUES ("_s + id +
                               QLatin1Char(',') + quoted(QString::fromUtf16(f.title)) +
                               QLatin1Char(',') + quoted(QLatin1String(f.kind)) + QLatin1Char(',') +
                               quoted(sdm.MainCurrency) + QLatin1Char(')');
        seeds.append({f.id == -1 ? u"SELECT * FROM OMK_CARI AS CARI WHERE CARIID="_s + id
                                 : u"SELECT * FROM OMK_CARI WHERE CARIID="_s + id,
                      [insert](SqlConnection &db) { db.exec(insert); }});
    }
    return seeds;
}

const QString kAllBranches = u"SELECT * FROM SUBELER"_s;
// Both queries list the main warehouses by DEPOID, so that "the first" is the lowest id.
const QString kMainWarehouses = u"SELECT * FROM DEPO WHERE ANADEPO<>0 ORDER BY DEPOID"_s;

DefaultSeed branchSeed(TFSDM &sdm)
{
    return {kAllBranches, [&sdm](SqlConnection &db) {
                const qint64 id = sdm.NextCounterValue(u"SUBELER"_s);
                db.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES ("_s +
                        QString::number(id) + u",'01','MERKEZ')"_s);
            }};
}

DefaultSeed mainWarehouseSeed(TFSDM &sdm)
{
    return {kMainWarehouses, [&sdm](SqlConnection &db) {
                const qint64 id = sdm.NextCounterValue(u"DEPO"_s);
                db.exec(u"INSERT INTO DEPO (DEPOID,DEPOADI,ANADEPO) VALUES ("_s +
                        QString::number(id) + u",'ANADEPO',1)"_s);
            }};
}

// A company with one branch: a user without a branch works in it.
void takeOnlyBranch(TFSDM &sdm)
{
    sdm.QueryHasRows(kAllBranches);
    TDDSet &branches = sdm.qRapor;
    if (sdm.UserBranchCode.isEmpty() && branches.Active() && branches.RecordCount() == 1) {
        branches.First();
        sdm.UserBranchCode = branches.FieldByName(u"SUBEKODU"_s).AsString();
        sdm.UserBranchName = branches.FieldByName(u"SUBEADI"_s).AsString();
    }
}

void takeMainWarehouse(TFSDM &sdm)
{
    sdm.QueryHasRows(kMainWarehouses);
    TDDSet &found = sdm.qRapor;
    if (!found.Active() || found.IsEmpty())
        return;
    if (found.RecordCount() == 1) {
        found.First();
        TFDM::MainWarehouseId = int(found.FieldByName(u"DEPOID"_s).AsInteger());
        return;
    }
    bool ok = false;
    int wanted = sdm.ReadStationConfig(u"Stok"_s, u"Ana Depo No"_s, u"1"_s).trimmed().toInt(&ok);
    if (!ok)
        wanted = 1;
    for (found.First(); !found.Eof(); found.Next()) {
        if (found.FieldByName(u"DEPOID"_s).AsInteger() == wanted) {
            TFDM::MainWarehouseId = wanted;
            return;
        }
    }
    TFSDM::ShowStatusText(u"Terminal ana depo no su ile tanımlı depo yok! Tanımlı ilk ana depo "
                          "varsayılan ana depo olarak alınıyor."_s);
    found.First();
    TFDM::MainWarehouseId = int(found.FieldByName(u"DEPOID"_s).AsInteger());
}

// --- the sample statements ---------------------------------------------------------------

// One side of a template line: code, caption, row type, first and last account, the amount
// taken, the factor.
struct Side
{
    const char16_t *code;
    const char16_t *caption;
    const char16_t *type;
    const char *account1;
    const char *account2;
    const char16_t *amount;
    int factor;
};

struct SampleLine
{
    int statement;
    Side left;
    Side right;
};

constexpr Side kBlank{u"", u"", u"", "", "", u"", 1};

// The balance sheet (1): assets on the left, liabilities and equity on the right, the period's
// profit or loss on 590/591 (the computation writes the difference of the two sides there);
// the income statement (2) on the left side only.
const SampleLine kSampleLines[] = {
    {1,
     {u"1", u"DÖNEN VARLIKLAR", u"Grup", "", "", u"", 1},
     {u"3", u"KISA VADELİ YABANCI KAYNAKLAR", u"Grup", "", "", u"", 1}},
    {1,
     {u"1.1", u"Kasa", u"Hesap", "100", "", u"Borç Bakiye", 1},
     {u"3.1", u"Banka Kredileri", u"Hesap", "300", "", u"Alacak Bakiye", 1}},
    {1,
     {u"1.2", u"Bankalar", u"Hesap", "102", "", u"Borç Bakiye", 1},
     {u"3.2", u"Satıcılar", u"Hesap", "320", "", u"Alacak Bakiye", 1}},
    {1,
     {u"1.3", u"Alıcılar", u"Hesap", "120", "", u"Borç Bakiye", 1},
     {u"3.3", u"Borç Senetleri", u"Hesap", "321", "", u"Alacak Bakiye", 1}},
    {1,
     {u"1.4", u"Alacak Senetleri", u"Hesap", "121", "", u"Borç Bakiye", 1},
     {u"3.4", u"Ödenecek Vergi ve Fonlar", u"Hesap", "360", "", u"Alacak Bakiye", 1}},
    {1,
     {u"1.5", u"Ticari Mallar", u"Hesap", "153", "", u"Borç Bakiye", 1},
     {u"3.5", u"Hesaplanan KDV", u"Hesap", "391", "", u"Alacak Bakiye", 1}},
    {1,
     {u"1.6", u"İndirilecek KDV", u"Hesap", "191", "", u"Borç Bakiye", 1},
     {u"4", u"UZUN VADELİ YABANCI KAYNAKLAR", u"Grup", "", "", u"", 1}},
    {1,
     {u"2", u"DURAN VARLIKLAR", u"Grup", "", "", u"", 1},
     {u"4.1", u"Uzun Vadeli Banka Kredileri", u"Hesap", "400", "", u"Alacak Bakiye", 1}},
    {1,
     {u"2.1", u"Taşıtlar", u"Hesap", "254", "", u"Borç Bakiye", 1},
     {u"5", u"ÖZ KAYNAKLAR", u"Grup", "", "", u"", 1}},
    {1,
     {u"2.2", u"Demirbaşlar", u"Hesap", "255", "", u"Borç Bakiye", 1},
     {u"5.1", u"Sermaye", u"Hesap", "500", "", u"Alacak Bakiye", 1}},
    {1,
     {u"2.3", u"Birikmiş Amortismanlar (-)", u"Hesap", "257", "", u"Alacak Bakiye", -1},
     {u"5.2", u"Dönem Net Kârı", u"Hesap", "590", "", u"Alacak Bakiye", 1}},
    {1, kBlank, {u"5.3", u"Dönem Net Zararı (-)", u"Hesap", "591", "", u"Borç Bakiye", -1}},
    {1,
     {u"", u"VARLIKLAR", u"Ara Toplam", "", "", u"", 1},
     {u"", u"KAYNAKLAR", u"Ara Toplam", "", "", u"", 1}},
    {1,
     {u"", u"AKTİF TOPLAMI", u"Genel Toplam", "", "", u"", 1},
     {u"", u"PASİF TOPLAMI", u"Genel Toplam", "", "", u"", 1}},

    {2, {u"1", u"BRÜT SATIŞLAR", u"Grup", "", "", u"", 1}, kBlank},
    {2, {u"1.1", u"Yurt İçi Satışlar", u"Hesap", "600", "", u"Alacak", 1}, kBlank},
    {2, {u"1.2", u"Diğer Gelirler", u"Hesap", "602", "", u"Alacak", 1}, kBlank},
    {2, {u"2", u"SATIŞ İNDİRİMLERİ (-)", u"Grup", "", "", u"", -1}, kBlank},
    {2, {u"2.1", u"Satıştan İadeler", u"Hesap", "610", "", u"Borç", 1}, kBlank},
    {2, {u"3", u"SATIŞLARIN MALİYETİ (-)", u"Grup", "", "", u"", -1}, kBlank},
    {2, {u"3.1", u"Satılan Ticari Mallar Maliyeti", u"Hesap", "621", "", u"Borç", 1}, kBlank},
    {2, {u"4", u"FAALİYET GİDERLERİ (-)", u"Grup", "", "", u"", -1}, kBlank},
    {2, {u"4.1", u"Pazarlama Satış ve Dağıtım Giderleri", u"Hesap", "631", "", u"Borç", 1}, kBlank},
    {2, {u"4.2", u"Genel Yönetim Giderleri", u"Hesap", "632", "", u"Borç", 1}, kBlank},
    {2, {u"5", u"FİNANSMAN GİDERLERİ (-)", u"Grup", "", "", u"", -1}, kBlank},
    {2, {u"5.1", u"Kısa Vadeli Borçlanma Giderleri", u"Hesap", "660", "", u"Borç", 1}, kBlank},
    {2, {u"", u"DÖNEM KÂRI VEYA ZARARI", u"Ara Toplam", "", "", u"", 1}, kBlank},
    {2, {u"", u"DÖNEM NET KÂRI VEYA ZARARI", u"Genel Toplam", "", "", u"", 1}, kBlank},
};

// The 22 template columns, in the order both line tables have them.
const QString kLineColumns =
    u"[NO],[SATIRNO],[KOD],[ACIKLAMA],[SATIRTIPI],[HESAP1],[HESAP2],[HESAPTUTARI],[CARPAN],[FORMUL],"
    "[ONCEKIDONEM],[CARIDONEM],[KODB],[ACIKLAMAB],[SATIRTIPIB],[HESAP1B],[HESAP2B],[HESAPTUTARIB],"
    "[CARPANB],[FORMULB],[ONCEKIDONEMB],[CARIDONEMB]"_s;

QVariant textOrNull(const char16_t *text)
{
    const QString s = QString::fromUtf16(text);
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QVariant textOrNull(const char *text)
{
    const QString s = QLatin1String(text);
    return s.isEmpty() ? QVariant() : QVariant(s);
}

void appendSide(QVariantList &values, const Side &side)
{
    values << textOrNull(side.code) << textOrNull(side.caption) << textOrNull(side.type)
           << textOrNull(side.account1) << textOrNull(side.account2) << textOrNull(side.amount)
           << side.factor << QVariant() << 0.0 << QVariant();
}

// The sample tables are the company's own and may be changed; they are filled only while empty.
void ensureSampleStatements(TFSDM &sdm)
{
    SqlConnection &db = sdm.DB;
    // Two workstations opening the empty list together fill them once.
    sdm.WriteDefaults([&] {
        if (db.scalar(u"SELECT COUNT(*) FROM MTBLDOLU"_s).toInt() == 0) {
            db.exec(u"INSERT INTO MTBLDOLU ([NO],ADI) VALUES (1,?)"_s, {u"BİLANÇO"_s});
            db.exec(u"INSERT INTO MTBLDOLU ([NO],ADI) VALUES (2,?)"_s, {u"GELİR TABLOSU"_s});
        }
        if (db.scalar(u"SELECT COUNT(*) FROM MTBLSTRDOLU"_s).toInt() == 0) {
            QString marks = u"?"_s;
            for (int i = 1; i < 22; ++i)
                marks += u",?"_s;
            const QString insert = u"INSERT INTO MTBLSTRDOLU ("_s + kLineColumns + u") VALUES ("_s +
                                   marks + QLatin1Char(')');
            int previous = 0;
            int line = 0;
            for (const SampleLine &l : kSampleLines) {
                line = l.statement == previous ? line + 1 : 1;
                previous = l.statement;
                QVariantList values{l.statement, line * 10};
                appendSide(values, l.left);
                appendSide(values, l.right);
                db.exec(insert, values);
            }
        }
    });
}

} // namespace

void SeedDefaultData()
{
    TFSDM &sdm = *FSDM;
    QList<DefaultSeed> seeds{namesSeed(u"SBIRIM"_s, u"BIRIM"_s,
                                       {u"Adet", u"Kutu", u"Koli", u"Kg", u"m", u"lt", u"Şişe"}),
                             namesSeed(u"FATGRUP"_s, u"GRUPADI"_s, {u"R", u"GR"}),
                             invoiceKindsSeed()};
    seeds << counterpartySeeds(sdm) << branchSeed(sdm) << mainWarehouseSeed(sdm);
    runSeeds(sdm, seeds);
    takeOnlyBranch(sdm);
    takeMainWarehouse(sdm);
}

void tMTblAfterOpen(TDDSet &statementList)
{
    // Opening the list again below runs this handler once more.
    static bool copying = false;
    if (copying || !statementList.Active() || !statementList.IsEmpty())
        return;
    TFSDM &sdm = *FSDM;
    if (!sdm.AskYesNo(u"Hiçbir Tablo Tanımlı değildir. Örnek Mali Tablolar Kopyalansın mı ? "_s))
        return;
    copying = true;
    struct Reset
    {
        ~Reset() { copying = false; }
    } reset;
    try {
        ensureSampleStatements(sdm);
    } catch (const DbError &e) {
        sdm.ReportError(e.message());
        return;
    }
    sdm.RunSql(u"INSERT INTO MTBL SELECT * FROM MTBLDOLU "_s);
    sdm.RunSql(u"INSERT INTO MTBLSTR ("_s + kLineColumns + u") SELECT "_s + kLineColumns +
               u" FROM MTBLSTRDOLU"_s);
    statementList.Close();
    statementList.Open();
}

void InstallStatementSeeding(TFDM &dm)
{
    const TDDSet::Handler before = dm.tMTbl.AfterOpen;
    dm.tMTbl.AfterOpen = [before](TDDSet &d) {
        if (before)
            before(d);
        tMTblAfterOpen(d);
    };
}
