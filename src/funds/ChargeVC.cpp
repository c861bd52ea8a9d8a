/*
 * Lays out the alternative recharge screen once its view has loaded: the title and back button, a
 * right-hand "充值说明" button, a grouped table filling the view, and a commit button with an
 * agreement line.
 */
#include "ChargeVC.h"

#include "BrevantoUITool.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

void ChargeVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    createView();
}

void ChargeVC::createView() {
    const double w = ui::Screen::main().width;
    setTitle("充值");
    baseSetup(BackButtonPop);
    std::weak_ptr<ChargeVC> weak = weakSelf<ChargeVC>();
    btnIntroduce = createRightUIBarButtonItemWithImage("", {0, 0, 70, 20}, "充值说明");
    btnIntroduce->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickChargeIntroduce();
        },
        ui::TouchUpInside);

    tbvCharge = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
    tbvCharge->dataSource = weakSelf<ChargeVC>();
    // ChargeVC is its own delegate; the cast locks the weak self, so the screen has to be alive
    // while it builds itself.
    tbvCharge->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(weakSelf<ChargeVC>().lock()));
    view()->addSubview(tbvCharge);

    // Painted with the table's background so it blends in below the rows.
    vFooter = std::make_shared<ui::View>(gfx::Rect{0, 0, w, 142.5});
    vFooter->setBackgroundColor(tbvCharge->backgroundColor);
    btnCharge = BrevantoUITool::createBtnCommitStyleWithOriginY(
        20, "保存", theme::kDisabledGrey,
        [weak] {
            if (auto self = weak.lock()) self->btnChargeClick();
        },
        vFooter);
    lblAgreement = UIKitFactory::createLabelWithFrame(
        {0, btnCharge->frame().maxY() + 8, w, 50}, "点击“确定支付”即表示你同意并遵守",
        gfx::Font::systemFont(14), theme::kTextMid, gfx::TextAlignment::Center, view());
}
