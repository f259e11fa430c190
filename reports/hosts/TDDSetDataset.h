#pragma once
#include "report/ReportDataset.h"

class TDDSet;

// A dataset of the program as the report engine reads it: from its first row to its last,
// opened first when it is closed. The dataset's current row moves with the report.
class TDDSetDataset : public ReportDataset
{
public:
    explicit TDDSetDataset(TDDSet *data = nullptr) : m_data(data) {}

    void setData(TDDSet *data) { m_data = data; }
    TDDSet *data() const { return m_data; }

    bool open(QString *error) override;
    bool next() override;
    QStringList fieldNames() const override;
    int fieldType(int field) const override;
    QVariant value(int field) const override;

private:
    TDDSet *m_data;
    bool m_started = false;
};
