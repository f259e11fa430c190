// The main window: its parts, the start of work, status texts, the strip of open windows,
// the card reader, the main picture and closing. The menu tree is in TFMainMenu.cpp.
#include "TFMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QScopeGuard>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QPainter>
#include <QStatusBar>
#include <QTabBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "DefaultData.h"
#include "MainHooks.h"
#include "MainModes.h"
#include "QtPromptService.h"
#include "TFSDM.h"
#include "db/DbError.h"
#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "fs/ProgramFolder.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

TFMain *FMain = nullptr;

// Status texts of the shared data module reach the status bar through the prompt service.
// The Qt service takes a writer; any other service (the scripted one of tests and headless
// runs) is wrapped by this tap, which passes everything on and also writes the status bar.
class TFMain::StatusTap final : public PromptService
{
public:
    StatusTap(PromptService *inner, TFMain *window) : m_inner(inner), m_window(window) {}

    PromptService *inner() const { return m_inner; }

    Answer box(BoxKind kind, const QString &title, const QString &text) override
    {
        return m_inner->box(kind, title, text);
    }
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &value,
                                 bool masked) override
    {
        return m_inner->input(title, prompt, value, masked);
    }
    QString chooseFile(FileKind kind, const QString &title, const QString &folder,
                       const QString &filter) override
    {
        return m_inner->chooseFile(kind, title, folder, filter);
    }
    void windowShown(QWidget *window, bool modal, int mode) override
    {
        m_inner->windowShown(window, modal, mode);
    }
    void windowClosed(QWidget *window, int result) override
    {
        m_inner->windowClosed(window, result);
    }
    void statusText(int panel, const QString &text) override
    {
        m_window->WriteStatus(panel, text);
        m_inner->statusText(panel, text);
    }

private:
    PromptService *m_inner;
    TFMain *m_window;
};

namespace {

const QString kHint = u"Görmek İçin Tıklayınız"_s;

QLabel *greetingLine(QWidget *parent, const char *name, bool clickable)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    QFont font(u"Arial"_s);
    font.setPointSize(12);
    label->setFont(font);
    label->setStyleSheet(u"color: gray;"_s);
    label->setToolTip(kHint);
    if (clickable)
        label->setCursor(Qt::PointingHandCursor);
    return label;
}

QString settingOf(const char16_t *section, const char16_t *key, const QString &def = u"0"_s)
{
    return FSDM->GetSetting(QString::fromUtf16(section), QString::fromUtf16(key), def);
}

bool settingIsOne(const char16_t *section, const char16_t *key)
{
    return settingOf(section, key) == "1"_L1;
}

// A step of the start that fails must not stop the steps after it.
void guarded(const std::function<void()> &step)
{
    FSDM->RunShowingErrors(step);
}

} // namespace

// --------------------------------------------------------------------------- construction

namespace {

// A panel of the status bar: a text longer than the panel ends in "…" inside its own frame
// (the whole text in the tool tip), never running on under the next panel.
class StatusPanel : public QLabel
{
public:
    explicit StatusPanel(QWidget *parent) : QLabel(parent)
    {
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        drawFrame(&p);
        const QRect area = contentsRect().adjusted(3, 0, -3, 0);
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text().simplified(), Qt::ElideRight, area.width()));
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip)
            setToolTip(fontMetrics().horizontalAdvance(text().simplified()) >
                               contentsRect().width() - 6
                           ? text()
                           : QString());
        return QLabel::event(e);
    }
};

} // namespace

TFMain::TFMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(u"FMain"_s);
    setWindowTitle(u"Sarvona Bilgi Yönetim Sistemi"_s);
    buildWindow();
    buildToolBar();
    buildMenu();
    installStatusWriter();
    Forms::SetFormTabHost(this);
    FMain = this;
    RefreshMenu();
}

TFMain::~TFMain()
{
    if (CP && CP->isOpen())
        CP->close();
    if (&Forms::FormTabs() == this)
        Forms::SetFormTabHost(nullptr);
    removeStatusWriter();
    if (FMain == this)
        FMain = nullptr;
}

