#pragma once
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QStringList>

using namespace Qt::StringLiterals;

class QCompleter;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The period choice of the trial balance, the books and the statements: "Genel", "Aylık"
// (the picked month's first to last day) and "Tarih Aralıklı"; each shows only its own panel.
class PeriodChoice : public QWidget
{
    Q_OBJECT
public:
    enum Kind { General, Monthly, Range };
    explicit PeriodChoice(const QString &monthCaption, QWidget *parent = nullptr);

    QRadioButton *RBGenel = nullptr;
    QRadioButton *RBAylik = nullptr;
    QRadioButton *RBTarihAralikli = nullptr;
    QWidget *PAylik = nullptr;
    QWidget *PTarih = nullptr;
    QDateEdit *DTPAy = nullptr;
    QLineEdit *EAyAdi = nullptr;
    QDateEdit *DTPIlkTarih = nullptr;
    QDateEdit *DTPSonTarih = nullptr;

    // The month picker at the period start, "İlk Tarih" on the first day of its month,
    // "Son Tarih" at the period end; "Genel" checked.
    void init(const QDate &periodStart, const QDate &periodEnd);
    Kind kind() const;
    // The first and last day; "Genel" gives the two dates given for it (invalid: all dates).
    QDate first(const QDate &general) const;
    QDate last(const QDate &general) const;
    // The period part of a condition line: "Genel" gives generalText, "Aylık" "Yıl: y, Ay: m",
    // "Tarih Aralıklı" rangePrefix + first + " .. " + last.
    QString conditionPart(const QString &generalText, const QString &rangePrefix) const;

private:
    void showPanels();
};

// An account code chosen from the chart (code and name), with the name beside it. The
// list is HESAP, ordered by code, within the given condition. With a name list the name
// beside it is a second list, ordered by name: choosing in either shows the same account
// in the other.
class AccountPicker : public QComboBox
{
    Q_OBJECT
public:
    explicit AccountPicker(QWidget *parent = nullptr);
    QLabel *NameLabel = nullptr;
    QComboBox *NameList = nullptr;
    // Puts a name list in the place of the name label; load() fills it.
    QComboBox *addNameList(const QString &objectName);
    // Fills the list; the condition is on HESAP (empty: all accounts).
    void load(const QString &condition, const QString &table = u"HESAP"_s);
    QString code() const;
    void setCode(const QString &code);
    QString accountName() const;

private:
    void showInNameList();
};

// An account picker named `name` on a row of `form` captioned `label`, its name beside it.
AccountPicker *addAccountRow(QWidget *parent, QFormLayout *form, const QString &name,
                             const QString &label);

// The branch of the vouchers: a list of SUBELER by name with an empty first row, and the
// "Sil" button that clears it.
class BranchPicker : public QWidget
{
    Q_OBJECT
public:
    explicit BranchPicker(QWidget *parent = nullptr);
    QComboBox *Combo = nullptr;
    QPushButton *BtnSil = nullptr;
    void load();
    QString code() const;
    QString name() const;
    void setCode(const QString &code);
    // A user bound to a branch: that branch, and neither the list nor "Sil" can change it.
    void bindToUser(const QString &userBranchCode);
signals:
    void touched();
};

// "Çıktı Şekli": the outputs as radio buttons (index in the given order); "Lazer" is
// enabled only while the designed reports can run.
class OutputChoice : public QGroupBox
{
    Q_OBJECT
public:
    OutputChoice(const QString &caption, const QStringList &items, QWidget *parent = nullptr);
    int index() const;
    void setIndex(int index);
    QList<QRadioButton *> Buttons;
};

// F2 in the edit lists the accounts (code and name, ordered by code, within the condition);
// the chosen account's code goes into the edit.
class AccountListKey : public QObject
{
    Q_OBJECT
public:
    AccountListKey(QLineEdit *edit, const QString &condition);
    QCompleter *Completer = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    QString m_condition;
};

// Tab and Enter go through the window's controls in the order its layout shows them (rows of
// a form, then the controls below), not in the order they were made; returns the first.
QWidget *FollowLayoutOrder(QWidget *window);

// The condition of the accounts a branch-bound user may pick.
QString UserAccountCondition(const QString &userBranchCode);

// "&Muhasebe Fişleri" of the journal-numbering windows: the kind, date, description, number
// and journal number of one voucher, shown, not typed into.
class JournalVoucherGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit JournalVoucherGroup(QWidget *parent = nullptr);
    QLineEdit *EFisTuru = nullptr;
    QLineEdit *EFisTarihi = nullptr;
    QLineEdit *EFisAciklamasi = nullptr;
    QLineEdit *EFisNo = nullptr;
    QLineEdit *EYevNo = nullptr;

    // Shows the voucher of FIS that comes first in `order` among those of `condition`; leaves
    // the fields as they are when there is none.
    void showVoucher(const QString &condition, const QString &order);
};

// A read-only edit of a window that is shown, not typed into: Enter and Tab pass it by.
QLineEdit *ShownEdit(const QString &name, QWidget *parent);
