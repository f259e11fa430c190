/*
 * Asks for a name and a type and hands both back as plain text. It creates no field itself: the
 * caller runs the dialog and, once it is accepted, reads FieldName() and FieldType().
 */
#include "TfrmNewField.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "forms/FormActions.h"

using namespace Qt::StringLiterals;

TfrmNewField::TfrmNewField(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmNewField"_s);
    setWindowTitle(u"<Yeni Alan>"_s);
    auto *g = new QGridLayout(this);
    auto *lName = new QLabel(u"Alan Adı :"_s, this);
    edtName = new QLineEdit(this);
    edtName->setObjectName(u"edtName"_s);
    lName->setBuddy(edtName);
    auto *lType = new QLabel(u"Alan Tipi :"_s, this);
    cmbType = new QComboBox(this);
    cmbType->setObjectName(u"cmbType"_s);
    // FieldType() returns these texts as they stand, so changing one changes what the caller gets.
    // The first, String, is preselected.
    cmbType->addItems({u"String"_s, u"Integer"_s, u"Float"_s, u"DateTime"_s, u"Blob"_s});
    lType->setBuddy(cmbType);
    g->addWidget(lName, 0, 0);
    g->addWidget(edtName, 0, 1);
    g->addWidget(lType, 1, 0);
    g->addWidget(cmbType, 1, 1);
    auto *buttons = new QHBoxLayout;
    btnOK = namedButton(this, "btnOK", u"Tamam"_s);
    btnCancel = namedButton(this, "btnCancel", u"İptal"_s);
    // Enter in edtName presses this button.
    btnOK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    g->addLayout(buttons, 2, 0, 1, 2);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmNewField::FieldName() const
{
    // Spaces at both ends are cut: " ADI " gives "ADI", and spaces alone give an empty name.
    return edtName->text().trimmed();
}

QString TfrmNewField::FieldType() const
{
    return cmbType->currentText();
}
