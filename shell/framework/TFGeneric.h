#pragma once
#include "forms/TFStdDao.h"

// The generic two-table window of the user report menu: its layout file (Tnm\ and the first
// eight letters of its caption) names the master table, the detail table and the relation
// between them (one condition, in which ":FIELD" stands for the master row's field), asking
// for each one that is missing and keeping the answer.
class TFGeneric : public TFStdDao
{
    Q_OBJECT
public:
    TFGeneric();

    TDDSet *tM = nullptr, *tD = nullptr;

    // Reads (or asks for) the tables and the relation and binds the two grids.
    void Configure();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_configured = false;
};
