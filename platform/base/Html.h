#pragma once
// Text placed into HTML, and HTML from outside made safe to lay out.
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// The five characters that could open markup or end an attribute, escaped.
std::string escapeHtml(std::string_view text);

// How far boundHtmlNesting lets a page nest.
struct HtmlBounds {
    // Elements open at once.
    size_t depth = 200;
    // Formatting elements (<b>, <font>, <a> ...) open at once: the parser opens them again inside
    // every later block until they are closed.
    size_t formatting = 24;
    // Tables inside tables: laying out a table lays out its cells twice, so the time doubles with
    // each level (16 levels took half a minute); pages nest two or three at most.
    size_t tables = 4;
    // Drops <style> elements and style attributes as well (for a page whose styles nest tables
    // deeper than `tables` through CSS).
    bool dropStyles = false;
};

// `html` with its element nesting bounded, for an HTML engine that builds, styles and lays out
// its tree by recursion (a page of <table><tr><td> repeated 8,000 times overflowed the stack, and
// <b> repeated 25,000 times took gigabytes). Start tags that would open an element past a bound
// are dropped together with as many of their end tags; their text stays. Comments, raw text
// (<script>, <style>, <textarea> ...) and attributes are read as the HTML tokenizer reads them.
// Where the parser itself would close an element (an unclosed <p> or <li> before the next), the
// count follows it; elsewhere every element counts as nested.
std::string boundHtmlNesting(std::string_view html, const HtmlBounds& bounds = {});

} // namespace base