void TFMain::buildWindow()
{
    auto *central = new QWidget(this);
    central->setObjectName(u"MainPanel"_s);
    m_central = new QVBoxLayout(central);
    m_central->setContentsMargins(0, 4, 0, 0);
    Giris1 = greetingLine(central, "Giris1", false);
    Giris2 = greetingLine(central, "Giris2", true);
    Giris3 = greetingLine(central, "Giris3", true);
    Giris2->installEventFilter(this);
    Giris3->installEventFilter(this);
    m_central->addWidget(Giris1);
    m_central->addWidget(Giris2);
    m_central->addWidget(Giris3);

    MImage = new QLabel(central);
    MImage->setObjectName(u"MImage"_s);
    MImage->setAlignment(Qt::AlignCenter);
    MImage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    MImage->setMinimumSize(1, 1);
    MImage->installEventFilter(this);
    m_central->addWidget(MImage, 1);
    setCentralWidget(central);

    SB = new QStatusBar(this);
    SB->setObjectName(u"SB"_s);
    SB->setSizeGripEnabled(false);
    auto *panel0 = new StatusPanel(SB);
    panel0->setObjectName(u"SBPanel0"_s);
    panel0->setFixedWidth(500);
    // Fixed, not ignored: the bar's layout would otherwise lay the next panel over it.
    panel0->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *panel1 = new StatusPanel(SB);
    panel1->setObjectName(u"SBPanel1"_s);
    panel1->setMinimumWidth(100);
    SB->addWidget(panel0);
    SB->addWidget(panel1, 1);
    setStatusBar(SB);

    // The card reader: 9600 baud, 8 data bits, no parity, one stop bit, no flow control.
    CP = new QSerialPort(this);
    CP->setObjectName(u"CP"_s);
    CP->setReadBufferSize(1024);
    connect(CP, &QSerialPort::readyRead, this, [this] { CPRxChar(CP->bytesAvailable()); });
}

void TFMain::installStatusWriter()
{
    PromptService &current = PromptService::current();
    if (auto *qt = dynamic_cast<QtPromptService *>(&current)) {
        m_qtPrompts = qt;
        qt->setStatusWriter([this](int panel, const QString &text) { WriteStatus(panel, text); });
        return;
    }
    m_statusTap = std::make_unique<StatusTap>(&current, this);
    PromptService::install(m_statusTap.get());
}

void TFMain::removeStatusWriter()
{
    if (m_qtPrompts)
        m_qtPrompts->setStatusWriter(nullptr);
    if (m_statusTap && &PromptService::current() == m_statusTap.get())
        PromptService::install(m_statusTap->inner());
    m_statusTap.reset();
}

// --------------------------------------------------------------------------- status bar

void TFMain::WriteStatus(int panel, const QString &text)
{
    if (auto *label = SB->findChild<QLabel *>(u"SBPanel%1"_s.arg(panel == 1 ? 1 : 0)))
        label->setText(text);
}

QString TFMain::StatusText(int panel) const
{
    const auto *label = SB->findChild<QLabel *>(u"SBPanel%1"_s.arg(panel == 1 ? 1 : 0));
    return label ? label->text() : QString();
}

// --------------------------------------------------------------------------- start of work

void TFMain::Start()
{
    showMaximized();
    if (!m_shownReported) {
        m_shownReported = true;
        PromptService::current().windowShown(this, false, 0);
    }
    // After the showing, never inside it: the start opens modal windows.
    QTimer::singleShot(0, this, &TFMain::FormShow);
}

