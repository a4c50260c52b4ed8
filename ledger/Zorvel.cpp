// The program's entry.
#include "ledger/MainBlock.h"
#include "platform/PlatformClasses.h"

// Runs ZorvelMainBlock through the RunProgram overload that supplies RegisterPlatformClasses.
int main(int argc, char **argv)
{
    return RunProgram(argc, argv, ZorvelMainBlock);
}
