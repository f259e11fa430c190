#include "FormSettings.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>

#include "TFSDM.h"
#include "TFStdDev.h"
#include "data/TDDSet.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace FormSettings {

namespace {

QString q(const QString &s)
{
    return TFSDM::SqlQuote(s);
}

void applyCaption(TFStdDev &form, const QString &name, const QString &caption)
{
    QObject *o = form.findChild<QObject *>(name);
    if (!o && form.objectName() == name)
        o = &form;
    if (auto *l = qobject_cast<QLabel *>(o))
        l->setText(caption);
    else if (auto *b = qobject_cast<QAbstractButton *>(o))
        b->setText(caption);
    else if (auto *g = qobject_cast<QGroupBox *>(o))
        g->setTitle(caption);
}

void setGridEditing(GridView *grid, bool on)
{
    if (grid)
        grid->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                       QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed
                                 : QAbstractItemView::NoEditTriggers);
}

} // namespace

void LoadFormSettings(TFStdDev &form)
{
    TSarvonaDB &db = FSDM->DB;
    const QString name = form.objectName();
    const QString select = u"SELECT  * FROM FORMLAR WHERE FORMADI="_s + q(name);
    auto readRow = [&]() -> QSqlRecord {
        try {
            QSqlQuery query = db.exec(select);
            if (query.next())
                return query.record();
        } catch (const DbError &) {}
        return {};
    };
    QSqlRecord row = readRow();
    if (row.isEmpty()) {
        TDDSet *list = form.ListDataSet();
        const bool listEditing =
            form.DBG && form.DBG->editTriggers() != QAbstractItemView::NoEditTriggers;
        const bool detailEditing =
            form.DBD && form.DBD->editTriggers() != QAbstractItemView::NoEditTriggers;
        bool ok = false;
        const int maxRecords = FSDM->MaxListRecords.toInt(&ok);
        try {
            db.exec(u"INSERT INTO FORMLAR (FORMADI, CAPTION, WSTATE, MAXKAYIT, LBASLIK, KBASLIK, "
                    "DBASLIK,  LGIRIS, DGIRIS, ETABLENAME, EFILTER, ECOLUMNS, EORDER,WIDTH,HEIGHT )"
                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                    {name, form.windowTitle().left(50),
                     form.windowState().testFlag(Qt::WindowMaximized) ? 2 : 0,
                     ok ? maxRecords : 1000, form.windowTitle().left(50),
                     form.windowTitle().left(50), form.windowTitle().left(50), listEditing ? 1 : 0,
                     detailEditing ? 1 : 0, list ? list->eTableName.left(50) : QString(),
                     list ? list->eFilter.left(50) : QString(),
                     list ? list->eColumns.left(100) : QString(),
                     list ? list->eOrder.left(15) : QString(), form.width(), form.height()});
        } catch (const DbError &) {
            // The settings are a convenience: a form opens without its row.
        }
        row = readRow();
        if (row.isEmpty())
            return;
    }
    auto text = [&](const char *column) { return row.value(QLatin1String(column)).toString(); };
    auto number = [&](const char *column) { return row.value(QLatin1String(column)).toInt(); };

    if (number("WSTATE") == 2) {
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
    } else {
        form.setWindowState(form.windowState() & ~Qt::WindowMaximized);
        const int w = number("WIDTH"), h = number("HEIGHT");
        form.resize(w > 100 ? w : form.width(), h > 100 ? h : form.height());
    }
    form.ListTitle = text("LBASLIK");
    form.RecordTitle = text("KBASLIK");
    form.DetailTitle = text("DBASLIK");
    if (!row.value(u"MAXKAYIT"_s).isNull())
        FSDM->MaxListRecords = QString::number(number("MAXKAYIT"));
    setGridEditing(form.DBG, number("LGIRIS") == 1);
    setGridEditing(form.DBD, number("DGIRIS") == 1);
    form.DateField = text("TARIHALANI");
    form.TabField = text("TABALAN");
    form.TabWidth = number("TABGENISLIK");
    form.TabSql = text("TABSQL");
    form.TabList = text("TABS");
    form.RequiredFields = text("ZORUNLUALAN");

    // Label captions: "Name=Caption;" entries.
    const QString labels = text("ETIKETLER");
    for (const QString &entry : labels.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0)
            applyCaption(form, entry.left(eq).trimmed(), entry.mid(eq + 1));
    }
    // Mandatory fields: the dataset refuses to post them empty.
    if (TDDSet *list = form.ListDataSet()) {
        list->RequiredFieldNames.clear();
        for (const QString &f : form.RequiredFields.split(QLatin1Char(','), Qt::SkipEmptyParts))
            list->RequiredFieldNames << f.trimmed().toUpper();
    }
}

void LoadDesignedControls(TFStdDev &form)
{
    Q_UNUSED(form)
}

} // namespace FormSettings
