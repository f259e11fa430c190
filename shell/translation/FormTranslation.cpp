/*
 * Translates the texts of a window through language files that grow as windows are shown.
 * TranslateForm walks the form's child objects and looks each caption up in the section named
 * after the language; a caption without an entry gets one, with the built-in dictionary as first
 * guess. Menus have a file of their own, and fixed English texts are set last, over those from the
 * files. Parsed files are cached by path, and install connects all this to the hooks that the
 * shell and TFSDM call.
 */
#include "FormTranslation.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QFile>
#include <QHash>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "ProgramProfile.h"
#include "ShellHooks.h"
#include "TFSDM.h"
#include "fs/ProgramFolder.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

namespace FormTranslation {

namespace {

bool turkish(const QString &language)
{
    // An empty language counts as Turkish, the language the forms already carry.
    return language.isEmpty() || language == "TURKISH"_L1;
}

QString lngPath(const QString &fileName)
{
    return ProgramFolder::ensureFolder(u"Lng"_s) + QLatin1Char('/') + fileName;
}

// Only the letters a to z go to upper case: the Turkish i's and the other letters stay.
QString asciiUpper(const QString &text)
{
    QString out = text;
    // "misafir" becomes "MISAFIR" with a plain I, while a caption typed "MİSAFİR" keeps its dotted
    // letters; the word list therefore needs both spellings.
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

// The language files as last read or written, by path, with their bytes: a window shown
// again parses its files only when someone changed them.
struct Cached
{
    QByteArray bytes;
    IniFile ini;
};

QHash<QString, Cached> &cache()
{
    static QHash<QString, Cached> files;
    return files;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // An unreadable file gives the same empty bytes as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

IniFile readCached(const QString &path)
{
    const QByteArray bytes = bytesOf(path);
    const auto it = cache().constFind(path);
    // The file is read every time and compared by content; only the parsing is saved.
    if (it != cache().constEnd() && it->bytes == bytes)
        return it->ini;
    IniFile ini(path);
    ini.load();
    cache().insert(path, {bytes, ini});
    return ini;
}

void writeCached(const IniFile &ini)
{
    // The bytes are read back after saving, so that the next readCached finds them equal and does
    // not parse again. When saving fails the cache keeps its earlier state, and the missing
    // entries are worked out again next time.
    if (ini.save())
        cache().insert(ini.path(), {bytesOf(ini.path()), ini});
}

// One language file of a window, written back once when it gained entries.
class LanguageFile
{
public:
    LanguageFile(const QString &path, const QString &section)
        : m_ini(readCached(path)), m_section(section)
    {}
    // Writing waits for the end of the object's life, so many new entries cost one save, and a
    // file that gained none is not written.
    ~LanguageFile()
    {
        if (m_changed)
            writeCached(m_ini);
    }
    // The value under key; without one, `fallback` is written under it and returned.
    QString lookup(const QString &key, const QString &fallback)
    {
        return lookupIn(m_section, key, fallback);
    }
    QString lookupIn(const QString &section, const QString &key, const QString &fallback)
    {
        // An entry that exists but is empty counts as missing and is filled with the fallback.
        const QString value = m_ini.value(section, key);
        if (!value.isEmpty())
            return value;
        m_ini.setValue(section, key, fallback);
        m_changed = true;
        return fallback;
    }
    // A caption: the translation, else the dictionary's word (written as the entry).
    QString caption(const QString &text)
    {
        if (text.isEmpty())
            return text;
        // The dictionary is asked only when the file has no entry. A label "Oda" without one
        // becomes "Room" and is stored under the key "Oda"; from then on the file decides, so a
        // translation edited there wins over the dictionary.
        const QString value = m_ini.value(m_section, text);
        return value.isEmpty() ? lookup(text, TranslateFieldWord(text)) : value;
    }

private:
    IniFile m_ini;
    QString m_section;
    bool m_changed = false;
};

void translateControl(QObject *object, LanguageFile &file)
{
    // A tag of 1 keeps a control out of translation.
    if (object->property("tag").toInt() == 1)
        return;
    const QString name = object->objectName();
    // A radio group: its caption, then each item under "." + item.
    const QVariant items = object->property("items");
    if (auto *box = qobject_cast<QGroupBox *>(object)) {
        box->setTitle(file.caption(box->title()));
        // A plain group box has no "items" property, so only its title is translated.
        if (items.metaType() == QMetaType::fromType<QStringList>()) {
            QStringList translated;
            // The dot keeps an item apart from a caption with the same text. Items skip the
            // dictionary: a new one is stored as it stands.
            for (const QString &item : items.toStringList())
                translated << file.lookup(u"."_s + item, item);
            // Setting the items may replace the group's buttons, which is why the caller holds its
            // objects by QPointer.
            object->setProperty("items", translated);
        }
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(object)) {
        // LCount keeps its text and gets no entry in the file.
        if (name != "LCount"_L1)
            label->setText(file.caption(label->text()));
        return;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        // The buttons of a radio group are its items, translated with the group.
        const QWidget *parent = button->parentWidget();
        if (parent && parent->property("items").isValid())
            return;
        if (!(qobject_cast<QToolButton *>(object) && name == "BBul"_L1))
            button->setText(file.caption(button->text()));
        return;
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(object)) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, file.caption(tabs->tabText(i)));
        return;
    }
    if (auto *grid = qobject_cast<QTableView *>(object)) {
        QAbstractItemModel *model = grid->model();
        if (!model)
            return;
        for (int c = 0; c < model->columnCount(); ++c) {
            // Taken before the caption changes and put back after it, so a longer or shorter title
            // does not alter the column's width.
            const int width = grid->horizontalHeader()->sectionSize(c);
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            model->setHeaderData(c, Qt::Horizontal, file.caption(title));
            grid->horizontalHeader()->resizeSection(c, width);
        }
    }
}

void setActionTexts(QWidget *form,
                    std::initializer_list<std::pair<const char *, const char16_t *>> texts)
{
    for (const auto &[name, text] : texts)
        if (auto *action = form->findChild<QAction *>(QLatin1String(name)))
            action->setText(QString::fromUtf16(text));
}

// Sets the buttons' captions in order; with stopAtMissing a missing button ends the list.
void setButtonTexts(QWidget *form,
                    std::initializer_list<std::pair<const char *, const char16_t *>> texts,
                    bool stopAtMissing)
{
    for (const auto &[name, text] : texts) {
        auto *button = form->findChild<QAbstractButton *>(QLatin1String(name));
        if (!button) {
            // For names that mean something only as a complete series: the first gap ends the
            // changes.
            if (stopAtMissing)
                return;
            continue;
        }
        button->setText(QString::fromUtf16(text));
    }
}

void englishMenuItems(QWidget *form)
{
    // TranslateForm calls this only for forms that inherit TFStdAdo, so this branch serves those
    // that are TFStdDao as well. It must return, because the list below shares names with this
    // one: RaporFormat1 would otherwise change from "Show Report Format" to "Show List Report
    // Format".
    if (form->inherits("TFStdDao")) {
        setActionTexts(form, {{"ListeyiYazdr1", u"Print the List"},
                              {"RaporFormat1", u"Show Report Format"},
                              {"ListektsnOtomaikDizaynEt1", u"Design List Report Automatically"},
                              {"YazdrFormat1", u"Record Form Design"},
                              {"DetayRaporFormu1", u"Report Design of Detailed List"},
                              {"DetayYazdrFormu1", u"Record Form of Detailed List"},
                              {"AlanlarListedenSe1", u"Select Fields From List"},
                              {"ListeAlanlar1", u"Open Design File"},
                              {"ListeAlanlarnKaydet1", u"Save Form Design"},
                              {"LanguageDesign1", u"Language Design"},
                              {"HepsiniSe1", u"Select All Records"},
                              {"AktifParametreler1", u"Active Parameters"},
                              {"AdresveTelRehberi1", u"Address and Phone Book"},
                              {"HesapMakinesi1", u"Calculator"},
                              {"YetkiTanmlar1", u"Authorization Definitions"}});
        return;
    }
    setActionTexts(form, {{"KaytTarihesiLog1", u"Record Log"},
                          {"RaporFormat1", u"Show List Report Format"},
                          {"ListektsnOtomaikDizaynEt1", u"Design List Report Automatically"},
                          {"YazdrFormat1", u"Record Form Design"},
                          {"DetayRaporFormu1", u"Design of Detailed List"},
                          {"DetayYazdrFormu1", u"Detailed List Record Form"},
                          {"AlanlarListedenSe1", u"Select listed fields"},
                          {"ListeAlanlar1", u"Open Form Design File"},
                          {"ListeAlanlarnKaydet1", u"Save Form Design"},
                          {"LanguageDesign1", u"Language Design"},
                          {"HepsiniSe1", u"Select All Records"},
                          {"AktifParametreler1", u"Active Parameters"},
                          {"elefonRehberi1", u"Phone Book"},
                          {"HesapMakinesi1", u"Calculator"},
                          {"YetkiTanmlar1", u"Authorization Definitions"}});
}

void englishButtons(QWidget *form)
{
    if (form->inherits("TFStdAdo")) {
        // These names are independent of each other, so missing ones are skipped. In a caption
        // "&&" shows one ampersand and a single "&" marks the shortcut letter.
        setButtonTexts(form,
                       {{"NewRec", u"&New"},
                        {"EditRec", u"&Edit"},
                        {"DeleteRec", u"&Del"},
                        {"SelectRec", u"Pi&ck"},
                        {"CloneRec", u"C&lone"},
                        {"PrintRec", u"&Print"},
                        {"Report", u"&Report"},
                        {"BtnDetay", u"De&tail"},
                        {"btnFilitrele", u"&Filter"},
                        {"BtnVazgec", u"&Cancel"},
                        {"BtnPost", u"&Ok"},
                        {"BtnKaydet", u"&Save"},
                        {"BitBtn10", u"Post && &New"},
                        {"BitBtn22", u"Del &Item"},
                        {"KYaz", u"&Post && Print"}},
                       false);
        // Numbered names are taken as a series: a form without BtnAdd gets only BitBtn1 changed,
        // and its other numbered buttons keep their captions.
        setButtonTexts(form,
                       {{"BitBtn1", u"&Close"},
                        {"BtnAdd", u"&New"},
                        {"BitBtn3", u"&Edit"},
                        {"BitBtn4", u"&Del"},
                        {"BitBtn5", u"Pic&k"},
                        {"BitBtn6", u"C&lone"},
                        {"BitBtn7", u"&Print"},
                        {"BitBtn8", u"&Report"},
                        {"BitBtn9", u"De&tail"}},
                       true);
    } else if (form->inherits("TFSimple")) {
        setButtonTexts(form, {{"BtnPost", u"&Ok"}, {"BtnVazgec", u"&Cancel"}}, false);
    }
}

// The list, record and detail pages of the base forms, from the section "Captions".
void pageCaptions(QWidget *form, LanguageFile &file, const QString &language)
{
    auto *pages = form->findChild<QTabWidget *>(u"PC"_s);
    if (!pages)
        return;
    const struct
    {
        const char *page;
        const char *key;
    } captions[] = {
        {"TSG", " List Caption"}, {"TSR", " Record Caption"}, {"TSD", " Details Caption"}};
    for (const auto &c : captions) {
        // For ENGLISH the list page's key is "ENGLISH List Caption", with the window title as the
        // first value. The lookup comes before the search for the page, so the entry is made even
        // when the form lacks that page.
        const QString text =
            file.lookupIn(u"Captions"_s, language + QLatin1String(c.key), form->windowTitle());
        if (QWidget *page = form->findChild<QWidget *>(QLatin1String(c.page)))
            if (const int i = pages->indexOf(page); i >= 0)
                pages->setTabText(i, text);
    }
}

void walkMenu(const QList<QAction *> &actions, int depth, LanguageFile &file)
{
    // Stops at the fourth level of nesting; deeper menus keep their texts.
    if (depth > 4)
        return;
    // The dots give the depth: an action Kaydet1 has the key "Menu Kaydet1" at the top, "..Menu
    // Kaydet1" one level down and "...Menu Kaydet1" below that.
    const QString prefix = (depth == 1 ? QString() : QString(depth, QLatin1Char('.'))) + u"Menu "_s;
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        // An action without an object name has no key and keeps its text, but its submenu is still
        // walked.
        if (!action->objectName().isEmpty())
            action->setText(file.lookup(prefix + action->objectName(), action->text()));
        if (QMenu *sub = action->menu())
            walkMenu(sub->actions(), depth + 1, file);
    }
}

} // namespace

