#include "TFMesaj.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ShellHooks.h"
#include "ShellWidgets.h"
#include "TFSDM.h"
#include "data/TDDSetModel.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

bool inserting(const TDDSet &ds)
{
    return ds.State() == DataSetState::Insert;
}

} // namespace

TFMesaj::TFMesaj(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FMesaj"_s);
    setWindowTitle(u"Mesaj Listesi"_s);
    setWindowFlags(Qt::Window);
    resize(760, 480);

    m_list = new TDDSet(this, u"tMesajList"_s);
    m_list->SetConnection(FSDM ? &FSDM->DB : nullptr);
    m_list->eTableName = u"MESAJ"_s;
    m_list->eOrder = u"TARIH DESC, ID DESC"_s;
    m_list->AddField(u"ALANADI"_s, ColumnType::Text, FieldKind::Calculated, 30).DisplayLabel =
        u"Alan"_s;
    m_list->AddField(u"GONDERENADI"_s, ColumnType::Text, FieldKind::Calculated, 30).DisplayLabel =
        u"Gönderen"_s;
    m_list->AddField(u"ALANKODU"_s, ColumnType::Text, FieldKind::Calculated, 15).Visible = false;
    m_list->AddField(u"MESAJC"_s, ColumnType::Text, FieldKind::Calculated, 500).DisplayLabel =
        u"Mesaj"_s;
    m_list->BeforeOpen = [this](TDDSet &) { loadUsers(); };
    m_list->OnCalcFields = [this](TDDSet &ds) {
        const QString to = ds.FieldByName(u"ALAN"_s).AsString();
        const QString from = ds.FieldByName(u"GONDEREN"_s).AsString();
        ds.FieldByName(u"ALANADI"_s).SetValue(m_userNames.value(to));
        ds.FieldByName(u"GONDERENADI"_s).SetValue(m_userNames.value(from));
        ds.FieldByName(u"ALANKODU"_s).SetValue(to);
        ds.FieldByName(u"MESAJC"_s).SetValue(ds.FieldByName(u"MESAJ"_s).AsString().left(500));
    };
    m_list->AfterOpen = [this](TDDSet &ds) {
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField &f = ds.Fields(i);
            if (f.FieldName == "TARIH"_L1)
                f.DisplayLabel = u"Tarih"_s;
            else if (f.FieldName == "OKUNDU"_L1)
                f.DisplayLabel = u"Okundu"_s;
            else if (f.Kind == FieldKind::Data)
                f.Visible = false;
        }
        if (m_model)
            m_model->refreshColumns();
    };
    m_list->OnNewRecord = [](TDDSet &ds) { FSDM->tMesajNewRecord(ds); };

    auto *layout = new QVBoxLayout(this);
    PC = new QStackedWidget(this);
    PC->setObjectName(u"PC"_s);
    layout->addWidget(PC);

    // --- list page
    auto *tsg = new QWidget(PC);
    tsg->setObjectName(u"TSG"_s);
    auto *listLayout = new QVBoxLayout(tsg);
    CBHepsi = new QCheckBox(u"Okunanları da Göster"_s, tsg);
    CBHepsi->setObjectName(u"CBHepsi"_s);
    listLayout->addWidget(CBHepsi);
    DBG = new PickGrid(tsg);
    DBG->setObjectName(u"DBG"_s);
    m_model = new TDDSetModel(m_list, this);
    DBG->setModel(m_model);
    listLayout->addWidget(DBG, 1);
    auto *listButtons = new QHBoxLayout;
    BtnEkle = namedButton(tsg, "BtnEkle", u"&Ekle"_s);
    BtnYenile = namedButton(tsg, "BtnYenile", u"&Yenile"_s);
    BtnKapat = namedButton(tsg, "BtnKapat", u"&Kapat"_s);
    listButtons->addWidget(BtnEkle);
    listButtons->addWidget(BtnYenile);
    listButtons->addStretch(1);
    listButtons->addWidget(BtnKapat);
    listLayout->addLayout(listButtons);
    PC->addWidget(tsg);

    // --- record page
    auto *tsr = new QWidget(PC);
    tsr->setObjectName(u"TSR"_s);
    auto *recordLayout = new QVBoxLayout(tsr);
    auto *form = new QFormLayout;
    DBETarih = new QLineEdit(tsr);
    DBETarih->setObjectName(u"DBETarih"_s);
    DBETarih->setProperty("dataField", u"TARIH"_s);
    DBETarih->setReadOnly(true);
    DBEGonderen = new QLineEdit(tsr);
    DBEGonderen->setObjectName(u"DBEGonderen"_s);
    DBEGonderen->setProperty("dataField", u"GONDERENADI"_s);
    DBEGonderen->setReadOnly(true);
    CBAlanAdi = new QComboBox(tsr);
    CBAlanAdi->setObjectName(u"CBAlanAdi"_s);
    CBAlanAdi->setProperty("dataField", u"ALANADI"_s);
    CBAlanKodu = new QComboBox(tsr);
    CBAlanKodu->setObjectName(u"CBAlanKodu"_s);
    CBAlanKodu->setProperty("dataField", u"ALAN"_s);
    DBCBOkundu = new QCheckBox(u"&Okundu"_s, tsr);
    DBCBOkundu->setObjectName(u"DBCBOkundu"_s);
    DBCBOkundu->setProperty("dataField", u"OKUNDU"_s);
    cbAll = new QCheckBox(u"Herkese Gönder"_s, tsr);
    cbAll->setObjectName(u"cbAll"_s);
    MemoMesaj = new QPlainTextEdit(tsr);
    MemoMesaj->setObjectName(u"MemoMesaj"_s);
    MemoMesaj->setProperty("dataField", u"MESAJ"_s);
    form->addRow(u"Tarih"_s, DBETarih);
    form->addRow(u"Gönderen"_s, DBEGonderen);
    auto *receiver = new QHBoxLayout;
    receiver->addWidget(CBAlanAdi, 2);
    receiver->addWidget(CBAlanKodu, 1);
    form->addRow(u"Alan"_s, receiver);
    recordLayout->addLayout(form);
    auto *checks = new QHBoxLayout;
    checks->addWidget(DBCBOkundu);
    checks->addWidget(cbAll);
    checks->addStretch(1);
    recordLayout->addLayout(checks);
    recordLayout->addWidget(MemoMesaj, 1);
    auto *recordButtons = new QHBoxLayout;
    recordButtons->addStretch(1);
    BtnKaydet = namedButton(tsr, "BtnKaydet", u"Gönder"_s);
    BtnVazgec = namedButton(tsr, "BtnVazgec", u"&Vazgeç"_s);
    recordButtons->addWidget(BtnKaydet);
    recordButtons->addWidget(BtnVazgec);
    recordLayout->addLayout(recordButtons);
    PC->addWidget(tsr);

    // The two receiver lists show the same user, by name and by code.
    connect(CBAlanAdi, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (CBAlanKodu->currentIndex() != i)
            CBAlanKodu->setCurrentIndex(i);
    });
    connect(CBAlanKodu, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (CBAlanAdi->currentIndex() != i)
            CBAlanAdi->setCurrentIndex(i);
    });
    connect(CBHepsi, &QCheckBox::clicked, this, &TFMesaj::CBHepsiClick);
    connect(BtnEkle, &QPushButton::clicked, this, &TFMesaj::NewRecClick);
    connect(BtnYenile, &QPushButton::clicked, this, &TFMesaj::EditRecClick);
    connect(DBG, &QAbstractItemView::doubleClicked, this, &TFMesaj::EditRecClick);
    connect(BtnKapat, &QPushButton::clicked, this, [this] { done(1); });
    connect(BtnKaydet, &QPushButton::clicked, this, &TFMesaj::BtnKaydetClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &TFMesaj::BtnVazgecClick);
}

