#pragma once

// The phone and address book REHBER, the incoming calls GELENTEL and the mailing list
// EMAILLIST.
void registerPhoneBookSchema();
