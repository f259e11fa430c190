// The main menu, the tool bar and what their items do; the user report submenu.
#include "TFMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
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
#include "db/Schema.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "forms/OmkForm.h"
#include "fs/ProgramFolder.h"
#include "text/TextFile.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

// What an item does, and whether it can do it now.
struct Dispatch
{
    // Asked by RefreshMenu to grey the item out and asked again by dispatch before every run, so
    // it must be cheap and free of side effects. Anything that prompts the user or shows a message
    // belongs in run, which is why checked() puts its check there.
    std::function<bool()> available; // empty: always
    std::function<void()> run;       // empty: the item does nothing
};

// Asks the registry at the moment of the call, so a window class that registers after the menu was
// built is picked up by the next RefreshMenu without rebuilding anything.
bool registered(const QString &formClass)
{
    return FormRegistry::instance().contains(formClass);
}

// kList and kNew are the mode argument of OpenForm, kModal and kTab its modal argument. Named
// constants keep calls such as form(x, kNew, kTab) readable where a bare -1 and false would be
// easy to swap.
constexpr int kList = 0;
constexpr int kNew = -1;
constexpr bool kModal = true;
constexpr bool kTab = false;

// A window through the open-form routine; `filter` is taken when the item runs.
Dispatch form(const QString &formClass, int mode, bool modal, std::function<QString()> filter = {})
{
    return {[formClass] { return registered(formClass); },
            [formClass, mode, modal, filter] {
                // The filter is called here and not while the menu is built, because it depends on
                // values that change later, such as the user's branch code or FormBranchFilter. An
                // item without a filter passes an empty string.
                FSDM->OpenForm(formClass, mode, modal, filter ? filter() : QString());
            }};
}

