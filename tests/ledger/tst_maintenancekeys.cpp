// Keyboard roads through the voucher maintenance windows and the ledger import, each opened as
// its menu item opens it (modal, through the open-form routine) and walked with real key
// events on both engines: deleted vouchers put back from the list and from the lines page,
// an account's lines moved to another chosen in the other order, vouchers renumbered for a
// branch and a kind chosen from their lists, and another company's ledger imported after
// choosing it. The data each leaves is checked against the fixture's own sums.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "AllSubsystems.h"
#include "FormRoad.h"
#include "TestDb.h"
#include "UserInput.h"
#include "grid/GridView.h"
#include "maintenance/TFVeriAl.h"
#include "maintenance/VoucherMaintenanceForms.h"

using namespace Qt::StringLiterals;

namespace {

// A voucher line of a fixture: voucher counter, account id, debit, credit.
struct Line
{
    int voucher, account;
    double debit, credit;
};

QString json(const QString &text)
{
    QString out = text;
    out.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
    return u'"' + out + u'"';
}

QString box(const char *button, const QString &expect)
{
    return uR"({"box":"%1","expect":%2})"_s.arg(QLatin1String(button), json(expect));
}

// The account code on a list's current row.
QString currentCode(GridView *grid)
{
    return grid->currentIndex().siblingAtColumn(grid->columnOfField(u"KODU"_s)).data().toString();
}

struct Company
{
    TestCompany co;
    TFSDM &sdm;
    explicit Company(DbKind kind) : co(kind), sdm(co.createSdm()) { sdm.UserBranchCode = u"01"_s; }
    void exec(const QString &sql, const QVariantList &binds = {}) { sdm.DB.exec(sql, binds); }
    QStringList rows(const QString &sql) { return FormRoad::rows(sdm.DB, sql); }
    double sum(const QString &sql) { return sdm.DB.scalar(sql).toDouble(); }
    bool clean()
    {
        QString why;
        const bool clean = co.promptsClean(&why);
        if (!clean)
            qWarning("%s", qPrintable(why));
        return clean;
    }

    // Opens the window as its menu item does and walks `road` in it once it is shown and
    // active, then leaves it by Esc; false when it never showed, the road stopped half-way,
    // Esc did not close it or a scripted reply was left.
    bool walk(const char *formClass, const char *name, const std::function<void(QWidget *)> &road)
    {
        bool walked = false;
        co.reply({uR"({"window":"%1"})"_s.arg(QLatin1String(name))});
        FormRoad::whenShown(name, [&](QWidget *w) {
            const FormRoad::DoneAtEnd done{w};
            if (!UserInput::showActive(w))
                return;
            road(w);
            if (QTest::currentTestFailed())
                return;
            // Esc goes back to the list first, where a window has pages.
            for (int i = 0; i < 3 && w->isVisible(); ++i)
                UserInput::type(w, u"{Esc}"_s);
            walked = !w->isVisible();
        });
        sdm.OpenForm(QLatin1String(formClass), 0, true);
        UserInput::settle();
        return walked && clean();
    }
};

} // namespace

class tst_MaintenanceKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void restoreByKeys_data() { TestDb::addEngineRows(); }
    void restoreByKeys();
    void moveByKeys_data() { TestDb::addEngineRows(); }
    void moveByKeys();
    void renumberByKeys_data() { TestDb::addEngineRows(); }
    void renumberByKeys();
    void importByKeys_data() { TestDb::addEngineRows(); }
    void importByKeys();
};

