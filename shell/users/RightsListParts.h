#pragma once
#include <functional>
#include <QString>

class GridView;
class QAction;
class QLabel;
class QMenuBar;
class QWidget;
class TDDSet;

// The rights editor "Yetki Tanımlama" as either base form hosts it (the entry form family in
// the main program, the list form family in the journal-numbering program): the rights rows
// of USERD for the window named in TFSDM::RightsFormCaption (and its menu), one row per user
// or group; its menu adds a row with every right for each person or group that has none, and
// gives or takes every right of the current row, walking down the list.
class RightsListParts
{
public:
    QLabel *LForm = nullptr;
    QAction *KullanclarEkle1 = nullptr, *GruplarEkle1 = nullptr, *TumYetkileriVer1 = nullptr,
            *TumYetkileriAl1 = nullptr, *KullancTanmlarFormu1 = nullptr;

    void KullanclarEkle1Click(bool groups);
    // Every flag of the current row set to `on`, posted; the list moves to the next row.
    void SetAllRights(bool on);
    void KullancTanmlarFormu1Click();
    // A click on a right of the list (older build): flipped on every selected row.
    void DBGMouseUp(int row, const QString &field);

protected:
    // Sets the list up over USERD with the users' names and its events.
    void setUpRightsList(TDDSet *list);
    // The grid's keys and clicks, the window's label above the list and the menu items.
    void buildRightsControls(QWidget *window, GridView *grid, QWidget *listPage, QMenuBar *menu,
                             std::function<void()> requery);
    // The label and the title line as the window shows.
    void showRightsCaption(QLabel *title);

private:
    TDDSet *m_list = nullptr;
    GridView *m_grid = nullptr;
    std::function<void()> m_requery;
};
