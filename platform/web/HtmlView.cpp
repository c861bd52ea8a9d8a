/*
 * Shows a web page: a fetched address or a given text is handed to the shared page helper for
 * layout, and the answer is drawn by this view itself, scaled down to fit when scalesPageToFit is
 * set. pages_ hands out a ticket per page, and fetch, layout and picture callbacks whose ticket is
 * no longer the newest do nothing. layout_ holds the one layout in flight; one asked meanwhile is
 * noted in layOutAgain_ and run when the answer comes. Pictures the answer names are loaded, and
 * each that lands posts one layout carrying their sizes. Taps that barely move become link loads,
 * posted to the run loop.
 */
#include "HtmlView.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/TextCoding.h"
#include "gfx/Canvas.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"

namespace web {

namespace {

// `html` cut at `bytes`, where no UTF-8 character is split.
std::string cutAt(std::string html, size_t bytes) {
    // A text within the bound is returned whole.
    if (html.size() <= bytes) return html;
    size_t at = bytes;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut lands on a character's first
    // byte: for "abcé" cut at 4, byte 4 is the second byte of é, so the cut moves to 3 and gives
    // "abc".
    while (at > 0 && (static_cast<unsigned char>(html[at]) & 0xC0) == 0x80)
        --at;
    html.resize(at);
    return html;
}

} // namespace

HtmlView::HtmlView() : HtmlView(gfx::Rect{}) {}

HtmlView::HtmlView(const gfx::Rect& frame) : ui::ScrollView(frame) {
    alwaysBounceVertical = true;
}

HtmlView::~HtmlView() = default;

bool HtmlView::loadURL(const std::string& url) {
    // Only web addresses are fetched; any other is logged and leaves the history as it was.
    if (!net::HttpClient::isHttpAddress(url)) {
        base::Log::line("web view: refused a non-web address");
        return false;
    }
    // The entry is pushed before the fetch; its url becomes the address the page reports once it
    // arrives.
    history_.push_back(Entry{url, "", false});
    fetch(url);
    return true;
}

void HtmlView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    // A given text supersedes any fetch in flight, so that fetch's callback finds its ticket old
    // and does nothing; the history restarts from this text.
    pages_.supersede();
    loading_ = false;
    history_.clear();
    history_.push_back(Entry{baseURL, html, true});
    currentURL_.clear();
    show(html, baseURL, "", false);
}

void HtmlView::stopLoading() {
    if (loading_) {
        pages_.supersede();
        loading_ = false;
    }
    // A layout still running for a page never shown is given up with the page; a page already
    // shown stays.
    if (layout_ && !page_.shown) {
        layout_.reset();
        page_ = Page{};
        pendingUnanswered_.reset();
        pendingInFlight_.reset();
    }
}

void HtmlView::goBack() {
    if (!canGoBack()) return;
    // The current entry goes; the one before is shown again, a text at once and an address by
    // fetching it anew.
    history_.pop_back();
    const Entry& e = history_.back();
    if (e.isText) {
        pages_.supersede();
        loading_ = false;
        currentURL_.clear();
        show(e.html, e.url, "", false);
    } else {
        fetch(e.url);
    }
}

void HtmlView::fetch(const std::string& url) {
    // A new ticket: every callback of the pages asked before now returns early.
    const auto page = pages_.ask();
    loading_ = true;
    failureMessage_.clear();
    pageEnd_ = PageEnd::Shown;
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
        // The current entry, when fetched, takes the address the page reports.
        if (!view->history_.empty() && !view->history_.back().isText) view->history_.back().url = page.url;
        std::string html =
            type == "text/plain" ? "<pre>" + base::escapeHtml(page.body) + "</pre>" : std::move(page.body);
        view->show(std::move(html), page.url, page.url, true);
    });
    // A fetch that could not start fails on a later turn of the run loop, not inside loadURL, and
    // only if no newer page was asked meanwhile.
    if (!started) {
        loading_ = false;
        base::RunLoop::main().post([weak, page] {
            auto view = weak.lock();
            if (view && page.isNewest() && view->onFailLoad) view->onFailLoad(0);
        });
    }
}

