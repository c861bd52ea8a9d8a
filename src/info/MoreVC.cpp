/*
 * Holds the three sections as fixed arrays of row dictionaries. rowsOf hands MoreCell the array
 * for a section, and taps map section·10 + row to a web page or a telephone call. The pull-down
 * header starts at once and asks the server for the service number. On success it stores the
 * number under "tel" and reloads the table, so the telephone row shows it. On failure or success
 * it ends the refresh.
 */
#include "MoreVC.h"
#include "LoadStrips.h"
#include "QXTools/ApplicationUtil/ApplicationUtil.h"

#include "AccountRequest.h"
#include "CommonWebVC.h"
#include "MoreCell.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "ui/Application.h"
#include "ui/RefreshHeader.h"
#include "ui/View.h"

namespace {

base::Value moreRow(const char* label, const char* imv) {
    return base::Value{{"label", label}, {"imv", imv}};
}

} // namespace

void MoreVC::viewDidLoad() {
    FirstLevelViewController::viewDidLoad();
    setUpView();
}

void MoreVC::setUpView() {
    setTitle("更多");
    baseSetup(BackButtonNone);
    arrDataOne = base::Value::array({moreRow("网站公告", "Notice"), moreRow("关于我们", "about"),
                                     moreRow("产品服务", "service"), moreRow("常见问题", "problem")});
    base::Value phone = moreRow("电话客服", "cell");
    // The "phoneNum" key only marks the row for MoreCell. Its empty value is never read.
    phone["phoneNum"] = "";
    arrDataTwo =
        base::Value::array({moreRow("安全保障", "umbrella"), phone, moreRow("意见反馈", "feedback")});
    base::Value version = moreRow("版本号", "question_n");
    // The version text is "V" followed by the BREVANTO_VERSION macro.
    version["Version"] = std::string("V") + BREVANTO_VERSION;
    arrDataThree = base::Value::array({version, moreRow("给个好评", "Praise")});

    tbvMore = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
    tbvMore->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    tbvMore->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    tbvMore->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    view()->addSubview(tbvMore);

    std::weak_ptr<MoreVC> weak = weakSelf<MoreVC>();
    refreshHeader = LoadStrips::header(tbvMore, [weak] {
        if (auto self = weak.lock()) self->requestServerPhoneNumData();
    });
    refreshHeader->beginRefreshing();
}

const base::Value& MoreVC::rowsOf(int section) const {
    // A static empty array, so sections outside 0–2 still get a reference that outlives the call.
    static const base::Value none = base::Value::array();
    switch (section) {
    case 0:
        return arrDataOne;
    case 1:
        return arrDataTwo;
    case 2:
        return arrDataThree;
    default:
        return none;
    }
}

// These counts repeat the sizes of the three arrays (4, 3, 2) and must be changed together with
// them.
int MoreVC::numberOfRowsInSection(ui::TableView&, int section) {
    switch (section) {
    case 0:
        return 4;
    case 1:
        return 3;
    case 2:
        return 2;
    default:
        return 0;
    }
}

std::shared_ptr<ui::TableViewCell> MoreVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    auto cell = MoreCell::createCellUseTableView(tableView);
    cell->setCellUseArrData(rowsOf(indexPath.section), indexPath);
    return cell;
}

double MoreVC::heightForHeaderInSection(ui::TableView&, int section) {
    switch (section) {
    case 0:
        return 15.5;
    case 1:
        return 28.0;
    default:
        return 8.0;
    }
}

double MoreVC::heightForFooterInSection(ui::TableView&, int section) {
    return section == 2 ? 22.0 : 0.5;
}

void MoreVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // Section 1, row 2 gives 12, the feedback page. The key stays unique only while every section
    // has fewer than 10 rows.
    switch (indexPath.section * 10 + indexPath.row) {
    case 0:
        openPage("/appcontent/toContent/appwzgg.app", "网站公告");
        break;
    case 1:
        openPage("/appIndex/toAboutUs.app", "关于我们");
        break;
    case 2:
        openPage("/appcontent/product.app", "产品服务");
        break;
    case 3:
        openPage("/appcontent/toContent/appcjwt.app", "常见问题");
        break;
    case 10:
        openPage("/appcontent/save.app", "安全保障");
        break;
    case 11:
        callService();
        break;
    case 12:
        openPage("/web/feedback.do", "意见反馈");
        break;
    default:
        break; // the version and the rating rows do nothing
    }
}

void MoreVC::openPage(const std::string& path, const std::string& title) {
    auto web = std::make_shared<CommonWebVC>();
    web->setStrWebUrl(path);
    web->setStrTitle(title);
    qxPushViewController(web, true);
}

void MoreVC::callService() {
    // The number is read when the row is tapped, so the call uses whatever was stored last.
    ApplicationUtil::sharedApplicationUtil().makeTelephoneCall(
        base::UserDefaults::standard().stringForKey("tel"));
}

void MoreVC::requestServerPhoneNumData() {
    auto self = std::static_pointer_cast<MoreVC>(sharedController());
    AccountRequest(servicePhone_.ask())
        .getServerPhoneWithDict(
            base::Value::object(),
            [self](const base::Value& result) {
                // The number is stored before the reload, so the cells read the new value.
                base::UserDefaults::standard().setObject("tel", base::text(result, "tel"));
                self->refreshHeader->endRefreshing();
                self->tbvMore->reloadData();
            },
            [self](int64_t code, const std::string& message) {
                self->showFailure(code, message);
                // A failure leaves any number stored earlier in place, and the table is not
                // reloaded.
                self->refreshHeader->endRefreshing();
            });
}
