#pragma once

// The tables of the small framework windows (MANUAL, the help topics).
void registerFrameworkSchema();
