// Rights per group and window from USERD, the named passwords of the section "Sistem", the
// challenge and counter-code of the report system, and the secret settings.
#include "TFSDM.h"

#include <optional>
#include <QRandomGenerator>
#include <QSqlQuery>

#include "ProgramProfile.h"
#include "secrets/Secrets.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {
const QString kSection = u"Sistem"_s;
const QString kRefused = u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s;
constexpr qint64 kCodeRange = 1000000; // challenges, keys and counter-codes have six digits

// The counter-code key is a number; "042" and "42" are the same key.
QString normalised(const QString &name, const QString &plain)
{
    if (name != TFSDM::CounterCodeKeyName)
        return plain;
    bool ok = false;
    const qint64 key = plain.trimmed().toLongLong(&ok);
    return ok ? QString::number(key) : plain;
}

// The stored value of a named password. A plain value left by an old database is replaced by
// its hash the first time it is read, so that it is compared in plain text only once.
QString storedPassword(TFSDM &sdm, const QString &name)
{
    const QString stored = sdm.GetSetting(kSection, name, QString());
    if (stored.isEmpty() || PasswordHash::isHash(stored))
        return stored;
    const QString hashed = PasswordHash::hash(normalised(name, stored));
    if (hashed.isEmpty())
        return stored;
    sdm.WriteConfigValue(kSection, name, hashed);
    return hashed;
}

bool matches(const QString &stored, const QString &entered)
{
    if (stored.isEmpty())
        return entered.isEmpty();
    if (PasswordHash::isHash(stored))
        return PasswordHash::verify(stored, entered);
    return stored == entered; // the hash could not be made when it was read
}

std::optional<QString> askPassword(const QString &caption)
{
    return PromptService::current().input(caption, caption, QString(), true);
}

bool checkFixedPassword(TFSDM &sdm, const QString &name, const QString &caption)
{
    const QString stored = storedPassword(sdm, name);
    const std::optional<QString> entered = askPassword(caption);
    if (entered && matches(stored, *entered))
        return true;
    sdm.ShowInfo(kRefused);
    return false;
}

// The level rule applies only when the group has no row for the window; a query that fails
// refuses whatever the level.
bool groupRight(TFSDM &sdm, const QString &flag, const QString &group, const QString &caption,
                int levelAbove)
{
    const QString g = TFSDM::SqlQuote(group);
    const QString c = TFSDM::SqlQuote(caption);
    if (!sdm.QueryHasRows(u"SELECT KODU FROM USERD WHERE KODU = "_s + g + u" AND FORM = "_s + c)) {
        if (!sdm.qRapor.Active())
            return false;
        return sdm.UserLevel > levelAbove;
    }
    return sdm.QueryHasRows(u"SELECT KODU,FORM,"_s + flag + u" FROM USERD WHERE KODU = "_s + g +
                            u" AND ("_s + flag + u" = 1 OR "_s + flag + u" = -1) AND FORM = "_s +
                            c);
}
} // namespace

bool TFSDM::UserMayList(const QString &groupCode, const QString &caption)
{
    return groupRight(*this, u"LISTE"_s, groupCode, caption, 0);
}

bool TFSDM::UserMayUpdate(const QString &groupCode, const QString &caption)
{
    return groupRight(*this, u"YENILE"_s, groupCode, caption, 0);
}

bool TFSDM::UserMaySelect(const QString &groupCode, const QString &caption)
{
    return groupRight(*this, u"SEC"_s, groupCode, caption, 2);
}

bool TFSDM::UserMayDelete(const QString &caption)
{
    if (!SecurityOn)
        return true;
    const bool found = QueryHasRows(u"SELECT SIL FROM USERD WHERE KODU = "_s + SqlQuote(GroupCode) +
                                    u" AND FORM = "_s + SqlQuote(caption));
    if (!qRapor.Active())
        return false;
    if (!found)
        return UserLevel > 3;
    return qRapor.Fields(0).AsBoolean();
}

bool TFSDM::CheckSectionPassword(const QString &name)
{
    const QString stored = storedPassword(*this, name);
    if (stored.isEmpty())
        return true;
    const std::optional<QString> entered = askPassword(name + u" Giriniz"_s);
    if (entered && matches(stored, *entered))
        return true;
    ShowInfo(kRefused);
    return false;
}

bool TFSDM::CheckSystemPassword()
{
    return checkFixedPassword(*this, u"Sistem Şifresi"_s, u"Please Enter System Password"_s);
}

bool TFSDM::CheckFinancePassword()
{
    return checkFixedPassword(*this, u"Mali Kontrol Şifresi"_s, u"Please Enter Finance Password"_s);
}

