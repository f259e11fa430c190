// The list form's printing, its default templates, the popup menu of design commands and
// the column choice.
#include "TFStdAdo.h"

#include <optional>
#include <utility>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "StdFormRules.h"
#include "TFKolonD.h"
#include "ProgramProfile.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "forms/FormActions.h"
#include "forms/FormShowing.h"
#include "fs/ProgramFolder.h"
#include "grid/GridView.h"
#include "text/IniFile.h"
#include "text/TextCodecs.h"
#include "textreport/ListFormatHost.h"
#include "textreport/ListTemplate.h"
#include "textreport/TextReportWindows.h"

using namespace Qt::StringLiterals;

namespace {

// Templates are addressed by bare file name and turned into a path under Tsr here. PrintTextReport
// is handed the bare name instead, so a name used for writing has to match the one used for
// printing.
QString tsr(const QString &name)
{
    return ProgramFolder::resolve(u"Tsr\\"_s + name);
}

// Truncate replaces whatever the file held, so callers that must keep an edited template check for
// it first. The result is false when the file cannot be opened for writing.
bool writeLines(const QString &path, const QStringList &lines)
{
    ProgramFolder::ensureFolder(u"Tsr"_s);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The join puts line ends between the lines only; the extra one closes the last line. The text
    // is stored in the Windows-1254 code page with CR LF, not as UTF-8.
    f.write(TextCodecs::toWindows1254(lines.join(u"\r\n"_s) + u"\r\n"_s));
    return true;
}

// Hides the fields the grid does not show while it lives: the printout carries the
// visible columns only, and every field is visible again afterwards, also after a failure.
class VisibleColumnsOnly
{
public:
    // The dataset is held by reference and touched again in the destructor, so it has to outlive
    // this object.
    VisibleColumnsOnly(TDDSet &ds, const GridView &grid) : m_ds(ds)
    {
        for (int i = 0; i < ds.FieldCount(); ++i) {
            // A field without a grid column gives a negative index and is hidden just like one
            // whose column is switched off.
            const int column = grid.columnOfField(ds.Fields(i).FieldName);
            m_was << ds.Fields(i).Visible;
            ds.Fields(i).Visible = column >= 0 && grid.isColumnVisible(column);
        }
    }
    ~VisibleColumnsOnly()
    {
        for (int i = 0; i < m_ds.FieldCount() && i < m_was.size(); ++i)
            m_ds.Fields(i).Visible = true;
    }

private:
    TDDSet &m_ds;
    QList<bool> m_was;
};

} // namespace

// ------------------------------------------------------------------------------ templates

bool TFStdAdo::CreateListTemplate()
{
    const QString path = tsr(Name8() + u".Lst"_s);
    // An existing template is left alone, because the user may have edited it through the popup
    // menu. False therefore means either that the file was already there or that it could not be
    // written. To build it anew, delete it first, as the redesign menu item does.
    if (QFileInfo::exists(path))
        return false;
    // The columns come from the grid rather than from the dataset, so the template follows the
    // layout the list has at this moment.
    return writeLines(
        path, ListTemplate::build(ListTemplate::columnsOf(*DBG), ListTitle, !FSDM->UiNotTurkish));
}

// Writes one line per field in dataset order and, like the list template, does not replace an
// existing file. The name is passed without its extension, since ".Rpf" is added here.
bool TFStdAdo::CreateRecordTemplate(TDDSet *dataset, const QString &name)
{
    const QString path = tsr(name + u".Rpf"_s);
    if (!dataset || QFileInfo::exists(path))
        return false;
    QStringList lines;
    for (int i = 0; i < dataset->FieldCount(); ++i) {
        const QString field = dataset->Fields(i).FieldName;
        // The name is padded to 20 characters, and the bracketed part names the field: KOD becomes
        // "KOD", 17 blanks and " : [KOD]". A name longer than 20 is kept whole, which only pushes
        // its colon to the right.
        lines << field.leftJustified(20, QLatin1Char(' ')) + u" : ["_s + field + u"]"_s;
    }
    return writeLines(path, lines);
}

// ------------------------------------------------------------------------------ printing

