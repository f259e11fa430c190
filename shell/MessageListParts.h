#pragma once
#include <functional>
#include <QString>

class QCheckBox;
class QPushButton;
class QWidget;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDDSet;

// The message list "Mesaj Listesi" over MESAJ as either base form hosts it (the entry form
// family in the main program, the list form family in the journal-numbering program): the
// list with the names of sender and receiver, the record page's controls, and what saving
// does with a message being read or written. The list shows the user's unread messages (a
// level-7 user sees every message; "Okunanları da Göster" adds the read ones); saving an
// existing one marks it read ("Okudum"); a new one goes to one user or, with "Herkese
// Gönder", to every user in one transaction.
class MessageListParts
{
public:
    // The hosting base form's own steps that saving goes through.
    struct Host
    {
        std::function<bool()> save;    // the base form's save of the record
        std::function<void()> cancel;  // the base form's cancel
        std::function<void()> requery; // the base form's listing
    };

    QCheckBox *CBHepsi = nullptr;
    TDBEdit *DBETarih = nullptr;
    TDBEdit *DBEGonderen = nullptr;
    TDBLookupComboBox *CBAlanAdi = nullptr;
    TDBLookupComboBox *CBAlanKodu = nullptr;
    TDBCheckBox *DBCBOkundu = nullptr;
    QCheckBox *cbAll = nullptr;
    TDBMemo *MemoMesaj = nullptr;
    TDDSet *tUsers = nullptr;

    // The list filter the showing starts with.
    static QString ListFilter(const QString &userCode, int userLevel, bool readOnesToo);

protected:
    // Sets the list up over MESAJ with its lookups and events.
    void setUpMessageList(TDDSet *list);
    // "Okunanları da Göster" at the top of the list page, the record controls into the
    // record panel.
    void buildMessageControls(QWidget *listPage, QWidget *recordPanel, const Host &host);
    // The filter of the showing, unless the opener opened the list already.
    void setStartFilter();
    // The record page's controls for a message being written or read.
    void showMessageState(bool inserting, QPushButton *save);
    // "Kaydet": true when the record was saved (or the message sent to everyone).
    bool saveMessage(const Host &host);

private:
    void sendToEveryone(const Host &host);
    void reopenList(const Host &host);

    TDDSet *m_list = nullptr;
};
