#pragma once
#include <functional>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include "data/TDDSetModel.h"
#include "ui/ScriptedPromptService.h"

class TDDSet;

// The model of a typed-into grid of the stock card's pages. A line being added takes its
// cells in the dataset's buffer and is saved whole when the user leaves it (another row, the
// next line, the page closed, the card saved), so that no row of the view goes away while a
// cell editor commits; a line never typed into is dropped. A stored line is saved cell by
// cell. Some columns may show a lookup's text (a card's code, a warehouse's name) and take a
// typed text as the lookup's key: the resolver gives the key, or throws DbError with the
// refusal; a refused text changes nothing, and the user is put back into its cell with the
// text typed, to mend it. A scripted row is a line appended whole, after the pending one.
class PageLinesModel : public TDDSetEditModel, public ScriptableGrid
{
    Q_OBJECT
public:
    using Resolver = std::function<QVariant(const QString &typed)>;
    explicit PageLinesModel(TDDSet *dataset, QObject *parent = nullptr);

    void setResolver(const QString &lookupField, const QString &keyField, Resolver resolver);
    // Saves (or drops, when untouched) the line being added or edited unless it is grid row
    // `keep`; false when the dataset refused it (the user was told, the line stays).
    bool finishPending(int keep = -1);
    bool appendScriptedRow(const QVariantMap &fieldValues) override;

signals:
    // A typed text was refused (and told): the cell a view should go back to, and the text.
    void refused(const QModelIndex &cell, const QString &typed);

protected:
    bool writeCell(int row, int field, const QVariant &value) override;

private:
    struct Key
    {
        QString field;
        Resolver resolve;
    };
    QHash<QString, Key> m_keys;
    bool m_typed = false; // the line being added was typed into
};

class GridView;
// A page grid over a PageLinesModel: Enter after the last line, or in the empty grid, saves
// the line being added and begins the next; moving to another row saves the line left; a
// refused text puts the user back into its cell's editor, the text kept and selected.
void setLineEntry(GridView *grid, PageLinesModel *model);
// A document's lines typed into `grid`: a PageLinesModel of `lines` with these columns on
// the grid, editing begun by any key, the line entry above.
PageLinesModel *typedLinesGrid(GridView *grid, TDDSet *lines, QList<TDDSetModel::Column> columns);

class QEvent;
class QObject;
// Enter in a document's lines (the grid or its cell editor) goes from cell to cell and past
// the last one to a new line, instead of the form's move to its next control: true when the
// key was taken.
bool EnterInLines(GridView *grid, QObject *watched, QEvent *event);

class QWidget;
// Focus moved into the lines from elsewhere in `window` (not back from another window):
// `arrived` runs, and when it says so (true) a user without a current cell is put on the
// first line's first cell, an empty grid's first line begun, so that typing lands; once a
// click that brought the focus is over.
void BeginLinesOnArrival(QWidget *window, GridView *grid, std::function<bool()> arrived);

// A document window's layout file seeded on its first showing: the list's columns (section
// "Alanlar") and the lines' (section "Record Form Detay Alanlar"), each (field, caption);
// a section the file holds already is left as the user made it.
void SeedDocumentLayout(const QString &layoutFile, const QList<QPair<QString, QString>> &list,
                        const QList<TDDSetModel::Column> &lines);
