/*
 * Turns a PageAnswer into bytes and back, so a layout made in the page helper's process can reach
 * the app. encode writes a version, then the fonts, texts, pictures, links, drawing steps and work
 * counts, each list behind its count and each step's fields chosen by its kind. decode reads the
 * same fields in the same order, so the two must change together. decode also refuses any index or
 * length that points outside what it has read, since PageDrawing uses fonts and pictures by those
 * indexes directly.
 */
#include "PageAnswer.h"

#include "PageWire.h"

namespace web {

namespace {

// Four 32-bit numbers in the order x, y, width, height; getRect reads them back in that order.
void putRect(wire::Writer& w, const PageRect& r) {
    w.number(r.x);
    w.number(r.y);
    w.number(r.width);
    w.number(r.height);
}

PageRect getRect(wire::Reader& r) {
    PageRect rect;
    rect.x = r.number<int32_t>();
    rect.y = r.number<int32_t>();
    rect.width = r.number<int32_t>();
    rect.height = r.number<int32_t>();
    return rect;
}

// Bytes of an op before what its kind adds: kind, box, alwaysDrawn, link.
constexpr size_t kOpBytes = 1 + 16 + 1 + 4;

} // namespace

std::string PageAnswer::encode() const {
    wire::Writer w;
    // The version goes first so decode can refuse bytes written with a different wire::kVersion
    // before reading anything else.
    w.number(wire::kVersion);
    w.number(width);
    w.number(height);
    w.number(uint32_t(fonts.size()));
    for (const auto& f : fonts) {
        w.number(f.size);
        w.number(f.weight);
        w.number(uint8_t(f.italic));
        w.number(f.decoration);
        w.number(f.ascent);
        w.number(f.descent);
        w.number(f.height);
        w.number(f.xHeight);
    }
    w.text(texts);
    w.number(uint32_t(pictures.size()));
    for (const auto& p : pictures)
        w.text(p);
    w.number(uint32_t(links.size()));
    for (const auto& l : links) {
        w.text(l.href);
        w.text(l.text);
    }
    w.number(uint32_t(ops.size()));
    for (const auto& op : ops) {
        // Every step starts with the same fields (kOpBytes: kind, box, alwaysDrawn, link); only
        // the fields its kind uses follow, so Clip, Unclip and Area add nothing.
        w.number(op.kind);
        putRect(w, op.box);
        w.number(uint8_t(op.alwaysDrawn));
        w.number(op.link);
        switch (op.kind) {
        case PageOp::Kind::Text:
            w.number(op.font);
            w.number(op.color);
            w.number(op.textAt);
            w.number(op.textLength);
            w.number(op.textWidth);
            break;
        case PageOp::Kind::Background:
            w.number(op.color);
            putRect(w, op.clipBox);
            w.number(uint8_t(op.namesPicture));
            w.number(op.picture);
            w.number(op.pictureX);
            w.number(op.pictureY);
            w.number(op.pictureWidth);
            w.number(op.pictureHeight);
            w.number(op.repeat);
            w.number(op.radius);
            break;
        case PageOp::Kind::Borders:
            for (const auto& side : op.sides) {
                w.number(side.width);
                w.number(uint8_t(side.visible));
                w.number(side.color);
            }
            break;
        case PageOp::Kind::Marker:
            w.number(op.shape);
            w.number(op.color);
            break;
        case PageOp::Kind::Clip:
        case PageOp::Kind::Unclip:
        case PageOp::Kind::Area:
            break;
        }
    }
    w.text(text);
    // Sizes go as 64 bits, so both sides read the same width whatever size_t is.
    w.number(uint64_t(elements));
    w.number(uint8_t(cut));
    w.number(uint8_t(tagsDropped));
    w.number(uint8_t(stylesDropped));
    w.number(uint8_t(tablesUnstyled));
    w.number(uint64_t(rulesRefused));
    w.number(uint64_t(matching.steps));
    w.number(uint64_t(matching.mostKept));
    w.number(uint8_t(matching.ranOver));
    w.number(uint64_t(longestText));
    return w.take();
}

std::optional<PageAnswer> PageAnswer::decode(std::string_view bytes) {
    wire::Reader r(bytes);
    // A different version reads as no answer at all.
    if (r.number<uint32_t>() != wire::kVersion) return std::nullopt;
    PageAnswer a;
    a.width = r.number<int32_t>();
    a.height = r.number<int32_t>();
    // The argument is the fewest bytes one font takes, seven four-byte numbers and one flag byte,
    // the measure the header says the reader holds the count to.
    const uint32_t fonts = r.count(4 * 7 + 1);
    a.fonts.reserve(fonts);
    // Each loop also stops once the reader reports failure.
    for (uint32_t i = 0; i < fonts && r.ok(); ++i) {
        PageFont f;
        f.size = r.number<int32_t>();
        f.weight = r.number<int32_t>();
        f.italic = r.number<uint8_t>() != 0;
        f.decoration = r.number<uint32_t>();
        f.ascent = r.number<int32_t>();
        f.descent = r.number<int32_t>();
        f.height = r.number<int32_t>();
        f.xHeight = r.number<int32_t>();
        a.fonts.push_back(f);
    }
    a.texts = std::string(r.text());
    // A picture address counts as 4 bytes at least, and a link's two texts as 8.
    const uint32_t pictures = r.count(4);
    a.pictures.reserve(pictures);
    for (uint32_t i = 0; i < pictures && r.ok(); ++i)
        a.pictures.emplace_back(r.text());
    const uint32_t links = r.count(8);
    a.links.reserve(links);
    for (uint32_t i = 0; i < links && r.ok(); ++i) {
        PageLink l;
        l.href = std::string(r.text());
        l.text = std::string(r.text());
        a.links.push_back(std::move(l));
    }
    const uint32_t ops = r.count(kOpBytes);
    a.ops.reserve(ops);
    // Valid indexes run from -1 (none) to size - 1; widening to int64_t keeps -1 from becoming a
    // huge unsigned value in the comparison. With three links, -1, 0, 1 and 2 pass and 3 is
    // refused.
    const auto known = [](int32_t index, size_t size) { return index >= -1 && index < int64_t(size); };
    for (uint32_t i = 0; i < ops && r.ok(); ++i) {
        PageOp op;
        op.kind = r.number<PageOp::Kind>();
        op.box = getRect(r);
        op.alwaysDrawn = r.number<uint8_t>() != 0;
        op.link = r.number<int32_t>();
        // Fonts, texts, pictures and links are all read before the steps, which lets each step's
        // indexes be checked as soon as it is read.
        if (!known(op.link, a.links.size())) return std::nullopt;
        switch (op.kind) {
        case PageOp::Kind::Text:
            op.font = r.number<uint32_t>();
            op.color = r.number<uint32_t>();
            op.textAt = r.number<uint32_t>();
            op.textLength = r.number<uint32_t>();
            op.textWidth = r.number<int32_t>();
            // Subtracting rather than adding keeps the check from wrapping: with 10 bytes of
            // texts, textAt 8 and textLength 3 is refused, as 3 exceeds the 2 bytes left.
            if (op.font >= a.fonts.size() || op.textAt > a.texts.size() ||
                op.textLength > a.texts.size() - op.textAt)
                return std::nullopt;
            break;
        case PageOp::Kind::Background:
            op.color = r.number<uint32_t>();
            op.clipBox = getRect(r);
            op.namesPicture = r.number<uint8_t>() != 0;
            op.picture = r.number<int32_t>();
            op.pictureX = r.number<int32_t>();
            op.pictureY = r.number<int32_t>();
            op.pictureWidth = r.number<int32_t>();
            op.pictureHeight = r.number<int32_t>();
            op.repeat = r.number<PageOp::Repeat>();
            op.radius = r.number<int32_t>();
            // Repeat values past None and, for markers, shapes past Square are not members of
            // their enums and are refused.
            if (!known(op.picture, a.pictures.size()) || uint8_t(op.repeat) > uint8_t(PageOp::Repeat::None))
                return std::nullopt;
            break;
        // Border widths and colours are taken as they come; nothing here bounds them.
        case PageOp::Kind::Borders:
            for (auto& side : op.sides) {
                side.width = r.number<int32_t>();
                side.visible = r.number<uint8_t>() != 0;
                side.color = r.number<uint32_t>();
            }
            break;
        case PageOp::Kind::Marker:
            op.shape = r.number<PageOp::MarkerShape>();
            op.color = r.number<uint32_t>();
            if (uint8_t(op.shape) > uint8_t(PageOp::MarkerShape::Square)) return std::nullopt;
            break;
        case PageOp::Kind::Clip:
        case PageOp::Kind::Unclip:
        case PageOp::Kind::Area:
            break;
        // An unknown kind refuses the whole answer, since the size of its fields is unknown and
        // nothing after it could be read in step.
        default:
            return std::nullopt;
        }
        a.ops.push_back(op);
    }
    a.text = std::string(r.text());
    a.elements = size_t(r.number<uint64_t>());
    a.cut = r.number<uint8_t>() != 0;
    a.tagsDropped = r.number<uint8_t>() != 0;
    a.stylesDropped = r.number<uint8_t>() != 0;
    a.tablesUnstyled = r.number<uint8_t>() != 0;
    a.rulesRefused = size_t(r.number<uint64_t>());
    a.matching.steps = size_t(r.number<uint64_t>());
    a.matching.mostKept = size_t(r.number<uint64_t>());
    a.matching.ranOver = r.number<uint8_t>() != 0;
    a.longestText = size_t(r.number<uint64_t>());
    // Bytes left over after the last field also mean the answer is not a whole one.
    if (!r.atEnd()) return std::nullopt;
    return a;
}

} // namespace web
