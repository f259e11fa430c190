/*
 * Fetches a page of exchange rates once, before the dialog first appears, and keeps its text in
 * m_page. The read button cuts that text by currency and column into the edit fields, and the
 * transfer button stores what the fields of the first column hold at that moment, so a rate
 * corrected or typed by hand is stored like a downloaded one. Reading needs the fetched page;
 * transferring needs only the fields. The two tables below tie page codes, window rows and
 * database codes together.
 */
#include "TFKurOku.h"

#include <QEventLoop>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "RateText.h"
#include "TFSDM.h"
#include "db/DbError.h"
#include "db/SqlConnection.h"
#include "forms/FormActions.h"
#include "text/TextCodecs.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

namespace {

// A currency's text runs from its own code to nextCode, so each pair has to match the order of the
// lines on the page. When the two come in the opposite order the row stays blank.
struct PageRow
{
    const char *code;     // as the page writes it
    const char *nextCode; // the code that follows its line on the page
    const char *caption;
};
// Window rows, in the window's order.
const PageRow kRows[TFKurOku::RowCount] = {
    {"USD", "AUD", "USD 1 Amerikan Doları"},
    {"GBP", "CHF", "GBP 1 İngiliz Sterlini"},
    {"EUR", "BGL", "EUR 1 Euro"},
    {"CHF", "SEK", "CHF İsviçre Frangı"},
    {"DKK", "EUR", "DKK Danimarka Kronu"},
};

// The row number indexes m_edits and therefore follows the order of kRows, not the order here:
// EURO is second in this table but reads window row 2, the page's EUR. Reordering kRows means
// renumbering these.
struct StoredCurrency
{
    const char *code; // in DOVIZ and DOVIZISL
    const char *name;
    int row; // window row of its rates
};
// The order in which the currencies are added and their rates stored.
const StoredCurrency kStored[] = {
    {"USD", "AMERIKAN DOLARI", 0}, {"EURO", "EURO", 2},           {"GBP", "INGILIZ PUANI", 1},
    {"CHF", "ISVICERE FARNGI", 3}, {"DKK", "DANIMARKA KRONU", 4},
};

// Positions count from 1 at the first letter of the currency code, so 39 with a width of 11 covers
// the indexes 38 to 48 of the segment.
const int kColumnPositions[TFKurOku::ColumnCount] = {39, 52, 68, 81};
constexpr int kColumnWidth = 11;

} // namespace

TFKurOku::TFKurOku(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FKurOku"_s);
    setWindowTitle(u"TC Merkez Bankası Kur Oku"_s);

    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const char *headers[ColumnCount] = {"Döviz Alış", "Döviz Satış", "Efektif Alış",
                                        "Efektif Satış"};
    for (int c = 0; c < ColumnCount; ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(headers[c]), this), 0, c + 1, Qt::AlignCenter);
    for (int r = 0; r < RowCount; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(kRows[r].caption), this), r + 1, 0);
        for (int c = 0; c < ColumnCount; ++c) {
            auto *edit = new QLineEdit(this);
            // The name joins the page code and the column counted from 1, as in USD1 for the first
            // rate of the dollar.
            edit->setObjectName(u"%1%2"_s.arg(QLatin1String(kRows[r].code)).arg(c + 1));
            edit->setAlignment(Qt::AlignRight);
            m_edits[r][c] = edit;
            grid->addWidget(edit, r + 1, c + 1);
        }
    }
    root->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    Button2 = new QPushButton(u"Kurları Oku"_s, this);
    Button2->setObjectName(u"Button2"_s);
    Button1 = new QPushButton(u"Kurları Aktar"_s, this);
    Button1->setObjectName(u"Button1"_s);
    for (QPushButton *b : {Button2, Button1}) {
        // In a dialog, Enter in a rate field would otherwise press an auto-default button, and the
        // read button replaces whatever was typed.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    root->addLayout(buttons);

    // The page as text, in a fixed font so that its columns line up.
    PageView = new QPlainTextEdit(this);
    PageView->setObjectName(u"PageView"_s);
    PageView->setReadOnly(true);
    PageView->setLineWrapMode(QPlainTextEdit::NoWrap);
    PageView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    root->addWidget(PageView, 1);

    connectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    resize(640, 520);
}

TFKurOku::~TFKurOku() = default;

void TFKurOku::setVisible(bool visible)
{
    if (visible && !m_fetched) {
        // Set before the fetch, whose event loop could lead back here. It also stays set after a
        // failure, so hiding and showing the window again does not repeat the download.
        m_fetched = true;
        FSDM->RunShowingErrors([this] { FormShow(); });
    }
    QDialog::setVisible(visible);
}

void TFKurOku::FormShow()
{
    QString error;
    m_page = downloadPage(error);
    if (!error.isEmpty()) {
        m_page.clear();
        FSDM->ShowError(error);
    }
}

