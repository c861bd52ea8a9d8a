/*
 * Keeps the one installed product-detail maker in a function-local static, made on first use.
 * setProductDetail replaces it and productDetail calls it, logging a line and returning null while
 * none is installed.
 */
#include "ScreenMakers.h"

#include "base/Log.h"
#include "ui/ViewController.h"

namespace ScreenMakers {

namespace {

ProductDetail& productDetailMaker() {
    static ProductDetail maker;
    return maker;
}

} // namespace

void setProductDetail(ProductDetail maker) {
    productDetailMaker() = std::move(maker);
}

std::shared_ptr<ui::ViewController> productDetail(const std::string& borrowEid, const std::string& title,
                                                  bool isProject) {
    const auto& maker = productDetailMaker();
    if (!maker) {
        base::Log::line("ScreenMakers: no product detail screen installed");
        return nullptr;
    }
    return maker(borrowEid, title, isProject);
}

} // namespace ScreenMakers
