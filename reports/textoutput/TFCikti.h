#pragma once
#include <optional>
#include <QDialog>
#include <QFont>
#include <QStringList>

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QToolBar;

// The workstation's section of the printer settings, which the output window and the printer
// setup share, and one setting read from it (def without a shared data module).
extern const QString kPrinterSection;
QString printerSetting(const QString &key, const QString &def);

// "Rapor Çiktisi": the text preview of a rendered report. It saves, opens, prints (on a
// Windows printer with page footers and repeated column headers, or raw on a DOS printer)
// and mails the text, and opens the printer settings. Keys F1 to F9 do what the toolbar's
// captions say.
class TFCikti : public QDialog
{
    Q_OBJECT
public:
    explicit TFCikti(QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QAction *ToolButton6;  // "F1 : Kaydet"
    QAction *ToolButton9;  // "F2 : Büyüt"
    QAction *ToolButton1;  // "F3 : Aç"
    QAction *ToolButton7;  // "F4 : Grafik"
    QAction *ToolButton4;  // "F5 : Text"
    QAction *SendMail1;    // "F7 EMail..."
    QAction *ToolButton10; // "F8 : Ayarlar"
    QAction *ToolButton2;  // "F9 : Kapat"
    QGroupBox *GroupBox1;  // "Windowsta Yazdirirken"
    QLineEdit *ESS;        // lines per page
    QLineEdit *EFB;        // font size
    QPlainTextEdit *M;
    QMenu *PopupMenu1;
    QAction *FontuDeitir1; // "Fontu Degistir"

    void SetLines(const QStringList &lines);
    QStringList Lines() const;

    // The settings of the preview: the editor's font and the Windows printing boxes.
    void ReadSettings();
    QFont EditorFont() const;
    // A fixed-pitch font dialog; nullopt when cancelled.
    std::optional<QFont> ChooseFont(const QFont &start);

    // The width of the report for the orientation: the longest of the first 16 lines.
    int ReportWidth() const;
    // Asks about landscape or portrait when the width calls for it; changes the printer.
    void ChooseOrientation(QPrinter &printer);
    // Prints on a printer that is already set up (steps 2 to 4 of "F4 : Grafik").
    void PrintOn(QPrinter &printer);

    void FormShow();
    void FormKeyDown(QKeyEvent *event);
    void ToolButton6Click();  // F1 save
    void ToolButton9Click();  // F2 font
    void ToolButton1Click();  // F3 open
    void ToolButton7Click();  // F4 Windows printing
    void ToolButton4Click();  // F5 DOS printing
    void ToolButton5Click();  // F6
    void ToolButton11Click(); // F7: an empty message
    void SendMail();          // the toolbar's mail button: a message with the text
    void ToolButton10Click(); // F8 settings
    void ToolButton2Click();  // F9 close
    void FontuDeitir1Click();
    void ToolBar1DblClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_shown = false;
};