QString TFStdAdo::ChooseRecordReport(bool *useDesign)
{
    *useDesign = false;
    // An empty result tells PrintRecClick to print nothing. That is the answer when the Tnm folder
    // or the form's layout file is absent, and also when the user cancels the choice below.
    if (!QDir(ProgramFolder::resolve(u"Tnm"_s)).exists() || !QFileInfo::exists(LayoutFileName()))
        return {};
    IniFile ini(LayoutFileName());
    ini.load();
    QStringList keys = ini.keys(u"Raporlar"_s);
    // An empty section is seeded with one entry that names this form's own report, and the keys
    // are read again so the count below includes it. The entry reaches the file with the save
    // further down.
    if (keys.isEmpty()) {
        ini.setValue(u"Raporlar"_s, objectName() + u" Formu"_s, objectName());
        keys = ini.keys(u"Raporlar"_s);
    }
    QString report = objectName();
    // One entry asks nothing, and the report keeps the form's object name. From two entries on the
    // user chooses a key, and the value stored under it becomes the report name. When no chooser
    // is installed the first key is taken.
    if (keys.size() >= 2) {
        const auto &chooser = ListFormatHosts::recordReports().choose;
        const std::optional<QString> chosen = chooser ? chooser(keys) : keys.first();
        if (!chosen)
            return {}; // "Vazgeç"
        report = ini.value(u"Raporlar"_s, *chosen);
    }
    // A missing or empty setting is written back as "1", so the designed report is the default and
    // the switch becomes visible in the file. Any value other than "1" selects the text template.
    QString design = ini.value(u"Yazdır"_s, u"FRF Dizaynı Kullan"_s);
    if (design.isEmpty()) {
        design = u"1"_s;
        ini.setValue(u"Yazdır"_s, u"FRF Dizaynı Kullan"_s, design);
    }
    ini.save();
    *useDesign = design == "1"_L1;
    return report;
}

// Prints the current record either through the installed report host or, failing that, through the
// text template. The lines and detail datasets are opened for the printout if needed and returned
// to their earlier state on every way out.
void TFStdAdo::PrintRecClick()
{
    bool useDesign = false;
    const QString report = ChooseRecordReport(&useDesign);
    TDDSet *list = ListDataSet();
    if (report.isEmpty() || !list)
        return;
    // A dataset counts only when its grid exists as well; otherwise it stays null and is neither
    // opened nor passed on.
    TDDSet *lines = RDBD && m_lines ? m_lines.data() : nullptr;
    TDDSet *detail = DBD && m_detail ? m_detail.data() : nullptr;
    // Taken before anything is opened. Read later, it would report the datasets as active and they
    // would stay open after printing.
    const bool linesWere = lines && lines->Active(), detailWere = detail && detail->Active();
    struct Reopen
    {
        TDDSet *ds;
        bool was;
        ~Reopen()
        {
            // Only a dataset that this print opened is closed; one the form already had open keeps
            // its position and data.
            if (ds && !was && ds->Active())
                ds->Close();
        }
    } closeLines{lines, linesWere}, closeDetail{detail, detailWere};
    for (TDDSet *ds : {lines, detail})
        if (ds && !ds->Active())
            ds->Open();
    DBG->setEnabled(false);
    struct Enable
    {
        GridView *grid;
        ~Enable() { grid->setEnabled(true); }
    } enable{DBG};
    // A designed report goes to the report host; without one, the record template.
    const auto &print = ListFormatHosts::recordReports().print;
    // The host can decline by returning false, and the print then falls through to the text
    // template just as if no host were installed.
    if (useDesign && print && print(report, list, lines, detail))
        return;
    CreateRecordTemplate(list, report);
    // The third argument is the most detailed dataset at hand: the detail if there is one, else
    // the lines, else the list itself. CreateRecordTemplate ran just before, so a first print
    // finds its template.
    FSDM->PrintTextReport(report + u".Rpf"_s, list, detail ? detail : lines ? lines : list);
}

