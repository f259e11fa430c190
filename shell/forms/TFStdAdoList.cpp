// The list form's layout file, list query, filter row, date filter, tabs, extra filter,
// search box and sort column.
#include <QRegularExpression>
#include "TFStdAdo.h"

#include "ProgramProfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabBar>

#include "StdFormRules.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "grid/GridColors.h"
#include "grid/GridView.h"
#include "db/SqliteFunctions.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// "caption,width": split at the first comma; a width that is no number is 30; without a
// comma the whole value is the width.
std::pair<QString, int> captionAndWidth(const QString &value)
{
    const int comma = value.indexOf(QLatin1Char(','));
    const QString caption = comma < 0 ? QString() : value.left(comma);
    bool ok = false;
    const int width = (comma < 0 ? value : value.mid(comma + 1)).trimmed().toInt(&ok);
    return {caption, ok ? width : 30};
}

// How a column of the layout looks by its field: a date is typed through a mask (a time of
// day, named ...SAAT..., is not), numbers have their titles on the right, a looked-up column
// is light yellow with a yellow title and a calculated one light cyan with a blue title. The
// list grid's titles stay white.
GridColumnStyle columnStyleOf(const TField &f, bool listGrid)
{
    GridColumnStyle s;
    const bool dated = f.DataType == ColumnType::Date || f.DataType == ColumnType::DateTime;
    if (dated && !f.FieldName.contains("SAAT"_L1, Qt::CaseInsensitive))
        s.inputMask = u"00.00.0000;_"_s; // every digit optional: an emptied cell is taken
    switch (f.DataType) {
    case ColumnType::AutoId:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt:
    case ColumnType::Float:
    case ColumnType::Money: s.titleAlignment = Qt::AlignRight | Qt::AlignVCenter; break;
    default: break;
    }
    if (f.Kind == FieldKind::Lookup) {
        s.background = colorFromVcl(0x80FFFF);
        s.titleText = colorFromVcl(VclColor::clYellow);
    } else if (f.Kind == FieldKind::Calculated) {
        s.background = colorFromVcl(0xFFFF80);
        s.titleText = colorFromVcl(VclColor::clBlue);
    }
    if (listGrid)
        s.titleText = QColor();
    return s;
}

