// Registers every platform class with the stored-layout reader. The program's
// entry and the test main call it once, before any window is created.
#pragma once

void RegisterPlatformClasses();
