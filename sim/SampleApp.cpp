/*
 * A sample app: a tab bar holds two navigation stacks, one with a product list and one with a
 * plain page. The list fills by pull-to-refresh, loads more rows at its foot and pushes a detail
 * screen for the row tapped. The detail screen has an amount field, a button that toasts the
 * amount and a button that shows an alert. Every screen restyles its navigation bar in
 * viewWillAppear through brandBar. Callbacks hold their screen weakly and do nothing once it is
 * gone.
 */
#include "SampleApp.h"

#include <string>

#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace sim {

namespace {

const gfx::Color kBrandBlue = gfx::Color::rgb(19, 184, 245);
const gfx::Color kBackground = gfx::Color::grey(245);

// Restyles the bar of the controller's navigation stack and does nothing outside one. Screens call
// it on each appearance, so the bar has this look whichever screen of the stack shows.
void brandBar(ui::ViewController& vc) {
    auto nav = vc.navigationController();
    if (!nav) return;
    auto& bar = nav->navigationBar();
    bar.setTranslucent(false);
    bar.setBarTintColor(kBrandBlue);
    bar.setTintColor(gfx::Color::white());
    bar.setTitleTextAttributes({gfx::Font::systemFont(17), gfx::Color::white()});
    bar.shadowImageView()->hidden = true;
}

// Each call adds a new text-only HUD to the controller's view. It hides itself, animated, after
// 1.5 seconds and is then removed from its superview.
void toast(ui::ViewController& vc, const std::string& message) {
    auto hud = ui::ProgressHUD::showHUDAddedTo(vc.view(), true);
    hud->setMode(ui::ProgressHUDMode::Text);
    hud->animationType = ui::ProgressHUDAnimation::Zoom;
    hud->setLabelText("提示");
    hud->setDetailsLabelText(message);
    hud->setMargin(10);
    hud->opacity = 0.5;
    hud->removeFromSuperViewOnHide = true;
    hud->hide(true, 1.5);
}

class DetailScreen : public ui::ViewController {
public:
    // `row` is zero-based; the label shows row + 1, so row 0 reads as product 1.
    explicit DetailScreen(int row) : row_{row} {}

protected:
    void viewDidLoad() override {
        setTitle("产品详情");
        view()->backgroundColor = kBackground;
        edgesForExtendedLayout = ui::RectEdgeBottom;
        double w = view()->bounds().width();

        auto label = std::make_shared<ui::Label>(gfx::Rect{15, 20, w - 30, 24});
        label->setText("第 " + std::to_string(row_ + 1) + " 号产品 · 年化收益 8.5%");
        view()->addSubview(label);

        // Kept as a member so the first button's action can read the amount typed.
        field_ = std::make_shared<ui::TextField>(gfx::Rect{15, 60, w - 30, 44});
        field_->placeholder = "请输入投资金额";
        field_->backgroundColor = gfx::Color::white();
        view()->addSubview(field_);

        // The button actions capture the controller weakly and do nothing once it is gone.
        auto weak = std::weak_ptr<ui::ViewController>(sharedController());
        // Captures `w` and `this` by reference, which holds because it is called only within
        // viewDidLoad. The field ends at y 104, so the first button sits at 124 (20 below) and
        // ends at 159, and the second sits at 174.
        auto button = [&](const std::string& title, double y, std::function<void(DetailScreen&)> action) {
            auto b = ui::Button::create(gfx::Rect{15, y, w - 30, 35});
            b->setTitle(title);
            b->setTitleColor(gfx::Color::white());
            b->backgroundColor = kBrandBlue;
            b->layer.cornerRadius = 5;
            b->setClipsToBounds(true);
            b->addAction(
                [weak, action](ui::Control&) {
                    if (auto self = std::static_pointer_cast<DetailScreen>(weak.lock())) action(*self);
                },
                ui::TouchUpInside);
            view()->addSubview(b);
        };
        button("立即投资", 124, [](DetailScreen& s) {
            // Editing ends before the field's text is read and the toast shows.
            s.view()->endEditing(true);
            // An empty field gets the prompt to enter an amount; otherwise the amount typed is
            // echoed.
            toast(s, s.field_->text().empty() ? "请输入投资金额" : "投资金额 " + s.field_->text() + " 元");
        });
        button("风险提示", 174, [](DetailScreen&) {
            ui::AlertView::create("风险提示", "投资有风险，理财需谨慎", {}, "取消", {"确定"})->show();
        });
    }
    void viewWillAppear(bool) override { brandBar(*this); }

private:
    int row_;
    std::shared_ptr<ui::TextField> field_;
};

// Serves as its own table data source and delegate. rows_ starts at 0, is set to 10 by a refresh
// and grows by tens while loading more.
class ListScreen : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfRowsInSection(ui::TableView&, int) override { return rows_; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        // Cells are reused under the identifier "row"; a new one is made only when none is free.
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "row");
        cell->textLabel()->setText("稳盈宝 " + std::to_string(path.row + 1) + " 期");
        cell->detailTextLabel()->setText("期限 90 天 · 起投 100 元");
        return cell;
    }
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 60; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
        // Deselects with animation, so the row does not stay highlighted once the user is back.
        table.deselectRowAtIndexPath(path, true);
        auto detail = std::make_shared<DetailScreen>(path.row);
        // The tab bar is hidden while the detail screen is on the stack.
        detail->hidesBottomBarWhenPushed = true;
        detail->navigationItem().setLeftBarButtonItems({});
        navigationController()->pushViewController(detail, true);
    }

