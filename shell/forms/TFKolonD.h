#pragma once
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// "Kolon Dizayn": the two-list chooser of the columns a list shows. The form that opens it
// fills both lists and reads the chosen ones; the window itself only moves names between them.
class TFKolonD : public QDialog
{
    Q_OBJECT
public:
    explicit TFKolonD(QWidget *parent = nullptr);

    void SetLists(const QStringList &source, const QStringList &target);
    QStringList Chosen() const;

    QListWidget *SrcList = nullptr, *DstList = nullptr;
    QPushButton *IncludeBtn = nullptr, *IncAllBtn = nullptr, *ExcludeBtn = nullptr,
                *ExAllBtn = nullptr, *OKBtn = nullptr, *CancelBtn = nullptr;

private:
    void move(QListWidget *from, QListWidget *to, bool all);
    void updateButtons();
};