QString TranslateFieldWord(const QString &text)
{
    struct Word
    {
        const char16_t *text;
        const char *result;
        bool asWritten;
    };
    static const Word words[] = {
        {u"ACENTA", "Agency", false},
        {u"MİSAFİR", "Guest", false},
        {u"ALAN", "Field", false},
        {u"KODU", "Id", false},
        {u"Adı", "Name", true},
        {u"Kayıt", "Record", true},
        {u"ODA", "Room", false},
        {u"IND", "Disc", false},
        {u"FOLYO", "Folio", false},
        {u"SAAT", "Time", false},
        {u"ADI", "Name", false},
        {u"TEL", "Phone", false},
        {u"FAX", "Fax", false},
        {u"ADRES", "Address", false},
        {u"GRUP", "Group", false},
        {u"KISI", "Pers", false},
        {u"CIN TARİHİ", "Arrival", false},
        {u"CI TARİHİ", "Arrival", false},
        {u"COUT TARİHİ", "Departure", false},
        {u"ODA NO", "Room No", false},
        {u"ODANO", "Room No", false},
        {u"KONUM", "Place", false},
        {u"FATURA", "Bill", false},
        {u"KASA", "Cash", false},
        {u"REZERVASYON", "Reservation", false},
        {u"BEKLEME", "Waiting", false},
        {u"IPTAL", "Cancel", false},
        {u"İPTAL", "Cancel", false},
        {u"ACIKLAMA", "Notes", false},
        {u"TARIH", "Date", false},
        {u"TARIHI", "Date", false},
        {u"TUTAR", "Amount", false},
        {u"MISAFIR", "Guest", false},
        {u"FİYAT", "Price", false},
        {u"FIYAT", "Price", false},
        {u"UYRUK", "Nation", false},
        {u"YETKILI", "User", false},
        {u"Liste", "List", true},
        {u"DÖVİZ", "Currency", false},
    };
    const QString upper = asciiUpper(text);
    for (const Word &w : words) {
        const QString key = QString::fromUtf16(w.text);
        // The whole text must match, not a part of it. "Adı" needs its own entry compared as
        // written, since asciiUpper turns it into "ADı", which equals none of the capital keys.
        if ((w.asWritten ? text : upper) == key)
            return QString::fromLatin1(w.result);
    }
    // An unknown text comes back unchanged, and caption() then stores it as its own translation,
    // ready to be edited in the file.
    return text;
}

