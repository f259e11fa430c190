// The base entry form's list: the SELECT rebuilt from the form's settings, the grid filter
// and sorting sent to the server, group tabs, the record count and the column layouts.
#include "TFStdDev.h"
#include "data/ColumnNames.h"

#include "FormSettings.h"

#include "StdFormRules.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabBar>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "grid/GridLayout.h"
#include "grid/GridView.h"
#include "text/IniFile.h"
#include "text/WorkstationLocale.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// Text conditions are prefix searches: a value that does not end in % gets one.
FilterCriteria prefixSearches(const FilterCriteria &c,
                              const std::function<ColumnType(const QString &)> &type)
{
    // A group is rebuilt with the same kind around its converted children, so conditions nested at
    // depth are reached too. Inside a Not, an equality with AB becomes a prefix search as well,
    // and the negation then leaves out every text starting with AB.
    if (c.isGroup()) {
        QList<FilterCriteria> children;
        for (const FilterCriteria &child : c.children())
            children << prefixSearches(child, type);
        switch (c.kind()) {
        case FilterCriteria::Kind::Or: return FilterCriteria::anyOf(children);
        case FilterCriteria::Kind::Not: return FilterCriteria::negate(children);
        default: return FilterCriteria::allOf(children);
        }
    }
    const bool text = type(c.field()) == ColumnType::Text || type(c.field()) == ColumnType::Memo;
    const bool positive =
        c.op() == FilterCriteria::Operator::Equal || c.op() == FilterCriteria::Operator::Like;
    // Other operators, other column types and empty values pass through unchanged; an empty value
    // would otherwise turn into a bare %.
    if (!text || !positive || c.value().toString().isEmpty())
        return c;
    QString v = c.value().toString();
    // AB becomes AB%, while AB% stays as typed. An equality is turned into Like below, since the %
    // only works as a wildcard there.
    if (!v.endsWith(QLatin1Char('%')))
        v += QLatin1Char('%');
    return FilterCriteria::condition(c.field(), FilterCriteria::Operator::Like, v);
}

} // namespace

QString TFStdDev::FilterCriteriaToSql(const FilterCriteria &criteria) const
{
    TDDSet *list = ListDataSet();
    auto type = [list](const QString &field) {
        if (list)
            if (TField *f = list->FindField(field))
                return f->DataType;
        // With no list bound, or a field the list does not have, the condition is treated as text
        // and so gets the prefix search.
        return ColumnType::Text;
    };
    const FilterCriteria::SqlContext context = StdFormRules::FilterSqlContext(list);
    return prefixSearches(criteria, type).toSql(FSDM->Dialect(), context);
}

// Needs a bound list dataset; RequeryList returns before calling this when there is none.
QString TFStdDev::BuildListSelect(const QString &where) const
{
    TDDSet *list = ListDataSet();
    return list->SelectText(where);
}

// Joins three sources into one WHERE: the dataset's own eFilter, the grid filter and the group
// tab. Callers change one of them and call this, so the others stay in force. A DbError is left to
// the caller.
void TFStdDev::RequeryList()
{
    const WaitCursor wait;
    TDDSet *list = ListDataSet();
    if (!list)
        return;
    if (StartMode == 0)
        StdFormRules::PostBeforeListing(*list);
    // The user's conditions are joined apart from eFilter because the row limit rule below is told
    // only whether the user narrowed the list; eFilter alone does not count as narrowing.
    QString condition;
    StdFormRules::JoinCondition(condition, FilterSql);
    StdFormRules::JoinCondition(condition, TabFilter);
    QString where;
    StdFormRules::JoinCondition(where, list->eFilter);
    StdFormRules::JoinCondition(where, condition);
    WhereText = where;
    StdFormRules::ApplyTopRule(*list, !condition.isEmpty(), FSDM->MaxListRecords);
    // A list over a SELECT of its own (the generic list of a statement) keeps it.
    const QString text = list->eTableName.isEmpty() && !list->CommandText.isEmpty()
                             ? list->CommandText
                             : BuildListSelect(WhereText);
    // The record count is refreshed only when the open reports success.
    if (StdFormRules::OpenListWith(*list, text))
        RecordNoShow();
}

void TFStdDev::onFilterChanged(const FilterCriteria &criteria)
{
    // Cleared criteria must empty FilterSql, or the previous condition would stay in the next
    // WHERE.
    FilterSql = criteria.isEmpty() ? QString() : FilterCriteriaToSql(criteria);
    try {
        RequeryList();
    } catch (const DbError &e) {
        FSDM->ShowError(e.message());
    }
}

