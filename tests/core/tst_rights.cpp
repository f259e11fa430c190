// Rights by level and by USERD row, the named passwords kept as hashes and the counter-code
// of the report system, on both engines.
#include <functional>
#include <optional>
#include <QTest>

#include "TestDb.h"
#include "secrets/Secrets.h"

using namespace Qt::StringLiterals;

namespace {
// The apostrophe and the letters outside ASCII are deliberate: put into SQL without SqlQuote, this
// caption would end its string literal early.
const QString kCaption = u"Kasa'nın Fişleri"_s;
// The flag columns that addRightsRow fills in a USERD row. The tests ask only for LISTE, YENILE,
// SEC and SIL; the rest carry the contrary value, so that reading a wrong column shows.
const QString kFlags[] = {u"LISTE"_s,  u"EKLE"_s,   u"YENILE"_s, u"SIL"_s,  u"SEC"_s,
                          u"COGALT"_s, u"YAZDIR"_s, u"DETAY"_s,  u"RAPOR"_s};

// Answers the counter-code question from the challenge in its caption.
class CounterCodeAnswerer : public PromptService
{
public:
    // Must be set before the first prompt, since calling an empty std::function throws. A nullopt
    // result stands for a cancelled dialog.
    std::function<std::optional<QString>(qint64 challenge)> answer;
    int inputs = 0;
    QString prompt;
    // Starts as true so that the later check for unmasked input passes only if input() really ran
    // with false.
    bool masked = true;

    Answer box(BoxKind, const QString &, const QString &) override { return Answer::Ok; }
    // Records how it was asked, then takes the challenge from the title: "Guvenlik Kodu:123456"
    // hands 123456 to answer. The count rises before the title is checked, so an unexpected dialog
    // is counted too.
    std::optional<QString> input(const QString &title, const QString &p, const QString &,
                                 bool m) override
    {
        ++inputs;
        prompt = p;
        masked = m;
        const QString prefix = u"Guvenlik Kodu:"_s;
        if (!title.startsWith(prefix))
            return std::nullopt;
        // toLongLong gives 0 for text that is not a number, so a malformed caption would reach
        // answer as challenge 0.
        return answer(title.mid(prefix.size()).toLongLong());
    }
    QString chooseFile(FileKind, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    void windowShown(QWidget *, bool, int) override {}
    void windowClosed(QWidget *, int) override {}
    void statusText(int, const QString &) override {}
};
} // namespace

// Qt Test runs each test slot once for every row of its _data slot, so each row builds its own
// TestCompany and TFSDM and leaves no rights or passwords in them for the next.
class tst_Rights : public QObject
{
    Q_OBJECT
private slots:
    void rightsByLevelAndRow_data();
    void rightsByLevelAndRow();
    void failedRightsQueryRefuses_data();
    void failedRightsQueryRefuses();
    void passwords_data();
    void passwords();
    void counterCode_data();
    void counterCode();

private:
    // Any flag other than the first three ends at UserMayDelete, so a new flag needs its own
    // branch. That method takes no group, which is why the callers also set sdm.GroupCode to the
    // group they pass here.
    static bool askRight(TFSDM &sdm, const QString &flag, const QString &group,
                         const QString &caption)
    {
        if (flag == "LISTE"_L1)
            return sdm.UserMayList(group, caption);
        if (flag == "YENILE"_L1)
            return sdm.UserMayUpdate(group, caption);
        if (flag == "SEC"_L1)
            return sdm.UserMaySelect(group, caption);
        return sdm.UserMayDelete(caption);
    }
    // A USERD row with `value` in `flag` and `others` in every other flag.
    static void addRightsRow(TFSDM &sdm, const QString &group, const QString &form,
                             const QString &flag, int value, int others)
    {
        QStringList columns{u"KODU"_s, u"FORM"_s};
        QStringList values{TFSDM::SqlQuote(group), TFSDM::SqlQuote(form)};
        // Names and values grow in step, because the INSERT pairs them by position. With flag SIL,
        // value 0 and others 1, SIL gets 0 and the other eight columns get 1.
        for (const QString &f : kFlags) {
            columns << f;
            values << QString::number(f == flag ? value : others);
        }
        // The two-argument arg() fills both places in one pass, so a percent sign and digit inside
        // a quoted value would not be replaced.
        sdm.DB.exec(u"INSERT INTO USERD (%1) VALUES (%2)"_s.arg(columns.join(QLatin1Char(',')),
                                                                values.join(QLatin1Char(','))));
    }
    // An empty result does not prove that the row exists, so passwords() counts the rows
    // separately.
    static QString storedSetting(TFSDM &sdm, const QString &key)
    {
        return sdm.DB
            .scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR='Sistem' AND KEYNAME="_s +
                    TFSDM::SqlQuote(key))
            .toString();
    }
};

