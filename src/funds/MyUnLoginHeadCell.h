#pragma once
// The My page's header while nobody is logged in: the placeholder avatar and "点击登录" on the
// brand blue.
#include <functional>
#include <memory>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class TableView;
} // namespace ui

class MyUnLoginHeadCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyUnLoginHeadCell";

    MyUnLoginHeadCell();

    static std::shared_ptr<MyUnLoginHeadCell> getMyUnLoginHeadCellWithTable(ui::TableView& tableView);
    void setMyUnLoginHeadCellWith(const base::Value&, const ui::IndexPath&) {}
    void btnClickLogin();

    std::shared_ptr<ui::ImageView> imvHead;
    std::shared_ptr<ui::Button> btnLogin;
    std::function<void()> actionBlock;
};
