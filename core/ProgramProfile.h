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

    // The shared module's rates of a currency (DOVIZISL) write a change-log row of their own
    // after each post that added a rate or changed one, when "Sistem"/"Log Tutma Aktif" is
    // not "0".
    bool logsRateChanges = false;

    // The repair of a dataset's missing columns (AddMissingColumns) reads the dataset's own
    // statement when it has one (else its table name; neither: "Tablo Adı Bulunamadı") and
    // adds the columns to the table named after that statement's "FROM "; otherwise it reads
    // and repairs the dataset's table name.
    bool repairsColumnsOfStatement = false;

    // The openers as the older build of the base forms has them. The open-form routine counts
    // only the TFStdAdo family as list windows (a TFStdDev window opens as any other window:
    // by the update right, its caption recorded), adds no branch condition to a list's filter
    // and turns every window's page control "PC" to the start mode's page; the modal opener
    // checks the rights of the TFStdDao and TFStdAdo families only, not of the small dialogs.
    bool opensFormsAsOlderBuild = false;

    // The older build of the self-building dataset: the filter is used as it stands (no
    // parentheses, no user or branch parts, no filter options, no branch of the connection)
    // and the dataset's own before-open event runs after the statement is built, so that a
    // handler that sets a statement replaces the built one.
    bool datasetsAsOlderBuild = false;
    // The main data module's cost-centre datasets make their own statements over the view
    // HESAPISL2 as they open (the lines of the current cost centre with a carry-forward row,
    // and its months); otherwise the cost-centre window gives them theirs.
    bool costCentreStatementsOfDataModule = false;

    // The base forms log every change they make, not only a save: a copy ("COGALT") once its
    // values are in, each deleted record ("SIL") of the list or the detail, and a deleted line
    // ("SILME").
    bool formsLogEveryChange = false;

    // The older build of the base forms and of the small windows on them, one fact each (a
    // program that has the older build sets them all).
    // A list form's name search on MADI1 is the wide one ("Onburo"/"Listede Isim Ararken
    // Icinde Benzerleri de de Goster"), MADI2 named whether or not the list has it.
    bool listNameSearchByWideSetting = false;
    // A list form's Ctrl+Shift+F11 shows the phone book.
    bool listPhoneBookKey = false;
    // A list form's "Telefon Rehberi" shows the phone book TFRehber through the modal opener.
    bool phoneBookThroughModalOpener = false;
    // A list form's "&Listele" prints the list with all its dataset's fields, not the shown
    // columns only.
    bool listPrintsAllFields = false;
    // A list form's window size is read from the layout file of the whole form name, not of
    // its first eight characters.
    bool listSizeOfWholeFormName = false;
    // A list form shows no pictures of the rights switch and the change log.
    bool listWithoutStatusPictures = false;
    // An entry form's "&Listele" only goes to the shown page's grid.
    bool entryListGoesToGrid = false;
    // An entry form's "Ya&zdır" chooser starts on the first report, not on the workstation's
    // default of the form.
    bool reportChooserStartsOnFirst = false;
    // An entry form has no save-and-print, neither its button nor its key.
    bool entryWithoutSaveAndPrint = false;
    // Entering an entry form's lines grid saves a new record as it stands (no mandatory-field
    // check, a failure told in an information box) and does not take it back into edit.
    bool linesEntrySavesAsItStands = false;
    // A click on a right of the rights editor flips it on every selected row, each from its
    // own value.
    bool rightsClickFlipsSelectedRows = false;
    // The user form's "&Ekle" and "&Yenile" offer as groups the users of no group (read as
    // they start, not when the form is shown).
    bool userGroupsOfUngroupedUsers = false;
    // The report chooser's "Ekran" leaves the chooser open.
    bool reportChooserStaysOpen = false;
    // The older build of the report runners and of the text reports' outputs: the older
    // runner asks every user whether to show, design or print; a list template's "Ekran II"
    // goes to the older report host unless "Raporlama"/"EkranII de FastReport3 Tasarımı" is
    // "1"; ADSBAS.RPF and ADSARA.RPF get no closing line of "=" after a detail block; the
    // Excel output of a text report is a workbook of its own (ExportReportToExcelFile); the
    // list export to Excel writes every field of the dataset.
    bool reportsAsOlderBuild = false;

    // A new voucher head's number (NextMahsupFisNo). BranchScope: the kind's next within the
    // user's branch scope, padded to the digit setting. BranchPattern: the heads of the user's
    // branch that have neither totals nor lines are deleted first; the number is the next
    // "MAHSUP" number of the vouchers whose branch code begins with the user's (for a user
    // without one every voucher that has a branch code), padded to at least seven digits.
    enum class VoucherHeadNumber { BranchScope, BranchPattern };
    VoucherHeadNumber voucherHeadNumber = VoucherHeadNumber::BranchScope;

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
