/*
 * Drives the making of a branch's year-end closing voucher and the new year's opening voucher,
 * leaving the ledger work to Closings::YearEnd. The first two buttons each fill one panel from the
 * settings and show it in place of the other; the create button inside that panel then reads its
 * values back from the widgets, so a panel has to be filled before its create button is used. The
 * opening side also opens the previous year's company by the typed name, to read the closing
 * voucher or to report accounts that have no counterpart here. The counter of the last voucher
 * written is kept in m_lastVoucher.
 */
#include "TFAcKapanis.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Closings.h"
#include "TFSDM.h"
#include "books/DesignedReports.h"
#include "dm/SiblingCompany.h"
#include "forms/FormActions.h"
#include "text/WorkstationLocale.h"
#include "ui/DateEdit.h"

using namespace Qt::StringLiterals;

namespace {

QLineEdit *lineEdit(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

// An editable field gets the calendar popup and a read-only one does not. The format is for
// display; the handlers exchange QDate values with the field, so the workstation's date order
// doesn't affect them.
QDateEdit *dateEdit(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new DateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setCalendarPopup(!readOnly);
    e->setReadOnly(readOnly);
    e->setDisplayFormat(WorkstationLocale::shortDateFormat());
    return e;
}

// Reads a date of the "Muhasebe" settings as dd.MM.yyyy. Text that doesn't parse, such as
// "2005-01-01" or a blank, gives `def` instead, so `def` itself must be a valid date in that form.
QDate settingDate(const QString &key, const QString &def)
{
    const QDate d =
        QDate::fromString(FSDM->GetSetting(u"Muhasebe"_s, key, def).trimmed(), u"dd.MM.yyyy"_s);
    return d.isValid() ? d : QDate::fromString(def, u"dd.MM.yyyy"_s);
}

} // namespace

// The fields created with `true` are read-only: BitBtn1Click and BitBtn2Click fill them, and the
// user can change just the others. The closing date is read-only while the opening date can be
// edited, and the opening date also decides which closing voucher BitBtn3Click looks for.
TFAcKapanis::TFAcKapanis()
{
    setObjectName(u"FAcKapanis"_s);
    tSilinen.setObjectName(u"tSilinen"_s);
    setWindowTitle(u"Açılış ve Kapanış Fişleri Hazırlama Formu"_s);
    BtnPost->hide();
    QVBoxLayout *client = clientLayout();

    auto *top = new QHBoxLayout;
    BitBtn1 = new QPushButton(u"Açılış Fişi Parametreleri"_s, Panel3);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn2 = new QPushButton(u"Kapanış Fişi Parametreleri"_s, Panel3);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    top->addWidget(BitBtn1);
    top->addWidget(BitBtn2);
    client->addLayout(top);
    LDurum = new QLabel(u"Durum"_s, Panel3);
    LDurum->setObjectName(u"LDurum"_s);
    LBilgi = new QLabel(u"Lütfen Yapacağınız İşlem Türünü Seçiniz"_s, Panel3);
    LBilgi->setObjectName(u"LBilgi"_s);
    client->addWidget(LDurum);
    client->addWidget(LBilgi);

    GA = new QGroupBox(u"Oluşturulacak Açılış Fişi Bilgileri "_s, Panel3);
    GA->setObjectName(u"GA"_s);
    auto *ga = new QFormLayout(GA);
    EAFisTuru = lineEdit(GA, "EAFisTuru", true);
    DAFisTarihi = dateEdit(GA, "DAFisTarihi", false);
    EAFisAciklama = lineEdit(GA, "EAFisAciklama", true);
    EASube = lineEdit(GA, "EASube", true);
    EASatirAciklama = lineEdit(GA, "EASatirAciklama", false);
    EASirket = lineEdit(GA, "EASirket", false);
    ga->addRow(u"Fiş Türü"_s, EAFisTuru);
    ga->addRow(u"Fiş Tarihi"_s, DAFisTarihi);
    ga->addRow(u"Fiş Açıklaması"_s, EAFisAciklama);
    ga->addRow(u"Şube Bilgisi"_s, EASube);
    ga->addRow(u"Satir Açıklaması"_s, EASatirAciklama);
    ga->addRow(u"Kapanış Fişinin Alınacağı Şirket"_s, EASirket);
    BitBtn3 = new QPushButton(u"Muhasebe &Fişini Oluştur"_s, GA);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    btnDegisenHesaplarRaporu = new QPushButton(u"Silinen &Hesaplar Raporu"_s, GA);
    btnDegisenHesaplarRaporu->setObjectName(u"btnDegisenHesaplarRaporu"_s);
    auto *gaButtons = new QHBoxLayout;
    gaButtons->addWidget(BitBtn3);
    gaButtons->addWidget(btnDegisenHesaplarRaporu);
    ga->addRow(gaButtons);
    client->addWidget(GA);

    GK = new QGroupBox(u"Oluşturulacak Kapanış Fişi Bilgileri "_s, Panel3);
    GK->setObjectName(u"GK"_s);
    auto *gk = new QFormLayout(GK);
    EKFisTuru = lineEdit(GK, "EKFisTuru", true);
    DKFisTarihi = dateEdit(GK, "DKFisTarihi", true);
    EKFisAciklama = lineEdit(GK, "EKFisAciklama", true);
    EKSube = lineEdit(GK, "EKSube", true);
    EKSatirAciklama = lineEdit(GK, "EKSatirAciklama", false);
    gk->addRow(u"Fiş Türü"_s, EKFisTuru);
    gk->addRow(u"Fiş Tarihi"_s, DKFisTarihi);
    gk->addRow(u"Fiş Açıklaması"_s, EKFisAciklama);
    gk->addRow(u"Şube Bilgisi"_s, EKSube);
    gk->addRow(u"Satır Açıklaması"_s, EKSatirAciklama);
    BitBtn4 = new QPushButton(u"Muhasebe &Fişini Oluştur"_s, GK);
    BitBtn4->setObjectName(u"BitBtn4"_s);
    gk->addRow(BitBtn4);
    client->addWidget(GK);
    // Both panels start hidden, so neither create button can be reached before BitBtn1 or BitBtn2
    // has filled its fields.
    GA->hide();
    GK->hide();

    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFAcKapanis::BitBtn1Click);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFAcKapanis::BitBtn2Click);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &TFAcKapanis::BitBtn3Click);
    connectGuarded(BitBtn4, &QPushButton::clicked, this, &TFAcKapanis::BitBtn4Click);
    connectGuarded(btnDegisenHesaplarRaporu, &QPushButton::clicked, this,
                   &TFAcKapanis::btnDegisenHesaplarRaporuClick);
}