void tst_Rights::rightsByLevelAndRow_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("row"); // the flag's value in the group's row, or "none"
    QTest::addColumn<bool>("securityOn");
    QTest::addColumn<bool>("expected");
    // Without a row the level decides: LISTE and YENILE need 1, SEC needs 3 and SIL needs 4. A row
    // overrides the level both ways, and -1 counts as true just like 1. With securityOn false,
    // deleting is granted even against a row of 0, while listing at level 0 stays refused.
    const struct
    {
        const char *tag, *flag;
        int level;
        const char *row;
        bool securityOn, expected;
    } cases[] = {
        {"list level 0", "LISTE", 0, "none", true, false},
        {"list level 1", "LISTE", 1, "none", true, true},
        {"list level 0 switch off", "LISTE", 0, "none", false, false},
        {"list row false level 7", "LISTE", 7, "0", true, false},
        {"list row true level 0", "LISTE", 0, "1", true, true},
        {"list row -1 level 0", "LISTE", 0, "-1", true, true},
        {"update level 0", "YENILE", 0, "none", true, false},
        {"update level 1", "YENILE", 1, "none", true, true},
        {"update row false level 7", "YENILE", 7, "0", true, false},
        {"update row -1 level 0", "YENILE", 0, "-1", true, true},
        {"select level 2", "SEC", 2, "none", true, false},
        {"select level 3", "SEC", 3, "none", true, true},
        {"select row false level 7", "SEC", 7, "0", true, false},
        {"select row true level 0", "SEC", 0, "1", true, true},
        {"delete level 3", "SIL", 3, "none", true, false},
        {"delete level 4", "SIL", 4, "none", true, true},
        {"delete row false level 7", "SIL", 7, "0", true, false},
        {"delete row -1 level 0", "SIL", 0, "-1", true, true},
        {"delete switch off row false", "SIL", 0, "0", false, true},
        {"delete switch off level 0", "SIL", 0, "none", false, true},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(c.tag)))
                << k << QString::fromLatin1(c.flag) << c.level << QString::fromLatin1(c.row)
                << c.securityOn << c.expected;
}

void tst_Rights::rightsByLevelAndRow()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, flag);
    QFETCH(int, level);
    QFETCH(QString, row);
    QFETCH(bool, securityOn);
    QFETCH(bool, expected);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.GroupCode = u"GRP"_s;
    sdm.UserLevel = level;
    sdm.SecurityOn = securityOn;

    // Rows of the window's menu and of another group say the opposite; they must not count.
    const bool none = row == "none"_L1;
    // Row "0" gives 1 here, while "1" and "-1" give 0. With no row it is 1, so a level 0 case that
    // expects refusal would be granted if a foreign row were matched.
    const int opposite = none || row == "0"_L1 ? 1 : 0;
    // This form name begins with the caption, so a lookup by prefix instead of the whole name
    // would find it.
    addRightsRow(sdm, u"GRP"_s, kCaption + u" Menu"_s, flag, opposite, opposite);
    addRightsRow(sdm, u"DIGER"_s, kCaption, flag, opposite, opposite);
    // The other flags get the contrary value, so for row "0" a lookup of the wrong column would
    // read 1 and grant the right.
    if (!none)
        addRightsRow(sdm, u"GRP"_s, kCaption, flag, row.toInt(), opposite);

    QCOMPARE(askRight(sdm, flag, u"GRP"_s, kCaption), expected);
    QVERIFY(co.promptsClean());
}

void tst_Rights::failedRightsQueryRefuses_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("flag");
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const char *f : {"LISTE", "YENILE", "SEC", "SIL"})
            QTest::newRow(qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(f)))
                << k << QString::fromLatin1(f);
}