TFMesaj::~TFMesaj() = default;

void TFMesaj::loadUsers()
{
    m_userCodes.clear();
    m_userNames.clear();
    FSDM->RunShowingErrors([this] {
        QSqlQuery q = FSDM->DB.exec(u"SELECT KODU, ADI FROM [USER] ORDER BY KODU"_s);
        while (q.next()) {
            m_userCodes.append(q.value(0).toString());
            m_userNames.insert(q.value(0).toString(), q.value(1).toString());
        }
    });
    const QSignalBlocker blockNames(CBAlanAdi), blockCodes(CBAlanKodu);
    CBAlanAdi->clear();
    CBAlanKodu->clear();
    CBAlanAdi->addItem(QString());
    CBAlanKodu->addItem(QString());
    for (const QString &code : std::as_const(m_userCodes)) {
        CBAlanAdi->addItem(m_userNames.value(code));
        CBAlanKodu->addItem(code);
    }
}

QString TFMesaj::listFilter() const
{
    const TFSDM &sdm = *FSDM;
    const QString mine = u"ALAN = "_s + TFSDM::SqlQuote(sdm.UserCode);
    if (CBHepsi->isChecked())
        return mine;
    if (sdm.UserLevel == 7)
        return QString();
    return mine + u" AND OKUNDU=0"_s;
}

