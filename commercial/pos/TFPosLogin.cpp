/*
 * Asks who sells and from where before a sale starts. Each showing empties the earlier choice and
 * fills the three pickers from the database; the OK button checks the password and only then
 * writes the user into FSDM and the branch and warehouse into PosSale. The dialog ends with 1
 * after a login and with 2 after a confirmed leaving.
 */
#include "TFPosLogin.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "PosSale.h"
#include "TFSDM.h"
#include "login/UserPasswords.h"
#include "forms/FormShowing.h"

using namespace Qt::StringLiterals;

namespace {

// A picker of (key, shown) rows of a query, nothing chosen.
void posLoginFill(QComboBox *box, const QString &sql)
{
    box->clear();
    QSqlQuery q = FSDM->DB.exec(sql);
    // A row without a shown text appears under its key, so a user A1 with an empty ADI reads A1.
    // The key travels as item data, which is what currentData returns later.
    while (q.next())
        box->addItem(q.value(1).toString().isEmpty() ? q.value(0).toString()
                                                     : q.value(1).toString(),
                     q.value(0));
    // Qt selects the first row added to an empty box; -1 takes that back, and BtnPostClick relies
    // on it to notice a missing choice.
    box->setCurrentIndex(-1);
}

QComboBox *posLoginPicker(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    return box;
}

} // namespace

TFPosLogin::TFPosLogin(QWidget *parent) : TFSimple(parent)
{
    setObjectName(u"FPosLogin"_s);
    setWindowTitle(u"Sisteme Giriş"_s);
    EKullanici = posLoginPicker(Panel3, "EKullanici");
    ESifre = new QLineEdit(Panel3);
    ESifre->setObjectName(u"ESifre"_s);
    ESifre->setEchoMode(QLineEdit::Password);
    EDepo = posLoginPicker(Panel3, "EDepo");
    ESube = posLoginPicker(Panel3, "ESube");
    formLayout()->addRow(u"Kullanıcı Kodu"_s, EKullanici);
    formLayout()->addRow(u"Şifresi"_s, ESifre);
    formLayout()->addRow(u"Satış Deposu"_s, EDepo);
    formLayout()->addRow(u"Satış Şubesi"_s, ESube);
    BtnPost->setText(u"&Tamam"_s);
    resize(380, 230);
}

void TFPosLogin::FormShow()
{
    TFSimple::FormShow();
    ESifre->clear();
    // Reset before anything is chosen, so that leaving the dialog cannot keep the branch or
    // warehouse of an earlier login.
    PosSale::PosBranchCode.clear();
    PosSale::PosWarehouseId = 0;
    posLoginFill(EKullanici, u"SELECT KODU,ADI FROM [USER] ORDER BY KODU"_s);
    posLoginFill(EDepo, u"SELECT DEPOID,DEPOADI FROM DEPO ORDER BY DEPOADI"_s);
    posLoginFill(ESube, u"SELECT SUBEKODU,SUBEADI FROM SUBELER ORDER BY SUBEKODU"_s);
    if (!FSDM->UserBranchCode.isEmpty()) {
        ESube->setCurrentIndex(ESube->findData(FSDM->UserBranchCode));
        ESube->setEnabled(false);
    }
    EKullanici->setFocus(Qt::OtherFocusReason);
}

void TFPosLogin::BtnPostClick()
{
    TFSDM &sdm = *FSDM;
    if (EKullanici->currentIndex() < 0) {
        EKullanici->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A missing warehouse or branch only moves the focus on; the password is not checked until all
    // three pickers have a choice.
    if (EDepo->currentIndex() < 0 || ESube->currentIndex() < 0) {
        focusNextControl(this);
        return;
    }
    const QString code = EKullanici->currentData().toString();
    QSqlQuery q =
        sdm.DB.exec(u"SELECT SIFRESI,GRUBU,YETKISI,ADI FROM [USER] WHERE KODU=?"_s, {code});
    // next() has to come first: it steps onto the row, and without a row the value is not read. An
    // unknown user and a wrong password get the same message.
    if (!q.next() || !UserPasswords::matches(q.value(0).toString(), ESifre->text())) {
        ESifre->clear();
        ESifre->setFocus(Qt::OtherFocusReason);
        sdm.ShowError(u"Şifreniz Hatalı"_s);
        return;
    }
    sdm.UserCode = code;
    // A user without GRUBU forms a group of its own, under its user code.
    sdm.GroupCode = q.value(1).toString().isEmpty() ? code : q.value(1).toString();
    sdm.UserLevel = q.value(2).toInt();
    sdm.UserName = q.value(3).toString();
    sdm.UserPassword = ESifre->text();
    PosSale::PosBranchCode = ESube->currentData().toString();
    PosSale::PosWarehouseId = EDepo->currentData().toLongLong();
    done(1);
}

void TFPosLogin::BtnVazgecClick()
{
    if (!FSDM->AskYesNo(u"Program Kapanacaktır ; Emin misiniz ?"_s))
        return;
    // Set only after the yes and before done, so the flag already stands when the dialog's run
    // returns.
    Forms::ProgramEnding = true;
    done(2);
}
