// The voucher copy from another company on every pair of target and source kinds (a file
// company into a server one and back): the source's list and its special-code filter, the
// copy keeping each COUNTER with its lines' accounts found by code, a due date of zero stored
// as none, an existing voucher refused and then replaced, a code the target lacks (nothing
// copied) and a failure midway (the vouchers before it stay, the failing one leaves nothing);
// a copy into a company other than the program's takes that company's numbering, and a voucher
// written there afterwards its counter and number.
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include "AllSubsystems.h"
#include "HotelDb.h"
#include "ProgramProfile.h"
#include "TFDM.h"
#include "transfer/TFMuhFisAktarim.h"
#include "OtherCompanyDb.h"
#include "TestDb.h"
#include "transfer/VoucherCopy.h"
#include "dm/VoucherWriter.h"
#include "grid/GridView.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

namespace {

struct CopyLine
{
    QString code;
    double debit, credit;
    QVariant due;
};

struct SourceVoucher
{
    qint64 counter;
    int daysAgo;
    QString kind, specialCode;
    QList<CopyLine> lines;
};

const QDate kToday = QDate::currentDate();

// Vouchers 11 and 14 are in the listed range; 12 and 13 are collections and payments, 15 is
// older than 30 days.
const QList<SourceVoucher> kSource{
    {11,
     5,
     u"MAHSUP"_s,
     u"EntAlış"_s,
     {{u"153.01"_s, 1180.40, 0, QDate(2030, 1, 31)}, {u"320.01"_s, 0, 1180.40, u"1899-12-30"_s}}},
    {12, 5, u"TAHSIL"_s, QString(), {{u"100.01"_s, 50, 0, {}}}},
    {13, 6, u"TEDIYE"_s, QString(), {{u"100.01"_s, 0, 50, {}}}},
    {14,
     10,
     u"MAHSUP"_s,
     u"A"_s,
     {{u"770.01"_s, 99.99, 0, {}}, {u"153.01"_s, 0.01, 0, {}}, {u"320.01"_s, 0, 100, {}}}},
    {15, 40, u"MAHSUP"_s, QString(), {{u"770.01"_s, 1, 0, {}}, {u"320.01"_s, 0, 1, {}}}},
};

struct Companies
{
    TestCompany co;
    TFSDM &sdm;
    TFDM dm;
    ConnectionSettings sourceSettings;
    SqlConnection source;

    Companies(DbKind target, DbKind sourceKind) : co(target), sdm(co.createSdm())
    {
        sdm.UserCode = u"S"_s;
        sourceSettings = TestDb::newCompanyDatabase(sourceKind, co.path(u"DB/KAYNAK.MDB"_s));
        source.setSettings(sourceSettings);
        source.open();
        // The same codes under other ids on each side.
        const QStringList codes{u"100.01"_s, u"153.01"_s, u"320.01"_s, u"770.01"_s};
        for (int i = 0; i < codes.size(); ++i) {
            account(source, 10 + i, codes[i]);
            account(sdm.DB, 50 - i, codes[i]);
        }
        for (const SourceVoucher &v : kSource)
            write(v);
        IniFile ini(co.path(u"Database.Ini"_s));
        ini.load();
        const bool server = sourceKind == DbKind::Server;
        ini.setValue(u"Aktarim Database"_s, u"SQL Server 2000"_s, server ? u"1"_s : u"0"_s);
        ini.setValue(u"Aktarim Database"_s, u"Fisleri Aktarılacak Sirketin Dosya Adi"_s,
                     server ? sourceSettings.database : u"KAYNAK.MDB"_s);
        if (server) {
            const QString params = u"Aktarim SQL Server Params"_s;
            ini.setValue(params, u"Server Name"_s,
                         u"%1:%2"_s.arg(sourceSettings.host).arg(sourceSettings.port));
            ini.setValue(params, u"Login Name"_s, sourceSettings.user);
            ini.setValue(params, u"Numeric Pswd Encrypted"_s, sourceSettings.password);
        }
        ini.save();
    }
    ~Companies()
    {
        source.close();
        TestDb::dropDatabase(sourceSettings);
    }

