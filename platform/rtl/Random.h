// The run-time library's pseudo-random generator. It is never seeded by the
// program, so its sequence is the same on every run.
#pragma once

// A uniform integer in 0 .. range-1 (0 when range <= 0).
int Random(int range);

// Puts the generator back to its starting state (tests only: a run starts there).
void ResetRandomGenerator();
