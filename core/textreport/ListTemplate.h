#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemView;

// The default list template of a grid: the firm name, date, time and user in a heading of
// 105 characters, the title, then one title line, one dash line and the detail line made from
// the grid's columns.
namespace ListTemplate {

struct Column
{
    QString fieldName;
    QString caption;
    int widthPixels = 0;
    bool numeric = false;
};

QStringList build(const QList<Column> &columns, const QString &title, bool turkish);

// The visible columns of a grid in their shown order. A grid over a dataset model gives its
// fields' names and types; any other grid its header captions as names.
QList<Column> columnsOf(const QAbstractItemView &grid);

// The title of a list or query template: the last line before the ">>>>>>>>>" line that
// holds "LİSTESİ", "RAPORU", "LIST", "REPORT" or their spaced forms (detail lines aside), or
// "ANALİZİ", "ANALY" or theirs; trimmed, empty when there is none.
QString titleLine(const QStringList &lines);

} // namespace ListTemplate
