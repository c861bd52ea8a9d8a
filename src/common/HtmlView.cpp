/*
 * Fetches a page, or takes given HTML, and shows it through the container. The path runs loadURL
 * or goBack, then fetch, then the HTTP callback, then show, which calls build once to three times,
 * then relayout, and finally draw. Each fetch takes a ticket from pages_, and pictures carry the
 * current one, so answers for a page that was superseded are dropped. history_ holds one Entry per
 * page, and its last Entry is the page shown or being fetched. Taps become engine mouse events,
 * which come back to the view as anchorClicked.
 */
#include "HtmlView.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "HtmlContainer.h"
#include "base/Html.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"

HtmlView::HtmlView() : HtmlView(gfx::Rect{}) {}

HtmlView::HtmlView(const gfx::Rect& frame) : ui::ScrollView(frame) {
    // The container keeps this view as its HtmlHost, so the view must not be destroyed before the
    // container.
    container_ = std::make_unique<HtmlContainer>(static_cast<HtmlHost&>(*this));
    alwaysBounceVertical = true;
}

HtmlView::~HtmlView() {
    // The container and its document go first, while history_, pages_ and the other members are
    // still alive.
    container_.reset();
}

bool HtmlView::loadURL(const std::string& url) {
    if (!HtmlContainer::isWebAddress(url)) {
        base::Log::line("web view: refused a non-web address");
        return false;
    }
    // The entry is pushed before the fetch, and a successful answer later replaces its url with
    // the address it arrived from.
    history_.push_back(Entry{url, "", false});
    fetch(url);
    return true;
}

void HtmlView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    // Superseding drops any fetch in flight and any picture still loading for the old page.
    pages_.supersede();
    loading_ = false;
    history_.clear();
    history_.push_back(Entry{baseURL, html, true});
    currentURL_.clear();
    show(html, baseURL);
}

void HtmlView::stopLoading() {
    if (!loading_) return;
    pages_.supersede();
    loading_ = false;
}

// The current entry is removed and the one before it shown. A text entry is shown at once, and an
// address is fetched again without pushing a new entry.
void HtmlView::goBack() {
    if (!canGoBack()) return;
    history_.pop_back();
    const Entry& e = history_.back();
    if (e.isText) {
        pages_.supersede();
        loading_ = false;
        currentURL_.clear();
        show(e.html, e.url);
    } else {
        fetch(e.url);
    }
}

void HtmlView::fetch(const std::string& url) {
    // Only the newest ticket's answer is shown; an older one returns without effect.
    const auto page = pages_.ask();
    loading_ = true;
    failureMessage_.clear();
    if (onStartLoad) onStartLoad();
    std::weak_ptr<HtmlView> weak = sharedAs<HtmlView>();
    const bool started = net::HttpClient::fetchPage(url, [weak, ticket = page](net::Page& page) {
        auto view = weak.lock();
        if (!view || !ticket.isNewest()) return;
        view->loading_ = false;
        const std::string& type = page.contentType;
        if (!page.ok || (!type.empty() && type.rfind("text/", 0) != 0 && type != "application/xhtml+xml")) {
            if (page.tooLarge) {
                base::Log::line("web view: the page passed its size bound and was not shown");
                view->failureMessage_ = net::Error::describe(net::ErrorKind::TooLarge);
            }
            if (view->onFailLoad) view->onFailLoad(page.status);
            return;
        }
        view->currentURL_ = page.url;
        // Only an address entry takes the final URL; a text entry keeps its own.
        if (!view->history_.empty() && !view->history_.back().isText) view->history_.back().url = page.url;
        std::string html =
            type == "text/plain" ? "<pre>" + base::escapeHtml(page.body) + "</pre>" : page.body;
        view->show(html, page.url);
        if (view->onFinishLoad) view->onFinishLoad();
    });
    // When the fetch could not start, onFailLoad(0) is posted and not called from inside fetch. It
    // is also dropped if another page replaced this one first.
    if (!started) {
        loading_ = false;
        base::RunLoop::main().post([weak, page] {
            auto view = weak.lock();
            if (view && page.isNewest() && view->onFailLoad) view->onFailLoad(0);
        });
    }
}