// A field of an open dataset, else one it declares.
const TField *fieldOf(TDDSet &ds, const QString &name)
{
    if (const TField *f = ds.FindField(name))
        return f;
    for (const TField &d : ds.DeclaredFields())
        if (d.FieldName.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

void openFieldsOnly(TDDSet &ds, bool &opened)
{
    opened = false;
    if (ds.Active())
        return;
    const QString filter = ds.eFilter;
    const QString text = ds.CommandText;
    ds.eFilter = u"1=0"_s;
    ds.CommandText.clear();
    try {
        ds.Open();
        opened = true;
    } catch (const DbError &) {}
    ds.eFilter = filter;
    if (!opened)
        ds.CommandText = text;
}

} // namespace

// ------------------------------------------------------------------------------ layout file

void TFStdAdo::AlanlariOku()
{
    IniFile ini(LayoutFileName());
    ini.load();
    // The form's creation may have written its size and limit already: a file without
    // columns is a first run.
    const bool existed = !ini.keys(u"Alanlar"_s).isEmpty();
    TDDSet *list = ListDataSet();
    // A form with its date filter in the title line reads the keys itself (LayoutRead).
    const bool rowFilter = !m_switches.dateFilterInTitle;
    const bool dateFilter =
        rowFilter && ini.value(u"Genel"_s, u"Tarih Filitresi Aktif"_s, u"0"_s) == "1"_L1;
    // A window being shown whose file names the list's columns lays them out once the list is
    // open: no statement for the fields alone first. The date filter is typed into its column
    // before the list is read, so it wants the columns at once.
    m_listColumnsLater = existed && !m_shown && !m_switches.layoutAfterOpen && list &&
                         !list->Active() && !dateFilter;
    bool opened = false;
    if (list && !existed)
        openFieldsOnly(*list, opened);
    if (!existed && list) {
        // A first run writes the grid's own columns for the user to edit.
        for (int i = 0; i < list->FieldCount(); ++i) {
            const TField &f = list->Fields(i);
            if (!f.Visible)
                continue;
            const int column = DBG->columnOfField(f.FieldName);
            const int width = column >= 0 ? DBG->columnWidth(column) : 64;
            ini.setValue(u"Alanlar"_s, f.FieldName,
                         (f.DisplayLabel.isEmpty() ? f.FieldName : f.DisplayLabel) +
                             QLatin1Char(',') + QString::number(width));
            if (f.Required)
                ini.setValue(u"Zorunlu Alanlar"_s, f.FieldName,
                             f.DisplayLabel.isEmpty() ? f.FieldName : f.DisplayLabel);
        }
    }
    DateFilterActive = false;
    if (dateFilter) {
        DateFilterActive = true;
        if (!ini.contains(u"Genel"_s, u"Tablodaki Tarih Alaninin Adi"_s))
            ini.setValue(u"Genel"_s, u"Tablodaki Tarih Alaninin Adi"_s, u"TARIH"_s);
        DateFieldName = ini.value(u"Genel"_s, u"Tablodaki Tarih Alaninin Adi"_s).toUpper();
        const QString timeKey = u"Tablodaki Tarih Filtresi Alanı Saat Bilgisi İçeriyor"_s;
        if (!ini.contains(u"Genel"_s, timeKey))
            ini.setValue(u"Genel"_s, timeKey, u"0"_s);
        DateHasTime = ini.value(u"Genel"_s, timeKey) == "1"_L1;
    } else if (rowFilter && !ini.contains(u"Genel"_s, u"Tarih Filitresi Aktif"_s)) {
        ini.setValue(u"Genel"_s, u"Tarih Filitresi Aktif"_s, u"0"_s);
    }
    cbTarihFiltreVar->setVisible(DateFilterActive);
    MandatoryFields = ini.keys(u"Zorunlu Alanlar"_s);
    if (!m_listColumnsLater)
        layListColumns(ini, list);
    if (opened)
        list->Close();

    const struct
    {
        const char *key;
        QString *title;
    } titles[] = {{"Liste Başlığı", &ListTitle},
                  {"Kart Başlığı", &CardTitle},
                  {"Detay Başlığı", &DetailTitle}};
    for (const auto &t : titles) {
        const QString key = QString::fromUtf8(t.key);
        *t.title = ini.value(u"Başlık"_s, key);
        if (t.title->isEmpty()) {
            *t.title = windowTitle();
            ini.setValue(u"Başlık"_s, key, *t.title);
        }
    }
    if (!ini.contains(u"Genel"_s, u"Listeden Bilgi Girilemesin"_s))
        ini.setValue(u"Genel"_s, u"Listeden Bilgi Girilemesin"_s, u"0"_s);
    ListReadOnly = ini.value(u"Genel"_s, u"Listeden Bilgi Girilemesin"_s) == "1"_L1;

    if (m_detail && DBD) {
        if (!ini.contains(u"Genel"_s, u"Detay Listeden Bilgi Girilemesin"_s))
            ini.setValue(u"Genel"_s, u"Detay Listeden Bilgi Girilemesin"_s, u"0"_s);
        if (ini.value(u"Genel"_s, u"Detay Listeden Bilgi Girilemesin"_s) != "1"_L1)
            DBD->setEditTriggers(QAbstractItemView::AllEditTriggers);
        // The detail's columns are laid once its rows are read, at its page's showing: only
        // then are there columns to hide that the file leaves out, and a first run names them
        // from those rows, with no statement of its own for the fields now (the detail is
        // often a view, and planning it cost the server a quarter of the first window).
        m_detailColumnsLater = !m_detail->Active();
        if (!m_detailColumnsLater)
            readGridSection(ini, u"Detay Alanlar"_s, DBD, m_detail);
    }
    if (m_lines && RDBD) {
        const QString section = u"Record Form Detay Alanlar"_s;
        bool linesOpened = false;
        if (ini.keys(section).isEmpty())
            openFieldsOnly(*m_lines, linesOpened);
        if (linesOpened)
            seedColumns(ini, section, *m_lines);
        readGridSection(ini, section, RDBD, m_lines);
        if (linesOpened)
            m_lines->Close();
        const QStringList keys = ini.keys(section);
        const QString params = u"Record Form Detay Parametreleri"_s;
        EditButtonColumn =
            ini.value(params, u"Edit Buton Kolonu"_s, keys.value(0).toUpper()).toUpper();
        AutoOpenColumn =
            ini.value(params, u"Otomatik Acilacak Kolon"_s, keys.value(1).toUpper()).toUpper();
        ini.setValue(params, u"Edit Buton Kolonu"_s, EditButtonColumn);
        ini.setValue(params, u"Otomatik Acilacak Kolon"_s, AutoOpenColumn);
    }
    readTabs(ini);
    LayoutRead(ini);
    ini.save();
}

void TFStdAdo::seedColumns(IniFile &ini, const QString &section, TDDSet &dataset)
{
    for (int i = 0; i < dataset.FieldCount(); ++i) {
        const TField &f = dataset.Fields(i);
        if (!f.Visible)
            continue; // a field the window hides is no column of the first layout
        ini.setValue(section, f.FieldName,
                     SeededColumn(f.DisplayLabel.isEmpty() ? f.FieldName : f.DisplayLabel));
    }
}

QString TFStdAdo::SeededColumn(const QString &caption)
{
    // The header's margins and its sort mark beside the text.
    const QFontMetrics metrics(QApplication::font("QHeaderView"));
    const int width = qMax(64, metrics.horizontalAdvance(caption) + 24);
    return caption + QLatin1Char(',') + QString::number(width);
}

void TFStdAdo::layDetailColumns()
{
    if (!m_detailColumnsLater || !m_detail || !DBD || !m_detail->Active())
        return;
    m_detailColumnsLater = false;
    IniFile ini(LayoutFileName());
    ini.load();
    const QString section = u"Detay Alanlar"_s;
    if (ini.keys(section).isEmpty()) {
        seedColumns(ini, section, *m_detail);
        ini.save();
    }
    readGridSection(ini, section, DBD, m_detail);
}

void TFStdAdo::layListColumns(IniFile &ini, TDDSet *list)
{
    bool opened = false;
    if (list && list->FieldCount() == 0)
        openFieldsOnly(*list, opened);
    readGridSection(ini, u"Alanlar"_s, DBG, list);
    placeDateFilter(); // while the grid has its columns
    // The grid holds the arrangement by field name until the list's columns come back.
    if (opened)
        list->Close();
}

void TFStdAdo::readGridSection(IniFile &ini, const QString &section, GridView *grid,
                               TDDSet *dataset)
{
    if (!grid || !dataset)
        return;
    const QStringList keys = ini.keys(section);
    if (keys.isEmpty())
        return;
    GridLayoutState state;
    QStringList named;
    for (const QString &key : keys) {
        const auto [caption, width] = captionAndWidth(ini.value(section, key, u"Alan"_s));
        const QString field = key.toUpper();
        named << field;
        dataset->FieldLabels.insert(field, caption.isEmpty() ? field : caption);
        if (TField *f = dataset->FindField(field))
            f->DisplayLabel = caption.isEmpty() ? field : caption;
        state.columns << GridColumnState{field, width, true};
    }
    // The columns the file does not name are not shown.
    for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c)
        if (!named.contains(grid->fieldName(c).toUpper()))
            state.columns << GridColumnState{grid->fieldName(c), -1, false};
    state.sortField = grid == DBG ? SortField : QString();
    grid->setLayoutState(state, false);
    grid->clearColumnStyles();
    for (const QString &field : std::as_const(named))
        if (const TField *f = fieldOf(*dataset, field))
            grid->setColumnStyle(field, columnStyleOf(*f, grid == DBG));
}