    static void account(SqlConnection &db, int id, const QString &code)
    {
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,UCHESAP) VALUES (?,?,?,1)"_s,
                {id, code, u"HESAP "_s + code});
    }

    // A line's side without an amount is stored as none, as older data has it.
    void write(const SourceVoucher &v)
    {
        double debit = 0, credit = 0;
        const auto amount = [](double a) { return a == 0 ? QVariant() : QVariant(a); };
        for (const CopyLine &l : v.lines) {
            source.exec(u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,ACIKLAMA,BORC,ALACAK,VADE) "
                        "SELECT ?,HESAPID,'SATIR',?,?,? FROM HESAP WHERE KODU = ?"_s,
                        {v.counter, amount(l.debit), amount(l.credit),
                         l.due.typeId() == QMetaType::QString
                             ? l.due
                             : source.toStored(l.due, ColumnType::Date),
                         l.code});
            debit += l.debit;
            credit += l.credit;
        }
        source.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,ACIKLAMA,OZELKOD,BORC,"
                    "ALACAK,SKODU) VALUES (?,?,?,?,'AKTARILAN',?,?,?,'01')"_s,
                    {v.counter, source.toStored(kToday.addDays(-v.daysAgo), ColumnType::Date),
                     u"F%1"_s.arg(v.counter), v.kind,
                     v.specialCode.isEmpty() ? QVariant() : QVariant(v.specialCode), debit,
                     credit});
    }

    // The list's COUNTERs in its order.
    static QList<qint64> listed(TFMuhFisAktarim &form)
    {
        QList<qint64> counters;
        TDDSet &d = form.tDBGSource;
        for (d.First(); !d.Eof(); d.Next())
            counters << d.FieldByName(u"COUNTER"_s).AsInteger();
        return counters;
    }

    // The target's copy of a voucher: its head's sums and each line as "code debit credit due".
    QStringList copied(qint64 counter) { return copiedIn(sdm.DB, counter); }
    static QStringList copiedIn(SqlConnection &db, qint64 counter)
    {
        QStringList result;
        QSqlQuery h =
            db.exec(u"SELECT BORC,ALACAK,FISNO,OZELKOD FROM FIS WHERE [COUNTER] = ?"_s, {counter});
        if (!h.next())
            return result;
        result << u"%1 %2 %3 %4"_s.arg(h.value(0).toDouble(), 0, 'f', 2)
                      .arg(h.value(1).toDouble(), 0, 'f', 2)
                      .arg(h.value(2).toString(), h.value(3).toString());
        QSqlQuery l = db.exec(u"SELECT H.KODU,L.BORC,L.ALACAK,L.VADE FROM HESAPISL L JOIN "
                              "HESAP H ON H.HESAPID = L.HESAPID WHERE L.FISCOUNTER = ? "
                              "ORDER BY L.[COUNTER]"_s,
                              {counter});
        while (l.next())
            result << u"%1 %2 %3 %4"_s.arg(l.value(0).toString())
                          .arg(l.value(1).toDouble(), 0, 'f', 2)
                          .arg(l.value(2).toDouble(), 0, 'f', 2)
                          .arg(l.value(3).isNull() ? u"-"_s
                                                   : l.value(3).toDate().toString(Qt::ISODate));
        return result;
    }

    int count(const QString &from)
    {
        return sdm.DB.scalar(u"SELECT COUNT(*) FROM "_s + from).toInt();
    }
};

// What the copy of a fixture voucher holds, from the fixture's own lines.
QStringList expected(const SourceVoucher &v)
{
    qint64 debit = 0, credit = 0;
    QStringList lines;
    for (const CopyLine &l : v.lines) {
        debit += qRound64(l.debit * 100);
        credit += qRound64(l.credit * 100);
        const QDate due = l.due.toDate();
        lines << u"%1 %2 %3 %4"_s.arg(l.code)
                     .arg(l.debit, 0, 'f', 2)
                     .arg(l.credit, 0, 'f', 2)
                     .arg(due.isValid() && due.year() > 1900 ? due.toString(Qt::ISODate) : u"-"_s);
    }
    return QStringList{u"%1 %2 F%3 %4"_s.arg(debit / 100.0, 0, 'f', 2)
                           .arg(credit / 100.0, 0, 'f', 2)
                           .arg(v.counter)
                           .arg(v.specialCode)} +
           lines;
}

void selectRows(TFMuhFisAktarim &form, const QList<int> &rows)
{
    QItemSelectionModel *s = form.DBG->selectionModel();
    s->clearSelection();
    for (int r : rows)
        s->select(form.DBG->model()->index(r, 0),
                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    s->setCurrentIndex(form.DBG->model()->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
}

} // namespace

class tst_CompanyVoucherCopy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCompanyForms(); }
    void listsAndCopies_data();
    void listsAndCopies();
    void refusalsBeforeAnyWrite_data() { listsAndCopies_data(); }
    void refusalsBeforeAnyWrite();
    void copyIntoAnotherCompanyTakesItsNumbering_data() { listsAndCopies_data(); }
    void copyIntoAnotherCompanyTakesItsNumbering();
    void choosingTheTransferCompany();
};