void TFMain::FormShow()
{
    if (m_started)
        return;
    m_started = true;
    // The steps below change what the menu shows several times over; nothing sees it between
    // them but a window of the start shown over the main window, so the menu is refreshed
    // before such a window and at the end, not at every step.
    holdRefresh(true);
    const auto release = qScopeGuard([this] { holdRefresh(false); });
    TFSDM &sdm = *FSDM;
    // The settings the steps below read, in one statement.
    sdm.ReadSettingsTogether({{u"Fatura"_s, {u"Faturada Ayni Stoklari Birlestir"_s}},
                              {u"Entegrasyon"_s, {u"Askeri Entegrasyon Aktif"_s}},
                              {u"Acılıs"_s, {u"Otomatik Raporla"_s}},
                              {u"Resim"_s, {u"Ana Menü Resim Dosyası"_s}},
                              {u"Sektor"_s, {u"Saglık ve Spor Klubu"_s}},
                              {u"Okul"_s, {u"Satışta Kart Oku"_s, u"Ogrenci Menu Aktif"_s}}});

    // The user's reports in the menu. Silent: a menu file that cannot be read leaves them out
    // and the program starts without them.
    try {
        RaporMenu();
    } catch (...) {}
    // The mode globals (direct-sales till, accounting only) and the work period.
    guarded([] { ReadMainModeSettings(); });
    // A direct-sales till works in the sales screen; when it closes, the program ends.
    if (DirectSalesStation && FormRegistry::instance().contains(u"TFBYPOS"_s)) {
        holdRefresh(false);
        guarded([&] { sdm.OpenForm(u"TFBYPOS"_s, 0, true); });
        holdRefresh(true);
        Forms::ProgramEnding = true;
    }
    // The accounting-only or the full menu.
    applyMenuVariant();
    // The invoice forms' merge setting: the row must exist for them.
    guarded([] { settingOf(u"Fatura", u"Faturada Ayni Stoklari Birlestir"); });
    // The login. Nobody is logged in during it: no menu.
    AttachMenu(false);
    holdRefresh(false);
    if (FormRegistry::instance().contains(u"TFLogin"_s))
        guarded([&] { sdm.ShowModalForm(u"TFLogin"_s, 0); });
    holdRefresh(true);
    // The integration module and the revenue mapping tables.
    guarded([] { MainHooks::run(MainRoutine::CreateIntegrationModule); });
    guarded([] { MainHooks::run(MainRoutine::CreateRevenueMappingTables); });
    // The menu again, and the ledger's tool buttons as its ledger menu shows.
    AttachMenu(true);
    SyncLedgerButtons();
    // The integration items, shown by one setting read once for each of the two.
    guarded([this] {
        setItemVisible(u"DepartmanGelirleriEntegrasyonu1"_s,
                       settingIsOne(u"Entegrasyon", u"Askeri Entegrasyon Aktif"));
        setItemVisible(u"GnlkGelirler1"_s,
                       settingIsOne(u"Entegrasyon", u"Askeri Entegrasyon Aktif"));
    });
    // The automatic report at opening.
    guarded([this] {
        if (settingIsOne(u"Acılıs", u"Otomatik Raporla") && MainHooks::RunQueryReport) {
            holdRefresh(false);
            MainHooks::RunQueryReport(u"DGEY.RPR"_s);
        }
    });
    holdRefresh(true);
    // The main menu's picture: the one the settings name, or the sports club's.
    guarded([this] {
        const QString picture = settingOf(u"Resim", u"Ana Menü Resim Dosyası", QString());
        if (!picture.isEmpty()) {
            const QString path =
                QDir::isAbsolutePath(picture) ? picture : ProgramFolder::resolve(picture);
            if (QFileInfo::exists(path))
                loadPicture(path);
        }
    });
    guarded([this] {
        if (settingIsOne(u"Sektor", u"Saglık ve Spor Klubu"))
            loadPicture(ProgramFolder::resolve(u"SGK.jpg"_s));
    });
    // The default rows: the main warehouse, the branch of a user who has none.
    guarded([] { SeedDefaultData(); });
    // The card reader of a school's sales.
    guarded([this] {
        if (settingIsOne(u"Okul", u"Satışta Kart Oku"))
            OpenCardReader();
    });
    // The student card list item.
    guarded([this] {
        setItemVisible(u"renciKartListesi1"_s, settingIsOne(u"Okul", u"Ogrenci Menu Aktif"));
    });
    // The start-up patches of the schema.
    guarded([] { MainHooks::run(MainRoutine::ApplySchemaPatches); });
    // The greeting with today's payments and the unread messages.
    guarded([this] { greet(); });
    holdRefresh(false);
    // This branch works in the quotation list only; the list ends the program.
    if (sdm.UserBranchCode == "NORLA"_L1) {
        RunItem(u"TeklifListesi1"_s);
        RefreshMenu();
    }
    m_startFinished = true;
    if (Forms::ProgramEnding)
        endProgram();
}

