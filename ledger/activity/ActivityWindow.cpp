/*
 * Carries what two report windows have in common, from the first showing to the filled workbook.
 * The constructor builds the parameter page, FormShow resets it, and the run button calls the
 * subclass's Prepare. A subclass is expected to call sheetsChecked first and fillTemplate last,
 * with its query in between, because the sheet getters throw on text that is not a whole number.
 * All of them read the widgets afresh, so nothing typed is cached.
 */
#include "ActivityWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "TFSDM.h"
#include "books/BookWidgets.h"

using namespace Qt::StringLiterals;

ActivityWindow::ActivityWindow(const QString &name, const QString &caption,
                               const QString &runCaption, const QString &branchName,
                               const QString &allBranchesName, const QString &allBranchesCaption)
{
    setObjectName(name);
    setWindowTitle(caption);
    Panel2->setText(caption);
    BtnPost->setText(runCaption);
    m_parameters = Activity::AddParameterPage(Panel3, clientLayout(), branchName, allBranchesName,
                                              allBranchesCaption);
    connect(m_parameters.allBranches, &QCheckBox::toggled, this, [this](bool on) {
        // Unticking enables the picker again but does not bring back the earlier branch, so one
        // has to be chosen anew.
        if (on)
            m_parameters.branch->setCode(QString());
        m_parameters.branch->setEnabled(!on);
    });
}

void ActivityWindow::FormShow()
{
    TFSimple::FormShow();
    m_parameters.tabs->setCurrentIndex(0);
    m_parameters.branch->load();
    const QDate today = QDate::currentDate();
    // The box's entries start at month 1 while its index starts at 0, so March selects index 2.
    m_parameters.period.month->setCurrentIndex(today.month() - 1);
    m_parameters.period.year->setCurrentText(QString::number(today.year()));
}

void ActivityWindow::BtnPostClick()
{
    FSDM->RunShowingErrors([this] { Prepare(); });
}

int ActivityWindow::monthChosen() const
{
    return m_parameters.period.month->currentText().toInt();
}

int ActivityWindow::yearChosen() const
{
    return m_parameters.period.year->currentText().toInt();
}

int ActivityWindow::firstSheet() const
{
    return int(Activity::WholeNumber(m_parameters.period.firstSheet->text()));
}

int ActivityWindow::lastSheet() const
{
    return int(Activity::WholeNumber(m_parameters.period.lastSheet->text()));
}

bool ActivityWindow::sheetsChecked()
{
    const auto stop = [](const QString &text) {
        FSDM->ShowWarning(text);
        return false;
    };
    // Blank edits are caught before the comparison, where the conversion would throw instead of
    // warning. Equal values pass: 3 to 3 fills one sheet.
    if (m_parameters.period.firstSheet->text().trimmed().isEmpty() ||
        m_parameters.period.lastSheet->text().trimmed().isEmpty())
        return stop(u"Bilgilerin Aktarılacağı Excel Dosyasının Hücre Başlangıç ve Bitiş "
                    "Değerlerini Giriniz."_s);
    if (Activity::WholeNumber(m_parameters.period.lastSheet->text()) <
        Activity::WholeNumber(m_parameters.period.firstSheet->text()))
        return stop(u"Bilgilerin Aktarılacağı Excel Dosyasının Hücre Başlangıç değeri Bitiş "
                    "Değerinden Büyük Olamaz.Kontrol Ediniz.."_s);
    return FSDM->AskYesNo(u"Rapor Hazirlanacaktir.Eminmisiniz ?"_s);
}

QString ActivityWindow::fillTemplate(const QString &status,
                                     const std::function<void(XlsxTemplate &)> &fill)
{
    const QString path = Activity::ChooseTemplate();
    if (path.isEmpty()) {
        // A caller may have left a progress text standing, and FillCopy, which clears it, is not
        // reached on this path.
        TFSDM::ShowStatusText(QString());
        FSDM->ShowInfo(u"Lütfen Şablon Excel Dosyasını Seçiniz.."_s);
        return {};
    }
    if (!status.isEmpty())
        TFSDM::ShowStatusText(status);
    return Activity::FillCopy(path, fill);
}