void HtmlView::show(std::string html, const std::string& baseURL, const std::string& url, bool fetched) {
    // The page before, given up where the helper still works on it.
    layout_.reset();
    layOutAgain_ = false;
    pendingUnanswered_.reset();
    pendingInFlight_.reset();
    page_ = Page{};
    // -1 so that setFrame takes any width as new.
    laidOutWidth_ = -1;
    // Only an empty given text clears the view; an empty fetched page is still laid out, so its
    // load ends through laidOut.
    if (html.empty() && !fetched) {
        // Nothing to lay out: the view shows nothing.
        drawing_.reset();
        pictures_.clear();
        failureMessage_.clear();
        pageEnd_ = PageEnd::Shown;
        setContentOffset({0, 0});
        setContentSize({width(), 0});
        setNeedsDisplay();
        return;
    }
    // A text longer than a page may be is shown as far as a page goes.
    page_.tooLarge = html.size() > net::kMaxPageBytes;
    // The text is cut at the byte bound; tooLarge remembers it for the failure message.
    page_.html = std::make_shared<const std::string>(cutAt(std::move(html), net::kMaxPageBytes));
    page_.baseURL = baseURL;
    page_.url = url;
    page_.fetched = fetched;
    layOut();
}

void HtmlView::layOut() {
    layOutPosted_ = false;
    // One layout at a time: one asked while another runs is noted and run when that answer comes.
    if (layout_) {
        layOutAgain_ = true;
        return;
    }
    // Without text or a width there is nothing to lay out, and the pending counts go.
    if (!page_.html || width() <= 0) {
        pendingUnanswered_.reset();
        pendingInFlight_.reset();
        return;
    }
    PageRequest request;
    request.html = page_.html;
    request.baseURL = page_.baseURL;
    request.width = int(width());
    request.clientWidth = int(bounds().size.width);
    request.clientHeight = int(bounds().size.height);
    // Only the first seven characters, lowercased, are compared.
    request.cameOverPlainHttp = base::asciiLowercase(page_.url.substr(0, 7)) == "http://";
    request.engineElements = engineElements_;
    // The sizes of its pictures that came (none yet before the page was first laid out: those of
    // the page before are not its own).
    if (page_.shown)
        for (const auto& [url, picture] : pictures_)
            if (picture) request.pictures.push_back({url, picture->size().width, picture->size().height});
    // Recorded so that setFrame lays out again only on a change of width.
    laidOutWidth_ = width();
    std::weak_ptr<HtmlView> weak = sharedAs<HtmlView>();
    // Captured so the scale is worked out against the width this layout was asked at, not the
    // width when its answer comes.
    const int laidOutAt = request.width;
    layout_ = PageHelper::shared().layOut(
        std::move(request), [weak, laidOutAt](std::shared_ptr<const PageAnswer> answer, PageEnd end) {
            if (auto view = weak.lock()) view->laidOut(std::move(answer), end, laidOutAt);
        });
    // The layout counts the page in flight from here.
    pendingUnanswered_.reset();
    pendingInFlight_.reset();
}

