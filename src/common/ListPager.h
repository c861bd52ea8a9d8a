#pragma once
// The paging of a list loaded a page at a time: the pull-down asks for page 1, the pull-up for the
// next page until the last one, where the list's "no more" text shows instead. Every paged list
// follows one rule, kept here:
//   - a load from page 1 supersedes every page on its way, and the page count starts again;
//   - no next page is asked while page 1 is on its way: the rows of a next page only ever go
//     after the page before it, and the page number moves on only from a page that landed;
//   - an answer lands only in the list it was asked for (the ticket of its load).
//
//   restart()   a load from page 1: a new ask of the list (base::NewestAsk), page 1, no page
//               count, and every reply still on its way is stale from now on, so rows of two lists
//               never mix. Page 1 is on its way until its reply lands or fails.
//   load()      the ticket of the load about to go: the list's newest ask and the page. The
//               request is made with the ticket (`BenRequest(load.ticket)`), so a stale reply is
//               dropped before the screen's blocks run.
//   isCurrent() whether the reply of a ticket is still wanted: not once a later load from page 1
//               began. The ask alone decides: a pull-down of the list supersedes every load on
//               its way the moment it begins (attachHeader), not once its strip has slid in, and
//               reloads from page 1 itself.
//   nextPage()  the pull-up: the next page while there is one and page 1 is not on its way.
//   failed()    a failed next page steps the page number back, so that the next pull-up asks for
//               the same page again.
//   pageLoaded() lands a page: the page count from the answer, the page's records among the rows
//               as the list's options say, the list reloaded.
//   attachHeader()  the list's pull-down strip: beginning it supersedes every load at once.
//   attachFooter()  the list's pull-up strip, which says the list is complete once the last page
//               is in, rather than inviting a pull that cannot load.
//
// The pager owns the page number and the page count; its screen reads them from it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/NewestAsk.h"
#include "base/Record.h"
#include "base/Value.h"

namespace ui {
class RefreshFooter;
class RefreshHeader;
class ScrollView;
class TableView;
} // namespace ui

class BaseViewController;

class ListPager {
public:
    struct Load {
        base::NewestAsk::Ticket ticket;
        int64_t page;
    };

    // Where an answer gives the page count: in its "pageInfo", or beside the list.
    enum class PageCount { InPageInfo, AtTop };
    // What a page does to the rows shown: adds to them, or takes their place (and the list scrolls
    // to its top, for every page or from the second page on).
    enum class Landing { Append, Replace, ReplaceAndScrollToTop, ReplaceAndScrollToTopPastFirst };
    struct Options {
        PageCount pageCount = PageCount::InPageInfo;
        Landing landing = Landing::Append;
        // Every record of a page is a row; otherwise only its dictionaries are.
        bool keepsEveryItem = false;
    };

    explicit ListPager(std::string noMoreText);
    ListPager(std::string noMoreText, Options options);
    ListPager(const ListPager&) = delete;
    ListPager& operator=(const ListPager&) = delete;

    int64_t pageNum() const { return pageNum_; }
    int64_t totalPage() const { return totalPage_; }

    void restart();
    // Moves to the next page while there is one; false on the last page.
    bool advance();
    // The page count an answer gave.
    void pagesCounted(int64_t totalPage) { totalPage_ = totalPage; }
    // Replies on their way are stale and nothing is on its way any more, the page kept (the list
    // was left, or there is nothing to ask for).
    void supersede();
    // A load from page 1 began and has not landed nor failed yet.
    bool isFirstPageOnItsWay() const { return firstPageOnItsWay_; }
    Load load() const { return {asks_.current(), pageNum_}; }
    static bool isCurrent(const Load& load) { return load.ticket.isNewest(); }
    void failed(const Load& load);

    // A failed load (the request's code and message): when it is still current, the failure shown
    // on `screen` (BaseViewController::showFailure), the page stepped back and the refreshing of
    // `list` ended; returns whether it was current.
    bool pageFailed(BaseViewController& screen, const ui::ScrollView& list, const Load& load, int64_t code,
                    const std::string& message);
    // A page answered: when `load` is still current, the page count read from the answer, the
    // records of `page` (those the request read from the answer's list, see
    // BaseRequest::postFormLists) landed in `rows` as the options say, `then` run (what the screen
    // adds to a page), the refreshing of `list` ended, `list` reloaded (and scrolled to its top when
    // the options say so); returns whether it was current.
    bool pageLoaded(const Load& load, const base::Value& answer, base::RecordList& page,
                    base::RecordList& rows, ui::TableView& list, const std::function<void()>& then = {});

    // The pull-up: moves to the next page and returns true while there is one; on the last page
    // shows the "no more" text on `screen`, ends the refreshing of `list` and returns false. While
    // page 1 is on its way it asks nothing and says nothing: the pull-up's strip ends, the list's
    // pull-down goes on, and what comes is page 1.
    bool nextPage(BaseViewController& screen, const ui::ScrollView& list);
    // The "no more" text on `screen`, the refreshing of `list` ended.
    void showNoMore(BaseViewController& screen, const ui::ScrollView& list) const;

    // Attaches the pull-down strip running `action` to `list`; the moment it begins (pulled, or
    // begun by code) every load on its way is superseded, and `action` reloads from page 1.
    std::shared_ptr<ui::RefreshHeader> attachHeader(const std::shared_ptr<ui::ScrollView>& list,
                                                    std::function<void()> action);
    // Attaches the pull-up strip running `action` to `list`; it shows the list complete while the
    // page number has reached the page count (nothing is said under a list without items; a list
    // whose rows are not all items says whether it has any through `hasItems`).
    std::shared_ptr<ui::RefreshFooter> attachFooter(const std::shared_ptr<ui::ScrollView>& list,
                                                    std::function<void()> action,
                                                    std::function<bool()> hasItems = {}) const;
    bool isComplete() const { return pageNum_ >= totalPage_; }

    // Ends the pull-down and the pull-up of `list` (either may be missing). A pull-down still
    // starting is left to run: it is the user's, and its own reload ends it.
    static void endRefreshing(const ui::ScrollView& list);
    // Ends both whatever they are doing (the list is left for another view).
    static void cancelRefreshing(const ui::ScrollView& list);
    // Moves the records of a page that are dictionaries to the end of `rows` (a record of another
    // kind is no row); `page` is left empty.
    static void appendRecords(base::RecordList& rows, base::RecordList&& page);

private:
    int64_t pageNum_{1};
    int64_t totalPage_{0};
    bool firstPageOnItsWay_{false};
    std::string noMoreText_;
    Options options_;
    base::NewestAsk asks_;
    // Lets a strip that outlives the pager (it hangs on the list) stop asking it.
    std::shared_ptr<ListPager*> self_{std::make_shared<ListPager*>(this)};
};
