#include "engine/base/LentList.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// An element type of each test's own, so that no other user of the store takes part.
template <int Test>
struct Mark {
    int value = 0;
};
template <int Test>
using Marks = eng::LentList<Mark<Test>>;

}  // namespace

TEST(LentListTest, AListGivenBackLendsItsRoomToTheNextOneEmpty) {
    const Mark<1>* room = nullptr;
    {
        Marks<1> first;
        for (int i = 0; i < 100; ++i)
            first->push_back({i});
        room = first->data();
    }
    EXPECT_EQ(Marks<1>::Kept(), 1u);
    Marks<1> next;
    EXPECT_TRUE(next->empty());
    EXPECT_GE(next->capacity(), 100u);
    EXPECT_EQ(next->data(), room);
    EXPECT_EQ(Marks<1>::Kept(), 0u);
}

TEST(LentListTest, ListsOutAtOnceAreEachTheirOwn) {
    Marks<2> outer;
    outer->push_back({1});
    {
        Marks<2> inner;  // a use inside another's
        inner->push_back({2});
        Marks<2> copy = outer;
        EXPECT_NE(copy->data(), outer->data());
        ASSERT_EQ(copy->size(), 1u);
        EXPECT_EQ((*copy)[0].value, 1);
        Marks<2> moved = std::move(copy);
        // What a move leaves behind is the case under test.
        EXPECT_TRUE(copy->empty());  // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(moved->size(), 1u);
    }
    ASSERT_EQ(outer->size(), 1u);
    EXPECT_EQ((*outer)[0].value, 1);
    EXPECT_EQ(Marks<2>::Kept(), 2u) << "the inner list and the copy; the moved-from one had no room";
    outer.GiveBack();
    EXPECT_TRUE(outer->empty());
    EXPECT_EQ(outer->capacity(), 0u);
    EXPECT_EQ(Marks<2>::Kept(), 3u);
}
