#pragma once
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The smallest screen a workstation has, 1024×768, for a test program run offscreen (whose own
// screen is smaller); on a display the display's screen counts. Made before the application.
class WorkstationScreen
{
public:
    WorkstationScreen()
    {
        if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
            return;
        const QString config = m_dir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens":[{"name":"OMK","x":0,"y":0,"width":1024,"height":768}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }

private:
    QTemporaryDir m_dir;
};

// QTEST_MAIN on the workstation's screen.
#define OMK_TEST_MAIN_ON_WORKSTATION_SCREEN(TestObject)                                            \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        WorkstationScreen screen;                                                                  \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
