#pragma once
#include <memory>
#include <QString>

class QLockFile;
class SqlConnection;

// A lock that one workstation holds on a named thing (one document being edited) until it
// lets go, and that dies with the workstation: a session lock of the server, held by the
// connection; on the file kind a lock file beside the database, which a process that has
// ended no longer holds. Taking it never waits. Let go when the object goes.
class HolderLock
{
public:
    HolderLock(SqlConnection &db, const QString &name);
    ~HolderLock();
    HolderLock(const HolderLock &) = delete;
    HolderLock &operator=(const HolderLock &) = delete;

    // True when this workstation holds the lock now (taken before, or taken at once).
    bool tryLock();
    void unlock();
    bool held() const { return m_held; }
    // The file kind's lock file of `name` for a database file.
    static QString lockFilePath(const QString &databaseFile, const QString &name);

private:
    SqlConnection &m_db;
    QString m_name;
    std::unique_ptr<QLockFile> m_file;
    bool m_held = false;
};