void tst_CompanyVoucherCopy::listsAndCopies_data()
{
    addPairColumns(); // "company" the target, "hotel" the source
    for (const auto &[t, s] : pairs())
        pairRow("copy", t, s);
}

void tst_CompanyVoucherCopy::listsAndCopies()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Companies c(company, hotel);
    QString why;
    TFMuhFisAktarim form;
    form.show();
    QCOMPARE(Companies::listed(form), QList<qint64>({11, 14}));
    QCOMPARE(form.LCount->text(), u"Toplam : 2"_s);
    QVERIFY(!form.LSirket->text().isEmpty());
    form.COzelkod->setEditText(u"EntAlış"_s);
    form.BtnFisleriBul->click();
    QCOMPARE(Companies::listed(form), QList<qint64>({11}));
    form.COzelkod->setEditText(QString());
    form.BtnFisleriBul->click();

    // "Tamamını Aktar" copies the list whatever is selected.
    selectRows(form, {1});
    form.RBTumu->setChecked(true);
    c.co.reply(
        {uR"({"box":"yes","expect":"Ekranda Bulunan Tüm Fişler Aktarılacaktır. Emin misiniz ?"})"_s,
         uR"({"box":"ok","expect":"Seçmiş Olduğunuz Muhasebe Fişlerinin Aktarımı Başarı ile Tamamlandı."})"_s});
    form.BitBtn11->click();
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.copied(11), expected(kSource[0]));
    QCOMPARE(c.copied(14), expected(kSource[3]));
    QCOMPARE(c.count(u"FIS"_s), 2);
    // A side the source stored as none is 0 in the copy, as the voucher lines' view stores it.
    QCOMPARE(c.count(u"HESAPISL WHERE BORC IS NULL OR ALACAK IS NULL"_s), 0);
    QVERIFY(form.PDurum->isHidden());

    // Copied again: refused before anything is written; replaced when asked.
    form.RBSecili->setChecked(true);
    selectRows(form, {1, 0});
    c.co.reply({uR"({"box":"ok","expect":"tarihli, F14 no lu fiş daha önce aktarılmış!"})"_s,
                uR"({"box":"ok","expect":"Aktarım İşlemi İptal Edildi..."})"_s});
    form.BitBtn11->click();
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    c.sdm.DB.exec(u"UPDATE HESAPISL SET BORC = 1 WHERE FISCOUNTER = 14"_s);
    form.CBSil->setChecked(true);
    selectRows(form, {1});
    c.co.reply({uR"({"box":"ok","expect":"Başarı ile Tamamlandı."})"_s});
    form.BitBtn11->click();
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.copied(14), expected(kSource[3]));
    QCOMPARE(c.copied(11), expected(kSource[0]));
    QCOMPARE(c.count(u"HESAPISL"_s), 5);
}

void tst_CompanyVoucherCopy::refusalsBeforeAnyWrite()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Companies c(company, hotel);
    QString why;
    TFMuhFisAktarim form;
    form.show();

    // A code the target lacks (in the second voucher): nothing is copied.
    c.sdm.DB.exec(u"DELETE FROM HESAP WHERE KODU = '770.01'"_s);
    selectRows(form, {0, 1});
    c.co.reply(
        {uR"({"box":"ok","expect":"770.01 Muhasebe Kodlu ve HESAP 770.01 Tanımlı Hesap\rAktarılmak İstenen Tarafta Açılmamış.Kontrol Ediniz.."})"_s});
    form.BitBtn11->click();
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.count(u"FIS"_s), 0);
    QCOMPARE(c.count(u"HESAPISL"_s), 0);

    // The second voucher fails as it is written: the first stays, the second leaves nothing.
    Companies::account(c.sdm.DB, 60, u"770.01"_s);
    c.sdm.DB.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU) VALUES (99,?,'F14','MAHSUP')"_s,
                  {c.sdm.DB.toStored(kToday, ColumnType::Date)});
    c.sdm.DB.exec(u"CREATE UNIQUE INDEX IX_TEST_FISNO ON FIS (FISNO)"_s);
    c.co.reply(
        {uR"({"box":"ok","expect":"2. Fişi Aktarırken Hata Oluştu. Aktarılan fişleri kontrol ediniz. Hata Nedeni: "})"_s});
    form.BitBtn11->click();
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.copied(11), expected(kSource[0]));
    QVERIFY(c.copied(14).isEmpty());
    QCOMPARE(c.count(u"FIS"_s), 2);
    QCOMPARE(c.count(u"HESAPISL"_s), 2);
}