void TFStdAdo::readTabs(IniFile &ini)
{
    const QString section = u"Ilk Formdaki Tab Ayarlari"_s;
    TabField = ini.value(section, u"Tab de kullanilacak Alan"_s);
    ini.setValue(section, u"Tab de kullanilacak Alan"_s, TabField);
    if (TabField.isEmpty())
        return;
    const int width = ini.value(section, u"Tab Genisligi"_s, u"0"_s).toInt();
    ini.setValue(section, u"Tab Genisligi"_s, QString::number(width));
    TabG->setExpanding(width < 2);
    if (width >= 2)
        TabG->setStyleSheet(u"QTabBar::tab { width: %1px; }"_s.arg(width));
    QStringList tabs;
    const QString sql = ini.value(section, u"SQL"_s);
    if (!sql.isEmpty()) {
        try {
            const WaitCursor wait;
            // The layout file's statement only reads.
            TDDSet q;
            FSDM->OpenSuppliedQuery(q, sql);
            for (; !q.Eof() && q.FieldCount() > 0; q.Next())
                tabs << q.Fields(0).Value().toString();
        } catch (const DbError &) {
            return; // a failed tab query shows no tabs
        }
        if (tabs.isEmpty())
            return;
    } else {
        for (int n = 1; n <= 100; ++n)
            if (const QString v = ini.value(section, QString::number(n)); !v.isEmpty())
                tabs << v;
    }
    const QSignalBlocker block(TabG);
    while (TabG->count())
        TabG->removeTab(0);
    TabG->addTab(u"&0 HEPSI"_s);
    for (int i = 0; i < tabs.size(); ++i)
        TabG->addTab(u"&%1 %2"_s.arg(i + 1).arg(tabs.at(i)));
    TabG->setFixedHeight(24);
    TabG->show();
}

