#pragma once
// What the invest tests share: the app launched on the invest tab, the rows on screen, pulls on
// the list and the requests of the two list endpoints.
#include "app/AppTestFixture.h"

#include <string>
#include <vector>

#include "AccountRecord.h"
#include "InvestCell.h"
#include "InvestVC.h"
#include "LLLockViewController.h"
#include "QXStatus/QXNetWorkStatus.h"
#include "UserManager.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace investtest {

inline constexpr const char* kProductList = "/appBorrowTender/getTenderBorrows.app";
inline constexpr const char* kTransferList = "/appBorrowTender/appTransferList.app";
inline constexpr const char* kProductDetail = "/appBorrowTender/getBorrowDetail.app";
inline constexpr const char* kTransferDetail = "/appBorrowTender/getBorrowTransferDetail.app";
inline constexpr const char* kAccountIndex = "/appUserAccount/accountIndex.app";

class InvestTest : public AppTest {
protected:
    void TearDown() override {
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
        AppTest::TearDown();
    }

    // `record` as the account record of a session stored for it, as after a login (the record reads
    // as empty without a session). The session is none of the stand-in's: the account loads of the
    // screens fail quietly meanwhile (as the product detail's do), so the record stays as stored.
    void storeRecord(const base::Value& record) {
        if (!UserManager::sharedUserManager().isLogin()) {
            service->setFault(kAccountIndex, service::Fault::withStatus(500));
            UserManager::sharedUserManager().storeSession("record-session", "record-token");
        }
        AccountRecord::store(record);
    }

    // Launches the app, opens the invest tab and waits for its first page.
    void openInvestTab() {
        launch();
        ASSERT_TRUE(driver.tapText("投资"));
        ASSERT_TRUE(advanceUntil(0.5, [&] { return !rowTitles().empty(); }));
    }

    std::shared_ptr<ui::TableView> list() const {
        auto invest = topAs<InvestVC>();
        return invest ? invest->tbvMain : nullptr;
    }

    // The titles of the rows on screen, top to bottom.
    std::vector<std::string> rowTitles() const {
        std::vector<std::string> titles;
        for (const auto& cell : driver.findAll<InvestCell>())
            if (auto title = cell->lblTitle.lock()) titles.push_back(title->text);
        return titles;
    }
    // Every row's title as the table holds it (also those scrolled away).
    std::vector<std::string> allTitles() const {
        std::vector<std::string> titles;
        if (auto invest = topAs<InvestVC>())
            for (const auto& record : invest->arrDataSource)
                titles.push_back(base::text(record, "borrowTitle"));
        return titles;
    }
    size_t rowCount() const {
        auto table = list();
        return table ? size_t(table->numberOfRowsInSection(0)) : 0;
    }

    // A finger pulling the list down from its top (reload) or up at its end (next page).
    void pullDown() {
        auto table = list();
        ASSERT_TRUE(table);
        table->setContentOffset({0, 0});
        driver.pull(*table, 150);
    }
    void pullUp() {
        auto table = list();
        ASSERT_TRUE(table);
        table->setContentOffset(table->maxContentOffset());
        driver.settle();
        driver.pull(*table, -150);
    }
    // A finger swiping across the list.
    void swipeList(bool left) {
        auto table = list();
        ASSERT_TRUE(table);
        gfx::Point c = driver.centerOf(*table);
        driver.swipe({c.x + (left ? 120 : -120), c.y}, {c.x - (left ? 120 : -120), c.y});
    }

    // The (loanType, pageNum) pairs asked of a list endpoint since the last clear.
    std::vector<std::pair<std::string, std::string>> asked(const std::string& path) const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& r : service->requests(path))
            out.emplace_back(r.field("loanType"), r.field("pageNum"));
        return out;
    }
    bool toast(const std::string& text) const { return driver.hasText(text); }

    // The back button of the screen on top, tapped.
    void tapBack() {
        auto nav = selectedStack();
        ASSERT_TRUE(nav);
        const auto& left = nav->navigationBar().leftViews();
        ASSERT_FALSE(left.empty());
        ASSERT_TRUE(driver.tap(left.back()));
        driver.advance(0.6);
    }
};

using Asked = std::vector<std::pair<std::string, std::string>>;

} // namespace investtest
