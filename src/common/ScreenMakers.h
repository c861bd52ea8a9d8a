#pragma once
// Makers of the screens a lower feature folder opens in a higher one. The folders stand one above
// another (invest over funds over rewards; account and info below them), and a screen includes and
// opens the screens of its own floor and below. Where a lower screen opens a higher one, it asks a
// maker here, which the higher folder installs at launch (the app calls its registration).
#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
} // namespace ui

namespace ScreenMakers {

// The detail of a product (invest's InvestDetailVC) as a list of the user's investments (funds)
// opens it: the product's "borrowEid", the title the screen shows, and whether it is a product
// rather than a transfer item.
using ProductDetail = std::function<std::shared_ptr<ui::ViewController>(
    const std::string& borrowEid, const std::string& title, bool isProject)>;
void setProductDetail(ProductDetail maker);
// A new detail screen from the maker installed; without one, nullptr and a console line.
std::shared_ptr<ui::ViewController> productDetail(const std::string& borrowEid, const std::string& title,
                                                  bool isProject);

} // namespace ScreenMakers
