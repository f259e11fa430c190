// Settings: CONFIG rows read with a default that is stored on first read, the optional
// in-memory cache, and the ini files beside the program.
#include "ProgramProfile.h"
#include "TFSDM.h"

#include <QSet>
#include <QSqlQuery>

#include "DefaultsBatch.h"
#include "fs/ProgramFolder.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

namespace {
// Upper-casing makes the lookup ignore case: section "Raporlar" with key "Sure" and section
// "RAPORLAR" with key "SURE" share one entry. Every access to one entry of m_cache must build its
// key here, or a stored value is not found again.
QString cacheKey(const QString &section, const QString &key)
{
    return (section + QLatin1Char(' ') + key).toUpper();
}

// The WHERE clause of one setting's row.
QString configRow(const QString &program, const QString &section, const QString &key)
{
    return u" WHERE PROGNAME="_s + TFSDM::SqlQuote(program) + u" AND SECTIONSTR="_s +
           TFSDM::SqlQuote(section) + u" AND KEYNAME="_s + TFSDM::SqlQuote(key);
}

// Inserts without looking for an existing row, so the caller must have checked for one or deleted
// it, inside the transaction of WriteDefaults. A DbError goes through to the caller.
void insertConfigRow(SqlConnection &db, const QString &program, const QString &section,
                     const QString &key, const QString &value)
{
    db.exec(u"INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ("_s +
            TFSDM::SqlQuote(program) + QLatin1Char(',') + TFSDM::SqlQuote(section) +
            QLatin1Char(',') + TFSDM::SqlQuote(key) + QLatin1Char(',') + TFSDM::SqlQuote(value) +
            QLatin1Char(')'));
}

// The ini and Tnm readers and the ini writer all pass section and key through this, so a value
// written under an empty name is found again under the same substitute.
QString orXXX(const QString &s)
{
    return s.isEmpty() ? u"XXX"_s : s;
}

// Stores a setting's default unless another workstation stored the setting since it was
// read; returns the value stored. A refusal is shown in the status bar.
QString storeSettingDefault(TFSDM &sdm, const QString &section, const QString &key,
                            const QString &def)
{
    // Starts as the default, so a failed write still gives the caller a usable value.
    QString result = def;
    try {
        sdm.WriteDefaults([&] {
            // The row is looked up again here, after WriteDefaults has taken its lock; the
            // caller's earlier read was made without it and may be out of date.
            const QString where = configRow(ProgramProfile::current().settingsPrefix, section, key);
            const QVariant stored = sdm.DB.scalar(u"SELECT VALUESTR FROM CONFIG"_s + where);
            if (stored.isValid())
                result = stored.toString();
            else
                insertConfigRow(sdm.DB, ProgramProfile::current().settingsPrefix, section, key,
                                def);
        });
    } catch (const DbError &e) {
        TFSDM::ShowStatusText(u"Config tablosuna yazilamadi: "_s + e.message(), 0);
    }
    return result;
}

// A setting that was read while a batch was open and had no row; value is the default the reader
// was given.
struct PendingDefault
{
    QString section, key, value;
};

// The open batch of defaults (DefaultsBatch.h): one at a time, of the data module starting.
struct
{
    // Null while no batch is open. Compared by address, so settings read through another TFSDM are
    // stored at once and not queued.
    const TFSDM *sdm = nullptr;
    QList<PendingDefault> pending;
} g_defaultsBatch;
} // namespace

QString TFSDM::GetSetting(const QString &section, const QString &key, const QString &def)
{
    return ReadConfigValue(section, key, def);
}

