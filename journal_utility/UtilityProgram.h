#pragma once
#include <QString>

#include "books/JournalNumbering.h"

class QApplication;
class TFSDM;
struct ProgramProfile;

// The journal-numbering program: its profile, its numbering, and its run.
namespace JournalUtility {

// The profile the program's main() hands to the shared start: the main program's identity
// values under its own title, its one window, and the facts in which its build differs.
ProgramProfile Profile();

// The numbering of one branch: its vouchers of every kind, TAHSIL and TEDIYE before MAHSUP
// and ACILIS within a date, each logged under its date; no replacement of voucher numbers.
JournalNumbering::Policy NumberingPolicy(const QString &branchCode);

// Shows the window, which logs the user in, and runs until it is closed.
int Run(QApplication &app);

} // namespace JournalUtility
