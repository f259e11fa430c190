#pragma once
#include "MessageListParts.h"
#include "forms/TFStdAdo.h"

// The message list "Mesaj Listesi" on the list form family, as the journal-numbering program
// opens it under the name TFMesaj; what the list shows and what saving does are
// MessageListParts', as in the main program's window. The record controls follow the list's
// state: "&Okundu" is hidden and the save button reads "Gönder" while a message is written.
class TFMesajAdo : public TFStdAdo, public MessageListParts
{
    Q_OBJECT
public:
    TFMesajAdo();

    bool BtnKaydetClick() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Host host();
};