QString TFKurOku::downloadPage(QString &error)
{
    const QString host = FSDM->GetSetting(SettingsSection, HostKey, DefaultHost).trimmed();
    bool ok = false;
    int seconds =
        FSDM->GetSetting(SettingsSection, TimeoutKey, QString::number(DefaultTimeoutSeconds))
            .trimmed()
            .toInt(&ok);
    if (!ok || seconds <= 0)
        seconds = DefaultTimeoutSeconds;

    // The scheme is added only when the setting has none, so a bare host or host:port works.
    // Setting the path afterwards replaces one given in the setting.
    QUrl url = QUrl::fromUserInput(host.contains("://"_L1) ? host : u"http://"_s + host);
    url.setPath(PagePath);
    if (host.isEmpty() || !url.isValid()) {
        error = u"Merkez Bankası sunucusunun adresi geçersiz : "_s + host;
        return {};
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);

    // The window waits for the page, but never longer than the setting allows.
    const WaitCursor wait;
    // The reply is a child of the manager and goes with it when the function returns, so its data
    // has to be read before then.
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&timer, &QTimer::timeout, &loop, [&] {
        // Set before abort(), which emits finished and leaves a cancellation error in the reply.
        // The flag is tested first below, so the user is told of the timeout rather than of a
        // cancelled request.
        timedOut = true;
        reply->abort();
        loop.quit();
    });
    timer.start(seconds * 1000);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    if (timedOut) {
        error = u"Merkez Bankası sunucusu (%1) %2 saniye içinde yanıt vermedi; kurlar okunamadı."_s
                    .arg(url.authority())
                    .arg(seconds);
        return {};
    }
    if (reply->error() != QNetworkReply::NoError) {
        error = u"Kur sayfası okunamadı (%1) : %2"_s.arg(url.toString(), reply->errorString());
        return {};
    }
    return TextCodecs::decodeText(reply->readAll());
}

QString TFKurOku::CutSegment(const QString &page, const QString &code, const QString &nextCode)
{
    // The segment starts at the code itself, so trimming can only shorten its end and the column
    // positions stay true.
    const qsizetype from = page.indexOf(code);
    const qsizetype to = page.indexOf(nextCode);
    if (from < 0 || to < 0 || to <= from)
        return {};
    return page.mid(from, to - from).trimmed();
}

QStringList TFKurOku::SegmentColumns(const QString &segment)
{
    QStringList columns;
    // A position beyond the end of the segment gives an empty text, so a missing or short line
    // still yields four columns and the caller can index them all.
    for (int position : kColumnPositions)
        columns << segment.mid(position - 1, kColumnWidth).trimmed();
    return columns;
}

void TFKurOku::Button2Click()
{
    bool anyRate = false;
    for (int r = 0; r < RowCount; ++r) {
        const QStringList columns = SegmentColumns(
            CutSegment(m_page, QLatin1String(kRows[r].code), QLatin1String(kRows[r].nextCode)));
        for (int c = 0; c < ColumnCount; ++c) {
            // Each field is overwritten, with an empty text where nothing was cut, so no rate from
            // an earlier reading or typed by hand survives.
            m_edits[r][c]->setText(columns.at(c));
            anyRate = anyRate || ReadRateText(columns.at(c)).has_value();
        }
    }
    PageView->setPlainText(m_page);
    if (!anyRate)
        FSDM->ShowWarning(m_page.isEmpty() ? u"Kur sayfası okunamadığından kurlar alınamadı."_s
                                           : u"Sayfada döviz kurları bulunamadı."_s);
}

void TFKurOku::Button1Click()
{
    for (const StoredCurrency &s : kStored) {
        const QString code = TFSDM::SqlQuote(QLatin1String(s.code));
        if (!FSDM->QueryHasRows(u"SELECT * FROM DOVIZ WHERE KODU="_s + code))
            FSDM->RunSql(u"INSERT INTO DOVIZ (KODU,ADI) VALUES ("_s + code + QLatin1Char(',') +
                         TFSDM::SqlQuote(QLatin1String(s.name)) + QLatin1Char(')'));
    }
    // Only the forex buying rate is stored; the other columns are derived from it by the
    // database. A rate already stored for today stays as it is. The day's rates go in
    // together or not at all: a rate that cannot be read, or a statement that fails, leaves
    // none of them stored (the currencies added above stay).
    const QString today = FSDM->ProgramDateSqlLiteral();
    DbTransaction tx(FSDM->DB);
    for (const StoredCurrency &s : kStored) {
        const QString code = TFSDM::SqlQuote(QLatin1String(s.code));
        // Tested before the field is read, so a blank or unreadable rate stops the transfer only
        // for a currency not yet stored today.
        if (FSDM->QueryHasRows(u"SELECT * FROM DOVIZISL WHERE TARIH="_s + today + u" AND KODU="_s +
                               code))
            continue;
        QString x;
        try {
            // The text goes into the statement unquoted and several times, so it needs a decimal
            // point: a comma would split the list of values. For 34.5 the row gets about 33.495 in
            // KUR1, 35.535 in KUR2 and 34.5 in both KUR3 and KUR4.
            x = NormaliseRateText(m_edits[s.row][0]->text());
        } catch (const DbError &e) {
            throw DbError(u"%1 kuru aktarılamadı : %2"_s.arg(QLatin1String(s.code), e.message()));
        }
        const QString insert = u"INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES ("_s +
                               today + QLatin1Char(',') + code + QLatin1Char(',') + x +
                               u"/1.03,"_s + x + u"*1.03,"_s + x + QLatin1Char(',') + x +
                               QLatin1Char(')');
        try {
            FSDM->DB.exec(insert);
        } catch (const DbError &e) {
            // Reported as the statement runner reports it; the guard takes the rates back.
            FSDM->ReportError(e.message() + QLatin1Char(' ') + insert);
            throw OperationAborted();
        }
    }
    tx.commit();
    // Reached only after the commit. A failure above leaves by exception, so these datasets are
    // not reopened and the dialog is not accepted.
    FSDM->tDoviz.Close();
    FSDM->tDoviz.Open();
    FSDM->tDovizD.Close();
    FSDM->tDovizD.Open();
    accept();
}
