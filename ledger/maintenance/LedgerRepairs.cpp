/*
 * Repairs ledger data with SQL run from the main window's routines. Each routine asks the user
 * first, runs its statements as named steps of a ServiceSteps on the shared connection, and
 * commits once at the end. registerLedgerRepairs hooks up the routines and the maintenance forms.
 * registerLedgerMaintenanceSchema defines HESISLSIL, the table that deleteOrphanVoucherLines
 * copies lines into, from the same column list.
 */
#include "LedgerRepairs.h"

#include <QSet>
#include <QSqlQuery>

#include "MainHooks.h"
#include "ServiceSteps.h"
#include "TFVeriAl.h"
#include "VoucherMaintenanceForms.h"
#include "forms/FormRegistry.h"
#include "TFSDM.h"
#include "WaitCursor.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace {

void repairVoucherCounter()
{
    if (!ServiceSteps::confirm(u"Muhasebe Fiş Sayacını Düzelt"_s))
        return;
    // An empty voucher table leaves the counter at 1, not empty.
    ServiceSteps s(FSDM->DB);
    // The next number is one past the highest in use: a MAX(COUNTER) of 41 sets SIRANO to 42.
    s.exec(u"Muhasebe fiş sayacı"_s,
           u"UPDATE SAYACLAR SET SIRANO = (SELECT COALESCE(MAX(COUNTER),0)+1 FROM FIS) WHERE "
           "[TABLENAME]='MUHFIS'"_s);
    s.commit();
}

// A code with a "." or "," that no other code continues with "." or "," is an end account.
void repairEndAccounts()
{
    if (!FSDM->CheckFinancePassword() || !ServiceSteps::confirm(u"Uç Hesaplari Düzenle"_s))
        return;
    ServiceSteps s(FSDM->DB);
    // With 100, 100.01 and 100.01.001, only the last is marked: 100 has no separator, and the
    // first seven characters of 100.01.001 are "100.01.". A code 100.010 would not count as a
    // continuation of 100.01.
    s.exec(u"Uç hesaplar"_s,
           u"UPDATE HESAP SET UCHESAP = CASE WHEN (HESAP.KODU LIKE '%.%' OR HESAP.KODU LIKE '%,%') "
           "AND NOT EXISTS (SELECT 1 FROM HESAP H WHERE SUBSTR(H.KODU,1,LENGTH(HESAP.KODU)+1) IN "
           "(HESAP.KODU || '.', HESAP.KODU || ',')) THEN 1 ELSE 0 END"_s);
    s.commit();
    FSDM->ShowInfo(u"Uç hesaplar düzenlendi."_s);
}

// What a created parent account takes over from its child; the values stay invalid when the code
// is not found.
struct AccountRow
{
    QVariant aciklama, tip, csekli, masmerid, skodu, seviye;
};

AccountRow readAccount(SqlConnection &c, const QString &code)
{
    QSqlQuery q = c.exec(
        u"SELECT ACIKLAMA,TIP,CSEKLI,MASMERID,SKODU,SEVIYE FROM HESAP WHERE KODU=?"_s, {code});
    AccountRow r;
    if (q.next())
        r = {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)};
    return r;
}

