/*
 * Feeds a scripted prompt service JSON replies and checks what it answers, what it enters into
 * real widgets and what it writes to its trace. Prompts such as boxes, inputs and file choices are
 * answered inside the call, while window, wait and quit replies are carried out from the event
 * loop, so those tests spin it with exec() or QTRY macros. Tests share a temporary folder and a
 * trace path that is reset before each run, and the installed service is cleared after each.
 * Failures are compared as codes: 3 when a prompt or modal window finds no fitting reply, 4 when a
 * reply was taken but could not be carried out as written.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "UserInput.h"
#include "ui/ScriptedPromptService.h"
#include "ui/ScriptedReplies.h"

using namespace Qt::StringLiterals;

using Answer = PromptService::Answer;
using BoxKind = PromptService::BoxKind;
using FileKind = PromptService::FileKind;

namespace {

// A small entry dialog of the kind the windows are: named controls, a save button that accepts.
class EntryDialog : public QDialog
{
public:
    // Object names matter here: replies address the window and its controls by them. The class has
    // no Q_OBJECT, so its meta-object is that of QDialog, and the trace expected in
    // windowReplyOnShowing gives the class as QDialog.
    EntryDialog()
    {
        setObjectName(u"TFDeneme"_s);
        setWindowTitle(u"Deneme"_s);
        auto *layout = new QVBoxLayout(this);
        code = new QLineEdit(this);
        code->setObjectName(u"EKodu"_s);
        name = new QLineEdit(this);
        name->setObjectName(u"DBEdit1"_s);
        // A second way to address this control: windowReplyOnShowing fills it with the key ADI,
        // not with its object name.
        name->setProperty("dataField", u"ADI"_s);
        kind = new QComboBox(this);
        kind->setObjectName(u"CBTur"_s);
        // Two items, so the valid indexes are 0 and 1. Choosing "Alacak" must give index 1, and
        // controlMismatches uses 5 as an index out of range.
        kind->addItems({u"Borç"_s, u"Alacak"_s});
        active = new QCheckBox(u"Aktif"_s, this);
        active->setObjectName(u"CBAktif"_s);
        date = new QDateEdit(QDate(2008, 1, 1), this);
        date->setObjectName(u"ETarih"_s);
        save = new QPushButton(u"Kaydet"_s, this);
        save->setObjectName(u"BtnKaydet"_s);
        for (QWidget *w : std::initializer_list<QWidget *>{code, name, kind, active, date, save})
            layout->addWidget(w);
        // accept() hides the dialog and sets result 1, which the tests read from exec(), from
        // result() and from the "close" trace line.
        connect(save, &QPushButton::clicked, this, &QDialog::accept);
        // What a user's entry reports, in the order it happens.
        connect(code, &QLineEdit::textEdited, this, [this] { events << u"EKodu"_s; });
        // activated, like textEdited above, is emitted for user interaction and not for a change
        // made by code. A service that merely called setCurrentIndex() or setText() would leave
        // the event list short.
        connect(kind, &QComboBox::activated, this, [this] { events << u"CBTur"_s; });
        // Emitted when the edit loses focus or Return is pressed, so its place in the list shows
        // when the control was left.
        connect(code, &QLineEdit::editingFinished, this, [this] { events << u"EKodu finished"_s; });
    }

    // The controls are children of the dialog and are deleted with it, so these pointers are valid
    // only while the dialog lives.
    QLineEdit *code;
    QLineEdit *name;
    QComboBox *kind;
    QCheckBox *active;
    QDateEdit *date;
    QPushButton *save;
    QStringList events;
};

// A grid model that takes scripted lines as appended rows.
class LinesModel : public QStandardItemModel, public ScriptableGrid
{
public:
    LinesModel() : QStandardItemModel(0, 2) {}
    // Gives false and adds nothing when the line has no HESAP, which the service has to report as
    // a failure. A missing BORC is accepted and becomes an empty cell. Values are stored as text,
    // so the number 2.5 is kept as "2.5".
    bool appendScriptedRow(const QVariantMap &fieldValues) override
    {
        if (!fieldValues.contains(u"HESAP"_s))
            return false;
        appendRow({new QStandardItem(fieldValues.value(u"HESAP"_s).toString()),
                   new QStandardItem(fieldValues.value(u"BORC"_s).toString())});
        return true;
    }
};

// A stand-in for the dialog service, for the recording use.
class FixedAnswers : public PromptService
{
public:
    // Yes for every kind, on purpose unlike the default service, which says No to a YesNo box. The
    // tests can tell from the answer which of the two was asked.
    Answer box(BoxKind, const QString &, const QString &) override { return Answer::Yes; }
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override
    {
        // fromEnvironment searches the trace for this exact text to show that a masked input is
        // not recorded.
        return u"Gizli123"_s;
    }
    QString chooseFile(FileKind, const QString &, const QString &, const QString &) override
    {
        return u"/tmp/secim.txt"_s;
    }
    void windowShown(QWidget *, bool, int) override {}
    void windowClosed(QWidget *, int) override {}
    void statusText(int, const QString &) override {}
};

} // namespace

// QTest runs each private slot as a test, once per row where a function of the same name ending in
// _data exists. init() and cleanup() run around every row, so no trace or installed service
// carries over from one row to the next.
class TestScriptedPrompts : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run, deleted with the test object. Rows are kept apart by file
    // name, not by folder.
    QTemporaryDir m_dir;
    // Set by init(), so it holds the path of the row now running and is valid in the helpers below
    // only from then on.
    QString m_trace;

    // The service under test, failures recorded instead of ending the test.
    std::unique_ptr<ScriptedPromptService> scripted(const QStringList &replies)
    {
        // A list of strings is taken as the replies themselves, while repliesFile passes a single
        // string, which is taken as the path of a file. Window replies start as soon as the event
        // loop runs, so tests without windowShown() show their window before calling this.
        auto service = std::make_unique<ScriptedPromptService>(replies, m_trace);
        service->setFailureHook([](int, const QString &) {});
        return service;
    }

    // Opens the file anew on each call, so it sees what a living service has written so far. A
    // file that cannot be opened gives the same empty result as an empty trace.
    QByteArray traceBytes() const
    {
        QFile file(m_trace);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

    // Every trace line, each of which must be one JSON object.
    QList<QJsonObject> traceLines() const
    {
        QList<QJsonObject> lines;
        const QByteArray bytes = traceBytes();
        // Only a warning, since this const helper returns a value and cannot use QVERIFY, which
        // returns from a void function.
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            qWarning("trace does not end with a line end");
        for (const QByteArray &line : bytes.split('\n')) {
            // Text that ends with a line end splits into one empty last piece, which is not a
            // trace line.
            if (line.isEmpty())
                continue;
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
            if (error.error != QJsonParseError::NoError || !doc.isObject()) {
                qWarning("not a JSON object: %s", line.constData());
                // A placeholder keeps the line count and the indexes right, and makes any
                // comparison of event names fail visibly instead of skipping the bad line.
                lines.append(QJsonObject{{u"ev"_s, u"BROKEN"_s}});
                continue;
            }
            lines.append(doc.object());
        }
        return lines;
    }

    // Event names in the order written. A line without "ev" gives an empty string, so it still
    // takes its place in the comparison.
    QStringList traceEvents() const
    {
        QStringList events;
        for (const QJsonObject &line : traceLines())
            events << line.value("ev"_L1).toString();
        return events;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Row tag and function name together make the path distinct: row "info ok" of boxes writes
        // to "trace-info okboxes.jsonl". The tag is null in a test without rows and then adds
        // nothing.
        m_trace = m_dir.filePath(
            u"trace-%1.jsonl"_s.arg(QString::fromLatin1(QTest::currentDataTag()) +
                                    QString::fromLatin1(QTest::currentTestFunction())));
        // The service appends to a trace that is already there, so a leftover file would put
        // foreign lines in front of those a test expects.
        QFile::remove(m_trace);
    }
    // Runs even when a check has ended the test early. The tests install services that are local
    // objects, so the pointer must not stay installed after they are gone.
    void cleanup() { PromptService::install(nullptr); }

    // With nothing installed, each prompt gets the answer that changes least: a question is
    // declined and a choice is cancelled.
    void defaultServiceAnswersHarmlessly()
    {
        PromptService &service = PromptService::current();
        QCOMPARE(service.box(BoxKind::Error, QString(), QString()), Answer::Ok);
        QCOMPARE(service.box(BoxKind::YesNo, QString(), QString()), Answer::No);
        QCOMPARE(service.box(BoxKind::YesNoCancel, QString(), QString()), Answer::Cancel);
        // The initial text "x" must not come back as if the user had confirmed it; no value means
        // cancelled.
        QCOMPARE(service.input(QString(), QString(), u"x"_s, false), std::nullopt);
        QCOMPARE(service.chooseFile(FileKind::Open, QString(), QString(), QString()), QString());

        FixedAnswers fixed;
        PromptService::install(&fixed);
        QCOMPARE(&PromptService::current(), &fixed);
        PromptService::install(nullptr);
        // Tells the default from the service just removed, which would have answered Yes.
        QCOMPARE(PromptService::current().box(BoxKind::YesNo, QString(), QString()), Answer::No);
    }

    // Kinds and answers are held as int and cast back in boxes(). The failure column doubles as a
    // switch there: 0 expects no failure code at all.
    void boxes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("failure"); // 0: none
        QTest::addColumn<QStringList>("events");

        const int info = int(BoxKind::Info), yesNo = int(BoxKind::YesNo),
                  yesNoCancel = int(BoxKind::YesNoCancel), warning = int(BoxKind::Warning);
        const QStringList box{u"box"_s};
        const QStringList unanswered{u"unanswered"_s};
        // The box line is written first and the mismatch after it, because the box does get its
        // answer even though its text was not the expected one.
        const QStringList mismatch{u"box"_s, u"mismatch"_s};

        QTest::newRow("info ok") << info << R"({"box":"ok"})" << int(Answer::Ok) << 0 << box;
        QTest::newRow("yesno yes") << yesNo << R"({"box":"yes"})" << int(Answer::Yes) << 0 << box;
        QTest::newRow("yesnocancel cancel")
            << yesNoCancel << R"({"box":"cancel"})" << int(Answer::Cancel) << 0 << box;
        // boxes() always shows "Hesap bulunamadı: 120.01". It contains "bulunamadı", so this row
        // passes, but not "silindi", so the next one gives code 4 and still returns Ok.
        QTest::newRow("expect found")
            << warning << R"({"box":"ok","expect":"bulunamadı"})" << int(Answer::Ok) << 0 << box;
        QTest::newRow("expect not found")
            << warning << R"({"box":"ok","expect":"silindi"})" << int(Answer::Ok) << 4 << mismatch;
        // A reply that the box does not offer leaves it unanswered (its default stands).
        QTest::newRow("ok for a question")
            << yesNo << R"({"box":"ok"})" << int(Answer::No) << 3 << unanswered;
        QTest::newRow("cancel for yesno")
            << yesNo << R"({"box":"cancel"})" << int(Answer::No) << 3 << unanswered;
        // Cancel is here the default of a three-button box, not something the script said.
        QTest::newRow("input reply next")
            << yesNoCancel << R"({"input":"x"})" << int(Answer::Cancel) << 3 << unanswered;
        // An empty reply column means an empty script, not a script holding one empty line.
        QTest::newRow("used up") << info << QString() << int(Answer::Ok) << 3 << unanswered;
    }

    void boxes()
    {
        QFETCH(int, kind);
        QFETCH(QString, reply);
        QFETCH(int, answer);
        QFETCH(int, failure);
        QFETCH(QStringList, events);

        auto service = scripted(reply.isEmpty() ? QStringList() : QStringList{reply});
        const QString text = u"Hesap bulunamadı: 120.01"_s;
        QCOMPARE(int(service->box(BoxKind(kind), u"Uyarı"_s, text)), answer);

        QCOMPARE(service->failureCodes(), failure ? QList<int>{failure} : QList<int>());
        // A reply that does not fit stays in the queue for a later prompt, so code 3 leaves 1.
        // With code 4 the reply has been used and 0 are left, as when the script was empty from
        // the start.
        QCOMPARE(service->remainingReplies(), failure == 3 && !reply.isEmpty() ? 1 : 0);
        QCOMPARE(traceEvents(), events);
        // The first line is "box" or "unanswered" depending on the row, and both must carry the
        // title, text and kind of the box.
        const QJsonObject first = traceLines().value(0);
        QCOMPARE(first.value("title"_L1).toString(), u"Uyarı"_s);
        QCOMPARE(first.value("text"_L1).toString(), text);
        // Indexed by the value of BoxKind, so the order must follow the enum. A kind inserted in
        // the middle of the enum would shift the names.
        const QString kinds[] = {"info", "warning", "error", "yesno", "yesnocancel"};
        QCOMPARE(first.value("kind"_L1).toString(), kinds[kind]);
        // An unanswered box has no scripted answer to compare. The array below is indexed by the
        // value of Answer and must keep that order too.
        if (failure != 3) {
            const QString answers[] = {"ok", "yes", "no", "cancel"};
            QCOMPARE(first.value("answer"_L1).toString(), answers[answer]);
        }
    }

    // A null input means cancel and is distinct from an empty text, while a file choice is
    // cancelled with an empty path.
    void inputsAndFiles()
    {
        auto service = scripted({R"({"input":"120.01"})", R"({"input":null})",
                                 R"({"file":"/tmp/aktar.txt"})", R"({"file":""})"});
        QCOMPARE(service->input(u"Hesap"_s, u"Kodu"_s, QString(), false), u"120.01"_s);
        QCOMPARE(service->input(u"Hesap"_s, u"Kodu"_s, u"100"_s, false), std::nullopt);
        QCOMPARE(service->chooseFile(FileKind::Open, u"Aç"_s, QString(), QString()),
                 u"/tmp/aktar.txt"_s);
        QCOMPARE(service->chooseFile(FileKind::Save, u"Kaydet"_s, QString(), QString()), QString());
        QVERIFY(service->allConsumed());
        QVERIFY(service->failures().isEmpty());

        const QList<QJsonObject> lines = traceLines();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], (QJsonObject{{"ev", "input"},
                                        {"title", "Hesap"},
                                        {"prompt", "Kodu"},
                                        {"value", "120.01"},
                                        {"answer", "ok"}}));
        // For a cancelled input the trace shows the initial value, here "100"; for an answered
        // one, as in the line before, it shows the value given.
        QCOMPARE(lines[1], (QJsonObject{{"ev", "input"},
                                        {"title", "Hesap"},
                                        {"prompt", "Kodu"},
                                        {"value", "100"},
                                        {"answer", "cancel"}}));
        QCOMPARE(
            lines[2],
            (QJsonObject{
                {"ev", "file"}, {"kind", "open"}, {"title", "Aç"}, {"answer", "/tmp/aktar.txt"}}));
        QCOMPARE(
            lines[3],
            (QJsonObject{{"ev", "file"}, {"kind", "save"}, {"title", "Kaydet"}, {"answer", ""}}));
    }

    // Covers both texts that could leak: the scripted reply and the initial value shown in the
    // field. Both are looked for on the answered path and on the unanswered one.
    void maskedValuesNeverTraced()
    {
        auto service = scripted({R"({"input":"Gizli123"})"});
        // A box meets the password reply: unanswered, and the reply's value stays out.
        service->box(BoxKind::Info, u"Bilgi"_s, u"Hoş geldiniz"_s);
        // The input reply was not used up by the box, so the next call can still take it.
        QCOMPARE(service->failureCodes(), QList<int>{3});
        QCOMPARE(service->input(u"Şifre"_s, u"Şifre"_s, u"EskiSifre"_s, true), u"Gizli123"_s);
        // Replies used up: unanswered, the shown value stays out too.
        QCOMPARE(service->input(u"Şifre"_s, u"Tekrar"_s, u"EskiSifre"_s, true), std::nullopt);
        QCOMPARE(service->failureCodes(), (QList<int>{3, 3}));

        QCOMPARE(traceEvents(), (QStringList{"unanswered", "input", "unanswered"}));
        // The raw bytes are searched, not chosen members, so a leak in any member is found. Both
        // values are plain ASCII and would appear unescaped in the JSON.
        const QByteArray bytes = traceBytes();
        QVERIFY(!bytes.contains("Gizli123"));
        QVERIFY(!bytes.contains("EskiSifre"));
        // Index 1 is the answered input, between the two unanswered prompts. It still says "ok",
        // so a reader sees that an answer was given but not which.
        const QJsonObject masked = traceLines().at(1);
        QVERIFY(!masked.contains("value"_L1));
        QCOMPARE(masked.value("answer"_L1).toString(), u"ok"_s);
    }

    void repliesFile()
    {
        const QString path = m_dir.filePath(u"replies.jsonl"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Five lines: a box reply, a blank, a comment ending in CR LF, an input reply and a broken
        // line. Blanks and comments are not replies but do count for line numbers, so the broken
        // third reply is reported as 5.
        file.write("{\"box\":\"yes\"}\n\n# the account code\r\n{\"input\":\"Çek\"}\nnot json\n");
        file.close();

        ScriptedPromptService service(path, m_trace);
        // This service is not made by scripted(), so the hook has to be set here, before the
        // broken line is met.
        service.setFailureHook([](int, const QString &) {});
        QCOMPARE(service.box(BoxKind::YesNo, QString(), QString()), Answer::Yes);
        QCOMPARE(service.input(QString(), QString(), QString(), false), u"Çek"_s);
        // The broken line counts as a reply; it is kept until a prompt reaches it, not dropped on
        // reading.
        QCOMPARE(service.remainingReplies(), 1);
        // The broken line is reported by its line number when a prompt meets it.
        service.box(BoxKind::Info, QString(), QString());
        QCOMPARE(service.failureCodes(), QList<int>{3});
        QVERIFY2(service.failures().value(0).contains("reply 5"_L1),
                 qPrintable(service.failures().value(0)));
        QCOMPARE(traceLines().last().value("reply"_L1).toInt(), 5);
    }

    // The order a window reply's controls are filled in comes from its text, which
    // QJsonObject does not keep.
    void setKeysInWrittenOrder_data()
    {
        // QJsonObject returns its keys sorted, so a row whose written order differs from name
        // order, such as B before A, would fail if the keys were taken from the parsed object.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("set first")
            << R"({"set":{"B":1,"A":2},"window":"W"})" << QStringList{"B", "A"};
        QTest::newRow("after other members")
            << R"({"window":"W","press":"X","set":{"Z":"1","M":true,"A":null}})"
            << QStringList{"Z", "M", "A"};
        // The value of N is a}"{, with a brace on each side of a quote. Counting braces without
        // regard to strings and escapes would end the set too early. K and x belong to nested
        // values and must not be listed.
        QTest::newRow("values holding braces, quotes and lists")
            << "{\"window\":\"W\",\"set\":{\"N\":\"a}\\\"{,\",\"G\":[{\"K\":1},{\"K\":2}],"
               "\"C\":{\"x\":{}}}}"
            << QStringList{"N", "G", "C"};
        QTest::newRow("blanks everywhere")
            << "{ \"window\" : \"W\" ,\n \"set\" : { \"Y\" : 1 , \"X\" : 2 } }"
            << QStringList{"Y", "X"};
        // The raw string keeps the backslash, so the function receives the escape sequence and has
        // to decode it to Ç.
        QTest::newRow("escaped key") << R"({"set":{"\u00c7":1,"A":2}})" << QStringList{u"Ç"_s, "A"};
        // Only a "set" at the top level counts. The one inside "press" comes first in the text and
        // would give Q.
        QTest::newRow("a nested set is not the reply's")
            << R"({"window":"W","press":{"set":{"Q":1}},"set":{"B":1,"A":1}})"
            << QStringList{"B", "A"};
        QTest::newRow("no set") << R"({"window":"W","press":"X"})" << QStringList();
        QTest::newRow("empty set") << R"({"window":"W","set":{}})" << QStringList();
    }
    void setKeysInWrittenOrder()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QCOMPARE(memberKeysInOrder(text, u"set"_s), keys);
    }

    void windowReplyOnShowing()
    {
        // Keys not in name order: the controls are filled in the order written.
        auto service = scripted({R"({"window":"TFDeneme","set":{"EKodu":"120.01","CBTur":"Alacak",)"
                                 R"("ADI":"Kasa","CBAktif":true,"ETarih":"29.02.2008"},)"
                                 R"("press":"BtnKaydet"})"});
        // Declared after the service and so destroyed before it; windowClosed() is called below
        // while both still exist.
        EntryDialog dialog;
        QTimer::singleShot(UserInput::kGuardMs, &dialog, &QDialog::reject); // never hang on a fault
        // Called before exec(), which blocks until the dialog closes. The service can therefore
        // only prepare here and fill in the controls from the loop that exec() runs.
        service->windowShown(&dialog, true, 0);
        const int result = dialog.exec();
        service->windowClosed(&dialog, result);

        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(service->failures().isEmpty());
        QVERIFY(service->allConsumed());
        QCOMPARE(dialog.code->text(), u"120.01"_s);
        QCOMPARE(dialog.name->text(), u"Kasa"_s);
        QCOMPARE(dialog.kind->currentIndex(), 1);
        QVERIFY(dialog.active->isChecked());
        // Dates are written day.month.year. 29.02.2008 exists only because 2008 is a leap year,
        // and it differs from the starting date, so an untouched control would fail.
        QCOMPARE(dialog.date->date(), QDate(2008, 2, 29));
        // Entered as a user would: typed, then left for the next control.
        QCOMPARE(dialog.events, (QStringList{"EKodu", "EKodu finished", "CBTur"}));

        const QList<QJsonObject> lines = traceLines();
        QCOMPARE(lines.size(), 2);
        // The values of modal and mode are the arguments handed to windowShown().
        QCOMPARE(lines[0], (QJsonObject{{"ev", "open"},
                                        {"class", "QDialog"},
                                        {"name", "TFDeneme"},
                                        {"caption", "Deneme"},
                                        {"modal", true},
                                        {"mode", 0}}));
        QCOMPARE(lines[1],
                 (QJsonObject{
                     {"ev", "close"}, {"class", "QDialog"}, {"name", "TFDeneme"}, {"result", 1}}));
    }

    void windowReplyWhenAlreadyShowing_data()
    {
        QTest::addColumn<bool>("afterBox");
        QTest::newRow("first reply") << false;
        QTest::newRow("after a box") << true;
    }

    // The dialog is never announced through windowShown(), so the service has to find the visible
    // window by its object name.
    void windowReplyWhenAlreadyShowing()
    {
        QFETCH(bool, afterBox);
        EntryDialog dialog;
        dialog.show();
        QStringList replies{R"({"window":"TFDeneme","set":{"EKodu":"320"},"press":"BtnKaydet"})"};
        if (afterBox)
            replies.prepend(R"({"box":"ok"})");
        // Made after the dialog is shown, so the window reply at the head of the script already
        // has its target.
        auto service = scripted(replies);
        if (afterBox) {
            QCOMPARE(service->box(BoxKind::Info, QString(), QString()), Answer::Ok);
            // Taken from the event loop, not inside the prompt that the program is still in.
            QCOMPARE(dialog.code->text(), QString());
        }
        // Spins the event loop until the dialog closes or the time limit passes. The reply is
        // carried out in this wait, and its press on BtnKaydet hides the dialog.
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.code->text(), u"320"_s);
        QVERIFY(service->allConsumed());
        QVERIFY(service->failures().isEmpty());
    }

    void windowReplyWaitsForModalWindowAbove()
    {
        // The main window's reply waits until the modal window opened over it has closed.
        QMainWindow main;
        main.setObjectName(u"TFMain"_s);
        // Counts presses of the third reply's action, and is what the test waits for.
        int mainPressed = 0;
        auto *open = main.menuBar()->addAction(u"Aç"_s);
        open->setObjectName(u"AAc"_s);
        auto *other = main.menuBar()->addAction(u"Diğer"_s);
        other->setObjectName(u"ADiger"_s);
        connect(other, &QAction::triggered, this, [&] { ++mainPressed; });
        QStringList order;
        auto service = scripted({R"({"window":"TFMain","press":"AAc"})",
                                 R"({"window":"TFDeneme","press":"BtnKaydet"})",
                                 R"({"window":"TFMain","press":"ADiger"})"});
        // Connected after the service is made, since the slot uses it. The slot blocks in exec(),
        // so the second reply has to be carried out while the action started by the first one is
        // still running.
        connect(open, &QAction::triggered, this, [&] {
            EntryDialog dialog;
            QTimer::singleShot(UserInput::kGuardMs, &dialog, &QDialog::reject);
            service->windowShown(&dialog, true, 0);
            const int result = dialog.exec();
            order << u"exec returned"_s;
            // The event loop turns here with the dialog already closed but windowClosed() not yet
            // called. A service that watched only for visible modal windows would press ADiger in
            // this gap, and "other" would land before "after exec".
            QTest::qWait(100); // the code after exec() still runs before the next reply
            order << u"after exec"_s;
            service->windowClosed(&dialog, result);
        });
        // A second slot on the same signal. Slots run in the order connected, and both have
        // finished by the time the wait below sees the count.
        connect(other, &QAction::triggered, this, [&] { order << u"other"_s; });
        main.show();
        QTRY_COMPARE(mainPressed, 1);
        QCOMPARE(order, (QStringList{"exec returned", "after exec", "other"}));
        QVERIFY(service->failures().isEmpty());
    }

    // In each row the script has nothing for the modal window. Without a failure the program would
    // sit in exec() for good.
    void modalWindowWithoutReply_data()
    {
        QTest::addColumn<QStringList>("replies");
        QTest::newRow("used up") << QStringList();
        QTest::newRow("another window next") << QStringList{R"({"window":"TFMain","press":"X"})"};
        QTest::newRow("box next") << QStringList{R"({"box":"ok"})"};
    }

    void modalWindowWithoutReply()
    {
        QFETCH(QStringList, replies);
        auto service = scripted(replies);
        EntryDialog dialog;
        QTimer::singleShot(UserInput::kGuardMs, &dialog, &QDialog::reject); // never hang
        // Replaces the hook set by scripted(). The failure may be raised inside windowShown(),
        // before exec() has started, and a reject() at that point would be lost when exec() shows
        // the dialog. The zero timer puts it off until the loop of exec() runs.
        service->setFailureHook(
            [&dialog](int, const QString &) { QTimer::singleShot(0, &dialog, &QDialog::reject); });
        service->windowShown(&dialog, true, 2);
        // A box next may be what the window asks while it opens: it fails once the window is
        // shown and has not asked it.
        service->windowClosed(&dialog, dialog.exec());
        QCOMPARE(service->failureCodes(), QList<int>{3});
        const QJsonObject line = traceLines().value(1);
        QCOMPARE(line.value("ev"_L1).toString(), u"unanswered"_s);
        QCOMPARE(line.value("name"_L1).toString(), u"TFDeneme"_s);
        // A window shown in a tab does not hold the program: no reply needed.
        EntryDialog tab;
        // Renamed so that its name differs from that of the dialog tested above.
        tab.setObjectName(u"TFSekme"_s);
        // Not modal, so the list of codes must still hold just the one 3 from before.
        service->windowShown(&tab, false, 1);
        QCOMPARE(service->failureCodes(), QList<int>{3});
    }

    void boxWhileOpening_data()
    {
        QTest::addColumn<bool>("refused"); // the window closes itself on its box
        QTest::newRow("told, then used") << false;
        QTest::newRow("refused while opening") << true;
    }

    // A modal window that asks or tells something while it opens: the answer comes first,
    // then the window's own reply, none when it closes itself on it.
    void boxWhileOpening()
    {
        QFETCH(bool, refused);
        QStringList replies{R"({"box":"ok","expect":"Şube Seçiniz"})"};
        // When the window refuses to open, the script has no reply for it. A service that demanded
        // one anyway would report code 3.
        if (!refused)
            replies << R"({"window":"TFDeneme","set":{"EKodu":"7"},"press":"BtnKaydet"})";
        auto service = scripted(replies);
        EntryDialog dialog;
        QTimer::singleShot(UserInput::kGuardMs, &dialog, &QDialog::reject); // never hang
        // Fires in the first turns of the loop inside exec(), after windowShown(). It plays the
        // part of a window that asks something while opening, when the head of the script is a box
        // reply and not yet the window's own.
        QTimer::singleShot(0, &dialog, [&] {
            service->box(BoxKind::Warning, QString(), u"Şube Seçiniz"_s);
            if (refused)
                dialog.reject();
        });
        service->windowShown(&dialog, true, 0);
        const int result = dialog.exec();
        service->windowClosed(&dialog, result);
        QTRY_VERIFY(service->allConsumed());
        QCOMPARE(service->failures(), QStringList());
        // Rejected shows that the dialog closed itself on the box; Accepted shows that the second
        // reply pressed the save button.
        QCOMPARE(result, int(refused ? QDialog::Rejected : QDialog::Accepted));
        QCOMPARE(dialog.code->text(), refused ? QString() : u"7"_s);
    }

    void boxWhileOpeningThenNoReply()
    {
        // Answered, the window still open, and the next reply is not the window's.
        auto service = scripted({R"({"box":"ok"})", R"({"window":"TFMain","press":"X"})"});
        EntryDialog dialog;
        QTimer::singleShot(UserInput::kGuardMs, &dialog, &QDialog::reject);
        QTimer::singleShot(0, &dialog, [&] { service->box(BoxKind::Info, QString(), QString()); });
        // Rejecting at once works here, unlike in modalWindowWithoutReply: the failure can come
        // only after the box was answered, which happens inside exec().
        service->setFailureHook([&dialog](int, const QString &) { dialog.reject(); });
        service->windowShown(&dialog, true, 0);
        service->windowClosed(&dialog, dialog.exec());
        // Exactly one failure. The box reply was right for its prompt and must not be reported as
        // well.
        QCOMPARE(service->failureCodes(), QList<int>{3});
    }

    // A press is either a path of captions joined by ">", a single caption or an action's object
    // name. Captions are compared without the "&" that marks the access key, so "&Sistem" is found
    // as "Sistem".
    void press_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("triggered"); // empty: a mismatch
        QTest::newRow("menu path") << "Sistem>Şifre Değiştirme"
                                   << "ASifre";
        QTest::newRow("three levels") << "Sistem>Yedek>Al"
                                      << "AYedekAl";
        QTest::newRow("tool bar caption") << "Kapat"
                                          << "AKapat";
        QTest::newRow("action by name") << "AKapat"
                                        << "AKapat";
        // The caption is "&Kullanıcılar", a tab and "Ctrl+K"; the part from the tab on is not part
        // of the name.
        QTest::newRow("shortcut text ignored") << "Sistem>Kullanıcılar"
                                               << "AKullanici";
        QTest::newRow("no such item") << "Sistem>Yok"
                                      << "";
        QTest::newRow("disabled item") << "Sistem>Kilitli"
                                       << "";
        QTest::newRow("hidden by rights") << "Sistem>Gizli"
                                          << "";
        // A menu the program hides (a setting off) hides its items: none is pressed, by
        // path or by name, unless a tool bar shows it too.
        QTest::newRow("item of a hidden menu") << "Günlük Gelirler>Liste"
                                               << "";
        QTest::newRow("item of a hidden menu by name") << "AGunlukListe"
                                                       << "";
        QTest::newRow("item of a menu in a hidden menu") << "Günlük Gelirler>Rapor>Aylık"
                                                         << "";
        // The same action sits in the hidden menu and on the visible tool bar, and one visible
        // place is enough.
        QTest::newRow("item of a hidden menu also on the tool bar") << "AGunlukOzet"
                                                                    << "AGunlukOzet";
    }

    void press()
    {
        QFETCH(QString, press);
        QFETCH(QString, triggered);

        QMainWindow main;
        main.setObjectName(u"TFMain"_s);
        QStringList fired;
        // The main window owns each action wherever it is shown, so an action can be put in a menu
        // and on a tool bar. The name is captured by value because the slot runs after this call
        // has returned.
        const auto addAction = [&](QWidget *to, const QString &text, const QString &name) {
            auto *action = new QAction(text, &main);
            action->setObjectName(name);
            to->addAction(action);
            connect(action, &QAction::triggered, this, [&fired, name] { fired << name; });
            return action;
        };
        QMenu *system = main.menuBar()->addMenu(u"&Sistem"_s);
        addAction(system, u"Şifre &Değiştirme"_s, u"ASifre"_s);
        addAction(system, u"&Kullanıcılar\tCtrl+K"_s, u"AKullanici"_s);
        addAction(system, u"Kilitli"_s, u"AKilitli"_s)->setEnabled(false);
        addAction(system, u"Gizli"_s, u"AGizli"_s)->setVisible(false);
        QMenu *backup = system->addMenu(u"&Yedek"_s);
        addAction(backup, u"&Al"_s, u"AYedekAl"_s);
        QToolBar *tools = main.addToolBar(u"Araçlar"_s);
        addAction(tools, u"&Kapat"_s, u"AKapat"_s);
        QMenu *daily = main.menuBar()->addMenu(u"Günlük Gelirler"_s);
        addAction(daily, u"Liste"_s, u"AGunlukListe"_s);
        // The submenu is not hidden itself, only the menu above it, so looking at the item and its
        // direct menu is not enough to refuse it.
        addAction(daily->addMenu(u"Rapor"_s), u"Aylık"_s, u"AGunlukAylik"_s);
        tools->addAction(addAction(daily, u"Özet"_s, u"AGunlukOzet"_s));
        // Hides the menu's entry in the menu bar. The actions inside keep their own visible state,
        // which is why that state alone cannot decide whether a user could reach them.
        daily->menuAction()->setVisible(false);
        main.show();

        // Built through QJsonDocument so that the caption is escaped correctly whatever it holds.
        auto service = scripted(
            {QString::fromUtf8(QJsonDocument(QJsonObject{{"window", "TFMain"}, {"press", press}})
                                   .toJson(QJsonDocument::Compact))});
        // A reply that fails is used up as well, so this wait ends for both outcomes, and the list
        // of fired actions tells them apart.
        QTRY_VERIFY(service->allConsumed());
        QCOMPARE(fired, triggered.isEmpty() ? QStringList() : QStringList{triggered});
        QCOMPARE(service->failureCodes(), triggered.isEmpty() ? QList<int>{4} : QList<int>());
        if (triggered.isEmpty())
            QCOMPARE(traceEvents(), QStringList{"mismatch"});
    }

    // "appended" is the number of rows left in the model after the reply, which is not always zero
    // on failure: see the row that is refused halfway.
    void gridRows_data()
    {
        QTest::addColumn<QString>("through"); // "model", "proxy", "none"
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("appended");
        QTest::addColumn<int>("failure");
        const QString rows = R"([{"HESAP":"100","BORC":10},{"HESAP":"120.01","BORC":2.5}])";
        QTest::newRow("model") << "model" << rows << 2 << 0;
        QTest::newRow("through a proxy") << "proxy" << rows << 2 << 0;
        QTest::newRow("plain model") << "none" << rows << 0 << 4;
        // The first line has HESAP and is added, the second lacks it and is refused. The first
        // stays, giving 1 row together with code 4.
        QTest::newRow("row refused") << "model"
                                     << R"([{"HESAP":"100"},{"BORC":1}])" << 1 << 4;
        QTest::newRow("not a list") << "model"
                                    << R"({"HESAP":"100"})" << 0 << 4;
    }

    void gridRows()
    {
        QFETCH(QString, through);
        QFETCH(QString, rows);
        QFETCH(int, appended);
        QFETCH(int, failure);

        QDialog window;
        window.setObjectName(u"TFMUHFIS"_s);
        auto *layout = new QVBoxLayout(&window);
        auto *grid = new QTableView(&window);
        grid->setObjectName(u"DBG"_s);
        layout->addWidget(grid);
        LinesModel lines;
        QStandardItemModel plain;
        QSortFilterProxyModel proxy;
        // The proxy does not implement ScriptableGrid itself, so the service has to go through to
        // the source model to find it.
        proxy.setSourceModel(&lines);
        // The casts give the branches one common pointer type, which the conditional operator
        // needs.
        grid->setModel(through == "none"_L1    ? static_cast<QAbstractItemModel *>(&plain)
                       : through == "proxy"_L1 ? static_cast<QAbstractItemModel *>(&proxy)
                                               : &lines);
        window.show();

        // There is no "press", so the window stays open and the reply ends with the last row.
        auto service = scripted({R"({"window":"TFMUHFIS","set":{"DBG":)" + rows + "}}"});
        QTRY_VERIFY(service->allConsumed());
        // Counted on lines in every row. With the plain model it is not attached to the grid and
        // must stay at 0.
        QCOMPARE(lines.rowCount(), appended);
        QCOMPARE(service->failureCodes(), failure ? QList<int>{failure} : QList<int>());
        if (appended == 2) {
            QCOMPARE(lines.item(1, 0)->text(), u"120.01"_s);
            // BORC was the JSON number 2.5 and has become text on its way through the model.
            QCOMPARE(lines.item(1, 1)->text(), u"2.5"_s);
        }
    }

    // Each row breaks a different rule: an unknown name, an unknown item text, a number taken as
    // an index beyond the two items, a date not written day.month.year, and a control that takes
    // no input.
    void controlMismatches_data()
    {
        QTest::addColumn<QString>("set");
        QTest::newRow("no such control") << R"({"EYok":"1"})";
        QTest::newRow("no such combo item") << R"({"CBTur":"Yok"})";
        QTest::newRow("combo index out of range") << R"({"CBTur":5})";
        QTest::newRow("not a date") << R"({"ETarih":"2008-01-31"})";
        QTest::newRow("disabled control") << R"({"EKodu":"1"})";
    }

    void controlMismatches()
    {
        QFETCH(QString, set);
        EntryDialog dialog;
        // Disabled in every row, but only the last one addresses it, so the other rows fail for
        // their own reason.
        dialog.code->setEnabled(false);
        dialog.show();
        auto service =
            scripted({R"({"window":"TFDeneme","set":)" + set + R"(,"press":"BtnKaydet"})"});
        QTRY_VERIFY(service->allConsumed());
        QCOMPARE(service->failureCodes(), QList<int>{4});
        // The reply stops at the fault: nothing is pressed.
        QVERIFY(dialog.isVisible());
        // windowShown() was not called, so there is no "open" line and the mismatch comes first.
        const QJsonObject line = traceLines().value(0);
        QCOMPARE(line.value("ev"_L1).toString(), u"mismatch"_s);
        QCOMPARE(line.value("window"_L1).toString(), u"TFDeneme"_s);
    }

    void waitThenQuit()
    {
        auto service = scripted({R"({"wait":150})", R"({"quit":true})"});
        bool quit = false;
        // Takes the place of really quitting, which would end the event loop this test depends on.
        service->setQuitHook([&quit] { quit = true; });
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY(quit);
        // The wait may begin before the clock does, and timers are not exact, so 140 is accepted
        // for a wait of 150.
        QVERIFY2(clock.elapsed() >= 140, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(service->allConsumed());
    }

    // box() is called with a wait at the head of the script. It must let the 100 ms pass inside
    // the call and then take the next reply, not report the wait as a reply that does not fit. The
    // limit of 90 leaves room for timer accuracy.
    void waitBeforePromptRunsFirst()
    {
        auto service = scripted({R"({"wait":100})", R"({"box":"yes"})"});
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(service->box(BoxKind::YesNo, QString(), QString()), Answer::Yes);
        QVERIFY(clock.elapsed() >= 90);
        QVERIFY(service->failures().isEmpty());
    }

    void traceAppendsEveryEvent()
    {
        {
            // The inner block closes the file, so its line is on disk before the service opens the
            // same path.
            QFile file(m_trace);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"ev\":\"earlier\"}\n");
        }
        auto service = scripted({});
        service->statusText(2, u"Dönem: 2008"_s);
        // Written at once, not when the service goes.
        QCOMPARE(traceEvents(), (QStringList{"earlier", "status"}));
        QCOMPARE(traceLines().at(1),
                 (QJsonObject{{"ev", "status"}, {"panel", 2}, {"text", "Dönem: 2008"}}));
        QVERIFY(traceBytes().contains("\"ev\":\"status\""));
        // The earlier line is still there byte for byte, and the new one starts on a line of its
        // own in compact form.
        QVERIFY(traceBytes().startsWith("{\"ev\":\"earlier\"}\n{\"ev\":"));
    }

    void fromEnvironment()
    {
        // Values inherited from the shell would change the outcome. With neither variable set,
        // nothing is made and the result is null.
        qunsetenv("OMK_UI_REPLIES");
        qunsetenv("OMK_UI_TRACE");
        QCOMPARE(ScriptedPromptService::installFromEnvironment(), nullptr);

        // Trace only: the installed service still answers; its answers are recorded.
        FixedAnswers fixed;
        // Has to be installed first: the recording service passes prompts on to the one installed
        // when it is made.
        PromptService::install(&fixed);
        qputenv("OMK_UI_TRACE", QFile::encodeName(m_trace));
        // The caller owns the service returned, although it is also the one installed.
        std::unique_ptr<ScriptedPromptService> recording(
            ScriptedPromptService::installFromEnvironment());
        QVERIFY(recording);
        QVERIFY(recording->isRecording());
        QCOMPARE(&PromptService::current(), recording.get());
        // Yes can only have come from FixedAnswers, as the default service says No to this kind.
        QCOMPARE(PromptService::current().box(BoxKind::YesNo, u"Soru"_s, QString()), Answer::Yes);
        QCOMPARE(PromptService::current().input(QString(), QString(), QString(), true),
                 u"Gizli123"_s);
        PromptService::current().statusText(0, u"Hazır"_s);
        // Destroyed before the scripted service is made, so the two do not write to the trace at
        // the same time.
        recording.reset();
        QCOMPARE(traceEvents(), (QStringList{"box", "input", "status"}));
        QCOMPARE(traceLines().at(0).value("answer"_L1).toString(), u"yes"_s);
        QVERIFY(!traceBytes().contains("Gizli123"));

        // Replies set: scripted.
        const QString replies = m_dir.filePath(u"env-replies.jsonl"_s);
        QFile file(replies);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"box\":\"no\"}\n");
        file.close();
        // The trace variable is still set, so both are now present, and the replies decide that
        // the service is scripted and not recording.
        qputenv("OMK_UI_REPLIES", QFile::encodeName(replies));
        std::unique_ptr<ScriptedPromptService> service(
            ScriptedPromptService::installFromEnvironment());
        // Cleared right after use and before the checks, since a failing check returns from the
        // function and would leave them set for the rest of the process.
        qunsetenv("OMK_UI_REPLIES");
        qunsetenv("OMK_UI_TRACE");
        QVERIFY(service);
        QVERIFY(!service->isRecording());
        QCOMPARE(PromptService::current().box(BoxKind::YesNo, QString(), QString()), Answer::No);
        // The answer No alone proves little, as the default service gives it too; the used-up
        // reply shows that it came from the script.
        QVERIFY(service->allConsumed());
        // Three recorded events and the one scripted box, since the second service adds to the
        // trace of the first.
        QCOMPARE(traceEvents().size(), 4);
    }
};

// Creates the QApplication that the widgets need and runs the tests. The moc output is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestScriptedPrompts)
#include "tst_scriptedprompts.moc"
