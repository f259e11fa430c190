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

namespace {

bool inserting(const TDDSet &ds)
{
    return ds.State() == DataSetState::Insert;
}

} // namespace

TFMesaj::TFMesaj(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMesaj"));
    setWindowTitle(QStringLiteral("Mesaj Listesi"));
    setWindowFlags(Qt::Window);
    resize(760, 480);

    m_list = new TDDSet(this, QStringLiteral("tMesajList"));
    m_list->SetConnection(FSDM ? &FSDM->DB : nullptr);
    m_list->eTableName = QStringLiteral("MESAJ");
    m_list->eOrder = QStringLiteral("TARIH DESC, ID DESC");
    m_list->AddField(QStringLiteral("ALANADI"), ColumnType::Text, FieldKind::Calculated, 30).DisplayLabel =
        QStringLiteral("Alan");
    m_list->AddField(QStringLiteral("GONDERENADI"), ColumnType::Text, FieldKind::Calculated, 30).DisplayLabel =
        QStringLiteral("Gönderen");
    m_list->AddField(QStringLiteral("ALANKODU"), ColumnType::Text, FieldKind::Calculated, 15).Visible = false;
    m_list->AddField(QStringLiteral("MESAJC"), ColumnType::Text, FieldKind::Calculated, 500).DisplayLabel =
        QStringLiteral("Mesaj");
    m_list->BeforeOpen = [this](TDDSet &) { loadUsers(); };
    m_list->OnCalcFields = [this](TDDSet &ds) {
        const QString to = ds.FieldByName(QStringLiteral("ALAN")).AsString();
        const QString from = ds.FieldByName(QStringLiteral("GONDEREN")).AsString();
        ds.FieldByName(QStringLiteral("ALANADI")).SetValue(m_userNames.value(to));
        ds.FieldByName(QStringLiteral("GONDERENADI")).SetValue(m_userNames.value(from));
        ds.FieldByName(QStringLiteral("ALANKODU")).SetValue(to);
        ds.FieldByName(QStringLiteral("MESAJC")).SetValue(ds.FieldByName(QStringLiteral("MESAJ")).AsString().left(500));
    };
    m_list->AfterOpen = [this](TDDSet &ds) {
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField &f = ds.Fields(i);
            if (f.FieldName == QLatin1String("TARIH"))
                f.DisplayLabel = QStringLiteral("Tarih");
            else if (f.FieldName == QLatin1String("OKUNDU"))
                f.DisplayLabel = QStringLiteral("Okundu");
            else if (f.Kind == FieldKind::Data)
                f.Visible = false;
        }
        if (m_model)
            m_model->refreshColumns();
    };
    m_list->OnNewRecord = [](TDDSet &ds) { FSDM->tMesajNewRecord(ds); };

    auto *layout = new QVBoxLayout(this);
    PC = new QStackedWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    layout->addWidget(PC);

    // --- list page
    auto *tsg = new QWidget(PC);
    tsg->setObjectName(QStringLiteral("TSG"));
    auto *listLayout = new QVBoxLayout(tsg);
    CBHepsi = new QCheckBox(QStringLiteral("Okunanları da Göster"), tsg);
    CBHepsi->setObjectName(QStringLiteral("CBHepsi"));
    listLayout->addWidget(CBHepsi);
    DBG = new PickGrid(tsg);
    DBG->setObjectName(QStringLiteral("DBG"));
    m_model = new TDDSetModel(m_list, this);
    DBG->setModel(m_model);
    listLayout->addWidget(DBG, 1);
    auto *listButtons = new QHBoxLayout;
    BtnEkle = namedButton(tsg, "BtnEkle", QStringLiteral("&Ekle"));
    BtnYenile = namedButton(tsg, "BtnYenile", QStringLiteral("&Yenile"));
    BtnKapat = namedButton(tsg, "BtnKapat", QStringLiteral("&Kapat"));
    listButtons->addWidget(BtnEkle);
    listButtons->addWidget(BtnYenile);
    listButtons->addStretch(1);
    listButtons->addWidget(BtnKapat);
    listLayout->addLayout(listButtons);
    PC->addWidget(tsg);

    // --- record page
    auto *tsr = new QWidget(PC);
    tsr->setObjectName(QStringLiteral("TSR"));
    auto *recordLayout = new QVBoxLayout(tsr);
    auto *form = new QFormLayout;
    DBETarih = new QLineEdit(tsr);
    DBETarih->setObjectName(QStringLiteral("DBETarih"));
    DBETarih->setProperty("dataField", QStringLiteral("TARIH"));
    DBETarih->setReadOnly(true);
    DBEGonderen = new QLineEdit(tsr);
    DBEGonderen->setObjectName(QStringLiteral("DBEGonderen"));
    DBEGonderen->setProperty("dataField", QStringLiteral("GONDERENADI"));
    DBEGonderen->setReadOnly(true);
    CBAlanAdi = new QComboBox(tsr);
    CBAlanAdi->setObjectName(QStringLiteral("CBAlanAdi"));
    CBAlanAdi->setProperty("dataField", QStringLiteral("ALANADI"));
    CBAlanKodu = new QComboBox(tsr);
    CBAlanKodu->setObjectName(QStringLiteral("CBAlanKodu"));
    CBAlanKodu->setProperty("dataField", QStringLiteral("ALAN"));
    DBCBOkundu = new QCheckBox(QStringLiteral("&Okundu"), tsr);
    DBCBOkundu->setObjectName(QStringLiteral("DBCBOkundu"));
    DBCBOkundu->setProperty("dataField", QStringLiteral("OKUNDU"));
    cbAll = new QCheckBox(QStringLiteral("Herkese Gönder"), tsr);
    cbAll->setObjectName(QStringLiteral("cbAll"));
    MemoMesaj = new QPlainTextEdit(tsr);
    MemoMesaj->setObjectName(QStringLiteral("MemoMesaj"));
    MemoMesaj->setProperty("dataField", QStringLiteral("MESAJ"));
    form->addRow(QStringLiteral("Tarih"), DBETarih);
    form->addRow(QStringLiteral("Gönderen"), DBEGonderen);
    auto *receiver = new QHBoxLayout;
    receiver->addWidget(CBAlanAdi, 2);
    receiver->addWidget(CBAlanKodu, 1);
    form->addRow(QStringLiteral("Alan"), receiver);
    recordLayout->addLayout(form);
    auto *checks = new QHBoxLayout;
    checks->addWidget(DBCBOkundu);
    checks->addWidget(cbAll);
    checks->addStretch(1);
    recordLayout->addLayout(checks);
    recordLayout->addWidget(MemoMesaj, 1);
    auto *recordButtons = new QHBoxLayout;
    recordButtons->addStretch(1);
    BtnKaydet = namedButton(tsr, "BtnKaydet", QStringLiteral("Gönder"));
    BtnVazgec = namedButton(tsr, "BtnVazgec", QStringLiteral("&Vazgeç"));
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
        QSqlQuery q = FSDM->DB.exec(QStringLiteral("SELECT KODU, ADI FROM [USER] ORDER BY KODU"));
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
    const QString mine = QStringLiteral("ALAN = ") + TFSDM::SqlQuote(sdm.UserCode);
    if (CBHepsi->isChecked())
        return mine;
    if (sdm.UserLevel == 7)
        return QString();
    return mine + QStringLiteral(" AND OKUNDU=0");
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
    m_filter = QStringLiteral("ALAN = ") + TFSDM::SqlQuote(FSDM->UserCode);
    if (!CBHepsi->isChecked())
        m_filter += QStringLiteral(" AND OKUNDU=0");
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
    const QDateTime sent = m_list->FieldByName(QStringLiteral("TARIH")).AsDateTime();
    DBETarih->setText(sent.isValid() ? WorkstationLocale::dateTimeText(sent) : QString());
    const QString from = m_list->FieldByName(QStringLiteral("GONDEREN")).AsString();
    DBEGonderen->setText(m_userNames.value(from, from));
    const int receiver = int(m_userCodes.indexOf(m_list->FieldByName(QStringLiteral("ALAN")).AsString()));
    CBAlanKodu->setCurrentIndex(receiver + 1);
    CBAlanAdi->setEnabled(isNew);
    CBAlanKodu->setEnabled(isNew);
    DBCBOkundu->setChecked(m_list->FieldByName(QStringLiteral("OKUNDU")).AsBoolean());
    DBCBOkundu->setVisible(!isNew);
    cbAll->setChecked(false);
    cbAll->setVisible(isNew);
    MemoMesaj->setPlainText(m_list->FieldByName(QStringLiteral("MESAJ")).AsString());
    MemoMesaj->setReadOnly(!isNew);
    BtnKaydet->setText(isNew ? QStringLiteral("Gönder") : QStringLiteral("Okudum"));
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
            m_list->FieldByName(QStringLiteral("OKUNDU")).SetValue(true);
            m_list->Post();
        } else if (inserting(*m_list)) {
            const QString text = MemoMesaj->toPlainText();
            if (cbAll->isChecked()) {
                m_list->Cancel();
                for (const QString &code : std::as_const(m_userCodes)) {
                    m_list->Append();
                    m_list->FieldByName(QStringLiteral("ALAN")).SetValue(code);
                    m_list->FieldByName(QStringLiteral("MESAJ")).SetValue(text);
                    m_list->Post();
                }
            } else {
                const int receiver = CBAlanKodu->currentIndex() - 1;
                if (receiver < 0 || receiver >= m_userCodes.size()) {
                    sdm.ShowError(QStringLiteral("Lütfen Mesajı ALacak Olanın Adını Giriniz."));
                    return;
                }
                m_list->FieldByName(QStringLiteral("ALAN")).SetValue(m_userCodes.at(receiver));
                m_list->FieldByName(QStringLiteral("MESAJ")).SetValue(text);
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
