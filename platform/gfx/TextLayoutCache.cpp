/*
 * Releases the kept Pango layout and forgets both cached keys, on clear() and on destruction.
 */
#include "TextLayoutCache.h"

#include <glib-object.h>

namespace gfx {

TextLayoutCache::~TextLayoutCache() {
    clear();
}

void TextLayoutCache::clear() {
    if (layout_) g_object_unref(layout_);
    layout_ = nullptr;
    drawKey_ = {};
    hasMeasure_ = false;
    measureKey_ = {};
}

} // namespace gfx