// Recomputes the end-account marks, then climbs from each end account towards its root and inserts
// the parents that are missing.
void checkParentAccounts()
{
    if (!FSDM->AskYesNo(u"Tüm Hesap Planındaki Üst Hesaplar Kontrol Edilip,Oluşturulacaktır."
                        "Eminmisiniz?"_s))
        return;
    WaitCursor wait;
    ServiceSteps s(FSDM->DB);
    SqlConnection &c = s.connection();
    // An account is an end account when no other code begins with its code.
    s.exec(u"Uç hesap işaretleri"_s, u"UPDATE HESAP SET UCHESAP = 0"_s);
    // Unlike repairEndAccounts, this compares bare prefixes, so 100 keeps 10 from being an end
    // account, and a code without a separator can be one. Two rows with the same code rule each
    // other out.
    s.exec(u"Uç hesap işaretleri"_s,
           u"UPDATE HESAP SET UCHESAP = 1 WHERE NOT EXISTS (SELECT 1 FROM HESAP H WHERE "
           "H.HESAPID<>HESAP.HESAPID AND SUBSTR(H.KODU,1,LENGTH(HESAP.KODU))=HESAP.KODU)"_s);
    const auto [ends, existing] = s.step(u"Uç hesapların okunması"_s, [&] {
        QStringList ends;
        QSet<QString> existing;
        QSqlQuery q = c.exec(u"SELECT KODU FROM UCHESAP"_s);
        while (q.next())
            ends << q.value(0).toString();
        QSqlQuery all = c.exec(u"SELECT KODU FROM HESAP"_s);
        while (all.next())
            existing.insert(all.value(0).toString());
        return std::pair{ends, existing};
    });
    if (ends.isEmpty())
        throw DbError(u"Hiç uç hesap kaydı yok!"_s);
    // Grows with each insert, so that 100.01.002 does not create 100.01 again after 100.01.001 has
    // done so.
    QSet<QString> known = existing;
    int made = 0;
    s.step(u"Üst hesapların yaratılması"_s, [&] {
        for (const QString &end : ends) {
            QString child = end;
            // From 100.01.001 the parents are 100.01 and then 100, where the loop stops for want
            // of a ".". It goes on past a parent that exists, since one further up may still be
            // missing.
            while (child.contains(u'.')) {
                const QString parent = child.left(child.lastIndexOf(u'.'));
                if (!known.contains(parent)) {
                    // The child may be a row inserted one turn earlier, so the values pass up the
                    // chain: a child at level 3 gives parents at 2 and 1. A null level stays null.
                    const AccountRow r = readAccount(c, child);
                    const QVariant level = r.seviye.isNull() ? QVariant(QMetaType(QMetaType::Int))
                                                             : QVariant(r.seviye.toInt() - 1);
                    c.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,TIP,CSEKLI,MASMERID,SKODU,"
                           "SEVIYE,UCHESAP) VALUES (?,?,?,?,?,?,?,?,0)"_s,
                           {FSDM->NextCounterValue(u"HESAP"_s), parent, r.aciklama, r.tip, r.csekli,
                            r.masmerid, r.skodu, level});
                    known.insert(parent);
                    ++made;
                }
                child = parent;
            }
        }
    });
    s.commit();
    FSDM->ShowInfo(QString::number(made) + u" adet üst hesap kaydı yaratıldı."_s);
}

// The columns a removed line keeps in its backup.
const QString kBackupColumns =
    u"FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,DBORC,DALACAK,MBORC,MALACAK,MASMER,OZELKOD,"
    "KAPANAN,VADE,KUR,YEVNO,TLBORC,TLALACAK,KAYITID"_s;

void deleteOrphanVoucherLines()
{
    if (!FSDM->AskYesNo(u"Fişi Olmayan Satırlar Silinecek. Emin misiniz ? "_s))
        return;
    TFSDM::ShowStatusText(u"Fişi Olmayan Satirlar İncelenip Siliniyor. Lütfen Bekleyiniz."_s);
    WaitCursor wait;
    // The destructor empties the status text on every way out, including a thrown error.
    struct ClearStatus
    {
        ~ClearStatus() { TFSDM::ShowStatusText(QString()); }
    } clearStatus;
    // A line without a voucher number has no head either.
    const QString orphan = u" WHERE NOT EXISTS (SELECT 1 FROM FIS WHERE FIS.COUNTER = "
                           "HESAPISL.FISCOUNTER)"_s;
    ServiceSteps s(FSDM->DB);
    // The copy has to run before the deletion and with the same condition, or removed lines would
    // be missing from the backup. One commit covers both.
    s.exec(u"Satırların yedeklenmesi"_s,
           u"INSERT INTO HESISLSIL (%1) SELECT %1 FROM HESAPISL"_s.arg(kBackupColumns) + orphan);
    s.exec(u"Satırların silinmesi"_s, u"DELETE FROM HESAPISL"_s + orphan);
    s.commit();
    FSDM->ShowInfo(u"Islem Basariyla Tamamlandi..."_s);
}

