/*
 * Builds the frame that posting windows share: a panel above the list, filled with rows by the
 * derived window, and a closing label that names the source database. The derived constructor has
 * to call setContext() before the window is shown, since the first showEvent() runs FormShow(),
 * which reads the source connection from the context. runSettings() takes its section from the
 * same context.
 */
#include "PostingWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "PostingContext.h"
#include "PostingSteps.h"
#include "TFSDM.h"
#include "data/TSarvonaDB.h"

using namespace Qt::StringLiterals;

PostingWindow::PostingWindow(const QString &componentName, const QString &title)
    : TFStdDev(nullptr, componentName)
{
    setWindowTitle(title);
    m_panel = new QWidget(TSG);
    m_panel->setObjectName(u"PanelUst"_s);
    m_rows = new QVBoxLayout(m_panel);
    m_rows->setContentsMargins(0, 0, 0, 0);
    LblSirket = new QLabel(m_panel);
    LblSirket->setObjectName(u"LblSirket"_s);
    m_rows->addWidget(LblSirket);
    static_cast<QVBoxLayout *>(TSG->layout())->insertWidget(0, m_panel);
}

PostingWindow::~PostingWindow() = default;

PostingContext &PostingWindow::setContext(PostingContext context)
{
    // A second call destroys the former context, so references handed out before it would dangle.
    m_context = std::make_unique<PostingContext>(std::move(context));
    return *m_context;
}

QCheckBox *PostingWindow::makeShowVoucherBox()
{
    CMuhfisiGoster = new QCheckBox(u"Muhasebe Fişini Hazırlayınca Göster"_s, m_panel);
    CMuhfisiGoster->setObjectName(u"CMuhfisiGoster"_s);
    CMuhfisiGoster->setChecked(true);
    return CMuhfisiGoster;
}

void PostingWindow::addPanelRow(QLayout *row)
{
    // Inserting at the label's own index pushes it down, so rows stand in call order and the label
    // stays last.
    m_rows->insertLayout(m_rows->indexOf(LblSirket), row);
}

void PostingWindow::addPanelRow(QWidget *row)
{
    m_rows->insertWidget(m_rows->indexOf(LblSirket), row);
}

QHBoxLayout *PostingWindow::addButtonRow(const QList<QWidget *> &left,
                                         const QList<QWidget *> &right)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : left)
        row->addWidget(w);
    row->addStretch(1);
    for (QWidget *w : right)
        row->addWidget(w);
    addPanelRow(row);
    return row;
}

void PostingWindow::showEvent(QShowEvent *event)
{
    // The base form's own showing is left out: FormShow starts the form once, its errors shown.
    QDialog::showEvent(event); // NOLINT(bugprone-parent-virtual-call): see above
    // Spontaneous events come from the window system, such as a restore after minimising. The flag
    // is set before FormShow() runs, so a start that fails is not repeated at the next showing.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FSDM->RunShowingErrors([this] { FormShow(); });
    }
}

QString PostingWindow::sourceName() const
{
    return TFSDM::GetConnectionDatabaseName(*m_context->source);
}

void PostingWindow::FormShow()
{
    TFStdDev::FormShow();
    LblSirket->setText(u"Entegre Edilecek Şirket : "_s + sourceName());
}

void PostingWindow::runSettings(const std::function<void()> &reload)
{
    SettingsButton::run(m_context->section, reload);
}

void PostingWindow::showCount(int rows)
{
    LCount->setText(u"Toplam : "_s + QString::number(rows));
}
