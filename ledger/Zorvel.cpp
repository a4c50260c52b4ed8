// The program's entry.
#include "platform/forms/Forms.h"
#include "ledger/MainBlock.h"

int main(int argc, char **argv)
{
    return RunProgram(argc, argv, ZorvelMainBlock);
}