void TFMesaj::requeryList()
{
    m_list->Cancel();
    m_list->Close();
    m_list->eFilter = m_filter;
    FSDM->RunShowingErrors([this] { m_list->Open(); });
}

void TFMesaj::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    translateShellForm(this);
    m_filter = listFilter();
    if (!m_list->Active()) {
        requeryList();
    } else if (m_list->State() == DataSetState::Browse) {
        loadUsers();
    }
    // The open-form routine may have started a new message or opened one.
    if (m_list->State() == DataSetState::Insert || m_list->State() == DataSetState::Edit)
        showRecordPage();
    else
        showListPage();
}

void TFMesaj::CBHepsiClick()
{
    // Ticked: the user's read messages too; cleared: the unread ones again.
    m_filter = u"ALAN = "_s + TFSDM::SqlQuote(FSDM->UserCode);
    if (!CBHepsi->isChecked())
        m_filter += u" AND OKUNDU=0"_s;
    requeryList();
}

void TFMesaj::NewRecClick()
{
    const bool started = FSDM->RunShowingErrors([this] {
        if (!m_list->Active())
            m_list->Open();
        m_list->Append();
    });
    if (started)
        showRecordPage();
}

void TFMesaj::EditRecClick()
{
    const int row = DBG->currentRow();
    if (row < 0 || !m_list->Active())
        return;
    const bool started = FSDM->RunShowingErrors([this, row] {
        m_list->MoveTo(row);
        m_list->Edit();
    });
    if (started)
        showRecordPage();
}

void TFMesaj::showRecordPage()
{
    const bool isNew = inserting(*m_list);
    const QDateTime sent = m_list->FieldByName(u"TARIH"_s).AsDateTime();
    DBETarih->setText(sent.isValid() ? WorkstationLocale::dateTimeText(sent) : QString());
    const QString from = m_list->FieldByName(u"GONDEREN"_s).AsString();
    DBEGonderen->setText(m_userNames.value(from, from));
    const int receiver = int(m_userCodes.indexOf(m_list->FieldByName(u"ALAN"_s).AsString()));
    CBAlanKodu->setCurrentIndex(receiver + 1);
    CBAlanAdi->setEnabled(isNew);
    CBAlanKodu->setEnabled(isNew);
    DBCBOkundu->setChecked(m_list->FieldByName(u"OKUNDU"_s).AsBoolean());
    DBCBOkundu->setVisible(!isNew);
    cbAll->setChecked(false);
    cbAll->setVisible(isNew);
    MemoMesaj->setPlainText(m_list->FieldByName(u"MESAJ"_s).AsString());
    MemoMesaj->setReadOnly(!isNew);
    BtnKaydet->setText(isNew ? u"Gönder"_s : u"Okudum"_s);
    PC->setCurrentIndex(1);
    (isNew ? static_cast<QWidget *>(CBAlanAdi) : static_cast<QWidget *>(BtnKaydet))->setFocus();
}

void TFMesaj::showListPage()
{
    PC->setCurrentIndex(0);
    DBG->setFocus();
}

void TFMesaj::BtnKaydetClick()
{
    TFSDM &sdm = *FSDM;
    bool saved = false;
    sdm.RunShowingErrors([&] {
        if (m_list->State() == DataSetState::Edit) {
            m_list->FieldByName(u"OKUNDU"_s).SetValue(true);
            m_list->Post();
        } else if (inserting(*m_list)) {
            const QString text = MemoMesaj->toPlainText();
            if (cbAll->isChecked()) {
                m_list->Cancel();
                for (const QString &code : std::as_const(m_userCodes)) {
                    m_list->Append();
                    m_list->FieldByName(u"ALAN"_s).SetValue(code);
                    m_list->FieldByName(u"MESAJ"_s).SetValue(text);
                    m_list->Post();
                }
            } else {
                const int receiver = CBAlanKodu->currentIndex() - 1;
                if (receiver < 0 || receiver >= m_userCodes.size()) {
                    sdm.ShowError(u"Lütfen Mesajı ALacak Olanın Adını Giriniz."_s);
                    return;
                }
                m_list->FieldByName(u"ALAN"_s).SetValue(m_userCodes.at(receiver));
                m_list->FieldByName(u"MESAJ"_s).SetValue(text);
                m_list->Post();
            }
        }
        saved = true;
    });
    if (!saved)
        return;
    requeryList();
    showListPage();
}

void TFMesaj::BtnVazgecClick()
{
    m_list->Cancel();
    showListPage();
}

void TFMesaj::done(int result)
{
    m_list->Cancel();
    QDialog::done(result);
}
