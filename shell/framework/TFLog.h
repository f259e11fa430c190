#pragma once
#include "forms/TFStdAdo.h"

class QPlainTextEdit;
class TDBEdit;
class TDBMemo;

// "Log Listesi": the change log LOG, newest first, read-only. Opened by the record history
// of every form family with a filter on the record and its table; " &Göster" (or the edit
// button) shows a row's date, time, table, user and change with its content.
class TFLog : public TFStdAdo
{
    Q_OBJECT
public:
    TFLog();

    QPushButton *ShowRec = nullptr;
    TDBEdit *ETarih = nullptr, *ESaat = nullptr, *ETable = nullptr, *EUser = nullptr,
            *EDegisiklik = nullptr;
    TDBMemo *MIcerik = nullptr;

    void ShowRecClick();

protected:
    void showEvent(QShowEvent *event) override;
};
