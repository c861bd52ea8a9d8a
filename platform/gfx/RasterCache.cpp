/*
 * Keeps the per-thread switch for keeping masks, and lets a cache release its Cairo mask surface
 * and forget what it last drew.
 */
#include "RasterCache.h"

#include <cairo.h>

namespace gfx {

namespace {

thread_local bool keepingMasks = true;

} // namespace

void RasterCache::setKeeping(bool keeping) {
    keepingMasks = keeping;
}

bool RasterCache::keeping() {
    return keepingMasks;
}

RasterCache::~RasterCache() {
    clear();
}

void RasterCache::clear() {
    if (mask_) cairo_surface_destroy(static_cast<cairo_surface_t*>(mask_));
    mask_ = nullptr;
    // With the shape forgotten too, the next shape is treated as seen for the first time and drawn
    // straight, not kept.
    seen_ = false;
    shape_ = {};
    placement_ = {};
}

} // namespace gfx
