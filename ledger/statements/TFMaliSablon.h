#pragma once
#include "forms/TFStdDev.h"

class QComboBox;

// "Mali Tablo Şablonları": the template lines of a statement name, with the row checks,
// the numbering and the line moves.
class TFMaliSablon : public TFStdDev
{
    Q_OBJECT
public:
    TFMaliSablon();

    QComboBox *CBSablonTuru = nullptr;
    QAction *SiraNolariniDzenle1 = nullptr, *steTa1 = nullptr, *AltaTa1 = nullptr;

    QString Statement() const;
    void ChooseStatement(const QString &name);
    void Renumber();
    void MoveLine(bool up);
    void tDBGBeforePost(TDDSet &dataSet);

protected:
    void showEvent(QShowEvent *event) override;
};