void tst_CompanyVoucherCopy::copyIntoAnotherCompanyTakesItsNumbering()
{
    QFETCH(DbKind, company);
    QFETCH(DbKind, hotel);
    Companies c(company, hotel);
    // A third company beside the program's: the same codes under other ids, a collection
    // numbered 0000041 in branch 01 and five-digit numbers; the program's company keeps seven.
    OtherCompanyDb t(company, c.co.path(u"DB/HEDEF.MDB"_s));
    const QStringList codes{u"100.01"_s, u"153.01"_s, u"320.01"_s, u"770.01"_s};
    for (int i = 0; i < codes.size(); ++i)
        Companies::account(t.db, 70 + i, codes[i]);
    t.db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU) VALUES "
              "(3,?,'0000041','TAHSIL','01')"_s,
              {t.db.toStored(kToday, ColumnType::Date)});
    t.db.exec(u"INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
              "(?,'MuhFisi','Otomatik FisNo  Rakam Sayısı','5')"_s,
              {ProgramProfile::current().settingsPrefix});
    const CompanyContext target = CompanyContext::On(t.db, u"S"_s, u"01"_s);
    const auto lockRows = [](SqlConnection &db) {
        return db
            .scalar(u"SELECT COUNT(*) FROM SAYACLAR WHERE [TABLENAME] = "
                    "'MUHFIS NUMARA KILIDI'"_s)
            .toInt();
    };
    const int programLocks = lockRows(c.sdm.DB);

    VoucherCopy copy(c.source, target);
    const QList<CopiedVoucher> vouchers{{11, {}, u"F11"_s}, {14, {}, u"F14"_s}};
    copy.Check(vouchers, false);
    copy.Copy(vouchers, false);
    QCOMPARE(Companies::copiedIn(t.db, 11), expected(kSource[0]));
    QCOMPARE(Companies::copiedIn(t.db, 14), expected(kSource[3]));
    // The numbering locked was the target's; the program's company got nothing.
    QCOMPARE(lockRows(t.db), 1);
    QCOMPARE(lockRows(c.sdm.DB), programLocks);
    QCOMPARE(c.count(u"FIS"_s), 0);

    // A voucher written there next takes the counter after the target's highest and the
    // target's next collection number in its own digits.
    VoucherWriter writer(target);
    VoucherHead head;
    head.date = kToday;
    head.kind = u"TAHSIL"_s;
    head.branch = u"01"_s;
    qint64 counter = 0;
    writer.Write([&] { counter = writer.OpenHead(head); });
    QCOMPARE(counter, qint64(15));
    QCOMPARE(t.db.scalar(u"SELECT FISNO FROM FIS WHERE [COUNTER] = 15"_s).toString(), u"00042"_s);
    QCOMPARE(c.count(u"FIS"_s), 0);
}

void tst_CompanyVoucherCopy::choosingTheTransferCompany()
{
    // The pick is recorded as the transfer company and connected in the open window; the
    // company the user works in stays.
    Companies c(DbKind::File, DbKind::File);
    QString why;
    const QString section = u"Aktarim Database"_s;
    const QString key = u"Fisleri Aktarılacak Sirketin Dosya Adi"_s;
    c.sdm.WriteDatabaseIni(section, key, QString());
    const QString company = TFSDM::GetConnectionDatabaseName(c.sdm.DB);
    c.co.reply({uR"({"box":"ok","expect":"Aktarim Dosyası Seçilmemiş."})"_s});
    TFMuhFisAktarim form;
    form.show();
    QVERIFY(!form.AktarDB.Connected());
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));

    c.co.reply({uR"({"file":"%1"})"_s.arg(c.co.path(u"DB/KAYNAK.MDB"_s))});
    SelectVoucherTransferCompany();
    QVERIFY2(c.co.promptsClean(&why), qPrintable(why));
    QCOMPARE(c.sdm.ReadDatabaseIni(section, key, QString()), u"DB\\KAYNAK.MDB"_s);
    QVERIFY(form.AktarDB.Connected());
    QCOMPARE(TFSDM::GetConnectionDatabaseName(c.sdm.DB), company);
    form.BtnFisleriBul->click();
    QCOMPARE(Companies::listed(form), QList<qint64>({11, 14}));
}

QTEST_MAIN(tst_CompanyVoucherCopy)
#include "tst_companyvouchercopy.moc"
