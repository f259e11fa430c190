#pragma once
#include <QString>
#include <QStringList>

// The strip of window tabs ("PCForms") at the bottom of the main window, on which tab mode
// puts one button tab per modeless window; a tab carries the window's name and caption. The
// main window installs its own host (Forms::SetFormTabHost); until then a list kept in memory
// stands in, so that tab mode works without a main window. When the user selects a tab, the
// host calls TFSDM::ActivateFormTab with the tab's name; choosing a tab from code
// (activateTab) does not call it.
class FormTabHost
{
public:
    virtual ~FormTabHost();

    // Makes the strip on the main window when it has none yet.
    virtual void ensureStrip() = 0;
    // Adds a tab and makes it the active one. A tab of the same name left behind by a closed
    // window takes the new caption instead of a second tab being made.
    virtual void addTab(const QString &name, const QString &caption) = 0;
    // Makes the tab of that name the active one; false when there is none.
    virtual bool activateTab(const QString &name) = 0;
    virtual void removeTab(const QString &name) = 0;
    // The strip keeps no active tab (a window of the strip lost the focus).
    virtual void clearActiveTab() = 0;
    // The active tab's name; empty when none is active.
    virtual QString activeTab() const = 0;
    virtual QStringList tabNames() const = 0;
    virtual QString tabCaption(const QString &name) const = 0;
};

// The stand-in host: tabs as a list, no widget.
class MemoryFormTabHost final : public FormTabHost
{
public:
    void ensureStrip() override { m_made = true; }
    void addTab(const QString &name, const QString &caption) override;
    bool activateTab(const QString &name) override;
    void removeTab(const QString &name) override;
    void clearActiveTab() override { m_active.clear(); }
    QString activeTab() const override { return m_active; }
    QStringList tabNames() const override { return m_names; }
    QString tabCaption(const QString &name) const override;

    bool stripMade() const { return m_made; }
    void clear();

private:
    bool m_made = false;
    QStringList m_names;
    QStringList m_captions;
    QString m_active;
};
