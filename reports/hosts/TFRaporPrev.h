#pragma once
#include <QDialog>

#include "report/PreparedReport.h"

class QAction;
class QLabel;
class QToolButton;
class ReportPreview;

// "Sarvona Rapor Önizleme": a prepared report on screen, maximized, with its own tool bar:
// zoom, pages, load and save of the prepared report, print (also F4), close, and the
// exports (PDF, CSV, text, xlsx).
class TFRaporPrev : public QDialog
{
    Q_OBJECT
public:
    explicit TFRaporPrev(QWidget *parent = nullptr);

    ReportPreview *frp;
    QWidget *ToolBar1;
    QToolButton *frSpeedButton1, *frSpeedButton2, *frSpeedButton3; // fit, 100%, page width
    QToolButton *frSpeedButton4, *frSpeedButton5, *frSpeedButton6, *frSpeedButton7; // pages
    QToolButton *frSpeedButton8, *frSpeedButton9, *frSpeedButton10; // load, save, print
    QToolButton *frSpeedButton11, *frSpeedButton12;                 // close, export
    QAction *Action1;                                               // print, F4
    QLabel *LPage;

    void SetReport(const PreparedReport &report);
    const PreparedReport &Report() const;

    void FormActivate();
    void LoadClick();
    void SaveClick();
    void PrintClick();
    void ExportClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
};
