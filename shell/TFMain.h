#pragma once
#include <functional>
#include <memory>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include "forms/FormTabHost.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QSerialPort;
class QStatusBar;
class QTabBar;
class QToolBar;
class QtPromptService;
class QVBoxLayout;

// The main window "Sarvona Bilgi Yönetim Sistemi", the frame of all work: main menu MM and tool
// bar ToolBar1 (every item dispatches through the open-form routine, a query report, the
// generic table list or a routine of MainHooks), the greeting lines Giris1..Giris3, the main
// picture MImage, the status bar SB with two panels (status texts of the shared data module
// reach it through the prompt service), the strip PCForms of open windows (it is the tab host
// of TFSDM) and the serial port CP of the school card reader.
//
// Start() shows the window maximised and, once the showing is done, runs the start of work
// (FormShow): user report menu, mode settings, direct-sales station, menu variant, login,
// integration module, one-time tables, default data, card reader, schema patches, greeting.
//
// An item whose window class is not registered (or whose routine or report runner is not
// there) is disabled; RefreshMenu() checks again, and runs whenever the menu is attached.
// A key that several visible items share belongs to the first of them in menu order; keys of
// hidden menus and items never fire.
class TFMain : public QMainWindow, public FormTabHost
{
    Q_OBJECT
public:
    explicit TFMain(QWidget *parent = nullptr);
    ~TFMain() override;

    // --- components
    QMenuBar *MM = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QLabel *Giris1 = nullptr;
    QLabel *Giris2 = nullptr;
    QLabel *Giris3 = nullptr;
    QLabel *MImage = nullptr;
    QStatusBar *SB = nullptr;
    QSerialPort *CP = nullptr;
    QTabBar *PCForms = nullptr;   // made on first use
    QMenu *RaporDesign = nullptr; // "Kullanıcı Tanımlı Raporlar" of the commercial reports

    // Shows the window maximised; the start of work runs once, right after the showing.
    void Start();
    bool StartFinished() const { return m_startFinished; }
    // The start of work (runs once; Start() calls it after the showing).
    void FormShow();

    // The user report submenu from UserMenuFile.
    void RaporMenu();
    // "&Hesap Planı" and "Fiş &Listesi" are on the tool bar exactly while "&Muhasebe" is shown.
    void SyncLedgerButtons();
    // Enables the items whose window, routine or report runner is there and hands out the keys.
    void RefreshMenu();
    // The menu is there only while somebody is logged in.
    void AttachMenu(bool attached);
    bool MenuAttached() const;

    // Login again: "Sisteme Giriş" frees both integration modules, "Sistemden Çıkış" only TFDMEnt.
    void SistemeGiri1Click();
    void Sistemdenk1Click();
    void MImageClick();
    void MImageDblClick();
    void Giris2Click();
    void Giris3Click();
    // The card reader's receive event with the number of bytes waiting.
    void CPRxChar(qint64 count);
    // The serial device of the card reader: the workstation setting, by default the first
    // serial device of the machine.
    QString CardReaderPort();
    bool OpenCardReader();

    // Writes a status bar panel (0 or 1).
    void WriteStatus(int panel, const QString &text);
    QString StatusText(int panel) const;

    // A menu item, submenu or tool button by its objectName; nullptr when there is none.
    QAction *Item(const QString &name) const;
    QMenu *Menu(const QString &name) const;
    // The key an item was given in the menu tree, whether or not it holds it now.
    QKeySequence DeclaredKey(const QString &name) const;
    // Runs an item as a click would (nothing when it is disabled or hidden).
    bool RunItem(const QString &name);

    // --- FormTabHost: the strip PCForms
    void ensureStrip() override;
    void addTab(const QString &name, const QString &caption) override;
    bool activateTab(const QString &name) override;
    void removeTab(const QString &name) override;
    void clearActiveTab() override;
    QString activeTab() const override { return m_activeTab; }
    QStringList tabNames() const override;
    QString tabCaption(const QString &name) const override;

Q_SIGNALS:
    // The program is to end: the window was closed, or the start asked for the end.
    void programEnd();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QPointer<QAction> action;
        QKeySequence key;
        std::function<bool()> available; // empty: always
        std::function<void()> run;       // empty: no action
        QList<QPointer<QMenu>> parents;  // the menus it lies in, outermost first
        bool inMenu = false;             // an item of MM (not of the tool bar)
    };
    class Builder;
    class StatusTap;

    void buildWindow();
    void buildMenu();
    void buildToolBar();
    void installStatusWriter();
    void removeStatusWriter();
    int addEntry(Entry entry);
    void dispatch(int index);
    bool effectivelyVisible(const Entry &entry) const;
    void applyMenuVariant();
    void setItemVisible(const QString &name, bool visible);
    // While held, RefreshMenu() only notes that it was asked for; the release does it once.
    void holdRefresh(bool hold);
    void reLogin(bool freePersonnel);
    void greet();
    void countMessages();
    void loadPicture(const QString &file);
    void endProgram();
    int tabIndex(const QString &name) const;

    QVector<Entry> m_entries;
    // Taken off in the accounting-only variant, and in the full program.
    QList<QPointer<QAction>> m_hideAccountingOnly;
    QList<QPointer<QAction>> m_hideFull;
    QVBoxLayout *m_central = nullptr;
    QString m_activeTab;
    bool m_started = false;
    bool m_refreshHeld = false;
    bool m_refreshPending = false;
    bool m_startFinished = false;
    bool m_closeWithoutQuestion = false;
    bool m_shownReported = false;
    QtPromptService *m_qtPrompts = nullptr;
    std::unique_ptr<StatusTap> m_statusTap;
};

// The main window of the running program (null when there is none).
extern TFMain *FMain;