// A window in its list mode, shown modally or on a tab: what most items open.
Dispatch modalForm(const char *formClass, std::function<QString()> filter = {})
{
    // QLatin1String only points at the characters, but form() takes a QString and so makes its own
    // copy, which the stored closures then hold. The class name must be plain Latin-1.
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

// The generic grid window over a table of the company schema. A table that no built part of
// the system makes is in no company database, so its list waits with the unbuilt windows.
Dispatch table(const QString &name)
{
    // Both parts are needed: the class TFStdDev has to be registered and the schema registry has
    // to know the table. With either one absent the item is disabled rather than failing when it
    // is opened.
    return {[name] { return registered(u"TFStdDev"_s) && SchemaRegistry::instance().table(name); },
            [name] { FSDM->ShowGenericGrid(name); }};
}

// A query report of the user's report menu: the file the user named, told when missing.
Dispatch userReport(const QString &file)
{
    // MainHooks::RunQueryReport is a callable that may be empty, hence the conversion to bool. It
    // is read on each call, so a runner installed after the menu was built is still found. Whether
    // the file exists is not part of this test; report() adds that.
    return {[] { return bool(MainHooks::RunQueryReport); },
            [file] { MainHooks::RunQueryReport(file); }};
}

// A query report of the menu tree; one the site's Rpr folder does not have waits until its
// file comes.
Dispatch report(const QString &file)
{
    Dispatch d = userReport(file);
    // Only the availability is replaced; run stays the one from userReport and still gets the bare
    // file name. For "5301.RPR" the test looks at Rpr\5301.RPR below the program folder, and it is
    // repeated at each refresh, so a file copied in while the program runs enables its item the
    // next time a top-level menu opens.
    d.available = [file] {
        return MainHooks::RunQueryReport &&
               QFileInfo::exists(ProgramFolder::resolve(u"Rpr\\"_s + file));
    };
    return d;
}

Dispatch routine(const QString &name)
{
    // The routine is looked up by name both times, so it can be installed after the menu is built.
    // Until has() answers true the item stays disabled and dispatch does not reach run().
    return {[name] { return MainHooks::has(name); }, [name] { MainHooks::run(name); }};
}

Dispatch action(std::function<void()> run, std::function<bool()> available = {})
{
    // Without a second argument available is empty. RefreshMenu then never touches the enabled
    // state, and the item stays enabled.
    return {std::move(available), std::move(run)};
}

// An item that the system shows and that does nothing when chosen.
Dispatch nothing()
{
    // Both functions are empty: RefreshMenu leaves the action enabled because there is no run,
    // dispatch returns at once and RunItem answers false.
    return {};
}

// The item runs only when the check passes; a refused check shows its own message.
Dispatch checked(std::function<bool()> check, Dispatch d)
{
    // The check sits inside run and not in available, so a password is asked only when the item is
    // chosen and not each time a menu opens. The wrapped item's own availability is carried over
    // unchanged. Wrappers nest from the outside in: checked(password, before(x, d)) asks, then
    // does x, then runs d, and a refusal skips both x and d.
    return {d.available, [check, run = d.run] {
                if (check())
                    run();
            }};
}

// Used to set shared values that the window reads while it opens, such as ChequeSlipKind or
// IntegrationKind. If the first step throws, the window is not opened.
Dispatch before(std::function<void()> first, Dispatch d)
{
    return {d.available, [first, run = d.run] {
                first();
                run();
            }};
}

// The second step starts once run has returned, and is skipped when run throws. It isn't told how
// run ended, so it has to be harmless after a run that changed nothing.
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

// The section name is compared as a key by the data module, so the spellings passed in, some with
// and some without Turkish letters, must stay exactly as they are.
std::function<bool()> sectionPassword(const QString &name)
{
    return [name] { return FSDM->CheckSectionPassword(name); };
}

bool branchRequired()
{
    // The user's branch code is read when the item is chosen, so logging in as another user takes
    // effect without rebuilding the menu. A refusal shows its message here, as checked() expects
    // of its check.
    if (!FSDM->UserBranchCode.isEmpty())
        return true;
    FSDM->ShowError(u"Kullanıcının şube kodu olmadan entegrasyon yapamazsınız!"_s);
    return false;
}

// The integration data module is made when missing and its database opened when it has none.
bool integrationReady()
{
    // The result is always true: as a check it never refuses, it only makes sure that the routine
    // has run before the window behind it opens. A failure can stop the window only by an
    // exception out of the routine.
    MainHooks::run(MainRoutine::EnsureIntegrationDatabase);
    return true;
}

QString setting(const QString &section, const QString &key, const QString &def)
{
    return FSDM->GetSetting(section, key, def);
}

// The cache has to go first. After a change of company the mode settings would otherwise be read
// from values cached for the previous one.
void rereadModes()
{
    FSDM->ClearSettingsCache();
    ReadMainModeSettings();
}

// "Servis" items that change data without a window of their own ask the system password first.
Dispatch service(const QString &name)
{
    // Because checked() keeps the availability of routine(name), an item whose routine is not
    // installed is greyed out and the password is never asked for it.
    return checked(systemPassword, routine(name));
}

// The same, for routines that work on the closed main connection.
Dispatch maintenance(const QString &name)
{
    // The password comes before the disconnect, so a refused password leaves the main connection
    // open. Nothing in this wrapper connects again after the routine.
    return checked(systemPassword, before([] { FSDM->DB.Disconnect(); }, routine(name)));
}

// Turkish letters spelt in plain Latin letters, for the names of the tool buttons.
QString latinLetters(const QString &caption)
{
    // The table holds only the letters that need replacing; value(c, c) hands every other
    // character back unchanged. The filter below then drops blanks, "&" and "-", so "Fiş &Listesi"
    // becomes "FisListesi" and its button is named "SbFisListesi", the name SyncLedgerButtons asks
    // for.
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

// A tool button's glyph, its pixmap made on the first paint at the size painted and kept for
// the rest of the process. The style's own icon reads every size of its image when it is made
// (three files for most glyphs, the largest 128 pixels) though the bar paints one of them; it is
// made here only for a pixmap not yet kept, and gives the same pixels as before at any size,
// mode and pixel ratio. Buttons the start hides never read their image.
class GlyphIconEngine final : public QIconEngine
{
public:
    explicit GlyphIconEngine(QStyle::StandardPixmap glyph) : m_glyph(glyph) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QStyle *style = QApplication::style();
        // The style's name is part of the key, so after a change of style the glyphs are made anew
        // instead of being served from the old style. Size, mode and state are there because each
        // combination gives different pixels. The table has no lock: like all pixmap work it
        // belongs to the GUI thread.
        const Key key{style->name(), m_glyph, size, mode, state};
        auto &kept = pixmaps();
        auto found = kept.constFind(key);
        if (found == kept.constEnd())
            found = kept.insert(key, style->standardIcon(m_glyph).pixmap(size, 1.0, mode, state));
        // The ratio of 1.0 goes with a size that is already in device pixels; passing the screen's
        // ratio here as well would scale twice. The pixmap is returned by value, which is cheap
        // because QPixmap shares its data.
        return *found;
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // The icon can come back smaller than the size asked for, so the size is taken from the
        // pixmap itself. Asking therefore makes and keeps that pixmap, just as painting does.
        return pixmap(size, mode, state).size();
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Converts the rectangle from logical to device pixels: a 32 by 32 rectangle on a device
        // of ratio 2 asks for a 64 by 64 pixmap. drawPixmap then fits it back into the logical
        // rectangle, so the glyph keeps its size on screen and gains sharpness.
        const QSize device = rect.size() * painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(device, mode, state));
    }
    // A clone carries nothing but the glyph; the pixmaps are in the table shared by all engines,
    // so copying an icon loads nothing again.
    QIconEngine *clone() const override { return new GlyphIconEngine(m_glyph); }
    QString key() const override { return u"OmkGlyph"_s; }
    // Answered without loading anything. Finding out whether the style really has an image would
    // read it, which this class exists to put off.
    bool isNull() override { return false; }

private:
    // Everything the pixels depend on. A new field must also go into qHash below: equality is
    // generated from all fields, and while a field missing from the hash would still give right
    // answers, it would put more keys into the same bucket.
    struct Key
    {
        QString style;
        QStyle::StandardPixmap glyph;
        QSize size;
        QIcon::Mode mode;
        QIcon::State state;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &k, size_t seed = 0)
    {
        return qHashMulti(seed, k.style, int(k.glyph), k.size.width(), k.size.height(), int(k.mode),
                          int(k.state));
    }
    // Emptied while the application is still there: pixmaps outlive it badly.
    static QHash<Key, QPixmap> &pixmaps()
    {
        static QHash<Key, QPixmap> kept;
        // A static initialised by a lambda registers the clean-up once, on the first call, however
        // often pixmaps() is used. The routine runs while the application object is being
        // destroyed, whereas the table itself would be destroyed only with the other statics,
        // after main has ended.
        static const bool emptiedAtEnd = [] {
            qAddPostRoutine([] { kept.clear(); });
            return true;
        }();
        Q_UNUSED(emptiedAtEnd)
        return kept;
    }

    QStyle::StandardPixmap m_glyph;
};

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
        // Letters outside A-Z and a-z are dropped and not replaced, unlike in latinLetters: "Çek
        // Senet Raporları" gives "ekSenetRaporlar", and "İrsaliye" gives "rsaliye".
        QString base;
        for (const QChar c : caption) {
            if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                c == u'_')
                base += c;
        }
        if (base.isEmpty())
            base = u"N"_s;
        // Numbers are handed out in the order of building, so the top menu "Planlama" is
        // "Planlama1" and the item inside it "Planlama2". Putting a new item with the same letters
        // in front of existing ones shifts their numbers, and with them every lookup by name
        // through Item, Menu or RunItem.
        for (int n = 1;; ++n) {
            const QString name = base + QString::number(n);
            if (!m_used.contains(name)) {
                m_used.insert(name);
                return name;
            }
        }
    }

    // Reserves a fixed name so that autoName steps over it. It does not test whether the name is
    // already taken, so the caller has to choose one that is unique: Item returns the first match
    // only.
    QString claim(const QString &name)
    {
        m_used.insert(name);
        return name;
    }

    // A top-level menu; a key opens it.
    QMenu *top(const QString &caption, const QString &name = QString(),
               const QString &key = QString())
    {
        auto *menu = new QMenu(caption, m_window->MM);
        m_window->MM->addMenu(menu);
        name_(menu, name.isEmpty() ? autoName(caption) : claim(name));
        // Replacing the whole stack closes the menu before it, so a top-level menu needs no end().
        // From here on items and submenus go into this menu.
        m_stack = {menu};
        Entry e;
        e.action = menu->menuAction();
        e.key = QKeySequence::fromString(key, QKeySequence::PortableText);
        e.inMenu = true;
        if (!key.isEmpty()) {
            // Only a menu with a key gets a run, which highlights it on the bar and opens it as a
            // click would. The QPointer covers the case that the menu has been deleted by the time
            // the key is pressed.
            QMenuBar *bar = m_window->MM;
            QPointer<QMenu> target(menu);
            e.run = [bar, target] {
                if (target)
                    bar->setActiveAction(target->menuAction());
            };
        }
        const int index = m_window->addEntry(e);
        if (!key.isEmpty())
            QObject::connect(e.action, &QAction::triggered, m_window,
                             [w = m_window, index] { w->dispatch(index); });
        // Every opening of a top-level menu refreshes the whole tree, so a report file or routine
        // that has turned up since is usable at once. Submenus need no connection of their own,
        // since they are reached through their top-level menu.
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
        // Taken before the submenu goes on the stack, so the list holds only the menus around it.
        // Its own visibility is tested through its action in effectivelyVisible.
        e.parents = parents();
        m_stack.last()->addMenu(menu);
        m_window->addEntry(e);
        m_stack.append(menu);
        return menu;
    }

    // Every sub() needs its end(). Without it the following items would land in the submenu, until
    // the next top() resets the stack.
    void end() { m_stack.removeLast(); }

    QAction *item(const QString &caption, const QString &key, const Dispatch &d,
                  const QString &name = QString())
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
        // The signal is tied to the position in m_entries and not to a pointer, because the vector
        // moves its elements when it grows. The position must therefore stay valid for as long as
        // the action lives, so entries may be removed only from behind the fixed ones. The order
        // of adding is also the order in which RefreshMenu hands out shared keys.
        const int index = m_window->addEntry(e);
        QObject::connect(a, &QAction::triggered, m_window,
                         [w = m_window, index] { w->dispatch(index); });
        return a;
    }

    // An item without a key of its own.
    QAction *item(const QString &caption, const Dispatch &d, const QString &name = QString())
    {
        return item(caption, QString(), d, name);
    }

    QAction *hiddenItem(const QString &caption, const QString &key, const Dispatch &d)
    {
        // The item is registered like any other and can be found by name. Its key stays declared
        // but is not handed out while the item is hidden, because effectivelyVisible turns it
        // down.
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
        auto *a = new QAction(QIcon(new GlyphIconEngine(glyph)), caption, m_window->ToolBar1);
        // Button names get no number, so two captions with the same letters would clash. That is
        // why the two "&Çek-Senet" buttons, one for each menu variant, are given their names by
        // hand.
        a->setObjectName(name.isEmpty() ? claim(u"Sb"_s + latinLetters(caption)) : claim(name));
        m_window->ToolBar1->addAction(a);
        // The entry has no key and inMenu stays false: the button takes part in enabling and
        // dispatching, but not in the sharing out of keys, and a detached menu bar does not count
        // against it.
        Entry e;
        e.action = a;
        e.available = d.available;
        e.run = d.run;
        const int index = m_window->addEntry(e);
        QObject::connect(a, &QAction::triggered, m_window,
                         [w = m_window, index] { w->dispatch(index); });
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
        // Copies the stack as it stands now, outermost menu first. QPointers are kept because an
        // entry may outlive a menu; a menu that is gone counts as not visible.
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
    // The returned position is what the triggered connections capture, so new entries go at the
    // end and never in between.
    m_entries.append(std::move(entry));
    return int(m_entries.size()) - 1;
}

