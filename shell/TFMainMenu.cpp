// The main menu, the tool bar and what their items do; the user report submenu.
#include "TFMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>

#include "MainHooks.h"
#include "MainModes.h"
#include "DefaultData.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "db/DbError.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "forms/OmkForm.h"
#include "fs/ProgramFolder.h"
#include "text/TextFile.h"
#include "ui/PromptService.h"

namespace {

// What an item does, and whether it can do it now.
struct Dispatch
{
    std::function<bool()> available; // empty: always
    std::function<void()> run;       // empty: the item does nothing
};

bool registered(const QString &formClass)
{
    return FormRegistry::instance().contains(formClass);
}

constexpr int kList = 0;
constexpr int kNew = -1;
constexpr bool kModal = true;
constexpr bool kTab = false;

// A window through the open-form routine; `filter` is taken when the item runs.
Dispatch form(const QString &formClass, int mode, bool modal, std::function<QString()> filter = {})
{
    return {[formClass] { return registered(formClass); },
            [formClass, mode, modal, filter] {
                FSDM->OpenForm(formClass, mode, modal, filter ? filter() : QString());
            }};
}

// A window in its list mode, shown modally or on a tab: what most items open.
Dispatch modalForm(const char *formClass, std::function<QString()> filter = {})
{
    return form(QLatin1String(formClass), kList, kModal, std::move(filter));
}

Dispatch tabForm(const char *formClass)
{
    return form(QLatin1String(formClass), kList, kTab);
}

// A window on a new record, shown modally.
Dispatch newForm(const char *formClass)
{
    return form(QLatin1String(formClass), kNew, kModal);
}

// The generic grid window over a table.
Dispatch table(const QString &name)
{
    return {[] { return registered(QStringLiteral("TFStdDev")); }, [name] { FSDM->ShowGenericGrid(name); }};
}

Dispatch report(const QString &file)
{
    return {[] { return bool(MainHooks::RunQueryReport); }, [file] { MainHooks::RunQueryReport(file); }};
}

Dispatch routine(const QString &name)
{
    return {[name] { return MainHooks::has(name); }, [name] { MainHooks::run(name); }};
}

Dispatch action(std::function<void()> run, std::function<bool()> available = {})
{
    return {std::move(available), std::move(run)};
}

// An item that the system shows and that does nothing when chosen.
Dispatch nothing()
{
    return {};
}

// The item runs only when the check passes; a refused check shows its own message.
Dispatch checked(std::function<bool()> check, Dispatch d)
{
    return {d.available, [check, run = d.run] {
                if (check())
                    run();
            }};
}

Dispatch before(std::function<void()> first, Dispatch d)
{
    return {d.available, [first, run = d.run] {
                first();
                run();
            }};
}

Dispatch after(Dispatch d, std::function<void()> then)
{
    return {d.available, [then, run = d.run] {
                run();
                then();
            }};
}

bool systemPassword()
{
    return FSDM->CheckSystemPassword();
}

bool financePassword()
{
    return FSDM->CheckFinancePassword();
}

std::function<bool()> sectionPassword(const QString &name)
{
    return [name] { return FSDM->CheckSectionPassword(name); };
}

bool branchRequired()
{
    if (!FSDM->UserBranchCode.isEmpty())
        return true;
    FSDM->ShowError(QStringLiteral("Kullanıcının şube kodu olmadan entegrasyon yapamazsınız!"));
    return false;
}

// The integration data module is made when missing and its database opened when it has none.
bool integrationReady()
{
    MainHooks::run(MainRoutine::EnsureIntegrationDatabase);
    return true;
}

QString setting(const QString &section, const QString &key, const QString &def)
{
    return FSDM->GetSetting(section, key, def);
}

void rereadModes()
{
    FSDM->ClearSettingsCache();
    ReadMainModeSettings();
}

// "Servis" items that change data without a window of their own ask the system password first.
Dispatch service(const QString &name)
{
    return checked(systemPassword, routine(name));
}

// The same, for routines that work on the closed main connection.
Dispatch maintenance(const QString &name)
{
    return checked(systemPassword, before([] { FSDM->DB.Disconnect(); }, routine(name)));
}

// Turkish letters spelt in plain Latin letters, for the names of the tool buttons.
QString latinLetters(const QString &caption)
{
    static const QHash<QChar, QChar> plain{{u'ç', u'c'}, {u'Ç', u'C'}, {u'ğ', u'g'}, {u'Ğ', u'G'},
                                           {u'ı', u'i'}, {u'İ', u'I'}, {u'ö', u'o'}, {u'Ö', u'O'},
                                           {u'ş', u's'}, {u'Ş', u'S'}, {u'ü', u'u'}, {u'Ü', u'U'}};
    QString name;
    for (const QChar c : caption) {
        const QChar p = plain.value(c, c);
        if ((p >= u'A' && p <= u'Z') || (p >= u'a' && p <= u'z') || (p >= u'0' && p <= u'9'))
            name += p;
    }
    return name;
}

} // namespace

// ------------------------------------------------------------------------------ builder

// Builds the menu tree in order. Unnamed items get the name the form designer gave menu
// items: the caption's letters A-Z, a-z and digits (Turkish letters, blanks and marks
// dropped) followed by the first number that makes the name unique ("Sisteme Giriş" gives
// "SistemeGiri1", a second "Mizan" gives "Mizan2"; a separator is "N1", "N2"...).
class TFMain::Builder
{
public:
    explicit Builder(TFMain *window) : m_window(window) {}

    QString autoName(const QString &caption)
    {
        QString base;
        for (const QChar c : caption) {
            if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_')
                base += c;
        }
        if (base.isEmpty())
            base = QStringLiteral("N");
        for (int n = 1;; ++n) {
            const QString name = base + QString::number(n);
            if (!m_used.contains(name)) {
                m_used.insert(name);
                return name;
            }
        }
    }

    QString claim(const QString &name)
    {
        m_used.insert(name);
        return name;
    }

    // A top-level menu; a key opens it.
    QMenu *top(const QString &caption, const QString &name = QString(), const QString &key = QString())
    {
        auto *menu = new QMenu(caption, m_window->MM);
        m_window->MM->addMenu(menu);
        name_(menu, name.isEmpty() ? autoName(caption) : claim(name));
        m_stack = {menu};
        Entry e;
        e.action = menu->menuAction();
        e.key = QKeySequence::fromString(key, QKeySequence::PortableText);
        e.inMenu = true;
        if (!key.isEmpty()) {
            QMenuBar *bar = m_window->MM;
            QPointer<QMenu> target(menu);
            e.run = [bar, target] {
                if (target)
                    bar->setActiveAction(target->menuAction());
            };
        }
        const int index = m_window->addEntry(e);
        if (!key.isEmpty())
            QObject::connect(e.action, &QAction::triggered, m_window, [w = m_window, index] { w->dispatch(index); });
        QObject::connect(menu, &QMenu::aboutToShow, m_window, [w = m_window] { w->RefreshMenu(); });
        return menu;
    }

