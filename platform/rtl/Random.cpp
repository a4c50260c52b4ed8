// The run-time library's generator: xorshift64* from a fixed starting state.
// It is never seeded, so every run sees the same sequence.
#include "Random.h"

#include <cstdint>

namespace {

constexpr std::uint64_t kStartState = 0x9E3779B97F4A7C15ULL;
std::uint64_t g_state = kStartState;

std::uint32_t nextBits()
{
    g_state ^= g_state >> 12;
    g_state ^= g_state << 25;
    g_state ^= g_state >> 27;
    return std::uint32_t((g_state * 0x2545F4914F6CDD1DULL) >> 32);
}

} // namespace

int Random(int range)
{
    if (range <= 0)
        return 0;
    // Scale the 32 random bits onto the range instead of taking a remainder, so
    // every value is equally likely up to 1 part in 2^32.
    return int((std::uint64_t(nextBits()) * std::uint64_t(range)) >> 32);
}

void ResetRandomGenerator()
{
    g_state = kStartState;
}