void TFMain::greet()
{
    TFSDM &sdm = *FSDM;
    Giris1->setText(u"Merhaba "_s + sdm.UserCode + u", OMK ye hoşgeldiniz... "_s);
    const QString due = sdm.LookupValue(u"SELECT COUNT(*) FROM [PLAN] WHERE VADE="_s +
                                        sdm.DateSqlLiteral(QDate::currentDate()));
    Giris2->setText(u"1-Bugün tarihli "_s + QString::number(due.trimmed().toLongLong()) +
                    u" Adet Ödeme/Tahsilat İşleminiz Var"_s);
    countMessages();
}

void TFMain::countMessages()
{
    TFSDM &sdm = *FSDM;
    const QString unread = sdm.LookupValue(
        u"SELECT COUNT(*) FROM MESAJ WHERE OKUNDU=0 AND ALAN="_s + TFSDM::SqlQuote(sdm.UserCode));
    Giris3->setText(u"2-Mesaj Listesinde "_s + QString::number(unread.trimmed().toLongLong()) +
                    u" Adet Okunmamış Mesajınız Var."_s);
}

void TFMain::loadPicture(const QString &file)
{
    QPixmap picture;
    if (picture.load(file))
        MImage->setPixmap(picture);
}

void TFMain::endProgram()
{
    m_closeWithoutQuestion = true;
    close();
}

// --------------------------------------------------------------------------- login again

void TFMain::reLogin(bool freePersonnel)
{
    TFSDM &sdm = *FSDM;
    if (FormRegistry::instance().contains(u"TFLogin"_s))
        guarded([&] { sdm.OpenForm(u"TFLogin"_s, 0, true); });
    SyncLedgerButtons();
    guarded([] { MainHooks::run(MainRoutine::FreeIntegrationModule); });
    if (freePersonnel)
        guarded([] { MainHooks::run(MainRoutine::FreePersonnelIntegrationModule); });
    if (Forms::ProgramEnding)
        endProgram();
}

void TFMain::SistemeGiri1Click()
{
    reLogin(true);
}

void TFMain::Sistemdenk1Click()
{
    reLogin(false);
}

// --------------------------------------------------------------------------- clicks

void TFMain::MImageClick()
{
    if (settingIsOne(u"POS", u"Ana EKrana Tıklayınca POS Gelsin") &&
        FormRegistry::instance().contains(u"TFBYPOS"_s))
        guarded([] { FSDM->OpenForm(u"TFBYPOS"_s, 0, true); });
    if (Forms::ProgramEnding && m_startFinished)
        endProgram();
}

void TFMain::MImageDblClick()
{
    TFSDM &sdm = *FSDM;
    if (!sdm.CheckSectionPassword(u"Ana Menu Resmi Seçimi"_s))
        return;
    const QString file = PromptService::current().chooseFile(
        PromptService::FileKind::Open, u"Ana Menü İçin Resim Seçiniz"_s, ProgramFolder::root(),
        u"Resim|*.JPG"_s);
    if (file.isEmpty())
        return;
    loadPicture(file);
    if (sdm.AskYesNo(u"Bu Resim Sürekli Kalsın mı ?"_s))
        sdm.SetSetting(u"Resim"_s, u"Ana Menü Resim Dosyası"_s, file);
}

void TFMain::Giris2Click()
{
    if (FormRegistry::instance().contains(u"TFPlan"_s))
        guarded([] { FSDM->OpenForm(u"TFPlan"_s, 0, true); });
}

void TFMain::Giris3Click()
{
    RunItem(u"MesajListesi1"_s);
}

bool TFMain::eventFilter(QObject *watched, QEvent *event)
{
    const bool release = event->type() == QEvent::MouseButtonRelease &&
                         static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (watched == MImage) {
        if (release)
            MImageClick();
        else if (event->type() == QEvent::MouseButtonDblClick)
            MImageDblClick();
    } else if (watched == Giris2 && release) {
        Giris2Click();
    } else if (watched == Giris3 && release) {
        Giris3Click();
    }
    return QMainWindow::eventFilter(watched, event);
}

// --------------------------------------------------------------------------- card reader

QString TFMain::CardReaderPort()
{
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    const QString first = ports.isEmpty() ? QString() : ports.first().portName();
    return FSDM->ReadStationConfig(u"Okul"_s, u"Kart Okuyucu Portu"_s, first).trimmed();
}