void HtmlView::laidOut(std::shared_ptr<const PageAnswer> answer, PageEnd end, int laidOutAt) {
    // Cleared first, so a layout asked from here on can start at once.
    layout_.reset();
    // first: this page's first answer; only it logs, resets the offset, prunes pictures and tells
    // onFinishLoad.
    const bool first = !page_.shown;
    const bool fetched = page_.fetched;
    pageEnd_ = end;
    if (!answer) {
        // Past the helper's limits, or no helper: the page is not shown, and the view keeps what
        // it showed.
        base::Log::line(std::string("web view: the page is not shown: ") + describe(end));
        failureMessage_ = net::Error::describe(net::ErrorKind::TooLarge);
        // The page is given up; the drawing shown before stays.
        page_ = Page{};
        layOutAgain_ = false;
        pendingUnanswered_.reset();
        pendingInFlight_.reset();
        if (fetched && onFailLoad) onFailLoad(0);
        return;
    }
    if (first) {
        page_.shown = true;
        if (answer->rulesRefused > 0)
            base::Log::line(
                "web view: the page's selectors passed their budget of matching; shown without the "
                "rules that ran over");
        if (answer->tablesUnstyled)
            base::Log::line("web view: the page's styles nest tables too deep; shown without them");
        failureMessage_.clear();
        if (answer->cut || answer->tagsDropped || page_.tooLarge) {
            base::Log::line(
                answer->cut || page_.tooLarge
                    ? "web view: the page passed its budget of work and is shown up to there"
                    : "web view: the page passed its budget of work and is shown with fewer tags");
            failureMessage_ = net::Error::describe(net::ErrorKind::TooLarge);
        }
        if (answer->stylesDropped)
            base::Log::line("web view: the page's styles passed their budget; shown without them");
        // The pictures of the page before go, but for those this one shows too.
        const std::set<std::string> wanted(answer->pictures.begin(), answer->pictures.end());
        // Kept pictures the new page does not name are dropped.
        std::erase_if(pictures_, [&](const auto& kept) { return !wanted.count(kept.first); });
        setContentOffset({0, 0});
    }
    drawing_ = std::make_unique<PageDrawing>(answer);
    pageScale_ = 1;
    // The scale only shrinks: laid out at 320 with an answer 640 wide gives 0.5; a page no wider
    // than 320 stays at 1.
    if (scalesPageToFit && answer->width > laidOutAt && answer->width > 0)
        pageScale_ = double(laidOutAt) / answer->width;
    // The height is scaled and rounded up, so the last partial line can be scrolled to.
    setContentSize({width(), std::ceil(answer->height * pageScale_)});
    // The page is drawn by this view itself: a page laid out anew is drawn anew.
    setNeedsDisplay();
    loadPictures(*answer);
    // Pictures kept from the page before are already here: one layout is asked so their sizes
    // reach the page.
    if (first && !pictures_.empty()) pictureCame();
    if (layOutAgain_) {
        layOutAgain_ = false;
        layOut();
    }
    // Later layouts of the same page do not tell onFinishLoad again.
    if (first && fetched && onFinishLoad) onFinishLoad();
}

void HtmlView::loadPictures(const PageAnswer& answer) {
    std::weak_ptr<HtmlView> weak = sharedAs<HtmlView>();
    for (const std::string& url : answer.pictures) {
        // Each address is asked once per page, and one already held is not loaded again.
        if (!page_.asked.insert(url).second || pictures_.count(url)) continue;
        net::ImageLoader::shared().load(
            url, [weak, url, page = pages_.current()](std::shared_ptr<gfx::Image> image) {
                auto view = weak.lock();
                // A picture that comes after its page was superseded, or while no page is shown,
                // is dropped.
                if (!view || !image || !page.isNewest() || !view->page_.shown) return;
                view->pictures_[url] = std::move(image);
                view->pictureCame();
            });
    }
}

void HtmlView::pictureCame() {
    // The layout the picture asks for counts the page in flight until it is asked.
    if (!pendingUnanswered_) {
        // Taken on the first picture since the last layout started; layOut drops them once it has
        // asked the helper.
        pendingUnanswered_ = net::HttpClient::countUnanswered();
        pendingInFlight_ = net::ImageLoader::countInFlight();
    }
    // Several pictures often land together: the page is laid out once for them.
    if (layOutPosted_) return;
    // layOut clears this flag itself, so pictures landing after that post a new layout.
    layOutPosted_ = true;
    std::weak_ptr<HtmlView> weak = sharedAs<HtmlView>();
    base::RunLoop::main().post([weak] {
        if (auto view = weak.lock()) view->layOut();
    });
}

void HtmlView::setFrame(const gfx::Rect& frame) {
    ui::ScrollView::setFrame(frame);
    // Only a change of width lays out again; a move or a change of height does not.
    if (page_.html && frame.width() != laidOutWidth_) layOut();
}

