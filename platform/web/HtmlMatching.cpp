#include "HtmlMatching.h"

#include <el_anchor.h>
#include <el_base.h>
#include <el_body.h>
#include <el_break.h>
#include <el_div.h>
#include <el_font.h>
#include <el_image.h>
#include <el_link.h>
#include <el_para.h>
#include <el_table.h>
#include <el_td.h>
#include <el_title.h>
#include <el_tr.h>

#include <algorithm>
#include <cstring>

namespace web {

// An element of the engine's class `Engine` whose matching goes through HtmlMatching: the
// engine's select() decides each part of a selector as it always does; the questions it asks of
// the elements around (is the parent, an ancestor, an earlier sibling a match for the rest?) are
// answered here, once, and counted. While the engine draws it or what it holds, it is on the
// matching's stack of elements being drawn.
template <class Engine> class MatchedElement final : public Engine {
public:
    MatchedElement(const std::shared_ptr<litehtml::document>& doc, std::shared_ptr<HtmlMatching> matching)
        : Engine(doc), matching_{std::move(matching)} {}

    int select(const litehtml::css_selector& selector, bool pseudo) override {
        return matching_->select(*this, selector, pseudo,
                                 [](litehtml::element& el, const litehtml::css_selector& s, bool p) {
                                     return static_cast<MatchedElement&>(el).Engine::select(s, p);
                                 });
    }
    // The compound part alone (tag, classes, attributes, pseudo-classes): the engine's.
    using Engine::select;

    litehtml::element::ptr find_ancestor(const litehtml::css_selector& selector, bool pseudo,
                                         bool* isPseudo) override {
        return matching_->findAncestor(*this, selector, pseudo, isPseudo);
    }
    litehtml::element::ptr find_sibling(const litehtml::element::ptr& el,
                                        const litehtml::css_selector& selector, bool pseudo,
                                        bool* isPseudo) override {
        return matching_->findSibling(*this, el, selector, pseudo, isPseudo, false);
    }
    litehtml::element::ptr find_adjacent_sibling(const litehtml::element::ptr& el,
                                                 const litehtml::css_selector& selector, bool pseudo,
                                                 bool* isPseudo) override {
        return matching_->findSibling(*this, el, selector, pseudo, isPseudo, true);
    }

    // The root applying a style sheet styles the whole tree: one pass.
    void apply_stylesheet(const litehtml::css& sheet) override {
        if (this->have_parent()) {
            Engine::apply_stylesheet(sheet);
            return;
        }
        matching_->beginPass(sheet);
        Engine::apply_stylesheet(sheet);
        matching_->endPass();
    }

    void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override {
        const Drawn drawn(*matching_, this);
        if (matching_->onDrawn) matching_->onDrawn(*this, x, y);
        Engine::draw(hdc, x, y, clip);
    }
    void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip,
                       litehtml::draw_flag flag, int zindex) override {
        const Drawn drawn(*matching_, this);
        Engine::draw_children(hdc, x, y, clip, flag, zindex);
    }
    void draw_stacking_context(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip,
                               bool withPositioned) override {
        const Drawn drawn(*matching_, this);
        Engine::draw_stacking_context(hdc, x, y, clip, withPositioned);
    }

private:
    struct Drawn {
        HtmlMatching& matching;
        Drawn(HtmlMatching& m, const litehtml::element* element) : matching{m} {
            m.drawing_.push_back(element);
        }
        ~Drawn() { matching.drawing_.pop_back(); }
    };

    std::shared_ptr<HtmlMatching> matching_;
};

litehtml::element::ptr HtmlMatching::makeElement(const char* tag,
                                                 const std::shared_ptr<litehtml::document>& doc) {
    // The engine's own choice of class by tag (litehtml::document::create_element); <li>, <style>
    // and <script> are left to it (their classes are not public, or are no tags with children).
    auto self = shared_from_this();
    const auto is = [tag](const char* name) { return std::strcmp(tag, name) == 0; };
    if (is("li") || is("style") || is("script")) return nullptr;
    if (is("br")) return std::make_shared<MatchedElement<litehtml::el_break>>(doc, self);
    if (is("p")) return std::make_shared<MatchedElement<litehtml::el_para>>(doc, self);
    if (is("img")) return std::make_shared<MatchedElement<litehtml::el_image>>(doc, self);
    if (is("table")) return std::make_shared<MatchedElement<litehtml::el_table>>(doc, self);
    if (is("td") || is("th")) return std::make_shared<MatchedElement<litehtml::el_td>>(doc, self);
    if (is("link")) return std::make_shared<MatchedElement<litehtml::el_link>>(doc, self);
    if (is("title")) return std::make_shared<MatchedElement<litehtml::el_title>>(doc, self);
    if (is("a")) return std::make_shared<MatchedElement<litehtml::el_anchor>>(doc, self);
    if (is("tr")) return std::make_shared<MatchedElement<litehtml::el_tr>>(doc, self);
    if (is("base")) return std::make_shared<MatchedElement<litehtml::el_base>>(doc, self);
    if (is("body")) return std::make_shared<MatchedElement<litehtml::el_body>>(doc, self);
    if (is("div")) return std::make_shared<MatchedElement<litehtml::el_div>>(doc, self);
    if (is("font")) return std::make_shared<MatchedElement<litehtml::el_font>>(doc, self);
    return std::make_shared<MatchedElement<litehtml::html_tag>>(doc, self);
}