bool TFSDM::AskCounterCode()
{
    // The key is kept only as a hash: the key a counter-code implies for the shown challenge
    // is computed back and checked against it. Without a key no code can be right.
    const QString stored = storedPassword(*this, CounterCodeKeyName);
    if (stored.isEmpty())
        return false;
    const qint64 challenge = QRandomGenerator::global()->bounded(kCodeRange / 10, kCodeRange);
    const std::optional<QString> entered =
        PromptService::current().input(u"Guvenlik Kodu:"_s + QString::number(challenge),
                                       u"Lütfen Karşı Kodu Giriniz"_s, QString(), false);
    if (!entered)
        return false;
    bool ok = false;
    const qint64 code = entered->trimmed().toLongLong(&ok);
    if (!ok || code < 0 || code >= kCodeRange)
        return false;
    const qint64 key = ((code - challenge) % kCodeRange + kCodeRange) % kCodeRange;
    return matches(stored, QString::number(key));
}

void TFSDM::SetSectionPassword(const QString &name, const QString &password)
{
    if (password.isEmpty()) {
        WriteConfigValue(kSection, name, QString());
        return;
    }
    const QString hashed = PasswordHash::hash(normalised(name, password));
    if (hashed.isEmpty()) {
        // Never store the typed text in its place.
        ShowError(u"Şifre saklanamadı"_s);
        return;
    }
    WriteConfigValue(kSection, name, hashed);
}

bool TFSDM::IsPasswordSetting(const QString &section, const QString &key)
{
    // The posting forms keep their mark password in their own sections; the fixed-asset
    // posting has a second one for the depreciation marks.
    if (key == u"Muhasebe İşareti Değiştirme Şifresi"_s)
        return true;
    if (section.endsWith(" Demirbas Entegrasyonu"_L1, Qt::CaseInsensitive) &&
        key == u"Amortisman Muhasebe İşareti Değiştirme Şifresi"_s)
        return true;
    if (section.compare(kSection, Qt::CaseInsensitive) != 0)
        return false;
    return key == CounterCodeKeyName || SectionPasswordNames().contains(key) ||
           key.endsWith(" Nolu sube faydali omur"_L1);
}

const QStringList &TFSDM::SectionPasswordNames()
{
    static const QStringList names = {
        u"Sistem Şifresi"_s,
        u"Mali Kontrol Şifresi"_s,
        u"Konfigurasyon Menusu Acma"_s,
        u"FR Rapor Tasarım"_s,
        u"Rapor Tasarıma Giriş Şifresi"_s,
        u"Raporlama Şifresi"_s,
        u"Liste Çıktı Tasarımı"_s,
        u"Ek Filitre Şifresi"_s,
        u"Sql Goruntule"_s,
        u"Ana Menu Resmi Seçimi"_s,
        u"Gecici Sirket Giriş"_s,
        u"Hotel Entegrasyonu Sirketi Degistirme"_s,
        u"Fis Aktarim Entegrasyonu"_s,
        u"Fis Numaralari Düzenleme Servisi"_s,
        u"Yevmiye Nolari Sifirlama"_s,
        u"Silinmiş Fişleri Geri Alma"_s,
        u"Hesap Kodu Degistirme"_s,
        u"Hesap Kodu Değiştirme"_s,
        u"Fatura İptali"_s,
        u"Fatura Yazdırma Onaylama"_s,
        u"SAYIM YAPTIRMA ONAY"_s,
        u"Demirbas yetki sifresi"_s,
        u"Demirbas Departman Tanimlama"_s,
        u"Demirbas Gruplari Tanimlama"_s,
        u"Demirbas IADE Tanimlama"_s,
        u"Demirbas Kayip Tanimlama"_s,
        u"Demirbas Satici Tanimlama"_s,
        u"Demirbas Sayim Yeri Tanimlama"_s,
        u"Demirbas Sozlesme Tanimlama"_s,
        u"Demirbas Subeleri Tanimlama"_s,
        u"Demirbas Turleri Tanimlama"_s,
        u"Satilan Demirbas Tanimlama"_s,
    };
    return names;
}

// ------------------------------------------------------------------------- secret settings

