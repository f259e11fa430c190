#pragma once
#include <functional>
#include <memory>

#include "forms/TFStdDev.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QVBoxLayout;
struct PostingContext;

// What every posting window shares: the panel over its list with the window's rows of buttons
// and states above the line naming the database posted from ("Entegre Edilecek Şirket"), the
// "Muhasebe Fişini Hazırlayınca Göster" box, the posting context of its settings section, the
// settings button's run, and its start at the first showing (FormShow, errors shown).
class PostingWindow : public TFStdDev
{
    Q_OBJECT
public:
    PostingWindow(const QString &componentName, const QString &title);
    ~PostingWindow() override;

    QCheckBox *CMuhfisiGoster = nullptr; // made by makeShowVoucherBox
    QLabel *LblSirket = nullptr;

    // The first showing: the base form's start and the database posted from named.
    virtual void FormShow();
    const PostingContext &context() const { return *m_context; }

protected:
    // The name of the database posted from: the source connection's.
    virtual QString sourceName() const;
    void showEvent(QShowEvent *event) override;

    // The window's posting context (PostingContext::ForSection), set once by its constructor.
    PostingContext &setContext(PostingContext context);
    // "Muhasebe Fişini Hazırlayınca Göster" (on), made where the window's Tab order wants it
    // and placed by the window.
    QCheckBox *makeShowVoucherBox();
    // The panel over the list, the parent of the window's own controls.
    QWidget *panel() const { return m_panel; }
    // A row of the panel, above the line of the database posted from.
    void addPanelRow(QLayout *row);
    void addPanelRow(QWidget *row);
    // The panel's rows, the line of the database posted from the last.
    QVBoxLayout *panelRows() const { return m_rows; }
    // A row of the panel: `left` from the left, a stretch, then `right`.
    QHBoxLayout *addButtonRow(const QList<QWidget *> &left, const QList<QWidget *> &right = {});
    // "Parametreler": the section's settings edited, then `reload`.
    void runSettings(const std::function<void()> &reload);
    // The count of the list's rows under it.
    void showCount(int rows);

private:
    std::unique_ptr<PostingContext> m_context;
    QWidget *m_panel = nullptr;
    QVBoxLayout *m_rows = nullptr;
    bool m_shown = false;
};
