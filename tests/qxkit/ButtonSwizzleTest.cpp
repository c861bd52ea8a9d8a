#include <memory>

#include <gtest/gtest.h>

#include "QXTools/ButtonSwizzle/ButtonSwizzle.h"
#include "ui/Button.h"
#include "ui/View.h"

namespace {

TEST(ButtonSwizzleTest, EveryButtonIsExclusiveTouchFromItsCreation) {
    ButtonSwizzle::load();
    ButtonSwizzle::load(); // a second load changes nothing
    auto plain = ui::Button::create();
    auto framed = ui::Button::create(gfx::Rect{0, 0, 100, 44});
    auto system = ui::Button::create(ui::ButtonType::System);
    EXPECT_TRUE(plain->exclusiveTouch);
    EXPECT_TRUE(framed->exclusiveTouch);
    EXPECT_TRUE(system->exclusiveTouch);

    // Made directly: the hook runs when it joins a view tree.
    auto parent = std::make_shared<ui::View>();
    auto made = std::make_shared<ui::Button>();
    parent->addSubview(made);
    EXPECT_TRUE(made->exclusiveTouch);

    // Other views are untouched, and a button can still be switched off afterwards.
    EXPECT_FALSE(parent->exclusiveTouch);
    framed->exclusiveTouch = false;
    EXPECT_FALSE(framed->exclusiveTouch);
}

} // namespace