    QMenu *sub(const QString &caption, const QString &name = QString())
    {
        auto *menu = new QMenu(caption, m_stack.last());
        name_(menu, name.isEmpty() ? autoName(caption) : claim(name));
        Entry e;
        e.action = menu->menuAction();
        e.inMenu = true;
        e.parents = parents();
        m_stack.last()->addMenu(menu);
        m_window->addEntry(e);
        m_stack.append(menu);
        return menu;
    }

    void end() { m_stack.removeLast(); }

    QAction *item(const QString &caption, const QString &key, const Dispatch &d, const QString &name = QString())
    {
        QMenu *menu = m_stack.last();
        auto *a = new QAction(caption, menu);
        a->setObjectName(name.isEmpty() ? autoName(caption) : claim(name));
        menu->addAction(a);
        Entry e;
        e.action = a;
        e.key = QKeySequence::fromString(key, QKeySequence::PortableText);
        e.available = d.available;
        e.run = d.run;
        e.parents = parents();
        e.inMenu = true;
        const int index = m_window->addEntry(e);
        QObject::connect(a, &QAction::triggered, m_window, [w = m_window, index] { w->dispatch(index); });
        return a;
    }

    // An item without a key of its own.
    QAction *item(const QString &caption, const Dispatch &d, const QString &name = QString())
    {
        return item(caption, QString(), d, name);
    }

    QAction *hiddenItem(const QString &caption, const QString &key, const Dispatch &d)
    {
        QAction *a = item(caption, key, d);
        a->setVisible(false);
        return a;
    }

    QAction *hiddenItem(const QString &caption, const Dispatch &d)
    {
        return hiddenItem(caption, QString(), d);
    }

    void separator()
    {
        QAction *a = m_stack.last()->addSeparator();
        a->setObjectName(autoName(QString()));
    }

    QAction *button(const QString &caption, const Dispatch &d, QStyle::StandardPixmap glyph,
                    const QString &name = QString())
    {
        auto *a = new QAction(m_window->style()->standardIcon(glyph), caption, m_window->ToolBar1);
        a->setObjectName(name.isEmpty() ? claim(QStringLiteral("Sb") + latinLetters(caption)) : claim(name));
        m_window->ToolBar1->addAction(a);
        Entry e;
        e.action = a;
        e.available = d.available;
        e.run = d.run;
        const int index = m_window->addEntry(e);
        QObject::connect(a, &QAction::triggered, m_window, [w = m_window, index] { w->dispatch(index); });
        return a;
    }

private:
    void name_(QMenu *menu, const QString &name)
    {
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
    }
    QList<QPointer<QMenu>> parents() const
    {
        QList<QPointer<QMenu>> list;
        for (QMenu *m : m_stack)
            list.append(m);
        return list;
    }

    TFMain *m_window;
    QList<QMenu *> m_stack;
    QSet<QString> m_used;
};

int TFMain::addEntry(Entry entry)
{
    m_entries.append(std::move(entry));
    return int(m_entries.size()) - 1;
}

// ------------------------------------------------------------------------------ the tree

void TFMain::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setMinimumHeight(48);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
}