bool HtmlView::cameOverPlainHttp() const {
    static const std::string scheme = "http://";
    return currentURL_.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), currentURL_.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

void HtmlView::loadImage(const std::string& url) {
    std::weak_ptr<HtmlView> weak = sharedAs<HtmlView>();
    // The picture is tied to the page current when it was asked for, not to a new ticket. A
    // picture for a page since replaced is ignored, as it is once the container is gone.
    net::ImageLoader::shared().load(url, [weak, url, page = pages_.current()](std::shared_ptr<gfx::Image> image) {
        auto view = weak.lock();
        if (!view || !image || !page.isNewest() || !view->container_) return;
        view->container_->images[url] = image;
        view->imageArrived();
    });
}

namespace {

// How many table cells (by their computed display: what is laid out twice) the deepest element of
// `doc` stands in.
size_t tableNesting(const litehtml::document::ptr& doc) {
    if (!doc || !doc->root()) return 0;
    size_t deepest = 0;
    // An explicit stack walks the tree, so a deep tree does not deepen the call stack. Each entry
    // carries the count of table cells above it, so a cell inside a cell counts 2.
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

} // namespace

void HtmlView::show(const std::string& html, const std::string& baseURL) {
    container_->baseURL = baseURL;
    container_->longestText_ = 0;
    // The per-page state is reset before any build. `work` collects the bounding work of every
    // build below, so its flags cover all of them.
    container_->matching->startPage();
    // The engine builds and lays out its tree by recursion and keeps no budget of its own: nesting,
    // spans and the work before layout are bounded first.
    base::HtmlWork work;
    const std::string bounded = base::boundHtmlNesting(html, {}, &work);
    build(bounded);
    // Selectors whose matching ran past its budget went while the page was styled, after some
    // elements had taken them: the page is built again without them from the start. That build
    // matches as the first did for the rules it keeps, which all finished within the budget.
    if (container_->matching->work().ranOver) {
        base::Log::line("web view: the page's selectors passed their budget of matching; shown without the rules "
                        "that ran over");
        build(bounded);
    }
    // Styles can make tables of any element: a page whose styles nest tables past the bound (each
    // level doubles the layout's time) is shown without its styles.
    if (tableNesting(container_->document) > base::HtmlBounds{}.tables) {
        base::Log::line("web view: the page's styles nest tables too deep; shown without them");
        base::HtmlBounds plain;
        plain.dropStyles = true;
        build(base::boundHtmlNesting(html, plain, &work));
    }
    // A page past its budget of work shows what fits, and says it was too large as a page past the
    // size limit does.
    failureMessage_.clear();
    if (work.cut || work.tagsDropped) {
        base::Log::line(work.cut
                            ? "web view: the page passed its budget of work and is shown up to there"
                            : "web view: the page passed its budget of work and is shown with fewer tags");
        failureMessage_ = net::Error::describe(net::ErrorKind::TooLarge);
    }
    if (work.stylesDropped)
        base::Log::line("web view: the page's styles passed their budget; shown without them");
    laidOutWidth_ = -1;
    // A new page starts at the top. laidOutWidth_ at -1 marks no layout until relayout sets it.
    setContentOffset({0, 0});
    relayout();
}

void HtmlView::build(const std::string& bounded) {
    // The old document is released before the fonts it used are dropped. Pictures and matching
    // counts start afresh for each build.
    container_->document.reset();
    container_->dropFonts();
    container_->images.clear();
    container_->matching->startBuild();
    container_->document = litehtml::document::createFromUTF8(bounded.c_str(), container_.get(),
                                                              &HtmlContainer::sharedContext());
}

void HtmlView::relayout() {
    relayoutPosted_ = false;
    auto& doc = container_->document;
    // With no document or no width, the content is the view's width with zero height.
    if (!doc || width() <= 0) {
        setContentSize({width(), 0});
        return;
    }
    int viewWidth = int(width());
    doc->render(viewWidth);
    pageScale_ = 1;
    // Only a page wider than the view is scaled. A view 360 wide with a page 720 wide gives a
    // scale of 0.5, and a page 1000 high then gets a content height of ceil(500) = 500.
    if (scalesPageToFit && doc->width() > viewWidth && doc->width() > 0)
        pageScale_ = double(viewWidth) / doc->width();
    laidOutWidth_ = width();
    setContentSize({width(), std::ceil(doc->height() * pageScale_)});
    // The page is drawn by this view itself: a page laid out anew (a new one, or its pictures come)
    // is drawn anew.
    setNeedsDisplay();
}

void HtmlView::imageArrived() {
    // Several images often land together: lay the page out once for them.
    if (relayoutPosted_) return;
    relayoutPosted_ = true;
    std::weak_ptr<HtmlView> weak = sharedAs<HtmlView>();
    base::RunLoop::main().post([weak] {
        if (auto view = weak.lock()) view->relayout();
    });
}

void HtmlView::setFrame(const gfx::Rect& frame) {
    ui::ScrollView::setFrame(frame);
    // Only a change of width lays the page out again; a change of height keeps the layout.
    if (container_ && container_->document && frame.width() != laidOutWidth_) relayout();
}

void HtmlView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    ui::ScrollView::draw(canvas, rect);
    auto& doc = container_->document;
    if (!doc) return;
    container_->drawnText_.clear();
    container_->drawWork_ = {};
    {
        const gfx::Rect b = bounds();
        // The budget is counted in device pixels. Bounds of 360×640 at canvas scale 3 give
        // 2,073,600 shown pixels and a background budget 16 times that, 33,177,600.
        double w = b.width() * canvas.scale(), h = b.height() * canvas.scale();
        container_->drawWork_.shownPixels = w * h;
        container_->drawWork_.backgroundBudget = w * h * HtmlDrawWork::kBackgroundPixelsPerShown;
    }
    canvas.save();
    canvas.scaleBy(pageScale_, pageScale_);
    gfx::Rect b = bounds();
    // The visible rectangle is in the page's unscaled coordinates. At scale 0.5, a view 360 wide
    // clips to 720 page pixels, rounded up so the edge is not lost.
    litehtml::position clip(int(b.x() / pageScale_), int(b.y() / pageScale_),
                            int(std::ceil(b.width() / pageScale_)), int(std::ceil(b.height() / pageScale_)));
    // The canvas goes to the engine as its hdc, and the container's drawing calls receive it back.
    doc->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, 0, &clip);
    canvas.restore();
}