void TFStdAdo::placeDateFilter()
{
    const int column = DBG->columnOfField(DateFieldName);
    const bool on = DateFilterActive && StartMode == 0 && column >= 0;
    dtpFilter->setVisible(on && cbTarihFiltreVar->isChecked());
    if (!on)
        return;
    dtpFilter->setObjectName(u"dtp"_s + DateFieldName);
    dtpFilter->setDate(QDate::currentDate());
    if (cbTarihFiltreVar->isChecked())
        DBG->setFilterText(DateFieldName, WorkstationLocale::dateText(QDate::currentDate()), false);
}

// ------------------------------------------------------------------------------ filters

FilterCriteria TFStdAdo::parseTyped(const QString &field, ColumnType type, const QString &text,
                                    bool *ok) const
{
    TDDSet *list = ListDataSet();
    const bool nameColumn = field.compare("MADI1"_L1, Qt::CaseInsensitive) == 0;
    // The older build searches both names by its own setting, whether or not the list has the
    // second one (a list without MADI2 then fails with the database's error).
    if (ProgramProfile::current().listNameSearchByWideSetting)
        return nameColumn && StdFormRules::WideNameSearch()
                   ? StdFormRules::NameInEitherPerson(text, ok)
                   : FilterCriteria::fromOperatorText(field, type, text, ok);
    // Guest names: the first and second names are searched together, anywhere in the name.
    if (nameColumn && list && list->FindField(u"MADI2"_s) &&
        FSDM->GetSetting(u"Onburo"_s, u"Listede Isim Ararken 1. ve 2. Kisi de Birlikte Ara"_s,
                         u"1"_s) == "1"_L1)
        return StdFormRules::NameInEitherPerson(text, ok);
    return FilterCriteria::fromOperatorText(field, type, text, ok);
}

QString TFStdAdo::FilterRowSql() const
{
    TDDSet *list = ListDataSet();
    const FilterCriteria criteria = DBG->filterCriteria();
    if (!list || criteria.isEmpty())
        return {};
    const FilterCriteria::SqlContext context = StdFormRules::FilterSqlContext(list);
    // Calculated fields cannot be asked of the server; HESAPKODU stands for KODU.
    QList<FilterCriteria> parts;
    for (const FilterCriteria &c : criteria.children()) {
        if (!c.isGroup()) {
            TField *f = list->FindField(c.field());
            if (f && f->Kind == FieldKind::Calculated) {
                if (f->FieldName != "HESAPKODU"_L1)
                    continue;
                parts << FilterCriteria::condition(u"KODU"_s, c.op(), c.value());
                continue;
            }
        }
        parts << c;
    }
    return FilterCriteria::allOf(parts).toSql(FSDM->Dialect(), context);
}

void TFStdAdo::SetFilterText(const QString &field, const QString &text)
{
    DBG->setFilterText(field, text, false);
}