protected:
    void viewDidLoad() override {
        setTitle("首页");
        view()->backgroundColor = kBackground;
        edgesForExtendedLayout = ui::RectEdgeBottom;
        table_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
        // sharedController() is cast down; this is sound because the controller is this
        // ListScreen.
        table_->dataSource = std::static_pointer_cast<ListScreen>(sharedController());
        table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(
            std::static_pointer_cast<ListScreen>(sharedController())));
        view()->addSubview(table_);
        auto weak = std::weak_ptr<ui::ViewController>(sharedController());
        // A refresh answers after half a second. It resets the list to 10 rows, however many were
        // loaded, ends the header's refresh and clears the footer's no-more-data state so that
        // loading more works again.
        ui::RefreshHeader::attach(table_, [weak] {
            auto self = std::static_pointer_cast<ListScreen>(weak.lock());
            if (!self) return;
            // A pretend request that answers half a second later.
            base::RunLoop::main().after(0.5, [weak] {
                auto s = std::static_pointer_cast<ListScreen>(weak.lock());
                if (!s) return;
                s->rows_ = 10;
                s->table_->reloadData();
                ui::RefreshHeader::of(*s->table_)->endRefreshing();
                ui::RefreshFooter::of(*s->table_)->resetNoMoreData();
            });
        });
        ui::RefreshFooter::attach(table_, [weak] {
            auto self = std::static_pointer_cast<ListScreen>(weak.lock());
            if (!self) return;
            // From 10 rows, loads go to 20, then to 30. The next load ends the footer with no more
            // data and shows a toast, until a refresh resets the footer.
            if (self->rows_ >= 30) {
                ui::RefreshFooter::of(*self->table_)->endRefreshingWithNoMoreData();
                toast(*self, "没有更多了");
                return;
            }
            // Loading more is synchronous: the rows are added and the footer ends at once.
            self->rows_ += 10;
            self->table_->reloadData();
            ui::RefreshFooter::of(*self->table_)->endRefreshing();
        });
        // The bar button starts the same refresh as a pull does.
        navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle("刷新", [weak] {
            if (auto self = std::static_pointer_cast<ListScreen>(weak.lock()))
                ui::RefreshHeader::of(*self->table_)->beginRefreshing();
        }));
        // Starts a refresh at load, so the list fills without a pull.
        ui::RefreshHeader::of(*table_)->beginRefreshing();
    }
    void viewWillAppear(bool) override {
        brandBar(*this);
        // The table takes the view's current bounds each time the screen appears, not only the
        // bounds it had at load.
        table_->setFrame(view()->bounds());
    }

private:
    int rows_{0};
    std::shared_ptr<ui::TableView> table_;
};

class MoreScreen : public ui::ViewController {
protected:
    void viewDidLoad() override {
        setTitle("更多");
        view()->backgroundColor = kBackground;
        auto label = std::make_shared<ui::Label>(gfx::Rect{0, 120, view()->bounds().width(), 30});
        label->setText("布雷万托 · 示例界面");
        label->textAlignment = gfx::TextAlignment::Center;
        label->textColor = gfx::Color::grey(102);
        view()->addSubview(label);
    }
    void viewWillAppear(bool) override { brandBar(*this); }
};

// Sets the tab bar item and tab bar appearances before any tab bar is made here. It then builds
// the tabs from the two navigation stacks and makes the window key and visible.
class SampleDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application& app, const base::Value&) override {
        auto& item = ui::TabBarItem::appearance();
        item.setTitleTextAttributes({gfx::Font::systemFont(11), gfx::Color::grey(136)}, ui::StateNormal);
        item.setTitleTextAttributes({gfx::Font::systemFont(11), kBrandBlue}, ui::StateSelected);
        ui::TabBar::appearance().selectedImageTintColor = kBrandBlue;
        ui::TabBar::appearance().barTintColor = gfx::Color::white();

        auto tabs = std::make_shared<ui::TabBarController>();
        tabs->view()->backgroundColor = kBackground;
        auto home = ui::NavigationController::create(std::make_shared<ListScreen>());
        home->tabBarItem().setTitle("首页");
        home->tabBarItem().setImage(gfx::Image::named("ic1"));
        auto more = ui::NavigationController::create(std::make_shared<MoreScreen>());
        more->tabBarItem().setTitle("更多");
        more->tabBarItem().setImage(gfx::Image::named("ic4"));
        tabs->tabBar().setTranslucent(false);
        tabs->setViewControllers({home, more});

        // The delegate keeps the window as a member, and so holds it.
        window = std::make_shared<ui::Window>();
        window->setRootViewController(tabs);
        app.setStatusBarStyle(ui::StatusBarStyle::LightContent, true);
        window->makeKeyAndVisible();
        return true;
    }

    std::shared_ptr<ui::Window> window;
};

} // namespace

// Each call makes a new delegate.
std::shared_ptr<ui::ApplicationDelegate> makeSampleDelegate() {
    return std::make_shared<SampleDelegate>();
}

} // namespace sim
