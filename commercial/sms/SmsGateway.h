#pragma once
#include <QString>
#include <QStringList>

// The SMS gateway: an outside HTTP service that takes one small XML document a request (sent
// as the body of a GET) and answers with plain text. The requests are waited for here, one
// after another, each within a time limit.
namespace SmsGateway {

struct Account
{
    QString user, company, password;
    bool complete() const { return !user.isEmpty() && !company.isEmpty() && !password.isEmpty(); }
};

// The XML text of a value: & < > " ' escaped.
QString XmlText(const QString &value);
// The request for the account's credit and sender names.
QString CreditRequest(const Account &account);
// The request that sends `message` to one mobile number, now, from no named sender.
QString SendRequest(const Account &account, const QString &message, const QString &number);

// The message of a reply code "01" to "16" (the whole reply); empty for any other reply,
// which is the request's result.
QString ReplyMessage(const QString &reply);

// A credit reply: the credit before the first line feed, then a sender name a line; text
// after the last line feed is ignored.
struct Credit
{
    QString credit;
    QStringList originators;
};
Credit ParseCredit(const QString &reply);

// Sends one request to `address` and returns the reply's text. A failure throws DbError with
// the message of the step that failed: "HTTP isteği yapılamadı. (283)" when the address is
// no HTTP address, "Sorgu bilgisi gönderilemedi. (285)" when the request did not reach the
// service within the limit, "Dönüş bilgisi alınamadı. (287)" when no reply came back.
// Neither the body nor the address goes into a message.
QString Send(const QString &address, const QString &xml, int timeoutMs);

} // namespace SmsGateway
