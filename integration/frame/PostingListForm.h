#pragma once
#include <functional>
#include <memory>

#include "frame/PostingWindow.h"

class QCheckBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabBar;
class SqlConnection;

// What the hotel posting windows over a list of source rows share: the list of the rows by
// posting state and kind (a tab row under it), the run over the selected rows with its
// questions and its one-voucher mode, the marks changed by hand behind the mark password, the
// settings button and the status lines. A descendant names its rows and posts one of them.
class PostingListForm : public PostingWindow
{
    Q_OBJECT
public:
    struct Tab
    {
        QString caption, condition;
        bool postedTab = false; // the tab of the posted rows
    };
    struct Names
    {
        const char *component, *tabs, *postButton, *progress;
        QString title, sectionName;
    };
    PostingListForm(const Names &names, TDDSet &list, const QString &keyField,
                    const QList<Tab> &tabs);
    ~PostingListForm() override;

    QTabBar *Tabs = nullptr;
    QPushButton *BtnPost = nullptr; // "&Entegre Et"
    QCheckBox *CBTekBirFisteMuhasebelestir = nullptr;
    QPushButton *SBMuhasebeIsaretiniKaldir = nullptr, *SBMuhasebeIsaretiniKoy = nullptr;
    QPushButton *BitBtn12 = nullptr; // "Parametreler"
    QLabel *LblStatus = nullptr;
    QProgressBar *Progress = nullptr;

    void FormShow() override;
    void TabChange();
    // The run over the selected rows: each row confirmed and posted by postRow. A window
    // whose run is one statement over all the rows gives its own.
    virtual void RunPosting();
    virtual void UnmarkClick();
    virtual void MarkClick();
    void SettingsClick();

    void RequeryList() override;

protected:
    // The table the list reads (and the marks go to).
    virtual QString sourceTable() const = 0;
    // Checks of a run over the selected rows before anything is posted (DbError refuses).
    virtual void checkRun(const QList<qint64> &keys, bool oneVoucher) = 0;
    virtual void beginRun(bool oneVoucher) = 0;
    // Posts one row: its voucher's COUNTER, 0 when it was posted before; DbError on failure.
    virtual qint64 postRow(qint64 key, const std::function<void(const QString &)> &progress) = 0;
    virtual qint64 endRun() = 0;
    // The rows of the run marked again, as the company held their vouchers already.
    virtual int remarked() const = 0;
    virtual QString alreadyPostedText() const = 0;
    virtual void reloadSettings() {}
    // The connection of the list's rows and their marks: the hotel database's.
    virtual SqlConnection &sourceDb();

    // The buttons row, for a descendant's own buttons; the focused row's key.
    // The row of buttons ("&Entegre Et", the marks, then a stretch and "Parametreler"), the row
    // of the run's options (the two check boxes, then a stretch), and a further row of buttons
    // under them.
    QHBoxLayout *buttons() const { return m_buttons; }
    QHBoxLayout *options() const { return m_options; }
    QHBoxLayout *addButtonRow();
    qint64 focusedKey();
    // Runs `work` with the progress bar shown; `work` is told done and total.
    void withProgress(const std::function<void(const std::function<void(int, int)> &)> &work);
    void setStatus(const QString &text);

    // The keys of the selected rows in selection order, the focused row always among them.
    QVariantList pickedKeys();
    // The selected rows in selection order, the focused row always among them.
    QList<int> pickedRows() const;

private:
    void postFocused();

    TDDSet &m_list;
    QString m_key, m_condition, m_sectionName;
    QList<Tab> m_tabs;
    QHBoxLayout *m_buttons = nullptr, *m_options = nullptr;
    int m_addedRows = 0;
};
