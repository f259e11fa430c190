#pragma once
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "forms/OmkForm.h"
#include "grid/FilterCriteria.h"

using namespace Qt::StringLiterals;

class GridView;
class IniFile;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabBar;
class QTabWidget;
class QToolButton;
class TDDSet;
class TDDSetModel;

// The list form with a filter edit per column and a layout file of its own in Tnm\: pages
// "Liste", "Kayit" and "Detay", the list SELECT built from the filter row, group tabs, an
// extra filter and the sort column, record operations, the form log, rights, printing
// through the text reports and the report hosts, and the popup menu of design commands.
//
// Map of the groups below, with their files:
//   components, creation, first showing, pages and titles ........... TFStdAdo.cpp
//   layout file, list query, filters, tabs, search, sort ............ TFStdAdoList.cpp
//   record operations, rights, keys, form log ....................... TFStdAdoRecords.cpp
//   printing, templates, popup menu, column choice .................. TFStdAdoOutput.cpp
//
// A descendant makes its datasets (the list dataset tDBG is the base's), puts its record
// controls into Panel3, binds the line and detail datasets (SetLinesDataSet,
// SetDetailDataSet) and hooks the datasets' events.
// What the older sibling family (plain buttons, a list supplied by the descendant) changes:
// a few switches over the one base.
struct StdAdoSwitches
{
    bool ownListDataSet = true;     // the base's tDBG is the list
    bool countByQuery = false;      // the count is a COUNT statement, not the rows read
    bool dateFilterInTitle = false; // the date filter sits in the title line
    bool layoutAfterOpen = false;   // the layout file is read once the list is open
    bool hesapKoduAsKodu = true;    // a calculated HESAPKODU column sorts as KODU
    bool cloneSkipsFirstId = true;  // a copy leaves out a first field named ...ID...
};

class TFStdAdo : public QDialog, public OmkForm
{
    Q_OBJECT
public:
    using Switches = StdAdoSwitches;

    explicit TFStdAdo(QWidget *parent = nullptr, const QString &componentName = u"FStdAdo"_s,
                      const StdAdoSwitches &switches = StdAdoSwitches());
    ~TFStdAdo() override;

    FormFamily Family() const override { return FormFamily::StdAdo; }
    TDDSet *ListDataSet() const override;
    void BindListGrid(TDDSet *dataset) override;
    const Switches &switches() const { return m_switches; }

    void SetListDataSet(TDDSet *dataset);
    void SetLinesDataSet(TDDSet *dataset);
    void SetDetailDataSet(TDDSet *dataset);
    TDDSet *LinesDataSet() const { return m_lines; }
    TDDSet *DetailDataSet() const { return m_detail; }

    // --- components (objectNames are these names)
    QLabel *Panel1 = nullptr; // the title line
    QToolButton *LOGO = nullptr, *LogImage = nullptr, *GuvenlikImage = nullptr, *RapImg = nullptr;
    QTabWidget *PC = nullptr;
    QWidget *TSG = nullptr, *TSR = nullptr, *TSD = nullptr;
    QWidget *Panel4 = nullptr;
    QPushButton *NewRec = nullptr, *EditRec = nullptr, *DeleteRec = nullptr, *SelectRec = nullptr,
                *CloneRec = nullptr, *BtnDetay = nullptr, *PrintRec = nullptr, *Report = nullptr,
                *btnFilitrele = nullptr, *BtnPost = nullptr, *SelectRecBYKCHE = nullptr;
    QToolButton *SBSil = nullptr;
    GridView *DBG = nullptr;
    QTabBar *TabG = nullptr;
    QGroupBox *GBALt = nullptr;
    QPushButton *BBul = nullptr;
    QLineEdit *EAra = nullptr;
    QLabel *LCount = nullptr, *LBul = nullptr, *EkFilitre = nullptr;
    QCheckBox *cbTarihFiltreVar = nullptr;
    QToolButton *SBEkFilitre = nullptr;
    QDateEdit *dtpFilter = nullptr; // "dtp" + the date column, over the date filter
    QWidget *Panel3 = nullptr, *SCB = nullptr, *PAltToplam = nullptr;
    GridView *RDBD = nullptr;
    QWidget *Panel5 = nullptr;
    QPushButton *BtnKaydet = nullptr, *BtnVazgec = nullptr, *BitBtn10 = nullptr, *KYaz = nullptr,
                *BitBtn22 = nullptr;
    QWidget *Panel8 = nullptr;
    QPushButton *BtnAdd = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr,
                *BitBtn6 = nullptr, *BitBtn7 = nullptr, *BitBtn9 = nullptr, *BitBtn8 = nullptr,
                *BitBtn1 = nullptr;
    GridView *DBD = nullptr;
    QGroupBox *GB1 = nullptr;
    QLineEdit *EAraD = nullptr;
    QLabel *LCountD = nullptr, *DBakiye = nullptr;
    QMenuBar *StdMenu = nullptr;
    QMenu *PupM = nullptr;
    TDDSet *tDBG = nullptr;

