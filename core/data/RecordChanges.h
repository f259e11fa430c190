#pragma once

class TDDSet;

// A record being edited that holds a value other than its stored row's (a record being
// inserted always counts as changed); a field set to the value it had is no change.
bool RecordChanged(const TDDSet &dataset);
// Ends the editing as a move to another record does: a changed record is posted, an edited
// one left as it was is cancelled, so that nothing is written for it (nor logged, nor
// stamped by the handlers that run before a post).
void LeaveRecord(TDDSet &dataset);
