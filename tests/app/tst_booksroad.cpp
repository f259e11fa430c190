// The accountant's road through the books, headless, on both engines: F11's trial balance
// prepared and printed to the text preview, the journal numbered from the menu after the
// finance password, and the numbered voucher then opening locked. The chart and a voucher
// are written into the new company beforehand; the program is driven by its replies.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include "AllSubsystems.h"
#include "TestDb.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

// A whole road takes about a second; a program left waiting for a window is ended by then.
constexpr int kRunTimeoutMs = 120000;

const QString kLocked = u"Bu fişe yevmiye madde numarası verilmiş değiştirilemez."_s;
const QString kProgramEnd = u"Program Kapanacaktır. Emin misiniz?"_s;

QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString jsonValue(const QJsonValue &value)
{
    const QString wrapped =
        QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return wrapped.mid(1, wrapped.size() - 2);
}

// A window reply. The controls are filled in the order given, as a user would fill them (a
// QJsonObject would sort them by name): focus leaving a control runs its checks.
using Controls = QList<QPair<QString, QJsonValue>>;
QString window(const QString &name, const QString &press, const Controls &set = {})
{
    QStringList parts{u"\"window\":"_s + jsonValue(name)};
    if (!set.isEmpty()) {
        QStringList controls;
        for (const auto &[control, value] : set)
            controls << jsonValue(control) + QLatin1Char(':') + jsonValue(value);
        parts << u"\"set\":{"_s + controls.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    if (!press.isEmpty())
        parts << u"\"press\":"_s + jsonValue(press);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString box(const QString &answer, const QString &expect = QString())
{
    QJsonObject reply{{u"box"_s, answer}};
    if (!expect.isEmpty())
        reply.insert(u"expect"_s, expect);
    return json(reply);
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
        return u"(no trace)"_s;
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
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

QStringList roadReplies()
{
    QStringList r;
    r << box(u"yes"_s, u"Bu Versiyon İlk Kez Çalıştırıldığı İçin"_s) << box(u"yes"_s)
      << box(u"ok"_s, u"Aktarım Başarıyla Tamamlanmıştır"_s)
      << window(u"FLogin"_s, u"BitBtn1"_s, {{u"EUserKodu"_s, u"S"_s}, {u"ESifre"_s, QString()}})
      << box(u"ok"_s, u"İlk Kullanıcı Kodu S"_s) << uR"({"input":"gizli"})"_s
      << uR"({"input":"gizli"})"_s;

    // The trial balance (F11), prepared and printed as text; the preview is closed.
    r << window(u"FMain"_s, u"Muhasebe>Raporlar>Mizan"_s)
      << window(u"FMizan"_s, u"BtnHazirla"_s, {{u"RBDotMatrix"_s, true}})
      << window(u"FMizan"_s, u"BtnGoster"_s) << window(u"FCikti"_s, u"ToolButton2"_s)
      << window(u"FMizan"_s, u"BtnKapat"_s);

    // Journal numbers up to the end of the year, after the finance password (none is set).
    const QString yearEnd = QDate(QDate::currentDate().year(), 12, 31).toString(u"dd.MM.yyyy"_s);
    r << window(u"FMain"_s, u"Muhasebe>Servis>Yevmiye Nosu  Ver"_s) << uR"({"input":""})"_s
      << window(u"FYevmiyeNo"_s, u"BtnNumaraVer"_s, {{u"DTPSonTarih"_s, yearEnd}})
      << box(u"ok"_s, u"Numaralandırma İşlemi Tamamlandı"_s)
      << box(u"no"_s, u"Yevmiye Numaraları ile değiştirilsin mi?"_s)
      << window(u"FYevmiyeNo"_s, u"BtnKapat"_s);

    // The numbered voucher opens from the list closed to change; "Kapat" goes back to the
    // list, then closes it.
    r << window(u"FMain"_s, u"Muhasebe>Fiş Listesi"_s) << window(u"FMUHFIS"_s, u"AYenile"_s)
      << box(u"ok"_s, kLocked) << window(u"FMUHFIS"_s, u"Kapat"_s)
      << window(u"FMUHFIS"_s, u"Kapat"_s);

    r << window(u"FMain"_s, u"Sistem>Çıkış"_s) << box(u"yes"_s, kProgramEnd);
    return r;
}

void prepareCompany(TestCompany &co)
{
    SqlConnection db;
    db.setSettings(co.settings());
    db.open();
    const QString codes[] = {u"100"_s, u"100.01"_s, u"600"_s, u"600.01"_s};
    for (int i = 0; i < 4; ++i)
        db.exec(u"INSERT INTO HESAP (HESAPID,KODU,ACIKLAMA,SEVIYE,UCHESAP) VALUES (?,?,?,?,?)"_s,
                {i + 1, codes[i], u"Hesap "_s + codes[i], i % 2 + 1, i % 2});
    db.exec(u"INSERT INTO FIS ([COUNTER],TARIH,FISNO,FISTURU,SKODU,ACIKLAMA,BORC,ALACAK) "
            "VALUES (1,?,'0000001','MAHSUP','01','Satış',250,250)"_s,
            {db.toStored(QDate::currentDate(), ColumnType::Date)});
    db.exec(
        u"INSERT INTO HESAPISL (FISCOUNTER,HESAPID,BORC,ALACAK) VALUES (1,2,250,0),(1,4,0,250)"_s);
    for (const QString &folder : {u"Tsr"_s, u"RPR"_s}) {
        QDir().mkpath(co.path(folder));
        const QDir source(QString::fromUtf8(OMK_BOOK_FILES) + QLatin1Char('/') + folder);
        for (const QString &f : source.entryList(QDir::Files))
            QFile::copy(source.filePath(f), co.path(folder + QLatin1Char('/') + f));
    }
}

} // namespace

class tst_BooksRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void road_data() { TestDb::addEngineRows(); }
    void road();
};

void tst_BooksRoad::initTestCase()
{
    registerCompanySchema();
    QVERIFY2(QFile::exists(QString::fromUtf8(OMK2008_PROGRAM)), OMK2008_PROGRAM);
}

void tst_BooksRoad::road()
{
    QFETCH(DbKind, kind);
    TestCompany co(kind);
    prepareCompany(co);
    const QString trace = co.path(u"trace.jsonl"_s);
    const QString replies = co.path(u"replies.jsonl"_s);
    {
        QFile file(replies);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(roadReplies().join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"OMK_HOME"_s, co.home());
    env.insert(u"OMK_UI_REPLIES"_s, replies);
    env.insert(u"OMK_UI_TRACE"_s, trace);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(co.home());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QString::fromUtf8(OMK2008_PROGRAM), {});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    if (!program.waitForFinished(kRunTimeoutMs)) {
        program.kill();
        program.waitForFinished();
        qWarning().noquote() << "The trace ends:\n" + traceTail(trace);
        QFAIL(qPrintable(u"the program did not end in %1 s"_s.arg(kRunTimeoutMs / 1000)));
    }
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0) {
        qWarning().noquote() << "The trace ends:\n" + traceTail(trace);
        QFAIL(qPrintable(u"the program ended with exit code %1"_s.arg(program.exitCode())));
    }
    QStringList opened;
    for (const QJsonObject &e : readTrace(trace)) {
        const QString ev = e.value("ev"_L1).toString();
        QVERIFY2(ev != "unanswered"_L1 && ev != "mismatch"_L1, qPrintable(json(e)));
        if (ev == "open"_L1)
            opened << e.value("name"_L1).toString();
        if (ev == "box"_L1)
            QVERIFY2(e.value("kind"_L1).toString() != "error"_L1, qPrintable(json(e)));
    }
    QCOMPARE(opened, QStringList({"FMain", "FLogin", "FMizan", "FCikti", "FYevmiyeNo", "FMUHFIS"}));

    SqlConnection db;
    db.setSettings(co.settings());
    db.open();
    QCOMPARE(rows(db, u"SELECT YEVNO,FISNO FROM FIS"_s, "tt"), QStringList{u"000001|0000001"_s});
    QCOMPARE(rows(db, u"SELECT DISTINCT YEVNO FROM HESAPISL"_s, "t"), QStringList{u"000001"_s});
}

QTEST_MAIN(tst_BooksRoad)
#include "tst_booksroad.moc"
