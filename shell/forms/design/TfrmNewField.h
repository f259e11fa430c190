#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "<Yeni Alan>": the name and the type of a new field of a data source.
class TfrmNewField : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewField(QWidget *parent = nullptr);
    QLineEdit *edtName = nullptr;
    QComboBox *cmbType = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    QString FieldName() const;
    QString FieldType() const;
};
