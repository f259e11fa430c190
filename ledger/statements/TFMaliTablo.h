#pragma once
#include "TFSimple.h"

class BranchPicker;
class PeriodChoice;
class QComboBox;
class QPushButton;

// "Mali Tablolar": one of nine statements made by filling its prepared workbook
// (Excel/<file>.xlsx beside the program) with the period's ledger sums; the filled copy is
// Temp/<file>.xlsx, the prepared workbook stays as it is.
class TFMaliTablo : public TFSimple
{
    Q_OBJECT
public:
    TFMaliTablo();

    BranchPicker *Sube = nullptr;
    PeriodChoice *Period = nullptr;
    QComboBox *CBTablo = nullptr;
    QPushButton *BtnExcel = nullptr;

    void FormShow() override;
    // "Mali Tablo Göster ( &Excel )".
    void BtnExcelClick();
    // Fills the workbook of that file; the path written, empty when nothing was.
    QString FillStatementWorkbook(const QString &file, const QDate &from, const QDate &to);

    // The filled copy of a workbook.
    static QString OutputPath(const QString &file);
    static QString TemplatePath(const QString &file);
};
