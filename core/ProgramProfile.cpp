/*
 * Keeps one process-wide profile, made on first use.
 */
#include "ProgramProfile.h"

namespace {

ProgramProfile &running()
{
    static ProgramProfile profile;
    return profile;
}

} // namespace

const ProgramProfile &ProgramProfile::current()
{
    return running();
}

void ProgramProfile::use(const ProgramProfile &profile)
{
    // Assigns in place, so references from current() see the new values.
    running() = profile;
}
