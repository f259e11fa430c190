#include "TFMesaj.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ShellHooks.h"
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

TFMesaj::TFMesaj() : TFStdDev(nullptr, u"FMesaj"_s)
{
    setWindowTitle(u"Mesaj Listesi"_s);
    tDBG->eTableName = u"MESAJ"_s;
    tDBG->eOrder = u"TARIH DESC, ID DESC"_s;
    tUsers = new TDDSet(tDBG, u"tUsers"_s);
    tUsers->eTableName = u"USER"_s;
    tUsers->eColumns = u"KODU,ADI"_s;
    tUsers->eOrder = u"KODU"_s;
    addLookupField(tDBG, "ALANADI", tUsers, "ALAN", "ADI", u"Alan"_s, "KODU", 30);
    addLookupField(tDBG, "GONDERENADI", tUsers, "GONDEREN", "ADI", u"Gönderen"_s, "KODU", 30);
    addLookupField(tDBG, "ALANKODU", tUsers, "ALAN", "KODU", QString(), "KODU", 15).Visible = false;
    tDBG->AddField(u"MESAJC"_s, ColumnType::Text, FieldKind::Calculated, 500).DisplayLabel =
        u"Mesaj"_s;
    tDBG->FieldLabels.insert(u"TARIH"_s, u"Tarih"_s);
    tDBG->FieldLabels.insert(u"OKUNDU"_s, u"Okundu"_s);
    // The names are read again with every listing: a user added meanwhile is named too.
    tDBG->BeforeOpen = [this](TDDSet &) {
        tUsers->Close();
        tUsers->Open();
    };
    tDBG->AfterOpen = [](TDDSet &d) {
        for (int i = 0; i < d.FieldCount(); ++i) {
            TField &f = d.Fields(i);
            if (f.Kind == FieldKind::Data && f.FieldName != "TARIH"_L1 &&
                f.FieldName != "OKUNDU"_L1)
                f.Visible = false;
        }
    };
    tDBG->OnCalcFields = [](TDDSet &d) {
        d.FieldByName(u"MESAJC"_s).SetValue(d.FieldByName(u"MESAJ"_s).AsString().left(500));
    };
    tDBG->OnNewRecord = [this](TDDSet &d) {
        FSDM->tMesajNewRecord(d);
        // Lookups are read with the rows: a new message names its sender itself.
        const QString sender = d.FieldByName(u"GONDEREN"_s).AsString();
        if (!tUsers->Active())
            tUsers->Open();
        tUsers->FetchAll();
        for (int row = 0; row < tUsers->FetchedCount(); ++row)
            if (tUsers->ValueAt(row, tUsers->FieldIndex(u"KODU"_s)).toString() == sender)
                d.FieldByName(u"GONDERENADI"_s)
                    .SetValue(tUsers->ValueAt(row, tUsers->FieldIndex(u"ADI"_s)));
    };
    SetListDataSet(tDBG);

    CBHepsi = new QCheckBox(u"Okunanları da Göster"_s, TSG);
    CBHepsi->setObjectName(u"CBHepsi"_s);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, CBHepsi);
    connectGuarded(CBHepsi, &QCheckBox::clicked, this, [this] { CBHepsiClick(); });

    auto *card = new QWidget(Panel3);
    card->setObjectName(u"PMesaj"_s);
    auto *g = new QGridLayout(card);
    DBETarih = new TDBEdit(card);
    DBETarih->setObjectName(u"DBETarih"_s);
    DBETarih->bind(tDBG, u"TARIH"_s);
    DBETarih->setReadOnly(true);
    DBEGonderen = new TDBEdit(card);
    DBEGonderen->setObjectName(u"DBEGonderen"_s);
    DBEGonderen->bind(tDBG, u"GONDERENADI"_s);
    DBEGonderen->setReadOnly(true);
    addCaptionedEditor(g, 0, u"Tarih"_s, DBETarih, u"LTarih"_s);
    addCaptionedEditor(g, 1, u"Gönderen"_s, DBEGonderen, u"LGonderen"_s);
    // The receiver by name or by code: both boxes store ALAN, so each follows the other.
    auto *receiver = new QWidget(card);
    auto *rl = new QHBoxLayout(receiver);
    rl->setContentsMargins(0, 0, 0, 0);
    const struct
    {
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
        b.box->bind(tDBG, u"ALAN"_s);
        rl->addWidget(b.box, b.stretch);
    }
    addCaptionedEditor(g, 2, u"Alan"_s, receiver, u"LAlan"_s);
    auto *checks = new QWidget(card);
    auto *cl = new QHBoxLayout(checks);
    cl->setContentsMargins(0, 0, 0, 0);
    DBCBOkundu = new TDBCheckBox(checks);
    DBCBOkundu->setText(u"&Okundu"_s);
    DBCBOkundu->setObjectName(u"DBCBOkundu"_s);
    DBCBOkundu->bind(tDBG, u"OKUNDU"_s);
    cbAll = new QCheckBox(u"Herkese Gönder"_s, checks);
    cbAll->setObjectName(u"cbAll"_s);
    cl->addWidget(DBCBOkundu);
    cl->addWidget(cbAll);
    cl->addStretch(1);
    g->addWidget(checks, 3, 1);
    MemoMesaj = new TDBMemo(card);
    MemoMesaj->setObjectName(u"MemoMesaj"_s);
    MemoMesaj->bind(tDBG, u"MESAJ"_s);
    g->addWidget(MemoMesaj, 4, 0, 1, 2);
    g->setRowStretch(4, 1);
    static_cast<QVBoxLayout *>(Panel3->layout())->insertWidget(0, card, 1);
    FormCreate();
}