void TFAcKapanis::FormShow()
{
    TFSimple::FormShow();
    BitBtn1->setFocus();
}

QString TFAcKapanis::branchText() const
{
    return FSDM->UserBranchCode + u": "_s + FSDM->UserBranchName;
}

// Takes the four characters from position 6, which is the year when the setting is written
// dd.MM.yyyy: "01.01.2004" gives "2004". The text is cut without being parsed, so another date
// layout would put the wrong characters into the line descriptions.
QString TFAcKapanis::periodYear() const
{
    return FSDM->GetSetting(u"Muhasebe"_s, u"Donem baslangic tarihi"_s, u"01.01.2004"_s).mid(6, 4);
}

void TFAcKapanis::setStatus(const QString &text)
{
    LDurum->setText(text);
    TFSDM::ShowStatusText(text);
}

// Prepares the opening panel and writes nothing to the ledger. Pressing the button again resets
// the fields, including a company name or line text the user has typed.
void TFAcKapanis::BitBtn1Click()
{
    FSDM->ShowInfo(u"Bu işleme başlamadan önce Konfigürasyon Bölümünde \r <Dovizli hesaplara "
                   "Döviz Girisi Zorunlu> parametresini <0> yapınız..."_s);
    const QString branch = FSDM->UserBranchCode;
    EAFisTuru->setText(u"ACILIS"_s);
    EASatirAciklama->setText(periodYear() + u" Yili Acilis Fisi"_s);
    DAFisTarihi->setDate(settingDate(u"Donem baslangic tarihi"_s, u"01.01.2004"_s));
    EAFisAciklama->setText(Closings::YearEnd::OpeningDescription(branch));
    EASube->setText(branchText());
    // The company this one was opened as; the user writes the previous year's over it.
    QString current;
    // On a server the company is known by its database name from the ini file; otherwise it is the
    // database file's name without folder and last extension, so "/data/OMK2005.fdb" gives
    // "OMK2005".
    if (FSDM->DB.kind() == DbKind::Server)
        current = FSDM->ReadDatabaseIni(u"SQL Server Params"_s, u"Database Name"_s, u"OMK"_s);
    else
        current = QFileInfo(FSDM->DB.settings().filePath).completeBaseName();
    EASirket->setText(u"["_s + current + u"]"_s);
    LBilgi->hide();
    GK->hide();
    GA->show();
    EASatirAciklama->setFocus();
}