void tst_Rights::failedRightsQueryRefuses()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, flag);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.GroupCode = u"GRP"_s;
    sdm.UserLevel = 7; // the level rule would allow everything
    // With the switch off, the SIL case would be granted regardless of USERD, as the table of
    // rightsByLevelAndRow expects.
    sdm.SecurityOn = true;
    // A failing query must differ from one that finds no row: at level 7 the latter would grant
    // all four rights.
    sdm.DB.exec(u"DROP TABLE USERD"_s);

    // Queued before the call, because the error box opens inside it.
    co.reply({R"({"box":"ok","expect":"Query Calismadi"})"});
    QCOMPARE(askRight(sdm, flag, u"GRP"_s, kCaption), false);
    QVERIFY(co.promptsClean());
}

void tst_Rights::passwords_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("check");  // section, system or finance
    QTest::addColumn<QString>("stored"); // empty, hash or plain
    QTest::addColumn<QString>("reply");  // the dialog's answer; empty: no dialog
    QTest::addColumn<bool>("expected");
    // The apostrophe tests the quoting and the dotted capitals test the encoding; the wrong entry
    // GIZLI lacks both and must not match.
    const char *secret = R"({"input":"Gİ'ZLİ"})";
    const char *other = R"({"input":"BASKA"})"; // the other fixed password
    // A null input is a cancel, not an empty entry: with no system password stored, an empty entry
    // is accepted but a cancel is refused.
    const char *cancel = R"({"input":null})";
    const struct
    {
        const char *tag, *check, *stored, *reply;
        bool expected;
    } cases[] = {
        {"section empty no dialog", "section", "", "", true},
        {"section right", "section", "hash", secret, true},
        {"section wrong", "section", "hash", R"({"input":"GIZLI"})", false},
        {"section cancelled", "section", "hash", cancel, false},
        {"section old plain right", "section", "plain", secret, true},
        {"section old plain wrong", "section", "plain", other, false},
        {"system empty matches empty", "system", "", R"({"input":""})", true},
        {"system empty cancelled", "system", "", cancel, false},
        {"system right", "system", "hash", secret, true},
        {"system takes not finance", "system", "hash", other, false},
        {"finance right", "finance", "hash", secret, true},
        {"finance old plain right", "finance", "plain", secret, true},
        {"finance takes not system", "finance", "hash", other, false},
    };
    // The reply is decoded as UTF-8 because the secret has letters outside ASCII; fromLatin1 would
    // split each of them into two characters.
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(
                qPrintable(TestDb::engineName(k) + QLatin1Char(' ') + QLatin1String(c.tag)))
                << k << QString::fromLatin1(c.check) << QString::fromLatin1(c.stored)
                << QString::fromUtf8(c.reply) << c.expected;
}

void tst_Rights::passwords()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, check);
    QFETCH(QString, stored);
    QFETCH(QString, reply);
    QFETCH(bool, expected);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    const QString secret = u"Gİ'ZLİ"_s;
    const QString name = check == "section"_L1  ? u"Fatura İptali"_s
                         : check == "system"_L1 ? u"Sistem Şifresi"_s
                                                : u"Mali Kontrol Şifresi"_s;
    // Gives the other fixed password a value of its own, so that typing BASKA would be accepted if
    // the two checks read each other's setting.
    if (check != "section"_L1)
        sdm.SetSectionPassword(
            check == "system"_L1 ? u"Mali Kontrol Şifresi"_s : u"Sistem Şifresi"_s, u"BASKA"_s);
    if (stored == "hash"_L1) {
        sdm.SetSectionPassword(name, secret);
        QVERIFY(PasswordHash::isHash(storedSetting(sdm, name)));
    } else if (stored == "plain"_L1) {
        sdm.WriteConfigValue(u"Sistem"_s, name, secret); // left by an old database
    }

    // Replies are listed in the order the dialogs open: first the password entry, then the refusal
    // box. A section without a password expects neither, so its list stays empty.
    QStringList replies;
    if (!reply.isEmpty())
        replies << reply;
    if (!expected)
        replies << uR"({"box":"ok","expect":"Bu İşlemi Yapmak İçin Yetkiniz Yok !"})"_s;
    co.reply(replies);
    const bool granted = check == "section"_L1  ? sdm.CheckSectionPassword(name)
                         : check == "system"_L1 ? sdm.CheckSystemPassword()
                                                : sdm.CheckFinancePassword();
    QCOMPARE(granted, expected);
    QVERIFY(co.promptsClean());

    // Read after refused checks too: a wrong entry against an old plain value must still leave a
    // hash, and that of the stored secret rather than of the typed text.
    const QString after = storedSetting(sdm, name);
    if (stored.isEmpty()) {
        // The first check of a new name leaves its empty row for the settings editor.
        QCOMPARE(after, QString());
        QCOMPARE(
            sdm.DB.scalar(u"SELECT COUNT(*) FROM CONFIG WHERE KEYNAME="_s + TFSDM::SqlQuote(name))
                .toInt(),
            1);
    } else {
        // A plain value is read once and then only its hash remains.
        QVERIFY(PasswordHash::isHash(after));
        QVERIFY(PasswordHash::verify(after, secret));
    }
}

