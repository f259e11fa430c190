#pragma once
#include <memory>

#include "frame/PostingListForm.h"

class DepartmentRevenuePosting;

// "Departman Gelirleri Entegrasyonu": the hotel's department revenue by posting state, the
// selected rows of a day posted with the day's takings into one voucher, the day's mark
// changed by hand behind the password of "Sistem".
class TFGelirEnt : public PostingListForm
{
    Q_OBJECT
public:
    TFGelirEnt();
    ~TFGelirEnt() override;

    void RunPosting() override;
    void UnmarkClick() override;
    void MarkClick() override;
    // A list the hotel database cannot give stays empty.
    void RequeryList() override;

protected:
    QString sourceTable() const override { return u"MUHGELIR"_s; }
    // The run is one voucher over every selected row: the row hooks are not used.
    void checkRun(const QList<qint64> &, bool) override {}
    void beginRun(bool) override {}
    qint64 postRow(qint64, const std::function<void(const QString &)> &) override { return 0; }
    qint64 endRun() override { return 0; }
    int remarked() const override { return 0; }
    QString alreadyPostedText() const override { return {}; }

private:
    void markFocusedDay(bool posted, const QString &question);
    std::unique_ptr<DepartmentRevenuePosting> m_posting;
};