void TFStdDev::onSortRequested(int column, Qt::SortOrder order)
{
    TDDSet *list = ListDataSet();
    if (!list || column < 0)
        return;
    TField *f = list->FindField(DBG->fieldName(column));
    if (!f || f->Kind != FieldKind::Data)
        return; // the server cannot sort by a calculated or lookup field
    // A plain name stands as it is; one with blanks or Turkish letters is quoted as its
    // table spells it.
    static const QRegularExpression plain(u"^[A-Z_][A-Z0-9_]*$"_s);
    // The pattern takes only capital ASCII letters, digits and underscores, so a name with small
    // letters goes through the quoting too: STOK_KODU stands, Stok Kodu does not.
    const QString sorted =
        plain.match(f->FieldName).hasMatch() ? f->FieldName : QuotedColumnOf(*list, f->FieldName);
    const QString sort = sorted + (order == Qt::DescendingOrder ? u" DESC"_s : QString());
    list->Close();
    // Replaces the earlier order, so the list is sorted by one column at a time, for example
    // STOK_KODU DESC.
    list->eOrder = sort;
    try {
        RequeryList();
    } catch (const DbError &e) {
        FSDM->ShowError(e.message());
    }
}

void TFStdDev::RecordNoShow()
{
    TDDSet *list = ListDataSet();
    if (!list || !LCount)
        return;
    // A closed list is shown as zero records rather than being counted.
    const int count = list->Active() ? list->CountRows() : 0;
    LCount->setText(StdFormRules::CountText(count, list->eTop, FSDM->UiNotTurkish));
}

void TFStdDev::BuildGroupTabs()
{
    if (TabWidth > 0)
        TabG->setMinimumWidth(TabWidth);
    if (TabField.isEmpty())
        return;
    QStringList tabs;
    // TabSql takes precedence; TabList is used only when no query is set.
    if (!TabSql.isEmpty()) {
        if (!FormSettings::IsOneSelect(TabSql)) {
            FSDM->ShowError(u"Sekmelerin sorgusu (TABSQL) tek bir SELECT olmalıdır: "_s + TabSql);
            return;
        }
        try {
            // The form's stored statement only reads, whoever opens the form.
            TDDSet q;
            FSDM->OpenSuppliedQuery(q, TabSql);
            // The first column gives the captions, numbered from 1: a first row ABC becomes &1
            // ABC. If reading fails midway, the tabs gathered so far are still shown.
            for (int n = 0; !q.Eof() && q.FieldCount() > 0; q.Next())
                tabs << u"&%1 %2"_s.arg(++n).arg(q.Fields(0).Value().toString());
        } catch (const DbError &e) {
            FSDM->ShowError(e.message());
        }
        if (tabs.isEmpty())
            return;
    } else if (!TabList.isEmpty()) {
        tabs = TabList.split(QRegularExpression(u"\r?\n"_s), Qt::SkipEmptyParts);
    } else {
        return;
    }
    // Removing and adding tabs changes the current index; blocked signals keep that from being
    // taken as the user's choice of a tab.
    const QSignalBlocker block(TabG);
    while (TabG->count())
        TabG->removeTab(0);
    TabG->addTab(u"&0 HEPSI"_s);
    for (const QString &t : tabs)
        TabG->addTab(t);
    TabG->setFixedHeight(24);
    TabG->show();
}

void TFStdDev::TabGChange(int index)
{
    const WaitCursor wait;
    try {
        // The condition is derived from the caption itself, so a change to how captions are built
        // in BuildGroupTabs also affects this.
        TabFilter = StdFormRules::TabCondition(TabG->tabText(index), TabField, false);
        RequeryList();
    } catch (const DbError &e) {
        FSDM->ShowError(e.message());
    }
}

void TFStdDev::AlanlariOku()
{
    IniFile ini(LayoutFile);
    const bool haveFile = QFile::exists(LayoutFile) && ini.load();
    // The names must match those in ListeAlanlariniKaydet, as each grid's layout is looked up
    // under its name. A grid whose restore fails is fitted alone; the others keep their saved
    // layout.
    const struct
    {
        GridView *grid;
        const char *name;
    } views[] = {{DBG, "DBG"}, {RDBD, "RDBD"}, {DBD, "DBD"}};
    // Without a saved layout the columns fit their captions and the rows on screen.
    for (const auto &v : views)
        if (v.grid && v.grid->model() &&
            !(haveFile && GridLayout::restore(*v.grid, QLatin1String(v.name), ini)))
            v.grid->bestFitAll();
}

void TFStdDev::ListeAlanlariniKaydet()
{
    // When the setting is 1, a failed password check ends here, before the layout file is touched.
    if (FSDM->GetSetting(u"Genel"_s, u"Form Tasarımını Kaydet Şifreli"_s, u"0"_s) == "1"_L1 &&
        !FSDM->CheckSystemPassword())
        return;
    IniFile ini(LayoutFile);
    // The result is not checked, so a first save with no file yet goes on.
    ini.load();
    const struct
    {
        GridView *grid;
        const char *name;
    } views[] = {{DBG, "DBG"}, {DBD, "DBD"}, {RDBD, "RDBD"}};
    for (const auto &v : views)
        if (v.grid && v.grid->model())
            GridLayout::save(*v.grid, QLatin1String(v.name), ini);
    ini.save();
}