// "Silinmiş Fişler Listesi": the first deleted voucher of the user's branch put back by the
// list's button, the second from its lines page by the button there; another branch's
// deleted voucher is not listed.
void tst_MaintenanceKeys::restoreByKeys()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    c.exec(u"INSERT INTO HESAP (HESAPID,KODU) VALUES (1,'100.01'),(2,'600.01')"_s);
    const Line lines[] = {{5, 1, 30.5, 0}, {5, 2, 0, 30.5}, {6, 1, 10.25, 0},
                          {6, 2, 0, 4.25}, {6, 2, 0, 6},    {7, 1, 1, 0}};
    // Each deleted head keeps its lines' sums, as the delete left it.
    const auto sums = [&lines](int voucher) {
        double debit = 0, credit = 0;
        int count = 0;
        for (const Line &l : lines)
            if (l.voucher == voucher) {
                debit += l.debit;
                credit += l.credit;
                ++count;
            }
        return std::tuple{debit, credit, count};
    };
    const struct
    {
        int counter;
        const char *day, *number, *branch;
    } heads[] = {{5, "2024-02-01", "M5", "01"},
                 {6, "2024-02-02", "M6", "01"},
                 {7, "2024-02-03", "M7", "02"}};
    for (const auto &h : heads) {
        [[maybe_unused]] const auto [debit, credit, count] = sums(h.counter);
        c.exec(u"INSERT INTO FISSIL (COUNTER,TARIH,FISNO,FISTURU,SKODU,SILTARIH,BORC,ALACAK) "
               "VALUES (?,?,?,'MAHSUP',?,'2024-03-01',?,?)"_s,
               {h.counter, QDate::fromString(QLatin1String(h.day), Qt::ISODate),
                QLatin1String(h.number), QLatin1String(h.branch), debit, credit});
    }
    for (const Line &l : lines)
        c.exec(u"INSERT INTO HESAPISLSIL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (?,?,?,?)"_s,
               {l.voucher, l.account, l.debit, l.credit});
    const FormRoad::RoadCount figures{"restore"};

    QVERIFY(c.walk("TFFisSil", "FFisSil", [&](QWidget *w) {
        auto *f = qobject_cast<TFFisSil *>(w);
        QVERIFY(f);
        QCOMPARE(f->tDBG->RecordCount(), 2);
        FormRoad::toRow(f, f->DBG, 0);
        QCOMPARE(f->tDBG->FieldByName(u"FISNO"_s).AsString(), u"M5"_s);
        c.co.reply({box("yes", u"Seçili Olan Kayıtlar Fiş Listesine Geri Aktarılacaktır."
                               "Eminmisiniz ?"_s),
                    box("ok", u"Seçilen Fişler Başarı ile Fiş Listesine Aktarıldı."_s)});
        FormRoad::pressByTab(f, f->BtnGeriAl);
        QVERIFY(c.clean());
        QCOMPARE(f->tDBG->RecordCount(), 1);

        // The lines of the one left, and its button beside them.
        UserInput::type(f, u"{Alt+D}"_s);
        QCOMPARE(f->PC->currentWidget(), f->TSD);
        QCOMPARE(f->tSatir->RecordCount(), 3);
        FormRoad::tabTo(f, f->DBD);
        c.co.reply({box("yes", u"Seçili Olan Kayıtlar Fiş Listesine Geri Aktarılacaktır."
                               "Eminmisiniz ?"_s),
                    box("ok", u"Seçilen Fişler Başarı ile Fiş Listesine Aktarıldı."_s)});
        FormRoad::pressByTab(f, f->BtnGeriAl2);
        QVERIFY(c.clean());
    }));
    QCOMPARE(c.rows(u"SELECT COUNTER, FISNO FROM FIS ORDER BY COUNTER"_s),
             (QStringList{u"5|M5"_s, u"6|M6"_s}));
    QCOMPARE(c.rows(u"SELECT COUNTER FROM FISSIL"_s), QStringList{u"7"_s});
    for (int voucher : {5, 6}) {
        const auto [debit, credit, count] = sums(voucher);
        const QString of = QString::number(voucher);
        QCOMPARE(c.rows(u"SELECT COUNT(*) FROM HESAPISL WHERE FISCOUNTER="_s + of),
                 QStringList{QString::number(count)});
        QCOMPARE(c.sum(u"SELECT SUM(BORC) FROM HESAPISL WHERE FISCOUNTER="_s + of), debit);
        QCOMPARE(c.sum(u"SELECT SUM(ALACAK) FROM HESAPISL WHERE FISCOUNTER="_s + of), credit);
        QCOMPARE(c.sum(u"SELECT BORC FROM FIS WHERE [COUNTER]="_s + of), debit);
        QCOMPARE(c.sum(u"SELECT ALACAK FROM FIS WHERE [COUNTER]="_s + of), credit);
    }
}

