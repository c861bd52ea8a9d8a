/*
 * Exercises the feedback form, the hinted text view and the idea form by typing, pasting or
 * setting text, tapping and advancing the driver's clock, then checking toasts, the top screen,
 * button states, saved files and the console log. FeedBackTest installs a fake image picker as the
 * shared picker before opening its form, and clears it on tear down. The rules covered are which
 * missing field is reported first, a 60-unit UTF-16 limit on the text, picture slots that use the
 * camera only when the picker reports one, a hint label that follows only its own view's text, and
 * an idea-form save button driven by the text and by a contact whose editing has ended.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "FeedBackVCViewController.h"
#include "IdeaInfoCell.h"
#include "IdeaInfoVC.h"
#include "InfoTestSupport.h"
#include "PlaceholderTextView.h"
#include "base/NotificationCenter.h"
#include "base/Paths.h"
#include "gfx/Canvas.h"
#include "services/ImagePicker.h"
#include "ui/TextView.h"

namespace {

using IdeaInfoTest = InfoTest;

class FeedBackTest : public InfoTest {
protected:
    void SetUp() override {
        InfoTest::SetUp();
        picker = std::make_shared<services::FakeImagePicker>();
        // The picker is made shared before open, so the form finds the fake when its slots are
        // tapped.
        services::ImagePicker::setShared(picker);
        form = open<FeedBackVCViewController>();
        ASSERT_TRUE(form);
    }
    void TearDown() override {
        // The shared picker is cleared before the form goes, so the fake does not reach later
        // tests.
        services::ImagePicker::setShared(nullptr);
        form.reset();
        InfoTest::TearDown();
    }
    // Empty strings are skipped, so a case can leave either field untouched.
    void fill(const std::string& text, const std::string& contact) {
        if (!text.empty()) driver.type(form->tfContent, text);
        if (!contact.empty()) driver.type(form->tfMobile, contact);
    }
    std::shared_ptr<services::FakeImagePicker> picker;
    std::shared_ptr<FeedBackVCViewController> form;
};

TEST_F(FeedBackTest, SaveReportsAMissingContactBeforeAMissingText) {
    struct Case {
        const char* text;
        const char* contact;
        const char* toast;
    };
    // With both fields empty the contact message shows, so the contact is checked first; only once
    // a contact is given is missing text reported.
    const Case cases[] = {
        {"", "", "请输入邮箱或手机号"},
        {"", "13800138000", "请输入反馈内容"},
        {"页面加载有点慢", "", "请输入邮箱或手机号"},
    };
    for (const auto& c : cases) {
        form->tfContent->setText(c.text);
        form->tfMobile->setText(c.contact);
        ASSERT_TRUE(driver.tapText("保存"));
        EXPECT_TRUE(toastShowing(c.toast)) << c.text << " / " << c.contact;
        // One toast per tap; advancing two seconds lets it go before the next case, and the form
        // stays on top since nothing was saved.
        EXPECT_EQ(toasts().size(), 1u);
        driver.advance(2);
        EXPECT_EQ(topScreen(), form);
    }
}

TEST_F(FeedBackTest, SuccessfulSaveShowsItsToastAndLeavesOneSecondLater) {
    fill("页面加载有点慢", "13800138000");
    shot("info-feedback-filled");
    ASSERT_TRUE(driver.tapText("保存"));
    EXPECT_TRUE(toastShowing("反馈成功"));
    // The form leaves one second after the save: at 0.9 seconds it is still on top, at 1.1 it has
    // gone.
    driver.advance(0.9);
    EXPECT_EQ(topScreen(), form);
    driver.advance(0.2);
    EXPECT_NE(topScreen(), form);
}

TEST_F(FeedBackTest, ReturnKeyClosesTheKeyboardWithoutALineBreak) {
    // A line break ends editing: the text before it stays, the rest is not typed, and the view
    // gives up focus.
    driver.type(form->tfContent, "第一行\n第二行");
    EXPECT_EQ(form->tfContent->text(), "第一行");
    EXPECT_FALSE(form->tfContent->isFirstResponder());
}

TEST_F(FeedBackTest, TextTakesSixtyCharactersJudgedByCurrentPlusNewLength) {
    const std::string fiftyNine(59, 'a');
    // 59 ASCII characters plus one Han character make 60 UTF-16 units, all accepted; the next
    // character is refused, so 0 are typed.
    EXPECT_EQ(driver.type(form->tfContent, fiftyNine + "好"), 60);
    EXPECT_EQ(driver.type(form->tfContent, "b"), 0);
    EXPECT_EQ(base::utf16::length(form->tfContent->text()), 60u);

    // A paste that would pass 60 is refused whole.
    form->tfContent->setText(std::string(50, 'a'));
    form->tfContent->setSelectedRange({50, 0});
    // With 50 units already there, 11 more would make 61, so the whole paste is refused; 10 more
    // makes exactly 60.
    EXPECT_FALSE(driver.paste(form->tfContent, std::string(11, 'c')));
    EXPECT_TRUE(driver.paste(form->tfContent, std::string(10, 'c')));
    EXPECT_EQ(form->tfContent->text(), std::string(50, 'a') + std::string(10, 'c'));

    // Replacing a selection counts the whole current text, not what remains after the cut.
    form->tfContent->setText(std::string(55, 'a'));
    form->tfContent->setSelectedRange({0, 10});
    // The check is current length plus new length, whatever the selection: 55 + 6 = 61 is refused
    // and 55 + 5 = 60 accepted, though the result is only 50 long.
    EXPECT_FALSE(form->tfContent->replace({0, 10}, std::string(6, 'x')));
    EXPECT_TRUE(form->tfContent->replace({0, 10}, std::string(5, 'x')));
    EXPECT_EQ(form->tfContent->text(), std::string(5, 'x') + std::string(45, 'a'));
}

TEST_F(FeedBackTest, ATextTooLongIsCutWithoutSplittingACharacter) {
    // The emoji takes two UTF-16 units, so the text is 59 + 2 + 1 = 62; cutting at 60 would split
    // the emoji, so it goes whole and 59 'a's remain.
    form->tfContent->setText(std::string(59, 'a') + "😀" + "z");
    form->textViewDidChange(*form->tfContent);
    EXPECT_EQ(form->tfContent->text(), std::string(59, 'a'));
    // With 58 'a's the emoji ends exactly at unit 60, so only the trailing 'z' is cut.
    form->tfContent->setText(std::string(58, 'a') + "😀" + "z");
    form->textViewDidChange(*form->tfContent);
    EXPECT_EQ(form->tfContent->text(), std::string(58, 'a') + "😀");
}

// Builds a w by h image in one colour, so a slot's image can be told by its width and the saved
// file by its green channel.
std::shared_ptr<gfx::Image> picture(gfx::Color color, int w, int h) {
    auto image = std::make_shared<gfx::Image>(w, h);
    gfx::Canvas canvas(*image);
    canvas.fillRect({0, 0, double(w), double(h)}, color);
    return image;
}

TEST_F(FeedBackTest, PictureSlotsUseTheCameraOnlyWhereThereIsOne) {
    const auto file = base::Paths::documentsDir() / FeedBackVCViewController::kPictureFile;
    // With no camera, the tap opens no picker and writes no file, yet the selected slot number
    // becomes 2.
    ASSERT_TRUE(driver.tap(form->btnCenter));
    driver.advance(0.5);
    EXPECT_TRUE(picker->picks.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(form->selectNum, 2);

    picker->cameraAvailable = true;
    auto red = picture(gfx::Color::rgb(230, 60, 60), 200, 200);
    auto green = picture(gfx::Color::rgb(60, 200, 90), 120, 120);
    // nextImage is what the fake returns on the next pick: red goes to the centre slot, then green
    // to the left.
    picker->nextImage = red;
    ASSERT_TRUE(driver.tap(form->btnCenter));
    driver.advance(0.5);
    picker->nextImage = green;
    ASSERT_TRUE(driver.tap(form->btnLeft));
    driver.advance(0.5);
    ASSERT_EQ(picker->picks.size(), 2u);
    EXPECT_EQ(picker->picks[0], services::ImageSource::Camera);

    EXPECT_EQ(form->btnCenter->imageForState(ui::StateNormal)->width(), 200);
    EXPECT_EQ(form->btnLeft->imageForState(ui::StateNormal)->width(), 120);
    // The right slot was never picked, so it must not hold the 120-wide green picture.
    EXPECT_NE(form->btnRight->imageForState(ui::StateNormal)->width(), 120);
    shot("info-feedback-pictures");

    // The file holds the last picture taken (the left slot's), as JPEG; the avatar's file is untouched.
    auto kept = gfx::Image::fromFile(file.string());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width(), 120);
    // JPEG shifts pixel values slightly, so the green channel is compared within 0.05 of 200/255.
    EXPECT_NEAR(kept->pixel(60, 60).g, 200 / 255.0, 0.05);
    EXPECT_FALSE(std::filesystem::exists(base::Paths::documentsDir() / "1.jpg"));

    // A cancelled pick changes nothing.
    picker->nextImage = nullptr;
    ASSERT_TRUE(driver.tap(form->btnRight));
    driver.advance(0.5);
    EXPECT_EQ(gfx::Image::fromFile(file.string())->width(), 120);
}

TEST_F(FeedBackTest, HintShowsWhileTheTextIsEmpty) {
    driver.render();
    auto hint = form->tfContent->placeHolderLabel;
    ASSERT_TRUE(hint);
    EXPECT_TRUE(driver.hasText("请输入反馈,我们将不断为您改进(60个字内)"));
    shot("info-feedback");
    // One character hides the hint and deleting it brings the hint back, judged by whether the
    // hint text is on screen.
    driver.type(form->tfContent, "慢");
    EXPECT_FALSE(driver.hasText("请输入反馈,我们将不断为您改进(60个字内)"));
    driver.deleteBackward(form->tfContent);
    EXPECT_TRUE(driver.hasText("请输入反馈,我们将不断为您改进(60个字内)"));
}

using PlaceholderTextViewTest = InfoTest;

TEST_F(PlaceholderTextViewTest, HintFollowsItsOwnTextOnly) {
    auto screen = window();
    auto view = std::make_shared<PlaceholderTextView>(gfx::Rect{10, 100, 300, 80});
    auto other = std::make_shared<ui::TextView>(gfx::Rect{10, 200, 300, 80});
    screen->addSubview(view);
    screen->addSubview(other);

    // No hint: never a label, whatever the text.
    driver.render();
    // With no placeholder set, no label is made, even after text is typed and deleted.
    EXPECT_FALSE(view->placeHolderLabel);
    driver.type(view, "a");
    driver.deleteBackward(view);
    driver.render();
    EXPECT_FALSE(view->placeHolderLabel);

    view->placeholderColor = gfx::Color::rgb(102, 102, 102);
    view->setPlaceholder("写点什么");
    EXPECT_FALSE(view->placeHolderLabel); // made on the next drawing
    driver.render();
    ASSERT_TRUE(view->placeHolderLabel);
    EXPECT_EQ(view->placeHolderLabel->alpha(), 1);
    EXPECT_EQ(view->placeHolderLabel->textColor, gfx::Color::rgb(102, 102, 102));
    // The label is placed at (20, 8) inside the view.
    EXPECT_EQ(view->placeHolderLabel->frame().origin, (gfx::Point{20, 8}));

    driver.type(view, "字");
    EXPECT_EQ(view->placeHolderLabel->alpha(), 0);
    // Typing elsewhere leaves this hint as this view's own text demands.
    driver.type(other, "别处");
    EXPECT_EQ(view->placeHolderLabel->alpha(), 0);
    driver.deleteBackward(view);
    EXPECT_EQ(view->placeHolderLabel->alpha(), 1);
    driver.type(other, "再写");
    EXPECT_EQ(view->placeHolderLabel->alpha(), 1);

    // A new hint makes a new label in the colour current then; the same hint changes nothing.
    auto firstLabel = view->placeHolderLabel;
    // The same hint keeps the label; a new hint removes the old label at once, and the next render
    // makes one in the colour current then.
    view->setPlaceholder("写点什么");
    EXPECT_EQ(view->placeHolderLabel, firstLabel);
    view->placeholderColor = gfx::Color::rgb(200, 0, 0);
    EXPECT_EQ(firstLabel->textColor, gfx::Color::rgb(102, 102, 102));
    view->setPlaceholder("新的提示");
    EXPECT_EQ(firstLabel->superview(), nullptr);
    driver.render();
    ASSERT_TRUE(view->placeHolderLabel);
    EXPECT_NE(view->placeHolderLabel, firstLabel);
    EXPECT_EQ(view->placeHolderLabel->textColor, gfx::Color::rgb(200, 0, 0));

    // Its observation ends with it.
    auto& center = base::NotificationCenter::defaultCenter();
    // Counting observers before and after releasing the view shows that it stops observing text
    // changes once it is destroyed.
    const size_t observing = center.observerCount(ui::TextView::TextDidChangeNotification);
    view->removeFromSuperview();
    view.reset();
    EXPECT_EQ(center.observerCount(ui::TextView::TextDidChangeNotification), observing - 1);
    driver.type(other, "!");
}

// Save stays disabled, in grey, until the text is non-empty and a contact has been reported by
// ending its edit; it then turns blue.
TEST_F(IdeaInfoTest, SaveIsEnabledOnlyWhileTextAndEndedContactAreReported) {
    auto form = open<IdeaInfoVC>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "意见反馈");
    auto save = form->btnSave;
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(save->backgroundColor, gfx::Color::rgb(217, 219, 220));
    EXPECT_TRUE(driver.hasText(IdeaInfoCell::kPlaceholder));
    shot("info-idea");

    auto textCell = std::dynamic_pointer_cast<IdeaInfoCell>(form->tbvIdeaInfo->cellForRowAtIndexPath({0, 0}));
    auto contactCell =
        std::dynamic_pointer_cast<PhoneEmailCell>(form->tbvIdeaInfo->cellForRowAtIndexPath({1, 0}));
    ASSERT_TRUE(textCell && contactCell);

    driver.type(textCell->tvIdea, "希望增加夜间模式");
    EXPECT_FALSE(driver.hasText(IdeaInfoCell::kPlaceholder));
    EXPECT_FALSE(save->isEnabled());
    driver.type(contactCell->tfPhoneEmail, "13800138000");
    // Typing in the contact alone does not count; the form learns of it only when that editing
    // ends.
    EXPECT_FALSE(save->isEnabled()); // the contact counts once its editing ends
    contactCell->tfPhoneEmail->resignFirstResponder();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(save->backgroundColor, gfx::Color::rgb(15, 144, 226));
    shot("info-idea-filled");

    // Emptying the text disables at once; typing again enables.
    driver.deleteBackward(textCell->tvIdea, 8);
    EXPECT_EQ(textCell->tvIdea->text(), "");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(driver.hasText(IdeaInfoCell::kPlaceholder));
    driver.type(textCell->tvIdea, "好");
    EXPECT_TRUE(save->isEnabled());

    // An emptied contact counts when its editing ends.
    driver.deleteBackward(contactCell->tfPhoneEmail, 11);
    EXPECT_TRUE(save->isEnabled());
    contactCell->tfPhoneEmail->resignFirstResponder();
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(IdeaInfoTest, SaveWritesTheValuesToTheConsoleWithTheContactMasked) {
    auto form = open<IdeaInfoVC>();
    ASSERT_TRUE(form);
    auto textCell = std::dynamic_pointer_cast<IdeaInfoCell>(form->tbvIdeaInfo->cellForRowAtIndexPath({0, 0}));
    auto contactCell =
        std::dynamic_pointer_cast<PhoneEmailCell>(form->tbvIdeaInfo->cellForRowAtIndexPath({1, 0}));
    ASSERT_TRUE(textCell && contactCell);

    struct Case {
        const char* contact;
        const char* shown;
        const char* hidden;
    };
    // A phone number keeps its first three and last four digits, an address keeps its first letter
    // and its domain, and a short value shows as four stars; the hidden column must not appear in
    // the log.
    const Case cases[] = {
        {"13800138000", "138****8000", "13800138000"},
        {"zhang.san@tessavon.example", "z***@tessavon.example", "zhang.san"},
        {"12345", "****", "12345"},
    };
    driver.type(textCell->tvIdea, "希望增加夜间模式");
    for (const auto& c : cases) {
        contactCell->tfPhoneEmail->setText(c.contact);
        // lengthChenged is called directly, so the contact set here counts just as it would when
        // editing ends.
        contactCell->lengthChenged();
        ASSERT_TRUE(form->btnSave->isEnabled());
        log.clear();
        ASSERT_TRUE(driver.tap(form->btnSave));
        ASSERT_EQ(log.size(), 1u) << c.contact;
        // Each save writes exactly one log line, which starts with a fixed prefix and holds the
        // typed text.
        EXPECT_EQ(log[0].rfind("字典是", 0), 0u);
        EXPECT_NE(log[0].find(c.shown), std::string::npos) << log[0];
        EXPECT_EQ(log[0].find(c.hidden), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("希望增加夜间模式"), std::string::npos);
    }
    // Saving neither leaves the page nor shows a toast.
    driver.advance(2);
    EXPECT_EQ(topScreen(), form);
    EXPECT_TRUE(toasts().empty());
}

} // namespace