void HtmlView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    // The start point is kept so that touchesEnded can tell a tap from a drag.
    if (!touches.empty()) touchStart_ = touches.front()->location;
    ui::ScrollView::touchesBegan(touches, event);
}

void HtmlView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    ui::ScrollView::touchesEnded(touches, event);
    if (touches.empty() || !container_->document) return;
    const auto& touch = touches.front();
    gfx::Point moved = touch->location - touchStart_;
    // More than 8 points of travel on either axis counts as a drag.
    if (std::abs(moved.x) > 8 || std::abs(moved.y) > 8) return; // a drag, not a tap
    gfx::Point p = touch->locationInView(this);
    // x and y come from the touch point in the view and cx and cy from that point less the content
    // offset, both divided by the page scale so they land in page coordinates.
    int x = int(p.x / pageScale_), y = int(p.y / pageScale_);
    gfx::Point offset = contentOffset();
    int cx = int((p.x - offset.x) / pageScale_), cy = int((p.y - offset.y) / pageScale_);
    litehtml::position::vector boxes;
    auto doc = container_->document; // a click may replace the document
    // A touch styles what it is over anew, within a budget of its own.
    container_->matching->startTouch();
    // Over, down and up together make one click. A link hit reaches anchorClicked through the
    // container's on_anchor_click.
    doc->on_mouse_over(x, y, cx, cy, boxes);
    doc->on_lbutton_down(x, y, cx, cy, boxes);
    doc->on_lbutton_up(x, y, cx, cy, boxes);
}

