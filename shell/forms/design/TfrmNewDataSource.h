#pragma once
#include <QDialog>

class GridView;
class QPlainTextEdit;
class QPushButton;
class TDDSet;

// "<Yeni Veri Kaynağı>": the statement of a new data source, tried with "Çalıştır" into the
// preview grid. Only one SELECT is run.
class TfrmNewDataSource : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewDataSource(QWidget *parent = nullptr);
    QPlainTextEdit *mmSQL = nullptr;
    QPushButton *btnRun = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
    GridView *grdPreview = nullptr;
    QString Sql() const;
    void btnRunClick();

private:
    TDDSet *m_preview = nullptr;
};