void HtmlMatching::startPage() {
    refused_.clear();
}

void HtmlMatching::startBuild() {
    work_ = {};
    parts_.clear();
    forget();
}

void HtmlMatching::beginPass(const litehtml::css& sheet) {
    // Every part of every selector of the sheet, by the selector's place in it: the same place in
    // every build of the page, so that a selector refused in one is refused in the next.
    const bool master = &sheet == &master_;
    const auto& selectors = sheet.selectors();
    for (size_t i = 0; i < selectors.size(); ++i) {
        bool whole = true;
        for (const litehtml::css_selector* part = selectors[i].get(); part; part = part->m_left.get()) {
            parts_[part] = Part{master, i, whole};
            whole = false;
        }
    }
    inPass_ = true;
    forget();
}

void HtmlMatching::endPass() {
    inPass_ = false;
    forget();
}

void HtmlMatching::forget() {
    // Tables once large go whole: clearing one costs its room, at every question outside a pass.
    constexpr size_t kRoomKept = 1024;
    const auto forgetAll = [](auto& table) {
        if (table.bucket_count() > kRoomKept)
            table = {};
        else if (!table.empty())
            table.clear();
    };
    forgetAll(answers_);
    forgetAll(siblings_);
    forgetAll(places_);
}

HtmlMatching::Question::Question(HtmlMatching& m, const litehtml::css_selector& selector) : matching{m} {
    // Outside a pass, what one question of the engine found is kept while it is asked only: the
    // tree may change between questions (a touch restyles what it is over).
    if (m.depth_++ == 0 && !m.inPass_ && (!m.answers_.empty() || !m.siblings_.empty())) m.forget();
    const auto it = m.parts_.find(&selector);
    part = it == m.parts_.end() ? nullptr : &it->second;
}

HtmlMatching::Question::~Question() {
    --matching.depth_;
}

bool HtmlMatching::Question::refused() const {
    return matching.isRefused(part);
}

bool HtmlMatching::isRefused(const Part* part) const {
    return part && !refused_.empty() && refused_.count({part->master, part->index}) > 0;
}

bool HtmlMatching::step(const Part* part) {
    if (work_.steps < budget_) {
        ++work_.steps;
        return true;
    }
    work_.ranOver = true;
    if (part) refused_.insert({part->master, part->index});
    return false;
}

size_t HtmlMatching::AskedHash::operator()(const Asked& a) const {
    uint64_t h = (reinterpret_cast<uintptr_t>(a.element) >> 4) * 0x9E3779B97F4A7C15ull +
                 (reinterpret_cast<uintptr_t>(a.part) >> 4) + a.kind;
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    return size_t(h);
}

const HtmlMatching::Answer* HtmlMatching::kept(const void* element, const void* part, uint8_t kind) const {
    const auto it = answers_.find({element, part, kind});
    return it == answers_.end() ? nullptr : &it->second;
}

void HtmlMatching::keep(const void* element, const void* part, uint8_t kind, const Answer& answer) {
    answers_[{element, part, kind}] = answer;
    work_.mostKept = std::max(work_.mostKept, answers_.size());
}

const std::vector<litehtml::element*>& HtmlMatching::siblingsOf(const litehtml::element& parent) {
    auto [it, added] = siblings_.try_emplace(&parent);
    if (added) {
        // As the engine's sibling combinators see them: every child but text.
        const int count = int(parent.get_children_count());
        for (int i = 0; i < count; ++i) {
            const litehtml::element::ptr child = parent.get_child(i);
            if (!child || child->get_display() == litehtml::display_inline_text) continue;
            places_[child.get()] = it->second.size();
            it->second.push_back(child.get());
        }
    }
    return it->second;
}

