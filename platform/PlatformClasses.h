// Registers every platform class with the stored-layout reader. The program's
// entry and the test main call it once, before any window is created.
#pragma once

#include "platform/forms/Forms.h"

void RegisterPlatformClasses();

// The program's entry with every platform class registered: the short form of
// RunProgram for a program that links the whole platform.
inline int RunProgram(int argc, char **argv, void (*mainBlock)())
{
    return RunProgram(argc, argv, mainBlock, &RegisterPlatformClasses);
}
