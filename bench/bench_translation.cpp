// A window's showing for a user of another language next to the same showing in Turkish:
// the users window (a base entry form with its menu, list and record page), made and shown
// anew each time as the open-form routine does, with its language files already written by a
// first showing. File kind (the showing reads no company data of its own).
//
//   bench_translation [showings]
#include <QApplication>
#include <QDialog>
#include <cstdio>

#include "BenchTiming.h"
#include "ShellForms.h"
#include "ShellHooks.h"
#include "TestDb.h"
#include "forms/FormRegistry.h"
#include "AllSubsystems.h"

using namespace Qt::StringLiterals;

namespace {

qint64 showings(int count)
{
    return BenchTiming::best(3, [count] {
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<QDialog> w(FormRegistry::instance().create(u"TFUser"_s));
            w->show();
            w->hide();
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerCompanySchema();
    registerShellForms();
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50;
    TestCompany co(DbKind::File);
    TFSDM &sdm = co.createSdm();
    installShellHooks(sdm);
    sdm.UserLevel = 7;
    const qint64 turkish = showings(count);
    sdm.UiLanguage = u"ENGLISH"_s;
    sdm.UiNotTurkish = true;
    showings(1); // writes the language files
    const qint64 english = showings(count);
    std::printf("sqlite    %d showings of TFUser: Turkish %lld ms, English %lld ms (%.2f x)\n",
                count, turkish, english, BenchTiming::ratio(english, turkish));
    BenchTiming::reportRatio(DbKind::File, u"TFUser showing: English / Turkish"_s,
                             BenchTiming::ratio(english, turkish));
    return 0;
}
