#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class TFSDM;

// The login "Sarvona Login": a user code and a password checked against USER; a successful
// check fills the login state of the shared data module. Closed without a successful login,
// it asks the program to end (Forms::ProgramEnding; the main window ends on it).
//
// Keys: Enter is "&Ok" (in the code field it only moves to the password), Escape is
// "&Cancel"; typed characters, Backspace and Tab reach the fields, every other key (arrows,
// Delete, Alt+F4...) is swallowed.
class TFLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TFLogin(QWidget *parent = nullptr);
    ~TFLogin() override;

    QLineEdit *EUserKodu = nullptr;
    QLineEdit *ESifre = nullptr;
    QPushButton *BitBtn1 = nullptr; // "&Ok"
    QPushButton *BitBtn2 = nullptr; // "&Cancel"

    // Set by a successful check, cleared when the dialog shows.
    static inline bool LoginSucceeded = false;

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormClose();
    // Makes the first user "S" of an empty USER table with a password typed twice; false
    // when the user gave up (nothing is then made). `password` receives the chosen one.
    bool createFirstUser(TFSDM &sdm, QString *password);
    // A new password typed twice and capitalised; false when the user gave up.
    bool choosePassword(TFSDM &sdm, QString *password);
};
