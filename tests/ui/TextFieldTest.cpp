#include <gtest/gtest.h>

#include <filesystem>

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
        root->backgroundColor = gfx::Color::white();
        root->addSubview(field);
    }
    // Writes a picture to look at under shots/ui/.
    static void shot(const std::shared_ptr<gfx::Image>& image, const std::string& name) {
        const auto dir = std::filesystem::path(BREVANTO_SHOTS_DIR) / "ui";
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(image && image->writePng((dir / (name + ".png")).string()));
    }
};

} // namespace

TEST_F(TextFieldTest, OverLongChangeIsRefusedWholeAndAPasteIsJudgedWithoutItsLineEnd) {
    auto guard = std::make_shared<LengthGuard>(11);
    field->delegate = guard;
    EXPECT_EQ(driver.typeText("请输入手机号", "138001380001"), 11);
    EXPECT_EQ(field->text(), "13800138000");
    // A paste that would go past the limit is refused whole, never cut.
    EXPECT_FALSE(driver.paste(field, "12"));
    EXPECT_EQ(field->text(), "13800138000");
    // A one-line field takes no line end: the guard sees the paste without it, one digit too many.
    EXPECT_FALSE(driver.paste(field, "9\n"));
    EXPECT_EQ(field->text(), "13800138000");
    EXPECT_EQ(guard->calls.back().replacement, "9");
    // With room for it, the digit goes in and its line end stays out.
    driver.deleteBackward(field);
    EXPECT_TRUE(driver.paste(field, "9\r\n"));
    EXPECT_EQ(field->text(), "13800138009");
    // So is what an input method commits; line ends alone are the return key's, not a change.
    driver.deleteBackward(field);
    field->insertText("7\n");
    EXPECT_EQ(field->text(), "13800138007");
    EXPECT_FALSE(field->replace(field->selectedRange(), "\r\n"));
    EXPECT_EQ(field->text(), "13800138007");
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

// ---- the caret, selections, the edit actions and compositions --------------------------------

namespace {

// Shift+arrow, arrow, Home and End as a desktop keyboard gives them.
struct Move {
    CaretMove move;
    bool shift;
    size_t location, length;
};

// The x of the caret standing before UTF-16 unit `units`, in the root's coordinates.
double caretX(TextField& field, size_t units) {
    field.setSelectedRange({units, 0});
    return field.convertPointToView(field.caretRect().center(), nullptr).x;
}

} // namespace

TEST_F(TextFieldTest, ArrowsHomeAndEndMoveTheCaretByCharacterAndShiftSelects) {
    auto guard = std::make_shared<LengthGuard>(100);
    field->delegate = guard;
    // 投 资 😀(two units) a b: six units, five characters.
    driver.type(field, "投资😀ab");
    ASSERT_EQ(field->selectedRange().location, 6u);
    const Move moves[] = {
        {CaretMove::Left, false, 5, 0},     {CaretMove::Left, false, 4, 0},
        {CaretMove::Left, false, 2, 0}, // over the emoji as one
        {CaretMove::Right, false, 4, 0},    {CaretMove::LineStart, false, 0, 0},
        {CaretMove::Left, false, 0, 0}, // at the start it stays
        {CaretMove::LineEnd, false, 6, 0},  {CaretMove::Right, false, 6, 0},
        {CaretMove::Left, true, 5, 1},      {CaretMove::Left, true, 4, 2},
        {CaretMove::Left, true, 2, 4},      {CaretMove::Right, true, 4, 2}, // shrinks from the moving end
        {CaretMove::Left, false, 4, 0}, // a selection collapses to its start
        {CaretMove::LineStart, true, 0, 4}, {CaretMove::Right, false, 4, 0},    // or its end
        {CaretMove::Right, true, 4, 1},     {CaretMove::LineStart, true, 0, 4}, // across the fixed end
    };
    for (const auto& m : moves) {
        field->moveCaret(m.move, m.shift);
        SCOPED_TRACE(std::to_string(int(m.move)) + (m.shift ? " with shift" : ""));
        EXPECT_EQ(field->selectedRange().location, m.location);
        EXPECT_EQ(field->selectedRange().length, m.length);
    }
    // Typing replaces the selection ("投资😀a") through the check, with its UTF-16 range.
    driver.type(field, "金");
    EXPECT_EQ(guard->calls.back().location, 0u);
    EXPECT_EQ(guard->calls.back().length, 4u);
    EXPECT_EQ(field->text(), "金ab");
    // Typing and Backspace with the caret inside the text work there.
    field->moveCaret(CaretMove::Right, false);
    driver.type(field, "额");
    EXPECT_EQ(field->text(), "金a额b");
    driver.deleteBackward(field, 2);
    EXPECT_EQ(field->text(), "金b");
    EXPECT_EQ(field->selectedRange().location, 1u);
    // Select all, then what is typed replaces it.
    field->selectAll();
    EXPECT_EQ(field->selectedRange().length, 2u);
    driver.type(field, "新");
    EXPECT_EQ(field->text(), "新");
}

TEST_F(TextFieldTest, PasteGoesThroughTheFieldsOwnRulesAsTypingDoes) {
    struct Case {
        const char* name;
        KeyboardType keyboard;
        size_t limit;
        std::string before;
        base::utf16::Range selection;
        std::string pasted;
        bool taken;
        std::string after;
        // What the field's rules are asked about, when not the pasted text itself.
        std::string seen{};
    };
    const Case cases[] = {
        {"at the caret, inside the text",
         KeyboardType::Default,
         20,
         "投资金额",
         {2, 0},
         "理财",
         true,
         "投资理财金额"},
        {"over the selection", KeyboardType::Default, 20, "13800138000", {3, 4}, "9999", true, "13899998000"},
        {"over the length cap: refused whole",
         KeyboardType::Default,
         11,
         "1380013800",
         {10, 0},
         "12",
         false,
         "1380013800"},
        {"within the cap once the selection goes",
         KeyboardType::Default,
         11,
         "13800138000",
         {0, 11},
         "13900139000",
         true,
         "13900139000"},
        {"letters on the number pad", KeyboardType::NumberPad, 20, "100", {3, 0}, "0a", false, "100"},
        {"digits on the number pad", KeyboardType::NumberPad, 20, "100", {3, 0}, "00", true, "10000"},
        {"Chinese on the ASCII keyboard", KeyboardType::ASCIICapable, 20, "ab", {2, 0}, "中", false, "ab"},
        // A one-line field takes a paste without its line ends, and judges it so.
        {"a number copied with its line end",
         KeyboardType::NumberPad,
         11,
         "",
         {0, 0},
         "13800138000\n",
         true,
         "13800138000",
         "13800138000"},
        {"line ends within and around, on the ASCII keyboard",
         KeyboardType::ASCIICapable,
         20,
         "ab",
         {2, 0},
         "\r\nc\nd\r",
         true,
         "abcd",
         "cd"},
        {"over the length cap, line end and all: refused whole",
         KeyboardType::Default,
         11,
         "1380013800",
         {10, 0},
         "12\n",
         false,
         "1380013800"},
        {"line ends alone change nothing, not even the selection",
         KeyboardType::Default,
         20,
         "ab",
         {0, 2},
         "\n",
         false,
         "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto guard = std::make_shared<LengthGuard>(c.limit);
        field->delegate = guard;
        field->keyboardType = c.keyboard;
        field->setText(c.before);
        if (!field->isFirstResponder()) driver.tap(field);
        ASSERT_TRUE(field->canPerformAction("paste"));
        field->setSelectedRange(c.selection);
        EXPECT_EQ(field->paste(c.pasted), c.taken);
        EXPECT_EQ(field->text(), c.after);
        if (!c.taken) continue;
        // The check saw the selection and the whole paste at once; the caret stands after it.
        ASSERT_FALSE(guard->calls.empty());
        EXPECT_EQ(guard->calls.back().location, c.selection.location);
        EXPECT_EQ(guard->calls.back().length, c.selection.length);
        const std::string& seen = c.seen.empty() ? c.pasted : c.seen;
        EXPECT_EQ(guard->calls.back().replacement, seen);
        EXPECT_EQ(field->selectedRange().location, c.selection.location + base::utf16::length(seen));
        EXPECT_EQ(field->selectedRange().length, 0u);
    }
}

TEST_F(TextFieldTest, CopyAndCutTakeTheSelectionButNeverFromASecureField) {
    auto guard = std::make_shared<LengthGuard>(20);
    field->delegate = guard;
    // A field that does not edit offers nothing; one that edits with no text, only a paste.
    field->setText("上海");
    for (const char* action : {"paste", "copy", "cut", "selectAll"})
        EXPECT_FALSE(field->canPerformAction(action)) << action;
    field->setText("");
    driver.tap(field);
    EXPECT_TRUE(field->canPerformAction("paste"));
    EXPECT_FALSE(field->canPerformAction("selectAll"));
    driver.type(field, "上海市浦东新区");
    EXPECT_TRUE(field->canPerformAction("selectAll"));
    EXPECT_FALSE(field->canPerformAction("copy"));
    EXPECT_EQ(field->selectedTextForCopy(), "");
    field->setSelectedRange({3, 2});
    EXPECT_TRUE(field->canPerformAction("copy"));
    EXPECT_EQ(field->selectedTextForCopy(), "浦东");
    // A cut is a change like any other: the check may refuse it, and then nothing is taken.
    class Refuse : public TextFieldDelegate {
        bool textFieldShouldChangeCharacters(TextField&, base::utf16::Range, const std::string&) override {
            return false;
        }
    };
    auto refuse = std::make_shared<Refuse>();
    field->delegate = refuse;
    EXPECT_EQ(field->cut(), "");
    EXPECT_EQ(field->text(), "上海市浦东新区");
    field->delegate = guard;
    EXPECT_EQ(field->cut(), "浦东");
    EXPECT_EQ(field->text(), "上海市新区");
    EXPECT_EQ(field->selectedRange().location, 3u);

    // A secure field gives nothing out, selected or not.
    field->secureTextEntry = true;
    field->selectAll();
    EXPECT_EQ(field->selectedRange().length, 5u);
    EXPECT_FALSE(field->canPerformAction("copy"));
    EXPECT_FALSE(field->canPerformAction("cut"));
    EXPECT_EQ(field->selectedTextForCopy(), "");
    EXPECT_EQ(field->cut(), "");
    EXPECT_EQ(field->text(), "上海市新区");
    // It still takes a paste.
    EXPECT_TRUE(field->canPerformAction("paste"));
}

TEST_F(TextFieldTest, ATouchOnAnEditingFieldPlacesTheCaretAndADragSelects) {
    field->setText("投资😀ab");
    // The touch that begins editing leaves the caret after the text.
    driver.tapAt({field->frame().x() + 20, field->frame().midY()});
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(field->selectedRange().location, 6u);
    const double y = field->frame().midY();
    // Every character boundary, touched a little to either side of it.
    for (size_t units : {size_t(0), size_t(1), size_t(2), size_t(4), size_t(5), size_t(6)}) {
        const double x = caretX(*field, units);
        for (double off : {-2.0, 2.0}) {
            // The text starts at the field's left edge: nothing of it is left of the start.
            if (units == 0 && off < 0) continue;
            field->setSelectedRange({3, 0});
            // A tap of its own, not the second of a double tap.
            driver.advance(1);
            driver.tapAt({x + off, y});
            EXPECT_EQ(field->selectedRange().location, units) << "at " << units << off;
            EXPECT_EQ(field->selectedRange().length, 0u);
        }
    }
    // Past either end of the text: its ends.
    driver.advance(1);
    driver.tapAt({field->frame().maxX() - 2, y});
    EXPECT_EQ(field->selectedRange().location, 6u);
    // A drag from one boundary to another selects between them, whichever way it goes.
    const double at1 = caretX(*field, 1), at5 = caretX(*field, 5);
    int id = driver.touchDown({at1, y});
    driver.touchMove(id, {at5, y});
    driver.touchUp(id, {at5, y});
    EXPECT_EQ(field->selectedRange().location, 1u);
    EXPECT_EQ(field->selectedRange().length, 4u);
    EXPECT_EQ(field->selectedTextForCopy(), "资😀a");
    driver.advance(1);
    id = driver.touchDown({at5, y});
    driver.touchMove(id, {at1, y});
    driver.touchUp(id, {at1, y});
    EXPECT_EQ(field->selectedRange().location, 1u);
    EXPECT_EQ(field->selectedRange().length, 4u);
    // Shift and an arrow move the end the drag moved.
    field->moveCaret(CaretMove::Right, true);
    EXPECT_EQ(field->selectedRange().location, 2u);
    EXPECT_EQ(field->selectedRange().length, 3u);
}

TEST_F(TextFieldTest, ASecureFieldsCaretCountsItsDotsAsCharacters) {
    field->secureTextEntry = true;
    driver.type(field, "a😀b");
    // Dots: one a character, the emoji's two units included.
    const double y = field->frame().midY();
    const double x2 = caretX(*field, 3); // after the emoji: the second dot's end
    field->setSelectedRange({4, 0});
    driver.tapAt({x2 + 1, y});
    EXPECT_EQ(field->selectedRange().location, 3u);
    field->moveCaret(CaretMove::Left, true);
    EXPECT_EQ(field->selectedRange().location, 1u);
    EXPECT_EQ(field->selectedRange().length, 2u);
}

TEST_F(TextFieldTest, ALongTextScrollsSoTheCaretStaysInTheField) {
    driver.type(field, "上海市浦东新区陆家嘴环路一千号国际金融中心二十八楼东侧二八零八室");
    const gfx::Rect text = field->textRectForBounds(field->bounds());
    auto inside = [&](const char* where) {
        const gfx::Rect caret = field->caretRect();
        EXPECT_GE(caret.x(), text.x()) << where;
        EXPECT_LE(caret.maxX(), text.maxX()) << where;
    };
    inside("at the end");
    field->moveCaret(CaretMove::LineStart, false);
    inside("at the start");
    EXPECT_DOUBLE_EQ(field->caretRect().x(), text.x());
    // A touch where the caret stands finds the caret's place again, the text scrolled as it is.
    for (int i = 0; i < 20; ++i)
        field->moveCaret(CaretMove::Right, false);
    inside("in the middle");
    const size_t at = field->selectedRange().location;
    EXPECT_EQ(field->positionAt({field->caretRect().x(), field->caretRect().midY()}), at);
    field->moveCaret(CaretMove::LineEnd, false);
    inside("at the end again");
}

TEST_F(TextFieldTest, ACompositionIsDrawnMarkedAndOnlyItsCommitIsChecked) {
    auto guard = std::make_shared<LengthGuard>(4);
    field->delegate = guard;
    driver.type(field, "投资");
    const size_t asked = guard->calls.size();
    // The input method composes: shown in the field, not in its text, not checked.
    field->setMarkedText("lic", 3);
    EXPECT_EQ(field->text(), "投资");
    EXPECT_EQ(field->markedText(), "lic");
    EXPECT_EQ(guard->calls.size(), asked);
    auto composing = driver.render();
    // The same letters typed: the composition differs only by its mark under it.
    const gfx::Rect caretWhileComposing = field->caretRect();
    field->unmarkText();
    field->setText("投资lic");
    driver.tap(field);
    auto typed = driver.render();
    EXPECT_DOUBLE_EQ(field->caretRect().x(), caretWhileComposing.x());
    // Some row under the composition is dark all along it; no row under the typed letters is.
    const double scale = 2;
    const gfx::Rect caret = field->convertRectToView(caretWhileComposing, nullptr);
    const double markStart = caretX(*field, 2), markEnd = caretX(*field, 5);
    auto underlined = [&](const gfx::Image& picture) {
        for (int y = int(caret.midY() * scale); y < int((caret.maxY() + 10) * scale); ++y) {
            bool all = true;
            for (int x = int(markStart * scale) + 2; x < int(markEnd * scale) - 2 && all; ++x)
                all = picture.pixel(x, y).r < 0.5;
            if (all) return true;
        }
        return false;
    };
    EXPECT_TRUE(underlined(*composing)) << "the composition is not marked";
    EXPECT_FALSE(underlined(*typed)) << "typed text is marked too";
    shot(composing, "text-field-composition");

    // A commit goes through the check as typing does (refused here: past 4), and ends the
    // composition either way.
    field->setText("投资");
    field->setMarkedText("lic", 3);
    field->insertText("理财投资");
    EXPECT_EQ(field->text(), "投资");
    EXPECT_EQ(field->markedText(), "");
    field->setMarkedText("lic", 1);
    field->insertText("理财");
    EXPECT_EQ(field->text(), "投资理财");
    EXPECT_EQ(guard->calls.back().replacement, "理财");
    // Ending the editing drops a composition left standing.
    field->setMarkedText("x", 1);
    field->resignFirstResponder();
    EXPECT_EQ(field->markedText(), "");
    EXPECT_EQ(field->text(), "投资理财");
}

TEST_F(TextFieldTest, ASelectionIsDrawnHighlighted) {
    driver.type(field, "13800138000");
    auto plain = driver.render();
    field->setSelectedRange({3, 4});
    auto selected = driver.render();
    shot(selected, "text-field-selection");
    const double scale = 2;
    const double x0 = caretX(*field, 3), x1 = caretX(*field, 7);
    field->setSelectedRange({3, 4});
    const gfx::Rect line = field->convertRectToView(field->caretRect(), nullptr);
    auto bluish = [](gfx::Color c) { return c.b > c.r + 0.1; };
    int inSelection = 0, outside = 0, before = 0, total = 0;
    for (int y = int(line.y() * scale) + 1; y < int(line.maxY() * scale) - 1; ++y) {
        for (int x = int(x0 * scale) + 1; x < int(x1 * scale) - 1; ++x, ++total) {
            inSelection += bluish(selected->pixel(x, y));
            before += bluish(plain->pixel(x, y));
        }
        outside += bluish(selected->pixel(int((x1 + 15) * scale), y));
    }
    EXPECT_GT(inSelection, total / 2) << "the selection is not highlighted";
    EXPECT_EQ(before, 0);
    EXPECT_EQ(outside, 0) << "the highlight runs past the selection";
    // No caret while a selection stands.
    EXPECT_FALSE(bluish(selected->pixel(int((x1 + 1) * scale) + 1, int(line.midY() * scale))));
}

TEST_F(TextFieldTest, TextViewPastesThroughItsCheckAndShowsAComposition) {
    class Limit : public TextViewDelegate {
    public:
        std::vector<std::string> asked;
        bool textViewShouldChangeText(TextView& v, base::utf16::Range r, const std::string& s) override {
            asked.push_back(s);
            return base::utf16::length(v.text()) - r.length + base::utf16::length(s) <= 6;
        }
    };
    auto tv = std::make_shared<TextView>(gfx::Rect{15, 200, 300, 100});
    root->addSubview(tv);
    auto d = std::make_shared<Limit>();
    tv->setDelegate(d);
    EXPECT_FALSE(tv->canPerformAction("paste"));
    driver.type(tv, "意见");
    EXPECT_TRUE(tv->canPerformAction("paste"));
    EXPECT_FALSE(tv->canPerformAction("copy"));
    EXPECT_FALSE(tv->paste("反馈一下好吗"));
    EXPECT_TRUE(tv->paste("反馈"));
    EXPECT_EQ(tv->text(), "意见反馈");
    EXPECT_EQ(d->asked.back(), "反馈");
    // A composition: drawn after the text, its caret after it; its commit checked.
    const double caretBefore = tv->caretRect().x();
    tv->setMarkedText("hao", 3);
    EXPECT_GT(tv->caretRect().x(), caretBefore);
    EXPECT_EQ(tv->text(), "意见反馈");
    shot(driver.render(), "text-view-composition");
    tv->insertText("好");
    EXPECT_EQ(tv->markedText(), "");
    EXPECT_EQ(tv->text(), "意见反馈好");
    EXPECT_DOUBLE_EQ(tv->caretRect().x() > caretBefore, true);
}
