#include "HolderLock.h"

#include <QLockFile>
#include <QScopeGuard>

#include "SqlConnection.h"

using namespace Qt::StringLiterals;

HolderLock::HolderLock(SqlConnection &db, const QString &name) : m_db(db), m_name(name) {}

HolderLock::~HolderLock()
{
    try {
        unlock();
    } catch (...) { // a connection gone takes its session lock with it
    }
}

QString HolderLock::lockFilePath(const QString &databaseFile, const QString &name)
{
    QString safe = name;
    for (QChar &c : safe)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('-');
    return databaseFile + QLatin1Char('.') + safe + u".lock"_s;
}

bool HolderLock::tryLock()
{
    if (m_held)
        return true;
    if (m_db.kind() == DbKind::Server) {
        m_held = m_db.scalar(m_db.dialect().sessionLockSql(m_name)).toBool();
        // The lock lasts as long as the session: no statement may make a new one meanwhile.
        if (m_held)
            m_db.holdOpen();
        return m_held;
    }
    m_file = std::make_unique<QLockFile>(lockFilePath(m_db.settings().filePath, m_name));
    // A lock file is never taken as stale by its age: only a holder that has ended leaves it.
    m_file->setStaleLockTime(0);
    m_held = m_file->tryLock(0);
    if (!m_held)
        m_file.reset();
    return m_held;
}

void HolderLock::unlock()
{
    if (!m_held)
        return;
    m_held = false;
    if (m_file) {
        m_file->unlock();
        m_file.reset();
        return;
    }
    const auto release = qScopeGuard([this] { m_db.releaseHold(); });
    m_db.scalar(m_db.dialect().sessionUnlockSql(m_name));
}
