/*
 * Sends one text to the selected phone book contacts, one gateway request per contact.
 * BitBtn1Click drives the run: it loads the address and account from the settings into the fields
 * of a hidden page, has btnGetCreditOriginatorClick fill in credit and sender names there, then
 * puts one number after another into txtGSMNu and calls btnSendClick. Those hidden fields are the
 * state the steps share, so their order matters: btnSendClick refuses to send while account,
 * credit or sender name is empty. Both steps reach the gateway through request, which needs
 * m_address to be set first.
 */
#include "TFSendSMS.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "TFSDM.h"
#include "db/DbError.h"
#include "forms/FormKit.h"
#include "fs/ProgramFolder.h"
#include "phonebook/TFRehber.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

QLineEdit *smsField(QWidget *parent, QFormLayout *form, const char *name, const QString &caption)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    form->addRow(caption, e);
    return e;
}

} // namespace

TFSendSMS::TFSendSMS(TFRehber *book) : QDialog(book), m_book(book)
{
    setObjectName(u"FSendSMS"_s);
    setWindowTitle(u"Mobilus SMS"_s);
    auto *box = new QVBoxLayout(this);
    memMsg = new QPlainTextEdit(this);
    memMsg->setObjectName(u"memMsg"_s);
    memMsg->setTabChangesFocus(true);
    box->addWidget(memMsg, 1);
    auto *buttons = new QHBoxLayout;
    BitBtn1 = namedButton(this, "BitBtn1", u"&Mesajı Gönder"_s);
    BitBtn2 = namedButton(this, "BitBtn2", u"&Vazgeç"_s);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    box->addLayout(buttons);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFSendSMS::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // The page the window does not show: what the sending fills in.
    TabSheet2 = new QWidget(this);
    TabSheet2->setObjectName(u"TabSheet2"_s);
    auto *f = new QFormLayout(TabSheet2);
    txtUser = smsField(TabSheet2, f, "txtUser", u"Kullanıcı"_s);
    txtPw = smsField(TabSheet2, f, "txtPw", u"Şifre"_s);
    txtPw->setEchoMode(QLineEdit::Password);
    txtCompany = smsField(TabSheet2, f, "txtCompany", u"Şirket"_s);
    txtCredit = smsField(TabSheet2, f, "txtCredit", u"Kredi"_s);
    cmbOriginator = new QComboBox(TabSheet2);
    cmbOriginator->setObjectName(u"cmbOriginator"_s);
    f->addRow(u"Gönderen"_s, cmbOriginator);
    btnGetCreditOriginator = namedButton(TabSheet2, "btnGetCreditOriginator", u"Bilgileri İste"_s);
    f->addRow(btnGetCreditOriginator);
    txtGSMNu = smsField(TabSheet2, f, "txtGSMNu", u"Numara"_s);
    btnSend = namedButton(TabSheet2, "btnSend", u"Gönder"_s);
    f->addRow(btnSend);
    TabSheet2->hide();
    resize(420, 260);
}

// The day number counts from 1899-12-30 with the time as its fraction, so noon on day 45000 is
// 45000.5 and gives SMS45000500.Txt. One thousandth of a day is 86.4 seconds; two runs that round
// to the same step get the same name.
QString TFSendSMS::LogFileName(const QDateTime &when)
{
    const double days = double(QDate(1899, 12, 30).daysTo(when.date())) +
                        double(when.time().msecsSinceStartOfDay()) / 86400000.0;
    return u"SMS"_s + QString::number(qint64(std::llround(days * 1000))) + u".Txt"_s;
}

QString TFSendSMS::StoredPassword()
{
    return FSDM->ReadSealedSetting(kSection, u"SMS Şifre"_s);
}

SmsGateway::Account TFSendSMS::account() const
{
    // The order must follow Account's members (user, company, password); all three are strings, so
    // a swap would still compile.
    return {txtUser->text(), txtCompany->text(), txtPw->text()};
}

// An empty result means that the gateway gave one of its coded messages, already shown here, or a
// blank reply; callers treat both as failure. Transport failures are not turned into an empty
// result but leave as DbError.
QString TFSendSMS::request(const QString &xml)
{
    const QString reply = SmsGateway::Send(m_address, xml, TimeoutMs);
    if (const QString message = SmsGateway::ReplyMessage(reply); !message.isEmpty()) {
        FSDM->ShowInfo(message);
        return {};
    }
    return reply;
}

