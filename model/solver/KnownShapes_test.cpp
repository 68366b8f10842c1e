/*
 * Checks the shape set: each distinct string is kept once while the table grows, equal bytes at
 * another address count as known, and a nearer depth replaces a farther one.
 */
#include "model/solver/KnownShapes.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zm {
namespace {

TEST(KnownShapes, KeepsEveryShapeOnceAcrossGrowth) {
    // Enough shapes to grow the table several times, some of them prefixes of others.
    std::vector<std::string> shapes;
    // 5000 shapes cross the half-full bound four times, taking the table from 1024 slots to 16384.
    for (int i = 0; i < 5000; ++i)
        shapes.push_back(std::string(static_cast<size_t>(i % 7), '\0') + std::to_string(i));
    KnownShapes known;
    for (const std::string& shape : shapes)
        EXPECT_TRUE(known.insert(shape)) << shape;
    EXPECT_EQ(known.size(), shapes.size());
    for (const std::string& shape : shapes) {
        EXPECT_TRUE(known.contains(shape));
        const std::string copy = shape;
        EXPECT_FALSE(known.insert(copy)) << "a copy of a known shape is known";
    }
    // No shape is one zero byte and then "0", since i % 7 == 1 never comes with i == 0. No shape
    // is empty either.
    EXPECT_FALSE(known.contains(std::string(1, '\0') + "0"));
    EXPECT_FALSE(known.contains(""));
    EXPECT_EQ(known.size(), shapes.size());
}

TEST(KnownShapes, AShapeMetByFewerStepsTakesTheOlderPlace) {
    KnownShapes known;
    const std::string far = "x";
    const std::string near = far;
    const uint64_t hash = KnownShapes::hashOf(far);
    EXPECT_TRUE(known.insert(far, hash, 3));
    EXPECT_FALSE(known.insert(near, hash, 3)) << "met as near before";
    // Depth 2 beats the known 3, so the slot now points at `near` and holds 2. The size stays 1.
    EXPECT_TRUE(known.insert(near, hash, 2));
    EXPECT_EQ(known.depthOf(far, hash), 2u);
    EXPECT_FALSE(known.insert(far, hash, 4));
    EXPECT_TRUE(known.contains(far, hash, 2));
    EXPECT_FALSE(known.contains(far, hash, 1)) << "not yet met that near";
    EXPECT_EQ(known.size(), 1u);
}

} // namespace
} // namespace zm
