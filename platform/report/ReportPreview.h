#pragma once
#include <QWidget>

#include "PreparedReport.h"

class QScrollArea;
class PreviewCanvas;

// Shows a prepared report's pages one under the other, zoomed, with a current page. The
// preview window around it gives the buttons; this widget gives the steps, and takes the
// keys: PgDown and PgUp the next and previous page, Home and End the first and last, the
// arrows scroll.
class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    enum class ZoomMode { Fixed, WholePage, PageWidth };

    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    // A copy of the report is kept; the preview starts on page 1 at 100%.
    void setReport(const PreparedReport &report);
    const PreparedReport &report() const { return m_report; }

    int pageCount() const { return m_report.pageCount(); }
    int currentPage() const { return m_page; } // from 1; 0 without pages
    double zoom() const { return m_zoom; }
    ZoomMode zoomMode() const { return m_mode; }

public slots:
    void setZoom(double factor); // 1.0 is 100%
    void zoomToFit();            // the whole page in view
    void zoomTo100();
    void zoomToPageWidth();
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void goToPage(int page);

signals:
    void pageChanged(int page, int pageCount);
    void zoomChanged(double factor);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyZoom(double factor);
    void scrollToPage();
    void followScroll();

    PreparedReport m_report;
    QScrollArea *m_scroll;
    PreviewCanvas *m_canvas;
    int m_page = 0;
    double m_zoom = 1.0;
    ZoomMode m_mode = ZoomMode::Fixed;
    bool m_scrolling = false;
};
