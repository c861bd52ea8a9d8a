#include "MyBankListVC.h"

#include "AccountRequest.h"
#include "BankCardScreen.h"
#include "Intent.h"
#include "MyBankListCell.h"
#include "MyBindBankVC.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

MyBankListVC::MyBankListVC() = default;
MyBankListVC::~MyBankListVC() = default;

void MyBankListVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
    // A list opened without a card asks for none, unless the last binding's outcome is not known:
    // then the service's word decides.
    servicesWord_ = BankCardScreen::lastBindingNotKnown();
    setUpDataSource();
}

void MyBankListVC::viewWillAppear(bool animated) {
    SecondLevelViewController::viewWillAppear(animated);
    // One observation for the screen, however often it is shown.
    if (observing_) return;
    observing_ = true;
    std::weak_ptr<MyBankListVC> weak = weakSelf<MyBankListVC>();
    bindObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        "bindBankSuccess", [weak](const base::Notification& note) {
            auto self = weak.lock();
            if (!self) return;
            if (Intent::isOutcomeUnknown(note))
                self->loadTheServicesWord();
            else
                self->addBankSucess();
        });
}

void MyBankListVC::setUpView() {
    tbvBank = BankCardScreen::setUp(*this);
    std::weak_ptr<MyBankListVC> weak = weakSelf<MyBankListVC>();
    const double w = ui::Screen::main().width;

    vBg = UIKitFactory::createViewWithFrame(view()->bounds(), gfx::Color::clear(), view());
    imvBigBank = UIKitFactory::createImageViewWithFrame(gfx::Rect{40, 15, w - 80, (w - 80) * 300 / 480},
                                                        "myBank", vBg);
    lblTips = UIKitFactory::createLabelWithFrame(
        gfx::Rect{0, imvBigBank->frame().maxY(), w, 52}, "添加银行卡\n即可享受安全便捷的移动支付体验",
        gfx::Font::systemFont(10), theme::kTextHint, gfx::TextAlignment::Center, vBg);
    lblTips->numberOfLines = 2;
    btnAdd = UIKitFactory::createButtonWithFrame(gfx::Rect{15, lblTips->frame().maxY() + 15, w - 30, 35},
                                                 "新增银行卡", "", "", gfx::Font::systemFont(14),
                                                 gfx::Color::white(), theme::kBrandBlue, vBg);
    btnAdd->layer.cornerRadius = 5;
    btnAdd->setClipsToBounds(true);
    btnAdd->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickAddBank();
        },
        ui::TouchUpInside);
    showState();
}

void MyBankListVC::showState() {
    tbvBank->setHidden(!isBind);
    vBg->setHidden(isBind);
}

void MyBankListVC::setUpDataSource() {
    arrBankList = base::Value::array();
    tbvBank->reloadData();
    if (!isBind && !servicesWord_) return;
    showLoading("");
    auto self = std::static_pointer_cast<MyBankListVC>(sharedController());
    AccountRequest(cards_.ask())
        .getBankListWithDict(
            base::Value::object(),
            [self](const base::Value& result) {
                self->hideLoading();
                const base::Value& card = base::entry(result, "userBank");
                // A reply for an older load may still arrive: the list holds one card at most.
                self->arrBankList = base::Value::array();
                if (base::isDictionary(card)) self->arrBankList.push_back(card);
                // After a binding whose outcome was not known the service's word on whether a card is
                // bound is the only word there is; an ordinary load keeps what the list was opened with.
                if (self->servicesWord_ && self->isBind != base::isDictionary(card)) {
                    self->isBind = base::isDictionary(card);
                    self->showState();
                }
                self->servicesWord_ = false;
                self->tbvBank->reloadData();
            },
            [self](int64_t code, const std::string& message) {
                self->hideLoading();
                self->showFailure(code, message);
            });
}

void MyBankListVC::addBankSucess() {
    isBind = true;
    showState();
    setUpDataSource();
}

void MyBankListVC::loadTheServicesWord() {
    servicesWord_ = true;
    setUpDataSource();
}

void MyBankListVC::btnClickAddBank() {
    // The form shows the certified name and identity number of the session's record.
    withAccountRecord([weak = weakSelf<MyBankListVC>()] {
        auto self = weak.lock();
        if (!self) return;
        auto form = std::make_shared<MyBindBankVC>();
        form->isTL = self->isTL;
        self->qxPushViewController(form, true);
    });
}

std::shared_ptr<ui::TableViewCell> MyBankListVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
    auto cell = MyBankListCell::getMyBankListCellWithTable(tableView);
    if (indexPath.row >= 0 && size_t(indexPath.row) < arrBankList.size())
        cell->setConfigMyBankListCellWith(arrBankList[size_t(indexPath.row)], indexPath);
    return cell;
}

double MyBankListVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return MyBankListCell::kRowHeight;
}
