#pragma once
#include "MessageListParts.h"
#include "forms/TFStdDev.h"

// The messages between users "Mesaj Listesi" on the entry form family; what the list shows
// and what saving does are MessageListParts'.
class TFMesaj : public TFStdDev, public MessageListParts
{
    Q_OBJECT
public:
    TFMesaj();

    using MessageListParts::ListFilter;

    bool AKaydetExecute() override;
    void PCChange() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Host host();
};
