#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "engine/Random.h"

using eng::Random;

TEST(RandomTest, IntegersStayInTheHalfOpenRangeAndReachEveryValue) {
    Random::seed(3);
    struct Case {
        int min, max;
    };
    for (Case c : {Case{0, 15}, Case{1, 5}, Case{-40, 41}, Case{10, 13}, Case{-100, -1}}) {
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            int v = Random::range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
    }
    EXPECT_EQ(Random::range(5, 5), 5);
    EXPECT_EQ(Random::range(5, 2), 5);
}

TEST(RandomTest, SameSeedSameSequence) {
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 50; ++i) v.push_back(i % 2 ? Random::value() : static_cast<float>(Random::range(0, 1000)));
        return v;
    };
    Random::seed(77);
    auto a = draw();
    Random::seed(77);
    EXPECT_EQ(a, draw());
    Random::seed(78);
    EXPECT_NE(a, draw());
}

TEST(RandomTest, FloatsInRange) {
    Random::seed(1);
    for (int i = 0; i < 10000; ++i) {
        float v = Random::range(2.0f, 4.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LT(v, 4.0f);
    }
}

// The game's numbers are the standard generator's, in order, whatever is drawn ahead of time: a
// seed gives the same game as before, across the generator's refills and after seeding again
// part way through a stream.
TEST(RandomTest, DrawsTheStandardGeneratorsOutputsInOrder) {
    for (std::uint32_t seed : {1u, 5489u, 0xDEADBEEFu}) {
        Random::seed(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 2000; ++i) {
            const float expected = static_cast<float>(reference() >> 8) * (1.0f / 16777216.0f);
            ASSERT_EQ(Random::value(), expected) << "seed " << seed << ", draw " << i;
        }
        Random::seed(seed);  // again, with the generator half way through a batch
        reference.seed(seed);
        for (int i = 0; i < 700; ++i)
            ASSERT_EQ(Random::value(), static_cast<float>(reference() >> 8) * (1.0f / 16777216.0f));
    }
}
