#pragma once
#include <functional>
#include <QList>

class GridView;
class TDDSet;

// What the document windows (invoice, waybill) offer beside their fields: the counterparty
// and stock card shortcuts, and the print of the selected list rows one by one.
namespace DocumentShortcuts {

struct Target
{
    TDDSet *head = nullptr, *lines = nullptr;
    TDDSet *counterparties = nullptr, *stocks = nullptr; // the lists the pickers read
    std::function<void()> counterpartiesRead;            // after the list is read again
    std::function<void()> lineChanged;                   // after a line took a card
};

// The current line takes the card (a new line in an empty grid).
void SetLineStock(TDDSet &lines, qint64 stokId);

void PickCounterparty(const Target &t); // picker; a pick is the head's CARIID
void ShowCounterparty(const Target &t); // the head's card, start mode 1
void NewCounterparty(const Target &t);  // a new card; an empty CARIID takes it
// "?": a new card while the head has no counterparty, else its card.
void NewOrShowCounterparty(const Target &t);
void PickStock(const Target &t);
void ShowStock(const Target &t);
void NewStock(const Target &t);

// The selected rows of the list (the current one included), in list order.
QList<int> SelectedRows(GridView *grid);
// Runs `print` with the list on each of the rows and the lines read for it; the list goes
// back to its row and the lines are closed again when they were.
void PrintRows(TDDSet &list, TDDSet &lines, const QList<int> &rows,
               const std::function<void()> &print);

} // namespace DocumentShortcuts
