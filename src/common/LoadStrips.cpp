/*
 * Makes the app's strips through ui::RefreshHeader::attach and ui::RefreshFooter::attach and
 * stamps each with the asking mode in force. The mode is one file-level flag that
 * setAsksAsItSlidesIn changes, so it reaches only strips made afterwards.
 */
#include "LoadStrips.h"

#include <utility>

#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"

namespace LoadStrips {

namespace {
// Read only when a strip is made; a strip already made keeps the value it was given.
bool asksAtOnce = true;
} // namespace

void setAsksAsItSlidesIn(bool asks) {
    asksAtOnce = asks;
}

std::shared_ptr<ui::RefreshHeader> header(const std::shared_ptr<ui::ScrollView>& list,
                                          std::function<void()> action) {
    auto strip = ui::RefreshHeader::attach(list, std::move(action));
    // When attach gives back null, nothing is set and null is returned.
    if (strip) strip->actsAsItSlidesIn = asksAtOnce;
    return strip;
}

std::shared_ptr<ui::RefreshFooter> footer(const std::shared_ptr<ui::ScrollView>& list,
                                          std::function<void()> action) {
    auto strip = ui::RefreshFooter::attach(list, std::move(action));
    if (strip) strip->actsAsItSlidesIn = asksAtOnce;
    return strip;
}

} // namespace LoadStrips
