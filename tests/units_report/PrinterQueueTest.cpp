// Printing through the system's print server (CUPS), as on a user's desktop: the
// report's printer is the system's default one, and a print sends one job, which
// Cancel in the progress window cancels before it prints. The jobs go to the
// "Held" queue, which accepts jobs but prints none, so that a test can look at
// them; scripts/setup-printer makes it.
#include "StockListFixture.h"

#include <QDialog>
#include <QDir>
#include <QPrinterInfo>
#include <QPushButton>
#include <cups/cups.h>
#include <map>

namespace {

const char *const HeldQueue = "Held";

// This user's jobs on the held queue, by id, with their state.
std::map<int, ipp_jstate_t> heldJobs()
{
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, HeldQueue, 1, CUPS_WHICHJOBS_ALL);
    std::map<int, ipp_jstate_t> states;
    for (int i = 0; i < count; ++i)
        states[jobs[i].id] = jobs[i].state;
    cupsFreeJobs(count, jobs);
    return states;
}

class PrinterQueueRun : public StockListRun {
  protected:
    void SetUp() override
    {
        StockListRun::SetUp();
        ASSERT_FALSE(QPrinterInfo::availablePrinters().isEmpty())
            << "no printer: scripts/setup-printer sets up the print server and its queues";
        ASSERT_FALSE(QPrinterInfo::printerInfo(HeldQueue).isNull())
            << "no \"Held\" queue: run scripts/setup-printer";
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_files.path().toUtf8());
        m_jobsAtStart = heldJobs();
    }
    void TearDown() override
    {
        // The held queue never prints: what a test left there is cancelled.
        for (const auto &[id, state] : heldJobs())
            if (!m_jobsAtStart.count(id) && state < IPP_JSTATE_STOPPED)
                cupsCancelJob2(CUPS_HTTP_DEFAULT, HeldQueue, id, 0);
        qputenv("HOME", m_oldHome);
        StockListRun::TearDown();
    }
    // The states of the jobs that are not among `before`.
    static std::vector<ipp_jstate_t> jobsSince(const std::map<int, ipp_jstate_t> &before)
    {
        std::vector<ipp_jstate_t> states;
        for (const auto &[id, state] : heldJobs())
            if (!before.count(id))
                states.push_back(state);
        return states;
    }

    QByteArray m_oldHome;
    std::map<int, ipp_jstate_t> m_jobsAtStart;
};

TEST_F(PrinterQueueRun, TheReportPrintsOnTheSystemsDefaultPrinter)
{
    start({});
    QPrinter &printer = Form4->QuickRep1->printer();
    EXPECT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    EXPECT_EQ(printer.printerName(), QPrinterInfo::defaultPrinterName());
    EXPECT_FALSE(printer.printerName().isEmpty());
}

TEST_F(PrinterQueueRun, APrintSendsOneJobAndCancelCancelsIt)
{
    startWithItems(100); // five pages
    struct Case {
        int cancelAtPage; // 0: never
        ipp_jstate_t state;
    };
    const Case cases[] = {{0, IPP_JSTATE_PENDING}, {2, IPP_JSTATE_CANCELED}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cancelAtPage);
        const std::map<int, ipp_jstate_t> before = heldJobs();
        int dialogs = 0;
        testing_hooks::SetDialogHandler([&](QDialog &) { return ++dialogs, int(QDialog::Rejected); });
        modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
            Form4->QuickRep1->printer().setPrinterName(HeldQueue);
            testing_hooks::SetReportPageHandler([&](QWidget *window, int pages) {
                if (pages == c.cancelAtPage)
                    window->findChild<QPushButton *>()->click();
            });
            preview.button("Print")->click();
            testing_hooks::SetReportPageHandler(nullptr);
            preview.close();
        });
        printCommand();
        testing_hooks::SetDialogHandler(nullptr);
        EXPECT_EQ(dialogs, 0); // a printer is there: no set-up asked for
        EXPECT_EQ(jobsSince(before), std::vector<ipp_jstate_t>{c.state});
        EXPECT_TRUE(QDir(m_files.path()).entryList({"*.pdf"}).isEmpty()); // no file instead of the printer
    }
}

} // namespace