namespace {

// The settings whose value the program hands on to an outside service.
bool isSealedSetting(const QString &section, const QString &key)
{
    return section.compare("SMS"_L1, Qt::CaseInsensitive) == 0 && key == u"SMS Şifre"_s;
}

// The company's settings key: made on first use, under the lock of the default rows, so
// that two workstations starting together keep the one the first made.
QString settingsKey(TFSDM &sdm)
{
    QString key;
    if (sdm.FindCachedSetting(kSection, TFSDM::SettingsKeyName, key) && Secrets::isSharedKey(key))
        return key;
    const QVariantList where = {ProgramProfile::current().settingsPrefix, kSection,
                                TFSDM::SettingsKeyName};
    const auto read = [&] {
        return sdm.DB
            .scalar(u"SELECT VALUESTR FROM [CONFIG] WHERE PROGNAME=? AND SECTIONSTR=? AND "
                    "KEYNAME=?"_s,
                    where)
            .toString();
    };
    try {
        key = read();
        if (!Secrets::isSharedKey(key))
            sdm.WriteDefaults([&] {
                key = read();
                if (Secrets::isSharedKey(key))
                    return;
                // None yet, or one that is no key (what it sealed cannot be opened any more).
                key = Secrets::newSharedKey();
                sdm.DB.exec(
                    u"DELETE FROM [CONFIG] WHERE PROGNAME=? AND SECTIONSTR=? AND KEYNAME=?"_s,
                    where);
                sdm.DB.exec(u"INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                            "VALUES (?,?,?,?)"_s,
                            where + QVariantList{key});
            });
    } catch (const DbError &e) {
        sdm.ShowError(e.message());
        return {};
    }
    sdm.ForgetCachedSetting(kSection, TFSDM::SettingsKeyName);
    sdm.CacheSetting(kSection, TFSDM::SettingsKeyName, key);
    return key;
}

} // namespace

TFSDM::SecretKind TFSDM::SecretSettingKind(const QString &section, const QString &key)
{
    if (key == SettingsKeyName && section.compare(kSection, Qt::CaseInsensitive) == 0)
        return SecretKind::Key;
    if (IsPasswordSetting(section, key))
        return SecretKind::Hashed;
    if (isSealedSetting(section, key))
        return SecretKind::Sealed;
    return SecretKind::None;
}

bool TFSDM::IsStoredSecretForm(const QString &value)
{
    return PasswordHash::isHash(value) || Secrets::isSealed(value);
}

QString TFSDM::StoredSettingValue(const QString &section, const QString &key, const QString &value)
{
    const SecretKind kind = SecretSettingKind(section, key);
    if (kind == SecretKind::None || kind == SecretKind::Key || value.isEmpty())
        return value;
    if (kind == SecretKind::Hashed)
        return PasswordHash::isHash(value) ? value : PasswordHash::hash(normalised(key, value));
    if (Secrets::isSealed(value))
        return value;
    QString plain = value;
    if (Secrets::isProtected(value)) {
        // Sealed by an older program with the key of its user: opened with that key, if ours.
        plain = Secrets::unprotect(value).value_or(QString());
        if (plain.isEmpty())
            return {};
    }
    return Secrets::seal(settingsKey(*this), plain);
}

QString TFSDM::ReadSealedSetting(const QString &section, const QString &key)
{
    const QString stored = GetSetting(section, key, QString()).trimmed();
    if (stored.isEmpty())
        return {};
    if (Secrets::isSealed(stored))
        return Secrets::unseal(settingsKey(*this), stored).value_or(QString());
    const QString plain =
        Secrets::isProtected(stored) ? Secrets::unprotect(stored).value_or(QString()) : stored;
    if (plain.isEmpty())
        return {};
    if (const QString sealed = Secrets::seal(settingsKey(*this), plain); !sealed.isEmpty())
        WriteConfigValue(section, key, sealed);
    return plain;
}

void TFSDM::StoreSecretSettings()
{
    struct Found
    {
        QString section, key, value;
    };
    QList<Found> found;
    try {
        // Only values in neither form: the hashes and sealed texts are left unread.
        QSqlQuery q = DB.exec(u"SELECT SECTIONSTR,KEYNAME,VALUESTR FROM [CONFIG] WHERE PROGNAME=? "
                              "AND VALUESTR IS NOT NULL AND VALUESTR<>'' AND VALUESTR NOT LIKE "
                              "'$argon2id$%' AND VALUESTR NOT LIKE 'SK1:%'"_s,
                              {ProgramProfile::current().settingsPrefix});
        while (q.next()) {
            Found f{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
            const SecretKind kind = SecretSettingKind(f.section, f.key);
            if (kind == SecretKind::Hashed || kind == SecretKind::Sealed)
                found << f;
        }
    } catch (const DbError &e) {
        ShowStatusText(e.message(), 0);
        return;
    }
    for (const Found &f : std::as_const(found)) {
        const QString stored = StoredSettingValue(f.section, f.key, f.value);
        // A value that cannot take its form stays as it was (an older sealed one of another
        // user): it is asked for where it is needed.
        if (!stored.isEmpty() && stored != f.value)
            WriteConfigValue(f.section, f.key, stored);
    }
}
