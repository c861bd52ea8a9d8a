#pragma once
// A font: the system face (Noto Sans CJK SC, so Chinese renders) in regular or bold at a point size.
// Measurement goes through Pango with the same layout the Canvas draws with.
#include <limits>
#include <string>

#include "Geometry.h"

namespace gfx {

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct Font {
    // The system face.
    static constexpr const char* kSystemFamily = "Noto Sans CJK SC";

    std::string family{kSystemFamily};
    double pointSize{17};
    bool bold{false};

    static Font systemFont(double size) { return Font{kSystemFamily, size, false}; }
    static Font boldSystemFont(double size) { return Font{kSystemFamily, size, true}; }
    static Font named(const std::string& family, double size) { return Font{family, size, false}; }

    // Height of one line of text in this font.
    double lineHeight() const;
    // Size of `text` on one line (no bound).
    Size sizeOfText(const std::string& text) const;
    // Size of `text` laid out within `bound` (width wraps, height limits the lines shown; the last
    // visible line is truncated). `lines` 0 means no limit.
    Size sizeOfText(const std::string& text, Size bound, int lines = 0,
                    LineBreakMode mode = LineBreakMode::WordWrap) const;

    bool operator==(const Font&) const = default;

    // Sets the system font up on a worker thread: the font configuration read (one knowing only the
    // app's fonts) and the face of the regular system font opened, while the host does what comes
    // before the first text (its window, the settings, the app's first screens). The first text
    // laid out waits for it; the bold face opens where bold text is first laid out. Call it once,
    // first thing; without it the first text sets the fonts up itself.
    static void prepareSystemFonts();
};

// Without limit, for bounds.
inline constexpr double kUnbounded = std::numeric_limits<double>::max() / 4;

} // namespace gfx
