// Figures of the voucher window on both kinds: 1,000 vouchers of 10 lines each entered
// line by line (the field rules and the checks of every line run) and saved, each save one
// transaction with the number check.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "LedgerForms.h"
#include "TFDM.h"
#include "vouchers/TFMUHFIS.h"
#include "TestDb.h"
#include "schema/LedgerSchema.h"
#include "schema/LedgerChartSchema.h"
#include "schema/LedgerLockSchema.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kVouchers = 1000;
constexpr int kLines = 10;

void run(DbKind kind)
{
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    TFDM dm;
    sdm.UserCode = u"BENCH"_s;
    sdm.UserBranchCode = u"02"_s;
    sdm.DB.exec(
        u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (1,'100.01.001','KASA',1),"
        "(2,'600.01.001','SATISLAR',1)"_s);
    sdm.DB.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'02','SAHIL')"_s);
    sdm.WriteConfigValue(u"Muhasebe Fisi"_s, u"Fiş Girişinde ÇekSenet Kartı Açılsın"_s, u"0"_s);
    const char *engine = kind == DbKind::File ? "sqlite" : "postgres";

    TFMUHFIS form;
    form.show();
    QApplication::processEvents();
    qint64 saving = 0;
    QElapsedTimer total, save;
    total.start();
    for (int v = 0; v < kVouchers; ++v) {
        form.AEkleExecute();
        for (int l = 0; l < kLines; ++l) {
            const bool debit = l % 2 == 0;
            form.AppendLine({{u"KODU"_s, debit ? u"100.01.001"_s : u"600.01.001"_s},
                             {debit ? u"BORC"_s : u"ALACAK"_s, 10.0 + l / 2}});
        }
        save.start();
        if (!form.AKaydetExecute()) {
            std::printf("%s: voucher %d was not saved\n", engine, v + 1);
            return;
        }
        saving += save.elapsed();
    }
    const qint64 all = total.elapsed();
    const int heads = sdm.DB.scalar(u"SELECT COUNT(*) FROM FIS"_s).toInt();
    const int lines = sdm.DB.scalar(u"SELECT COUNT(*) FROM OMK_HESAPISL"_s).toInt();
    std::printf(
        "%s: %d vouchers of %d lines entered and saved: %lld ms (%.1f ms a voucher), of which the saves %lld ms "
        "(%.1f ms a voucher); %d heads and %d lines stored\n",
        engine, kVouchers, kLines, (long long)all, double(all) / kVouchers, (long long)saving,
        double(saving) / kVouchers, heads, lines);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerLedgerSchema();
    registerLedgerLockSchema();
    registerLedgerChartSchema();
    registerLedgerForms();
    run(DbKind::File);
    run(DbKind::Server);
    return 0;
}
