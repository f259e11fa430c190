#pragma once
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include "ReportDocument.h"

class QTreeWidget;
class QTableWidget;
class QScrollArea;
class DesignCanvas;

// The plain designer of a report design: the tree of pages, bands and objects ("ObjectTree"),
// the selected object's properties ("Properties"), and the page with its bands where a memo
// is moved by dragging and sized by dragging its bottom right corner. Memos are added to a
// band and deleted. The host saves the document it gives back.
class ReportDesigner : public QWidget
{
    Q_OBJECT
public:
    explicit ReportDesigner(QWidget *parent = nullptr);
    ~ReportDesigner() override;

    void setDocument(const ReportDocument &document);
    const ReportDocument &document() const { return m_document; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    QString selected() const { return m_selected; }
    bool select(const QString &name);

    // A new memo on that band at a band-relative point; its name, or empty when there is no
    // such band.
    QString addMemo(const QString &band, const QPointF &at, const QString &text = QString());
    bool deleteObject(const QString &name);
    bool moveObject(const QString &name, const QPointF &to);
    bool resizeObject(const QString &name, const QSizeF &size);
    // Properties by their names in the property list: name, x, y, w, h, text, font, size,
    // bold, align, format, hideZeros, color, fill, frame, wordWrap.
    bool setObjectProperty(const QString &name, const QString &property, const QString &value);
    QString objectProperty(const QString &name, const QString &property) const;

    // The canvas, for tests that drag with the mouse: a band-relative point's place on it.
    QWidget *canvas() const;
    QPoint canvasPoint(const QString &band, const QPointF &at) const;

public slots:
    void addMemoToSelectedBand();
    void deleteSelected();

signals:
    void modified();
    void selectionChanged(const QString &name);

private:
    friend class DesignCanvas;
    void rebuildTree();
    void showProperties();
    void changed();
    void propertyEdited(int row, int column);

    ReportDocument m_document;
    QString m_selected;
    bool m_modified = false;
    bool m_filling = false;
    QTreeWidget *m_tree;
    QTableWidget *m_properties;
    QScrollArea *m_scroll;
    DesignCanvas *m_canvas;
};