void HtmlView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    ui::ScrollView::draw(canvas, rect);
    if (!drawing_) return;
    // Counted afresh for each draw.
    drawWork_ = {};
    const gfx::Rect b = bounds();
    {
        double w = b.width() * canvas.scale(), h = b.height() * canvas.scale();
        drawWork_.shownPixels = w * h;
        // In device pixels: the bounds times the canvas scale, and the background budget a fixed
        // multiple of them.
        drawWork_.backgroundBudget = w * h * HtmlDrawWork::kBackgroundPixelsPerShown;
    }
    canvas.save();
    canvas.scaleBy(pageScale_, pageScale_);
    // The visible rectangle in page coordinates, divided by the scale; widths round up so a
    // partial pixel at the edge is drawn.
    const PageRect shows{int32_t(b.x() / pageScale_), int32_t(b.y() / pageScale_),
                         int32_t(std::ceil(b.width() / pageScale_)),
                         int32_t(std::ceil(b.height() / pageScale_))};
    drawing_->draw(canvas, shows, pictures_, drawWork_);
    canvas.restore();
}

void HtmlView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    if (!touches.empty()) touchStart_ = touches.front()->location;
    ui::ScrollView::touchesBegan(touches, event);
}

void HtmlView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    ui::ScrollView::touchesEnded(touches, event);
    if (touches.empty() || !drawing_) return;
    const auto& touch = touches.front();
    gfx::Point moved = touch->location - touchStart_;
    if (std::abs(moved.x) > 8 || std::abs(moved.y) > 8) return; // a drag, not a tap
    gfx::Point p = touch->locationInView(this);
    // The tap is taken into page coordinates the same way; a negative index means no link there.
    const int32_t link = drawing_->linkAt(int32_t(p.x / pageScale_), int32_t(p.y / pageScale_));
    if (link >= 0) anchorClicked(drawing_->answer().links[size_t(link)].href);
}

void HtmlView::anchorClicked(const std::string& url) {
    if (!net::HttpClient::isHttpAddress(url))
        return; // javascript:, tel:, mailto: and the like do nothing here
    // A link to a place on the same page does not reload it.
    auto hash = url.find('#');
    // Compares the parts before '#': a link into the shown page does nothing.
    if (hash != std::string::npos && url.substr(0, hash) == currentURL_.substr(0, currentURL_.find('#')))
        return;
    std::weak_ptr<HtmlView> weak = sharedAs<HtmlView>();
    // Load after the touch that followed it is done with.
    base::RunLoop::main().post([weak, url] {
        if (auto view = weak.lock()) view->loadURL(url);
    });
}

size_t HtmlView::elementCount() const {
    return shownAnswer() ? shownAnswer()->elements : 0;
}

std::string HtmlView::visibleText() const {
    return shownAnswer() ? shownAnswer()->text : std::string();
}

const PageMatchingWork& HtmlView::matchingWork() const {
    // Returned when no page is shown, so callers always get a reference.
    static const PageMatchingWork none;
    return shownAnswer() ? shownAnswer()->matching : none;
}

size_t HtmlView::rulesRefused() const {
    return shownAnswer() ? shownAnswer()->rulesRefused : 0;
}

size_t HtmlView::longestTextLaidOut() const {
    return shownAnswer() ? shownAnswer()->longestText : 0;
}

std::vector<std::string> HtmlView::links() const {
    std::vector<std::string> out;
    if (const PageAnswer* answer = shownAnswer())
        for (const auto& link : answer->links)
            out.push_back(link.href);
    return out;
}

bool HtmlView::followLinkWithText(const std::string& text) {
    const PageAnswer* answer = shownAnswer();
    if (!answer) return false;
    for (const auto& link : answer->links) {
        // The first link whose text contains the given text is followed; an empty text matches the
        // first link.
        if (link.text.find(text) != std::string::npos) {
            anchorClicked(link.href);
            return true;
        }
    }
    return false;
}

} // namespace web
