#include "Html.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <vector>

namespace base {

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isSpace(char c) {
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
    return oneOf(n, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "hr", "img", "image", "input",
                     "keygen", "link", "meta", "param", "source", "track", "wbr"});
}
// Elements the parser keeps in its list of active formatting elements and opens again, inside
// later blocks, for as long as they are not closed.
bool isFormatting(std::string_view n) {
    return oneOf(n, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt",
                     "u"});
}
// Elements whose content is text up to their own end tag.
bool isRawText(std::string_view n) {
    return oneOf(n, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"});
}
bool closesParagraph(std::string_view n) {
    return oneOf(n, {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div",
                     "dl", "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5",
                     "h6", "header", "hgroup", "hr", "listing", "main", "menu", "nav", "ol", "p", "pre",
                     "section", "summary", "table", "ul", "li", "dd", "dt", "plaintext"});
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
            if (after >= n || isSpace(html[after]) || html[after] == '/' || html[after] == '>') return end;
        }
    }
}

} // namespace

std::string boundHtmlNesting(std::string_view html, const HtmlBounds& bounds) {
    std::string out;
    out.reserve(html.size());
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
            out.append(html.substr(i));
            break;
        }
        out.append(html.substr(i, lt - i));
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
                end = std::min(a == std::string_view::npos ? n : a + 3, b == std::string_view::npos ? n : b + 4);
            }
            out.append(html.substr(i, end - i));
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
                out.append(html.substr(i, end - i));
                i = end;
            } else {
                out += '<';
                ++i;
            }
            continue;
        }
        // A tag: its name, then attributes as the tokenizer reads them (quoted values may hold '>').
        size_t p = nameAt;
        std::vector<std::pair<size_t, size_t>> styleSpans;
        std::string name;
        while (p < n && !isSpace(html[p]) && html[p] != '/' && html[p] != '>')
            name += lowerAscii(html[p++]);
        bool selfClosing = false;
        bool complete = false;
        while (p < n) {
            const char c = html[p];
            if (isSpace(c)) {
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
                while (p < n && !isSpace(html[p]) && html[p] != '/' && html[p] != '>' && html[p] != '=')
                    ++p;
                const bool isStyle = p - attributeAt == 5 && startsWithNoCase(html, attributeAt, "style");
                size_t q = p;
                while (q < n && isSpace(html[q]))
                    ++q;
                if (q < n && html[q] == '=') {
                    ++q;
                    while (q < n && isSpace(html[q]))
                        ++q;
                    if (q < n && (html[q] == '"' || html[q] == '\'')) {
                        const size_t close = html.find(html[q], q + 1);
                        q = close == std::string_view::npos ? n : close + 1;
                    } else {
                        while (q < n && !isSpace(html[q]) && html[q] != '>')
                            ++q;
                    }
                    p = q;
                }
                if (isStyle && bounds.dropStyles) styleSpans.emplace_back(attributeAt, p);
            }
        }
        std::string tagText(html.substr(i, p - i));
        for (auto it = styleSpans.rbegin(); it != styleSpans.rend(); ++it)
            tagText.erase(it->first - i, it->second - it->first);
        styleSpans.clear();
        const std::string_view tag = tagText;
        i = p;
        if (!complete) {
            // Cut off by the end of the text: the parser drops it.
            out.append(tag);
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
            out.append(tag);
            continue;
        }
        if (isVoid(name)) {
            out.append(tag);
            continue;
        }
        open.closeFor(name);
        const bool opens = !(selfClosing && (open.inForeign() || name == "svg" || name == "math"));
        if (opens && (open.depth() >= bounds.depth ||
                      (isFormatting(name) && formattingCount >= bounds.formatting) ||
                      (name == "table" && open.count("table") >= bounds.tables))) {
            ++dropped[name];
            continue;
        }
        if (name == "style" && bounds.dropStyles) {
            // The element and its text go; its end tag is read (and dropped) as that of a dropped start tag.
            ++dropped[name];
            const size_t end = rawTextEnd(html, i, name);
            i = end;
            continue;
        }
        out.append(tag);
        if (!opens) continue;
        open.push(name);
        if (isFormatting(name)) {
            ++formatting[name];
            ++formattingCount;
        }
        if (name == "plaintext") {
            out.append(html.substr(i));
            break;
        }
        if (isRawText(name)) {
            // Text up to the element's own end tag, which the loop then reads as an end tag.
            const size_t end = rawTextEnd(html, i, name);
            out.append(html.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

} // namespace base
