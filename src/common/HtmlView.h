#pragma once
// Shows the operator's web pages inside the app: fetches an http/https page through the process's
// HTTP client (so the request layer's cookies go with it and the cookies it sets are kept),
// lays the HTML out with litehtml and draws it on our canvas — text, headings, lists, tables,
// images (through the shared image loader) and inline styles. Links are followed inside the view
// and kept in a history for goBack(). No script runs; addresses other than http/https are refused.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HtmlHost.h"
#include "base/NewestAsk.h"
#include "ui/ScrollView.h"

class HtmlContainer;

class HtmlView : public ui::ScrollView, private HtmlHost {
public:
    HtmlView();
    explicit HtmlView(const gfx::Rect& frame);
    ~HtmlView() override;

    // Loads the page at `url` as a new history entry. False (and nothing happens) when the address
    // is not http/https.
    bool loadURL(const std::string& url);
    // Shows `html` with `baseURL` for its relative addresses (no fetch; replaces the history).
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    // Drops the page being fetched: its answer is ignored and no finish or failure is told.
    void stopLoading();
    bool canGoBack() const { return history_.size() > 1; }
    // Goes back one page (fetched anew).
    void goBack();
    bool isLoading() const { return loading_; }
    // What the person should be told about the last page ("" when nothing): a page past
    // net::kMaxPageBytes is not shown and is "服务器返回的数据过大", as an answer of that size is;
    // a page past its budget of work (base::HtmlBounds: elements, grid cells) is shown as far as
    // the budget goes (tags past it dropped, text past it cut), and says the same.
    const std::string& failureMessage() const { return failureMessage_; }

    // The address of the page shown (after redirects), "" for an HTML text.
    const std::string& currentURL() const { return currentURL_; }
    // The elements of the page's tree (tests count the work a page was given).
    size_t elementCount() const;
    // The page's visible text, in document order (tests and the driver's text search).
    std::string visibleText() const;
    // What the last drawing did with the page's backgrounds (tests count it).
    const HtmlDrawWork& lastDrawWork() const;
    // The work of matching the page's style selectors in the last build of its document, or in the
    // last touch on it, each counted afresh against base::HtmlBounds::combinatorSteps; and the
    // selectors refused past it: the page is shown without their rules.
    const HtmlMatchingWork& matchingWork() const;
    size_t rulesRefused() const;
    // Leaves the page's elements, and the matching of its selectors, to the engine itself: without
    // a budget, from the next page shown on. For checks that compare the two on pages the engine
    // matches in good time.
    void setEngineMatching(bool on);
    // Characters (code points) of the longest text (a word) laid out since the page was shown.
    size_t longestTextLaidOut() const;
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
    void fetch(const std::string& url);
    void show(const std::string& html, const std::string& baseURL);
    // Builds the document of `bounded` (HTML within its bounds) in place of the last.
    void build(const std::string& bounded);
    void relayout();
    void imageArrived();

    // HtmlHost: what the page's container asks of the view.
    gfx::Size clientSize() const override { return bounds().size; }
    bool cameOverPlainHttp() const override;
    void anchorClicked(const std::string& href) override;
    void loadImage(const std::string& url) override;

    std::unique_ptr<HtmlContainer> container_;
    std::vector<Entry> history_;
    std::string currentURL_;
    bool loading_{false};
    std::string failureMessage_;
    // The pages shown: only the newest one's fetch and pictures land.
    base::NewestAsk pages_;
    double pageScale_{1};
    gfx::Point touchStart_;
    double laidOutWidth_{-1};
    bool relayoutPosted_{false};
};
