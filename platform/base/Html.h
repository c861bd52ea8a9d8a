#pragma once
// Text placed into HTML, and HTML from outside made safe to lay out.
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// The five characters that could open markup or end an attribute, escaped.
std::string escapeHtml(std::string_view text);

// `html` with its element nesting bounded, for an HTML engine that builds, styles and lays out
// its tree by recursion (a page of <table><tr><td> repeated 8,000 times overflowed the stack, and
// <b> repeated 25,000 times took gigabytes). Start tags that would open an element deeper than
// `maxDepth`, or a formatting element (<b>, <font>, <a> ...) beyond `maxFormatting` open at once,
// are dropped together with as many of their end tags; their text stays. Comments, raw text
// (<script>, <style>, <textarea> ...) and attributes are read as the HTML tokenizer reads them.
// Where the parser itself would close an element (an unclosed <p> or <li> before the next),
// the count follows it; elsewhere every element counts as nested.
inline constexpr size_t kMaxHtmlDepth = 200;
inline constexpr size_t kMaxHtmlFormatting = 24;
std::string boundHtmlNesting(std::string_view html, size_t maxDepth = kMaxHtmlDepth,
                             size_t maxFormatting = kMaxHtmlFormatting);

} // namespace base
