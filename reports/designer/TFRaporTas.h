#pragma once
#include <QComboBox>
#include <QDialog>
#include <functional>

#include "data/TDDSet.h"
#include "textreport/ListExport.h"

class GridView;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class TDDSetEditModel;

// The table box: its list is read again from the database each time it drops down.
class DesignTableBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    void showPopup() override
    {
        if (onDropDown)
            onDropDown();
        QComboBox::showPopup();
    }
};

// "Rapor Tasarim ": a query report written inside the program. The first line of the editor
// is the statement (F2 runs it into the grid), F3 writes the text layout from the grid's
// columns, F4 shows it through the query dialog, F5/F1 save and load it in Rpr\. The grid's
// column layout and the statement are kept as grid designs in RprX\; the grid is exported to
// workbooks, HTML, XML and print. The field chooser and the statement builder page write the
// SELECT line. Statements run reading only, as the query reports do; any other statement runs
// only after the system password, logged.
class TFRaporTas : public QDialog
{
    Q_OBJECT
public:
    explicit TFRaporTas(QWidget *parent = nullptr);
    ~TFRaporTas() override;

    TDDSet q;
    QMenuBar *MainMenu = nullptr;
    QToolBar *ToolBar1 = nullptr;
    DesignTableBox *tableCB = nullptr; // "Tablo :"
    QLineEdit *EBaslik = nullptr;      // the report's name and title
    QTabWidget *PC = nullptr;
    QWidget *TSTasarim = nullptr, *TSSihirbaz = nullptr;
    QLabel *Ruler = nullptr;
    QPlainTextEdit *MM = nullptr;
    GridView *DBG = nullptr;
    QLabel *RCLABEL = nullptr;
    QCheckBox *cb1 = nullptr;   // word wrap of the editor
    QCheckBox *CBOto = nullptr; // "OtoAyar"
    QAction *ListeyiEditEt1 = nullptr;

    // The statement builder page.
    QComboBox *SBTable = nullptr;
    QListWidget *SBColumns = nullptr;
    QLineEdit *SBWhere = nullptr;
    QComboBox *SBOrder = nullptr;
    QPlainTextEdit *SQLView = nullptr;
    QPushButton *Button1 = nullptr;      // "Sql Hazırla"
    QPushButton *BtnTasGonder = nullptr; // "Tasarıma Gönder"

    // The editor's first line becomes `line` (added when the editor is empty).
    void SetFirstLine(const QString &line);
    // The tables a statement may name: those of the database, the users and settings left out.
    static QStringList ListedTables();
    // The fields of a listed table, read through `query` without rows; the query is closed
    // again, also on errors.
    static QList<TField> FieldsOfTable(TDDSet &query, const QString &table);

    void FormShow();
    void FormClose();
    void RaporuYkle1Click();           // F1
    void N2RaporuYkle1Click();         // F2
    void TasarmHazrla1Click();         // F3
    void N3RaporuGster1Click();        // F4
    void N4RaporTasarmnKaydet1Click(); // F5
    void YeniRaporaBala1Click();
    void ToolButton5Click(); // the toolbar's "Kapat": asks first
    void TableCBDropDown();
    void SQLOlutur2Click();
    void BtnAlanSecClick();
    void BitBtn1Click(); // "Tablo Yapısı "
    void FontDeitir1Click();
    void ktlarEkrandaGster1Click();
    void ktlarDOSModundaYazdr1Click();
    void XMLOlarakKaydet1Click();
    void SeiliSatrlarBirletir1Click();
    void SeiliSatrlarBykHarfeevir1Click();
    void ListeyiEditEt1Click();
    void ExportGrid(ListExport::Kind kind); // "Excel e Gonder", "HTML Gönder"
    void AYazdirExecute();
    void AKaydetExecute();
    void AYukleExecute();
    void ASarvonaExcelExecute();
    void Button1Click();
    void BtnTasGonderClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QAction *addCommand(QMenu *menu, const char *name, const QString &caption, const QString &keys,
                        const std::function<void()> &run);
    void fillTables(QComboBox *box);
    void builderTableChanged();
    void sortGrid(int column, Qt::SortOrder order);
    void requireListedTable(const QString &table) const;
    QString designFile(const QString &title) const;
    bool m_closed = true;
    bool m_closing = false;
    QString m_statement;
    TDDSetEditModel *m_model = nullptr;
    QMenu *m_editorMenu = nullptr;
};
