// The program's entry as started by the user, reporting on stdout how the main
// window shows the first row's price and what a price typed into its grid is
// taken as, then ending the run. The locale comes from the environment; the
// first line tells whether the C library took it.
#include "ledger/MainBlock.h"
#include "ledger/Unit1.h"
#include "platform/PlatformClasses.h"
#include "platform/rtl/SysUtils.h"

#include <QTimer>
#include <clocale>
#include <cstdio>

namespace {

void ProbeMainBlock()
{
    QTimer::singleShot(0, [] {
        if (Form1) {
            std::printf("c-library-point=%s\n", std::localeconv()->decimal_point);
            std::printf("separator=%s\n", QString(FormatSettings().DecimalSeparator).toUtf8().constData());
            std::printf("shown=%s\n", Form1->Table1Cena->Text().toUtf8().constData());
            Application->HandleEvents([] {
                Form1->Table1->Edit();
                Form1->Table1Cena->SetText("7" + QString(FormatSettings().DecimalSeparator) + "25");
                Form1->Table1->Post();
            });
            std::printf("typed=%s\n",
                        QString::number(Form1->Table1Cena->AsFloat(), 'f', 2).toUtf8().constData());
            std::fflush(stdout);
        }
        if (Application)
            Application->Terminate();
    });
    ZorvelMainBlock();
}

} // namespace

int main(int argc, char **argv)
{
    return RunProgram(argc, argv, ProbeMainBlock);
}