void TFMain::buildMenu()
{
    MM = new QMenuBar(this);
    MM->setObjectName(QStringLiteral("MM"));
    setMenuBar(MM);
    Builder b(this);
    const auto quotedBranch = [] { return TFSDM::SqlQuote(FSDM->UserBranchCode); };

    // Shared by menu items and tool buttons.
    const Dispatch cariIslem = action(
        [] { FDM->ShowCariIslemSource(-1, QString()); },
        [] { return FDM != nullptr && registered(QStringLiteral("TFCariIsl2")); });
    const Dispatch cariList = modalForm("TFCari");
    const Dispatch stockList = modalForm("TFSStok");
    const Dispatch cashList = modalForm("TFSKasa");
    const Dispatch bankList = modalForm("TFSBanka");
    const Dispatch chequeList = modalForm("TFCek");
    const Dispatch waybillList = modalForm("TFIrsaliye");
    const Dispatch invoiceList = modalForm("TFSSAFATURA");
    const Dispatch storeSlips = modalForm("TFDepoFis");
    const Dispatch planning = tabForm("TFPlan");
    const Dispatch ledgerCheques = tabForm("TFCekSenet");
    const Dispatch messages = after(tabForm("TFMesaj"), [this] { countMessages(); });
    const Dispatch trialBalance = modalForm("TFMizan");
    const Dispatch statements = modalForm("TFMaliTablo");
    const Dispatch activityReport = {
        [] {
            return registered(setting(QStringLiteral("Hesap Plani"), QStringLiteral("Hesap kodlari sube kodu iceriyor"),
                                      QStringLiteral("0"))
                                      == QLatin1String("1")
                                  ? QStringLiteral("TFGelirGider")
                                  : QStringLiteral("TFGelirGider2"));
        },
        [] {
            const bool byBranchCode = setting(QStringLiteral("Hesap Plani"),
                                              QStringLiteral("Hesap kodlari sube kodu iceriyor"), QStringLiteral("0"))
                                      == QLatin1String("1");
            FSDM->OpenForm(byBranchCode ? QStringLiteral("TFGelirGider") : QStringLiteral("TFGelirGider2"), kList, kModal);
        }};
    const auto chequeSlip = [](const char *kind, std::function<QString()> filter) {
        return before([kind] { ChequeSlipKind = QLatin1String(kind); },
                      modalForm("TFCekBordro", std::move(filter)));
    };
    const auto integration = [](int kind) {
        return before([kind] { IntegrationKind = kind; }, tabForm("TFEntOMK"));
    };
    const auto hotelPosting = [](const QString &formClass) {
        return checked([] { return branchRequired() && integrationReady(); }, form(formClass, kList, kTab));
    };
    const auto chequeReports = [&b] {
        const struct {
            const char16_t *caption;
            const char *file;
        } reports[] = {{u"Müşteri Çek Senetleri Listesi", "5301.RPR"},
                       {u"Kendi Çek Senetlerimizin Listesi", "5302.RPR"},
                       {u"Portföydeki Çekler-Senetler", "CPC.RPR"},
                       {u"Bankadaki Çekler Senetler", "CBC.RPR"},
                       {u"Ciro Edilen Çekler-Senetler", "CCEC.RPR"},
                       {u"Tahsil Edilecek Çekler-Senetler", "CTEC.RPR"},
                       {u"Tahsil Edilmiş Çekler-Senetler", "CTECX.RPR"},
                       {u"Karşılıksız Çekler-Senetler", "CKC.RPR"},
                       {u"Ödenecek Çeklerimiz-Senetlerimiz", "COC.RPR"},
                       {u"Ödenmiş Çeklerimiz-Senetlerimiz", "COCX.RPR"},
                       {u"İptal Edilen Çeklerimiz-Senetlerimiz", "CIEC.RPR"},
                       {u"Karşılıksız Çeklerimiz-Senetlerimiz", "CKCX.RPR"}};
        b.sub(QStringLiteral("Çek Senet Raporları"));
        for (const auto &r : reports)
            b.item(QString::fromUtf16(r.caption), report(QLatin1String(r.file)));
        b.end();
    };
    // "Tablo ve Defterler", "Planlama Raporları", "Masraf Merkezi Raporları" and "Faaliyet Raporu"
    // of the two ledger report menus; the accounting-only menu has only the first six books.
    const auto ledgerBooks = [&](bool full) {
        b.sub(QStringLiteral("Tablo ve Defterler"));
        b.item(QStringLiteral("Kebir Defteri"), modalForm("TFDefteriKebir"));
        b.item(QStringLiteral("Yevmiye Defteri"), modalForm("TFYeviyeDefteri"));
        b.item(QStringLiteral("Muavin Defteri"), modalForm("TFMuavin"));
        b.item(QStringLiteral("Kasa Defteri"), modalForm("TFKasaDefteri"));
        b.item(QStringLiteral("Mali Tablolar"), QStringLiteral("F9"), statements);
        b.item(QStringLiteral("Tablo Hazırlama"),
               checked(financePassword, modalForm("TFMTablo")));
        if (full) {
            b.item(QStringLiteral("Mali Tablo Tanımları"), routine(MainRoutine::EditStatementNames));
            b.item(QStringLiteral("Mali Tablo Şablonları"), modalForm("TFMaliSablon"));
            b.item(QStringLiteral("Mali Tablo Hazırlama"), modalForm("TFMaliTablolar"));
        }
        b.end();
        b.sub(QStringLiteral("Planlama Raporları"));
        b.item(QStringLiteral("Ödeme Tahsilat Listesi"), report(QStringLiteral("5501.RPR")));
        b.item(QStringLiteral("Bütçe Planlama Raporu"), report(QStringLiteral("BUTCE.RPR")));
        b.end();
        b.sub(QStringLiteral("Masraf Merkezi Raporları"));
        b.item(QStringLiteral("Bakiye Listesi (Detay)"), report(QStringLiteral("MMBLD.RPR")));
        b.item(QStringLiteral("Bakiye Listesi (Hesap Gruplu)"), report(QStringLiteral("MMBLHG.RPR")));
        b.item(QStringLiteral("Bakiye Listesi (Özet)"), report(QStringLiteral("MMBLO.RPR")));
        b.end();
        b.item(QStringLiteral("Faaliyet Raporu"), activityReport);
    };

    // --- Sistem
    b.top(QStringLiteral("Sistem"), QString(), QStringLiteral("Ctrl+T"));
    b.item(QStringLiteral("Sisteme Giriş"), action([this] { SistemeGiri1Click(); }),
           QStringLiteral("SistemeGiri1"));
    b.item(QStringLiteral("Sistemden Çıkış"), action([this] { Sistemdenk1Click(); }),
           QStringLiteral("Sistemdenk1"));
    b.item(QStringLiteral("Şube Tanımlamaları"), tabForm("TFSubeTanim"));
    b.item(QStringLiteral("Departman Tanımları"), table(QStringLiteral("DEPART")));
    b.sub(QStringLiteral("Şirket İşlemleri"));
    b.item(QStringLiteral("Genel Şirketi Seç"),
           checked(systemPassword, after(modalForm("TFDYSec"), rereadModes)));
    b.item(QStringLiteral("Geçici Şirket Değiştir"), QStringLiteral("Ctrl+Shift+S"),
           checked(sectionPassword(QStringLiteral("Gecici Sirket Giriş")),
                   after(routine(MainRoutine::SwitchDatabaseTemporarily), rereadModes)));
    b.item(QStringLiteral("Yeni Şirket Aç"),
           checked(systemPassword, after(routine(MainRoutine::CreateCompanyDatabase), [] { SeedDefaultData(); })));
    b.end();
    b.item(QStringLiteral("Kullanıcı Tanımları"), tabForm("TFUser"));
    b.item(QStringLiteral("Şifre Değiştirme"), modalForm("TFSifreD"));
    b.item(QStringLiteral("Mesaj Listesi"), messages);
    b.item(QStringLiteral("Rapor Tasarım"), QStringLiteral("Ctrl+F12"), tabForm("TFRaporTas"));
    b.item(QStringLiteral("Raporlama"), action(
               [] {
                   TFSDM &sdm = *FSDM;
                   if (setting(QStringLiteral("Yetkilendirme"), QStringLiteral("Raporlama Sistemi Sifreli"),
                               QStringLiteral("0"))
                           == QLatin1String("1")
                       && !sdm.AskCounterCode()) {
                       sdm.ShowError(QStringLiteral("Yetkili Değilsiniz. Bu Modulu Kullanamazsınız..."));
                       return;
                   }
                   const QString file = PromptService::current().chooseFile(
                       PromptService::FileKind::Open, QStringLiteral("Raporlama"),
                       ProgramFolder::ensureFolder(QStringLiteral("RPR")), QStringLiteral("RAPORLAR|*.*"));
                   if (!file.isEmpty())
                       MainHooks::RunQueryReport(QFileInfo(file).fileName());
               },
               [] { return bool(MainHooks::RunQueryReport); }));
    b.sub(QStringLiteral("Döviz Giriş"));
    b.item(QStringLiteral("Döviz Tanımları"), tabForm("TFDoviz"));
    b.item(QStringLiteral("Günlük Kur Giriş"), tabForm("TFKurGir"));
    b.end();
    b.item(QStringLiteral("LOG (Kayıt İzleme)"), tabForm("TFLog"));
    b.sub(QStringLiteral("Servis"));
    b.item(QStringLiteral("Çalışma Parametreleri"),
           action(
               [] {
                   FSDM->EditConfigTable();
                   ReadMainModeSettings();
               },
               [] { return registered(QStringLiteral("TFConfig")); }));
    b.item(QStringLiteral("Terminal Parametreleri"),
           action([] { FSDM->EditStationConfig(); }, [] { return registered(QStringLiteral("TFConfig")); }));
    b.hiddenItem(QStringLiteral("Konfigurasyon Tablosu"),
                 checked(systemPassword, modalForm("TFConfig")));
    b.item(QStringLiteral("Sayaç Bakımı"), service(MainRoutine::RepairCounters));
    b.item(QStringLiteral("Fiş Çıktısı Dizaynı"),
           checked(systemPassword,
                   action([] { FSDM->OpenInNotepad(ProgramFolder::resolve(QStringLiteral("Tsr\\BYPOS.Rpf"))); })));
    b.item(QStringLiteral("Versiyon Yenile"), maintenance(MainRoutine::UpgradeDatabaseVersion));
    b.item(QStringLiteral("Şube Kodu Kontrol "), routine(MainRoutine::CheckBranchCodes));
    b.item(QStringLiteral("Database Bakım"), maintenance(MainRoutine::CompactDatabase));
    b.item(QStringLiteral("Yedekle"), nothing()); // shown without an action, as the system has it
    b.item(QStringLiteral("Sarvona Muhasebeden Aktarım"), modalForm("TFVeriAl"));
    b.item(QStringLiteral("Cari İşlemlere Döviz Ekle"), service(MainRoutine::AddCurrencyToCariIsl));
    b.hiddenItem(QStringLiteral("İstek ve Düzeltmeler"), modalForm("TFISDUZ"));
    b.item(QStringLiteral("Stok Son Alış Fiyatlarını Düzenle"), service(MainRoutine::RepairStockLastPurchase));
    b.item(QStringLiteral("Cari İşlemleri Düzenle"), service(MainRoutine::RebuildCariIslemView));
    b.item(QStringLiteral("SQL Server Shrink Database"), service(MainRoutine::ShrinkSqlServerDatabase));
    b.item(QStringLiteral("İşlem Kilit Tarihi"),
           checked(systemPassword, modalForm("TFKilit")));
    b.end();
    b.item(QStringLiteral("Gelen Notlar"), QStringLiteral("Ctrl+N"), tabForm("TFGELENTEL"));
    b.item(QStringLiteral("Adres ve Tel Rehberi"), tabForm("TFRehber"));
    b.item(QStringLiteral("Tanıtım ve Destek"), modalForm("TFDestek"));
    b.item(QStringLiteral("Manual"), tabForm("TFManual"));
    b.item(QStringLiteral("Çıkış"), action([this] { close(); }));

    // --- Cari
    m_hideAccountingOnly << b.top(QStringLiteral("Cari"), QStringLiteral("Cari1"))->menuAction();
    b.item(QStringLiteral("Öğrenci Kart Listesi"), QStringLiteral("Ctrl+O"), modalForm("TFOGRENCI"));
    b.item(QStringLiteral("Cari Kart Listesi"), QStringLiteral("Ctrl+C"), cariList);
    b.item(QStringLiteral("Satış Temsilcileri"), QStringLiteral("Ctrl+T"), modalForm("TFSatisT"));
    b.item(QStringLiteral("Bayi Listesi"), QStringLiteral("Ctrl+Y"), table(QStringLiteral("BAYI")));
    b.item(QStringLiteral("Cari İşlem Girişi"), QStringLiteral("F4"), cariIslem);
    b.item(QStringLiteral("Toplu Cari İşlem Girişi"), QStringLiteral("Ctrl+F4"),
           before(SetFormBranchFilter,
                  modalForm("TFSTCari", [] { return FormBranchFilter; })));
    b.item(QStringLiteral("Serbest Meslek Makbuzu"), modalForm("TFSMakbuz"));

    // --- Stok
    m_hideAccountingOnly << b.top(QStringLiteral("Stok"), QStringLiteral("Stok1"))->menuAction();
    b.item(QStringLiteral("Stok Kart Listesi"), QStringLiteral("Ctrl+S"), stockList);
    b.item(QStringLiteral("Stok Barkod Tanımlama"), modalForm("TFSBARKOD"));
    b.item(QStringLiteral("Stok Grup Listesi"), modalForm("TFStokgrup"));
    b.item(QStringLiteral("Stok Sayım"), QStringLiteral("Ctrl+F11"), modalForm("TFStokSayim"));
    b.item(QStringLiteral("Stok Grup Fiyat Indirim"), modalForm("TFSFiyatInd"));
    b.item(QStringLiteral("Stok İşlem Listesi"), modalForm("TFSTOKISL"));
    b.item(QStringLiteral("Depo Fişleri"), QStringLiteral("F6"), storeSlips);
    b.item(QStringLiteral("Depo Fişleri (Barkod)"), modalForm("TFDEPOFIS2"));
    b.item(QStringLiteral("Talep Fişleri"), QStringLiteral("Ctrl+F6"), modalForm("TFTalepFis"));
    // Hidden and without an action, as the system has them.
    b.hiddenItem(QStringLiteral("Üretim Fişleri"), nothing());
    b.hiddenItem(QStringLiteral("Tüketim Fişleri"), QStringLiteral("Shift+F6"), nothing());
    b.item(QStringLiteral("Depo Tanımları"), QStringLiteral("Ctrl+D"), table(QStringLiteral("DEPO")));
    b.item(QStringLiteral("Stok Depo Kartları"), QStringLiteral("Ctrl+Shift+D"), table(QStringLiteral("SDEPO")));
    b.item(QStringLiteral("Etiket Tipleri"), table(QStringLiteral("ETIKET")));
    b.item(QStringLiteral("El Sipariş Sistemi"), modalForm("TFElSip"));
    b.item(QStringLiteral("Stok Birim Tanımları"), table(QStringLiteral("SBIRIM")));

    // --- İrsaliye
    m_hideAccountingOnly << b.top(QStringLiteral("İrsaliye"), QStringLiteral("rsaliye1"))->menuAction();
    b.item(QStringLiteral("Yeni İrsaliye"), QStringLiteral("Ctrl+Shift+F7"), newForm("TFIrsaliye"));
    b.item(QStringLiteral("İrsaliye Listesi"), QStringLiteral("Shift+F7"), waybillList);

    // --- Fatura
    m_hideAccountingOnly << b.top(QStringLiteral("Fatura"), QStringLiteral("Fatura1"))->menuAction();
    b.item(QStringLiteral("Yeni Fatura"), QStringLiteral("Ctrl+F8"), newForm("TFSSAFATURA"));
    b.item(QStringLiteral("Fatura Listesi"), QStringLiteral("F8"), invoiceList);
    b.item(QStringLiteral("Fatura Grubu"), table(QStringLiteral("FATGRUP")));
    b.item(QStringLiteral("Fatura Türleri"), table(QStringLiteral("FATTUR")));
    b.item(QStringLiteral("Direkt Satış"), QStringLiteral("Ctrl+Alt+S"), modalForm("TFBYPOS"));
    b.item(QStringLiteral("Teklif Listesi"),
           modalForm("TFTeklif", [quotedBranch] {
               return FSDM->UserBranchCode.isEmpty() ? QString() : QStringLiteral("SUBEKODU=") + quotedBranch();
           }));

    // --- Kasa
    m_hideAccountingOnly << b.top(QStringLiteral("Kasa"), QStringLiteral("Kasa1"))->menuAction();
    b.item(QStringLiteral("Kasa Kartları"), QStringLiteral("Ctrl+K"), cashList);
    b.item(QStringLiteral("Gelir Gider Kartları"), QStringLiteral("Ctrl+G"), modalForm("TFGelGid"));
    b.item(QStringLiteral("Döviz Tanımları"), modalForm("TFDoviz"));
    b.item(QStringLiteral("Kur Girişi"), QStringLiteral("Ctrl+Shift+G"), modalForm("TFKurGir"));

    // --- Banka
    m_hideAccountingOnly << b.top(QStringLiteral("Banka"), QStringLiteral("Banka1"))->menuAction();
    b.item(QStringLiteral("Banka Kartları"), QStringLiteral("Ctrl+B"), bankList);

    // --- Çek Senet
    m_hideAccountingOnly << b.top(QStringLiteral("Çek Senet"), QStringLiteral("CekSenet"))->menuAction();
    b.item(QStringLiteral("Çek Senet Listesi"), QStringLiteral("F5"), chequeList);
    b.item(QStringLiteral("Çek Senet Giriş Bordrosu"), QStringLiteral("Ctrl+F5"),
           chequeSlip("GIRIS", [] { return QStringLiteral("TIP='GIRIS'"); }));
    b.item(QStringLiteral("Çek Senet Çıkış Bordrosu"), QStringLiteral("Shift+F5"),
           before(SetFormBranchFilter,
                  chequeSlip("CIKIS", [] { return QStringLiteral("TIP='CIKIS' AND ") + FormBranchFilter; })));
    b.item(QStringLiteral("Kendi Çek Senetlerimizin Ödemesi"), QStringLiteral("Ctrl+Shift+F5"),
           chequeSlip("ODEME", [] { return QStringLiteral("TIP='ODEME'"); }));
    b.item(QStringLiteral("Müşteri Çek Senetlerinin Tahsilatı"), QStringLiteral("Ctrl+Alt+F5"),
           chequeSlip("TAHSILAT", [] { return QStringLiteral("TIP LIKE 'TAHS%'"); }));
    b.sub(QStringLiteral("Servis"));
    b.item(QStringLiteral("Çek ve Senet Statülerini Düzenle"), service(MainRoutine::RepairChequeStatuses));
    b.end();

    // --- &Muhasebe
    b.top(QStringLiteral("&Muhasebe"), QStringLiteral("Muhasebe1"));
    b.item(QStringLiteral("Yeni Hesap Kartı"), newForm("TFHesap"));
    b.item(QStringLiteral("Hesap Planı"), QStringLiteral("F2"), tabForm("TFHesap"));
    b.item(QStringLiteral("Yeni Fiş Girişi"), QStringLiteral("Ctrl+F3"), newForm("TFMUHFIS"));
    b.item(QStringLiteral("Fiş Listesi"), QStringLiteral("F3"), tabForm("TFMUHFIS"));
    b.item(QStringLiteral("Yeni Çek-Senet Kartı"), newForm("TFCekSenet"));
    b.item(QStringLiteral("Çek-Senet Listesi"), modalForm("TFCekSenet"));
    b.item(QStringLiteral("Masraf Merkezleri"), QStringLiteral("Ctrl+F2"), tabForm("TFMasmerkez"));
    b.sub(QStringLiteral("Bütçeleme İşlemleri"));
    b.item(QStringLiteral("Hızlı Bütçe Giriş Formu"), tabForm("TFButceGiris"));
    b.item(QStringLiteral("İstatistiki Bilgiler"), tabForm("TFButceDeger"));
    b.end();
    b.sub(QStringLiteral("Servis"));
    b.item(QStringLiteral("Geçici Vergi Dönemi Kapanış İşlemleri"), modalForm("TFDonemKapa"));
    b.item(QStringLiteral("Hesaplari Kilitle"), modalForm("TFHesapKilit"));
    b.item(QStringLiteral("Yevmiye Nosu  Ver"),
           checked(financePassword, modalForm("TFYevmiyeNo")));
    b.item(QStringLiteral("Yevmiye Numaralarını Sıfırla"), routine(MainRoutine::ResetJournalNumbers));
    b.item(QStringLiteral("Uç Hesaplari Düzenle"), routine(MainRoutine::RepairEndAccounts));
    b.item(QStringLiteral("Hesap Seviyelerini Düzenle"),
           checked(financePassword, action([] { FDM->RebuildAccountLevels(); }, [] { return FDM != nullptr; })));
    b.item(QStringLiteral("Muhasebe Fiş Sayacını Düzelt"), service(MainRoutine::RepairVoucherCounter));
    b.item(QStringLiteral("Silinmiş Fişler Listesi"),
           checked(sectionPassword(QStringLiteral("Silinmiş Fişleri Geri Alma")),
                   modalForm("TFFisSil")));
    b.item(QStringLiteral("Açılış ve Kapanış Fişi Servisi"), modalForm("TFAcKapanis"));
    b.item(QStringLiteral("Seçenekli Muhasebe Fiş Aktarımı"),
           checked(financePassword, tabForm("TFMuhFisAktarim")));
    b.item(QStringLiteral("Seçenek Sunulmadan Muhasebe Fiş Aktarımı"),
           checked(financePassword, modalForm("TFAktarTarih")));
    b.item(QStringLiteral("Muhasebe Fişleri Alınacak ENTEGRASYON Şirketini Belirle"),
           checked(sectionPassword(QStringLiteral("Fis Aktarim Entegrasyonu")),
                   routine(MainRoutine::SelectVoucherTransferCompany)));
    b.item(QStringLiteral("İşlemleri Başka Hesaba Transfer"),
           checked(sectionPassword(QStringLiteral("Hesap Kodu Degistirme")),
                   modalForm("TFKodDegistir")));
    b.item(QStringLiteral("Fiş Numaralarını Düzenleme"),
           checked(sectionPassword(QStringLiteral("Fis Numaralari Düzenleme Servisi")),
                   modalForm("TFFisnoDuzelt")));
    b.item(QStringLiteral("Fişi Olmayan Satırları Sil"), service(MainRoutine::DeleteOrphanVoucherLines));
    b.item(QStringLiteral("Üst Hesap Kontrol"), service(MainRoutine::CheckParentAccounts));
    b.item(QStringLiteral("Masraf Merkezlerini Düzenle"), service(MainRoutine::FillCostCentres));
    b.item(QStringLiteral("Fiş Borç Alacak Kontrol Raporu"), report(QStringLiteral("FISKONTROL.RPR")));
    b.item(QStringLiteral("Fiş ve İşlem Şube Kontrol Raporu"), report(QStringLiteral("SubeKontrol.RPR")));
    b.end();
    m_hideAccountingOnly << b.sub(QStringLiteral("Raporlar"), QStringLiteral("RaporlarMnu"))->menuAction();
    b.item(QStringLiteral("Mizan"), QStringLiteral("F11"), trialBalance);
    b.item(QStringLiteral("Yaşlandırma"), modalForm("TFYaslan"));
    b.item(QStringLiteral("Mutabakat Formu"), modalForm("TFMutabakat"));
    chequeReports();
    ledgerBooks(true);
    b.item(QStringLiteral("Nakit Akış ve Pozisyon"), QStringLiteral("Ctrl+F11"), modalForm("TFFINANSTMP"));
    b.end();
    b.item(QStringLiteral("Kur Değerleme Fişi Hazırlama"), modalForm("TFKurFark"));
    b.item(QStringLiteral("Gelir Grup Entegrasyonu Muhasebe Kodları Tanımları"),
           checked(integrationReady, tabForm("TFGelirMuhTanim")));
    b.item(QStringLiteral("Gelir Grup KDV Muhasebe Kodları Tanımları"),
           checked(integrationReady, tabForm("TFGelirKDV")));
    b.item(QStringLiteral("Gelir Grup Entegrasyonu Pansiyon Oranları Tanımlama"),
           checked(integrationReady, tabForm("TFPanGelir")));

    // --- Çek Senet Kartları (accounting only)
    m_hideFull << b.top(QStringLiteral("Çek Senet Kartları"), QStringLiteral("MuhCeksenet"))->menuAction();
    b.item(QStringLiteral("Yeni Çek-Senet Kartı"), form(QStringLiteral("TFCekSenet"), kNew, kTab));
    b.item(QStringLiteral("Çek-Senet Listesi"), ledgerCheques);

    // --- Demirbaş
    b.top(QStringLiteral("Demirbaş"));
    b.item(QStringLiteral("Demirbaş Kartları"), QStringLiteral("Ctrl+D"), tabForm("TFDemirbas"));
    b.item(QStringLiteral("Demirbaş Transfer İşlemleri"), tabForm("TFDEMTRANS"));
    const struct {
        const char16_t *caption;
        const char16_t *password;
        const char *table;
        const char *formClass;
        bool modal;
    } assets[] = {
        {u"Tür Tanımları", u"Demirbas Turleri Tanimlama", "DEMTUR", nullptr, false},
        {u"Demirbaş Grup Kartları", u"Demirbas Gruplari Tanimlama", nullptr, "TFDemGrup", true},
        {u"Şube Tanımları", u"Demirbas Subeleri Tanimlama", "DEMSUBE", nullptr, false},
        {u"Departman Tanımları", u"Demirbas Departman Tanimlama", "DEMDEPART", nullptr, false},
        {u"Sayım Yer Tanımları", u"Demirbas Sayim Yeri Tanimlama", "DEMYER", nullptr, false},
        {u"Satıcı ve Servis Firma Kartları", u"Demirbas Satici Tanimlama", "DEMSATICI", nullptr, false},
        {u"Garanti ve Servis Sözleşmeleri", u"Demirbas Sozlesme Tanimlama", nullptr, "TFDemSozlesme", false},
        {u"Zayi ve Kayıp Listesi", u"Demirbas Kayip Tanimlama", nullptr, "TFDemKayip", false},
        {u"Demirbaş İade Listesi", u"Demirbas IADE Tanimlama", nullptr, "TFDemiade", false},
        {u"Satılan ve Onay Bekleyen Demirbaş Listesi", u"Satilan Demirbas Tanimlama", nullptr, "TFDemSts", false},
    };
    for (const auto &a : assets) {
        const Dispatch target = a.table ? table(QLatin1String(a.table))
                                        : form(QLatin1String(a.formClass), kList, a.modal ? kModal : kTab);
        b.item(QString::fromUtf16(a.caption), checked(sectionPassword(QString::fromUtf16(a.password)), target));
    }

    // --- Satış
    m_hideAccountingOnly << b.top(QStringLiteral("Satış"), QStringLiteral("Sat1"))->menuAction();
    b.item(QStringLiteral("Ana Firmalar"), modalForm("TFSTAnaFirma"));
    b.item(QStringLiteral("Firmalar"), modalForm("TFSTFirma"));
    b.item(QStringLiteral("Yetkililer"), modalForm("TFSTYetkili"));
    b.item(QStringLiteral("Satış Temsilcileri"), table(QStringLiteral("STSTEMSILCI")));
    b.item(QStringLiteral("Satış Takip Kartları"), QStringLiteral("Ctrl+Shift+S"), modalForm("TFSTAKIP"));
    b.item(QStringLiteral("Randevular"),
           modalForm("TFSTGorusme", [] { return QStringLiteral("RANDEVU<>0"); }));
    b.item(QStringLiteral("Görüşmeler"),
           modalForm("TFGorusme", [] { return QStringLiteral("RANDEVU=0"); }));
    b.item(QStringLiteral("Teklifler"), table(QStringLiteral("STTEKLIF")));
    b.item(QStringLiteral("Satış Kontratları"), table(QStringLiteral("STKONTRAT")));
    for (const char16_t *caption : {u"Toplu Faks", u"Toplu E-mail", u"Toplu SMS"})
        b.item(QString::fromUtf16(caption),
               action([] { FSDM->ShowInfo(QStringLiteral("Yetki Seviyeniz Yeterli Değildir")); }));

    // --- &Entegrasyon
    b.top(QStringLiteral("&Entegrasyon"), QStringLiteral("Entegrasyon1"), QStringLiteral("F12"));
    m_hideAccountingOnly << b.item(QStringLiteral("Stok Alış ve Satış Faturaları Ent."), integration(1));
    m_hideAccountingOnly << b.item(QStringLiteral("Çek Senet Entegrasyonu"), integration(2));
    m_hideAccountingOnly << b.item(QStringLiteral("Cari Entegrasyonu"), integration(3));
    m_hideAccountingOnly << b.item(QStringLiteral("Alış ve Satış Iade Entegrasyonlari"), integration(4));
    m_hideAccountingOnly << b.item(QStringLiteral("Serbest Meslek Makbuz Entegrasyonu"), integration(9));
    b.item(QStringLiteral("Hotel Stok Fişleri Entegrasyonlari"), hotelPosting(QStringLiteral("TFStokFisEnt")));
    const auto newRevenuePosting = [] {
        return setting(QStringLiteral("Entegrasyon"), QStringLiteral("Gelir Ent. Yeni Aktif"), QStringLiteral("1"));
    };
    b.item(QStringLiteral("Hotel Gece Raporları Entegrasyonu"),
           checked(
               [newRevenuePosting] {
                   if (newRevenuePosting() == QLatin1String("0"))
                       return true;
                   FSDM->ShowInfo(QStringLiteral("Gelir Grubuna Göre Entegrasyon Devrede olduğundan kullanılamaz..."));
                   return false;
               },
               hotelPosting(QStringLiteral("TFOnburoEnt"))));
    b.item(QStringLiteral("Hotel Gece Raporları Entegrasyonu (Gelir Gruplu)"),
           checked(
               [newRevenuePosting] {
                   if (newRevenuePosting() == QLatin1String("1"))
                       return true;
                   FSDM->ShowInfo(QStringLiteral("Eski Entegrasyon Devrede olduğundan kullanılamaz..."));
                   return false;
               },
               hotelPosting(QStringLiteral("TFGelirEntegrasyon"))));
    b.item(QStringLiteral("Hotel Sayım Entegrasyonu"), hotelPosting(QStringLiteral("TFSayimEnt")));
    b.item(QStringLiteral("Hotel Acenta Faturaları Entegrasyonu"), hotelPosting(QStringLiteral("TFAcentaFatEnt")));
    b.item(QStringLiteral("Hotel Acenta Faturaları Entegrasyonu (Gelir Gruplu)"),
           hotelPosting(QStringLiteral("TFAcentaFatEntGG")));
    b.item(QStringLiteral("Departman Gelirleri Entegrasyonu"), modalForm("TFGelirEnt"));
    b.item(QStringLiteral("Personel Modülü Entegrasyonu"),
           checked(
               [] {
                   if (!branchRequired())
                       return false;
                   MainHooks::run(MainRoutine::EnsurePersonnelIntegrationDatabase);
                   return true;
               },
               tabForm("TFPersEnt")));
    b.item(QStringLiteral("Demirbaş Entegrasyonları"), tabForm("TFEntDemirbas"));

    // --- Günlük Gelirler
    b.top(QStringLiteral("Günlük Gelirler"));
    b.item(QStringLiteral("Departmanlara Göre Günlük Satışlar"),
           modalForm("TFGunlukSatislar"));

    // --- Planlama
    b.top(QStringLiteral("Planlama"));
    b.item(QStringLiteral("Planlama"), QStringLiteral("F7"), planning);
    b.item(QStringLiteral("Sipariş Notları"), QStringLiteral("Ctrl+F7"), table(QStringLiteral("SIPNOT")));

    // --- Raporlar (commercial)
    m_hideAccountingOnly << b.top(QStringLiteral("Raporlar"), QStringLiteral("Cek"))->menuAction();
    RaporDesign = b.sub(QStringLiteral("Kullanıcı Tanımlı Raporlar"), QStringLiteral("RaporDesign"));
    b.end();
    const auto reportMenu = [&b](const char16_t *caption,
                                 std::initializer_list<std::pair<const char16_t *, const char *>> items) {
        b.sub(QString::fromUtf16(caption));
        for (const auto &[text, file] : items)
            b.item(QString::fromUtf16(text), report(QLatin1String(file)));
        b.end();
    };
    reportMenu(u"Cari Raporları", {{u"Adres ve Tel Listesi", "4001.RPR"},
                                   {u"Borç Alacak Bakiye Listesi", "4002.RPR"},
                                   {u"Detaylı Ekstre", "4004.RPR"},
                                   {u"Toplu Cari İşlem Raporu", "4007.RPR"}});
    b.sub(QStringLiteral("Stok Raporları"));
    for (const auto &[text, file] : std::initializer_list<std::pair<const char16_t *, const char *>>{
             {u"Stok Fiyat Listesi", "5001.RPR"},
             {u"Stok Toplam Değer ve Bakiyeleri", "5022.RPR"},
             {u"Depolara Göre Stok Toplamları", "5002.RPR"},
             {u"Ana Depolara Göre Stok Toplamları", "5023.RPR"},
             {u"Stok Hareket Analizi", "5003.RPR"},
             {u"Stok Karlılık Analizi", "5004.RPR"},
             {u"Stok Alış Listesi", "5005.RPR"},
             {u"Stok Satış Listesi", "5006.RPR"},
             {u"Asgari ve Optimal Stok Seviyeleri Raporu", "5016.RPR"}})
        b.item(QString::fromUtf16(text), report(QLatin1String(file)));
    b.item(QStringLiteral("Stok Sayım Listesi"), modalForm("TFStokSayim"));
    for (const auto &[text, file] : std::initializer_list<std::pair<const char16_t *, const char *>>{
             {u"Depo Fiş Listesi", "5131.RPR"},
             {u"Stok Talep Fiş Listesi", "5133.RPR"},
             {u"Eksik Verilen Talepler", "5122.RPR"}})
        b.item(QString::fromUtf16(text), report(QLatin1String(file)));
    b.end();
    reportMenu(u"Kasa Raporları", {{u"Kasa Bakiye Listesi", "5101.RPR"}, {u"Kasa Ekstreleri", "5102.RPR"}});
    reportMenu(u"Banka Raporları", {{u"Banka Listesi", "5201.RPR"},
                                    {u"Banka Bakiye Listesi", "5202.RPR"},
                                    {u"Banka Ekstreleri", "5203.RPR"}});
    reportMenu(u"Çek Senet Raporları", {{u"Müşteri Çek Senet Listesi", "5301.RPR"},
                                        {u"Kendi Çek Senet Listemiz", "5302.RPR"},
                                        {u"Detaylı Müşteri Çek Senet Listesi", "5321.RPR"},
                                        {u"Detaylı Kendi Çek Senet Listelerimiz", "5322.RPR"}});
    reportMenu(u"Fatura Raporları", {{u"Alış Fatura Listesi", "5401.RPR"},
                                     {u"Satış Fatura Listesi", "5402.RPR"},
                                     {u"Fatura Ödeme Listesi", "5403.RPR"},
                                     {u"Fatura Kalemleri Listesi", "5404.RPR"},
                                     {u"KDV Analizi", "5405.RPR"}});
    reportMenu(u"İrsaliye Raporları", {{u"Alış İrsaliye Listesi", "6601.RPR"},
                                       {u"Satış İrsaliye Listesi", "6602.RPR"},
                                       {u"İrsaliye Kalemleri Listesi", "6603.RPR"}});
    reportMenu(u"Planlama Raporları", {{u"Borç Alacak Yaşlandırma", "5500.RPR"}, {u"Ödeme Tahsilat Listesi", "5501.RPR"}});

    // --- Raporlar (accounting only)
    m_hideFull << b.top(QStringLiteral("Raporlar"), QStringLiteral("Raporlar1"))->menuAction();
    // Its own action is none: the user report menu fills the submenu (RaporMenu).
    b.item(QStringLiteral("Kullanıcı Tanımlı Raporlar"), nothing());
    b.item(QStringLiteral("Mizan"), QStringLiteral("F11"), trialBalance);
    b.item(QStringLiteral("Yaşlandırma"), modalForm("TFYaslan"));
    b.item(QStringLiteral("Mutabakat Formu"), modalForm("TFMutabakat"));
    chequeReports();
    ledgerBooks(false);

    // --- the tool bar
    using SP = QStyle::StandardPixmap;
    b.button(QStringLiteral("&Günlük Kurlar"), tabForm("TFKurGir"), SP::SP_BrowserReload);
    m_hideAccountingOnly << b.button(QStringLiteral("&Cari İşlem"), cariIslem, SP::SP_FileDialogNewFolder);
    m_hideAccountingOnly << b.button(QStringLiteral("Ca&ri"), cariList, SP::SP_DirHomeIcon);
    m_hideAccountingOnly << b.button(QStringLiteral("&Stok"), stockList, SP::SP_DriveHDIcon);
    m_hideAccountingOnly << b.button(QStringLiteral("&Kasa"), cashList, SP::SP_DialogSaveButton);
    m_hideAccountingOnly << b.button(QStringLiteral("&Banka"), bankList, SP::SP_DriveNetIcon);
    m_hideAccountingOnly << b.button(QStringLiteral("&Çek-Senet"), chequeList, SP::SP_FileDialogContentsView,
                                     QStringLiteral("SbCeksenet"));
    m_hideAccountingOnly << b.button(QStringLiteral("&Irsaliye"), waybillList, SP::SP_FileDialogListView);
    m_hideAccountingOnly << b.button(QStringLiteral("&Fatura"), invoiceList, SP::SP_FileIcon);
    b.button(QStringLiteral("&Hesap Planı"), tabForm("TFHesap"), SP::SP_FileDialogDetailedView);
    b.button(QStringLiteral("Fiş &Listesi"), tabForm("TFMUHFIS"), SP::SP_FileDialogInfoView);
    m_hideFull << b.button(QStringLiteral("&Yeni Fiş"), newForm("TFMUHFIS"), SP::SP_FileDialogStart);
    m_hideFull << b.button(QStringLiteral("&Çek-Senet"), ledgerCheques, SP::SP_FileDialogContentsView,
                           QStringLiteral("SbmuhCeksenet"));
    m_hideFull << b.button(QStringLiteral("&Mizan"), trialBalance, SP::SP_FileDialogToParent);
    m_hideAccountingOnly << b.button(QStringLiteral("Depo Fişleri"), storeSlips, SP::SP_DirOpenIcon);
    b.button(QStringLiteral("&Planlama"), planning, SP::SP_MessageBoxInformation);
    b.button(QStringLiteral("Mesa&j"), newForm("TFMesaj"), SP::SP_MessageBoxQuestion);
}

