#pragma once

class QString;
class TFSDM;

// The start reads some twenty settings that a new company does not have yet. While a batch is
// open on a data module, a setting it reads and finds missing is stored with its default
// together with the others when the batch ends, in one WriteDefaults, rather than each in a
// transaction of its own; a read of it before then gives the same default.
namespace DefaultsBatch {
void begin(TFSDM &sdm);
// Stores what was found missing; a second call does nothing.
void end(TFSDM &sdm);
} // namespace DefaultsBatch

// True when the company holds the setting once and with this value: a start that sets it back
// to the value at every start then leaves the row as it is, writing nothing.
bool SettingStoredAs(TFSDM &sdm, const QString &section, const QString &key, const QString &value);
