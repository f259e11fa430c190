#pragma once
#include "ProgramProfile.h"

// Runs the code of its scope under another program profile and puts the running one back.
class UsingProfile
{
public:
    explicit UsingProfile(const ProgramProfile &profile) : m_before(ProgramProfile::current())
    {
        ProgramProfile::use(profile);
    }
    ~UsingProfile() { ProgramProfile::use(m_before); }
    UsingProfile(const UsingProfile &) = delete;
    UsingProfile &operator=(const UsingProfile &) = delete;

private:
    ProgramProfile m_before;
};