// ------------------------------------------------------------------------------ variants

void TFMain::applyMenuVariant()
{
    const bool accountingOnly = AccountingOnly();
    for (const QPointer<QAction> &a : std::as_const(accountingOnly ? m_hideAccountingOnly : m_hideFull)) {
        if (a)
            a->setVisible(false);
    }
    RefreshMenu();
}

void TFMain::setItemVisible(const QString &name, bool visible)
{
    if (QAction *a = Item(name))
        a->setVisible(visible);
}

void TFMain::SyncLedgerButtons()
{
    const QAction *ledger = Item(QStringLiteral("Muhasebe1"));
    const bool shown = ledger && ledger->isVisible();
    setItemVisible(QStringLiteral("SbHesapPlani"), shown);
    setItemVisible(QStringLiteral("SbFisListesi"), shown);
}

void TFMain::AttachMenu(bool attached)
{
    MM->setVisible(attached);
    RefreshMenu();
}

bool TFMain::MenuAttached() const
{
    return !MM->isHidden();
}

// ------------------------------------------------------------------------------ dispatch

bool TFMain::effectivelyVisible(const Entry &e) const
{
    if (!e.action || !e.action->isVisible())
        return false;
    if (e.inMenu && !MenuAttached())
        return false;
    for (const QPointer<QMenu> &m : e.parents) {
        if (!m || !m->menuAction()->isVisible())
            return false;
    }
    return true;
}

