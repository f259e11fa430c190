/*
 * Lets the user type a statement, try it into a grid and accept it. Both btnRun and btnOK put the
 * text through FormSettings::IsOneSelect, so neither a run nor an accepted dialog gets past that
 * test. The caller reads the statement with Sql() after the dialog is accepted.
 */
#include "TfrmNewDataSource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFSDM.h"
#include "data/TDDSet.h"
#include "forms/FormActions.h"
#include "forms/FormSettings.h"
#include "forms/StdFormRules.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

TfrmNewDataSource::TfrmNewDataSource(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmNewDataSource"_s);
    setWindowTitle(u"<Yeni Veri Kaynağı>"_s);
    auto *root = new QVBoxLayout(this);
    root->addWidget(new QLabel(u"SQL :"_s, this));
    mmSQL = new QPlainTextEdit(this);
    mmSQL->setObjectName(u"mmSQL"_s);
    // Tab moves on to the next control instead of typing a tab into the statement.
    mmSQL->setTabChangesFocus(true);
    root->addWidget(mmSQL, 1);
    grdPreview = new GridView(this);
    grdPreview->setObjectName(u"grdPreview"_s);
    root->addWidget(grdPreview, 2);
    auto *buttons = new QHBoxLayout;
    btnRun = namedButton(this, "btnRun", u"Çalıştır"_s);
    btnOK = namedButton(this, "btnOK", u"Tamam"_s);
    btnCancel = namedButton(this, "btnCancel", u"İptal"_s);
    buttons->addWidget(btnRun);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    connectGuarded(btnRun, &QPushButton::clicked, this, &TfrmNewDataSource::btnRunClick);
    // On a refusal the dialog stays open with the text kept. The message is shown here directly,
    // while btnRunClick throws and leaves it to connectGuarded.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (FormSettings::IsOneSelect(Sql()))
            accept();
        else
            FSDM->ShowError(u"Veri kaynağı sorgusu tek bir SELECT olmalıdır."_s);
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 420);
}

QString TfrmNewDataSource::Sql() const
{
    // The check, the preview and the caller all get this same trimmed text.
    return mmSQL->toPlainText().trimmed();
}

void TfrmNewDataSource::btnRunClick()
{
    // Only a single SELECT, and it only reads: a typed statement never changes the data.
    if (!FormSettings::IsOneSelect(Sql()))
        throw DbError(u"Veri kaynağı sorgusu tek bir SELECT olmalıdır."_s);
    // Made and bound to the grid on the first run only; later runs reuse it with another
    // statement.
    if (!m_preview) {
        m_preview = new TDDSet(this, u"tPreview"_s);
        m_preview->SetConnection(&FSDM->DB);
        m_preview->eNotClrCT = true;
        StdFormRules::BindGrid(grdPreview, m_preview, false);
    }
    // Closed before the text changes, so that Open reads the new statement and not the rows of the
    // last one.
    m_preview->Close();
    m_preview->CommandText = Sql();
    m_preview->SuppliedText = true;
    m_preview->Open();
}
