#pragma once
#include <functional>
#include <QString>

#include "db/SqlConnection.h"

// The company connection: an engine connection that also carries the user under whose
// name datasets log their changes, and a branch id. A before-connect handler chooses the
// database each time the connection opens.
class TSarvonaDB : public SqlConnection
{
public:
    QString eUserCode; // empty: datasets on this connection write no LOG rows
    QString eSUBEID;   // branch id of the SUBEID rules; nothing assigns it in this system

    int ConnectionTimeout = 80;
    int CommandTimeout = 90;

    std::function<void(TSarvonaDB &)> BeforeConnect;

    // Runs the before-connect handler, then opens. Throws DbError.
    void Connect();
    void Disconnect() { close(); }
    bool Connected() const { return isOpen(); }
    // False: each statement outside a transaction connects anew through the before-connect
    // handler; the connection before it closes then, not after its statement, whose rows
    // the caller may still be reading.
    bool KeepConnection = true;
    void ensureOpen() override;

    // The connection in the old connection-string form, without the password.
    QString ConnectionString() const { return settings().describe(); }
};
