#pragma once
// Shows the operator's web pages inside the app: fetches an http/https page through the process's
// HTTP client (so the request layer's cookies go with it and the cookies it sets are kept), has the
// page helper lay it out (PageHelper: HTML bounded, styled and laid out by litehtml in a process of
// its own, under limits the kernel holds it to) and replays the drawing it hands back on our canvas
// — text, headings, lists, tables, backgrounds and pictures (through the shared image loader).
// Links are followed inside the view, where they were drawn, and kept in a history for goBack(). No
// script runs; addresses other than http/https are refused. A page past the helper's limits is not
// shown: the view keeps what it showed and says the page was too large.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PageDrawing.h"
#include "PageHelper.h"
#include "base/NewestAsk.h"
#include "ui/ScrollView.h"

namespace web {

class HtmlView : public ui::ScrollView {
public:
    HtmlView();
    explicit HtmlView(const gfx::Rect& frame);
    ~HtmlView() override;

    // Loads the page at `url` as a new history entry. False (and nothing happens) when the address
    // is not http/https.
    bool loadURL(const std::string& url);
    // Shows `html` with `baseURL` for its relative addresses (no fetch; replaces the history). An
    // empty text shows nothing at once.
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    // Drops the page on its way (fetched or laid out): it is not shown, and no finish or failure
    // is told.
    void stopLoading();
    bool canGoBack() const { return history_.size() > 1; }
    // Goes back one page (fetched anew).
    void goBack();
    // Whether a page is on its way: being fetched, or laid out and not yet shown.
    bool isLoading() const { return loading_ || (layout_ && !page_.shown); }
    // What the person should be told about the last page ("" when nothing): a page past
    // net::kMaxPageBytes is not shown and is "服务器返回的数据过大", as an answer of that size is;
    // so is a page past the page helper's limits; a page past its budget of work (HtmlBounds:
    // elements, grid cells) is shown as far as the budget goes (tags past it dropped, text past it
    // cut), and says the same.
    const std::string& failureMessage() const { return failureMessage_; }
    // How the last layout of a page ended: PageEnd::Shown, or the limit it reached.
    PageEnd pageEnd() const { return pageEnd_; }

    // The address of the page shown (after redirects), "" for an HTML text.
    const std::string& currentURL() const { return currentURL_; }
    // What the page helper said of the page shown (nothing before one is shown): the elements of
    // its tree, its visible text in document order, the work of matching its selectors in its last
    // build (against HtmlBounds::combinatorSteps) and the selectors refused past it, and the
    // characters (code points) of the longest text (a word) its layout was given.
    size_t elementCount() const;
    std::string visibleText() const;
    const PageMatchingWork& matchingWork() const;
    size_t rulesRefused() const;
    size_t longestTextLaidOut() const;
    // What the last drawing did with the page's backgrounds (tests count it).
    const HtmlDrawWork& lastDrawWork() const { return drawWork_; }
    // Leaves the page's elements, and the matching of its selectors, to the engine itself: without
    // a budget, from the next page shown on. For checks that compare the two on pages the engine
    // matches in good time.
    void setEngineMatching(bool on) { engineElements_ = on; }
    // Addresses of the links on the page, resolved.
    std::vector<std::string> links() const;
    // Follows the link whose text contains `text`; false when there is none.
    bool followLinkWithText(const std::string& text);

    // Scale pages wider than the view down to its width.
    bool scalesPageToFit{true};

    // Told when a page fetch starts, when its page is shown, and when it fails.
    std::function<void()> onStartLoad;
    std::function<void()> onFinishLoad;
    std::function<void(int64_t status)> onFailLoad;

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void setFrame(const gfx::Rect& frame) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    struct Entry {
        std::string url;
        std::string html; // for an HTML text (url empty)
        bool isText{false};
    };
    // The page being shown: what the helper is given, and where it stands.
    struct Page {
        std::shared_ptr<const std::string> html;
        std::string baseURL;
        std::string url;             // the address it came from, "" for a text
        bool fetched{false};         // tells onFinishLoad / onFailLoad
        bool tooLarge{false};        // a text cut at the page limit
        bool shown{false};           // its first layout came
        std::set<std::string> asked; // its pictures asked of the image loader
    };
    void fetch(const std::string& url);
    void show(std::string html, const std::string& baseURL, const std::string& url, bool fetched);
    // Has the helper lay the page out at the view's width (again, once the layout under way came).
    void layOut();
    // The answer of a layout at `laidOutAt` pixels wide.
    void laidOut(std::shared_ptr<const PageAnswer> answer, PageEnd end, int laidOutAt);
    void loadPictures(const PageAnswer& answer);
    void pictureCame();
    void anchorClicked(const std::string& href);
    const PageAnswer* shownAnswer() const { return drawing_ ? &drawing_->answer() : nullptr; }

    std::vector<Entry> history_;
    std::string currentURL_;
    bool loading_{false};
    std::string failureMessage_;
    PageEnd pageEnd_{PageEnd::Shown};
    // The pages shown: only the newest one's fetch and pictures land.
    base::NewestAsk pages_;
    Page page_;
    std::shared_ptr<PageHelper::Job> layout_;
    bool layOutAgain_{false};
    bool layOutPosted_{false};
    // Holds the page in flight from a picture's coming to the layout it asks for.
    std::shared_ptr<void> pendingUnanswered_, pendingInFlight_;
    bool engineElements_{false};
    // What shows: the page's drawing and the pictures that came.
    std::unique_ptr<PageDrawing> drawing_;
    PageDrawing::Pictures pictures_;
    HtmlDrawWork drawWork_;
    double pageScale_{1};
    double laidOutWidth_{-1};
    gfx::Point touchStart_;
};

} // namespace web