// Prepares the closing panel in the same way, with the date taken from the end of the period
// instead of its start.
void TFAcKapanis::BitBtn2Click()
{
    FSDM->ShowInfo(u"Bu işleme başlamadan önce Konfigürasyon Bölümünde \r <Dovizli hesaplara "
                   "Döviz Girisi Zorunlu> parametresini <0> yapınız..."_s);
    const QString branch = FSDM->UserBranchCode;
    EKSatirAciklama->setText(periodYear() + u" Yili Kapanis Fisi"_s);
    EKFisTuru->setText(u"MAHSUP"_s);
    DKFisTarihi->setDate(settingDate(u"Donem bitis tarihi"_s, u"31.12.2004"_s));
    EKFisAciklama->setText(Closings::YearEnd::ClosingDescription(branch));
    EKSube->setText(branchText());
    LBilgi->hide();
    GA->hide();
    GK->show();
    EKSatirAciklama->setFocus();
}

void TFAcKapanis::BitBtn4Click()
{
    const QString branch = FSDM->UserBranchCode;
    if (branch.isEmpty()) {
        FSDM->ShowWarning(u"Şube seçilmeden kapanış fişi oluşturulamaz!"_s);
        return;
    }
    if (!FSDM->AskYesNo(u"Kapanış Fişi Otomatik Olarak Hazırlanacaktır.Eminmisiniz?"_s))
        return;
    // No date is passed, so a closing voucher of this description blocks a second one whatever its
    // date.
    if (const auto found = Closings::YearEnd::Find(FSDM->DB, branch, EKFisAciklama->text())) {
        FSDM->ShowWarning(Closings::YearEnd::AlreadyMadeText(*found, true));
        return;
    }
    if (EKSatirAciklama->text().trimmed().isEmpty()) {
        FSDM->ShowWarning(u"Satır Açıklaması Bilgisini Giriniz..."_s);
        return;
    }
    // Declared before the first setStatus so that the status is cleared on every way out: success,
    // a "no" to the question below, or an exception from the ledger calls.
    struct ClearStatus
    {
        TFAcKapanis *f;
        ~ClearStatus() { f->setStatus(QString()); }
    } clear{this};
    setStatus(u"Mizan Kontrol Ediliyor.Lütfen Bekleyiniz."_s);
    // A difference is a question and not a refusal: totals of 1000.00 and 1000.01 are outside the
    // 0.009 tolerance, and the user may still go on with a closing voucher that carries the
    // balance.
    if (Closings::YearEnd::LedgerBalanced(FSDM->DB, branch))
        setStatus(u"Mizan Borç-Alacak Toplamları Eşit.Kapanış Fişi Hazırlanacaktır.Lütfen "
                  "Bekleyiniz...."_s);
    else if (!FSDM->AskYesNo(u"Mizanın Borç-Alacak Toplamları Tutmamaktadır. Hazırlanacak "
                             "Kapanış Fişi Bakiye Verecektir.\r Kapanış Fişi Buna Rağmen "
                             "Hazırlansın mı ?"_s))
        return;
    // The sums cover FSDM's period while the voucher's date comes from the panel. If the call
    // throws, m_lastVoucher keeps its earlier value and the success message is not shown.
    m_lastVoucher = Closings::YearEnd::WriteClosing(branch, FSDM->PeriodStart, FSDM->PeriodEnd,
                                                    DKFisTarihi->date(), EKFisTuru->text(),
                                                    EKSatirAciklama->text());
    FSDM->ShowInfo(u"Kapanış Fişi Başarıyla Hazırlandı."_s);
}

