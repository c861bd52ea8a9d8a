#include "HtmlBounds.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

namespace web {

namespace {

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// HTML's white space (ASCII whitespace of the HTML standard).
bool isHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
bool startsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lowerAscii(text[at + i]) != prefix[i]) return false;
    return true;
}
bool oneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (auto n : names)
        if (n == name) return true;
    return false;
}

bool isVoid(std::string_view n) {
    return oneOf(n, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "hr", "img", "image",
                     "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}
// Elements the parser keeps in its list of active formatting elements and opens again, inside
// later blocks, for as long as they are not closed.
bool isFormatting(std::string_view n) {
    return oneOf(
        n, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"});
}
// Elements whose content is text up to their own end tag.
bool isRawText(std::string_view n) {
    return oneOf(
        n, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"});
}
bool closesParagraph(std::string_view n) {
    return oneOf(n,
                 {"address", "article", "aside",    "blockquote", "center", "details", "dialog",   "dir",
                  "div",     "dl",      "fieldset", "figcaption", "figure", "footer",  "form",     "h1",
                  "h2",      "h3",      "h4",       "h5",         "h6",     "header",  "hgroup",   "hr",
                  "listing", "main",    "menu",     "nav",        "ol",     "p",       "pre",      "section",
                  "summary", "table",   "ul",       "li",         "dd",     "dt",      "plaintext"});
}
bool isHeading(std::string_view n) {
    return oneOf(n, {"h1", "h2", "h3", "h4", "h5", "h6"});
}

// The open elements as the bound counts them. It follows the parser where a start tag closes an
// open element (a new list item closes the previous one, a block closes an open paragraph), so
// that long flat pages with unclosed <p> or <li> are not taken for deep ones; elsewhere it counts
// every element as nested, which errs towards dropping.
class OpenElements {
public:
    size_t depth() const { return stack_.size(); }
    size_t count(std::string_view name) const {
        size_t found = 0;
        for (const auto& open : stack_)
            found += open == name;
        return found;
    }
    bool inForeign() const { return foreign_ > 0; }

    // Closes what a start tag of `name` closes.
    void closeFor(std::string_view name) {
        if (name == "li") {
            popTo({"li"}, {"ul", "ol", "menu", "table"});
        } else if (name == "dt" || name == "dd") {
            popTo({"dt", "dd"}, {"dl", "table"});
        } else if (name == "tr") {
            popTo({"tr"}, {"table"});
        } else if (name == "td" || name == "th") {
            popTo({"td", "th"}, {"tr", "table"});
        } else if (name == "thead" || name == "tbody" || name == "tfoot") {
            popTo({"thead", "tbody", "tfoot"}, {"table"});
        } else if (name == "option" || name == "optgroup") {
            if (!stack_.empty() && stack_.back() == "option") pop();
            if (name == "optgroup" && !stack_.empty() && stack_.back() == "optgroup") pop();
        } else if (name == "a" || name == "nobr" || name == "button") {
            popTo({std::string(name)}, {"table", "td", "th"});
        }
        if (closesParagraph(name)) popTo({"p"}, {"table", "td", "th", "button", "caption"});
        if (isHeading(name) && !stack_.empty() && isHeading(stack_.back())) pop();
    }
    void push(std::string name) {
        if (name == "svg" || name == "math") ++foreign_;
        stack_.push_back(std::move(name));
    }
    // Closes up to the nearest open `name`; false when none is open.
    bool close(std::string_view name) {
        for (size_t i = stack_.size(); i-- > 0;) {
            if (stack_[i] != name) continue;
            while (stack_.size() > i)
                pop();
            return true;
        }
        return false;
    }

private:
    void pop() {
        if (stack_.back() == "svg" || stack_.back() == "math") --foreign_;
        stack_.pop_back();
    }
    void popTo(std::initializer_list<std::string_view> names, std::initializer_list<std::string_view> stops) {
        for (size_t i = stack_.size(); i-- > 0;) {
            if (oneOf(stack_[i], stops)) return;
            if (!oneOf(stack_[i], names)) continue;
            while (stack_.size() > i)
                pop();
            return;
        }
    }
    std::vector<std::string> stack_;
    int foreign_ = 0;
};

// Where the raw text that starts at `from` ends: at the element's own end tag "</name", or at the
// end of the text.
size_t rawTextEnd(std::string_view html, size_t from, std::string_view name) {
    const size_t n = html.size();
    for (size_t end = from;; end += 2) {
        end = html.find("</", end);
        if (end == std::string_view::npos) return n;
        if (startsWithNoCase(html, end + 2, name)) {
            const size_t after = end + 2 + name.size();
            if (after >= n || isHtmlSpace(html[after]) || html[after] == '/' || html[after] == '>')
                return end;
        }
    }
}

// Where an element of text starts, as the engine splits text: a word, each white-space character,
// each CJK character (U+4000-U+9FFF, lead bytes E4-E9) and each character reference ('&', taken as
// a word of its own: it may stand for a space). Returns how many bytes of `text` make at most
// `room` elements, adding those to `made`.
size_t fitText(std::string_view text, size_t room, size_t& made) {
    bool inWord = false;
    for (size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        const bool cjk = c >= 0xE4 && c <= 0xE9;
        bool starts = false;
        if (isHtmlSpace(char(c)) || cjk) {
            inWord = false;
            starts = true;
        } else if (c == '&' || (!inWord && (c & 0xC0) != 0x80)) {
            inWord = true;
            starts = true;
        }
        if (starts) {
            if (room == 0) return k;
            --room;
            ++made;
        }
        if (cjk)
            while (k + 1 < text.size() && (static_cast<unsigned char>(text[k + 1]) & 0xC0) == 0x80)
                ++k;
    }
    return text.size();
}

// The selectors of a style sheet (each rule's comma-separated selectors; rules inside @media and
// the like count, other at-rules do not), and whether it names tables (it may make table parts of
// any element).
// `longest` takes the characters of the longest selector (a prelude the text ends in counts too:
// the engine parses it as a selector).
size_t countSelectors(std::string_view css, size_t& longest) {
    size_t selectors = 0, commas = 0;
    size_t preludeAt = 0, selectorAt = 0;
    auto selectorEnds = [&](size_t at) { longest = std::max(longest, at - selectorAt); };
    const size_t n = css.size();
    // Past the block opened at `from` (at its '{'), nested blocks included.
    auto skipBlock = [&](size_t from) {
        int depth = 0;
        for (size_t k = from; k < n; ++k) {
            if (css[k] == '{') ++depth;
            if (css[k] == '}' && --depth == 0) return k + 1;
        }
        return n;
    };
    for (size_t k = 0; k < n;) {
        const char c = css[k];
        if (c == '/' && k + 1 < n && css[k + 1] == '*') {
            const size_t end = css.find("*/", k + 2);
            k = end == std::string_view::npos ? n : end + 2;
        } else if (c == '"' || c == '\'') {
            const size_t end = css.find(c, k + 1);
            k = end == std::string_view::npos ? n : end + 1;
        } else if (c == ',') {
            selectorEnds(k);
            ++commas;
            ++k;
            selectorAt = k;
        } else if (c == '{' || c == '}' || c == ';') {
            size_t first = preludeAt;
            while (first < k && isHtmlSpace(css[first]))
                ++first;
            const bool atRule = first < k && css[first] == '@';
            if (c == '{' && atRule) {
                const bool group =
                    startsWithNoCase(css, first, "@media") || startsWithNoCase(css, first, "@supports") ||
                    startsWithNoCase(css, first, "@document") || startsWithNoCase(css, first, "@layer") ||
                    startsWithNoCase(css, first, "@container");
                k = group ? k + 1 : skipBlock(k);
            } else if (c == '{') {
                selectors += commas + 1;
                selectorEnds(k);
                k = skipBlock(k);
            } else {
                ++k;
            }
            commas = 0;
            preludeAt = k;
            selectorAt = k;
        } else {
            ++k;
        }
    }
    selectorEnds(n);
    return selectors;
}

// A style sheet's text as the engine would have it once it took its comments out: it takes out the
// first "/*" and up to the "*/" after it (or to the end), then searches again from the start, so
// that a '/' before one and a '*' after it make a new one: its time grows with the square of the
// comments. The same, in one pass.
std::string withoutComments(std::string_view css, HtmlWork& work) {
    std::string out;
    out.reserve(css.size());
    for (size_t k = 0; k < css.size(); ++k) {
        if (css[k] == '*' && !out.empty() && out.back() == '/') {
            ++work.styleComments;
            out.pop_back();
            const size_t end = css.find("*/", k + 1);
            if (end == std::string_view::npos) break;
            k = end + 1;
            continue;
        }
        out += css[k];
    }
    return out;
}

// `css` (without comments) with its @media rules nested deeper than `nesting` taken out, each with
// all it holds. The sheet is walked as the engine reads it: at-rules at the start of a rule, a
// block at-rule up to its matching brace, an @media one read again as a sheet inside it, and any
// other rule up to the first '}' after it.
std::string withoutDeepRules(const std::string& css, size_t nesting, HtmlWork& work) {
    constexpr std::string_view kSpace = " \n\r\t";
    constexpr size_t npos = std::string::npos;
    std::vector<std::pair<size_t, size_t>> dropped; // [from, to) of the text, in order
    // The engine's reading of [begin, end) as a sheet at `depth` @media rules in.
    const auto sheet = [&](const auto& self, size_t begin, size_t end, size_t depth) -> void {
        const std::string_view text = std::string_view(css).substr(0, end);
        const auto skipSpace = [&](size_t from) {
            return from >= end ? npos : text.find_first_not_of(kSpace, from);
        };
        size_t pos = skipSpace(begin);
        while (pos != npos) {
            while (pos != npos && text[pos] == '@') {
                const size_t start = pos;
                pos = text.find_first_of("{;", pos);
                if (pos != npos && text[pos] == '{') {
                    // The matching brace, braces inside counted.
                    int open = 0;
                    size_t close = npos;
                    for (size_t k = pos; k < end; ++k) {
                        if (text[k] == '{') ++open;
                        if (text[k] == '}' && --open == 0) {
                            close = k;
                            break;
                        }
                    }
                    pos = close;
                }
                const size_t ruleEnd = pos == npos ? end : pos + 1;
                const std::string_view rule = text.substr(start, ruleEnd - start);
                const size_t open = rule.find('{');
                if (rule.starts_with("@media") && open != npos) {
                    if (depth + 1 > nesting) {
                        dropped.emplace_back(start, ruleEnd);
                        ++work.rulesDropped;
                    } else {
                        work.ruleNesting = std::max(work.ruleNesting, depth + 1);
                        const size_t close = rule.rfind('}');
                        self(self, start + open + 1, close != npos && close > open ? start + close : ruleEnd,
                             depth + 1);
                    }
                }
                if (pos != npos) pos = skipSpace(pos + 1);
            }
            if (pos == npos) break;
            const size_t opens = text.find('{', pos), closes = text.find('}', pos);
            pos = opens != npos && closes != npos ? skipSpace(closes + 1) : npos;
        }
    };
    sheet(sheet, 0, css.size(), 0);
    if (dropped.empty()) return css;
    std::string out;
    size_t from = 0;
    for (const auto& [start, end] : dropped) {
        out.append(css, from, start - from);
        from = end;
    }
    out.append(css, from, npos);
    return out;
}

// A style element's text as the engine is given it: without comments, without @media rules nested
// past the bound. Neither may make an end tag of the element where there was none ("<" and
// "/style>" around a comment): such a "</" is kept apart.
std::string boundStyleSheet(std::string_view css, size_t nesting, HtmlWork& work) {
    std::string out = withoutDeepRules(withoutComments(css, work), nesting, work);
    for (size_t at = out.find("</"); at != std::string::npos; at = out.find("</", at + 2))
        if (startsWithNoCase(out, at + 2, "style")) out.insert(at + 1, " ");
    return out;
}

bool namesTables(std::string_view css) {
    for (size_t k = 0; k + 5 <= css.size(); ++k)
        if (startsWithNoCase(css, k, "table")) return true;
    return false;
}

// The value of a span attribute read by the standard's rules for non-negative integers: leading
// white space, an optional '+', digits; nullopt when there are none.
std::optional<size_t> spanNumber(std::string_view value) {
    size_t k = 0;
    while (k < value.size() && isHtmlSpace(value[k]))
        ++k;
    if (k < value.size() && value[k] == '+') ++k;
    size_t number = 0;
    bool digits = false;
    for (; k < value.size() && value[k] >= '0' && value[k] <= '9'; ++k) {
        digits = true;
        number = std::min<size_t>(number * 10 + size_t(value[k] - '0'), 1u << 30);
    }
    if (!digits) return std::nullopt;
    return number;
}

// One reading of a page: its nesting bounded, spans clamped, its work counted and, when a budget
// is reached, the page cut there. With `out` null it only counts.
class PageReader {
public:
    PageReader(std::string_view html, const HtmlBounds& bounds, bool everyCellARow, std::string* out)
        : html_{html}, bounds_{bounds}, everyCellARow_{everyCellARow}, out_{out} {}

    void run();
    HtmlWork work;
    // Whether the styles kept name tables.
    bool stylesNameTables = false;

private:
    struct Table {
        size_t rows = 0;
        size_t columns = 0; // of the row being read
        size_t widest = 0;
        size_t cells = 0;
        bool inRow = false;
    };
    void emit(std::string_view text) {
        if (out_) out_->append(text);
    }
    // Takes `count` elements of a tag; false (and the tag dropped) past the share of tags.
    bool take(size_t count) {
        if (work.elements + count > bounds_.elements - std::min(bounds_.textReserve, bounds_.elements)) {
            work.tagsDropped = true;
            return false;
        }
        work.elements += count;
        return true;
    }
    // Copies text, cut where the budget of elements is reached; false when it was.
    bool text(std::string_view t) {
        const size_t room = bounds_.elements - std::min(work.elements, bounds_.elements);
        const size_t fits = fitText(t, room, work.elements);
        // A NUL of the page's text is no character of it (the standard's tree builder ignores it).
        const std::string_view kept = t.substr(0, fits);
        if (kept.find('\0') == std::string_view::npos) {
            emit(kept);
        } else {
            for (const char c : kept)
                if (c != '\0') emit(std::string_view(&c, 1));
        }
        if (fits < t.size()) work.cut = true;
        return fits == t.size();
    }
    size_t gridOf(const Table& t) const {
        // Styles may make rows of any cell: then each cell may be a row of the table's width.
        return (everyCellARow_ ? t.rows + t.cells : t.rows) * t.widest;
    }
    size_t grid(const Table* changed) const {
        size_t cells = closedGrid_;
        for (size_t k = 0; k < tables_.size(); ++k)
            cells += gridOf(changed && k + 1 == tables_.size() ? *changed : tables_[k]);
        return cells;
    }
    // A row or a cell of `columns` columns (0: a row) of the innermost table; false (and the tag
    // dropped) when it would pass the grid's budget.
    bool place(size_t columns) {
        if (tables_.empty()) return true;
        Table t = tables_.back();
        if (columns == 0 || !t.inRow) {
            ++t.rows;
            t.columns = 0;
            t.inRow = true;
        }
        if (columns > 0) {
            t.columns += columns;
            t.widest = std::max(t.widest, t.columns);
            ++t.cells;
        }
        if (grid(&t) > bounds_.gridCells) {
            work.tagsDropped = true;
            return false;
        }
        tables_.back() = t;
        work.tableRows = std::max(work.tableRows, t.rows);
        return true;
    }
    void closeTable() {
        if (tables_.empty()) return;
        closedGrid_ += gridOf(tables_.back());
        tables_.pop_back();
    }

    std::string_view html_;
    const HtmlBounds& bounds_;
    const bool everyCellARow_;
    std::string* out_;
    std::vector<Table> tables_;
    size_t closedGrid_ = 0;
};

void PageReader::run() {
    const std::string_view html = html_;
    const HtmlBounds& bounds = bounds_;
    OpenElements open;
    // Formatting elements opened and not yet closed by their own end tag, by name.
    std::map<std::string, size_t, std::less<>> formatting;
    size_t formattingCount = 0;
    // Start tags dropped, by name: as many of their end tags go too.
    std::map<std::string, size_t, std::less<>> dropped;
    const size_t n = html.size();
    size_t i = 0;
    while (i < n) {
        const size_t lt = html.find('<', i);
        if (lt == std::string_view::npos) {
            text(html.substr(i));
            break;
        }
        if (!text(html.substr(i, lt - i))) break;
        i = lt;
        // Comments and the like are copied whole, ended as the parser ends them.
        if (startsWithNoCase(html, i, "<!--")) {
            size_t end;
            if (startsWithNoCase(html, i + 4, ">")) {
                end = i + 5;
            } else if (startsWithNoCase(html, i + 4, "->")) {
                end = i + 6;
            } else {
                const size_t a = html.find("-->", i + 4);
                const size_t b = html.find("--!>", i + 4);
                end = std::min(a == std::string_view::npos ? n : a + 3,
                               b == std::string_view::npos ? n : b + 4);
            }
            if (take(1)) emit(html.substr(i, end - i));
            i = end;
            continue;
        }
        const bool endTag = i + 1 < n && html[i + 1] == '/';
        const size_t nameAt = i + (endTag ? 2 : 1);
        if (nameAt >= n || !isAsciiAlpha(html[nameAt])) {
            if (i + 1 < n && (html[i + 1] == '!' || html[i + 1] == '?' || endTag)) {
                // A bogus comment (<!DOCTYPE ...>, <?...>, </3>) up to the next '>'.
                const size_t gt = html.find('>', i + 1);
                const size_t end = gt == std::string_view::npos ? n : gt + 1;
                if (take(1)) emit(html.substr(i, end - i));
                i = end;
            } else {
                if (!text("<")) break;
                ++i;
            }
            continue;
        }
        // A tag: its name, then attributes as the tokenizer reads them (quoted values may hold '>').
        size_t p = nameAt;
        // Attributes rewritten: [from, to) of the tag replaced by the text.
        struct Edit {
            size_t from, to;
            std::string with;
        };
        std::vector<Edit> edits;
        std::string name;
        while (p < n && !isHtmlSpace(html[p]) && html[p] != '/' && html[p] != '>')
            name += lowerAscii(html[p++]);
        const bool cell = name == "td" || name == "th";
        size_t columns = 1;
        bool selfClosing = false;
        bool complete = false;
        while (p < n) {
            const char c = html[p];
            if (isHtmlSpace(c)) {
                ++p;
            } else if (c == '>') {
                ++p;
                complete = true;
                break;
            } else if (c == '/') {
                ++p;
                if (p < n && html[p] == '>') {
                    selfClosing = true;
                    ++p;
                    complete = true;
                    break;
                }
            } else {
                // An attribute name ('=' may start it), then perhaps '=' and a value.
                const size_t attributeAt = p;
                ++p;
                while (p < n && !isHtmlSpace(html[p]) && html[p] != '/' && html[p] != '>' && html[p] != '=')
                    ++p;
                const size_t nameLength = p - attributeAt;
                const bool isStyle = nameLength == 5 && startsWithNoCase(html, attributeAt, "style");
                const bool isColspan = nameLength == 7 && startsWithNoCase(html, attributeAt, "colspan");
                const bool isRowspan = nameLength == 7 && startsWithNoCase(html, attributeAt, "rowspan");
                std::string_view value;
                size_t q = p;
                while (q < n && isHtmlSpace(html[q]))
                    ++q;
                if (q < n && html[q] == '=') {
                    ++q;
                    while (q < n && isHtmlSpace(html[q]))
                        ++q;
                    if (q < n && (html[q] == '"' || html[q] == '\'')) {
                        const size_t close = html.find(html[q], q + 1);
                        value = html.substr(q + 1, (close == std::string_view::npos ? n : close) - q - 1);
                        q = close == std::string_view::npos ? n : close + 1;
                    } else {
                        const size_t from = q;
                        while (q < n && !isHtmlSpace(html[q]) && html[q] != '>')
                            ++q;
                        value = html.substr(from, q - from);
                    }
                    p = q;
                }
                if (isStyle && bounds.dropStyles) edits.push_back({attributeAt - i, p - i, ""});
                if (isStyle && !bounds.dropStyles && namesTables(value)) stylesNameTables = true;
                if ((isColspan || isRowspan) && !cell) edits.push_back({attributeAt - i, p - i, ""});
                if ((isColspan || isRowspan) && cell) {
                    const size_t most = isColspan ? kMaxColumnSpan : kMaxRowSpan;
                    const size_t span = std::clamp<size_t>(spanNumber(value).value_or(1), 1, most);
                    if (isColspan) columns = span;
                    edits.push_back({attributeAt - i, p - i,
                                     std::string(isColspan ? "colspan" : "rowspan") + "=\"" +
                                         std::to_string(span) + "\""});
                }
            }
        }
        std::string tagText(html.substr(i, p - i));
        for (auto it = edits.rbegin(); it != edits.rend(); ++it)
            tagText.replace(it->from, it->to - it->from, it->with);
        const std::string_view tag = tagText;
        i = p;
        if (!complete) {
            // Cut off by the end of the text: the parser drops it.
            emit(tag);
            break;
        }
        if (endTag) {
            if (auto d = dropped.find(name); d != dropped.end() && d->second > 0) {
                --d->second;
                continue;
            }
            open.close(name);
            if (auto f = formatting.find(name); f != formatting.end() && f->second > 0) {
                --f->second;
                --formattingCount;
            }
            if (name == "table") closeTable();
            if (name == "tr" && !tables_.empty()) tables_.back().inRow = false;
            emit(tag);
            continue;
        }
        // Every element counts at what it costs the engine (see HtmlBounds::elements); past the
        // budgets its tag is dropped and its text stays.
        auto fits = [&] {
            const size_t weight = name == "table"                       ? 20
                                  : name == "tr"                        ? 12
                                  : cell                                ? 3
                                  : name == "style" || name == "script" ? 3
                                                                        : 2;
            if (!take(weight)) return false;
            if ((cell || name == "tr") && !place(cell ? columns : 0)) {
                work.elements -= weight;
                return false;
            }
            if ((name == "tbody" || name == "thead" || name == "tfoot") && !tables_.empty())
                tables_.back().inRow = false;
            return true;
        };
        if (isVoid(name)) {
            if (fits()) emit(tag);
            continue;
        }
        open.closeFor(name);
        const bool opens = !(selfClosing && (open.inForeign() || name == "svg" || name == "math"));
        if (opens &&
            (open.depth() >= bounds.depth || (isFormatting(name) && formattingCount >= bounds.formatting) ||
             (name == "table" && open.count("table") >= bounds.tables))) {
            ++dropped[name];
            continue;
        }
        if (name == "style" && bounds.dropStyles) {
            // The element and its text go; its end tag is read (and dropped) as that of a dropped start tag.
            ++dropped[name];
            const size_t end = rawTextEnd(html, i, name);
            work.selectors += countSelectors(html.substr(i, end - i), work.longestSelector);
            i = end;
            continue;
        }
        if (!fits()) {
            if (!opens) continue;
            ++dropped[name];
            // The text of a script, a style sheet and the like is not the page's text: it goes with
            // its tag.
            if (isRawText(name)) i = rawTextEnd(html, i, name);
            continue;
        }
        emit(tag);
        if (!opens) continue;
        open.push(name);
        if (name == "table") tables_.push_back({});
        if (isFormatting(name)) {
            ++formatting[name];
            ++formattingCount;
        }
        if (name == "plaintext") {
            text(html.substr(i));
            break;
        }
        if (isRawText(name)) {
            // Text up to the element's own end tag, which the loop then reads as an end tag. Its
            // text is one element (of a style sheet or a script), or words (of a text area).
            const size_t end = rawTextEnd(html, i, name);
            const std::string_view raw = html.substr(i, end - i);
            if (name == "style") {
                const std::string sheet = boundStyleSheet(raw, bounds.ruleNesting, work);
                work.selectors += countSelectors(sheet, work.longestSelector);
                if (namesTables(sheet)) stylesNameTables = true;
                emit(sheet);
            } else if (name == "script") {
                emit(raw);
            } else if (!text(raw)) {
                break;
            }
            i = end;
        }
    }
    while (!tables_.empty())
        closeTable();
    work.gridCells = closedGrid_;
}

} // namespace

std::string boundHtmlNesting(std::string_view html, const HtmlBounds& bounds, HtmlWork* work) {
    std::string out;
    out.reserve(html.size());
    HtmlWork found;
    {
        PageReader reader(html, bounds, false, &out);
        reader.run();
        found = reader.work;
        if (reader.stylesNameTables) {
            // Styles that may make table parts of any element: the grid is counted as if any cell
            // could be a row.
            out.clear();
            PageReader strict(html, bounds, true, &out);
            strict.run();
            found = strict.work;
        }
    }
    if (!bounds.dropStyles && (found.selectors * found.elements > bounds.selectorMatches ||
                               found.longestSelector > bounds.selectorLength)) {
        // Every selector is tried on every element, and each is parsed by recursion: past either
        // budget the page goes without its styles.
        HtmlBounds plain = bounds;
        plain.dropStyles = true;
        out = boundHtmlNesting(html, plain, work);
        return out;
    }
    found.stylesDropped = bounds.dropStyles;
    if (work) *work = found;
    // A NUL left (in a tag, an attribute, a script or style sheet) reads as U+FFFD, as the
    // standard's tokenizer has it there.
    for (size_t at = out.find('\0'); at != std::string::npos; at = out.find('\0', at + 3))
        out.replace(at, 1, "\xEF\xBF\xBD");
    return out;
}

} // namespace web
