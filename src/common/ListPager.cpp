/*
 * Pages a list: restart sets page 1 for a reload, a pull-up moves to the next page through
 * nextPage, and each answer lands through pageLoaded or pageFailed only while its load is current.
 * pageNum_, totalPage_ and firstPageOnItsWay_ are shared by these calls. The caller must call
 * restart before asking for page 1. Until that page's answer or failure comes, nextPage refuses.
 * The header and footer strips reach the pager weakly through self_, so a strip that outlives the
 * pager does nothing.
 */
#include "ListPager.h"

#include <utility>

#include "BaseViewController.h"
#include "LoadStrips.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/TableView.h"

ListPager::ListPager(std::string noMoreText) : ListPager(std::move(noMoreText), Options{}) {}

ListPager::ListPager(std::string noMoreText, Options options)
    : noMoreText_(std::move(noMoreText)), options_(options) {}

void ListPager::restart() {
    asks_.ask();
    pageNum_ = 1;
    // With totalPage_ at 0, advance refuses every page until a count comes (1 >= 0).
    totalPage_ = 0;
    firstPageOnItsWay_ = true;
}

void ListPager::supersede() {
    asks_.supersede();
    // A header pull starts a load of its own, so a pull-up is no longer blocked.
    firstPageOnItsWay_ = false;
}

void ListPager::failed(const Load& load) {
    // Only when no later pull-up has moved the page on meanwhile.
    if (load.page > 1 && pageNum_ == load.page) pageNum_ = load.page - 1;
}

bool ListPager::pageFailed(BaseViewController& screen, const ui::ScrollView& list, const Load& load,
                           int64_t code, const std::string& message) {
    // An answer to a superseded or older load shows nothing and changes no state.
    if (!isCurrent(load)) return false;
    firstPageOnItsWay_ = false;
    screen.showFailure(code, message);
    failed(load);
    endRefreshing(list);
    return true;
}

bool ListPager::pageLoaded(const Load& load, const base::Value& answer, base::RecordList& page,
                           base::RecordList& rows, ui::TableView& list, const std::function<void()>& then) {
    if (!isCurrent(load)) return false;
    firstPageOnItsWay_ = false;
    const base::Value& counted =
        options_.pageCount == PageCount::InPageInfo ? base::entry(answer, "pageInfo") : answer;
    pagesCounted(base::integerValue(counted, "totalPage"));
    // Append keeps the earlier pages; every other landing replaces the rows with this page.
    if (options_.landing != Landing::Append) rows.clear();
    if (options_.keepsEveryItem)
        rows.append(std::move(page));
    else
        appendRecords(rows, std::move(page));
    // Runs once the rows are merged, before the table reloads, so the screen can adjust the rows
    // before the table reads them.
    if (then) then();
    endRefreshing(list);
    list.reloadData();
    if (options_.landing == Landing::ReplaceAndScrollToTop ||
        (options_.landing == Landing::ReplaceAndScrollToTopPastFirst && load.page > 1))
        list.setContentOffset(list.minContentOffset());
    return true;
}

bool ListPager::advance() {
    // For example, at page 2 of 3 this moves to page 3 and returns true; at page 3 of 3 it returns
    // false.
    if (pageNum_ >= totalPage_) return false;
    ++pageNum_;
    return true;
}

bool ListPager::nextPage(BaseViewController& screen, const ui::ScrollView& list) {
    if (firstPageOnItsWay_) {
        // A next page now would land before page 1, or after it under a page count of the list
        // before the reload.
        if (auto footer = ui::RefreshFooter::of(list)) footer->endRefreshing();
        return false;
    }
    // True tells the caller to load pageNum_; on false, the footer has already stopped spinning.
    if (advance()) return true;
    showNoMore(screen, list);
    return false;
}

void ListPager::showNoMore(BaseViewController& screen, const ui::ScrollView& list) const {
    screen.showMessage(noMoreText_);
    endRefreshing(list);
}

std::shared_ptr<ui::RefreshHeader> ListPager::attachHeader(const std::shared_ptr<ui::ScrollView>& list,
                                                           std::function<void()> action) {
    auto header = LoadStrips::header(list, std::move(action));
    if (header) {
        // The strip holds only a weak reference, so once self_ is gone a pull no longer
        // supersedes.
        header->refreshingBegan = [pager = std::weak_ptr<ListPager*>(self_)] {
            if (auto alive = pager.lock()) (*alive)->supersede();
        };
    }
    return header;
}

std::shared_ptr<ui::RefreshFooter> ListPager::attachFooter(const std::shared_ptr<ui::ScrollView>& list,
                                                           std::function<void()> action,
                                                           std::function<bool()> hasItems) const {
    auto footer = LoadStrips::footer(list, std::move(action));
    if (footer) {
        footer->isComplete = [pager = std::weak_ptr<ListPager*>(self_)] {
            auto alive = pager.lock();
            // Once the pager is gone, the footer counts the list as not complete.
            return alive && (*alive)->isComplete();
        };
        footer->hasItems = std::move(hasItems);
    }
    return footer;
}

void ListPager::appendRecords(base::RecordList& rows, base::RecordList&& page) {
    // A record's kind is read from its first byte (nothing of it is decoded). A page of
    // dictionaries alone, as the service sends, moves over whole.
    bool allDictionaries = true;
    for (size_t i = 0; i < page.size() && allDictionaries; ++i)
        allDictionaries = page.record(i).isDictionary();
    if (allDictionaries) {
        rows.append(std::move(page));
        return;
    }
    for (size_t i = 0; i < page.size(); ++i)
        if (page.record(i).isDictionary()) rows.push_back(page.record(i));
    page.clear();
}

void ListPager::endRefreshing(const ui::ScrollView& list) {
    if (auto footer = ui::RefreshFooter::of(list)) footer->endRefreshing();
    // A header whose refresh is still starting is left alone, so a pull that is just beginning is
    // not cut short; cancelRefreshing ends it regardless.
    if (auto header = ui::RefreshHeader::of(list); header && !header->isStarting()) header->endRefreshing();
}

void ListPager::cancelRefreshing(const ui::ScrollView& list) {
    if (auto footer = ui::RefreshFooter::of(list)) footer->endRefreshing();
    if (auto header = ui::RefreshHeader::of(list)) header->endRefreshing();
}
