#include "PageEngine.h"

#include <algorithm>

#include "HtmlBounds.h"
#include "HtmlContainer.h"

namespace web {

namespace {

// How many table cells (by their computed display: what is laid out twice) the deepest element of
// `doc` stands in.
size_t tableNesting(const litehtml::document::ptr& doc) {
    if (!doc || !doc->root()) return 0;
    size_t deepest = 0;
    std::vector<std::pair<litehtml::element::ptr, size_t>> todo{{doc->root(), 0}};
    while (!todo.empty()) {
        auto [el, tables] = todo.back();
        todo.pop_back();
        const auto display = el->get_display();
        if (display == litehtml::display_table_cell) ++tables;
        deepest = std::max(deepest, tables);
        for (size_t i = 0; i < el->get_children_count(); ++i)
            todo.emplace_back(el->get_child(int(i)), tables);
    }
    return deepest;
}

void collectText(const litehtml::element::ptr& el, std::string& out) {
    if (!el) return;
    if (el->get_display() == litehtml::display_none) return;
    if (el->get_children_count() == 0) {
        std::string t;
        el->get_text(t);
        out += t;
        return;
    }
    for (size_t i = 0; i < el->get_children_count(); ++i)
        collectText(el->get_child(int(i)), out);
    if (el->get_display() == litehtml::display_block || el->get_display() == litehtml::display_list_item ||
        el->get_display() == litehtml::display_table_row)
        out += "\n";
}

void collectLinks(const litehtml::element::ptr& el, std::vector<litehtml::element::ptr>& out) {
    if (!el) return;
    const char* tag = el->get_tagName();
    if (tag && std::string(tag) == "a" && el->get_attr("href")) out.push_back(el);
    for (size_t i = 0; i < el->get_children_count(); ++i)
        collectLinks(el->get_child(int(i)), out);
}

size_t countElements(const litehtml::document::ptr& doc) {
    if (!doc || !doc->root()) return 0;
    size_t count = 0;
    std::vector<litehtml::element::ptr> todo{doc->root()};
    while (!todo.empty()) {
        auto el = std::move(todo.back());
        todo.pop_back();
        ++count;
        for (size_t i = 0; i < el->get_children_count(); ++i)
            todo.push_back(el->get_child(int(i)));
    }
    return count;
}

} // namespace

PageAnswer layOutPage(const PageRequest& request) {
    PageAnswer answer;
    HtmlContainer container(request, answer);
    container.engineElements = request.engineElements;
    container.baseURL = request.baseURL;
    container.matching->startPage();
    const std::string& html = request.html ? *request.html : std::string();
    litehtml::document::ptr doc;
    const auto build = [&](const std::string& bounded) {
        doc.reset();
        container.dropFonts();
        container.matching->startBuild();
        doc =
            litehtml::document::createFromUTF8(bounded.c_str(), &container, &HtmlContainer::sharedContext());
    };
    // The engine builds and lays out its tree by recursion and keeps no budget of its own: nesting,
    // spans and the work before layout are bounded first.
    HtmlWork work;
    const std::string bounded = boundHtmlNesting(html, {}, &work);
    build(bounded);
    // Selectors whose matching ran past its budget went while the page was styled, after some
    // elements had taken them: the page is built again without them from the start. That build
    // matches as the first did for the rules it keeps, which all finished within the budget.
    if (container.matching->work().ranOver) build(bounded);
    // Styles can make tables of any element: a page whose styles nest tables past the bound (each
    // level doubles the layout's time) is shown without its styles.
    if (tableNesting(doc) > HtmlBounds{}.tables) {
        HtmlBounds plain;
        plain.dropStyles = true;
        build(boundHtmlNesting(html, plain, &work));
        answer.tablesUnstyled = true;
    }
    answer.cut = work.cut;
    answer.tagsDropped = work.tagsDropped;
    answer.stylesDropped = work.stylesDropped;
    answer.matching = container.matching->work();
    answer.rulesRefused = container.matching->refused();
    if (!doc) return answer;

    std::vector<litehtml::element::ptr> anchors;
    collectLinks(doc->root(), anchors);
    for (const auto& a : anchors) {
        PageLink link;
        link.href = container.resolve(a->get_attr("href"));
        collectText(a, link.text);
        answer.links.push_back(std::move(link));
    }
    container.noteLinks(anchors);
    collectText(doc->root(), answer.text);
    answer.elements = countElements(doc);

    doc->render(request.width);
    answer.width = doc->width();
    answer.height = doc->height();
    // The whole page, in the engine's order: the view draws each step that reaches what it shows,
    // as the engine would.
    const int far = 1 << 29;
    const litehtml::position everything(-far, -far, 2 * far, 2 * far);
    doc->draw(0, 0, 0, &everything);
    answer.longestText = container.longestText;
    return answer;
}

} // namespace web