// "İşlemleri Başka Hesaba Transfer": the source taken in its list's name order, the target's
// list turned to name order by its arrow keys, the same account twice refused, then moved
// with the source deleted.
void tst_MaintenanceKeys::moveByKeys()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    // By code 1 2 3 4; by name 2 (Alici), 1 (Kasa), 3 (Satici), 4 (Satis).
    c.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (1,'100.01','Kasa',1),"
           "(2,'120.01','Alici',1),(3,'320.01','Satici',1),(4,'600.01','Satis',1)"_s);
    c.exec(u"INSERT INTO FIS (COUNTER,TARIH,FISNO) VALUES (1,'2024-01-05','1')"_s);
    const Line lines[] = {{1, 3, 12.5, 0}, {1, 3, 0, 2.5}, {1, 4, 7.25, 0}, {1, 1, 0, 17.25}};
    for (const Line &l : lines)
        c.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (?,?,?,?)"_s,
               {l.voucher, l.account, l.debit, l.credit});
    double debit = 0, credit = 0;
    for (const Line &l : lines)
        if (l.account == 3 || l.account == 4) {
            debit += l.debit;
            credit += l.credit;
        }
    const FormRoad::RoadCount figures{"move"};

    QVERIFY(c.walk("TFKodDegistir", "FKodDegistir", [&](QWidget *w) {
        auto *f = qobject_cast<TFKodDegistir *>(w);
        QVERIFY(f);
        QVERIFY(f->RBEskiAd->isChecked() && f->RBYeniKod->isChecked());
        FormRoad::toRow(f, f->DBGEski, 2);
        QCOMPARE(currentCode(f->DBGEski), u"320.01"_s);
        // The target list first on the same account: refused, nothing moved.
        FormRoad::toRow(f, f->DBGYeni, 2);
        QCOMPARE(currentCode(f->DBGYeni), u"320.01"_s);
        c.co.reply({box("ok", u"Aktarılmak Istenen Hesap Kodu , Aktarılacak Hesap Kodu ile Aynı "
                              "olamaz.İşlem İptal Edildi."_s)});
        UserInput::type(f, u"{Alt+A}"_s);
        QVERIFY(c.clean());
        // Its order turned to the names by the arrow keys, the last account taken.
        FormRoad::tabTo(f, f->RBYeniKod);
        UserInput::type(f, u"{Right}"_s);
        QVERIFY(f->RBYeniAd->isChecked());
        FormRoad::toRow(f, f->DBGYeni, 3);
        QCOMPARE(currentCode(f->DBGYeni), u"600.01"_s);
        c.co.reply({box("yes", u"Aktarilacak Kod Hesap Planinda Vardir.İşlemler Seçilen Hesaba "
                               "Eklensin mi? "_s),
                    box("yes", u"Aktarilan Kod Hesap Planindan Silinsin mi? "_s),
                    box("ok", u"Hesap Kodu Değiştirme İşlemi Başarıyla Tamamlandı."_s)});
        UserInput::type(f, u"{Alt+A}"_s);
        QVERIFY(c.clean());
    }));
    QCOMPARE(c.rows(u"SELECT KODU FROM HESAP ORDER BY KODU"_s),
             (QStringList{u"100.01"_s, u"120.01"_s, u"600.01"_s}));
    QCOMPARE(c.rows(u"SELECT COUNT(*) FROM HESAPISL WHERE HESAPID=4"_s), QStringList{u"3"_s});
    QCOMPARE(c.sum(u"SELECT SUM(BORC) FROM HESAPISL WHERE HESAPID=4"_s), debit);
    QCOMPARE(c.sum(u"SELECT SUM(ALACAK) FROM HESAPISL WHERE HESAPID=4"_s), credit);
    QCOMPARE(c.rows(u"SELECT COUNT(*) FROM HESAPISL WHERE HESAPID=3"_s), QStringList{u"0"_s});
}