// Prints the whole list after a confirmation. An empty or closed list raises a DbError instead of
// returning quietly, so the user learns why nothing is printed.
void TFStdAdo::ReportClick()
{
    // An answer of 2 ends the command before the list is looked at. Without a current
    // TextReportWindows the question is not asked and the print goes on.
    if (TextReportWindows *windows = TextReportWindows::current();
        windows && windows->chooseOutputKind() == 2)
        return;
    TDDSet *list = ListDataSet();
    if (!list || !list->Active() || list->IsEmpty())
        throw DbError(FSDM->Translate(u"Yazdırılacak Kayıt Yok ! "_s));
    // The template is made before the question, so it exists even if the user then answers no.
    CreateListTemplate();
    if (!FSDM->AskYesNoCancel(Panel1->text() + QLatin1Char(' ') +
                              FSDM->Translate(u"Yazdırılacaktır. Emin misiniz ? "_s)))
        return;
    printListWithVisibleColumns();
}

// Callers check that the list is open and has rows; this method uses it unchecked.
void TFStdAdo::printListWithVisibleColumns()
{
    TDDSet *list = ListDataSet();
    DBG->setEnabled(false);
    struct Enable
    {
        GridView *grid;
        ~Enable() { grid->setEnabled(true); }
    } enable{DBG};
    FSDM->ReportHeading = Panel1->text();
    // The older build prints the dataset's fields as they are.
    std::optional<VisibleColumnsOnly> visible;
    // The guard sits in an optional so that it can be left out and still live until the method
    // ends. It is declared after the grid's guard and so is destroyed first: the fields are
    // visible again before the grid is enabled.
    if (!ProgramProfile::current().listPrintsAllFields)
        visible.emplace(*list, *DBG);
    FSDM->PrintTextReport(Name8() + u".Lst"_s, list, list);
}

void TFStdAdo::BitBtn7Click()
{
    TDDSet *list = ListDataSet();
    if (!list || !list->Active() || list->IsEmpty() || !m_detail)
        return;
    // The name is asked for with an empty suffix because CreateRecordTemplate adds ".Rpf" itself,
    // while the print below needs the full file name.
    CreateRecordTemplate(m_detail, DetailTemplateName(QString()));
    if (FSDM->AskYesNo(u"Kayıt Yazdırılacaktır. Emin misiniz ? "_s))
        FSDM->PrintTextReport(DetailTemplateName(u".Rpf"_s), m_detail, m_detail);
}

// Sends the detail list to a spreadsheet at once, or prints it after a question, depending on a
// setting. Both ways use the same ".Lst" template and make sure of it first.
void TFStdAdo::BitBtn8Click()
{
    if (!m_detail || !m_detail->Active() || m_detail->IsEmpty())
        throw DbError(FSDM->Translate(u"Gönderilecek Kayıt Yok ! "_s));
    // The setting defaults to "1", and only an explicit "0" leads to the ordinary print with its
    // confirmation.
    if (FSDM->GetSetting(u"StdForm"_s, u"Detay Listede Excel Aktif"_s, u"1"_s) != "0"_L1) {
        // ListOutputKind is shared through FSDM, so the earlier value is kept and put back even if
        // printing throws. Otherwise later lists would also go out as spreadsheets.
        const int kind = FSDM->ListOutputKind;
        FSDM->ListOutputKind = 2; // the detail list as a spreadsheet
        struct Restore
        {
            int kind;
            ~Restore() { FSDM->ListOutputKind = kind; }
        } restore{kind};
        FSDM->ReportHeading = Panel1->text();
        FSDM->EnsureListTemplateForGrid(DBD, DetailTemplateName(u".Lst"_s),
                                        Panel1->text() + u" Raporu"_s);
        FSDM->PrintTextReport(DetailTemplateName(u".Lst"_s), m_detail, m_detail);
        return;
    }
    FSDM->EnsureListTemplateForGrid(DBD, DetailTemplateName(u".Lst"_s),
                                    Panel1->text() + u" Raporu"_s);
    if (FSDM->AskYesNoCancel(Panel1->text() + QLatin1Char(' ') +
                             FSDM->Translate(u"Yazdırılacaktır. Emin misiniz ? "_s)))
        FSDM->PrintTextReport(DetailTemplateName(u".Lst"_s), m_detail, m_detail);
}

