/*
 * Supplies the message list and its record page to a hosting form, which passes its own save,
 * cancel and listing steps in as a Host. setUpMessageList comes first, since the controls are
 * bound to the dataset and the user lookup it sets up; then buildMessageControls, then
 * setStartFilter, which reads the check box made there. showMessageState switches the record page
 * between writing and reading. saveMessage decides by the dataset's state whether a message is
 * marked read, sent to one user or sent to everyone, and lists again afterwards.
 */
#include "MessageListParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "db/SqlConnection.h"
#include "dbcontrols/DBCaption.h"
#include "dbcontrols/TDBCheckBox.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "dbcontrols/TDBMemo.h"
#include "forms/FormActions.h"
#include "forms/FormEditors.h"

using namespace Qt::StringLiterals;

// For user code U1 below level 7 and readOnesToo false this gives ALAN = 'U1' AND OKUNDU=0. An
// empty result means no condition at all.
QString MessageListParts::ListFilter(const QString &userCode, int userLevel, bool readOnesToo)
{
    const QString mine = u"ALAN = "_s + TFSDM::SqlQuote(userCode);
    if (readOnesToo)
        return mine;
    if (userLevel == 7)
        return QString();
    return mine + u" AND OKUNDU=0"_s;
}

void MessageListParts::setUpMessageList(TDDSet *list)
{
    m_list = list;
    list->eTableName = u"MESAJ"_s;
    // ID settles the order of messages with the same TARIH, so the newest stays on top.
    list->eOrder = u"TARIH DESC, ID DESC"_s;
    tUsers = new TDDSet(list, u"tUsers"_s);
    tUsers->eTableName = u"USER"_s;
    tUsers->eColumns = u"KODU,ADI"_s;
    tUsers->eOrder = u"KODU"_s;
    addLookupField(list, "ALANADI", tUsers, "ALAN", "ADI", u"Alan"_s, "KODU", 30);
    addLookupField(list, "GONDERENADI", tUsers, "GONDEREN", "ADI", u"Gönderen"_s, "KODU", 30);
    addLookupField(list, "ALANKODU", tUsers, "ALAN", "KODU", QString(), "KODU", 15).Visible = false;
    // The list shows this shortened copy, cut at 500 characters by OnCalcFields, while the memo on
    // the record page is bound to the full MESAJ.
    list->AddField(u"MESAJC"_s, ColumnType::Text, FieldKind::Calculated, 500).DisplayLabel =
        u"Mesaj"_s;
    list->FieldLabels.insert(u"TARIH"_s, u"Tarih"_s);
    list->FieldLabels.insert(u"OKUNDU"_s, u"Okundu"_s);
    // The names are read again with every listing: a user added meanwhile is named too.
    TDDSet *users = tUsers;
    list->BeforeOpen = [users](TDDSet &) {
        users->Close();
        users->Open();
    };
    // Only stored columns are hidden here. Lookup and calculated fields have another Kind and keep
    // the visibility given above, so ALANKODU stays hidden and MESAJC stays shown.
    list->AfterOpen = [](TDDSet &d) {
        for (int i = 0; i < d.FieldCount(); ++i) {
            TField &f = d.Fields(i);
            if (f.Kind == FieldKind::Data && f.FieldName != "TARIH"_L1 &&
                f.FieldName != "OKUNDU"_L1)
                f.Visible = false;
        }
    };
    list->OnCalcFields = [](TDDSet &d) {
        d.FieldByName(u"MESAJC"_s).SetValue(d.FieldByName(u"MESAJ"_s).AsString().left(500));
    };
    list->OnNewRecord = [users](TDDSet &d) {
        // Has to run before the sender is looked up, because GONDEREN is read from the record it
        // has prepared.
        FSDM->tMesajNewRecord(d);
        // Lookups are read with the rows: a new message names its sender itself.
        const QString sender = d.FieldByName(u"GONDEREN"_s).AsString();
        if (!users->Active())
            users->Open();
        // The loop goes by row number up to FetchedCount, so rows not fetched yet would be missed.
        // When no KODU matches, GONDERENADI is left as it was.
        users->FetchAll();
        for (int row = 0; row < users->FetchedCount(); ++row)
            if (users->ValueAt(row, users->FieldIndex(u"KODU"_s)).toString() == sender)
                d.FieldByName(u"GONDERENADI"_s)
                    .SetValue(users->ValueAt(row, users->FieldIndex(u"ADI"_s)));
    };
}

