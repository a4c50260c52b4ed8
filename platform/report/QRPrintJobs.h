// The print server's side of a print run. Qt hands a print run to the print
// server (CUPS) as one job when its painter ends, also when the run was
// aborted, so a run cancelled part-way would still print the pages made so far;
// the job is cancelled at the server instead.
#pragma once

#include <QString>

// Cancels the newest job of this user on `printer` whose title is `title` while
// it has not printed. Returns false when there was none to cancel.
bool CancelPrintJob(const QString &printer, const QString &title);
