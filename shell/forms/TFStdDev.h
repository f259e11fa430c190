#pragma once
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QVector>

#include "data/TDDSet.h"
#include "forms/OmkForm.h"
#include "db/DbError.h"
#include "grid/FilterCriteria.h"

using namespace Qt::StringLiterals;

class GridView;
class FormDesignSession;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDDSet;
class TDDSetModel;

// The base entry form of the list-and-entry windows: pages "Liste", "Kayit" and "Detay",
// the title panel, the tool bar and its actions, the list query rebuilt from the form's own
// settings, the grid filter and sorting done on the server, group tabs, column layouts, the
// record operations and the rights per action.
//
// A descendant makes its datasets, binds them (SetListDataSet, SetLinesDataSet,
// SetDetailDataSet), puts its record controls into Panel3, and ends its constructor with
// FormCreate(). Its own buttons call the published handlers (AKaydetExecute, ASilExecute...).
class ListRowsModel;
class TFStdDev : public QDialog, public OmkForm
{
    Q_OBJECT
public:
    explicit TFStdDev(QWidget *parent = nullptr, const QString &componentName = u"FStdDev"_s);
    ~TFStdDev() override;

    // --- OmkForm
    FormFamily Family() const override { return FormFamily::StdDev; }
    TDDSet *ListDataSet() const override;
    void BindListGrid(TDDSet *dataset) override;

    // --- binding the datasets to the three grids
    void SetListDataSet(TDDSet *dataset);
    void SetLinesDataSet(TDDSet *dataset);
    void SetDetailDataSet(TDDSet *dataset);
    TDDSet *LinesDataSet() const { return m_lines; }
    TDDSet *DetailDataSet() const { return m_detail; }

    // --- components (objectNames are these names)
    QWidget *Panel1 = nullptr;
    QLabel *PanelTitle = nullptr;
    QWidget *PLogHelp = nullptr, *PUstSag = nullptr;
    QToolButton *SBYetkiler = nullptr, *SBLog = nullptr, *SBEditR = nullptr;
    QToolButton *SBOncekiK = nullptr, *SBSonrakiK = nullptr, *SBLogo = nullptr;
    QToolBar *StdTB = nullptr;
    QTabWidget *PC = nullptr;
    QWidget *TSG = nullptr, *TSR = nullptr, *TSD = nullptr;
    QGroupBox *GBALt = nullptr;
    QLabel *LCount = nullptr;
    QTabBar *TabG = nullptr;
    GridView *DBG = nullptr;
    QWidget *Panel3 = nullptr, *PAltToplam = nullptr;
    GridView *RDBD = nullptr;
    QWidget *Panel5 = nullptr;
    QPushButton *BtnRecSatSil = nullptr, *BtnKaydet = nullptr, *BtnVazgec = nullptr;
    QGroupBox *GB1 = nullptr;
    QLabel *LCountD = nullptr;
    QPushButton *BtnDKapat = nullptr;
    GridView *DBD = nullptr;
    QStatusBar *SBar = nullptr;
    QMenuBar *StdMenu = nullptr;
    QMenu *pMnuAraclar = nullptr, *PMnuListele = nullptr, *pMnuAlanEkle = nullptr;
    TDDSet *tDBG = nullptr;

    QAction *AEkle, *AYenile, *ASil, *ASec, *ACogalt, *ADetay, *AYazdir, *AListele, *AFilitre,
        *Kapat, *Araclar, *AYetkiler, *AYetkiler2, *AKayitGecmisi, *AKayitGecmisi2, *ARaporlama,
        *AExceleGonder, *ATextGonder, *AHTMLGonder, *AXMLGonder, *ASvExcel, *AFormTasKaydet,
        *AFormTasAc, *ATumunuSec, *ATumBirak, *AOtoKolonGenis, *AKolonTasSifirla, *AEkranaSig,
        *ACopyClip, *AOtoEdit, *ARecSatirSil, *AKaydet, *AKaydetYazdir, *ADexcel, *ADgeri,
        *ADYenile, *ADYazdir, *AZorunlu, *AFormDizayn, *AFormSil, *AShowSQL, *AOnceki, *ASonraki;

    // --- state
    QString FilterSql;  // condition of the list grid's filter
    QString TabFilter;  // condition of the chosen group tab
    QString WhereText;  // WHERE text of the last list query
    QString BaseFilter; // the list dataset's eFilter at creation
    bool SaveAndNew = false;
    bool LinesWereOpen = false;
    QString ListTitle, RecordTitle, DetailTitle;
    QString DateField, TabField, TabSql, TabList, RequiredFields;
    int TabWidth = 0;
    QString LayoutFile;
    QString ReportFolder;
    QString OperationName;
    QVector<QVariant> OldValues;

    // --- creation and showing
    void FormCreate();
    void FormShow();
    void RecordShow();
    QString ExpandCaptionFields() const;
    bool HasRecordPage() const { return TSR != nullptr; }
    int CurrentPage() const; // 0 list, 1 record, 2 detail

    // --- virtual operations
    virtual void RecordNoShow();
    virtual void PCChange();
    virtual void RequeryList();

    // The grid filter as SQL: a text condition is a prefix search on text fields, values
    // are literals of the engine, text compares case-insensitively.
    QString FilterCriteriaToSql(const FilterCriteria &criteria) const;
    // The list SELECT for a WHERE text (the dialect's quoting and row limit).
    QString BuildListSelect(const QString &where) const;

