// The game's generator must give the same numbers everywhere, since recorded runs replay
// from a seed: the first values are checked against the generator's recurrence worked by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/random.h"

namespace {

std::vector<int> Draw(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(GameRand());
    return values;
}

TEST(Random, KnownSequencesForGivenSeeds) {
    struct Case {
        uint32_t seed;
        std::vector<int> first;
    };
    const Case cases[] = {
        {1, {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086}},
        {12345, {21468, 9988, 22117, 3498, 16927}},
        // Seeds from the clock are large: the arithmetic must wrap at 32 bits, not overflow or widen.
        {0xFFFFFFFFu, {15929, 4409, 9862}},
    };
    for (const Case& c : cases) {
        GameSrand(c.seed);
        EXPECT_EQ(Draw(static_cast<int>(c.first.size())), c.first) << "seed " << c.seed;
    }
}

TEST(Random, ReseedingRepeatsTheSequenceAndValuesStayInRange) {
    GameSrand(2024);
    const std::vector<int> first = Draw(1000);
    GameSrand(2024);
    EXPECT_EQ(Draw(1000), first);
    GameSrand(2025);
    EXPECT_NE(Draw(1000), first);
    int lowest = GAME_RAND_MAX, highest = 0;
    for (int value : first) {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, GAME_RAND_MAX);
    // A thousand draws spread over most of the range; a generator stuck in the low bits would not.
    EXPECT_LT(lowest, 1000);
    EXPECT_GT(highest, GAME_RAND_MAX - 1000);
}

TEST(RandomDeathTest, UnseededGeneratorStartsAsSeedOne) {
    // Runs in a fresh copy of the test program, where nothing has seeded the generator yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(GameRand() == 16838 && GameRand() == 5758 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