size_t HtmlMatching::placeOf(const litehtml::element& child,
                             const std::vector<litehtml::element*>& siblings) {
    const auto it = places_.find(&child);
    if (it == places_.end() || it->second >= siblings.size() || siblings[it->second] != &child)
        return size_t(-1);
    return it->second;
}

int HtmlMatching::select(litehtml::element& el, const litehtml::css_selector& selector, bool pseudo,
                         int (*engine)(litehtml::element&, const litehtml::css_selector&, bool)) {
    const Question q(*this, selector);
    if (q.refused()) return litehtml::select_no_match;
    if (q.part && q.part->whole) {
        // A selector asked of an element as a whole (the element styled): the engine decides;
        // past the budget meanwhile, the selector is refused and matches nothing.
        const int result = engine(el, selector, pseudo);
        return isRefused(q.part) ? litehtml::select_no_match : result;
    }
    // The rest of a selector, asked by a combinator: one step. Its own combinator's search is
    // answered once (findAncestor, findSibling); what is left is the engine's look at the element.
    if (!step(q.part)) return litehtml::select_no_match;
    const int result = engine(el, selector, pseudo);
    return isRefused(q.part) ? litehtml::select_no_match : result;
}

litehtml::element::ptr HtmlMatching::findAncestor(litehtml::element& el,
                                                  const litehtml::css_selector& selector, bool pseudo,
                                                  bool* isPseudo) {
    const Question q(*this, selector);
    if (q.refused()) return nullptr;
    // The nearest ancestor that matches, as the engine's search up the tree finds it; every
    // element passed on the way has the same answer.
    const uint8_t kind = uint8_t(uint8_t(Kind::Ancestor) | (pseudo ? 0x80 : 0));
    std::vector<litehtml::element*> passed;
    Answer answer;
    for (litehtml::element* at = &el;;) {
        if (const Answer* known = kept(at, &selector, kind)) {
            answer = *known;
            break;
        }
        const litehtml::element::ptr parent = at->parent();
        if (!parent) break;
        passed.push_back(at);
        if (!step(q.part)) return nullptr;
        const int result = parent->select(selector, pseudo);
        if (isRefused(q.part)) return nullptr;
        if (result != litehtml::select_no_match) {
            answer = Answer{parent.get(), (result & litehtml::select_match_pseudo_class) != 0};
            break;
        }
        at = parent.get();
    }
    for (litehtml::element* at : passed)
        keep(at, &selector, kind, answer);
    if (!answer.found) return nullptr;
    if (isPseudo) *isPseudo = answer.pseudo;
    return answer.found->shared_from_this();
}

litehtml::element::ptr HtmlMatching::findSibling(litehtml::element& parent, const litehtml::element::ptr& el,
                                                 const litehtml::css_selector& selector, bool pseudo,
                                                 bool* isPseudo, bool adjacent) {
    const Question q(*this, selector);
    if (q.refused() || !el) return nullptr;
    const std::vector<litehtml::element*>& siblings = siblingsOf(parent);
    const size_t at = placeOf(*el, siblings);
    if (at == size_t(-1) || at == 0) return nullptr;
    Answer answer;
    if (adjacent) {
        // The sibling just before (text aside), if it matches.
        if (!step(q.part)) return nullptr;
        const int result = siblings[at - 1]->select(selector, pseudo);
        if (isRefused(q.part)) return nullptr;
        if (result != litehtml::select_no_match)
            answer = Answer{siblings[at - 1], (result & litehtml::select_match_pseudo_class) != 0};
    } else {
        // The first earlier sibling that matches, as the engine's search from the first child
        // finds it: for each sibling, the answer of the one before it, or that one itself.
        const uint8_t kind = uint8_t(uint8_t(Kind::Sibling) | (pseudo ? 0x80 : 0));
        size_t from = at;
        for (; from > 0; --from) {
            if (const Answer* known = kept(siblings[from], &selector, kind)) {
                answer = *known;
                break;
            }
        }
        for (size_t k = from; k < at; ++k) {
            if (!answer.found) {
                if (!step(q.part)) return nullptr;
                const int result = siblings[k]->select(selector, pseudo);
                if (isRefused(q.part)) return nullptr;
                if (result != litehtml::select_no_match)
                    answer = Answer{siblings[k], (result & litehtml::select_match_pseudo_class) != 0};
            }
            if (inPass_)
                keep(siblings[k + 1], &selector, kind, answer);
            else if (answer.found)
                break;
        }
    }
    if (!answer.found) return nullptr;
    if (isPseudo) *isPseudo = answer.pseudo;
    return answer.found->shared_from_this();
}

} // namespace web
