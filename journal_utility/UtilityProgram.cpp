#include "UtilityProgram.h"

#include <QApplication>

#include "ProgramProfile.h"
#include "ReportWindows.h"
#include "ShellForms.h"
#include "TFDM.h"
#include "TFMesajAdo.h"
#include "TFSDM.h"
#include "TFYevmiyeNo.h"
#include "framework/TFManualAdo.h"
#include "users/TFYetkiTAdo.h"
#include "forms/BaseForms.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "phonebook/TFRehber.h"

using namespace Qt::StringLiterals;

namespace JournalUtility {

ProgramProfile Profile()
{
    ProgramProfile profile;
    profile.title = u"OMK 2005"_s;
    profile.listSizeKey = u"Liste Açılış Max Kayit Sayisi"_s;
    profile.listSizeDefault = u"100"_s;
    profile.keepsSettingsInMemory = false;
    profile.readsConnectionKeys = true;
    // The table name stays within LOG's 15 characters, which both programs write.
    profile.logEntryWidths = {15, 15, 10, 25, 100};
    profile.logsWholeLines = true;
    profile.logsRateChanges = true;
    profile.repairsColumnsOfStatement = true;
    profile.opensFormsAsOlderBuild = true;
    profile.formsLogEveryChange = true;
    profile.datasetsAsOlderBuild = true;
    profile.costCentreStatementsOfDataModule = true;
    // The base forms and their small windows as the older build has them.
    profile.listNameSearchByWideSetting = true;
    profile.listPhoneBookKey = true;
    profile.phoneBookThroughModalOpener = true;
    profile.listPrintsAllFields = true;
    profile.listSizeOfWholeFormName = true;
    profile.listWithoutStatusPictures = true;
    profile.entryListGoesToGrid = true;
    profile.reportChooserStartsOnFirst = true;
    profile.entryWithoutSaveAndPrint = true;
    profile.linesEntrySavesAsItStands = true;
    profile.rightsClickFlipsSelectedRows = true;
    profile.userGroupsOfUngroupedUsers = true;
    profile.reportChooserStaysOpen = true;
    profile.reportsAsOlderBuild = true;
    profile.voucherHeadNumber = ProgramProfile::VoucherHeadNumber::BranchPattern;
    profile.registerWindows = [] {
        registerBaseForms();
        registerShellForms();
        // The report host and its preview, for the books.
        registerReportWindows();
        // Under its class's own name, so that the main program's window of that name, which
        // this program does not register, keeps its name too.
        FormRegistry::instance().add(u"TFYevmiyeNo"_s, [] { return new TFYevmiyeNo; });
        // The message list, the rights editor and the help topics on the list form family, and the phone book
        // the list forms' keys open.
        FormRegistry::instance().add(u"TFMesaj"_s, [] { return new TFMesajAdo; });
        FormRegistry::instance().add(u"TFYetkiT"_s, [] { return new TFYetkiTAdo; });
        FormRegistry::instance().add(u"TFManual"_s, [] { return new TFManualAdo; });
        FormRegistry::instance().add<TFRehber>();
    };
    return profile;
}

JournalNumbering::Policy NumberingPolicy(const QString &branchCode)
{
    JournalNumbering::Policy p;
    p.oneBranch = true;
    p.branch = branchCode;
    p.kinds = JournalNumbering::KindOrder::CollectionsFirst;
    p.logRecord = JournalNumbering::LogRecord::VoucherDate;
    p.offersNumberReplacement = false;
    return p;
}

int Run(QApplication &app)
{
    TFDM dm;
    TFYevmiyeNo window;
    QObject::connect(&window, &TFYevmiyeNo::programEnd, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.Start();
    const int result = app.exec();
    Forms::ProgramEnding = true;
    Forms::CloseShownForms();
    return result;
}

} // namespace JournalUtility