void TFMain::RefreshMenu()
{
    QList<QKeySequence> taken;
    for (Entry &e : m_entries) {
        if (!e.action)
            continue;
        if (e.run && e.available)
            e.action->setEnabled(e.available());
        if (e.key.isEmpty())
            continue;
        const bool owner = effectivelyVisible(e) && !taken.contains(e.key);
        if (owner)
            taken.append(e.key);
        e.action->setShortcut(owner ? e.key : QKeySequence());
    }
}

void TFMain::dispatch(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    const Entry e = m_entries.at(index);
    if (!e.run || (e.available && !e.available()))
        return;
    FSDM->RunShowingErrors(e.run);
}

QAction *TFMain::Item(const QString &name) const
{
    for (const Entry &e : m_entries) {
        if (e.action && e.action->objectName() == name)
            return e.action;
    }
    for (QAction *a : findChildren<QAction *>(name)) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

QMenu *TFMain::Menu(const QString &name) const
{
    return findChild<QMenu *>(name);
}

QKeySequence TFMain::DeclaredKey(const QString &name) const
{
    for (const Entry &e : m_entries) {
        if (e.action && e.action->objectName() == name)
            return e.key;
    }
    return {};
}

bool TFMain::RunItem(const QString &name)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries.at(i);
        if (e.action && e.action->objectName() == name) {
            if (!e.run || (e.available && !e.available()))
                return false;
            dispatch(i);
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------------------ user reports

namespace {

QStringList menuFileLines(const QString &path)
{
    const std::optional<QStringList> lines = TextFile::readLines(path);
    if (!lines)
        throw DbError(QStringLiteral("Rapor menü dosyası okunamadı: ") + path);
    return *lines;
}

// The generic master-detail window over the target, in its list mode on its first page.
void openGenericForm(const QString &target)
{
    TFSDM &sdm = *FSDM;
    if (sdm.GetSetting(QStringLiteral("Yetkilendirme"), QStringLiteral("Güvenlik Sistemi Devrede"), QStringLiteral("0"))
            != QLatin1String("0")
        && !sdm.QueryHasRows(QStringLiteral("SELECT KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY "
                                            "FROM USERD WHERE KODU = ")
                             + TFSDM::SqlQuote(sdm.UserCode) + QStringLiteral(" AND (LISTE = 1 OR LISTE = -1) AND FORM = ")
                             + TFSDM::SqlQuote(target))) {
        sdm.ShowInfo(sdm.UserCode + QStringLiteral(" Kodlu Kullanıcının ") + target
                     + QStringLiteral(" Formunu Açma Yetkisi Yok "));
        return;
    }
    std::unique_ptr<QDialog> form(FormRegistry::instance().create(QStringLiteral("TFGeneric")));
    if (!form)
        return;
    form->setObjectName(QStringLiteral("FGeneric"));
    if (OmkForm *omk = OmkForm::of(form.get()))
        omk->StartMode = 0;
    if (auto *pc = form->findChild<QWidget *>(QStringLiteral("PC"))) {
        if (auto *tabs = qobject_cast<QTabWidget *>(pc); tabs && tabs->count() > 0)
            tabs->setCurrentIndex(0);
        else if (auto *stack = qobject_cast<QStackedWidget *>(pc); stack && stack->count() > 0)
            stack->setCurrentIndex(0);
    }
    form->setWindowTitle(target);
    QPointer<QDialog> guard(form.get());
    Forms::ExecForm(form.get(), 0);
    if (!guard)
        (void)form.release(); // freed while it was shown
}

} // namespace

void TFMain::RaporMenu()
{
    const QString path = FSDM->UserMenuFile;
    QStringList lines;
    try {
        lines = menuFileLines(path);
    } catch (const DbError &) {
        QFile empty(path);
        if (empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
            empty.close();
        lines = menuFileLines(path);
    }

    // Entries of an earlier build go first (they were added after the fixed entries).
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const Entry &e = m_entries.at(i);
        if (!e.action || (e.action->parent() == RaporDesign && e.action != RaporDesign->menuAction()))
            m_entries.removeAt(i);
    }
    RaporDesign->clear();

    QList<QPointer<QMenu>> parents{Menu(QStringLiteral("Cek")), RaporDesign};
    const auto add = [&](QAction *a, Dispatch d) {
        Entry e;
        e.action = a;
        e.available = std::move(d.available);
        e.run = std::move(d.run);
        e.parents = parents;
        e.inMenu = true;
        const int index = addEntry(e);
        connect(a, &QAction::triggered, this, [this, index] { dispatch(index); });
    };

    auto *design = RaporDesign->addAction(QStringLiteral("Rapor Menüsü Oluştur"));
    design->setObjectName(QStringLiteral("RaporMenOlutur1"));
    add(design, modalForm("TFRaporM"));
    RaporDesign->addSeparator();

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString caption = equals < 0 ? QString() : line.left(equals);
        const QString target = equals < 0 ? line : line.mid(equals + 1);
        try {
            auto *a = RaporDesign->addAction(caption);
            a->setObjectName(QStringLiteral("KTML") + QString::number(i));
            a->setToolTip(target);
            a->setStatusTip(target);
            if (caption.toUpper().contains(QLatin1String("FORM"))) {
                add(a, {[] { return registered(QStringLiteral("TFGeneric")); }, [target] { openGenericForm(target); }});
            } else {
                // The folder part of the target is dropped.
                QString file = target;
                file = file.mid(qMax(file.lastIndexOf(QLatin1Char('\\')), file.lastIndexOf(QLatin1Char('/'))) + 1);
                add(a, report(file));
            }
        } catch (...) {
            // A line that cannot become an item is left out; the other lines still get theirs.
        }
    }
    RefreshMenu();
}
