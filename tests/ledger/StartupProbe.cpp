// The program's entry with every message box answered on stdout: prints each
// box's caption and text (line breaks written as \n) and chooses its first
// button, so that a test can read the start-up error box and the exit code.
// A start-up that succeeds prints "started" once the message loop runs and
// ends the run there, so the probe never waits for a user.
#include "ledger/MainBlock.h"
#include "platform/PlatformClasses.h"
#include "platform/forms/Dialogs.h"

#include <QTimer>
#include <cstdio>

namespace {

void ProbeMainBlock()
{
    QTimer::singleShot(0, [] {
        std::printf("started\n");
        std::fflush(stdout);
        if (Application)
            Application->Terminate();
    });
    ZorvelMainBlock();
}

} // namespace

int main(int argc, char **argv)
{
    testing_hooks::SetMessageBoxHandler([](const MessageBoxRequest &request) {
        QString text = request.text;
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::printf("caption=%s\ntext=%s\n", request.caption.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stdout);
        return 0;
    });
    return RunProgram(argc, argv, ProbeMainBlock);
}