bool TFSendSMS::btnGetCreditOriginatorClick()
{
    if (!account().complete()) {
        FSDM->ShowInfo(u"Bağlantı parametreleri eksik.Lütfen bilgilerinizi kontrol ediniz"_s);
        return false;
    }
    QString reply;
    try {
        reply = request(SmsGateway::CreditRequest(account()));
    } catch (const DbError &e) {
        // Puts the failed action in front and keeps the text of the step that failed in Send on
        // the next line.
        throw DbError(u"Sunucudan bilgi alınamıyor. (393)\n"_s + e.userText());
    }
    if (reply.trimmed().isEmpty())
        return false;
    const SmsGateway::Credit credit = SmsGateway::ParseCredit(reply);
    // Reached for text that is neither blank nor a known code but has no credit before a line
    // feed, for example a single line without one.
    if (credit.credit.isEmpty())
        throw DbError(u"Rapor bilgisi işlenemiyor. (397)"_s);
    txtCredit->setText(credit.credit);
    // Names from an earlier request go first, so that the list holds just this reply's. With no
    // names the current text stays empty, and btnSendClick then stops before sending.
    cmbOriginator->clear();
    cmbOriginator->addItems(credit.originators);
    if (cmbOriginator->count() > 0)
        cmbOriginator->setCurrentIndex(0);
    return true;
}

bool TFSendSMS::btnSendClick()
{
    if (!account().complete()) {
        FSDM->ShowInfo(u"Lütfen kullanıcı bilgilerinizi tam olarak giriniz"_s);
        return false;
    }
    if (txtCredit->text().isEmpty() || cmbOriginator->currentText().isEmpty()) {
        FSDM->ShowInfo(u"Lütfen \"Bilgileri İste\" butonuna basarak\nKredi ve Originator "
                       "bilgilerinizi ayarlayınız"_s);
        return false;
    }
    if (memMsg->toPlainText().trimmed().isEmpty()) {
        FSDM->ShowInfo(u"Lütfen mesajınızı giriniz"_s);
        return false;
    }
    const QString number = txtGSMNu->text().trimmed();
    if (number.isEmpty()) {
        FSDM->ShowInfo(u"Lütfen telefon numarasını giriniz"_s);
        return false;
    }
    // Any reply that is not blank and not a known code counts as accepted; the number goes into
    // the log after that, so refused numbers are not listed there.
    if (request(SmsGateway::SendRequest(account(), memMsg->toPlainText(), number))
            .trimmed()
            .isEmpty())
        return false;
    if (!LogFile.isEmpty())
        FSDM->AppendActionLog(LogFile, number);
    return true;
}

void TFSendSMS::BitBtn1Click()
{
    if (!m_book)
        return;
    if (memMsg->toPlainText().trimmed().isEmpty()) {
        FSDM->ShowInfo(u"Lütfen mesajınızı giriniz"_s);
        return;
    }
    // Read before the confirmation and the password prompt, so that a missing address ends the run
    // without asking the user anything.
    m_address = FSDM->GetSetting(kSection, u"SMS Adresi"_s, QString()).trimmed();
    if (m_address.isEmpty()) {
        FSDM->ShowError(u"SMS servisinin adresi tanımlı değil; ayarlarda \"SMS\" bölümüne "
                        "\"SMS Adresi\" giriniz."_s);
        return;
    }
    if (!FSDM->AskYesNo(u"Mesaj Seçili Tüm Kişilere Gönderilecektir"_s))
        return;
    txtUser->setText(FSDM->GetSetting(kSection, u"SMS Kullanıcı Kodu"_s, QString()).trimmed());
    txtCompany->setText(FSDM->GetSetting(kSection, u"SMS Şirket"_s, QString()).trimmed());
    // Unlike the user and company, the password is not trimmed. One typed at the prompt serves
    // this run and is not stored here.
    QString password = StoredPassword();
    if (password.isEmpty()) {
        const auto typed = PromptService::current().input(u"Şifre"_s, u"Şifre"_s, {}, true);
        if (!typed || typed->isEmpty())
            return;
        password = *typed;
    }
    txtPw->setText(password);
    // The credit request comes before the log and the loop, so an account the gateway rejects
    // leaves no log and sends nothing.
    if (!btnGetCreditOriginatorClick())
        return;
    // Fixed once per run: the message is written first and btnSendClick appends the accepted
    // numbers to the same file.
    LogFile = LogFileName(QDateTime::currentDateTime());
    FSDM->AppendActionLog(LogFile, memMsg->toPlainText());
    for (qint64 id : m_book->SelectedContacts()) {
        // The contact has to be made current before CEPTEL is read below; one that cannot be is
        // passed over, as is one without a mobile number.
        if (!m_book || !m_book->MakeCurrent(id))
            continue;
        const QString mobile = m_book->tDBG->FieldByName(u"CEPTEL"_s).AsString().trimmed();
        if (mobile.isEmpty())
            continue;
        txtGSMNu->setText(mobile);
        // The result is not needed: after a refusal the loop goes on to the next contact. A
        // DbError, however, leaves the whole method, so the log is not opened and the window is
        // not accepted.
        btnSendClick();
    }
    FSDM->OpenInNotepad(ProgramFolder::resolve(u"Actions\\"_s + LogFile));
    accept();
}
