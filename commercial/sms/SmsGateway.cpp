/*
 * Builds the gateway's XML requests, posts one at a time and reads the plain-text answer.
 * CreditRequest and SendRequest put the same escaped account elements before their own, Send
 * carries the finished document and blocks until the reply is in or a step fails, and ReplyMessage
 * and ParseCredit then interpret the text. Nothing is kept between calls, so the caller passes the
 * account and address anew and should try ReplyMessage before taking a reply as a result.
 */
#include "SmsGateway.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "db/DbError.h"

using namespace Qt::StringLiterals;

namespace SmsGateway {

// One pass over the input, so the & of an entity just written is not escaped again: A&B<C becomes
// A&amp;B&lt;C.
QString XmlText(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"_s; break;
        case u'<': out += u"&lt;"_s; break;
        case u'>': out += u"&gt;"_s; break;
        case u'"': out += u"&quot;"_s; break;
        case u'\'': out += u"&apos;"_s; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

// User and company travel as one value joined by a dash, ali and firma as ali-firma, and are
// escaped after joining.
QString smsCredentials(const Account &a)
{
    return u"<UserName>"_s + XmlText(a.user + u'-' + a.company) + u"</UserName><PassWord>"_s +
           XmlText(a.password) + u"</PassWord>"_s;
}

} // namespace

QString CreditRequest(const Account &account)
{
    return u"<MainReportRoot>"_s + smsCredentials(account) +
           u"<Action>4</Action></MainReportRoot>"_s;
}

QString SendRequest(const Account &account, const QString &message, const QString &number)
{
    return u"<MainmsgBody>"_s + smsCredentials(account) + u"<Action>0</Action><Mesgbody>"_s +
           XmlText(message) + u"</Mesgbody><Numbers>"_s + XmlText(number) +
           u"</Numbers><Originator></Originator><SDate></SDate></MainmsgBody>"_s;
}

QString ReplyMessage(const QString &whole)
{
    const QString reply = whole.trimmed();
    static const char *const messages[] = {
        "Hatalı Kullanıcı Adı/Parola",
        "Yetersiz kredi",
        "Tanımsız Action değeri",
        "Gelen XML Yok",
        "XML Düğümü eksik ve ya hatalı",
        "Tanımsız Originator",
        "MsgId yok",
        "Verilen tarihlerde gönderilmiş rapor yok",
        "Tarih alanları boş hatalı",
        "SMS gönderilemedi",
        "Tanımlanamayan hata!!!",
        "Admin yetkisiyle ulaşılan bir alana Adminden başkası ulaşmaya çalıştı",
        "Rapor istenen User yok",
        "Eksik bilgi girişi.Yeni User oluşturulamadı",
        "Eklenmeye çalışılan User mevcut",
        "User başarıyla eklendi"};
    // Exactly two digits must remain after trimming, so a longer reply that merely starts with a
    // code is not mistaken for one.
    if (reply.size() != 2 || !reply.at(0).isDigit() || !reply.at(1).isDigit())
        return {};
    const int code = reply.toInt();
    // Codes count from 1 and the array from 0: "02" gives messages[1], while "00" and "17" give an
    // empty string.
    return code >= 1 && code <= 16 ? QString::fromUtf8(messages[code - 1]) : QString();
}

Credit ParseCredit(const QString &reply)
{
    Credit c;
    QStringList lines = reply.split(u'\n');
    // Splitting yields at least one element even for empty text, so there is one to remove.
    // "150\nABC\n" leaves 150 and ABC; "150" alone leaves nothing, and the credit stays empty.
    lines.removeLast(); // after the last line feed, or the whole text without one
    if (lines.isEmpty())
        return c;
    c.credit = lines.takeFirst().trimmed();
    for (const QString &l : std::as_const(lines))
        if (!l.trimmed().isEmpty())
            c.originators << l.trimmed();
    return c;
}

QString Send(const QString &address, const QString &xml, int timeoutMs)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http"_L1 && scheme != "https"_L1))
        throw DbError(u"HTTP isteği yapılamadı. (283)"_s);
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"text/xml; charset=utf-8"_s);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager.sendCustomRequest(request, "GET", xml.toUtf8());
    if (!reply)
        throw DbError(u"İstek nesnesi oluşturulamadı. (281)"_s);
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // The transfer limit counts silence; this one the whole request.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    limit.start(timeoutMs);
    // If the reply had already finished, its signal would not come again and the loop would wait
    // for nothing. User input is held back meanwhile, but timers and network events still run.
    if (!reply->isFinished())
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    const QNetworkReply::NetworkError error = reply->error();
    // A status code means that the service answered at all, which separates error 285 from 287; an
    // HTTP error such as 404 has one and ends in 287.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    if (!answered)
        throw DbError(u"Sorgu bilgisi gönderilemedi. (285)"_s);
    if (error != QNetworkReply::NoError)
        throw DbError(u"Dönüş bilgisi alınamadı. (287)"_s);
    return QString::fromUtf8(body);
}

} // namespace SmsGateway
