#pragma once
// A page's style selectors matched within a budget, for HtmlContainer. litehtml matches a
// selector's combinators by backtracking: for `span div div … div p` it tries every way of placing
// the divs among an element's ancestors, for `span ~ p ~ p …` every way among its earlier siblings,
// which grows with a power of the parts. The page's elements are made here, as the engine's own
// classes whose combinators keep their answers: what a part of a selector gives on an element, and
// the ancestor or earlier sibling a combinator finds for it, are worked out once in a styling pass
// and asked again from there (the engine's answers, the same ones, in time of elements × parts).
// The steps combinators take are counted against the page's budget; a selector whose matching runs
// past it matches nothing more, and the page is built again without the rules that ran over.
// The elements also tell, while the page is drawn, which of them is being drawn: what the drawing
// does is the innermost's.
#include <litehtml.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "PageAnswer.h"

namespace web {

class HtmlMatching : public std::enable_shared_from_this<HtmlMatching> {
public:
    using Work = PageMatchingWork;

    // `master`: the engine's own style sheet (the default look of elements), whose selectors are
    // told apart from the page's.
    HtmlMatching(size_t budget, const litehtml::css& master) : budget_{budget}, master_{master} {}

    // The element the engine makes for `tag`: the engine's own class with this matching, or null
    // where that class is not public (the engine makes it then; its combinators ask the
    // elements around it, which are these).
    litehtml::element::ptr makeElement(const char* tag, const std::shared_ptr<litehtml::document>& doc);

    // A new page: no selector refused.
    void startPage();
    // A build of the page's document: the work counted afresh, the selectors refused so far
    // refused from the start.
    void startBuild();
    const Work& work() const { return work_; }
    // Selectors refused: those whose matching ran past the budget.
    size_t refused() const { return refused_.size(); }

    // The elements made here that are being drawn, innermost last.
    const std::vector<const litehtml::element*>& drawing() const { return drawing_; }
    // Told of each element made here as the engine draws it, with the place its parent is drawn at.
    std::function<void(litehtml::element& element, int x, int y)> onDrawn;

private:
    template <class Engine> friend class MatchedElement;

    // A selector part, by its place: the style sheet (the engine's master sheet or the page's),
    // the selector's index in it, and whether it is the selector itself (its rightmost part).
    struct Part {
        bool master{false};
        size_t index{0};
        bool whole{false};
    };
    using Key = std::pair<bool, size_t>; // sheet and index of a selector

    // An answer kept: what a combinator's search from an element found for a part (the ancestor
    // or the earlier sibling that matches it, if any), and whether that match rested on a
    // pseudo-class.
    enum class Kind : uint8_t { Ancestor = 1, Sibling = 2 };
    struct Answer {
        litehtml::element* found{nullptr};
        bool pseudo{false};
    };
    // An answer's place: the element searched from, the part, the kind of search and whether
    // pseudo-classes were applied (bit 7).
    struct Asked {
        const void* element;
        const void* part;
        uint8_t kind;
        bool operator==(const Asked&) const = default;
    };
    struct AskedHash {
        size_t operator()(const Asked& a) const;
    };

    // A styling pass of the whole tree (the root applying a style sheet): answers are kept for the
    // whole pass; outside one, for one question of the engine.
    void beginPass(const litehtml::css& sheet);
    void endPass();
    // Every question the elements answer enters one: it finds the part asked of and, outside a
    // pass, forgets what the question before kept.
    struct Question {
        HtmlMatching& matching;
        const Part* part;
        explicit Question(HtmlMatching& m, const litehtml::css_selector& selector);
        ~Question();
        bool refused() const;
    };
    // Counts one step of `part`'s combinators; false (and its selector refused) past the budget.
    bool step(const Part* part);
    bool isRefused(const Part* part) const;

    const Answer* kept(const void* element, const void* part, uint8_t kind) const;
    void keep(const void* element, const void* part, uint8_t kind, const Answer& answer);
    // Forgets the answers, the siblings and their places (the table's room kept when it is small).
    void forget();
    // The children of `parent` a sibling combinator looks at (all but text), and where `child` is
    // among them (npos when it is not).
    const std::vector<litehtml::element*>& siblingsOf(const litehtml::element& parent);
    size_t placeOf(const litehtml::element& child, const std::vector<litehtml::element*>& siblings);

    int select(litehtml::element& el, const litehtml::css_selector& selector, bool pseudo,
               int (*engine)(litehtml::element&, const litehtml::css_selector&, bool));
    litehtml::element::ptr findAncestor(litehtml::element& el, const litehtml::css_selector& selector,
                                        bool pseudo, bool* isPseudo);
    litehtml::element::ptr findSibling(litehtml::element& parent, const litehtml::element::ptr& el,
                                       const litehtml::css_selector& selector, bool pseudo, bool* isPseudo,
                                       bool adjacent);

    const size_t budget_;
    const litehtml::css& master_;
    Work work_;
    std::set<Key> refused_;
    std::unordered_map<const litehtml::css_selector*, Part> parts_;
    std::unordered_map<Asked, Answer, AskedHash> answers_;
    std::unordered_map<const litehtml::element*, std::vector<litehtml::element*>> siblings_;
    std::unordered_map<const litehtml::element*, size_t> places_;
    bool inPass_{false};
    int depth_{0};
    std::vector<const litehtml::element*> drawing_;
};

} // namespace web