    // --- state
    QString ListWhere;
    QVector<QVariant> OldValues;
    QString EditButtonColumn, AutoOpenColumn;
    QString TabField, TabCondition;
    bool DateFilterActive = false, DateHasTime = false;
    QString DateFieldName;
    QString ListTitle, CardTitle, DetailTitle;
    bool ListWasActive = false, LinesWasActive = false;
    QString Operation;
    QStringList MandatoryFields;
    bool SaveAndNew = false;
    QString SortField;         // the list's sort column (empty: the dataset's order)
    QString ExtraFilter;       // the extra filter, one condition
    bool ListReadOnly = false; // "Listeden Bilgi Girilemesin"

    // --- files of the form
    QString Name8() const;
    QString LayoutFileName() const; // Tnm\<name8>.tnm
    // The detail templates of the prints and of the design items: Tsr\D<name7><ext>.
    QString DetailTemplateName(const QString &ext) const;

    // --- first showing and pages
    void FormShow();
    void RecordShow();
    int CurrentPage() const; // 0 list, 1 record, 2 detail
    void ShowPage(int page);
    QString ExpandDetailTitle() const;

    // --- virtual operations
    virtual void RecordNoShow();
    virtual void PCChange();
    virtual void RequeryList();
    // The COUNT of a list query as run, row limit included and its ORDER BY left out (found
    // without regard to case), so that a list cut at its limit counts as the limit.
    static QString CountStatement(const QString &listSelect);
    // A column of a first layout, "caption,width": wide enough for its caption to be read.
    static QString SeededColumn(const QString &caption);

    // --- layout file, filters and search (TFStdAdoList.cpp)
    void AlanlariOku();
    // The filter row's conditions as SQL (each value a literal); empty without one.
    QString FilterRowSql() const;
    void SetFilterText(const QString &field, const QString &text);
    void BBulClick();
    void Bul();
    void EAraChange();
    // Empties the filter row's edits without listing again.
    void ClearFilterRow();
    virtual void SBSilClick();
    void DBGTitleClick(const QString &field);
    void TabGChange(int index);
    void cbTarihFiltreVarClick();
    void dtpEFiltreCloseUp();
    void SBEkFilitreClick();
    // Sets the extra filter: one condition only, else DbError and nothing changes.
    void SetExtraFilter(const QString &condition);

    // --- record operations (TFStdAdoRecords.cpp)
    virtual void NewRecClick();
    virtual void EditRecClick();
    virtual void KayitSil();
    virtual void CloneRecClick();
    virtual bool BtnKaydetClick();
    virtual void BtnVazgecClick();
    void BitBtn10Click();
    void KYazClick();
    virtual void SatirSil();
    void SelectRecClick();
    virtual void BtnPostClick();
    virtual void BtnDetayClick();
    void BtnAddClick();
    void BitBtn3Click();
    virtual void BitBtn4Click();
    void BitBtn6Click();
    void BitBtn9Click();
    void BitBtn1Click();
    virtual void ZorunluAlanKontrol();
    // Tells the first typed text of the record page that no field takes (a number past the
    // limit, a letter in an amount); true when one was told, and the save must wait.
    bool TypedTextRefused();
    void WriteFormLog();
    // The form log's row for the current record of ds (the detail on the detail page, else
    // the list when null); empty when the form log is off or there is nothing to log.
    QString FormLogStatement(TDDSet *ds = nullptr) const;
    void ApplyUserRights(const QString &groupCode, const QString &caption, QMenuBar *menu);