// Both listPage and recordPanel must already have a QVBoxLayout, as their layouts are cast without
// a test. The check box handler keeps its own copy of host, since it runs long after this call has
// returned; the object itself must live as long as listPage.
void MessageListParts::buildMessageControls(QWidget *listPage, QWidget *recordPanel,
                                            const Host &host)
{
    CBHepsi = new QCheckBox(u"Okunanları da Göster"_s, listPage);
    CBHepsi->setObjectName(u"CBHepsi"_s);
    static_cast<QVBoxLayout *>(listPage->layout())->insertWidget(0, CBHepsi);
    // Ticked: the user's read messages too; cleared: the unread ones again.
    connectGuarded(CBHepsi, &QCheckBox::clicked, listPage, [this, host] {
        m_list->eFilter = u"ALAN = "_s + TFSDM::SqlQuote(FSDM->UserCode);
        if (!CBHepsi->isChecked())
            m_list->eFilter += u" AND OKUNDU=0"_s;
        reopenList(host);
    });

    auto *card = new QWidget(recordPanel);
    card->setObjectName(u"PMesaj"_s);
    auto *g = new QGridLayout(card);
    DBETarih = new TDBEdit(card);
    DBETarih->setObjectName(u"DBETarih"_s);
    DBETarih->bind(m_list, u"TARIH"_s);
    DBETarih->setReadOnly(true);
    DBEGonderen = new TDBEdit(card);
    DBEGonderen->setObjectName(u"DBEGonderen"_s);
    DBEGonderen->bind(m_list, u"GONDERENADI"_s);
    DBEGonderen->setReadOnly(true);
    addCaptionedEditor(g, 0, u"Tarih"_s, DBETarih, u"LTarih"_s);
    addCaptionedEditor(g, 1, u"Gönderen"_s, DBEGonderen, u"LGonderen"_s);
    // The receiver by name or by code: both boxes store ALAN, so each follows the other.
    auto *receiver = new QWidget(card);
    auto *rl = new QHBoxLayout(receiver);
    rl->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        // A reference to the member pointer, so the assignment in the loop sets CBAlanAdi and
        // CBAlanKodu themselves.
        TDBLookupComboBox *&box;
        const char *name, *shown;
        int stretch;
    } boxes[] = {{CBAlanAdi, "CBAlanAdi", "ADI", 2}, {CBAlanKodu, "CBAlanKodu", "KODU", 1}};
    for (const auto &b : boxes) {
        b.box = new TDBLookupComboBox(receiver);
        b.box->setObjectName(QLatin1String(b.name));
        b.box->setKeyFieldNames(u"KODU"_s);
        b.box->setListFieldNames(QLatin1String(b.shown));
        b.box->setListSource(tUsers);
        b.box->bind(m_list, u"ALAN"_s);
        rl->addWidget(b.box, b.stretch);
    }
    addCaptionedEditor(g, 2, u"Alan"_s, receiver, u"LAlan"_s);
    auto *checks = new QWidget(card);
    auto *cl = new QHBoxLayout(checks);
    cl->setContentsMargins(0, 0, 0, 0);
    DBCBOkundu = new TDBCheckBox(checks);
    DBCBOkundu->setText(u"&Okundu"_s);
    DBCBOkundu->setObjectName(u"DBCBOkundu"_s);
    DBCBOkundu->bind(m_list, u"OKUNDU"_s);
    cbAll = new QCheckBox(u"Herkese Gönder"_s, checks);
    cbAll->setObjectName(u"cbAll"_s);
    cl->addWidget(DBCBOkundu);
    cl->addWidget(cbAll);
    cl->addStretch(1);
    g->addWidget(checks, 3, 1);
    MemoMesaj = new TDBMemo(card);
    MemoMesaj->setObjectName(u"MemoMesaj"_s);
    MemoMesaj->bind(m_list, u"MESAJ"_s);
    // Tab goes on to the buttons: a message has no use for tab characters.
    MemoMesaj->setTabChangesFocus(true);
    // The memo spans both grid columns, and its row alone has a stretch, so it takes the spare
    // height of the card.
    g->addWidget(MemoMesaj, 4, 0, 1, 2);
    g->setRowStretch(4, 1);
    static_cast<QVBoxLayout *>(recordPanel->layout())->insertWidget(0, card, 1);
}