void TFStdAdo::RequeryList()
{
    const WaitCursor wait;
    TDDSet *list = ListDataSet();
    if (!list)
        return;
    if (StartMode == 0)
        StdFormRules::PostBeforeListing(*list);
    QString condition;
    StdFormRules::JoinCondition(condition, FilterRowSql());
    StdFormRules::JoinCondition(condition, TabCondition);
    QString where;
    StdFormRules::JoinCondition(where, list->eFilter);
    StdFormRules::JoinCondition(where, condition);
    StdFormRules::JoinCondition(where, ExtraFilter);
    ListWhere = where;
    StdFormRules::ApplyTopRule(*list, !condition.isEmpty(), FSDM->MaxListRecords);
    const QString order = list->eOrder;
    if (!SortField.isEmpty())
        list->eOrder = SortField == "HESAPKODU"_L1 ? u"KODU"_s : SortField;
    const QString text = list->eTableName.isEmpty() && !list->CommandText.isEmpty()
                             ? list->CommandText
                             : list->SelectText(ListWhere);
    list->eOrder = order;
    // A condition the user typed makes the whole statement a supplied one.
    if (StdFormRules::OpenListWith(*list, text, !ExtraFilter.isEmpty()))
        RecordNoShow();
}

void TFStdAdo::RecordNoShow()
{
    TDDSet *list = ListDataSet();
    if (!list || !LCount)
        return;
    int count = 0;
    if (list->Active()) {
        bool counted = false;
        if (m_switches.countByQuery && !list->SuppliedText) {
            const QString text =
                list->CommandText.isEmpty() ? list->SelectText(ListWhere) : list->CommandText;
            try {
                const QVariant v = FSDM->DB.scalar(CountStatement(text));
                count = v.toInt(&counted);
            } catch (const DbError &) {
                counted = false; // the rows read stand in for a count the engine refused
            }
        }
        if (!counted)
            count = list->CountRows();
    }
    LCount->setText(StdFormRules::CountText(count, list->eTop, FSDM->UiNotTurkish));
}