// ------------------------------------------------------------------------------ popup menu

void TFStdAdo::buildPopupMenu()
{
    PupM = new QMenu(this);
    PupM->setObjectName(u"PupM"_s);
    // Adds one action and gives it an object name, by which enableReportDesign later finds its
    // item. The action is returned so that a caller can add more to it, such as the calculator's
    // shortcut.
    auto item = [this](const char *name, const QString &caption, std::function<void()> run) {
        auto *a = PupM->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connectGuarded(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    // Takes a function rather than a path, so the file name is worked out at the click and not
    // when the menu is built. The inner lambda copies that function, since the argument is gone by
    // then. Nothing is opened without the system password.
    auto notepad = [this](const std::function<QString()> &file) {
        return [file] {
            if (FSDM->CheckSystemPassword())
                FSDM->OpenInNotepad(file());
        };
    };
    item("KaytTarihesiLog1", u"Kayıt Tarihçesi (Log)"_s, [this] { KaytTarihesiLog1Click(); });
    PupM->addSeparator()->setObjectName(u"CN1"_s);
    item("RaporFormat1", u"Liste Çıktısı Dizaynını Göster"_s,
         notepad([this] { return tsr(Name8() + u".Lst"_s); }));
    item("ListektsnOtomaikDizaynEt1", u"Liste Çıktısını Otomaik Dizayn Et"_s, [this] {
        if (!FSDM->AskYesNo(u"Mevcut Forma Göre Liste Çıktı Dizaynı Yeniden Yapılacak"_s))
            return;
        // CreateListTemplate refuses to overwrite, so the old file has to go first; without this
        // step the command would change nothing.
        QFile::remove(tsr(Name8() + u".Lst"_s));
        CreateListTemplate();
        FSDM->ShowInfo(u"Mevcut Forma Göre Liste Çıktı Dizaynı Yapıldı"_s);
    });
    item("YazdrFormat1", u"Kayıt Yaz Formu Dizaynı"_s,
         notepad([this] { return tsr(Name8() + u".Rpf"_s); }));
    // The design items open the very templates the detail prints use.
    item("DetayRaporFormu1", u"Detay Listesi Rapor Dizaynı"_s,
         notepad([this] { return tsr(DetailTemplateName(u".Lst"_s)); }));
    item("DetayYazdrFormu1", u"Detay Listesi Kayıt Yaz Formu "_s,
         notepad([this] { return tsr(DetailTemplateName(u".Rpf"_s)); }));
    PupM->addSeparator()->setObjectName(u"MIAracizgi"_s);
    item("AlanlarListedenSe1", u"Formda Gözükecek Alanları Seç"_s,
         [this] { AlanlarListedenSe1Click(); });
    item("ListeAlanlar1", u"Form Tasarım Dosyasını Aç"_s,
         notepad([this] { return LayoutFileName(); }));
    item("ListeAlanlarnKaydet1", u"Form Tasarımını Kaydet"_s,
         [this] { ListeAlanlarnKaydet1Click(); });
    item("LanguageDesign1", u"Language Design"_s, [this] {
        FSDM->OpenInNotepad(ProgramFolder::resolve(u"Lng\\"_s + objectName() + u".Lng"_s));
    });
    PupM->addSeparator()->setObjectName(u"MAraCizgi2"_s);
    item("HepsiniSe1", u"Tüm Kayıtları Seçili Yap"_s, [this] { HepsiniSe1Click(); });
    item("AktifParametreler1", u"Aktif Parametreler"_s, [] {
        if (FSDM->CheckSystemPassword())
            FSDM->EditStationConfig();
    });
    PupM->addSeparator()->setObjectName(u"N1221"_s);
    item("elefonRehberi1", u"Telefon Rehberi"_s, [this] { elefonRehberi1Click(); });
    item("HesapMakinesi1", u"Hesap Makinesi"_s, [] {
        FSDM->RunCalculator();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    PupM->addSeparator()->setObjectName(u"Nyt1"_s);
    item("YetkiTanmlar1", u"Yetki Tanımları"_s, [this] { YetkiTanmlar1Click(); });
    item("RaporTasarm1", u"Rapor Tasarımı"_s, [this] { RaporTasarm1Click(); });
}

void TFStdAdo::enableReportDesign()
{
    // Only while a designer over the list's SELECT is installed.
    const bool on = bool(ListFormatHosts::recordReports().design);
    // The item is looked up by the object name given in buildPopupMenu, so the menu must be built
    // before this runs, and renaming the item there means renaming it here.
    if (auto *a = PupM->findChild<QAction *>(u"RaporTasarm1"_s))
        a->setEnabled(on);
    RapImg->setEnabled(on);
}

QList<QAction *> TFStdAdo::popupItems() const
{
    QList<QAction *> items;
    // Separators are actions too in Qt and are skipped, which leaves the real commands in menu
    // order.
    for (QAction *a : PupM->actions())
        if (!a->isSeparator())
            items << a;
    return items;
}

// Adds rows to the selection from the current row down to the end. With row 3 current in a list of
// 10, rows 3 to 9 are selected; rows above keep whatever state they had.
void TFStdAdo::HepsiniSe1Click()
{
    TDDSet *list = ListDataSet();
    if (!list || !list->Active())
        return;
    // Rows are fetched on demand, so without this the loop would stop at the last row loaded so
    // far.
    list->FetchAll();
    // With no current row the index is -1, which is raised to 0 so that the whole list is taken.
    const int from = qMax(0, DBG->currentIndex().row());
    for (int row = from; row < list->FetchedCount(); ++row)
        DBG->selectionModel()->select(DBG->model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TFStdAdo::AlanlarListedenSe1Click()
{
    if (!FSDM->CheckSystemPassword())
        return;
    TDDSet *list = ListDataSet();
    if (!list)
        return;
    IniFile ini(LayoutFileName());
    ini.load();
    // The right side of the chooser starts with the fields already in the layout, and the left
    // side gets the remaining ones. Case is ignored because ApplyColumnChoice stores the names in
    // upper case.
    const QStringList target = ini.keys(u"Alanlar"_s);
    QStringList source;
    for (int i = 0; i < list->FieldCount(); ++i)
        if (!target.contains(list->Fields(i).FieldName, Qt::CaseInsensitive))
            source << list->Fields(i).FieldName;
    TFKolonD chooser(this);
    chooser.SetLists(source, target);
    if (Forms::ExecForm(&chooser) != QDialog::Accepted)
        return;
    ApplyColumnChoice(chooser.Chosen(), DBG->viewport()->width());
}

// Rewrites the "Alanlar" section from the chosen fields, in their order, as "caption,width"
// entries. Captions the user had before are kept; widths are shared out afresh over the given grid
// width.
void TFStdAdo::ApplyColumnChoice(const QStringList &chosen, int gridWidth)
{
    TDDSet *list = ListDataSet();
    IniFile ini(LayoutFileName());
    ini.load();
    const QString section = u"Alanlar"_s;
    // The old captions have to be collected before their entries are removed. The key is upper
    // case so that the lookup below does not depend on how the file spelled it.
    QHash<QString, QString> captions;
    for (const QString &key : ini.keys(section)) {
        const QString value = ini.value(section, key);
        const int comma = value.indexOf(QLatin1Char(','));
        captions.insert(key.toUpper(), comma < 0 ? QString() : value.left(comma));
        ini.removeKey(section, key);
    }
    // The room of the grid is shared; the last column takes what the others leave.
    const int q = qMax(1, int(chosen.size()));
    // Up to 15 columns the width is divided by their number, above that by a fixed 20. Width 639
    // and 4 columns give (639 - 39) / 4 = 150 for the first three, and the last gets 639 - 45 -
    // 450 = 144.
    const int divisor = q > 15 ? 20 : q;
    const int share = (gridWidth - 39) / divisor;
    int used = 0;
    for (int i = 0; i < chosen.size(); ++i) {
        const QString field = chosen.at(i).toUpper();
        QString caption = captions.value(field);
        // A field new to the layout, or one stored without a caption, takes the dataset's display
        // label and, if that is empty too, the field name.
        if (caption.isEmpty() && list)
            if (TField *f = list->FindField(field))
                caption = f->DisplayLabel.isEmpty() ? f->FieldName : f->DisplayLabel;
        const int width = i + 1 < chosen.size() ? share : gridWidth - 45 - used;
        used += width;
        ini.setValue(section, field, caption + QLatin1Char(',') + QString::number(width));
    }
    ini.save();
    AlanlariOku();
    update();
}

// Saves the column order, captions and widths of the grid on the current page only; the sections
// of the other pages stay as they were.
void TFStdAdo::ListeAlanlarnKaydet1Click()
{
    // The password is asked for only when this setting is "1"; by default the layout is saved
    // without it.
    if (FSDM->GetSetting(u"Genel"_s, u"Form Tasarımını Kaydet Şifreli"_s, u"0"_s) == "1"_L1 &&
        !FSDM->CheckSystemPassword())
        return;
    IniFile ini(LayoutFileName());
    ini.load();
    auto save = [&ini](const QString &section, GridView *grid, int narrowest) {
        // The section is emptied first, so that columns left out below disappear and the entries
        // are written in the order the columns now stand on screen.
        for (const QString &key : ini.keys(section))
            ini.removeKey(section, key);
        for (int c : grid->columnsInVisualOrder()) {
            // Columns made narrow are dropped from the layout.
            if (!grid->isColumnVisible(c) || grid->columnWidth(c) <= narrowest)
                continue;
            ini.setValue(section, grid->fieldName(c),
                         grid->fieldCaption(c) + QLatin1Char(',') +
                             QString::number(grid->columnWidth(c)));
        }
    };
    const int page = CurrentPage();
    // The last argument is the width at or below which a column is dropped: 10 for the list, 20
    // for the detail and line grids. A list column exactly 10 wide is therefore left out.
    if (page == 0)
        save(u"Alanlar"_s, DBG, 10);
    else if (page == 2 && DBD)
        save(u"Detay Alanlar"_s, DBD, 20);
    else if (page == 1 && RDBD && m_lines)
        save(u"Record Form Detay Alanlar"_s, RDBD, 20);
    ini.save();
    AlanlariOku();
    update();
}

void TFStdAdo::KaytTarihesiLog1Click()
{
    TDDSet *list = ListDataSet();
    if (!list || !list->Active() || list->IsEmpty())
        return;
    // The filter pairs the first field and the table name with KAYITNO and [TABLE], the same two
    // values FormLogStatement stores. A change to what is logged there has to be matched here.
    FSDM->OpenForm(u"TFLog"_s, 0, true,
                   u"KAYITNO = "_s + TFSDM::SqlQuote(list->Fields(0).AsString()) +
                       u" AND [TABLE] = "_s + TFSDM::SqlQuote(list->TableNameFind()));
}

void TFStdAdo::YetkiTanmlar1Click()
{
    StdFormRules::OpenRightsOfForm(windowTitle());
}

void TFStdAdo::elefonRehberi1Click()
{
    // The older build shows the phone book itself, modally and without an open-right check.
    if (ProgramProfile::current().phoneBookThroughModalOpener)
        FSDM->ShowModalForm(u"TFRehber"_s);
    else
        FSDM->OpenForm(u"TFRehber"_s, 0, true);
}

void TFStdAdo::RaporTasarm1Click()
{
    if (!FSDM->CheckSectionPassword(u"Rapor Tasarıma Giriş Şifresi"_s))
        return;
    TDDSet *list = ListDataSet();
    // The hook is tested at the click as well, so the command does nothing when no designer is
    // installed. Without a list the designer receives an empty text.
    if (const auto &design = ListFormatHosts::recordReports().design)
        design(list ? list->CommandText : QString());
}

void TFStdAdo::LOGOClick()
{
    TDDSet *list = ListDataSet();
    // Shows the SELECT of the list, whether the detail is open, and the SELECT of the detail, each
    // falling back to empty text where there is no dataset.
    FSDM->ShowInfo(
        (list ? list->CommandText : QString()) + QLatin1Char('\r') +
        (m_detail && m_detail->Active() ? u"Detay : (Acık) "_s : u"Detay : (Kapalı) "_s) +
        (m_detail ? m_detail->CommandText : QString()));
}
