#pragma once
#include <functional>
#include <QString>

// What one program of the suite is, built by its main() and handed to the shared start: its
// identity values, the facts in which the programs differ, the windows it registers and
// whether its start may bring the company database up to its schema. The shared core reads
// the running program's profile through current(); until a start sets one, that is a profile
// with the identity values both programs share.
struct ProgramProfile
{
    // The application title, shown in the title of every message box.
    QString title;
    // The Database.Ini section that holds the company file of the file kind.
    QString programKey = QStringLiteral("OMK");
    // The empty company file copied for a new company of the file kind.
    QString templateDatabaseName = QStringLiteral("RawOMK.MDB");
    // CONFIG.PROGNAME of every settings row and the prefix of the menu language files; both
    // programs use the same, so they share their settings.
    QString settingsPrefix = QStringLiteral("OMK ");
    // The program kind number of the suite.
    int kind = 1024;

    // A query report over invoices, current-account movements or cheque slips shows only the
    // rows of the user's branch.
    bool branchOnlyDocumentReports = true;

    // The setting of how many rows a list opens with: section "DataSet", this key and default.
    QString listSizeKey = QStringLiteral("Listelerde Std Kayit Sayisi");
    QString listSizeDefault = QStringLiteral("1000");
    // Settings may be kept in memory ("Sistem"/"Parametreleri Hafızada Tut"); without, every
    // read goes to CONFIG and the ini file, so a change made elsewhere is seen at once.
    bool keepsSettingsInMemory = true;
    // The database choice reads (and writes when missing) Database.Ini's "DB" keys
    // "Connection Timeout" and "Keep Connection ".
    bool readsConnectionKeys = false;

    // How much of each value a change-log row of WriteLogEntry keeps.
    struct LogEntryWidths
    {
        int table = 15, user = 5, operation = 25, record = 25, change = 100;
    };
    LogEntryWidths logEntryWidths;
    // A dataset's change-log row keeps every field's line, however long; otherwise lines of
    // 1000 characters or more are left out.
    bool logsWholeLines = false;

    // Registers the windows the program can open with the open-form routine (the main window,
    // which carries the menus, among them); empty for a program without windows of its own yet.
    std::function<void()> registerWindows;
    // Whether a start may bring a company database made by an older program up to this
    // program's schema. A program that may not refuses such a database and leaves its schema as
    // it is.
    bool upgradesSchema = false;

    // The running program's profile, and its setting by the shared start.
    static const ProgramProfile &current();
    static void use(const ProgramProfile &profile);
};