// The checks that need just this company run first, so the previous company is not opened for a
// request that would be refused anyway.
void TFAcKapanis::BitBtn3Click()
{
    const QString branch = FSDM->UserBranchCode;
    if (branch.isEmpty()) {
        FSDM->ShowWarning(u"Şube seçilmeden açılış fişi oluşturulamaz!"_s);
        return;
    }
    if (!FSDM->AskYesNo(u"Acılış Fişi Otomatik Olarak Hazırlanacaktır.Eminmisiniz?"_s))
        return;
    if (const auto found = Closings::YearEnd::Find(FSDM->DB, branch, EAFisAciklama->text())) {
        FSDM->ShowWarning(Closings::YearEnd::AlreadyMadeText(*found, false));
        return;
    }
    if (EASatirAciklama->text().trimmed().isEmpty()) {
        FSDM->ShowWarning(u"Satır Açıklaması Bilgisini Giriniz..."_s);
        return;
    }
    // Must outlive the WriteOpening call below, which still reads the closing lines through its
    // connection.
    SiblingCompany previous(FSDM->DB, EASirket->text());
    const QDate date = DAFisTarihi->date();
    // The closing voucher must be dated the day before the opening: an opening of 01.01.2005 looks
    // for a closing of 31.12.2004. Changing the opening date therefore moves the search, and a
    // closing voucher of another date is reported as not found.
    const auto closing = Closings::YearEnd::Find(
        previous.DB(), branch, Closings::YearEnd::ClosingDescription(branch), date.addDays(-1));
    if (!closing) {
        FSDM->ShowWarning(u"Seçilen Şirkete Ait Kapanış Fişi Bulunamadı.\rÖnce Kapanış Fişini "
                          "Kontrol Ediniz..."_s);
        return;
    }
    if (!FSDM->AskYesNo(closing->number + u" Fiş Numaralı "_s + closing->description +
                        u" Açıklamalı Muhasebe Fişinden AÇILIŞ Fişi Düzenlenecek.Eminmisiniz ?"_s))
        return;
    struct ClearStatus
    {
        TFAcKapanis *f;
        ~ClearStatus() { f->setStatus(QString()); }
    } clear{this};
    m_lastVoucher = Closings::YearEnd::WriteOpening(previous.DB(), *closing, branch, date,
                                                    EASatirAciklama->text());
    FSDM->ShowInfo(u"Açılış Fişi Başarıyla Hazırlandı."_s);
}

// Lists the accounts of the previous company's closing voucher whose codes are missing here, the
// same codes that make WriteOpening refuse. It writes no voucher, and it accepts an empty branch,
// which stands for all branches.
void TFAcKapanis::btnDegisenHesaplarRaporuClick()
{
    const QString name = EASirket->text().trimmed();
    if (name.isEmpty()) {
        FSDM->ShowWarning(u"Kapanış fişinin alınacağı şirket seçilmeden silinen hesaplar raporu "
                          "alınamaz!"_s);
        return;
    }
    SiblingCompany previous(FSDM->DB, name);
    const QString branch = FSDM->UserBranchCode;
    // Checked on its own so that an empty list further down means that no account is missing, and
    // not that there was no closing voucher to compare.
    if (!Closings::YearEnd::HasClosing(previous.DB(), branch)) {
        FSDM->ShowWarning(u"Kapanış fişi bulunamadı!"_s);
        return;
    }
    const auto missing = Closings::YearEnd::MissingAccounts(previous.DB(), FSDM->DB, branch);
    if (missing.isEmpty()) {
        FSDM->ShowInfo(u"Silinen hesap kaydı bulunamadı."_s);
        return;
    }
    if (!DesignedReports::Available()) {
        // Without the report windows the list is shown.
        QStringList lines;
        for (const auto &[code, accountName] : missing)
            lines << code + u"  "_s + accountName;
        FSDM->ShowInfo(u"Silinen Hesaplar (SilHesap.FRF):\n"_s + lines.join(u"\n"_s));
        return;
    }
    // The rows come from two databases: the report reads them back as bound values, in order.
    QStringList rows;
    // The query is a member used again on each press, so it is closed before its parameters and
    // text are replaced.
    tSilinen.Close();
    for (qsizetype i = 0; i < missing.size(); ++i) {
        const QString n = QString::number(i);
        // Each account becomes one SELECT with its own numbered parameters: the second row reads
        // "SELECT 1 AS SIRA" with :K1 and :A1. Binding keeps quotes in account names out of the
        // SQL text, and the casts give the columns a type that bare parameters lack.
        rows << u"SELECT %1 AS SIRA, CAST(:K%1 AS VARCHAR(60)) AS SILINENKOD, "
                "CAST(:A%1 AS VARCHAR(120)) AS ACIKLAMA"_s.arg(n);
        tSilinen.SetParam(u"K"_s + n, missing[i].first);
        tSilinen.SetParam(u"A"_s + n, missing[i].second);
    }
    // UNION ALL promises no row order, so SIRA restores the order of the list. The early return on
    // an empty list matters here too, as the inner query would otherwise have no SELECT at all.
    tSilinen.CommandText = u"SELECT SILINENKOD, ACIKLAMA FROM ("_s + rows.join(u" UNION ALL "_s) +
                           u") S ORDER BY SIRA"_s;
    tSilinen.Open();
    DesignedReports::Run(DesignedReports::Kind::Older, u"SilHesap.FRF"_s, {&tSilinen});
}
