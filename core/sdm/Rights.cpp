// Rights per group and window from USERD, the named passwords of the section "Sistem" and
// the challenge and counter-code of the report system.
#include "TFSDM.h"

#include <optional>
#include <QRandomGenerator>

#include "secrets/Secrets.h"
#include "ui/PromptService.h"

namespace {
const QString kSection = QStringLiteral("Sistem");
const QString kRefused = QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !");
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
    if (!sdm.QueryHasRows(QStringLiteral("SELECT KODU FROM USERD WHERE KODU = ") + g
                          + QStringLiteral(" AND FORM = ") + c)) {
        if (!sdm.qRapor.Active())
            return false;
        return sdm.UserLevel > levelAbove;
    }
    return sdm.QueryHasRows(QStringLiteral("SELECT KODU,FORM,") + flag + QStringLiteral(" FROM USERD WHERE KODU = ")
                            + g + QStringLiteral(" AND (") + flag + QStringLiteral(" = 1 OR ") + flag
                            + QStringLiteral(" = -1) AND FORM = ") + c);
}
} // namespace

bool TFSDM::UserMayList(const QString &groupCode, const QString &caption)
{
    return groupRight(*this, QStringLiteral("LISTE"), groupCode, caption, 0);
}

bool TFSDM::UserMayUpdate(const QString &groupCode, const QString &caption)
{
    return groupRight(*this, QStringLiteral("YENILE"), groupCode, caption, 0);
}

bool TFSDM::UserMaySelect(const QString &groupCode, const QString &caption)
{
    return groupRight(*this, QStringLiteral("SEC"), groupCode, caption, 2);
}

bool TFSDM::UserMayDelete(const QString &caption)
{
    if (!SecurityOn)
        return true;
    const bool found = QueryHasRows(QStringLiteral("SELECT SIL FROM USERD WHERE KODU = ") + SqlQuote(GroupCode)
                                    + QStringLiteral(" AND FORM = ") + SqlQuote(caption));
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
    const std::optional<QString> entered = askPassword(name + QStringLiteral(" Giriniz"));
    if (entered && matches(stored, *entered))
        return true;
    ShowInfo(kRefused);
    return false;
}

bool TFSDM::CheckSystemPassword()
{
    return checkFixedPassword(*this, QStringLiteral("Sistem Şifresi"),
                              QStringLiteral("Please Enter System Password"));
}

bool TFSDM::CheckFinancePassword()
{
    return checkFixedPassword(*this, QStringLiteral("Mali Kontrol Şifresi"),
                              QStringLiteral("Please Enter Finance Password"));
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
        PromptService::current().input(QStringLiteral("Guvenlik Kodu:") + QString::number(challenge),
                                       QStringLiteral("Lütfen Karşı Kodu Giriniz"), QString(), false);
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
        ShowError(QStringLiteral("Şifre saklanamadı"));
        return;
    }
    WriteConfigValue(kSection, name, hashed);
}

bool TFSDM::IsPasswordSetting(const QString &section, const QString &key)
{
    if (section.compare(kSection, Qt::CaseInsensitive) != 0)
        return false;
    return key == CounterCodeKeyName || SectionPasswordNames().contains(key);
}

const QStringList &TFSDM::SectionPasswordNames()
{
    static const QStringList names = {
        QStringLiteral("Sistem Şifresi"),
        QStringLiteral("Mali Kontrol Şifresi"),
        QStringLiteral("Konfigurasyon Menusu Acma"),
        QStringLiteral("FR Rapor Tasarım"),
        QStringLiteral("Rapor Tasarıma Giriş Şifresi"),
        QStringLiteral("Raporlama Şifresi"),
        QStringLiteral("Liste Çıktı Tasarımı"),
        QStringLiteral("Ek Filitre Şifresi"),
        QStringLiteral("Sql Goruntule"),
        QStringLiteral("Ana Menu Resmi Seçimi"),
        QStringLiteral("Gecici Sirket Giriş"),
        QStringLiteral("Hotel Entegrasyonu Sirketi Degistirme"),
        QStringLiteral("Fis Aktarim Entegrasyonu"),
        QStringLiteral("Fis Numaralari Düzenleme Servisi"),
        QStringLiteral("Yevmiye Nolari Sifirlama"),
        QStringLiteral("Silinmiş Fişleri Geri Alma"),
        QStringLiteral("Hesap Kodu Degistirme"),
        QStringLiteral("Hesap Kodu Değiştirme"),
        QStringLiteral("Fatura İptali"),
        QStringLiteral("Fatura Yazdırma Onaylama"),
        QStringLiteral("SAYIM YAPTIRMA ONAY"),
        QStringLiteral("Demirbas yetki sifresi"),
        QStringLiteral("Demirbas Departman Tanimlama"),
        QStringLiteral("Demirbas Gruplari Tanimlama"),
        QStringLiteral("Demirbas IADE Tanimlama"),
        QStringLiteral("Demirbas Kayip Tanimlama"),
        QStringLiteral("Demirbas Satici Tanimlama"),
        QStringLiteral("Demirbas Sayim Yeri Tanimlama"),
        QStringLiteral("Demirbas Sozlesme Tanimlama"),
        QStringLiteral("Demirbas Subeleri Tanimlama"),
        QStringLiteral("Demirbas Turleri Tanimlama"),
        QStringLiteral("Satilan Demirbas Tanimlama"),
    };
    return names;
}