// Looks in the cache, then among the queued defaults, then in the table. A missing row is queued
// during a batch and inserted at once otherwise, so reading a setting can write to the database.
QString TFSDM::ReadConfigValue(const QString &section, const QString &key, const QString &def)
{
    QString cached;
    if (FindCachedSetting(section, key, cached))
        return cached;
    const bool batching = g_defaultsBatch.sdm == this;
    // A queued default has no row yet. Without this search, a second read that misses the cache
    // would queue the setting again, and DefaultsBatch::end would insert it twice. The first
    // default given wins, even if this call passes another.
    if (batching)
        for (const PendingDefault &p : std::as_const(g_defaultsBatch.pending))
            if (p.section == section && p.key == key)
                return p.value;
    QString result = def;
    const QString where = configRow(ProgramProfile::current().settingsPrefix, section, key);
    qConfig.Close();
    qConfig.CommandText = u"SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG"_s + where;
    try {
        qConfig.Open();
    } catch (const DbError &e) {
        // Without a value the caller works on with the default it gave.
        box(0, e.message(), false);
        qConfig.Close();
        // Neither stored nor cached: a failed read does not show that the row is missing, and the
        // next call tries the table again.
        return def;
    }
    if (qConfig.IsEmpty() && batching) {
        g_defaultsBatch.pending.append({section, key, def});
    } else if (qConfig.IsEmpty()) {
        // May return a value other than def, when another workstation stored the setting after the
        // query above.
        result = storeSettingDefault(*this, section, key, def);
    } else {
        result = qConfig.FieldByName(u"VALUESTR"_s).AsString();
    }
    qConfig.Close();
    CacheSetting(section, key, result);
    return result;
}

// Fills the cache with one query in place of one per setting, so it has no use while the cache is
// off. Settings without a row are not cached here: their later single read finds them missing and
// stores the default.
void TFSDM::ReadSettingsTogether(const QList<std::pair<QString, QStringList>> &keysBySection)
{
    if (!SettingsCacheOn || keysBySection.isEmpty())
        return;
    QStringList sections;
    for (const auto &[section, keys] : keysBySection) {
        QStringList quoted;
        for (const QString &key : keys)
            quoted << SqlQuote(key);
        // One group for each section, joined by OR below: section A with keys x and y becomes a
        // test for SECTIONSTR A with KEYNAME x or y.
        sections << u"(SECTIONSTR="_s + SqlQuote(section) + u" AND KEYNAME IN ("_s +
                        quoted.join(QLatin1Char(',')) + u"))"_s;
    }
    try {
        QSqlQuery q =
            DB.exec(u"SELECT SECTIONSTR,KEYNAME,VALUESTR FROM [CONFIG] WHERE PROGNAME="_s +
                    SqlQuote(ProgramProfile::current().settingsPrefix) + u" AND ("_s +
                    sections.join(u" OR "_s) + QLatin1Char(')'));
        while (q.next())
            CacheSetting(q.value(0).toString(), q.value(1).toString(),
                         TField::TextOf(q.value(2), ColumnType::Text));
    } catch (const DbError &) {
        // Each is read alone, and a failure shown, where it is needed.
    }
}

void TFSDM::WriteConfigValue(const QString &section, const QString &key, const QString &value)
{
    // A default still queued for this setting would be returned by ReadConfigValue ahead of the
    // table and hide the value written here.
    if (g_defaultsBatch.sdm == this)
        g_defaultsBatch.pending.removeIf(
            [&](const PendingDefault &p) { return p.section == section && p.key == key; });
    // Delete and insert in one transaction: a failed insert keeps the old value. The caller
    // goes on after a failure, so inside its transaction this one undoes only itself.
    try {
        WriteDefaults([&] {
            DB.exec(u"DELETE FROM [CONFIG]"_s +
                    configRow(ProgramProfile::current().settingsPrefix, section, key));
            insertConfigRow(DB, ProgramProfile::current().settingsPrefix, section, key, value);
        });
    } catch (const DbError &e) {
        ShowInfo(e.message());
    }
    // CacheSetting does not replace an existing entry, so the old one must go. The next read takes
    // what the table really holds, which after a failed write is the old value.
    ForgetCachedSetting(section, key);
}

// Runs write under one named lock, taken first so that a check for existing rows and the insert
// that follows it are not interleaved with another caller's. Storing a default, writing a value
// and ending a batch all come through here. If write throws, the commit is not reached and the
// exception goes on to the caller.
void TFSDM::WriteDefaults(const std::function<void()> &write)
{
    DbTransaction tx(DB, DbTransaction::Savepoint);
    DB.lockForTransaction(u"omk_defaults"_s);
    write();
    tx.commit();
}

// True only for exactly one row holding this value. No row gives a count of 0, two equal rows give
// 2 and 2, and one row with another value gives 1 and 0; all of these are false. It asks the table
// directly, past the cache and the queued defaults, and does not catch a DbError.
bool SettingStoredAs(TFSDM &sdm, const QString &section, const QString &key, const QString &value)
{
    QSqlQuery q = sdm.DB.exec(u"SELECT COUNT(*), SUM(CASE WHEN VALUESTR="_s +
                              TFSDM::SqlQuote(value) + u" THEN 1 ELSE 0 END) FROM [CONFIG]"_s +
                              configRow(ProgramProfile::current().settingsPrefix, section, key));
    return q.next() && q.value(0).toInt() == 1 && q.value(1).toInt() == 1;
}

