// The accountant's road through the built program, headless, on both engines: the first start
// and login of a new company, the chart of accounts, a branch, a daily rate, a voucher entered
// and saved, an unbalanced one refused and dropped, the first reopened from the voucher list
// and changed, and the program's end. The program is driven only by its scripted replies;
// what it wrote is then read from the company database itself.
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "AllSubsystems.h"
#include "TestDb.h"

namespace {

// A whole road takes about a second; a program left waiting for a window is ended by then.
constexpr int kRunTimeoutMs = 120000;

const QString kUnbalanced = QStringLiteral("Borç ve Alacak Toplamları Eşit Olmalıdır");
const QString kProgramEnd = QStringLiteral("Program Kapanacaktır. Emin misiniz?");

QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString jsonValue(const QJsonValue &value)
{
    const QString wrapped = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return wrapped.mid(1, wrapped.size() - 2);
}

// A window reply. The controls are filled in the order given, as a user would fill them (a
// QJsonObject would sort them by name): focus leaving a control runs its checks.
using Controls = QList<QPair<QString, QJsonValue>>;
QString window(const QString &name, const QString &press, const Controls &set = {})
{
    QStringList parts{QStringLiteral("\"window\":") + jsonValue(name)};
    if (!set.isEmpty()) {
        QStringList controls;
        for (const auto &[control, value] : set)
            controls << jsonValue(control) + QLatin1Char(':') + jsonValue(value);
        parts << QStringLiteral("\"set\":{") + controls.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    if (!press.isEmpty())
        parts << QStringLiteral("\"press\":") + jsonValue(press);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString box(const QString &answer, const QString &expect = QString())
{
    QJsonObject reply{{QStringLiteral("box"), answer}};
    if (!expect.isEmpty())
        reply.insert(QStringLiteral("expect"), expect);
    return json(reply);
}

QJsonObject debit(const char *code, double amount, const QString &text = QString())
{
    QJsonObject line{{QStringLiteral("KODU"), QLatin1String(code)}, {QStringLiteral("BORC"), amount}};
    if (!text.isEmpty())
        line.insert(QStringLiteral("ACIKLAMA"), text);
    return line;
}

QJsonObject credit(const char *code, double amount)
{
    return {{QStringLiteral("KODU"), QLatin1String(code)}, {QStringLiteral("ALACAK"), amount}};
}

// Adds an account on the chart's list window: the card of a new record, filled and saved.
QStringList addAccount(const char *code, const char *name)
{
    return {window(QStringLiteral("FHesap"), QStringLiteral("AEkle")),
            window(QStringLiteral("FHesap"), QStringLiteral("AKaydet"),
                   {{QStringLiteral("EditKodu"), QLatin1String(code)},
                    {QStringLiteral("EAciklama"), QString::fromUtf8(name)}})};
}

// The whole road, one reply a line.
QStringList roadReplies()
{
    QStringList r;
    // First start of the company (its settings go into CONFIG) and first login: S chooses a
    // password.
    r << box(QStringLiteral("yes"), QStringLiteral("Bu Versiyon İlk Kez Çalıştırıldığı İçin")) << box(QStringLiteral("yes"))
      << box(QStringLiteral("ok"), QStringLiteral("Aktarım Başarıyla Tamamlanmıştır"))
      << window(QStringLiteral("FLogin"), QStringLiteral("BitBtn1"),
                {{QStringLiteral("EUserKodu"), QStringLiteral("S")}, {QStringLiteral("ESifre"), QString()}})
      << box(QStringLiteral("ok"), QStringLiteral("İlk Kullanıcı Kodu S")) << QStringLiteral(R"({"input":"gizli"})")
      << QStringLiteral(R"({"input":"gizli"})");

    // The chart: each parent before its sub-accounts.
    r << window(QStringLiteral("FMain"), QStringLiteral("Muhasebe>Hesap Planı"));
    r << addAccount("100", "KASA") << addAccount("100.01", "TL KASALAR") << addAccount("100.01.001", "MERKEZ KASA")
      << addAccount("600", "YURTİÇİ SATIŞLAR") << addAccount("600.01", "ODA SATIŞLARI")
      << addAccount("600.01.001", "KONAKLAMA GELİRİ");
    r << window(QStringLiteral("FHesap"), QStringLiteral("Kapat"));

    // A second branch beside the company's first one.
    r << window(QStringLiteral("FMain"), QStringLiteral("Sistem>Şube Tanımlamaları"))
      << window(QStringLiteral("FSubeTanim"), QStringLiteral("AEkle"))
      << window(QStringLiteral("FSubeTanim"), QStringLiteral("AKaydet"),
                {{QStringLiteral("ESubeKodu"), QStringLiteral("02")}, {QStringLiteral("ESubeAdi"), QStringLiteral("SAHİL ŞUBE")}})
      << window(QStringLiteral("FSubeTanim"), QStringLiteral("Kapat"));

    // Today's dollar rates, typed as the workstation writes numbers.
    r << window(QStringLiteral("FMain"), QStringLiteral("Sistem>Döviz Giriş>Günlük Kur Giriş"))
      << window(QStringLiteral("FKurGir"), QString(),
                {{QStringLiteral("DBG"), QJsonArray{QJsonObject{{QStringLiteral("KODU"), QStringLiteral("USD")},
                                                                {QStringLiteral("KUR1"), QStringLiteral("32,1050")},
                                                                {QStringLiteral("KUR2"), QStringLiteral("32,2500")},
                                                                {QStringLiteral("KUR3"), QStringLiteral("32,5000")}}}}})
      << window(QStringLiteral("FKurGir"), QStringLiteral("Kapat"));

    // A balanced voucher, saved: the window closes.
    r << window(QStringLiteral("FMain"), QStringLiteral("Muhasebe>Yeni Fiş Girişi"))
      << window(QStringLiteral("FMUHFIS"), QStringLiteral("AKaydet"),
                {{QStringLiteral("DBAciklama"), QStringLiteral("Günlük Konaklama Geliri")},
                 {QStringLiteral("RDBD"), QJsonArray{debit("100.01.001", 1180.25, QStringLiteral("Peşin tahsilat")),
                                                     credit("600.01.001", 1180.25)}}});

    // An unbalanced one is refused and stays open; given up, nothing of it is written.
    r << window(QStringLiteral("FMain"), QStringLiteral("Muhasebe>Yeni Fiş Girişi"))
      << window(QStringLiteral("FMUHFIS"), QStringLiteral("AKaydet"),
                {{QStringLiteral("RDBD"), QJsonArray{debit("100.01.001", 500), credit("600.01.001", 450)}}})
      << box(QStringLiteral("ok"), kUnbalanced) << window(QStringLiteral("FMUHFIS"), QStringLiteral("BtnVazgec"));

    // The first voucher from the list: its two lines are deleted and entered again with
    // another amount on both sides (the script can only append lines to the grid), saved.
    r << window(QStringLiteral("FMain"), QStringLiteral("Muhasebe>Fiş Listesi"))
      << window(QStringLiteral("FMUHFIS"), QStringLiteral("AYenile"));
    for (int i = 0; i < 2; ++i)
        r << window(QStringLiteral("FMUHFIS"), QStringLiteral("BtnRecSatSil"))
          << box(QStringLiteral("yes"), QStringLiteral("Seçili Satır Silinecektir"));
    r << window(QStringLiteral("FMUHFIS"), QStringLiteral("AKaydet"),
                {{QStringLiteral("RDBD"), QJsonArray{debit("100.01.001", 1500.75, QStringLiteral("Düzeltilmiş tahsilat")),
                                                     credit("600.01.001", 1500.75)}}})
      << window(QStringLiteral("FMUHFIS"), QStringLiteral("Kapat"));

    r << window(QStringLiteral("FMain"), QStringLiteral("Sistem>Çıkış")) << box(QStringLiteral("yes"), kProgramEnd);
    return r;
}

QList<QJsonObject> readTrace(const QString &path)
{
    QList<QJsonObject> events;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                events << QJsonDocument::fromJson(line).object();
    }
    return events;
}

QString traceTail(const QString &path, int count = 40)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no trace)");
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(qMax(0, int(lines.size()) - count)).join(QLatin1Char('\n'));
}