void resetJournalNumbers()
{
    if (!FSDM->CheckSectionPassword(u"Yevmiye Nolari Sifirlama"_s) ||
        !FSDM->AskYesNo(u"Verilen Yevmiye Numaralarının Tamamı Sıfırlanacaktır.Emin misiniz?"_s))
        return;
    // Turkish ordinal endings by month, used only in the step names: month 3 reads "3 ncü Ay".
    static const char *const suffixes[] = {"nci", "nci", "ncü", "ncü", "nci", "ncı",
                                           "nci", "nci", "ncu", "ncu", "nci", "nci"};
    WaitCursor wait;
    struct ClearStatus
    {
        ~ClearStatus() { TFSDM::ShowStatusText(QString()); }
    } clearStatus;
    const SqlDialect &d = FSDM->Dialect();
    try {
        ServiceSteps s(FSDM->DB);
        // The condition tests the month alone, so each pass clears that month in every year. Lines
        // are found through their voucher's date, and the only commit follows the twelfth month.
        for (int m = 1; m <= 12; ++m) {
            const QString month = QString::number(m);
            const QString step =
                month + u' ' + QString::fromUtf8(suffixes[m - 1]) + u" Ay Yevmiye Noları"_s;
            TFSDM::ShowStatusText(step + u" Sıfırlandi..."_s);
            const QString inMonth = d.monthOf(u"TARIH"_s) + u" = "_s + month;
            s.exec(step, u"UPDATE HESAPISL SET YEVNO=NULL WHERE FISCOUNTER IN (SELECT COUNTER "
                         "FROM FIS WHERE "_s +
                             inMonth + u')');
            s.exec(step, u"UPDATE FIS SET YEVNO=NULL WHERE "_s + inMonth);
        }
        s.commit();
    } catch (const DbError &e) {
        // Errors are caught here to put the retry text before the message; the return skips the
        // success message.
        FSDM->ShowError(u"Tekrar Deneyiniz..: "_s + e.message());
        return;
    }
    FSDM->ShowInfo(u"Yevmiye Numaraları Başarı Ile Sıfırlandı..."_s);
}

void fillCostCentres()
{
    if (!FSDM->AskYesNo(u"Bu Servis ile Tüm Fişlerinizdeki Masraf Merkezi Tanımlanmamış Satırlar"
                        "\rHesap Planında Seçilmiş olan Varsayılan Masraf Merkezine atanacaktır."
                        "Emin misiniz?"_s))
        return;
    ServiceSteps s(FSDM->DB);
    // Lines that already have a cost centre are left alone. A line whose account has no default,
    // or no longer exists, ends up with NULL, even if it held 0.
    s.exec(u"Masraf merkezleri"_s,
           u"UPDATE HESAPISL SET MASMERID=(SELECT HESAP.MASMERID FROM HESAP WHERE "
           "HESAP.HESAPID=HESAPISL.HESAPID) WHERE (MASMERID=0 OR MASMERID IS NULL)"_s);
    s.commit();
    FSDM->ShowInfo(u"İşlem Başarıyla Tamamlandı.."_s);
}

// FSDM is looked up when the routine runs, not at registration. Errors that a routine lets
// through, such as the one for no end accounts, reach RunShowingErrors.
void add(const QString &name, void (*routine)())
{
    MainHooks::add(name, [routine] { FSDM->RunShowingErrors(routine); });
}

} // namespace

void registerLedgerRepairs()
{
    FormRegistry::instance().add<TFFisSil>();
    FormRegistry::instance().add<TFKodDegistir>();
    FormRegistry::instance().add<TFFisnoDuzelt>();
    FormRegistry::instance().add<TFVeriAl>();
    add(MainRoutine::RepairVoucherCounter, repairVoucherCounter);
    add(MainRoutine::RepairEndAccounts, repairEndAccounts);
    add(MainRoutine::CheckParentAccounts, checkParentAccounts);
    add(MainRoutine::DeleteOrphanVoucherLines, deleteOrphanVoucherLines);
    add(MainRoutine::ResetJournalNumbers, resetJournalNumbers);
    add(MainRoutine::FillCostCentres, fillCostCentres);
}

void registerLedgerMaintenanceSchema()
{
    // The voucher lines removed for want of a head, kept so that they can be looked at: the
    // line's columns that the backup lists, typed as the lines are.
    SchemaRegistry &r = SchemaRegistry::instance();
    // HESAPISL must be registered before this is called; otherwise no backup table is defined.
    const TableDef *lines = r.table(u"HESAPISL"_s);
    if (!lines)
        return;
    Table backup(u"HESISLSIL"_s);
    backup.autoId(u"HESISLSILID"_s);
    TableDef t = backup;
    // Each name is dereferenced unchecked, so every entry of kBackupColumns must be a column of
    // HESAPISL.
    for (const QString &name : kBackupColumns.split(u','))
        t.columns.append(*lines->column(name));
    r.addTable(t);
}
