/*
 * Puts together the texts a user reads when a database operation fails. faultText() supplies the
 * sentence for a kind of fault, damagedFile() builds one that names the file instead, and
 * message() joins whichever text the error carries with the engine's detail.
 */
#include "DbError.h"

#include <QDir>

using namespace Qt::StringLiterals;

QString DbError::faultText(Fault fault)
{
    switch (fault) {
    // Falls through to the empty string at the end, which makes message() show the engine's text
    // alone.
    case Fault::None: break;
    case Fault::ConnectionLost:
        return u"Veritabanı bağlantısı koptu; işlem yapılamadı. Bağlantıyı kontrol "
               "edip tekrar deneyiniz."_s;
    case Fault::Busy:
        return u"Kayıtlar başka bir kullanıcının işlemi tarafından kilitli; işlem "
               "yapılamadı. Biraz sonra tekrar deneyiniz."_s;
    case Fault::DiskFull:
        return u"Diskte yer kalmadı; kayıt yapılamadı. Yer açıp tekrar deneyiniz."_s;
    case Fault::ValueTooLong: return u"Girilen metin alanın uzunluğunu aşıyor; kayıt yapılamadı."_s;
    case Fault::NumericOverflow: return u"Girilen sayı alanın sınırını aşıyor; kayıt yapılamadı."_s;
    case Fault::Unique: return u"Aynı anahtarla başka bir kayıt var; kayıt yapılamadı."_s;
    case Fault::ForeignKey: return u"Kayıt ilişkili kayıtlarla uyuşmuyor; işlem yapılamadı."_s;
    case Fault::Check: return u"Girilen değer alanın kuralına uymuyor; kayıt yapılamadı."_s;
    case Fault::NotPermitted: return u"Bu işlem için veritabanında yetki yok; işlem yapılamadı."_s;
    case Fault::ReadOnly: return u"Burada yalnız okunabilir; değişiklik yapılamadı."_s;
    case Fault::Damaged:
        return u"Veritabanı dosyası bozuk; işlem yapılamadı, hiçbir kayıt yazılmadı."_s;
    // raised() brings its own text and does not come here; this general sentence serves a direct
    // call with that kind.
    case Fault::Raised:
    case Fault::Other: return u"Veritabanı işlemi yapılamadı."_s;
    }
    return QString();
}

DbError DbError::damagedFile(const QString &file, const QString &engineText,
                             const QString &statement)
{
    // The constructor leaves the fault at None, so the kind is set afterwards.
    DbError e(u"Veritabanı dosyası bozuk: %1\nİşlem yapılamadı, hiçbir kayıt yazılmadı. "
              "Dosyayı bakım için yedekten geri alınız ya da onarınız."_s.arg(
                  QDir::toNativeSeparators(file)),
              engineText, statement);
    e.m_fault = Fault::Damaged;
    return e;
}

QString DbError::message() const
{
    // With user text "A" and engine text "B" the result is "A", a line break, "Ayrıntı: B"; if
    // both are "A", it is shown once.
    if (m_fault == Fault::Raised || m_engineText.isEmpty() || m_engineText == m_userText)
        return m_userText;
    if (m_userText.isEmpty())
        return m_engineText;
    return m_userText + u"\nAyrıntı: "_s + m_engineText;
}
