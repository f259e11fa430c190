#include "CommercialRepairs.h"

#include <QSqlQuery>

#include "MainHooks.h"
#include "TFSDM.h"
#include "db/Schema.h"
#include "maintenance/ServiceSteps.h"
#include "schema/CommercialSchema.h"

using namespace Qt::StringLiterals;

namespace {

void repairCounters()
{
    if (!ServiceSteps::confirm(u"Sayaç Bakımı"_s))
        return;
    static const struct
    {
        const char *table, *key;
    } pairs[] = {{"SATIST", "SATISID"},
                 {"BAYI", "BAYIID"},
                 {"FATURA", "FATID"},
                 {"STOK", "STOKID"},
                 {"OMK_CARI", "CARIID"}};
    ServiceSteps s(FSDM->DB);
    for (const auto &p : pairs) {
        const QString table = QString::fromLatin1(p.table);
        s.step(table + u" sayacı"_s, [&] {
            // An empty table counts as 0; only the fixed accounts (-1 at most) give 1 as well.
            const QVariant max = s.connection().scalar(
                u"SELECT MAX(%1) AS SIRANO FROM %2"_s.arg(QLatin1String(p.key), table));
            const qint64 top = max.isNull() ? 0 : max.toLongLong();
            s.connection().exec(u"UPDATE SAYACLAR SET SIRANO = ? WHERE [TABLENAME] = ?"_s,
                                {top == -1 ? 1 : top + 1, table});
        });
    }
    s.commit();
}

// The status a slip gives its cheques; empty for a kind that changes none. The slips store
// their kind in five letters, so that "TAHSILAT" is "TAHSI".
QString chequeStatus(const QString &kind)
{
    if (kind == "GIRIS"_L1)
        return u"PORTFOY"_s;
    if (kind == "CIKIS"_L1)
        return u"CIRO"_s;
    if (kind == "ODEME"_L1 || kind == "TAHSILAT"_L1 || kind == "TAHSI"_L1)
        return u"ODENDI"_s;
    return {};
}

void repairChequeStatuses()
{
    if (!FSDM->AskYesNo(u"Emin misiniz ?"_s))
        return;
    ServiceSteps s(FSDM->DB);
    SqlConnection &c = s.connection();
    const auto slips = s.step(u"Bordroların okunması"_s, [&] {
        QList<std::pair<qint64, QString>> out;
        QSqlQuery q = c.exec(u"SELECT CEKBORDROID,TIP FROM CEKBORDRO ORDER BY TARIH,CEKBORDROID"_s);
        while (q.next())
            out.append({q.value(0).toLongLong(), q.value(1).toString().trimmed()});
        return out;
    });
    // In date order, so that a cheque moved by several slips keeps its latest one's status.
    for (const auto &[id, kind] : slips) {
        const QString status = chequeStatus(kind);
        if (status.isEmpty())
            continue;
        TFSDM::ShowStatusText(status + u' ' + QString::number(id), 1);
        s.exec(u"Bordro "_s + QString::number(id),
               u"UPDATE CEK SET DURUM=? WHERE CEKID IN (SELECT CEKID FROM CEKISL WHERE "
               "CEKBORDROID=?)"_s,
               {status, id});
    }
    s.commit();
    TFSDM::ShowStatusText(QString(), 1);
}

void checkBranchCodes()
{
    static const struct
    {
        const char *table, *where;
    } tables[] = {{"CARIISLEM", "Cari İşlemlerde"},
                  {"FATURA", "Faturalarda"},
                  {"CEKBORDRO", "Çek İşlemlerde"}};
    for (const auto &t : tables) {
        // NOT EXISTS: a branch row without a code must not hide every unknown code.
        QSqlQuery q = FSDM->DB.exec(
            u"SELECT DISTINCT SKODU FROM %1 WHERE SKODU IS NOT NULL AND NOT EXISTS (SELECT 1 "
            "FROM SUBELER WHERE SUBELER.SUBEKODU=%1.SKODU)"_s.arg(QLatin1String(t.table)));
        QString codes;
        while (q.next())
            codes += q.value(0).toString() + u' ';
        if (!codes.isEmpty())
            FSDM->ShowInfo(u"Aşağıdaki Şube Kodları Şube Listesinde Olmadığı Halde "_s +
                           QString::fromUtf8(t.where) + u" Mevcut; Lütfen Düzeltiniz\r"_s + codes);
    }
}

const ViewDef &movementView()
{
    for (const ViewDef &v : SchemaRegistry::instance().views())
        if (v.name == "CARIISLEM"_L1)
            return v;
    throw DbError(u"CARIISLEM görünümü tanımlı değil"_s);
}

void rebuildCariIslemView()
{
    if (!ServiceSteps::confirm(u"Cari İşlemleri Düzenle"_s))
        return;
    const ViewDef &view = movementView();
    ServiceSteps s(FSDM->DB);
    SqlConnection &c = s.connection();
    const bool server = c.kind() != DbKind::File;
    s.exec(u"Çek bordrolarının karşı hesabı"_s,
           u"UPDATE CEKBORDRO SET CARIID2=-7 WHERE CARIID2 IS NULL OR CARIID2=0"_s);
    s.step(u"CARIISLEM görünümünün yaratılması"_s, [&] {
        // In place on the server, so that the views reading it stay.
        const QString name = c.dialect().quoteIdentifier(view.name);
        if (!server)
            c.exec(u"DROP VIEW IF EXISTS "_s + name);
        c.exec(u"CREATE %1VIEW %2 AS %3"_s.arg(server ? u"OR REPLACE "_s : QString(), name,
                                               server ? view.serverSql : view.fileSql));
        for (const QString &statement : server ? view.serverAfter : view.fileAfter)
            c.exec(statement);
    });
    // The movements that the view now gives from their documents go; the delete guard is
    // set aside for these two statements only and made again before the commit.
    {
        MovementDeletesAllowed allowed;
        if (server)
            s.exec(u"NO_DELETE tetikleyicisinin kaldırılması"_s,
                   u"DROP TRIGGER IF EXISTS no_delete ON cariisl"_s);
        s.exec(u"Çek bordrosu hareketlerinin silinmesi"_s,
               u"DELETE FROM CARIISL WHERE BORDROID IS NOT NULL AND BORDROID<>0 AND "
               "ISLTUR='CEK'"_s);
        s.exec(u"Fatura hareketlerinin silinmesi"_s,
               u"DELETE FROM CARIISL WHERE FATCOUNTER IS NOT NULL AND FATCOUNTER<>0 AND "
               "ISLTUR='FATURA'"_s);
    }
    if (server)
        s.step(u"NO_DELETE tetikleyicisinin yaratılması"_s, [&] {
            for (const QString &statement : view.serverAfter)
                c.exec(statement);
        });
    s.commit();
    FSDM->ShowInfo(u"Cari İşlemler düzenlendi!"_s);
}

void repairStockLastPurchase()
{
    if (FSDM->DB.kind() == DbKind::File) {
        FSDM->ShowInfo(u"Acess veri tabanı için bu işlem yapılmamaktadır!"_s);
        return;
    }
    if (!FSDM->AskYesNo(u"Tüm stok kartlarının son alış fatura bilgileri güncellenecektir! Emin "
                        "misiniz?"_s))
        return;
    // Per item the purchase lines of the latest date and time; among them the highest net
    // unit price wins.
    ServiceSteps s(FSDM->DB);
    s.exec(u"Son alış fiyatları"_s,
           u"UPDATE STOK SET SSATICI=B.CARIID, SALISFIYAT=B.FIYAT, SFATTARIHI=B.TARIH, "
           "SFATURANO=B.FATNO FROM (SELECT DISTINCT ON (L.STOKID) L.STOKID, H.CARIID, H.TARIH, "
           "H.FATNO, L.BFIYAT * (100 - COALESCE(L.SATIRIND,0)) / 100 * "
           "(100 - COALESCE(L.SATIRIND2,0)) / 100 AS FIYAT FROM FATURA H JOIN FATISL L ON "
           "L.FATID = H.FATID WHERE H.TURADI = 'ALIŞ' AND L.STOKID IS NOT NULL ORDER BY "
           "L.STOKID, to_char(H.TARIH, 'YYYYMMDD') || ' ' || COALESCE(to_char(H.SAAT, "
           "'HH24:MI:SS'), '') DESC, 5 DESC) B WHERE STOK.STOKID = B.STOKID"_s);
    s.commit();
    FSDM->ShowInfo(u"Son stok alış fiyatları başarıyla düzenlendi!"_s);
}

void addCurrencyToCariIsl()
{
    if (!ServiceSteps::confirm(u"Cari İşlemlere Döviz Ekle"_s))
        return;
    const QString c = FSDM->MainCurrency;
    ServiceSteps s(FSDM->DB);
    const QString step = u"Cari işlemlerin dövizi"_s;
    s.exec(step, u"UPDATE CARIISL SET DOVIZ=? WHERE DOVIZ IS NULL"_s, {c});
    s.exec(step, u"UPDATE CARIISL SET DBORC=BORC,DALACAK=ALACAK WHERE DOVIZ=?"_s, {c});
    for (const char *column : {"BORC", "ALACAK", "DBORC", "DALACAK"})
        s.exec(step, u"UPDATE CARIISL SET %1=0 WHERE %1 IS NULL"_s.arg(QLatin1String(column)));
    s.commit();
}

// The start's patches are numbered schema steps and the rounding function belongs to the
// schema of both kinds: the start only checks that it works before it writes the guard.
void checkRoundingFunction()
{
    if (FSDM->GetSetting(u"Guncelleme"_s, u"Yuvarlama Fonksiyonu Olusturuldu"_s, u"0"_s) != "0"_L1)
        return;
    try {
        FSDM->DB.scalar(u"SELECT "_s + FSDM->Dialect().moneyRound(u"1.005"_s));
    } catch (const DbError &) {
        return; // asked again at the next start
    }
    FSDM->SetSetting(u"Guncelleme"_s, u"Yuvarlama Fonksiyonu Olusturuldu"_s, u"1"_s);
}

void add(const QString &name, void (*routine)())
{
    MainHooks::add(name, [routine] { FSDM->RunShowingErrors(routine); });
}

} // namespace

void registerCommercialRepairs()
{
    add(MainRoutine::RepairCounters, repairCounters);
    add(MainRoutine::RepairChequeStatuses, repairChequeStatuses);
    add(MainRoutine::CheckBranchCodes, checkBranchCodes);
    add(MainRoutine::RebuildCariIslemView, rebuildCariIslemView);
    add(MainRoutine::RepairStockLastPurchase, repairStockLastPurchase);
    add(MainRoutine::AddCurrencyToCariIsl, addCurrencyToCariIsl);
    MainHooks::add(MainRoutine::ApplySchemaPatches, checkRoundingFunction);
}

void registerCommercialServiceSchema()
{
    // Slips and movements of databases made before their posting state existed count as
    // not yet posted.
    SchemaRegistry::instance().addStep(
        {255, u"Çek bordroları ve cari hareketlerin boş durumları"_s, [](SqlConnection &c) {
             c.exec(u"UPDATE CEKBORDRO SET DURUM = 0 WHERE DURUM IS NULL"_s);
             c.exec(u"UPDATE CARIISL SET DURUM = 0 WHERE DURUM IS NULL"_s);
         }});
}
