// The program's main block: creates every window and data module once, in a
// fixed order, each into its global, then runs the message loop.
#pragma once

void ZorvelMainBlock();
// The creation part of the main block, in its order (tests start the program
// through it without running the message loop).
void ZorvelCreateForms();