void tst_Rights::counterCode_data()
{
    QTest::addColumn<DbKind>("kind");
    QTest::addColumn<QString>("key");    // hash, plain or none
    QTest::addColumn<QString>("answer"); // right, wrong, outside, empty, text, cancel
    QTest::addColumn<bool>("expected");
    const struct
    {
        const char *key, *answer;
        bool expected;
    } cases[] = {
        {"hash", "right", true},  {"hash", "wrong", false}, {"hash", "outside", false},
        {"hash", "empty", false}, {"hash", "text", false},  {"hash", "cancel", false},
        {"plain", "right", true}, {"none", "right", false},
    };
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (const auto &c : cases)
            QTest::newRow(qPrintable(u"%1 key %2 %3"_s.arg(TestDb::engineName(k), c.key, c.answer)))
                << k << QString::fromLatin1(c.key) << QString::fromLatin1(c.answer) << c.expected;
}

void tst_Rights::counterCode()
{
    QFETCH(DbKind, kind);
    QFETCH(QString, key);
    QFETCH(QString, answer);
    QFETCH(bool, expected);
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    // A large key: challenge + key always passes 1000000, so the wrap is always taken.
    const qint64 keyNumber = 987654;
    // The plain key has a leading zero, yet must act as 987654; the verify at the end expects the
    // hash of the number without that zero.
    if (key == "hash"_L1)
        sdm.SetSectionPassword(TFSDM::CounterCodeKeyName, QString::number(keyNumber));
    else if (key == "plain"_L1)
        sdm.WriteConfigValue(u"Sistem"_s, TFSDM::CounterCodeKeyName, u"0987654"_s);

    CounterCodeAnswerer answerer;
    // Captures locals by reference, which is sound because it runs only inside AskCounterCode
    // below.
    answerer.answer = [&](qint64 challenge) -> std::optional<QString> {
        // For challenge 123456 the sum is 1111110, so the right answer is 111110.
        const qint64 right = (challenge + keyNumber) % 1000000;
        if (answer == "right"_L1)
            return QString::number(right);
        // The modulo keeps the wrong answer within six digits: after 999999 comes 0.
        if (answer == "wrong"_L1)
            return QString::number((right + 1) % 1000000);
        // Has the same remainder as the right answer, for example 1111110 for 111110, so it would
        // pass if the answer were reduced before the comparison.
        if (answer == "outside"_L1)
            return QString::number(right + 1000000);
        // An empty entry is still an answer, unlike the nullopt that ends this lambda as a cancel.
        if (answer == "empty"_L1)
            return QString();
        if (answer == "text"_L1)
            return u"abc"_s;
        return std::nullopt;
    };
    PromptService::install(&answerer);
    const bool granted = sdm.AskCounterCode();
    // Restored before any check, since a failing QCOMPARE returns at once and would leave the
    // service pointing at the destroyed local answerer.
    PromptService::install(&co.prompts());

    QCOMPARE(granted, expected);
    // Without a stored key the request is refused before any question is asked.
    QCOMPARE(answerer.inputs, key == "none"_L1 ? 0 : 1);
    if (answerer.inputs) {
        QCOMPARE(answerer.prompt, u"Lütfen Karşı Kodu Giriniz"_s);
        QVERIFY(!answerer.masked);
        const QString stored = storedSetting(sdm, TFSDM::CounterCodeKeyName);
        QVERIFY(PasswordHash::verify(stored, QString::number(keyNumber)));
    }
    QVERIFY(co.promptsClean());
}

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included here, after
// the class definition.
QTEST_MAIN(tst_Rights)
#include "tst_rights.moc"
