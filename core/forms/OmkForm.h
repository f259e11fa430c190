#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>

class TDDSet;
class QWidget;

// The base form families that the open-form routine and the pickers tell apart.
enum class FormFamily {
    Other,  // any other window (no list dataset, rights by the update right)
    Simple, // TFSimple: the small modal dialogs
    StdDev, // TFStdDev: list form
    StdAdo, // TFStdAdo: list form
    StdOMK, // TFStdOMK, a TFStdAdo whose lists are narrowed to the user's branch
    StdDao, // TFStdDao: has a list grid, but is no list form for rights and start modes
};

// What every base form offers the open-form routine. A base form derives from QDialog and
// from this interface:
//
//     class TFStdAdo : public QDialog, public OmkForm { ... FormFamily Family() const override
//     { return FormFamily::StdAdo; } TDDSet *ListDataSet() const override { ... } };
//
// The routine writes StartMode, SelectMode and the list dataset's filter before the first
// showing and reads RecordSelected after a pick; the form's select action sets PickedValue of
// the shared data module, RecordSelected, and ends with the result 99. A window that does not
// implement the interface counts as FormFamily::Other.
class OmkForm
{
public:
    virtual ~OmkForm();

    virtual FormFamily Family() const = 0;
    // The dataset of the list grid DBG; nullptr while the form has none (a TFStdDao is bound to
    // one by its descendant, or by BindListGrid).
    virtual TDDSet *ListDataSet() const { return nullptr; }
    // The generic list windows hand the form a dataset (owned by the form, as a QObject child)
    // for its list grid: the grid shows it with its columns sized to their contents.
    virtual void BindListGrid(TDDSet *dataset) { Q_UNUSED(dataset) }
    // What a window asks before its modal showing (the sale screen's login), run by
    // Forms::ExecForm before the showing is reported, so that a scripted run meets the
    // windows in the order the user does; false: the window is not shown.
    virtual bool BeforeModalShowing() { return true; }

    // 0 list page, 1 record page, 2 detail page (the absolute value of the start mode).
    int StartMode = 0;
    // Opened to pick a record; cleared by the form when it closes.
    bool SelectMode = false;
    // A record was picked (the form clears it at each showing).
    bool RecordSelected = false;

    // TFStdAdo with its descendant TFStdOMK.
    bool IsStdAdo() const
    {
        return Family() == FormFamily::StdAdo || Family() == FormFamily::StdOMK;
    }
    // The list forms of rights and start modes: TFStdAdo (and TFStdOMK) and TFStdDev.
    bool IsListForm() const { return IsStdAdo() || Family() == FormFamily::StdDev; }

    // The interface of a window, or nullptr for a window of no base form family.
    static OmkForm *of(QWidget *window);
    static FormFamily familyOf(QWidget *window);
};