// ------------------------------------------------------------------------------ the tree

void TFMain::buildToolBar()
{
    // buildMenu adds its buttons to this bar, so the bar has to exist before buildMenu runs.
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setMinimumHeight(48);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
}

void TFMain::buildMenu()
{
    // The bar must be there before the Builder starts, since each top-level menu is created as its
    // child. The Builder lives only for this function; what remains afterwards are the entries,
    // the two hide lists and the Qt objects.
    MM = new QMenuBar(this);
    MM->setObjectName(u"MM"_s);
    setMenuBar(MM);
    Builder b(this);
    const auto quotedBranch = [] { return TFSDM::SqlQuote(FSDM->UserBranchCode); };

    // Shared by menu items and tool buttons.
    const Dispatch cariIslem = action([] { FDM->ShowCariIslemSource(-1, QString()); },
                                      [] { return FDM != nullptr && registered(u"TFCariIsl2"_s); });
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
    // The setting is read once for the availability and once for the run, so changing it takes
    // effect without a rebuild. With "1" both look at TFGelirGider, with anything else, including
    // no setting at all, at TFGelirGider2; the two must keep the same condition or the item could
    // be enabled for a window that isn't there.
    const Dispatch activityReport = {
        [] {
            return registered(
                setting(u"Hesap Plani"_s, u"Hesap kodlari sube kodu iceriyor"_s, u"0"_s) == "1"_L1
                    ? u"TFGelirGider"_s
                    : u"TFGelirGider2"_s);
        },
        [] {
            const bool byBranchCode =
                setting(u"Hesap Plani"_s, u"Hesap kodlari sube kodu iceriyor"_s, u"0"_s) == "1"_L1;
            FSDM->OpenForm(byBranchCode ? u"TFGelirGider"_s : u"TFGelirGider2"_s, kList, kModal);
        }};
    // One window class serves all four slip kinds. ChequeSlipKind is set first because the window
    // has no other argument for its kind, and the filter that goes with it limits the list to the
    // same kind.
    const auto chequeSlip = [](const char *kind, std::function<QString()> filter) {
        return before([kind] { ChequeSlipKind = QLatin1String(kind); },
                      modalForm("TFCekBordro", std::move(filter)));
    };
    // The same arrangement for TFEntOMK: the shared IntegrationKind is set and then the window
    // opens. The numbers passed in below tell the kinds apart and must not be renumbered to close
    // the gap between 4 and 9.
    const auto integration = [](int kind) {
        return before([kind] { IntegrationKind = kind; }, tabForm("TFEntOMK"));
    };
    const auto hotelPosting = [](const QString &formClass) {
        // The branch is tested first, and && stops there, so a user without a branch code gets the
        // message and the integration routine is not run.
        return checked([] { return branchRequired() && integrationReady(); },
                       form(formClass, kList, kTab));
    };
    // Adds its submenu to whichever menu is open on the builder's stack. It is called once for the
    // full menu and once for the accounting-only one, and each call creates actions of its own,
    // because an item can have only one entry and one set of parents.
    const auto chequeReports = [&b] {
        const struct
        {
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
        b.sub(u"Çek Senet Raporları"_s);
        for (const auto &r : reports)
            b.item(QString::fromUtf16(r.caption), report(QLatin1String(r.file)));
        b.end();
    };
    // "Tablo ve Defterler", "Planlama Raporları", "Masraf Merkezi Raporları" and "Faaliyet Raporu"
    // of the two ledger report menus; the accounting-only menu has only the first six books.
    const auto ledgerBooks = [&](bool full) {
        b.sub(u"Tablo ve Defterler"_s);
        b.item(u"Kebir Defteri"_s, modalForm("TFDefteriKebir"));
        b.item(u"Yevmiye Defteri"_s, modalForm("TFYeviyeDefteri"));
        b.item(u"Muavin Defteri"_s, modalForm("TFMuavin"));
        b.item(u"Kasa Defteri"_s, modalForm("TFKasaDefteri"));
        // F9 is declared in both report menus. The variant hides one of the two, and RefreshMenu
        // gives the key to the item whose menus are all visible, so the same key works in either
        // variant.
        b.item(u"Mali Tablolar"_s, u"F9"_s, statements);
        b.item(u"Tablo Hazırlama"_s, checked(financePassword, modalForm("TFMTablo")));
        if (full) {
            b.item(u"Mali Tablo Tanımları"_s, routine(MainRoutine::EditStatementNames));
            b.item(u"Mali Tablo Şablonları"_s, modalForm("TFMaliSablon"));
            b.item(u"Mali Tablo Hazırlama"_s, modalForm("TFMaliTablolar"));
        }
        b.end();
        b.sub(u"Planlama Raporları"_s);
        b.item(u"Ödeme Tahsilat Listesi"_s, report(u"5501.RPR"_s));
        b.item(u"Bütçe Planlama Raporu"_s, report(u"BUTCE.RPR"_s));
        b.end();
        b.sub(u"Masraf Merkezi Raporları"_s);
        b.item(u"Bakiye Listesi (Detay)"_s, report(u"MMBLD.RPR"_s));
        b.item(u"Bakiye Listesi (Hesap Gruplu)"_s, report(u"MMBLHG.RPR"_s));
        b.item(u"Bakiye Listesi (Özet)"_s, report(u"MMBLO.RPR"_s));
        b.end();
        b.item(u"Faaliyet Raporu"_s, activityReport);
    };

    // --- Sistem
    b.top(u"Sistem"_s, QString(), u"Ctrl+T"_s);
    // The name is given outright, although autoName would arrive at the same one, so that it stays
    // put even if another item with the same letters is added before it.
    b.item(u"Sisteme Giriş"_s, action([this] { SistemeGiri1Click(); }), u"SistemeGiri1"_s);
    b.item(u"Sistemden Çıkış"_s, action([this] { Sistemdenk1Click(); }), u"Sistemdenk1"_s);
    b.item(u"Şube Tanımlamaları"_s, tabForm("TFSubeTanim"));
    b.item(u"Departman Tanımları"_s, table(u"DEPART"_s));
    b.sub(u"Şirket İşlemleri"_s);
    b.item(u"Genel Şirketi Seç"_s,
           checked(systemPassword, after(modalForm("TFDYSec"), rereadModes)));
    b.item(u"Geçici Şirket Değiştir"_s, u"Ctrl+Shift+S"_s,
           checked(sectionPassword(u"Gecici Sirket Giriş"_s),
                   after(routine(MainRoutine::SwitchDatabaseTemporarily), rereadModes)));
    b.item(u"Yeni Şirket Aç"_s,
           checked(systemPassword,
                   after(routine(MainRoutine::CreateCompanyDatabase), [] { SeedDefaultData(); })));
    b.end();
    b.item(u"Kullanıcı Tanımları"_s, tabForm("TFUser"));
    b.item(u"Şifre Değiştirme"_s, modalForm("TFSifreD"));
    b.item(u"Mesaj Listesi"_s, messages);
    b.item(u"Rapor Tasarım"_s, u"Ctrl+F12"_s, tabForm("TFRaporTas"));
    b.item(u"Raporlama"_s,
           action(
               [] {
                   // The password question belongs to the run, so it comes up only when the item
                   // is chosen. With the setting absent the default "0" skips the question; with
                   // "1" a refused code ends in the message and no file is asked for.
                   TFSDM &sdm = *FSDM;
                   if (setting(u"Yetkilendirme"_s, u"Raporlama Sistemi Sifreli"_s, u"0"_s) ==
                           "1"_L1 &&
                       !sdm.AskCounterCode()) {
                       sdm.ShowError(u"Yetkili Değilsiniz. Bu Modulu Kullanamazsınız..."_s);
                       return;
                   }
                   const QString file = PromptService::current().chooseFile(
                       PromptService::FileKind::Open, u"Raporlama"_s,
                       ProgramFolder::ensureFolder(u"RPR"_s), u"RAPORLAR|*.*"_s);
                   // An empty name means that no file was chosen. Only the file name is handed on
                   // and the folder picked in the dialog is dropped, in line with the other report
                   // items, which pass bare names too.
                   if (!file.isEmpty())
                       MainHooks::RunQueryReport(QFileInfo(file).fileName());
               },
               [] { return bool(MainHooks::RunQueryReport); }));
    b.sub(u"Döviz Giriş"_s);
    b.item(u"Döviz Tanımları"_s, tabForm("TFDoviz"));
    b.item(u"Günlük Kur Giriş"_s, tabForm("TFKurGir"));
    b.end();
    b.item(u"LOG (Kayıt İzleme)"_s, tabForm("TFLog"));
    b.sub(u"Servis"_s);
    // The mode settings are read again after the edit because they are held outside the table that
    // was just changed.
    b.item(u"Çalışma Parametreleri"_s, action(
                                           [] {
                                               FSDM->EditConfigTable();
                                               ReadMainModeSettings();
                                           },
                                           [] { return registered(u"TFConfig"_s); }));
    b.item(u"Terminal Parametreleri"_s,
           action([] { FSDM->EditStationConfig(); }, [] { return registered(u"TFConfig"_s); }));
    b.hiddenItem(u"Konfigurasyon Tablosu"_s, checked(systemPassword, modalForm("TFConfig")));
    b.item(u"Sayaç Bakımı"_s, service(MainRoutine::RepairCounters));
    b.item(u"Fiş Çıktısı Dizaynı"_s,
           checked(systemPassword, action([] {
                       FSDM->OpenInNotepad(ProgramFolder::resolve(u"Tsr\\BYPOS.Rpf"_s));
                   })));
    b.item(u"Versiyon Yenile"_s, maintenance(MainRoutine::UpgradeDatabaseVersion));
    b.item(u"Şube Kodu Kontrol "_s, routine(MainRoutine::CheckBranchCodes));
    b.item(u"Database Bakım"_s, maintenance(MainRoutine::CompactDatabase));
    b.item(u"Yedekle"_s, nothing()); // shown without an action, as the system has it
    b.item(u"Sarvona Muhasebeden Aktarım"_s, modalForm("TFVeriAl"));
    b.item(u"Cari İşlemlere Döviz Ekle"_s, service(MainRoutine::AddCurrencyToCariIsl));
    b.hiddenItem(u"İstek ve Düzeltmeler"_s, modalForm("TFISDUZ"));
    b.item(u"Stok Son Alış Fiyatlarını Düzenle"_s, service(MainRoutine::RepairStockLastPurchase));
    b.item(u"Cari İşlemleri Düzenle"_s, service(MainRoutine::RebuildCariIslemView));
    b.item(u"SQL Server Shrink Database"_s, service(MainRoutine::ShrinkSqlServerDatabase));
    b.item(u"İşlem Kilit Tarihi"_s, checked(systemPassword, modalForm("TFKilit")));
    b.end();
    b.item(u"Gelen Notlar"_s, u"Ctrl+N"_s, tabForm("TFGELENTEL"));
    b.item(u"Adres ve Tel Rehberi"_s, tabForm("TFRehber"));
    b.item(u"Tanıtım ve Destek"_s, modalForm("TFDestek"));
    b.item(u"Manual"_s, tabForm("TFManual"));
    b.item(u"Çıkış"_s, action([this] { close(); }));

    // --- Cari
    m_hideAccountingOnly << b.top(u"Cari"_s, u"Cari1"_s)->menuAction();
    b.item(u"Öğrenci Kart Listesi"_s, u"Ctrl+O"_s, modalForm("TFOGRENCI"));
    b.item(u"Cari Kart Listesi"_s, u"Ctrl+C"_s, cariList);
    b.item(u"Satış Temsilcileri"_s, u"Ctrl+T"_s, modalForm("TFSatisT"));
    b.item(u"Bayi Listesi"_s, u"Ctrl+Y"_s, table(u"BAYI"_s));
    b.item(u"Cari İşlem Girişi"_s, u"F4"_s, cariIslem);
    b.item(u"Toplu Cari İşlem Girişi"_s, u"Ctrl+F4"_s,
           before(SetFormBranchFilter, modalForm("TFSTCari", [] { return FormBranchFilter; })));
    b.item(u"Serbest Meslek Makbuzu"_s, modalForm("TFSMakbuz"));

    // --- Stok
    m_hideAccountingOnly << b.top(u"Stok"_s, u"Stok1"_s)->menuAction();
    b.item(u"Stok Kart Listesi"_s, u"Ctrl+S"_s, stockList);
    b.item(u"Stok Barkod Tanımlama"_s, modalForm("TFSBARKOD"));
    b.item(u"Stok Grup Listesi"_s, modalForm("TFStokgrup"));
    b.item(u"Stok Sayım"_s, u"Ctrl+F11"_s, modalForm("TFStokSayim"));
    b.item(u"Stok Grup Fiyat Indirim"_s, modalForm("TFSFiyatInd"));
    b.item(u"Stok İşlem Listesi"_s, modalForm("TFSTOKISL"));
    b.item(u"Depo Fişleri"_s, u"F6"_s, storeSlips);
    b.item(u"Depo Fişleri (Barkod)"_s, modalForm("TFDEPOFIS2"));
    b.item(u"Talep Fişleri"_s, u"Ctrl+F6"_s, modalForm("TFTalepFis"));
    // Hidden and without an action, as the system has them.
    b.hiddenItem(u"Üretim Fişleri"_s, nothing());
    b.hiddenItem(u"Tüketim Fişleri"_s, u"Shift+F6"_s, nothing());
    b.item(u"Depo Tanımları"_s, u"Ctrl+D"_s, table(u"DEPO"_s));
    b.item(u"Stok Depo Kartları"_s, u"Ctrl+Shift+D"_s, table(u"SDEPO"_s));
    b.item(u"Etiket Tipleri"_s, table(u"ETIKET"_s));
    b.item(u"El Sipariş Sistemi"_s, modalForm("TFElSip"));
    b.item(u"Stok Birim Tanımları"_s, table(u"SBIRIM"_s));

    // --- İrsaliye
    m_hideAccountingOnly << b.top(u"İrsaliye"_s, u"rsaliye1"_s)->menuAction();
    b.item(u"Yeni İrsaliye"_s, u"Ctrl+Shift+F7"_s, newForm("TFIrsaliye"));
    b.item(u"İrsaliye Listesi"_s, u"Shift+F7"_s, waybillList);

    // --- Fatura
    m_hideAccountingOnly << b.top(u"Fatura"_s, u"Fatura1"_s)->menuAction();
    b.item(u"Yeni Fatura"_s, u"Ctrl+F8"_s, newForm("TFSSAFATURA"));
    b.item(u"Fatura Listesi"_s, u"F8"_s, invoiceList);
    b.item(u"Fatura Grubu"_s, table(u"FATGRUP"_s));
    b.item(u"Fatura Türleri"_s, table(u"FATTUR"_s));
    b.item(u"Direkt Satış"_s, u"Ctrl+Alt+S"_s, modalForm("TFBYPOS"));
    // The spa's staff, rooms, treatments and appointment chart.
    b.item(u"Tanımlar"_s, modalForm("TFTHTanim"));
    // Without a branch code the filter is empty and all offers are listed; with one it is
    // SUBEKODU= followed by the code quoted by SqlQuote. The quoting takes place each time the
    // item runs, for the user logged in at that time.
    b.item(u"Teklif Listesi"_s, modalForm("TFTeklif", [quotedBranch] {
               return FSDM->UserBranchCode.isEmpty() ? QString() : u"SUBEKODU="_s + quotedBranch();
           }));

    // --- Kasa
    m_hideAccountingOnly << b.top(u"Kasa"_s, u"Kasa1"_s)->menuAction();
    b.item(u"Kasa Kartları"_s, u"Ctrl+K"_s, cashList);
    b.item(u"Gelir Gider Kartları"_s, u"Ctrl+G"_s, modalForm("TFGelGid"));
    b.item(u"Döviz Tanımları"_s, modalForm("TFDoviz"));
    b.item(u"Kur Girişi"_s, u"Ctrl+Shift+G"_s, modalForm("TFKurGir"));

    // --- Banka
    m_hideAccountingOnly << b.top(u"Banka"_s, u"Banka1"_s)->menuAction();
    b.item(u"Banka Kartları"_s, u"Ctrl+B"_s, bankList);

    // --- Çek Senet
    m_hideAccountingOnly << b.top(u"Çek Senet"_s, u"CekSenet"_s)->menuAction();
    b.item(u"Çek Senet Listesi"_s, u"F5"_s, chequeList);
    b.item(u"Çek Senet Giriş Bordrosu"_s, u"Ctrl+F5"_s,
           chequeSlip("GIRIS", [] { return u"TIP='GIRIS'"_s; }));
    // The wrappers run from the outside in: SetFormBranchFilter, then the slip kind, then the
    // opening of the window, which evaluates the filter. FormBranchFilter is therefore read after
    // it has been set; reading it while the menu is built would freeze an old value into the item.
    b.item(u"Çek Senet Çıkış Bordrosu"_s, u"Shift+F5"_s,
           before(SetFormBranchFilter,
                  chequeSlip("CIKIS", [] { return u"TIP='CIKIS' AND "_s + FormBranchFilter; })));
    b.item(u"Kendi Çek Senetlerimizin Ödemesi"_s, u"Ctrl+Shift+F5"_s,
           chequeSlip("ODEME", [] { return u"TIP='ODEME'"_s; }));
    b.item(u"Müşteri Çek Senetlerinin Tahsilatı"_s, u"Ctrl+Alt+F5"_s,
           chequeSlip("TAHSILAT", [] { return u"TIP LIKE 'TAHS%'"_s; }));
    b.sub(u"Servis"_s);
    b.item(u"Çek ve Senet Statülerini Düzenle"_s, service(MainRoutine::RepairChequeStatuses));
    b.end();

    // --- &Muhasebe
    b.top(u"&Muhasebe"_s, u"Muhasebe1"_s);
    b.item(u"Yeni Hesap Kartı"_s, newForm("TFHesap"));
    b.item(u"Hesap Planı"_s, u"F2"_s, tabForm("TFHesap"));
    b.item(u"Yeni Fiş Girişi"_s, u"Ctrl+F3"_s, newForm("TFMUHFIS"));
    b.item(u"Fiş Listesi"_s, u"F3"_s, tabForm("TFMUHFIS"));
    b.item(u"Yeni Çek-Senet Kartı"_s, newForm("TFCekSenet"));
    b.item(u"Çek-Senet Listesi"_s, modalForm("TFCekSenet"));
    b.item(u"Masraf Merkezleri"_s, u"Ctrl+F2"_s, tabForm("TFMasmerkez"));
    b.sub(u"Bütçeleme İşlemleri"_s);
    b.item(u"Hızlı Bütçe Giriş Formu"_s, tabForm("TFButceGiris"));
    b.item(u"İstatistiki Bilgiler"_s, tabForm("TFButceDeger"));
    b.end();
    b.sub(u"Servis"_s);
    b.item(u"Geçici Vergi Dönemi Kapanış İşlemleri"_s, modalForm("TFDonemKapa"));
    b.item(u"Hesaplari Kilitle"_s, modalForm("TFHesapKilit"));
    b.item(u"Yevmiye Nosu  Ver"_s, checked(financePassword, modalForm("TFYevmiyeNo")));
    b.item(u"Yevmiye Numaralarını Sıfırla"_s, routine(MainRoutine::ResetJournalNumbers));
    b.item(u"Uç Hesaplari Düzenle"_s, routine(MainRoutine::RepairEndAccounts));
    b.item(u"Hesap Seviyelerini Düzenle"_s,
           checked(financePassword,
                   action([] { FDM->RebuildAccountLevels(); }, [] { return FDM != nullptr; })));
    b.item(u"Muhasebe Fiş Sayacını Düzelt"_s, service(MainRoutine::RepairVoucherCounter));
    b.item(u"Silinmiş Fişler Listesi"_s,
           checked(sectionPassword(u"Silinmiş Fişleri Geri Alma"_s), modalForm("TFFisSil")));
    b.item(u"Açılış ve Kapanış Fişi Servisi"_s, modalForm("TFAcKapanis"));
    b.item(u"Seçenekli Muhasebe Fiş Aktarımı"_s,
           checked(financePassword, tabForm("TFMuhFisAktarim")));
    b.item(u"Seçenek Sunulmadan Muhasebe Fiş Aktarımı"_s,
           checked(financePassword, modalForm("TFAktarTarih")));
    b.item(u"Muhasebe Fişleri Alınacak ENTEGRASYON Şirketini Belirle"_s,
           checked(sectionPassword(u"Fis Aktarim Entegrasyonu"_s),
                   routine(MainRoutine::SelectVoucherTransferCompany)));
    b.item(u"İşlemleri Başka Hesaba Transfer"_s,
           checked(sectionPassword(u"Hesap Kodu Degistirme"_s), modalForm("TFKodDegistir")));
    b.item(u"Fiş Numaralarını Düzenleme"_s,
           checked(sectionPassword(u"Fis Numaralari Düzenleme Servisi"_s),
                   modalForm("TFFisnoDuzelt")));
    b.item(u"Fişi Olmayan Satırları Sil"_s, service(MainRoutine::DeleteOrphanVoucherLines));
    b.item(u"Üst Hesap Kontrol"_s, service(MainRoutine::CheckParentAccounts));
    b.item(u"Masraf Merkezlerini Düzenle"_s, service(MainRoutine::FillCostCentres));
    b.item(u"Fiş Borç Alacak Kontrol Raporu"_s, report(u"FISKONTROL.RPR"_s));
    b.item(u"Fiş ve İşlem Şube Kontrol Raporu"_s, report(u"SubeKontrol.RPR"_s));
    b.end();
    m_hideAccountingOnly << b.sub(u"Raporlar"_s, u"RaporlarMnu"_s)->menuAction();
    b.item(u"Mizan"_s, u"F11"_s, trialBalance);
    b.item(u"Yaşlandırma"_s, modalForm("TFYaslan"));
    b.item(u"Mutabakat Formu"_s, modalForm("TFMutabakat"));
    chequeReports();
    ledgerBooks(true);
    b.item(u"Nakit Akış ve Pozisyon"_s, u"Ctrl+F11"_s, modalForm("TFFINANSTMP"));
    b.end();
    b.item(u"Kur Değerleme Fişi Hazırlama"_s, modalForm("TFKurFark"));
    b.item(u"Gelir Grup Entegrasyonu Muhasebe Kodları Tanımları"_s,
           checked(integrationReady, tabForm("TFGelirMuhTanim")));
    b.item(u"Gelir Grup KDV Muhasebe Kodları Tanımları"_s,
           checked(integrationReady, tabForm("TFGelirKDV")));
    b.item(u"Gelir Grup Entegrasyonu Pansiyon Oranları Tanımlama"_s,
           checked(integrationReady, tabForm("TFPanGelir")));

    // --- Çek Senet Kartları (accounting only)
    m_hideFull << b.top(u"Çek Senet Kartları"_s, u"MuhCeksenet"_s)->menuAction();
    b.item(u"Yeni Çek-Senet Kartı"_s, form(u"TFCekSenet"_s, kNew, kTab));
    b.item(u"Çek-Senet Listesi"_s, ledgerCheques);

    // --- Demirbaş
    b.top(u"Demirbaş"_s);
    // Ctrl+D is also declared by "Depo Tanımları" in the stock menu, which comes earlier and so
    // holds the key in the full program. In the accounting-only variant the stock menu is hidden
    // and the key passes to this item.
    b.item(u"Demirbaş Kartları"_s, u"Ctrl+D"_s, tabForm("TFDemirbas"));
    b.item(u"Demirbaş Transfer İşlemleri"_s, tabForm("TFDEMTRANS"));
    // Each row fills exactly one of table and formClass and leaves the other null. The modal flag
    // counts only for rows with a window class, because the generic grid takes no such argument.
    const struct
    {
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
        {u"Satıcı ve Servis Firma Kartları", u"Demirbas Satici Tanimlama", "DEMSATICI", nullptr,
         false},
        {u"Garanti ve Servis Sözleşmeleri", u"Demirbas Sozlesme Tanimlama", nullptr,
         "TFDemSozlesme", false},
        {u"Zayi ve Kayıp Listesi", u"Demirbas Kayip Tanimlama", nullptr, "TFDemKayip", false},
        {u"Demirbaş İade Listesi", u"Demirbas IADE Tanimlama", nullptr, "TFDemiade", false},
        {u"Satılan ve Onay Bekleyen Demirbaş Listesi", u"Satilan Demirbas Tanimlama", nullptr,
         "TFDemSts", false},
    };
    for (const auto &a : assets) {
        // The null test must come before the conversion, since only one of the two names is set.
        // The first row, with DEMTUR, becomes a grid over that table; the second, with TFDemGrup
        // and true, becomes a modal window. Both then go behind the password of their own row.
        const Dispatch target =
            a.table ? table(QLatin1String(a.table))
                    : form(QLatin1String(a.formClass), kList, a.modal ? kModal : kTab);
        b.item(QString::fromUtf16(a.caption),
               checked(sectionPassword(QString::fromUtf16(a.password)), target));
    }

    // --- Satış
    m_hideAccountingOnly << b.top(u"Satış"_s, u"Sat1"_s)->menuAction();
    b.item(u"Ana Firmalar"_s, modalForm("TFSTAnaFirma"));
    b.item(u"Firmalar"_s, modalForm("TFSTFirma"));
    b.item(u"Yetkililer"_s, modalForm("TFSTYetkili"));
    b.item(u"Satış Temsilcileri"_s, table(u"STSTEMSILCI"_s));
    b.item(u"Satış Takip Kartları"_s, u"Ctrl+Shift+S"_s, modalForm("TFSTAKIP"));
    b.item(u"Randevular"_s, modalForm("TFSTGorusme", [] { return u"RANDEVU<>0"_s; }));
    b.item(u"Görüşmeler"_s, modalForm("TFGorusme", [] { return u"RANDEVU=0"_s; }));
    b.item(u"Teklifler"_s, table(u"STTEKLIF"_s));
    b.item(u"Satış Kontratları"_s, table(u"STKONTRAT"_s));
    for (const char16_t *caption : {u"Toplu Faks", u"Toplu E-mail", u"Toplu SMS"})
        b.item(QString::fromUtf16(caption),
               action([] { FSDM->ShowInfo(u"Yetki Seviyeniz Yeterli Değildir"_s); }));

    // --- &Entegrasyon
    b.top(u"&Entegrasyon"_s, u"Entegrasyon1"_s, u"F12"_s);
    // Each call adds the item and also notes its action for hiding. An item left out of the list
    // would stay visible in the accounting-only variant, since the menu around it is shown in
    // both.
    m_hideAccountingOnly << b.item(u"Stok Alış ve Satış Faturaları Ent."_s, integration(1));
    m_hideAccountingOnly << b.item(u"Çek Senet Entegrasyonu"_s, integration(2));
    m_hideAccountingOnly << b.item(u"Cari Entegrasyonu"_s, integration(3));
    m_hideAccountingOnly << b.item(u"Alış ve Satış Iade Entegrasyonlari"_s, integration(4));
    m_hideAccountingOnly << b.item(u"Serbest Meslek Makbuz Entegrasyonu"_s, integration(9));
    b.item(u"Hotel Stok Fişleri Entegrasyonlari"_s, hotelPosting(u"TFStokFisEnt"_s));
    const auto newRevenuePosting = [] {
        // The default is "1", so without a stored setting the posting by revenue group is the
        // usable one and the older one refuses. The two checks compare with "0" and "1" exactly,
        // so any other stored value makes both refuse. They run before the branch check of
        // hotelPosting, so this message comes first.
        return setting(u"Entegrasyon"_s, u"Gelir Ent. Yeni Aktif"_s, u"1"_s);
    };
    b.item(u"Hotel Gece Raporları Entegrasyonu"_s,
           checked(
               [newRevenuePosting] {
                   if (newRevenuePosting() == "0"_L1)
                       return true;
                   FSDM->ShowInfo(
                       u"Gelir Grubuna Göre Entegrasyon Devrede olduğundan kullanılamaz..."_s);
                   return false;
               },
               hotelPosting(u"TFOnburoEnt"_s)));
    b.item(u"Hotel Gece Raporları Entegrasyonu (Gelir Gruplu)"_s,
           checked(
               [newRevenuePosting] {
                   if (newRevenuePosting() == "1"_L1)
                       return true;
                   FSDM->ShowInfo(u"Eski Entegrasyon Devrede olduğundan kullanılamaz..."_s);
                   return false;
               },
               hotelPosting(u"TFGelirEntegrasyon"_s)));
    b.item(u"Hotel Sayım Entegrasyonu"_s, hotelPosting(u"TFSayimEnt"_s));
    b.item(u"Hotel Acenta Faturaları Entegrasyonu"_s, hotelPosting(u"TFAcentaFatEnt"_s));
    b.item(u"Hotel Acenta Faturaları Entegrasyonu (Gelir Gruplu)"_s,
           hotelPosting(u"TFAcentaFatEntGG"_s));
    b.item(u"Departman Gelirleri Entegrasyonu"_s, modalForm("TFGelirEnt"));
    b.item(u"Personel Modülü Entegrasyonu"_s,
           checked(
               [] {
                   // The branch check comes first so that the personnel database is not prepared
                   // for a user who is refused anyway. Past that point the check always passes.
                   if (!branchRequired())
                       return false;
                   MainHooks::run(MainRoutine::EnsurePersonnelIntegrationDatabase);
                   return true;
               },
               tabForm("TFPersEnt")));
    b.item(u"Demirbaş Entegrasyonları"_s, tabForm("TFEntDemirbas"));

    // --- Günlük Gelirler
    b.top(u"Günlük Gelirler"_s);
    b.item(u"Departmanlara Göre Günlük Satışlar"_s, modalForm("TFGunlukSatislar"));

    // --- Planlama
    b.top(u"Planlama"_s);
    b.item(u"Planlama"_s, u"F7"_s, planning);
    b.item(u"Sipariş Notları"_s, u"Ctrl+F7"_s, table(u"SIPNOT"_s));

    // --- Raporlar (commercial)
    m_hideAccountingOnly << b.top(u"Raporlar"_s, u"Cek"_s)->menuAction();
    // Left empty here and closed at once; RaporMenu fills it from the user's menu file and may do
    // so again later. The pointer is kept in the window for that reason.
    RaporDesign = b.sub(u"Kullanıcı Tanımlı Raporlar"_s, u"RaporDesign"_s);
    b.end();
    const auto reportMenu =
        [&b](const char16_t *caption,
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
    b.sub(u"Stok Raporları"_s);
    for (const auto &[text, file] :
         std::initializer_list<std::pair<const char16_t *, const char *>>{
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
    b.item(u"Stok Sayım Listesi"_s, modalForm("TFStokSayim"));
    for (const auto &[text, file] :
         std::initializer_list<std::pair<const char16_t *, const char *>>{
             {u"Depo Fiş Listesi", "5131.RPR"},
             {u"Stok Talep Fiş Listesi", "5133.RPR"},
             {u"Eksik Verilen Talepler", "5122.RPR"}})
        b.item(QString::fromUtf16(text), report(QLatin1String(file)));
    b.end();
    reportMenu(u"Kasa Raporları",
               {{u"Kasa Bakiye Listesi", "5101.RPR"}, {u"Kasa Ekstreleri", "5102.RPR"}});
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
    reportMenu(u"Planlama Raporları",
               {{u"Borç Alacak Yaşlandırma", "5500.RPR"}, {u"Ödeme Tahsilat Listesi", "5501.RPR"}});

    // --- Raporlar (accounting only)
    QMenu *ledgerReports = b.top(u"Raporlar"_s, u"Raporlar1"_s);
    // The action is already in the commercial "Raporlar" menu and is added to this one as well,
    // without a second entry. One submenu is thus shown in two places, and a single call of
    // RaporMenu updates both.
    m_hideFull << ledgerReports->menuAction();
    // The user report menu of the commercial side's "Raporlar" (RaporMenu fills it) stands
    // here too, so that the accounting-only menu has it as well.
    ledgerReports->addAction(RaporDesign->menuAction());
    b.item(u"Mizan"_s, u"F11"_s, trialBalance);
    b.item(u"Yaşlandırma"_s, modalForm("TFYaslan"));
    b.item(u"Mutabakat Formu"_s, modalForm("TFMutabakat"));
    chequeReports();
    ledgerBooks(false);

    // --- the tool bar
    using SP = QStyle::StandardPixmap;
    b.button(u"&Günlük Kurlar"_s, tabForm("TFKurGir"), SP::SP_BrowserReload);
    // This button and the menu item share one Dispatch, so they have the same availability and do
    // the same thing. Each still has an entry of its own, so the two can be hidden separately.
    m_hideAccountingOnly << b.button(u"&Cari İşlem"_s, cariIslem, SP::SP_FileDialogNewFolder);
    m_hideAccountingOnly << b.button(u"Ca&ri"_s, cariList, SP::SP_DirHomeIcon);
    m_hideAccountingOnly << b.button(u"&Stok"_s, stockList, SP::SP_DriveHDIcon);
    m_hideAccountingOnly << b.button(u"&Kasa"_s, cashList, SP::SP_DialogSaveButton);
    m_hideAccountingOnly << b.button(u"&Banka"_s, bankList, SP::SP_DriveNetIcon);
    m_hideAccountingOnly << b.button(u"&Çek-Senet"_s, chequeList, SP::SP_FileDialogContentsView,
                                     u"SbCeksenet"_s);
    m_hideAccountingOnly << b.button(u"&Irsaliye"_s, waybillList, SP::SP_FileDialogListView);
    m_hideAccountingOnly << b.button(u"&Fatura"_s, invoiceList, SP::SP_FileIcon);
    b.button(u"&Hesap Planı"_s, tabForm("TFHesap"), SP::SP_FileDialogDetailedView);
    b.button(u"Fiş &Listesi"_s, tabForm("TFMUHFIS"), SP::SP_FileDialogInfoView);
    m_hideFull << b.button(u"&Yeni Fiş"_s, newForm("TFMUHFIS"), SP::SP_FileDialogStart);
    m_hideFull << b.button(u"&Çek-Senet"_s, ledgerCheques, SP::SP_FileDialogContentsView,
                           u"SbmuhCeksenet"_s);
    m_hideFull << b.button(u"&Mizan"_s, trialBalance, SP::SP_FileDialogToParent);
    m_hideAccountingOnly << b.button(u"Depo Fişleri"_s, storeSlips, SP::SP_DirOpenIcon);
    b.button(u"&Planlama"_s, planning, SP::SP_MessageBoxInformation);
    b.button(u"Mesa&j"_s, newForm("TFMesaj"), SP::SP_MessageBoxQuestion);
}

// ------------------------------------------------------------------------------ variants

void TFMain::applyMenuVariant()
{
    // Exactly one of the two lists is hidden and nothing is shown again, so an action hidden by an
    // earlier call remains hidden. The refresh at the end is what moves shared keys such as F11 to
    // the items that are still visible.
    const bool accountingOnly = AccountingOnly();
    for (const QPointer<QAction> &a :
         std::as_const(accountingOnly ? m_hideAccountingOnly : m_hideFull)) {
        if (a)
            a->setVisible(false);
    }
    RefreshMenu();
}

void TFMain::setItemVisible(const QString &name, bool visible)
{
    // A name that no action has is passed over without a message, so a renamed button would simply
    // stop following its menu.
    if (QAction *a = Item(name))
        a->setVisible(visible);
}

void TFMain::SyncLedgerButtons()
{
    // A missing menu counts as hidden. Only the action's own visibility is asked, not whether the
    // menu bar is attached, so the buttons do not change when the bar is taken away.
    const QAction *ledger = Item(u"Muhasebe1"_s);
    const bool shown = ledger && ledger->isVisible();
    setItemVisible(u"SbHesapPlani"_s, shown);
    setItemVisible(u"SbFisListesi"_s, shown);
}

void TFMain::AttachMenu(bool attached)
{
    MM->setVisible(attached);
    // Needed on both occasions: detaching makes effectivelyVisible false for every menu entry,
    // which takes their keys away, and attaching hands the keys out again.
    RefreshMenu();
}

bool TFMain::MenuAttached() const
{
    // isHidden tells whether the bar itself was hidden, while isVisible would also be false as
    // long as the main window is not on screen. Keys would then be withheld during the start.
    return !MM->isHidden();
}

// ------------------------------------------------------------------------------ dispatch

bool TFMain::effectivelyVisible(const Entry &e) const
{
    if (!e.action || !e.action->isVisible())
        return false;
    // Tool buttons skip this test, as they do not lie in the menu bar.
    if (e.inMenu && !MenuAttached())
        return false;
    // One hidden menu anywhere above the item is enough to make it unreachable. This matters
    // because hiding a menu leaves the visible flag of the items inside it as it was.
    for (const QPointer<QMenu> &m : e.parents) {
        if (!m || !m->menuAction()->isVisible())
            return false;
    }
    return true;
}

void TFMain::holdRefresh(bool hold)
{
    // The flag goes down before the refresh, which would otherwise only note itself as pending
    // again. It is a flag and not a counter: holds do not nest, and the first release ends them
    // all.
    m_refreshHeld = hold;
    if (!hold && m_refreshPending) {
        m_refreshPending = false;
        RefreshMenu();
    }
}

void TFMain::RefreshMenu()
{
    if (m_refreshHeld) {
        m_refreshPending = true;
        return;
    }
    // Sequences handed out so far in this pass. Qt triggers none of the actions when two enabled
    // ones hold the same shortcut in the same window, so each sequence may go to one action only.
    QList<QKeySequence> taken;
    for (Entry &e : m_entries) {
        if (!e.action)
            continue;
        // An entry without an availability test keeps the enabled state it has, and so does one
        // without a run, such as an item that is shown but does nothing.
        if (e.run && e.available)
            e.action->setEnabled(e.available());
        if (e.key.isEmpty())
            continue;
        // Visibility decides who owns a key, not whether the item is enabled. A visible but
        // disabled item therefore keeps its key, and no later item takes it over. Losers get an
        // empty sequence, which also clears a key they held before; the declared one stays in
        // e.key for the next pass.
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
    // A copy and not a reference: while the action runs, the list may be rebuilt by RaporMenu or
    // grow, and the function being executed must not be destroyed with the old element.
    const Entry e = m_entries.at(index);
    // Asked again although the action was enabled when it was triggered, since things may have
    // changed since the last refresh. That applies above all to tool buttons, which can be clicked
    // without any menu having opened.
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
    // Reached for actions without an entry, for instance the separators that RaporMenu names KTML
    // and the line number. With several matches the first one found counts.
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
    // An empty sequence is the answer both for an unknown name and for an item declared without a
    // key.
    return {};
}

bool TFMain::RunItem(const QString &name)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries.at(i);
        if (e.action && e.action->objectName() == name) {
            // The same test as in dispatch, made here so that the caller learns that nothing was
            // run. True means only that the action was started: a refused password or an error
            // shown to the user still gives true.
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
    // The optional is empty when the file could not be read, which differs from a file without
    // lines. Only the first case throws, and RaporMenu uses the exception to tell them apart.
    const std::optional<QStringList> lines = TextFile::readLines(path);
    if (!lines)
        throw DbError(u"Rapor menü dosyası okunamadı: "_s + path);
    return *lines;
}

// The generic master-detail window over the target, in its list mode on its first page.
void openGenericForm(const QString &target)
{
    TFSDM &sdm = *FSDM;
    // The right is looked up only when the setting is something other than "0", and "0" is the
    // default. It then takes a row in USERD for this user and this target whose LISTE is 1 or -1,
    // both of which count as granted. The check comes before the window is created, so a refusal
    // costs nothing.
    if (sdm.GetSetting(u"Yetkilendirme"_s, u"Güvenlik Sistemi Devrede"_s, u"0"_s) != "0"_L1 &&
        !sdm.QueryHasRows(u"SELECT KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY "
                          "FROM USERD WHERE KODU = "_s +
                          TFSDM::SqlQuote(sdm.UserCode) +
                          u" AND (LISTE = 1 OR LISTE = -1) AND FORM = "_s +
                          TFSDM::SqlQuote(target))) {
        sdm.ShowInfo(sdm.UserCode + u" Kodlu Kullanıcının "_s + target +
                     u" Formunu Açma Yetkisi Yok "_s);
        return;
    }
    std::unique_ptr<QDialog> form(FormRegistry::instance().create(u"TFGeneric"_s));
    if (!form)
        return;
    form->setObjectName(u"FGeneric"_s);
    // The start mode and the first page have to be set before the window is shown, since ExecForm
    // returns only after it has been used. A window that isn't an OmkForm is shown without the
    // mode.
    if (OmkForm *omk = OmkForm::of(form.get()))
        omk->StartMode = 0;
    // The pages may be held by a tab widget or a stacked widget, so both are tried. The count is
    // tested because an empty one has no page 0 to go to.
    if (auto *pc = form->findChild<QWidget *>(u"PC"_s)) {
        if (auto *tabs = qobject_cast<QTabWidget *>(pc); tabs && tabs->count() > 0)
            tabs->setCurrentIndex(0);
        else if (auto *stack = qobject_cast<QStackedWidget *>(pc); stack && stack->count() > 0)
            stack->setCurrentIndex(0);
    }
    form->setWindowTitle(target);
    // Two owners are possible here: the unique_ptr, and code that deletes the window while it is
    // shown. The QPointer turns null in the second case, and release() then keeps the unique_ptr
    // from deleting it again.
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
        // A first run without a menu file is normal: an empty file is created and read, which
        // leaves just the design item in the submenu. The second read is outside the try block, so
        // when that fails too the exception reaches the caller.
        lines = menuFileLines(path);
    } catch (const DbError &) {
        QFile empty(path);
        if (empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
            empty.close();
        lines = menuFileLines(path);
    }

    // Entries of an earlier build go first (they were added after the fixed entries).
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        // The loop runs backwards so that a removal does not move an entry still to be looked at.
        // The user entries lie behind the fixed ones, whose positions, held by their signal
        // connections, thus stay right. The submenu's own action is a child of the submenu too and
        // has to be excluded, or the submenu would lose its entry.
        const Entry &e = m_entries.at(i);
        if (!e.action ||
            (e.action->parent() == RaporDesign && e.action != RaporDesign->menuAction()))
            m_entries.removeAt(i);
    }
    // Deletes the old actions the menu owns, and their connections with them, so no old action can
    // dispatch a position that now belongs to a new entry.
    RaporDesign->clear();

    QList<QPointer<QMenu>> parents{Menu(u"Cek"_s), RaporDesign};
    // Does what Builder::item does, for actions added after the Builder is gone. No key is set, so
    // user reports never compete for one.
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

    auto *design = RaporDesign->addAction(u"Rapor Menüsü Oluştur"_s);
    design->setObjectName(u"RaporMenOlutur1"_s);
    add(design, modalForm("TFRaporM"));
    RaporDesign->addSeparator();

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // Split at the first "=", so a target may contain further ones: "Kasa=5101.RPR" gives the
        // caption "Kasa" and the target "5101.RPR". A line without "=" becomes the target alone,
        // with an empty caption.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString caption = equals < 0 ? QString() : line.left(equals);
        const QString target = equals < 0 ? line : line.mid(equals + 1);
        try {
            auto *a = RaporDesign->addAction(caption);
            // The number is the position of the line in the file, counted from 0 and with
            // separators included, so inserting a line renames all items after it.
            a->setObjectName(u"KTML"_s + QString::number(i));
            // "-" as the caption, or alone on its line, is a separator.
            if (caption == "-"_L1 || (equals < 0 && line.trimmed() == "-"_L1)) {
                a->setSeparator(true);
                // A separator gets no entry: there is nothing to run, enable or give a key to.
                continue;
            }
            a->setToolTip(target);
            a->setStatusTip(target);
            // The caption, not the target, decides between window and report. "FORM" in any case
            // and anywhere in it is enough, so a caption with "Platform" in it opens the generic
            // window as well.
            if (caption.toUpper().contains("FORM"_L1)) {
                add(a, {[] { return registered(u"TFGeneric"_s); },
                        [target] { openGenericForm(target); }});
            } else {
                // The folder part of the target is dropped.
                QString file = target;
                // lastIndexOf gives -1 when there is no separator, and the + 1 turns that into 0,
                // so a bare name is kept whole. For "Rpr\5101.RPR" the backslash is at 3, and the
                // part from 4 on is "5101.RPR".
                file = file.mid(
                    qMax(file.lastIndexOf(QLatin1Char('\\')), file.lastIndexOf(QLatin1Char('/'))) +
                    1);
                add(a, userReport(file));
            }
        } catch (...) {
            // A line that cannot become an item is left out; the other lines still get theirs.
        }
    }
    // Sets the enabled state of the new items, which would otherwise stay enabled until the next
    // refresh even without a report runner.
    RefreshMenu();
}
