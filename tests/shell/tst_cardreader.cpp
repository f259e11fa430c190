// The school card reader of the main window over a pseudo-terminal pair: the port opens at the
// start only when card reading is on, a receipt shows on the status bar from its fifth byte,
// fewer than eight bytes wait for more, and closing the window closes the port.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QSerialPort>
#include <QTest>

#include "MainModes.h"
#include "MainWindowTestSupport.h"

using namespace Qt::StringLiterals;

using namespace MainTest;

namespace {

// The master side of a pseudo-terminal; the slave is the card reader's serial device.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~PseudoTerminal()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    QString slave() const { return m_slave; }
    bool write(const QByteArray &bytes)
    {
        return ::write(m_master, bytes.constData(), bytes.size()) == bytes.size();
    }

private:
    int m_master = -1;
    QString m_slave;
};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

class tst_CardReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerSchemaOnce(); }
    void init()
    {
        reset();
        standInLogin();
    }
    void cleanup() { reset(); }

    void receiptsGoToTheStatusBar();
    void portStaysClosedWithoutCardReading();
};

void tst_CardReader::receiptsGoToTheStatusBar()
{
    PseudoTerminal pty;
    QVERIFY(!pty.slave().isEmpty());
    MainCompany c;
    c.setting(u"Okul"_s, u"Satışta Kart Oku"_s, u"1"_s);
    c.sdm.WriteStationConfig(u"Okul"_s, u"Kart Okuyucu Portu"_s, pty.slave());
    QVERIFY(c.start());
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    TFMain &w = *c.w;
    QVERIFY(w.CP->isOpen());
    QCOMPARE(w.CP->baudRate(), 9600);
    w.WriteStatus(0, QString());
    // The window that takes card numbers (the sale screen) gets each receipt's number.
    QStringList numbers;
    CardNumberRead = [&](const QString &number) { numbers << number; };

    // Seven bytes are no receipt yet; the eighth completes it.
    QVERIFY(pty.write(bytes({0, 1, 2, 3, 4, 5, 6})));
    QTest::qWait(200);
    QCOMPARE(w.StatusText(0), QString());
    QVERIFY(pty.write(bytes({7})));
    QTRY_VERIFY(!w.StatusText(0).isEmpty());
    const QRegularExpression receipt(u"^\\d\\d:\\d\\d:\\d\\d: 4 5 6 7$"_s);
    QVERIFY2(receipt.match(w.StatusText(0)).hasMatch(), qPrintable(w.StatusText(0)));

    // The next receipt replaces it; byte values are written in decimal.
    QVERIFY(pty.write(bytes({9, 9, 9, 9, 200, 32, 0, 255, 10, 13})));
    QTRY_VERIFY(w.StatusText(0).endsWith(u": 200 32 0 255 10 13"_s));
    QCOMPARE(numbers, QStringList({u"4 5 6 7"_s, u"200 32 0 255 10 13"_s}));
    CardNumberRead = nullptr;

    c.co.reply({uR"({"box":"yes"})"_s});
    w.close();
    QVERIFY2(c.co.promptsClean(), qPrintable(c.why()));
    QVERIFY(!w.CP->isOpen());
}

void tst_CardReader::portStaysClosedWithoutCardReading()
{
    PseudoTerminal pty;
    MainCompany c;
    c.sdm.WriteStationConfig(u"Okul"_s, u"Kart Okuyucu Portu"_s, pty.slave());
    QVERIFY(c.start());
    QVERIFY(!c.w->CP->isOpen());
    // Closing a port that never opened is harmless.
    c.co.reply({uR"({"box":"yes"})"_s});
    c.w->close();
    QVERIFY(!c.w->isVisible());
}

QTEST_MAIN(tst_CardReader)
#include "tst_cardreader.moc"