// From here until end, missing settings read through sdm are queued. Defaults still queued from an
// earlier batch are dropped unstored.
void DefaultsBatch::begin(TFSDM &sdm)
{
    g_defaultsBatch.sdm = &sdm;
    g_defaultsBatch.pending.clear();
}

// Stores the queued defaults with one check and one insert. Does nothing for a data module that
// does not own the batch, or on a second call.
void DefaultsBatch::end(TFSDM &sdm)
{
    if (g_defaultsBatch.sdm != &sdm)
        return;
    // The batch is closed before anything is written, so a setting read from here on is stored
    // directly and not added to a list nobody would write.
    g_defaultsBatch.sdm = nullptr;
    const QList<PendingDefault> pending = std::exchange(g_defaultsBatch.pending, {});
    if (pending.isEmpty())
        return;
    const QString program = TFSDM::SqlQuote(ProgramProfile::current().settingsPrefix);
    try {
        sdm.WriteDefaults([&] {
            // Another workstation may have stored some of them since they were read.
            QStringList rows;
            for (const PendingDefault &p : pending)
                rows << u"(SECTIONSTR="_s + TFSDM::SqlQuote(p.section) + u" AND KEYNAME="_s +
                            TFSDM::SqlQuote(p.key) + QLatin1Char(')');
            // Section and key are joined with a null character so that different pairs stay apart:
            // "A" with "BC" and "AB" with "C" would otherwise both be "ABC".
            QSet<QString> stored;
            QSqlQuery q =
                sdm.DB.exec(u"SELECT SECTIONSTR,KEYNAME FROM [CONFIG] WHERE PROGNAME="_s + program +
                            u" AND ("_s + rows.join(u" OR "_s) + QLatin1Char(')'));
            while (q.next())
                stored.insert(q.value(0).toString() + QChar(0) + q.value(1).toString());
            QStringList values;
            for (const PendingDefault &p : pending)
                if (!stored.contains(p.section + QChar(0) + p.key))
                    values << QLatin1Char('(') + program + QLatin1Char(',') +
                                  TFSDM::SqlQuote(p.section) + QLatin1Char(',') +
                                  TFSDM::SqlQuote(p.key) + QLatin1Char(',') +
                                  TFSDM::SqlQuote(p.value) + QLatin1Char(')');
            // When all the rows have been stored meanwhile, the statement would have an empty
            // VALUES list.
            if (!values.isEmpty())
                sdm.DB.exec(u"INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                            "VALUES "_s +
                            values.join(QLatin1Char(',')));
        });
    } catch (const DbError &) {
        // One row the table refuses (a section longer than its column) must not keep the
        // others out: each is stored alone, as without the batch, and a refusal shown.
        for (const PendingDefault &p : pending)
            storeSettingDefault(sdm, p.section, p.key, p.value);
    }
}

void TFSDM::SetSetting(const QString &section, const QString &key, const QString &value)
{
    WriteConfigValue(section, key, value);
    ForgetCachedSetting(section, key);
}

// Station settings are ordinary CONFIG rows whose section starts with the computer name: on PC1,
// section "Yazici" is stored as "PC1-Yazici". WriteStationConfig must build the same prefix, and
// EditStationConfig selects rows by it.
QString TFSDM::ReadStationConfig(const QString &section, const QString &key, const QString &def)
{
    return GetSetting(ComputerName + QLatin1Char('-') + section, key, def);
}

void TFSDM::WriteStationConfig(const QString &section, const QString &key, const QString &value)
{
    SetSetting(ComputerName + QLatin1Char('-') + section, key, value);
}

// On a miss, value is left as it was. Entries kept while SettingsCacheOn is false are not
// returned.
bool TFSDM::FindCachedSetting(const QString &section, const QString &key, QString &value) const
{
    if (!SettingsCacheOn || !m_cacheMade)
        return false;
    const auto it = m_cache.constFind(cacheKey(section, key));
    if (it == m_cache.constEnd())
        return false;
    value = *it;
    return true;
}

