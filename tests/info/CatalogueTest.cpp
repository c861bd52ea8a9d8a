/*
 * Checks that each information page can be made from its class name by the app's screen factory,
 * that the result has the matching class, and that pushing it puts it on top of the selected stack
 * with the expected title before it is popped again. The two feedback pages share a title, so only
 * the class check tells them apart.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AboutUSVC.h"
#include "AppMain.h"
#include "CommonQuestionDetailInfoVC.h"
#include "CommonQuestionVC.h"
#include "FeedBackVCViewController.h"
#include "IdeaInfoVC.h"
#include "InfoTestSupport.h"

namespace {

using CatalogueTest = InfoTest;

// True when the controller's dynamic type is T or derives from it; a plain function template, so
// its address fits in the case table.
template <class T> bool isA(const std::shared_ptr<ui::ViewController>& c) {
    return std::dynamic_pointer_cast<T>(c) != nullptr;
}

// A scenario opens these pages by class name; each name must make a page of that class that
// shows on the stack with its title.
TEST_F(CatalogueTest, EveryInformationPageOpensByItsClassName) {
    struct Case {
        const char* name;
        const char* title;
        bool (*isIt)(const std::shared_ptr<ui::ViewController>&);
    };
    const Case cases[] = {
        {"AboutUSVC", "关于我们", &isA<AboutUSVC>},
        {"CommonQuestionVC", "常见问题", &isA<CommonQuestionVC>},
        {"CommonQuestionDetailInfoVC", "常见问题详情", &isA<CommonQuestionDetailInfoVC>},
        {"FeedBackVCViewController", "意见反馈", &isA<FeedBackVCViewController>},
        {"IdeaInfoVC", "意见反馈", &isA<IdeaInfoVC>},
    };
    for (const auto& c : cases) {
        auto screen = brevantoMakeScreen(c.name);
        ASSERT_TRUE(screen) << c.name;
        EXPECT_TRUE(c.isIt(screen)) << c.name;
        selectedStack()->pushViewController(screen, false);
        driver.advance(0.5);
        EXPECT_EQ(topScreen(), screen) << c.name;
        EXPECT_EQ(screen->title(), c.title);
        selectedStack()->popViewController(false);
        driver.advance(0.5);
    }
}

} // namespace