// The rows of a query, each as its values joined by "|". `kinds` tells each column's form:
// 't' text, 'i' whole number, 'm' amount with two decimals (the engines give numbers in
// types of their own).
QStringList rows(SqlConnection &db, const QString &sql, const char *kinds)
{
    QStringList result;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; kinds[i]; ++i) {
            const QVariant v = q.value(i);
            values << (kinds[i] == 'i'   ? QString::number(v.toLongLong())
                       : kinds[i] == 'm' ? QString::number(v.toDouble(), 'f', 2)
                                         : v.toString());
        }
        result << values.join(QLatin1Char('|'));
    }
    return result;
}

} // namespace

class tst_AccountantRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_AccountantRoad::initTestCase()
{
    registerCompanySchema();
    QVERIFY2(QFile::exists(QStringLiteral(OMK2008_PROGRAM)), OMK2008_PROGRAM);
}

void tst_AccountantRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    const QString trace = co.path(QStringLiteral("trace.jsonl"));
    const QString replies = co.path(QStringLiteral("replies.jsonl"));
    {
        QFile file(replies);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(roadReplies().join(QLatin1Char('\n')).toUtf8() + '\n');
    }

    // The company's program folder and key file come from the environment TestCompany set.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMK_HOME"), co.home());
    env.insert(QStringLiteral("OMK_UI_REPLIES"), replies);
    env.insert(QStringLiteral("OMK_UI_TRACE"), trace);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(co.home());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(OMK2008_PROGRAM), {});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    if (!program.waitForFinished(kRunTimeoutMs)) {
        program.kill();
        program.waitForFinished();
        qWarning().noquote() << "The trace ends:\n" + traceTail(trace);
        QFAIL(qPrintable(QStringLiteral("the program did not end in %1 s").arg(kRunTimeoutMs / 1000)));
    }
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0) {
        qWarning().noquote() << "The trace ends:\n" + traceTail(trace);
        QFAIL(qPrintable(QStringLiteral("the program ended with exit code %1").arg(program.exitCode())));
    }

    // The trace: the windows of the road in order, no failure, the one refusal, and the
    // closing question as the last reply used (the replies are taken strictly in order).
    QStringList opened, errors;
    QJsonObject lastBox;
    for (const QJsonObject &e : readTrace(trace)) {
        const QString ev = e.value(QLatin1String("ev")).toString();
        QVERIFY2(ev != QLatin1String("unanswered") && ev != QLatin1String("mismatch"), qPrintable(json(e)));
        if (ev == QLatin1String("open"))
            opened << e.value(QLatin1String("name")).toString() + QLatin1Char(' ')
                          + QString::number(e.value(QLatin1String("mode")).toInt());
        if (ev == QLatin1String("box")) {
            lastBox = e;
            if (e.value(QLatin1String("kind")).toString() == QLatin1String("error"))
                errors << e.value(QLatin1String("text")).toString();
        }
    }
    QCOMPARE(opened, QStringList({"FMain 0", "FLogin 0", "FHesap 0", "FSubeTanim 0", "FKurGir 0", "FMUHFIS -1",
                                  "FMUHFIS -1", "FMUHFIS 0"}));
    QCOMPARE(errors, QStringList({kUnbalanced}));
    QCOMPARE(lastBox.value(QLatin1String("text")).toString(), kProgramEnd);
    QCOMPARE(lastBox.value(QLatin1String("answer")).toString(), QStringLiteral("yes"));

    // What the program wrote.
    SqlConnection db;
    db.setSettings(co.settings());
    db.open();
    const QDate today = QDate::currentDate();
    // End accounts are marked, and a code's level is its count of parts.
    QCOMPARE(rows(db, QStringLiteral("SELECT KODU,ACIKLAMA,ABS(UCHESAP),SEVIYE FROM HESAP ORDER BY KODU"), "ttii"),
             QStringList({QStringLiteral("100|KASA|0|0"), QStringLiteral("100.01|TL KASALAR|0|2"),
                          QStringLiteral("100.01.001|MERKEZ KASA|1|3"), QStringLiteral("600|YURTİÇİ SATIŞLAR|0|0"),
                          QStringLiteral("600.01|ODA SATIŞLARI|0|2"), QStringLiteral("600.01.001|KONAKLAMA GELİRİ|1|3")}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT HESAPID) FROM HESAP")).toInt(), 6);
    // The first branch is the new company's own.
    QCOMPARE(rows(db, QStringLiteral("SELECT SUBEKODU,SUBEADI FROM SUBELER ORDER BY SUBEKODU"), "tt"),
             QStringList({QStringLiteral("01|MERKEZ"), QStringLiteral("02|SAHİL ŞUBE")}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT SUBEID) FROM SUBELER")).toInt(), 2);

    QSqlQuery rate = db.exec(QStringLiteral("SELECT TARIH,KODU,KUR1,KUR2,KUR3 FROM DOVIZISL"));
    QVERIFY(rate.next());
    QCOMPARE(SqlConnection::fromStored(rate.value(0), ColumnType::DateTime).toDate(), today);
    QCOMPARE(rate.value(1).toString(), QStringLiteral("USD"));
    QCOMPARE(rate.value(2).toDouble(), 32.105);
    QCOMPARE(rate.value(3).toDouble(), 32.25);
    QCOMPARE(rate.value(4).toDouble(), 32.5);
    QVERIFY(!rate.next());

    // One voucher, the first of its kind, changed by S: head and lines carry the new amount.
    QSqlQuery head = db.exec(QStringLiteral("SELECT [COUNTER],TARIH,FISNO,FISTURU,SKODU,ACIKLAMA,BORC,ALACAK,YETKILI,"
                                            "DEGISTIREN FROM FIS"));
    QVERIFY(head.next());
    const qint64 counter = head.value(0).toLongLong();
    QCOMPARE(SqlConnection::fromStored(head.value(1), ColumnType::Date).toDate(), today);
    QCOMPARE(head.value(2).toString(), QStringLiteral("0000000"));
    QCOMPARE(head.value(3).toString(), QStringLiteral("MAHSUP"));
    QCOMPARE(head.value(4).toString(), QStringLiteral("01"));
    QCOMPARE(head.value(5).toString(), QStringLiteral("Günlük Konaklama Geliri"));
    QCOMPARE(head.value(6).toDouble(), 1500.75);
    QCOMPARE(head.value(7).toDouble(), 1500.75);
    QCOMPARE(head.value(8).toString(), QStringLiteral("S"));
    QCOMPARE(head.value(9).toString(), QStringLiteral("S"));
    QVERIFY(!head.next()); // the refused voucher left no head
    // Every line of the company is one of its lines: none of the refused voucher, none deleted.
    QCOMPARE(rows(db, QStringLiteral("SELECT H.KODU,L.ACIKLAMA,L.BORC,L.ALACAK,L.FISCOUNTER FROM HESAPISL L "
                                     "INNER JOIN HESAP H ON H.HESAPID=L.HESAPID ORDER BY H.KODU"),
                  "ttmmi"),
             QStringList({QStringLiteral("100.01.001|Düzeltilmiş tahsilat|1500.75|0.00|%1").arg(counter),
                          QStringLiteral("600.01.001||0.00|1500.75|%1").arg(counter)}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM HESAPISL")).toInt(), 2);
}

QTEST_MAIN(tst_AccountantRoad)
#include "tst_accountantroad.moc"
