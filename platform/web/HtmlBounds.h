#pragma once
// HTML from outside made safe for the page engine to lay out: its nesting, and the work it may give
// the engine before layout, bounded.
#include <cstddef>
#include <string>
#include <string_view>

namespace web {

// How far boundHtmlNesting lets a page nest, and how much work it lets the HTML engine do before
// layout.
struct HtmlBounds {
    // Elements open at once.
    size_t depth = 200;
    // Formatting elements (<b>, <font>, <a> ...) open at once: the parser opens them again inside
    // every later block until they are closed.
    size_t formatting = 24;
    // Tables inside tables: laying out a table lays out its cells twice, so the time doubles with
    // each level; pages nest two or three at most.
    size_t tables = 4;
    // Drops <style> elements and style attributes as well (for a page whose styles nest tables
    // deeper than `tables` through CSS).
    bool dropStyles = false;

    // The engine's work before layout, each bounded: a page inside the page limit may otherwise
    // hold hundreds of thousands of inline elements, tens of thousands of table rows, or thousands
    // of style rules over thousands of elements.
    // Elements the engine makes, each counted at what it costs to build, style and lay out: one
    // per word, white-space character and CJK character of the text (the engine splits text so)
    // and per comment; two per tag (three with a style sheet's or a script's text); a table 20, a
    // row 12, a cell 3. Tags may take all but `textReserve` of them: past that their tags are
    // dropped and their text stays; text is cut where all of them are taken.
    size_t elements = 10000;
    size_t textReserve = 2000;
    // Style selectors matched against elements: every selector of the page's style sheets is tried
    // on every element.
    size_t selectorMatches = 1000000;
    // Steps of the style selectors' combinators in one build of the page: each element a
    // descendant or sibling combinator tries, and each question asked of one. The engine matches
    // them by backtracking (every way of placing the parts of `span div div … div p` among an
    // element's ancestors); the page's elements keep their answers, so that a selector costs
    // elements × parts at most, and count the steps: a selector whose matching runs past them
    // matches nothing, and the page is built again without it. Honest pages take a few hundred.
    size_t combinatorSteps = 100000;
    // Characters of one selector: the engine parses a selector by recursion, one level per
    // compound, each copying the rest of it; selectors people write are a few dozen characters.
    size_t selectorLength = 1024;
    // Cells of the tables' grids (rows × columns, spans counted): the engine makes each, and lays
    // out every row over every column. (Rows cost it more than their share, each cell looking at
    // every row above it: the weight of a row keeps a table under some 800 rows.)
    size_t gridCells = 40000;
    // @media rules inside each other: the engine reads each by recursion over a copy of the rest
    // of its sheet; style sheets nest them two or three deep (@media in @supports). Deeper ones go
    // with all they hold.
    size_t ruleNesting = 8;
};

// What boundHtmlNesting counted and did.
struct HtmlWork {
    // The elements of the text returned, counted as HtmlBounds::elements counts them.
    size_t elements = 0;
    size_t selectors = 0;       // selectors of the page's <style> elements (kept or not)
    size_t longestSelector = 0; // characters of the longest of them
    size_t gridCells = 0;       // of the tables returned
    size_t tableRows = 0;       // of the longest table returned
    // The budget of elements was reached: the text returned ends there.
    bool cut = false;
    // Tags were dropped past their share of elements or the grid's budget (their text kept).
    bool tagsDropped = false;
    // The page's styles went (selectors × elements, or one selector's length, past their budget).
    bool stylesDropped = false;
    size_t ruleNesting = 0;   // @media rules inside each other, deepest kept
    size_t rulesDropped = 0;  // @media rules dropped past HtmlBounds::ruleNesting (with what they held)
    size_t styleComments = 0; // comments taken out of style sheets
};

// The largest column span (colspan) and row span (rowspan) of a table cell, as the HTML standard
// clamps them.
inline constexpr size_t kMaxColumnSpan = 1000;
inline constexpr size_t kMaxRowSpan = 65534;

// `html` made safe for an HTML engine that builds, styles and lays out its tree by recursion and
// without budgets of its own:
// - nesting bounded (the engine recurses once a level, and reopens formatting elements inside each
//   later block): start tags that would open an element past a bound are dropped together with as
//   many of their end tags; their text stays.
// - table cells' spans clamped as the standard says (the engine allocates every column a cell
//   spans): colspan to 1-1000, rowspan to 1-65534 (0, "to the end of the group", reads 1), written
//   back as plain numbers; other elements lose those attributes, which only cells have.
// - the work before layout bounded (HtmlBounds): past the share of elements tags may take, or past
//   the grid's budget of cells, tags are dropped as past the nesting bounds and their text stays;
//   past the budget of elements the text is cut there: what fits is shown, the rest is not. A page
//   whose selectors × elements pass their budget, or one of whose selectors is longer than its bound, is
//   shown without its styles. A page whose styles may make tables of any element ("table" in its styles) has
//   its grid counted as if every cell could be a row.
// - style sheets given without their comments (the engine takes each out by searching the sheet
//   again from its start) and without @media rules nested past their bound.
// - NULs read as the HTML standard reads them: none in the page's text, U+FFFD elsewhere (the
//   engine reads a page as a C string: it ended the page there).
// Comments, raw text (<script>, <style>, <textarea> ...) and attributes are read as the HTML
// tokenizer reads them. Where the parser itself would close an element (an unclosed <p> or <li>
// before the next), the count follows it; elsewhere every element counts as nested. `work`, when
// given, tells what was counted and done.
std::string boundHtmlNesting(std::string_view html, const HtmlBounds& bounds = {}, HtmlWork* work = nullptr);

} // namespace web
