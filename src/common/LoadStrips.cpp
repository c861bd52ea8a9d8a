#include "LoadStrips.h"

#include <utility>

#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"

namespace LoadStrips {

std::shared_ptr<ui::RefreshHeader> header(const std::shared_ptr<ui::ScrollView>& list, std::function<void()> action) {
    auto strip = ui::RefreshHeader::attach(list, std::move(action));
    if (strip) strip->actsAsItSlidesIn = true;
    return strip;
}

std::shared_ptr<ui::RefreshFooter> footer(const std::shared_ptr<ui::ScrollView>& list, std::function<void()> action) {
    auto strip = ui::RefreshFooter::attach(list, std::move(action));
    if (strip) strip->actsAsItSlidesIn = true;
    return strip;
}

} // namespace LoadStrips
