#pragma once
#include "TFSDM.h"

// The hourglass cursor for the life of a scope, given back however the scope is left.
class WaitCursor
{
public:
    WaitCursor() { TFSDM::BeginWaitCursor(); }
    ~WaitCursor() { TFSDM::EndWaitCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
