/*
 * Opens the connection at need or anew, with the timeout laid over its settings.
 */
#include "TSarvonaDB.h"

void TSarvonaDB::Connect()
{
    if (BeforeConnect)
        BeforeConnect(*this);
    // Read after the handler has run, so that settings it changed are kept.
    ConnectionSettings s = settings();
    s.connectTimeoutSeconds = ConnectionTimeout;
    setSettings(s);
    open();
}

void TSarvonaDB::ensureOpen()
{
    if (isOpen() && !KeepConnection && !inUse())
        Disconnect();
    if (!isOpen())
        Connect();
}
