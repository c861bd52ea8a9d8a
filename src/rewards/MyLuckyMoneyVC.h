#pragma once
// "我的红包": the user's full-cut envelopes, share envelopes, experience money and rate coupons in
// four tabs. Each tab shows its usable list (under its help button, ending in link rows to the
// unusable lists: the coupon tab has an in-use and an unusable one); a pull-down, a tab change or
// a swipe brings a usable list back. A usable experience-money voucher is put to use through the
// question popup; "发红包" checks whether share envelopes may be given out and shares the give-out
// link to WeChat friends or moments through the share sheet. A reply for a list the user has left
// is dropped; a failed next page is asked for again by the next pull-up. The give-out check and the
// use of a voucher are Intents: one request at a time, the screen held until the answer, and the
// share sheet slides in only over this screen.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Intent.h"
#include "ListPager.h"
#include "LuckyMoneyTabs.h"
#include "SecondLevelViewController.h"
#include "base/Record.h"
#include "base/Value.h"

class ProfileCalculView;
class ShareLuckyMoneyToWeChat;

class MyLuckyMoneyVC : public SecondLevelViewController, public LuckyMoneyTabsOwner {
public:
    static constexpr const char* kExperienceUsed = "体验金使用成功!";
    MyLuckyMoneyVC();
    ~MyLuckyMoneyVC() override;

    // The tab shown: 0 full-cut, 1 share, 2 experience money, 3 rate coupon.
    int64_t selectIndex{0};
    // The usable list of the tab is shown (else an unusable one).
    bool isUseable{true};
    // "rel" of the coupon tab: "useCoupon", "inCoupon" or "usedCoupon".
    std::string couponStatus{"useCoupon"};
    // The page last asked for (from 1) and the page count of the last answer, as the pager keeps them.
    int64_t pageNum() const { return pager_.pageNum(); }
    int64_t pageSize{10};
    int64_t totalPage() const { return pager_.totalPage(); }
    // The rows' records, read straight from the answers (see base::RecordList).
    base::RecordList arrDataSource;
    std::vector<std::string> arrTitle;
    std::vector<std::string> arrDesc;
    std::vector<std::string> arrBtnTitle;
    std::vector<std::string> arrContentTitle;
    // "shareList" of the last give-out check.
    base::Value dictShareList = base::Value::object();
    // The share sheet, made at the first give-out and kept.
    std::shared_ptr<ShareLuckyMoneyToWeChat> shareLucyMoney;
    // The experience-money popup shown last.
    std::shared_ptr<ProfileCalculView> vEx;

    std::shared_ptr<CustomSegment> segment;
    std::shared_ptr<ui::TableView> tbvMain;
    std::shared_ptr<ui::View> vHead;

    void setUpView();
    // The pull-down: the usable list of the tab from page 1.
    void setUpDataSource() override;
    // The pull-up: the next page.
    void getMoreData() override;
    void getDataSource();
    // Opens the rules page of the tab `tab` (0 to 3).
    void btnInfoClick(int64_t tab);
    // "发红包".
    void BtnClick();
    void btnGiveLuckyBagClick();
    void dismissShareView();
    void useExperience();
    void showMsg();
    void swipeGesture(bool left) override;
    bool hasRecords() const override { return !arrDataSource.empty(); }

    // CustomSegmentDelegate.
    void customSegment(CustomSegment& segment, int64_t selectChanged) override;
    // ui::TableViewDataSource, ui::TableViewDelegate.
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& table, int section) override;
    double heightForFooterInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    // Empties the list and asks for page 1 of the list the state names.
    void reloadFromFirstPage();
    void endRefreshing();
    // The number of link rows after the records.
    int linkRows() const;
    void showExperiencePopup(const base::Value& record);

    ListPager pager_{"没有更多红包信息"};
    std::shared_ptr<Intent> giveOut_ = std::make_shared<Intent>(Intent::Kind::Again);
    // A use of experience money on its way: the user stays on this screen (its stack holds the way
    // back) until the answer, and no second screen can spend another voucher meanwhile.
    std::shared_ptr<Intent> use_ = Intent::named("use experience money", Intent::Kind::Again);
};
