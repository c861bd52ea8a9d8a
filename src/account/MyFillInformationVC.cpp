/*
 * Lays out a one-field form from its row dictionary and, for the e-mail title, chains to a second
 * form on "下一步".
 */
#include "MyFillInformationVC.h"

#include "ProfileFormViews.h"
#include "Theme.h"
#include "ui/Label.h"
#include "ui/Screen.h"

void MyFillInformationVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyFillInformationVC::setUpView() {
    const std::string title = base::text(dicData, "title");
    setTitle(title);
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    auto root = view();
    vBgWhite = ProfileFormViews::whiteRow(root);
    lblTitle = ProfileFormViews::rowTitle(vBgWhite, title);

    // The button sits 15 below the white row, or 5 below the tip label when "haveTips" is "yes".
    double buttonY = vBgWhite->frame().maxY() + 15;
    if (base::text(dicData, "haveTips") == "yes") {
        lblTips = ProfileFormViews::tip(root, gfx::Rect{15, vBgWhite->frame().maxY() + 10, w - 30, 21},
                                        base::text(dicData, "tips"));
        buttonY = lblTips->frame().maxY() + 5;
    }
    std::weak_ptr<MyFillInformationVC> weak = weakSelf<MyFillInformationVC>();
    // The action holds the controller weakly, so the button it owns does not keep it alive.
    btnCommit = ProfileFormViews::commitButton(root, buttonY, "下一步", [weak] {
        if (auto self = weak.lock()) self->btnClickCommit();
    });

    tfInput = ProfileFormViews::rowField(vBgWhite, theme::kTextMid);
    const std::string content = base::text(dicData, "content");
    if (content.empty())
        tfInput->placeholder = "请输入用户名";
    else
        tfInput->setText(content);
    tfInput->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    // Set after the text, so a read-only field still shows the content or its placeholder.
    tfInput->userInteractionEnabled = !unAllowEdit;
}

void MyFillInformationVC::btnClickCommit() {
    if (base::text(dicData, "title") != "邮箱") return;
    auto next = std::make_shared<MyFillInformationVC>();
    // The next form carries over only the content and adds a fixed tip under its row.
    next->dicData = base::Value{{"title", "邮箱"},
                                {"content", base::text(dicData, "content")},
                                {"tips", "邮箱设置后只可以修改一次"},
                                {"haveTips", "yes"}};
    qxPushViewController(next, true);
}