void HtmlView::anchorClicked(const std::string& href) {
    // Relative addresses resolve against the page's base.
    std::string url = container_->resolve(href);
    if (!HtmlContainer::isWebAddress(url)) return; // javascript:, tel:, mailto: and the like do nothing here
    // A link to a place on the same page does not reload it.
    auto hash = url.find('#');
    if (hash != std::string::npos && url.substr(0, hash) == currentURL_.substr(0, currentURL_.find('#')))
        return;
    std::weak_ptr<HtmlView> weak = sharedAs<HtmlView>();
    // Load after the click handling finished with the current document.
    base::RunLoop::main().post([weak, url] {
        if (auto view = weak.lock()) view->loadURL(url);
    });
}

namespace {

// Leaves give their text. A display:none element is skipped along with its subtree. Block,
// list-item and table-row elements end with a newline after their children.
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

// Anchors with an href are gathered in document order, nested ones included.
void collectLinks(const litehtml::element::ptr& el, std::vector<litehtml::element::ptr>& out) {
    if (!el) return;
    const char* tag = el->get_tagName();
    if (tag && std::string(tag) == "a" && el->get_attr("href")) out.push_back(el);
    for (size_t i = 0; i < el->get_children_count(); ++i)
        collectLinks(el->get_child(int(i)), out);
}

} // namespace

const HtmlDrawWork& HtmlView::lastDrawWork() const {
    return container_->drawWork_;
}

const HtmlMatchingWork& HtmlView::matchingWork() const {
    return container_->matching->work();
}

void HtmlView::setEngineMatching(bool on) {
    container_->engineElements = on;
}

size_t HtmlView::rulesRefused() const {
    return container_->matching->refused();
}

size_t HtmlView::longestTextLaidOut() const {
    return container_->longestText_;
}

size_t HtmlView::elementCount() const {
    if (!container_->document || !container_->document->root()) return 0;
    size_t count = 0;
    // An explicit stack counts the nodes without recursion.
    std::vector<litehtml::element::ptr> todo{container_->document->root()};
    while (!todo.empty()) {
        auto el = std::move(todo.back());
        todo.pop_back();
        ++count;
        for (size_t i = 0; i < el->get_children_count(); ++i)
            todo.push_back(el->get_child(int(i)));
    }
    return count;
}

std::string HtmlView::visibleText() const {
    std::string out;
    if (container_->document) collectText(container_->document->root(), out);
    return out;
}

std::vector<std::string> HtmlView::links() const {
    std::vector<std::string> out;
    if (!container_->document) return out;
    std::vector<litehtml::element::ptr> anchors;
    collectLinks(container_->document->root(), anchors);
    for (auto& a : anchors)
        out.push_back(container_->resolve(a->get_attr("href")));
    return out;
}

// The first anchor in document order whose visible text contains `text` as a byte substring is
// taken, so an empty `text` takes the first link. It returns true even when anchorClicked goes on
// to do nothing, as for a mailto: link or a link to the same page.
bool HtmlView::followLinkWithText(const std::string& text) {
    if (!container_->document) return false;
    std::vector<litehtml::element::ptr> anchors;
    collectLinks(container_->document->root(), anchors);
    for (auto& a : anchors) {
        std::string t;
        collectText(a, t);
        if (t.find(text) != std::string::npos) {
            anchorClicked(a->get_attr("href"));
            return true;
        }
    }
    return false;
}