// The first value stays: a later call for the same setting changes nothing until
// ForgetCachedSetting or ClearSettingsCache removes the entry.
void TFSDM::CacheSetting(const QString &section, const QString &key, const QString &value)
{
    m_cacheMade = true;
    const QString k = cacheKey(section, key);
    if (!m_cache.contains(k))
        m_cache.insert(k, value);
}

void TFSDM::ForgetCachedSetting(const QString &section, const QString &key)
{
    if (m_cacheMade)
        m_cache.remove(cacheKey(section, key));
}

void TFSDM::ClearSettingsCache()
{
    m_cache.clear();
}

QString TFSDM::ReadDatabaseIni(const QString &section, const QString &key, const QString &def)
{
    return ReadIniSetting(u"Database"_s, section, key, def);
}

void TFSDM::WriteDatabaseIni(const QString &section, const QString &key, const QString &value)
{
    WriteIniSetting(u"Database"_s, section, key, value);
}

// Works like the CONFIG read: a missing key is written to the file with its default. A key that is
// present but empty counts as set and returns the empty text.
QString TFSDM::ReadIniSetting(const QString &file, const QString &section, const QString &key,
                              const QString &def)
{
    const QString s = orXXX(section), k = orXXX(key);
    // Files whose name starts with DATA, such as the "Database" of ReadDatabaseIni, are read from
    // disk on each call.
    const bool bypassCache = file.startsWith("DATA"_L1, Qt::CaseInsensitive);
    QString cached;
    if (!bypassCache && FindCachedSetting(s, k, cached))
        return cached;
    IniFile ini(ProgramFolder::resolve(file + u".Ini"_s));
    // Returns before the save below, so a file that could not be loaded is not written over with a
    // single default.
    if (!ini.load())
        return def;
    QString result = def;
    if (!ini.contains(s, k)) {
        ini.setValue(s, k, def);
        ini.save();
    } else {
        result = ini.value(s, k);
    }
    if (!bypassCache && SettingsCacheOn)
        CacheSetting(s, k, result);
    return result;
}

void TFSDM::WriteIniSetting(const QString &file, const QString &section, const QString &key,
                            const QString &value)
{
    IniFile ini(ProgramFolder::resolve(file + u".Ini"_s));
    // Loaded first so that the save keeps the file's other keys.
    ini.load();
    ini.setValue(orXXX(section), orXXX(key), value);
    ini.save();
}

QString TFSDM::ReadTnmSetting(const QString &formFile, const QString &section, const QString &key,
                              const QString &def)
{
    return ReadTnmSettings(formFile, {{section, key, def}}).constFirst();
}

// Returns one value per requested setting, in the same order, which ReadTnmSetting relies on when
// it takes the first. The file is loaded once and saved at most once, however many settings are
// asked for.
QStringList TFSDM::ReadTnmSettings(const QString &formFile, const QList<TnmSetting> &settings)
{
    IniFile ini(ProgramFolder::resolve(u"Tnm\\"_s + formFile + u".Tnm"_s));
    ini.load();
    QStringList values;
    bool missing = false;
    for (const TnmSetting &t : settings) {
        const QString s = orXXX(t.section), k = orXXX(t.key);
        QString v = ini.value(s, k);
        // Unlike in ReadIniSetting, an empty stored value counts as missing and is replaced by the
        // default.
        if (v.isEmpty()) {
            ini.setValue(s, k, t.def);
            v = t.def;
            missing = true;
        }
        values << v;
    }
    if (missing)
        ini.save();
    return values;
}

void TFSDM::EditStationConfig()
{
    if (!CheckSystemPassword())
        return;
    OpenForm(u"TFConfig"_s, 0, true,
             u"PROGNAME="_s + SqlQuote(ProgramProfile::current().settingsPrefix) +
                 u" AND SECTIONSTR LIKE "_s + SqlQuote(ComputerName + QLatin1Char('%')));
    // Rows edited in the form may no longer match the cached values, so the whole cache is
    // dropped, ini values included, and refilled by later reads.
    ClearSettingsCache();
}

// As EditStationConfig, but with the rows of all sections of this program, not just those of this
// computer.
void TFSDM::EditConfigTable()
{
    if (!CheckSystemPassword())
        return;
    OpenForm(u"TFConfig"_s, 0, true,
             u"PROGNAME="_s + SqlQuote(ProgramProfile::current().settingsPrefix));
    ClearSettingsCache();
}
