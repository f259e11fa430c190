#pragma once
#include <functional>

#include "ActivityReport.h"
#include "TFSimple.h"

class XlsxTemplate;

// What the windows that write the ledger's amounts into a prepared workbook share: the name
// and caption of the window and its title panel, the run button's caption, the parameter page
// (the branch, all branches, the month, the year and the range of the workbook's sheets) at
// the front of its tabs, the period of today at each showing, the checks of the sheets' range
// and the question before the run, and the template chosen and filled. "All branches" empties
// and disables the branch picker.
class ActivityWindow : public TFSimple
{
    Q_OBJECT
public:
    // `branchName`, `allBranchesName`: the pickers' component names; `allBranchesCaption` the
    // box's caption.
    ActivityWindow(const QString &name, const QString &caption, const QString &runCaption,
                   const QString &branchName, const QString &allBranchesName,
                   const QString &allBranchesCaption);

    // The run: the checks, the query and the workbook; the filled copy's path, empty when
    // nothing was written.
    virtual QString Prepare() = 0;

protected:
    void FormShow() override;
    void BtnPostClick() override;

    const Activity::ParameterPage &parameters() const { return m_parameters; }
    int monthChosen() const;
    int yearChosen() const;
    int firstSheet() const;
    int lastSheet() const;
    // The range of sheets typed and in order, then the question before the run; false (the
    // person told) when not.
    bool sheetsChecked();
    // The template chosen and `fill` written into its copy, `status` shown meanwhile; the
    // copy's path, empty (the person told) when no template was chosen.
    QString fillTemplate(const QString &status, const std::function<void(XlsxTemplate &)> &fill);

private:
    Activity::ParameterPage m_parameters;
};
