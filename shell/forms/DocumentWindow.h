#pragma once
#include <type_traits>

#include <QCloseEvent>
#include <QGridLayout>
#include <QHash>
#include <QList>
#include <QPair>
#include <QShowEvent>

#include "data/TDDSet.h"
#include "dbcontrols/DBCaption.h"
#include "forms/FormEditors.h"
#include "forms/TFStdDev.h"
#include "forms/TypedLines.h"
#include "grid/GridView.h"

// The window of a document of a head and its lines (an invoice, a waybill, a warehouse slip,
// a stock request, a quote) on either family of entry forms (`Form`: TFStdOMK or TFStdDev).
// `Doc` is the head-and-lines document the window shows: its head is the window's list (tDBG),
// it gives its Lines(), opens its lists (OpenLists) and names the field a person should go to
// (focusWanted). The base owns what every such window does alike:
// - the document's lines are the record page's lines, typed into on RDBD in their declared
//   columns; Enter goes from cell to cell and past the last one to a new line, and a line is
//   begun when the focus arrives in the lines from the head (LinesArrived);
// - the document's lists are opened at the window's first showing, and those the window names
//   (closeWithWindow) are closed with it;
// - the list's declared columns: a new layout file starts with them and the lines' columns (the
//   TFStdDev family, which keeps no such file, shows them at once);
// - the field the document names gets the focus: the control addEditor made for it, the lines
//   grid for a field of the lines.
template <class Form, class Doc>
class DocumentWindow : public Form
{
public:
    explicit DocumentWindow(const QString &componentName) : Form(nullptr, componentName) {}

    Doc *Document = nullptr;
    PageLinesModel *LinesModel = nullptr;

    // The focus to the control of `field` while the window shows; a field of the lines to the
    // lines grid, also before the window shows, so that it is there when it does.
    virtual void FocusField(const QString &field)
    {
        if (QWidget *control = m_controls.value(field)) {
            if (this->isVisible())
                control->setFocus();
        } else if (Document->Lines()->FieldIndex(field) >= 0) {
            this->RDBD->setFocus();
        }
    }

protected:
    // The document the window shows, made over the window's list.
    void setDocument(Doc *document)
    {
        Document = document;
        this->SetLinesDataSet(document->Lines());
        QObject::connect(document, &Doc::focusWanted, this,
                         [this](const QString &field) { FocusField(field); });
    }

    // The document's lines typed into on RDBD with these columns (typedLinesGrid).
    PageLinesModel *setLines(QList<TDDSetModel::Column> columns)
    {
        LinesModel = typedLinesGrid(this->RDBD, Document->Lines(), std::move(columns));
        BeginLinesOnArrival(this, this->RDBD, [this] { return LinesArrived(); });
        return LinesModel;
    }
    // The focus arrived in the lines from elsewhere in the window: true begins a line
    // (BeginLinesOnArrival); a window that sends the person elsewhere first says false.
    virtual bool LinesArrived() { return true; }

    // Before a save: the cell being typed stored and the line being added finished; false when
    // the line was refused (the person was told, the line stays).
    bool LinesFinished()
    {
        this->RDBD->commitEditor();
        return !Document->Lines()->Active() || LinesModel->finishPending();
    }

    // The list's columns, in this order.
    void declareListColumns(const QList<ListColumn> &columns)
    {
        if constexpr (std::is_base_of_v<TFStdDev, Form>)
            setListColumns(this, columns);
        else
            for (const ListColumn &c : columns)
                m_listColumns << qMakePair(QString::fromUtf8(c.field),
                                           QString::fromUtf8(c.caption));
    }

    // Lists of the document closed when the window closes.
    void closeWithWindow(QList<TDDSet *> lists) { m_closed = std::move(lists); }

    // A control of class Editor for `spec`: named, bound to the head's field, put with its
    // caption on row `row` of column pair `column` of `grid` (placeEditor), and remembered as
    // the control of its field.
    template <class Editor>
    Editor *addEditor(QWidget *parent, QGridLayout *grid, int row, int column,
                      const FieldEditorSpec &spec)
    {
        auto *e = boundEditor<Editor>(parent, spec.name, this->tDBG, spec.field);
        placeEditor(grid, row, column, this->tDBG, spec, e);
        rememberControl(spec.field, e);
        return e;
    }
    // The same put by addCaptionedEditor: the caption (its label named spec.label) in grid
    // column `column`, the editor beside it over `span` columns; the list's caption untouched.
    template <class Editor>
    Editor *addCaptioned(QWidget *parent, QGridLayout *grid, int row, int column,
                         const FieldEditorSpec &spec, int span = 1)
    {
        auto *e = boundEditor<Editor>(parent, spec.name, this->tDBG, spec.field);
        addCaptionedEditor(grid, row, QString::fromUtf8(spec.caption), e, QLatin1String(spec.label),
                           column, span);
        rememberControl(spec.field, e);
        return e;
    }
    // A table of editors made by their kind below the rows of `grid` (the kit's addEditors),
    // each remembered as the control of its field.
    void addEditors(QWidget *parent, QGridLayout *grid, const QList<FieldEditorSpec> &editors)
    {
        ::addEditors(parent, grid, this->tDBG, editors);
        for (const FieldEditorSpec &spec : editors)
            rememberControl(spec.field, parent->findChild<QWidget *>(QLatin1String(spec.name),
                                                                     Qt::FindDirectChildrenOnly));
    }
    void rememberControl(const char *field, QWidget *control)
    {
        m_controls.insert(QString::fromUtf8(field), control);
    }

    void showEvent(QShowEvent *event) override
    {
        if (!event->spontaneous()) {
            if constexpr (!std::is_base_of_v<TFStdDev, Form>)
                if (!m_listColumns.isEmpty())
                    SeedDocumentLayout(this->LayoutFileName(), m_listColumns,
                                       LinesModel->columns());
            Document->OpenLists();
        }
        Form::showEvent(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        Form::closeEvent(event);
        for (TDDSet *d : std::as_const(m_closed))
            d->Close();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (EnterInLines(this->RDBD, watched, event))
            return true;
        return Form::eventFilter(watched, event);
    }

private:
    QHash<QString, QWidget *> m_controls;
    QList<QPair<QString, QString>> m_listColumns;
    QList<TDDSet *> m_closed;
};