    // --- output and the popup menu (TFStdAdoOutput.cpp)
    virtual void PrintRecClick();
    virtual void ReportClick();
    virtual void BitBtn7Click();
    void BitBtn8Click();
    // Tsr\<name8>.Lst from the list grid and Tsr\<name8>.Rpf from a dataset, when missing.
    bool CreateListTemplate();
    bool CreateRecordTemplate(TDDSet *dataset, const QString &name);
    // The record report of "Raporlar"; empty when nothing is to be printed.
    QString ChooseRecordReport(bool *useDesign);
    void AlanlarListedenSe1Click();
    // The column choice of "Alanlar" for a list of chosen fields and the grid's width.
    virtual void ApplyColumnChoice(const QStringList &chosen, int gridWidth);
    void ListeAlanlarnKaydet1Click();
    void KaytTarihesiLog1Click();
    void YetkiTanmlar1Click();
    void RaporTasarm1Click();
    // Ctrl+Shift+F11 and "Telefon Rehberi": the phone book.
    void elefonRehberi1Click();
    virtual void LOGOClick();
    void HepsiniSe1Click();
    // The sixteen items of the popup menu, separators left out.
    QList<class QAction *> popupItems() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Called before the detail page of a form without a detail dataset is deleted: a
    // descendant takes out what must outlive it.
    virtual void DetailPageRemoving() {}
    // Whether "Detay" does anything: the detail page, or a descendant's own action (a print)
    // on a form without one. Without either the button is disabled.
    virtual bool HasDetailAction() const { return TSD != nullptr; }
    // Called at the first showing just before the list is opened, and at the end of the
    // layout file's reading (before it is saved): the title-line date filter's own steps.
    virtual void ListOpening() {}
    virtual void LayoutRead(IniFile &) {}
    // After a save: the lines closed unless they were open, then the window closes in start
    // mode 1 (the list's first field picked) or the list page shows.
    void finishSave();

private:
    // Runs a form log row; a failure is shown and the work goes on.
    static void writeFormLogRow(const QString &statement);
    void buildComponents();
    void buildPopupMenu();
    void enableReportDesign();
    void connectHandlers();
    void bindGrid(GridView *grid, TDDSet *dataset);
    void openList();
    void removeEmptyPages();
    void closeForm(int result);
    void readGridSection(IniFile &ini, const QString &section, GridView *grid, TDDSet *dataset);
    // The list grid's columns from the file, the list's fields read for them when it has none.
    void layListColumns(IniFile &ini, TDDSet *list);
    // A first layout's columns: the dataset's shown fields under their captions, width 64.
    static void seedColumns(IniFile &ini, const QString &section, TDDSet &dataset);
    // Once the detail's rows are read: its columns laid from the file, named in it first on a
    // first run.
    void layDetailColumns();
    void readTabs(IniFile &ini);
    void placeDateFilter();
    virtual FilterCriteria parseTyped(const QString &field, ColumnType type, const QString &text,
                                      bool *ok) const;
    void onSortRequested(int column);
    bool handleKey(class QKeyEvent *key, QWidget *focus);
    void deleteFrom(GridView *grid, TDDSet *dataset);
    void printListWithVisibleColumns();

    Switches m_switches;
    QPointer<TDDSet> m_list;
    QPointer<TDDSet> m_lines;
    QPointer<TDDSet> m_detail;
    bool m_shown = false;
    bool m_closing = false;
    bool m_listColumnsLater = false;   // laid out from the file once the list is open
    bool m_detailColumnsLater = false; // laid out from the file once the detail is open
    // Whether the focus stands on a field of the record page the window chose itself.
    bool fieldChosen() const;
    // The record as the record page showed it: Esc asks before typing since then is lost.
    QVector<QVariant> m_recordShown;
};
