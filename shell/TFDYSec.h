#pragma once
#include <memory>

#include "TFSimple.h"
#include "db/SqlConnection.h"

class PickGrid;
class PickList;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QStandardItemModel;

// The company choice "Database Seç": a database file in DB/ beside the program, or a database
// of a PostgreSQL server. "&Seç" makes the chosen one the company every workstation opens:
// it connects to it first, and only a database that opens and holds a company's tables is
// written to Database.Ini and connected; any failure leaves Database.Ini as it was and
// DatabaseAvailable false. The logged-in user is carried over (or asked to log in again).
// "Yeni Şirket Kur" makes a new company database of the chosen kind.
class TFDYSec : public TFSimple
{
    Q_OBJECT
public:
    explicit TFDYSec(QWidget *parent = nullptr);
    ~TFDYSec() override;

    QRadioButton *RGDB0 = nullptr; // "Aktif Database": file databases
    QRadioButton *RGDB1 = nullptr; // server databases
    QStackedWidget *PC = nullptr;
    PickList *FLB = nullptr;
    QLineEdit *ESQLServerName = nullptr;
    QLineEdit *ESQLServerUser = nullptr;
    QLineEdit *ESQLServerPsd = nullptr;
    QPushButton *RServer = nullptr; // "DB Göster"
    QPushButton *YSKur = nullptr;   // "Yeni Şirket Kur"
    PickGrid *DBG = nullptr;

    void RGDBClick();
    void RServerClick();
    void YSKurClick();

    // Whether the server's database list is open (after a "DB Göster" that worked).
    bool DatabasesListed() const { return m_listed; }
    // The names the server list shows.
    QStringList ListedDatabases() const;

    // The company databases of a server: neither its own "postgres" nor the templates, at
    // most 100, by name.
    static QString ServerDatabasesSql();
    // A name for a new company database: an ASCII letter, then letters, digits or "_", at
    // most 63 in all. Nothing else reaches SQL or a file name.
    static bool IsValidDatabaseName(const QString &name);
    // The new company's name typed by the user; empty when cancelled or refused (the rule
    // is shown).
    static QString askCompanyName(const QString &title, const QString &ruleText);

protected:
    void FormShow() override;
    void BtnPostClick() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool serverChosen() const;
    bool checkServerFields();
    ConnectionSettings serverSettings(const QString &database) const;
    void refreshFiles();
    // Connects to the choice, writes it, reconnects the company connection, reads the rights
    // switch, carries the user over and closes; false (the dialog stays) on a failure.
    bool applyChoice(bool server, const QString &name);
    void carryUserOver();
    bool createFileCompany(QString *name, bool *systemWide);
    bool createServerCompany(QString *name, bool *systemWide);

    QStandardItemModel *m_databases = nullptr;
    bool m_listed = false;
};