bool TFMain::OpenCardReader()
{
    if (CP->isOpen())
        return true;
    const QString port = CardReaderPort();
    CP->setPortName(port);
    CP->setBaudRate(QSerialPort::Baud9600);
    CP->setDataBits(QSerialPort::Data8);
    CP->setParity(QSerialPort::NoParity);
    CP->setStopBits(QSerialPort::OneStop);
    CP->setFlowControl(QSerialPort::NoFlowControl);
    if (port.isEmpty() || !CP->open(QIODevice::ReadWrite)) {
        FSDM->ShowError(u"Kart okuyucu portu açılamadı: "_s + port +
                        (port.isEmpty() ? QString() : u" "_s + CP->errorString()));
        return false;
    }
    // DTR and RTS stay off; a device without modem lines (a pseudo-terminal) refuses the
    // request, which changes nothing for the reader.
    CP->setDataTerminalReady(false);
    CP->setRequestToSend(false);
    CP->clearError();
    CP->clear();
    return true;
}

void TFMain::CPRxChar(qint64 count)
{
    // A receipt is at least eight bytes; fewer stay waiting for the next event.
    if (count < 8)
        return;
    const QByteArray bytes = CP->read(count);
    CP->clear();
    QString text;
    for (qsizetype i = 4; i < bytes.size(); ++i)
        text += QLatin1Char(' ') + QString::number(quint8(bytes.at(i)));
    TFSDM::ShowStatusText(
        WorkstationLocale::timeText(QTime::currentTime()) + QLatin1Char(':') + text, 0);
    if (CardNumberRead)
        CardNumberRead(text.trimmed());
}

// --------------------------------------------------------------------------- closing

void TFMain::closeEvent(QCloseEvent *event)
{
    if (!m_closeWithoutQuestion && !Forms::ProgramEnding &&
        !FSDM->AskYesNo(u"Program Kapanacaktır. Emin misiniz?"_s)) {
        event->ignore();
        return;
    }
    event->accept();
    if (CP->isOpen())
        CP->close();
    if (m_shownReported) {
        m_shownReported = false;
        PromptService::current().windowClosed(this, 0);
    }
    Q_EMIT programEnd();
}

// --------------------------------------------------------------------------- the strip

int TFMain::tabIndex(const QString &name) const
{
    if (!PCForms)
        return -1;
    for (int i = 0; i < PCForms->count(); ++i) {
        if (PCForms->tabData(i).toString().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TFMain::ensureStrip()
{
    if (PCForms)
        return;
    PCForms = new QTabBar(centralWidget());
    PCForms->setObjectName(u"PCForms"_s);
    PCForms->setShape(QTabBar::RoundedSouth);
    PCForms->setExpanding(false);
    PCForms->setDocumentMode(true);
    m_central->addWidget(PCForms);
    // Only the user's choice brings a window to front; tabs chosen in code do not.
    connect(PCForms, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0)
            return;
        const QString name = PCForms->tabData(index).toString();
        m_activeTab = name;
        FSDM->ActivateFormTab(name);
    });
}

void TFMain::addTab(const QString &name, const QString &caption)
{
    ensureStrip();
    int index = tabIndex(name);
    if (index < 0) {
        index = PCForms->addTab(caption);
        PCForms->setTabData(index, name);
    } else {
        PCForms->setTabText(index, caption);
    }
    PCForms->setCurrentIndex(index);
    m_activeTab = name;
}

bool TFMain::activateTab(const QString &name)
{
    const int index = tabIndex(name);
    if (index < 0)
        return false;
    PCForms->setCurrentIndex(index);
    m_activeTab = PCForms->tabData(index).toString();
    return true;
}

void TFMain::removeTab(const QString &name)
{
    const int index = tabIndex(name);
    if (index < 0)
        return;
    if (m_activeTab.compare(name, Qt::CaseInsensitive) == 0)
        m_activeTab.clear();
    PCForms->removeTab(index);
}

void TFMain::clearActiveTab()
{
    m_activeTab.clear();
}

QStringList TFMain::tabNames() const
{
    QStringList names;
    for (int i = 0; PCForms && i < PCForms->count(); ++i)
        names << PCForms->tabData(i).toString();
    return names;
}

QString TFMain::tabCaption(const QString &name) const
{
    const int index = tabIndex(name);
    return index < 0 ? QString() : PCForms->tabText(index);
}
