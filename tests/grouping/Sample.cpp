// Cases of every shape the grouping of tests/GroupTests.cmake must read right: typed suites, a
// parameter printed with brackets and a semicolon, a disabled case, skipped cases, and (when asked
// through the environment) a case that fails and one that ends the process early, in one of four ways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

template <typename T> class Typed : public ::testing::Test {};
using Types = ::testing::Types<int, char>;
TYPED_TEST_SUITE(Typed, Types);
TYPED_TEST(Typed, Works) {
    EXPECT_EQ(TypeParam(1), TypeParam(1));
}
TYPED_TEST(Typed, AlsoWorks) {
    EXPECT_NE(TypeParam(1), TypeParam(2));
}

template <typename T> class TypedP : public ::testing::Test {};
TYPED_TEST_SUITE_P(TypedP);
TYPED_TEST_P(TypedP, Holds) {
    EXPECT_EQ(sizeof(TypeParam), sizeof(TypeParam));
}
REGISTER_TYPED_TEST_SUITE_P(TypedP, Holds);
INSTANTIATE_TYPED_TEST_SUITE_P(Numbers, TypedP, Types);

class Odd : public ::testing::TestWithParam<std::string> {};
TEST_P(Odd, Param) {
    EXPECT_FALSE(GetParam().empty());
}
INSTANTIATE_TEST_SUITE_P(Brackets, Odd,
                         ::testing::Values(std::string("[unbalanced"), std::string("semi;colon"),
                                           std::string("a]b")));

TEST(Plain, A) {}
TEST(Plain, DISABLED_B) {}
TEST(Plain, C) {}

TEST(Mixed, Passes) {}
TEST(Mixed, Skips) {
    GTEST_SKIP() << "skipped on purpose";
}
TEST(Mixed, FailsWhenAsked) {
    EXPECT_EQ(std::getenv("GROUPING_SAMPLE_FAIL"), nullptr);
}

// GROUPING_SAMPLE_EXIT names how the case ends the process: "exit" (exit handlers run),
// "_exit" and "quick_exit" (none does; the code is 0), "skip-code" (_exit with the code CTest
// reads as skipped).
TEST(Exits, EarlyWhenAsked) {
    const char* how = std::getenv("GROUPING_SAMPLE_EXIT");
    if (!how) return;
    const std::string way = how;
    if (way == "_exit") ::_exit(0);
    if (way == "quick_exit") std::quick_exit(0);
    if (way == "skip-code") ::_exit(77);
    std::exit(0);
}
TEST(Exits, After) {}

} // namespace