// "Fiş Numaralarını Düzenleme" by branch and kind: the branch and the kind chosen from their
// lists by the arrow keys and Enter renumbering; the dialog stays for the next branch.
void tst_MaintenanceKeys::renumberByKeys()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    c.exec(u"DELETE FROM SUBELER"_s);
    c.exec(u"INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES (1,'01','Merkez'),"
           "(2,'02','Sahil')"_s);
    c.exec(u"INSERT INTO FIS (COUNTER,TARIH,FISNO,FISTURU,SKODU) VALUES "
           "(1,'2024-03-01','A','MAHSUP','01'),(2,'2024-01-01','B','MAHSUP','01'),"
           "(3,'2024-03-01','C','TAHSIL','01'),(4,'2024-02-01','D','MAHSUP','02')"_s);
    const QStringList asked{
        box("yes", u"Fiş Numaraları Düzenlenecektir.Eminmisiniz ?"_s),
        box("ok", u"Bu İşlemi Yaptıktan Sonra Önceden Yazdırılmış olan Fişlerdeki Fiş "
                  "Numaraları ile Yeni Fiş Numaraları \r Farklı Olacağından Fiş Çıktılarını "
                  "Tekrar Almayı Unutmayınız."_s),
        box("ok", u"Tüm Fiş Numaraları Başarı Ile Düzenlendi..."_s)};
    const FormRoad::RoadCount figures{"renumber"};

    QVERIFY(c.walk("TFFisnoDuzelt", "FFisnoDuzelt", [&](QWidget *w) {
        auto *f = qobject_cast<TFFisnoDuzelt *>(w);
        QVERIFY(f);
        FormRoad::tabTo(f, f->CBSube);
        UserInput::type(f, u"{Down}"_s);
        QCOMPARE(f->CBSube->currentText(), u"Merkez"_s);
        FormRoad::tabTo(f, f->CBFisTuru);
        UserInput::type(f, u"{Down}{Down}{Down}"_s);
        QCOMPARE(f->CBFisTuru->currentText(), u"MAHSUP"_s);
        c.co.reply(asked);
        UserInput::type(f, u"{Enter}"_s);
        QVERIFY(c.clean());
        QVERIFY(f->isVisible());
        // The other branch, the same kind.
        FormRoad::tabTo(f, f->CBSube);
        UserInput::type(f, u"{Down}"_s);
        QCOMPARE(f->CBSube->currentText(), u"Sahil"_s);
        c.co.reply(asked);
        UserInput::type(f, u"{Enter}"_s);
        QVERIFY(c.clean());
    }));
    QCOMPARE(c.rows(u"SELECT COUNTER, FISNO, KULLANAN FROM FIS ORDER BY COUNTER"_s),
             (QStringList{u"1|1300001|A"_s, u"2|1300000|B"_s, u"3|C|"_s, u"4|2300000|D"_s}));
}

