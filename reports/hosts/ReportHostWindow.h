#pragma once
#include <array>
#include <functional>
#include <memory>
#include <QDialog>

#include "TDDSetDataset.h"
#include "report/ReportHost.h"
#include "textreport/ListFormatHost.h"

class QPrinter;
class DetailQuery;

// What both report host windows share: a window that is never shown, holding the report
// `fr`, its datasets frDB, frDB2 ... by slot, the detail query of the design's variables,
// and the outputs (the preview window, the printer, the designer).
class ReportHostWindow : public QDialog, public DesignedReportHost
{
    Q_OBJECT
public:
    ReportHostWindow(Generation generation, int slotCount, QWidget *parent = nullptr);
    ~ReportHostWindow() override;

    ReportHost fr;

    // The dataset behind a slot's name ("frDB", "frDB2" ...).
    static QString slotName(int slot);

    bool loadDesign(const QString &path) override;
    bool saveDesign(const QString &path) override;
    void clearDesign() override;
    void bindDataset(int slot, TDDSet *data) override;
    bool hasObject(const QString &name, bool firstPageOnly = false) const override;
    bool setObjectText(const QString &name, const QString &text,
                       bool firstPageOnly = false) override;
    bool setPicture(const QString &name, const QString &file) override;
    std::optional<QString> variable(const QString &name) const override;
    void setDetailQuery(const QString &statement, const QString &masterFields,
                        const QString &detailFields, TDDSet *master) override;
    bool prepare() override;
    void showPrepared() override;
    bool print(const QString &printerName, bool showDialog) override;
    void design(const QString &folder) override;

    TDDSet *boundData(int slot) const;

    // The print dialog: sets the printer up, false when cancelled. Tests and headless runs
    // replace it; by default it is Qt's print dialog.
    static std::function<bool(QPrinter &printer)> &printDialog();

protected:
    // Builds the design (a DbError is shown and nothing prepared) and prepares it.
    bool buildAndPrepare(const std::function<void()> &build);
    ReportObject *findObject(const QString &name, bool firstPageOnly) const;
    void showError(const QString &text) const;

private:
    Generation m_generation;
    int m_slots;
    std::array<TDDSetDataset, 6> m_datasets;
    std::unique_ptr<DetailQuery> m_detail;
    QString m_path;
};