QString TFStdAdo::CountStatement(const QString &listSelect)
{
    QString text = listSelect;
    const int order = text.lastIndexOf("ORDER BY"_L1, -1, Qt::CaseInsensitive);
    if (order >= 0) {
        // The row limit after the order stays: the count is that of the rows listed.
        static const QRegularExpression limit(u"\\sLIMIT\\s"_s,
                                              QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = limit.match(text, order);
        text = text.left(order) + (m.hasMatch() ? text.mid(m.capturedStart()) : QString());
    }
    return u"SELECT COUNT(*) FROM ("_s + text.trimmed() + u") AS TBL1 "_s;
}

void TFStdAdo::ClearFilterRow()
{
    for (int c = 0; DBG->model() && c < DBG->model()->columnCount(); ++c)
        DBG->setFilterText(DBG->fieldName(c), QString(), false);
}

void TFStdAdo::SBSilClick()
{
    ClearFilterRow();
    RequeryList();
    FSDM->ShowInfo(u"Tüm Kayıtları Görmek İçin Sadece % Yazıp Fililtreye Basınız..."_s);
}

void TFStdAdo::onSortRequested(int column)
{
    const QString field = column >= 0 ? DBG->fieldName(column).toUpper() : QString();
    TDDSet *list = ListDataSet();
    TField *f = list && !field.isEmpty() ? list->FindField(field) : nullptr;
    const bool asKodu = m_switches.hesapKoduAsKodu && field == "HESAPKODU"_L1;
    if (!field.isEmpty() && (!f || (f->Kind != FieldKind::Data && !asKodu))) {
        DBG->setSortIndicator(DBG->columnOfField(SortField), Qt::AscendingOrder);
        return;
    }
    DBGTitleClick(field);
}

void TFStdAdo::DBGTitleClick(const QString &field)
{
    // Clicking the sort column again lists in the dataset's own order.
    SortField = field.isEmpty() || field == SortField ? QString() : field;
    DBG->setSortIndicator(DBG->columnOfField(SortField), Qt::AscendingOrder);
    RequeryList();
}

void TFStdAdo::TabGChange(int index)
{
    TabCondition = StdFormRules::TabCondition(TabG->tabText(index), TabField, true);
    RequeryList();
}

void TFStdAdo::cbTarihFiltreVarClick()
{
    if (!DateFilterActive || DBG->columnOfField(DateFieldName) < 0)
        return;
    if (cbTarihFiltreVar->isChecked()) {
        dtpFilter->show();
        const QDate typed = WorkstationLocale::parseDate(DBG->filterText(DateFieldName));
        if (typed.isValid()) {
            dtpFilter->setDate(typed);
            return;
        }
        dtpFilter->setDate(QDate::currentDate());
        SetFilterText(DateFieldName, WorkstationLocale::dateText(QDate::currentDate()));
        RequeryList();
    } else {
        dtpFilter->hide();
        if (!DBG->filterText(DateFieldName).isEmpty()) {
            SetFilterText(DateFieldName, QString());
            RequeryList();
        }
    }
}

void TFStdAdo::dtpEFiltreCloseUp()
{
    if (cbTarihFiltreVar->isChecked())
        SetFilterText(DateFieldName, WorkstationLocale::dateText(dtpFilter->date()));
    RequeryList();
}

void TFStdAdo::SetExtraFilter(const QString &condition)
{
    const QString c = condition.trimmed();
    if (!c.isEmpty() && !StdFormRules::IsOneCondition(c))
        throw DbError(u"Ek filitre tek bir koşul olmalıdır: "_s + c);
    if (c == ExtraFilter)
        return;
    ExtraFilter = c;
    EkFilitre->setText(c);
    EkFilitre->setVisible(!c.isEmpty());
    RequeryList();
}

void TFStdAdo::SBEkFilitreClick()
{
    if (!FSDM->CheckSectionPassword(u"Ek Filitre Şifresi"_s))
        return;
    const std::optional<QString> typed = PromptService::current().input(
        u"Ek Filitreyi Giriniz"_s, u"Ek Filitre"_s, ExtraFilter, false);
    if (typed)
        SetExtraFilter(*typed);
}

// ------------------------------------------------------------------------------ search

void TFStdAdo::BBulClick()
{
    Bul();
}

void TFStdAdo::Bul()
{
    TDDSet *list = ListDataSet();
    const QString field = LBul->text();
    const QString text = EAra->text();
    if (!list || !list->Active() || field.isEmpty())
        return;
    const int index = list->FieldIndex(field);
    if (index < 0)
        return;
    const ColumnType type = list->Fields(index).DataType;
    if (type == ColumnType::Date || type == ColumnType::DateTime) {
        if (text.size() != 5 && text.size() != 10)
            return;
        const QString full = text.size() == 5 ? text + QLatin1Char('.') +
                                                    QString::number(QDate::currentDate().year())
                                              : text;
        if (!WorkstationLocale::parseDate(full).isValid())
            throw DbError(FSDM->Translate(u"Tarihi Lütfen Tam Giriniz !"_s));
    }
    DBG->clearSelection();
    const QString wanted = foldForSearch(text);
    for (int row = 0;; ++row) {
        if (row >= list->FetchedCount() && !list->FetchMore())
            break;
        const QVariant v = list->ValueAt(row, index);
        if (foldForSearch(TField::TextOf(v, type)).startsWith(wanted)) {
            list->MoveTo(row);
            DBG->setCurrentIndex(DBG->model()->index(row, qMax(0, DBG->columnOfField(field))));
            DBG->selectRow(row);
            return;
        }
    }
}

void TFStdAdo::EAraChange()
{
    TDDSet *list = ListDataSet();
    if (!list || !list->Active())
        return;
    bool ok = false;
    int limit;
    if (SelectMode) {
        limit = FSDM->GetSetting(u"Genel Tanimlar"_s,
                                 u"SECMODU nda otomatik arama yapilacak maximum kayit sayisi"_s,
                                 u"2000"_s)
                    .toInt(&ok);
        if (!ok)
            limit = 2500;
    } else {
        limit = FSDM->GetSetting(u"Genel Tanimlar"_s,
                                 u"NORMAL MOD da otomatik arama yapilacak maximum kayit sayisi"_s,
                                 u"100"_s)
                    .toInt();
    }
    if (list->CountRows() > limit)
        return;
    if (!EAra->text().isEmpty()) {
        Bul();
    } else {
        DBG->clearSelection();
        list->First();
    }
}