QString TFMesaj::ListFilter(const QString &userCode, int userLevel, bool readOnesToo)
{
    const QString mine = u"ALAN = "_s + TFSDM::SqlQuote(userCode);
    if (readOnesToo)
        return mine;
    if (userLevel == 7)
        return QString();
    return mine + u" AND OKUNDU=0"_s;
}

void TFMesaj::showEvent(QShowEvent *event)
{
    // The opener may have started a new message already; a list it opened keeps its filter.
    if (!event->spontaneous() && FSDM && !tDBG->Active()) {
        tDBG->eFilter = ListFilter(FSDM->UserCode, FSDM->UserLevel, CBHepsi->isChecked());
        translateShellForm(this);
    }
    TFStdDev::showEvent(event);
}

void TFMesaj::reopenList()
{
    tDBG->Cancel();
    tDBG->Close();
    RequeryList();
}

void TFMesaj::CBHepsiClick()
{
    // Ticked: the user's read messages too; cleared: the unread ones again.
    tDBG->eFilter = u"ALAN = "_s + TFSDM::SqlQuote(FSDM->UserCode);
    if (!CBHepsi->isChecked())
        tDBG->eFilter += u" AND OKUNDU=0"_s;
    reopenList();
}

void TFMesaj::PCChange()
{
    TFStdDev::PCChange();
    if (CurrentPage() != 1)
        return;
    const bool isNew = tDBG->State() == DataSetState::Insert;
    for (TDBLookupComboBox *box : {CBAlanAdi, CBAlanKodu})
        box->setReadOnly(!isNew);
    DBCBOkundu->setVisible(!isNew);
    DBCBOkundu->setReadOnly(true);
    cbAll->setChecked(false);
    cbAll->setVisible(isNew);
    MemoMesaj->setReadOnly(!isNew);
    BtnKaydet->setText(isNew ? u"Gönder"_s : u"Okudum"_s);
}

bool TFMesaj::AKaydetExecute()
{
    if (tDBG->State() == DataSetState::Edit) {
        tDBG->FieldByName(u"OKUNDU"_s).SetValue(true);
    } else if (tDBG->State() == DataSetState::Insert) {
        if (cbAll->isChecked()) {
            sendToEveryone();
            BtnVazgecClick();
            reopenList();
            return true;
        }
        if (tDBG->FieldByName(u"ALAN"_s).AsString().isEmpty()) {
            FSDM->ShowError(u"Lütfen Mesajı ALacak Olanın Adını Giriniz."_s);
            return false;
        }
    }
    if (!TFStdDev::AKaydetExecute())
        return false;
    reopenList();
    return true;
}

void TFMesaj::sendToEveryone()
{
    const QString text = tDBG->FieldByName(u"MESAJ"_s).AsString();
    tDBG->Cancel();
    tUsers->Close();
    tUsers->Open();
    QStringList codes;
    for (tUsers->First(); !tUsers->Eof(); tUsers->Next())
        codes << tUsers->FieldByName(u"KODU"_s).AsString();
    // Every user gets the message or none does.
    try {
        DbTransaction tx(FSDM->DB);
        for (const QString &code : std::as_const(codes)) {
            tDBG->Append();
            tDBG->FieldByName(u"ALAN"_s).SetValue(code);
            tDBG->FieldByName(u"MESAJ"_s).SetValue(text);
            tDBG->Post();
        }
        tx.commit();
    } catch (...) {
        // The rows the dataset holds are those of the undone statements.
        reopenList();
        BtnVazgecClick();
        throw;
    }
}