// Reads CBHepsi, so buildMessageControls must have run.
void MessageListParts::setStartFilter()
{
    // The opener may have started a new message already; a list it opened keeps its filter.
    if (FSDM && !m_list->Active())
        m_list->eFilter = ListFilter(FSDM->UserCode, FSDM->UserLevel, CBHepsi->isChecked());
}

void MessageListParts::showMessageState(bool inserting, QPushButton *save)
{
    // The receiver can be chosen only while the message is being written; on an existing message
    // both boxes just show it.
    for (TDBLookupComboBox *box : {CBAlanAdi, CBAlanKodu})
        box->setReadOnly(!inserting);
    DBCBOkundu->setVisible(!inserting);
    // The user does not tick this box: saveMessage sets OKUNDU when an existing message is saved.
    DBCBOkundu->setReadOnly(true);
    // Cleared at each change of state, so that a tick left from one message does not send the next
    // one to everyone.
    cbAll->setChecked(false);
    cbAll->setVisible(inserting);
    MemoMesaj->setReadOnly(!inserting);
    save->setText(inserting ? u"Gönder"_s : u"Okudum"_s);
}

// Cancel drops a record still being written or edited before the dataset is closed; the host then
// lists again with the filter m_list has at that moment.
void MessageListParts::reopenList(const Host &host)
{
    m_list->Cancel();
    m_list->Close();
    host.requery();
}

bool MessageListParts::saveMessage(const Host &host)
{
    // A dataset in neither Edit nor Insert state falls through to host.save() with nothing changed
    // here.
    if (m_list->State() == DataSetState::Edit) {
        m_list->FieldByName(u"OKUNDU"_s).SetValue(true);
    } else if (m_list->State() == DataSetState::Insert) {
        if (cbAll->isChecked()) {
            // When sending fails this call throws, having already listed again and cancelled the
            // form, so the two steps below run only after a commit.
            sendToEveryone(host);
            host.cancel();
            reopenList(host);
            return true;
        }
        // Checked only for a message to one user, as "Herkese Gönder" needs no receiver. Returning
        // here leaves the new record open with its text, so the user can pick one and save again.
        if (m_list->FieldByName(u"ALAN"_s).AsString().isEmpty()) {
            FSDM->ShowError(u"Lütfen Mesajı ALacak Olanın Adını Giriniz."_s);
            return false;
        }
    }
    // A refused save leaves the record and the list as they stand, because listing again would
    // cancel what was typed.
    if (!host.save())
        return false;
    reopenList(host);
    return true;
}

void MessageListParts::sendToEveryone(const Host &host)
{
    // Taken before Cancel, which discards the new record holding the text.
    const QString text = m_list->FieldByName(u"MESAJ"_s).AsString();
    m_list->Cancel();
    tUsers->Close();
    tUsers->Open();
    // The codes are gathered before the first Append, because OnNewRecord uses tUsers too and the
    // sending loop must not depend on its current row.
    QStringList codes;
    for (tUsers->First(); !tUsers->Eof(); tUsers->Next())
        codes << tUsers->FieldByName(u"KODU"_s).AsString();
    // Every user gets the message or none does.
    try {
        // Declared inside the try block, so it is destroyed before the handler runs and the list
        // is read after the rollback. With three users there are three Posts and one commit.
        DbTransaction tx(FSDM->DB);
        for (const QString &code : std::as_const(codes)) {
            // Append raises OnNewRecord, so each copy gets its own prepared record before receiver
            // and text are set.
            m_list->Append();
            m_list->FieldByName(u"ALAN"_s).SetValue(code);
            m_list->FieldByName(u"MESAJ"_s).SetValue(text);
            m_list->Post();
        }
        tx.commit();
    } catch (...) {
        // The rows the dataset holds are those of the undone statements.
        reopenList(host);
        host.cancel();
        // Passed on so that saveMessage does not return true for a message nobody received.
        throw;
    }
}