// "Sarvona Muhasebeden Aktarım": the source company chosen by its button, then the import
// by Enter after its questions; the company's own chart and lines give way to the source's.
void tst_MaintenanceKeys::importByKeys()
{
    QFETCH(DbKind, kind);
    Company c(kind);
    c.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA) VALUES (1,'999','Eski')"_s);
    c.exec(u"INSERT INTO FIS (COUNTER,TARIH,FISNO) VALUES (50,'2023-01-01','E')"_s);
    c.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC) VALUES (50,1,3)"_s);

    // The source company, in this program folder's DB/ or on the same server.
    const ConnectionSettings from = TestDb::newCompanyDatabase(kind, c.co.path(u"DB/KAYNAK.MDB"_s));
    struct Dropped
    {
        ConnectionSettings s;
        ~Dropped() { TestDb::dropDatabase(s); }
    } dropped{from};
    const Line lines[] = {{1, 10, 25.5, 0}, {1, 11, 0, 20.25}, {1, 11, 0, 5.25}};
    double debit = 0, credit = 0;
    {
        SqlConnection src;
        src.setSettings(from);
        src.open();
        src.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA) VALUES (10,'100.01','Kasa'),"
                 "(11,'600.01','Satışlar')"_s);
        for (const Line &l : lines) {
            src.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (?,?,?,?)"_s,
                     {l.voucher, l.account, l.debit, l.credit});
            debit += l.debit;
            credit += l.credit;
        }
        src.exec(u"INSERT INTO FIS (COUNTER,TARIH,FISNO,BORC,ALACAK) VALUES "
                 "(1,'2024-01-05','0001',?,?)"_s,
                 {debit, credit});
    }
    const bool server = kind == DbKind::Server;
    c.sdm.WriteDatabaseIni(u"Entegrasyon Database"_s, u"SQL Server 2000"_s,
                           server ? u"1"_s : u"0"_s);
    QStringList chosen;
    if (server) {
        c.sdm.WriteDatabaseIni(u"Entegrasyon SQL Server Params"_s, u"Login Name"_s, from.user);
        // The server's database list is the chooser's window, walked on its own road.
        c.sdm.ShowDatabaseList = [&](SqlConnection &, const QString &, const QString &) {
            return from.database;
        };
        chosen << box("yes", u"Emin misiniz ? "_s);
    } else {
        chosen << uR"({"file":%1})"_s.arg(json(from.filePath));
    }
    const FormRoad::RoadCount figures{"import"};

    QVERIFY(c.walk("TFVeriAl", "FVeriAl", [&](QWidget *w) {
        auto *f = qobject_cast<TFVeriAl *>(w);
        QVERIFY(f);
        c.co.reply(chosen);
        FormRoad::pressByTab(f, f->BtnSirket);
        QVERIFY(c.clean());
        QVERIFY(f->EDB.isOpen());
        c.co.reply({box("yes", u"Sisteminizdeki tüm hesap planı, fişler silinecek ve Sarvona "
                               "Muhasebe şirketinden aktarım yapılacaktır. Emin misiniz?"_s),
                    uR"({"input":""})"_s,
                    box("yes", u"Sisteminizde bulunan hesap planı kullanılarak fiş girişi "
                               "yapılmış. Hesap planının ve fişlerin silinmesini onaylıyor "
                               "musunuz?"_s)});
        UserInput::type(f, u"{Enter}"_s);
        QVERIFY(c.clean());
        QCOMPARE(f->PIslem->text(), u"Aktarım işlemi başarıyla tamamlanmıştır!"_s);
    }));
    QCOMPARE(c.rows(u"SELECT HESAPID, KODU FROM HESAP ORDER BY KODU"_s),
             (QStringList{u"10|100.01"_s, u"11|600.01"_s}));
    QCOMPARE(c.rows(u"SELECT COUNT(*) FROM HESAPISL"_s),
             QStringList{QString::number(std::size(lines))});
    QCOMPARE(c.sum(u"SELECT SUM(BORC) FROM HESAPISL"_s), debit);
    QCOMPARE(c.sum(u"SELECT SUM(ALACAK) FROM HESAPISL"_s), credit);
    QCOMPARE(c.rows(u"SELECT [COUNTER], FISNO FROM FIS"_s), QStringList{u"1|0001"_s});
    QCOMPARE(c.sum(u"SELECT BORC FROM FIS"_s), debit);
    QCOMPARE(c.sdm.SqlTraceOn, false);
}

QTEST_MAIN(tst_MaintenanceKeys)
#include "tst_maintenancekeys.moc"
