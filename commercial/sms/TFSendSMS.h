#pragma once
#include <QDialog>
#include <QPointer>

#include "SmsGateway.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFRehber;

// "Mobilus SMS": one message to every selected contact of the phone book that has a mobile
// number, through the SMS gateway (settings "SMS": "SMS Adresi", "SMS Kullanıcı Kodu", "SMS
// Şirket", "SMS Şifre" kept sealed under the company's settings key), with a log of the
// message and the numbers sent in Actions\. The second page (the account, the credit, one
// number) is not shown; the sending fills it as it goes.
class TFSendSMS : public QDialog
{
    Q_OBJECT
public:
    explicit TFSendSMS(TFRehber *book);

    static inline const QString kSection = QStringLiteral("SMS");
    // The time a request may take, in milliseconds.
    static inline int TimeoutMs = 30000;

    QPlainTextEdit *memMsg = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QLineEdit *txtUser = nullptr, *txtPw = nullptr, *txtCompany = nullptr, *txtCredit = nullptr,
              *txtGSMNu = nullptr;
    QComboBox *cmbOriginator = nullptr;
    QPushButton *btnGetCreditOriginator = nullptr, *btnSend = nullptr;
    QString LogFile; // the send log's name, once the sending began

    // "&Mesajı Gönder": the whole sending.
    void BitBtn1Click();
    // "Bilgileri İste": the credit and the sender names; false when they did not come.
    bool btnGetCreditOriginatorClick();
    // "Gönder": the message to the number in txtGSMNu; true when the gateway took it.
    bool btnSendClick();

    // The send log's name for a moment: "SMS" + the day number in thousandths + ".Txt".
    static QString LogFileName(const QDateTime &when);
    // The gateway password from its sealed setting (TFSDM::ReadSealedSetting); empty when
    // there is none or it does not open.
    static QString StoredPassword();

private:
    SmsGateway::Account account() const;
    QString request(const QString &xml);
    QPointer<TFRehber> m_book;
    QString m_address;
};
