#pragma once
// Class-method helpers the screens share: the length guard of text fields, the resident identity
// number check, the standard button look, and a few text and date tools.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Utf16.h"

namespace ui {
class Button;
class TextField;
} // namespace ui

class CommonTools {
public:
    CommonTools() = delete;

    // Whether an edit of `textField` replacing `range` by `string` keeps the text within `length`
    // UTF-16 units; a replacement holding a line feed always passes (the return key).
    static bool textField(const ui::TextField& textField, int64_t withLength, base::utf16::Range range,
                          const std::string& replacementString);
    // The same rule on a plain current text.
    static bool textFitsLength(const std::string& currentText, int64_t limit, base::utf16::Range range,
                               const std::string& replacement);
    // The check digit of the 18-character resident identity number (GB 11643-1999).
    static bool checkIdentityCardNo(const std::string& number);
    // Brand-blue background, corners of radius 5, white normal title.
    static void setBtnAppearanceWithBtn(const std::shared_ptr<ui::Button>& button);
    // The substring at `location`/`length` (UTF-16) when the text is long enough; else the text.
    static std::string cutOldStr(const std::string& text, int64_t withLocationStr, int64_t withLengthStr);
    // Chinese characters to lower-case pinyin without tone marks.
    static std::string HanZiSwitchPinYinYeah(const std::string& text);
    // The current local time as "YYYYMMddHHmmss" (week-based year).
    static std::string getCurrentData();
    // An investor's or invited user's account name as lists show it, masked on its UTF-16 length:
    // one unit "*", two "**", longer names keep their first two characters and every further
    // one becomes a "*" (王小明 → 王小*), so the length does not change. An empty name stays "".
    static std::string userTitleWithName(const std::string& name);
    // `length` "*" characters ("" for less than 1).
    static std::string strWithLength(int64_t length);
};
