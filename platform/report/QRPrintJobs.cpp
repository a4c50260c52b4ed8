/*
 * Looks through the user's active CUPS jobs on one printer and cancels the matching one with the
 * highest id.
 */
#include "platform/report/QRPrintJobs.h"

#include <cups/cups.h>

bool CancelPrintJob(const QString &printer, const QString &title)
{
    const QByteArray destination = printer.toUtf8();
    const QByteArray wanted = title.toUtf8();
    cups_job_t *jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, destination.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
    // Stays 0 when no title matches or the query fails with -1; then nothing is cancelled.
    int newest = 0;
    for (int i = 0; i < count; ++i)
        if (jobs[i].title && wanted == jobs[i].title && jobs[i].id > newest)
            newest = jobs[i].id;
    cupsFreeJobs(count, jobs);
    return newest > 0 &&
           cupsCancelJob2(CUPS_HTTP_DEFAULT, destination.constData(), newest, 0) == IPP_STATUS_OK;
}
