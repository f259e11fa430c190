#include "ListTemplate.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QTableView>

#include "data/TDDSetModel.h"

using namespace Qt::StringLiterals;

namespace {

// A heading line of 105 characters: `left` from column 2, `label` ending in column 95 and the
// 10-character placeholder in columns 96 to 105.
QString headingLine(const QString &left, const QString &label, const QString &placeholder)
{
    QString line = QLatin1Char(' ') + left;
    line = line.leftJustified(95 - int(label.size()), QLatin1Char(' '), true) + label;
    return line + placeholder;
}

bool isNumeric(const TField &f)
{
    return f.IsNumeric() || f.DataType == ColumnType::AutoId;
}

} // namespace

namespace ListTemplate {

QStringList build(const QList<Column> &columns, const QString &title, bool turkish)
{
    const QString title1Placeholder = u"[UNVAN1"_s + QString(77, QLatin1Char(' ')) + u"]"_s;
    const QString title2Placeholder = u"[UNVAN2"_s + QString(77, QLatin1Char(' ')) + u"]"_s;
    QStringList lines;
    lines << QString();
    lines << headingLine(u"Sarvona Bilisim"_s, turkish ? u"Tarih : "_s : u"Date  : "_s,
                         u"[BUGUN   ]"_s);
    lines << headingLine(title1Placeholder, turkish ? u" Saat  : "_s : u" Time  : "_s,
                         u"[>BUSAAT ]"_s);
    lines << headingLine(title2Placeholder, turkish ? u" Yetki.: "_s : u" User  : "_s,
                         u"[PYETKILI]"_s);
    lines << QLatin1Char(' ') + title;
    lines << QString();

    QString captions, dashes, detail;
    for (const Column &c : columns) {
        const QString marker = c.numeric ? (turkish ? u">"_s : u"|"_s) : QString();
        int width = qMax(c.widthPixels / 8, int(c.fieldName.size()) + 2);
        // The number marker takes a character of its own, so that the placeholder keeps the width.
        width = qMax(width, int(marker.size() + c.fieldName.size()) + 2);
        if (c.fieldName.compare("TARIH"_L1, Qt::CaseInsensitive) == 0 || c.fieldName == u"TARİH"_s)
            width = qMax(width, 10);
        captions += QLatin1Char(' ') + c.caption.leftJustified(width, QLatin1Char(' '), true);
        dashes += QLatin1Char(' ') + QString(width, QLatin1Char('-'));
        detail +=
            QLatin1Char(' ') +
            (QLatin1Char('[') + (marker + c.fieldName).leftJustified(width - 2) + QLatin1Char(']'));
    }
    lines << captions << dashes;
    lines << QLatin1Char('{') + detail.mid(1) + QLatin1Char('}');
    return lines;
}

QList<Column> columnsOf(const QAbstractItemView &grid)
{
    QList<Column> columns;
    const QAbstractItemModel *model = grid.model();
    if (!model)
        return columns;
    // The dataset model under any proxies, with the way from the grid's columns down to it.
    QList<const QAbstractProxyModel *> proxies;
    const QAbstractItemModel *source = model;
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(source)) {
        proxies.append(proxy);
        source = proxy->sourceModel();
    }
    const auto *dataModel = qobject_cast<const TDDSetModel *>(source);
    const auto *table = qobject_cast<const QTableView *>(&grid);
    const QHeaderView *header = table ? table->horizontalHeader() : nullptr;
    for (int visual = 0; visual < model->columnCount(); ++visual) {
        const int logical = header ? header->logicalIndex(visual) : visual;
        if (logical < 0 || (header && header->isSectionHidden(logical)))
            continue;
        Column c;
        c.caption = model->headerData(logical, Qt::Horizontal).toString();
        c.widthPixels = header ? header->sectionSize(logical) : 64;
        c.fieldName = c.caption;
        if (dataModel && dataModel->dataset()) {
            QModelIndex index = model->index(0, logical);
            int sourceColumn = logical;
            if (index.isValid()) {
                for (const QAbstractProxyModel *proxy : std::as_const(proxies))
                    index = proxy->mapToSource(index);
                sourceColumn = index.column();
            }
            const int field = dataModel->fieldOfColumn(sourceColumn);
            TDDSet *ds = dataModel->dataset();
            if (field >= 0 && field < ds->FieldCount()) {
                c.fieldName = ds->Fields(field).FieldName;
                c.numeric = isNumeric(ds->Fields(field));
            }
        }
        columns.append(c);
    }
    return columns;
}

QString titleLine(const QStringList &lines)
{
    static const QStringList titleWords = {u"LİSTESİ"_s,       u"R A P O R U"_s, u"RAPORU"_s,
                                           u"L İ S T E S İ"_s, u"L I S T"_s,     u"LIST"_s,
                                           u"R E P O R T"_s,   u"REPORT"_s};
    static const QStringList analysisWords = {u"A N A L İ Z İ"_s, u"ANALİZİ"_s, u"A N A L Y "_s,
                                              u"ANALY"_s};
    const auto hasAny = [](const QString &line, const QStringList &words) {
        const QString upper = line.toUpper();
        for (const QString &word : words)
            if (upper.contains(word))
                return true;
        return false;
    };
    QString title;
    for (const QString &line : lines) {
        const bool detail = line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'));
        if ((!detail && hasAny(line, titleWords)) || hasAny(line, analysisWords))
            title = line.trimmed();
        if (line.contains(">>>>>>>>>"_L1))
            break;
    }
    return title;
}

} // namespace ListTemplate
