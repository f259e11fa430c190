#include "DbError.h"

QString DbError::faultText(Fault fault)
{
    switch (fault) {
    case Fault::None: break;
    case Fault::ConnectionLost:
        return QStringLiteral("Veritabanı bağlantısı koptu; işlem yapılamadı. Bağlantıyı kontrol "
                              "edip tekrar deneyiniz.");
    case Fault::Busy:
        return QStringLiteral("Kayıtlar başka bir kullanıcının işlemi tarafından kilitli; işlem "
                              "yapılamadı. Biraz sonra tekrar deneyiniz.");
    case Fault::DiskFull:
        return QStringLiteral("Diskte yer kalmadı; kayıt yapılamadı. Yer açıp tekrar deneyiniz.");
    case Fault::ValueTooLong:
        return QStringLiteral("Girilen metin alanın uzunluğunu aşıyor; kayıt yapılamadı.");
    case Fault::NumericOverflow:
        return QStringLiteral("Girilen sayı alanın sınırını aşıyor; kayıt yapılamadı.");
    case Fault::Unique:
        return QStringLiteral("Aynı anahtarla başka bir kayıt var; kayıt yapılamadı.");
    case Fault::ForeignKey:
        return QStringLiteral("Kayıt ilişkili kayıtlarla uyuşmuyor; işlem yapılamadı.");
    case Fault::Check:
        return QStringLiteral("Girilen değer alanın kuralına uymuyor; kayıt yapılamadı.");
    case Fault::Other:
        return QStringLiteral("Veritabanı işlemi yapılamadı.");
    }
    return QString();
}

QString DbError::message() const
{
    if (m_engineText.isEmpty() || m_engineText == m_userText)
        return m_userText;
    if (m_userText.isEmpty())
        return m_engineText;
    return m_userText + QStringLiteral("\nAyrıntı: ") + m_engineText;
}
