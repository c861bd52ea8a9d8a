#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "base/Utf16.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/UiDriver.h"

using namespace ui;
using testsupport::UiDriver;

namespace {

// The length guard the screens use: a change is allowed when the result is at most `limit`
// UTF-16 units long, or when the replacement holds a line end; otherwise refused whole.
class LengthGuard : public TextFieldDelegate {
public:
    explicit LengthGuard(size_t limit) : limit{limit} {}
    size_t limit;
    struct Call {
        size_t location, length;
        std::string replacement;
    };
    std::vector<Call> calls;
    bool textFieldShouldChangeCharacters(TextField& f, base::utf16::Range r, const std::string& s) override {
        calls.push_back({r.location, r.length, s});
        if (s.find('\n') != std::string::npos) return true;
        return base::utf16::length(f.text()) - r.length + base::utf16::length(s) <= limit;
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    testsupport::ManualClockScope clock;
    std::shared_ptr<View> root = std::make_shared<View>(gfx::Rect{0, 0, 375, 667});
    std::shared_ptr<TextField> field = std::make_shared<TextField>(gfx::Rect{15, 100, 300, 44});
    UiDriver driver{root};
    void SetUp() override {
        field->placeholder = "请输入手机号";
        root->addSubview(field);
    }
};

} // namespace

TEST_F(TextFieldTest, OverLongChangeIsRefusedWholeAndLineEndAccepted) {
    auto guard = std::make_shared<LengthGuard>(11);
    field->delegate = guard;
    EXPECT_EQ(driver.typeText("请输入手机号", "138001380001"), 11);
    EXPECT_EQ(field->text(), "13800138000");
    // A paste that would go past the limit is refused whole, never cut.
    EXPECT_FALSE(driver.paste(field, "12"));
    EXPECT_EQ(field->text(), "13800138000");
    // A replacement holding a line end is allowed whatever the length.
    EXPECT_TRUE(driver.paste(field, "9\n"));
    EXPECT_EQ(field->text(), "138001380009\n");
    // Setting the text from code skips the check.
    size_t before = guard->calls.size();
    field->setText("123456789012345");
    EXPECT_EQ(field->text(), "123456789012345");
    EXPECT_EQ(guard->calls.size(), before);
}

TEST_F(TextFieldTest, RangesAreUtf16WithChineseAndEmoji) {
    auto guard = std::make_shared<LengthGuard>(100);
    field->delegate = guard;
    driver.type(field, "投资😀a");
    ASSERT_EQ(guard->calls.size(), 4u);
    EXPECT_EQ(guard->calls[0].location, 0u);
    EXPECT_EQ(guard->calls[1].location, 1u);
    EXPECT_EQ(guard->calls[2].location, 2u); // the emoji: one character, two units
    EXPECT_EQ(guard->calls[2].replacement, "😀");
    EXPECT_EQ(guard->calls[3].location, 4u);
    EXPECT_EQ(base::utf16::length(field->text()), 5u);

    driver.deleteBackward(field); // "a"
    driver.deleteBackward(field); // the emoji, as one range of two units
    EXPECT_EQ(guard->calls.back().location, 2u);
    EXPECT_EQ(guard->calls.back().length, 2u);
    EXPECT_EQ(field->text(), "投资");

    // A guard of 3 units lets "投资" take one more BMP character but not an emoji.
    guard->limit = 3;
    EXPECT_EQ(driver.type(field, "😀"), 0);
    EXPECT_EQ(driver.type(field, "金"), 1);
    EXPECT_EQ(field->text(), "投资金");
}

TEST_F(TextFieldTest, KeyboardTypeFiltersTypedCharacters) {
    struct Case {
        KeyboardType type;
        std::string typed;
        std::string result;
    };
    std::vector<Case> cases = {
        {KeyboardType::NumberPad, "12a.3中", "123"},   {KeyboardType::DecimalPad, "12a.5", "12.5"},
        {KeyboardType::PhonePad, "+86 138", "+86138"}, {KeyboardType::ASCIICapable, "ab中c", "abc"},
        {KeyboardType::Default, "ab中c", "ab中c"},
    };
    for (auto& c : cases) {
        field->setText("");
        field->keyboardType = c.type;
        driver.type(field, c.typed);
        EXPECT_EQ(field->text(), c.result) << c.typed;
    }
}

TEST_F(TextFieldTest, EditingEventsAndNotificationComeInOrder) {
    std::vector<std::string> events;
    field->addAction([&](Control&) { events.push_back("began"); }, EditingDidBegin);
    field->addAction([&](Control&) { events.push_back("changed"); }, EditingChanged);
    field->addAction([&](Control&) { events.push_back("ended"); }, EditingDidEnd);
    int posted = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        TextField::TextDidChangeNotification, [&](const base::Notification&) { ++posted; }, field.get());
    driver.type(field, "ab");
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    root->endEditing(true);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "changed", "changed", "ended"}));
    EXPECT_EQ(posted, 2);
}

TEST_F(TextFieldTest, SecureEntryDrawsDotsAndKeepsText) {
    field->secureTextEntry = true;
    driver.type(field, "pa55😀");
    EXPECT_EQ(field->text(), "pa55😀");
    EXPECT_EQ(field->displayedText(), "•••••");
    EXPECT_FALSE(driver.hasText("pa55😀"));
}

TEST_F(TextFieldTest, ShouldBeginEditingCanRefuseFocus) {
    class Refuse : public TextFieldDelegate {
        bool textFieldShouldBeginEditing(TextField&) override { return false; }
    };
    auto d = std::make_shared<Refuse>();
    field->delegate = d;
    EXPECT_EQ(driver.type(field, "1"), 0);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextFieldTest, ReturnKeyAsksDelegateAndEndsOnExit) {
    class Return : public TextFieldDelegate {
    public:
        int asked{0};
        bool textFieldShouldReturn(TextField&) override {
            ++asked;
            return true;
        }
    };
    auto d = std::make_shared<Return>();
    field->delegate = d;
    field->addAction([](Control&) {}, EditingDidEndOnExit);
    driver.type(field, "ab\n");
    EXPECT_EQ(d->asked, 1);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextFieldTest, TextViewChecksChangesAndReportsThem) {
    class Limit : public TextViewDelegate {
    public:
        int changes{0};
        bool textViewShouldChangeText(TextView& v, base::utf16::Range, const std::string& s) override {
            if (s == "\n") {
                v.resignFirstResponder();
                return false;
            }
            return true;
        }
        void textViewDidChange(TextView&) override { ++changes; }
    };
    auto tv = std::make_shared<TextView>(gfx::Rect{15, 200, 300, 100});
    root->addSubview(tv);
    auto d = std::make_shared<Limit>();
    tv->setDelegate(d);
    int posted = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        TextView::TextDidChangeNotification, [&](const base::Notification&) { ++posted; }, tv.get());
    driver.type(tv, "意见\n反馈");
    EXPECT_EQ(tv->text(), "意见");
    EXPECT_EQ(d->changes, 2);
    EXPECT_EQ(posted, 2);
    EXPECT_FALSE(tv->isFirstResponder());
}