    // --- group tabs and layouts
    void BuildGroupTabs();
    void TabGChange(int index);
    void AlanlariOku();
    void ListeAlanlariniKaydet();

    // --- record operations. The actions call these virtually, and the save variants (save
    // and print, save and add next, previous/next) go through AKaydetExecute, so a descendant's
    // checks run whichever way the user starts the operation.
    virtual void AEkleExecute();
    virtual void AYenileExecute();
    virtual void ASecExecute();
    virtual void ACogaltExecute();
    void CloneRecClick();
    virtual void ASilExecute();
    virtual bool AKaydetExecute();
    // While set, a save the database refuses throws its message instead of showing it, so
    // that a caller holding a transaction can end it before the user is told.
    bool SaveErrorsRaised = false;
    void AKaydetYazdirExecute();
    void BtnVazgecClick();
    virtual void KapatExecute();
    // Previous/next record; on the record page the lines follow the record.
    virtual void AOncekiExecute();
    virtual void ASonrakiExecute();
    void ADetayExecute();
    void BtnDetayClick();
    void ADgeriExecute();
    void ADYenileExecute();
    void ARecSatirSilExecute();
    // Entering the lines grid: a record being added is saved first (its own check run) so
    // that its lines have it; it is edited on afterwards.
    virtual void RDBDEnter();
    // Checks nothing in the base: mandatory fields fail through their required flags (ZORUNLUALAN).
    virtual void ZorunluAlanKontrol() {}
    // A save first refuses a text standing in an editor that cannot be taken (a day that
    // does not exist): told once, the focus put back there, and the save aborted.
    void CheckTypedTexts();
    // Set by a descendant's save that has just checked them before it calls the base save,
    // which then does not walk the editors again; the base save clears it.
    bool TypedTextsChecked = false;
    void AOtoEditExecute();
    void AYetkilerExecute();
    void AYazdirExecute();
    // The reports' data of the print action: the list, the lines and the detail; a form
    // whose rows stand elsewhere gives its own.
    virtual QList<TDDSet *> ReportDataSets();
    void ApplyUserRights(const QString &rightsKey, const QString &caption, QMenuBar *menu);

    // A delete refused by a foreign key, in the system's words; empty for other failures.
    static QString ReferenceConflictText(const DbError &error, const QString &table);

    // --- output, exports and record history (StdFormOutput.cpp)
    // The first 8 characters of the component name: the name of the form's templates.
    QString Name8() const { return objectName().left(8); }
    QString TemplatePath(const QString &fileName) const; // Tsr\<fileName>
    void ReportClick();
    void AListeleExecute();
    // Writes the list of the grid being shown (every row its SELECT gives, the shown columns)
    // to <caption>.<kind> in the program's folder; returns the file, empty when the page has
    // no grid. The actions open the file a second later.
    QString ExportShownList(int kind);
    void ASvExcelExecute();
    void ADexcelExecute();
    void ACopyClipExecute();
    // The filter of the record history of the current record of a dataset.
    static QString RecordHistoryFilter(TDDSet &dataset);
    void AKayitGecmisiExecute(bool listOnly);
    void ARaporlamaExecute();
    void AShowSQLExecute();
    void ListektsnOtomaikDizaynEt1Click();
    QMenu *PupM = nullptr;

    // --- run-time design (StdFormDesign.cpp)
    void AFormDizaynExecute();
    FormDesignSession *DesignSession() const { return m_design; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

    // The grid that shows a dataset, and its model.
    void bindGrid(GridView *grid, TDDSet *dataset);

private:
    void buildComponents();
    void connectOutputActions();
    void connectSettingsActions();
    TDDSet *datasetOfGrid(GridView *grid) const;
    FormDesignSession *m_design = nullptr;
    QAction *action(const char *name, const QString &caption, const QString &hint,
                    const QKeySequence &shortcut = {});
    void connectActions();
    void openFormDataSets();
    void openWithRepair(TDDSet *dataset, bool ask);
    // Opens the lines again for the current record while the record page shows.
    void showLinesOfRecord();
    void removeUnusedPages();
    // Only the base's own lines grid and total panel on the record page: the form has none.
    bool recordPageUnused() const;
    // The list grid typed into (a form without a record page); nullptr otherwise.
    ListRowsModel *listRows() const;
    // Ends the row being added in the list grid, its open cell included; false when its save
    // was refused and the row stays.
    bool finishListRow();
    void showStartPage();
    void showPage(int page);
    void focusFirstControl();
    void focusFirstField();
    void growToShowRows(GridView *grid);
    void onFilterChanged(const FilterCriteria &criteria);
    void onSortRequested(int column, Qt::SortOrder order);
    void onListStateChanged();
    void deleteSelected(GridView *grid, TDDSet *dataset);
    void copyCurrentInto(TDDSet *dataset, bool skipIdFields);
    bool handleKey(QObject *watched, QKeyEvent *key);
    GridView *activeGrid() const;
    void closeForm(int result);
    // After a save has committed: the lines closed, the picked value, the window closed or
    // the list shown.
    void finishSave(bool andNew);

    QPointer<TDDSet> m_list;
    QPointer<TDDSet> m_lines;
    QPointer<TDDSet> m_detail;
    // The record as the record page showed it: Esc asks before typing since then is lost.
    QVector<QVariant> m_recordShown;
    bool m_created = false;
    bool m_closing = false;
    FilterCriteria m_lastCriteria;
};