void TranslateForm(QWidget *form, const QString &language)
{
    // Turkish leaves the form untouched and makes no language file for it.
    if (!form || turkish(language))
        return;
    {
        // The block ends the file's life, so its new entries are saved before the menu file is
        // opened.
        LanguageFile file(lngPath(form->objectName() + u".Lng"_s), language);
        // A radio group makes its buttons anew when its items change: held by QPointer.
        QList<QPointer<QObject>> objects;
        // Takes in children at every depth, but not the form itself.
        for (QObject *object : form->findChildren<QObject *>())
            objects << object;
        for (const QPointer<QObject> &object : objects)
            if (object)
                translateControl(object, file);
        if (form->inherits("TFStdAdo"))
            pageCaptions(form, file, language);
    }
    // Must come before englishMenuItems, whose fixed texts replace the file's for the actions it
    // names.
    TranslateMenuCaptions(form, u"StdMenu"_s, language);
    if (form->inherits("TFStdAdo"))
        englishMenuItems(form);
    if (language == "ENGLISH"_L1)
        englishButtons(form);
}

void TranslateMenuCaptions(QWidget *form, const QString &menuName, const QString &language)
{
    if (!form)
        return;
    // The form may itself be the menu; otherwise it is looked for among the children.
    QObject *menu = form->objectName() == menuName ? form : form->findChild<QObject *>(menuName);
    QList<QAction *> actions;
    if (auto *bar = qobject_cast<QMenuBar *>(menu))
        actions = bar->actions();
    else if (auto *m = qobject_cast<QMenu *>(menu))
        actions = m->actions();
    else
        return;
    // With an empty settingsPrefix, form FOda and menu StdMenu use "FOdaStdMenu.Ln2". Unlike
    // TranslateForm, a direct call handles Turkish too, in the section TURKISH, so that menu texts
    // can be changed there as well.
    LanguageFile file(lngPath(ProgramProfile::current().settingsPrefix + form->objectName() +
                              menuName + u".Ln2"_s),
                      language.isEmpty() ? u"TURKISH"_s : language);
    walkMenu(actions, 1, file);
}

void install(TFSDM &sdm)
{
    ShellFormTranslator = [](QWidget *window) {
        // FSDM and its language are read at each call, so a language changed later applies to the
        // next window; while FSDM is null the hook does nothing.
        if (FSDM)
            TranslateForm(window, FSDM->UiLanguage);
    };
    sdm.MenuCaptionTranslator = [](QWidget *form, const QString &menuName) {
        if (FSDM)
            TranslateMenuCaptions(form, menuName, FSDM->UiLanguage);
    };
}

} // namespace FormTranslation
