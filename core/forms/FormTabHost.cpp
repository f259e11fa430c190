/*
 * Holds the tabs of the in-memory host as two parallel lists, a name and its caption at the same
 * index, so both must change together; the active tab is kept by name, empty for none.
 */
#include "FormTabHost.h"

FormTabHost::~FormTabHost() = default;

void MemoryFormTabHost::addTab(const QString &name, const QString &caption)
{
    m_made = true;
    // Names stay unique: adding A again to A, B keeps its place and changes only its caption.
    const qsizetype at = m_names.indexOf(name);
    if (at >= 0) {
        m_captions[at] = caption;
    } else {
        m_names.append(name);
        m_captions.append(caption);
    }
    m_active = name;
}

bool MemoryFormTabHost::activateTab(const QString &name)
{
    if (!m_names.contains(name))
        return false;
    m_active = name;
    return true;
}

void MemoryFormTabHost::removeTab(const QString &name)
{
    const qsizetype at = m_names.indexOf(name);
    if (at < 0)
        return;
    m_names.removeAt(at);
    m_captions.removeAt(at);
    // Removing the active tab activates no neighbour.
    if (m_active == name)
        m_active.clear();
}

QString MemoryFormTabHost::tabCaption(const QString &name) const
{
    const qsizetype at = m_names.indexOf(name);
    return at < 0 ? QString() : m_captions.at(at);
}

void MemoryFormTabHost::clear()
{
    m_made = false;
    m_names.clear();
    m_captions.clear();
    m_active.clear();
}
