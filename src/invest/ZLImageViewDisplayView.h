#pragma once
// The auto-scrolling banner strip of the home page: a paged row of images loaded from addresses,
// dots under it, a repeating timer that moves on by one image, and an endless loop from the last
// image back to the first without a visible jump.
//
// The strip holds n + 1 positions: position 0 shows the last image, positions 1 to n the images in
// order, so after the last image the strip jumps unseen to position 0 and the next tick scrolls on
// to the first. The timer runs from creation with the period `scrollInterval` had then (3.0 s);
// a later `scrollInterval` only enters the delay after a drag. The timer holds the carousel
// weakly, and stop() (or the carousel going away) ends it, so a carousel its owner replaced
// never keeps running. An empty address list gives one placeholder position and no timer.
//
// Only the positions in view and their neighbours have views: three image views (and, with a tap
// block, three tap areas) move along the strip as it scrolls and show the image of the position
// they stand on, so a strip of any length costs the same to lay out and draw. The picture in view
// is asked for at once; those beside it kNeighboursAfter seconds later or as soon as the strip
// moves, whichever comes first: the first frame waits for (and decodes) only the picture it shows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Record.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace base {
class Timer;
} // namespace base
namespace ui {
class Button;
class ImageView;
class PageControl;
} // namespace ui

// The addresses a carousel shows, in order: a list of its own, or one field of each of a list of
// records, read only when a position showing it is placed (a strip of a hundred thousand banners
// reads the three it keeps views for, not all of them).
class CarouselImages {
public:
    CarouselImages() = default;
    CarouselImages(std::vector<std::string> addresses) : addresses_(std::move(addresses)) {}
    // The text under `key` of each record (base::text: "" when it is missing or not a text).
    CarouselImages(std::shared_ptr<const base::RecordList> records, std::string key);

    size_t size() const { return records_ ? records_->size() : addresses_.size(); }
    bool empty() const { return size() == 0; }
    // The address at `i` ("" past the end).
    std::string operator[](size_t i) const;
    bool operator==(const std::vector<std::string>& other) const;
    // How many records this has read so far (the work a strip of any length does).
    size_t reads() const { return reads_; }

private:
    std::vector<std::string> addresses_;
    std::shared_ptr<const base::RecordList> records_;
    std::string key_;
    mutable size_t reads_{0};
};

class ZLImageViewDisplayView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr const char* kPlaceholderImage = "banner";
    static constexpr double kNeighboursAfter = 0.5;

    // A new carousel over `frame` showing `images` (addresses), built and running.
    static std::shared_ptr<ZLImageViewDisplayView> zlImageViewDisplayViewWithFrame(const gfx::Rect& frame,
                                                                                   CarouselImages WithImages);
    explicit ZLImageViewDisplayView(const gfx::Rect& frame);
    ~ZLImageViewDisplayView() override;

    double widthOfView{0};
    double heightView{0};
    CarouselImages imageViewArray;
    std::shared_ptr<ui::ScrollView> mainScrollView;
    std::shared_ptr<ui::PageControl> imageViewPageControl;
    // The strip position shown, from 1 to n (position k shows image k − 1).
    int64_t currentPage{1};
    std::shared_ptr<base::Timer> timer;
    double scrollInterval{3.0};
    double animationInterVale{0.7};
    // The image views' content mode (0: scale to fill).
    int64_t imageViewcontentModel{0};
    // The image views kept: those of the positions around the one shown, in strip order.
    std::vector<std::shared_ptr<ui::ImageView>> imageViews;
    // How many positions the strip has (n + 1 for n images, 1 without any).
    int64_t positions() const { return count() > 0 ? count() + 1 : 1; }
    // The address position `k` shows ("" for the placeholder of an empty list).
    std::string addressAt(int64_t k) const;
    // The image view standing on position `k`, or nullptr when that position has none now.
    std::shared_ptr<ui::ImageView> imageViewAt(int64_t k) const;

    // `block` receives the 1-based index of the tapped image. Ignored when empty or when a block
    // was set before; otherwise lays a tap area over every position.
    void addTapEventForImageWithBlock(std::function<void(int64_t)> block);

    // Ends the timer for good: the strip stays where it is.
    void stop();
    bool isRunning() const;

    // One timer tick: on to the next position, animated over `animationInterVale`.
    void changeOffset();
    // The next tick comes `scrollInterval` − `animationInterVale` from now; the period stays.
    void resumeTimer();

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

private:
    static constexpr int64_t kKeptPositions = 3;
    void initWithImages(CarouselImages images);
    void initImageViewButton();
    // The tap area `i`: hands the block the 1-based index of the image its position shows.
    void tapImageButton(size_t i);
    // The 1-based index of the image position `k` shows (position 0 shows the last image).
    int64_t imageAt(int64_t k) const { return k >= 1 ? k : count(); }
    int64_t count() const { return int64_t(imageViewArray.size()); }
    // The first position whose view is kept, for the strip's offset now.
    int64_t firstKeptPosition() const;
    // Moves the kept views onto the positions around the one in view.
    void placeViews();
    // Gives the views beside the one in view their pictures (once).
    void loadNeighbours();

    std::function<void(int64_t)> block_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    // The position each kept view stands on (-1: none yet).
    std::vector<int64_t> placedAt_;
    // Built: from now on a scroll is the strip moving.
    bool built_{false};
    bool neighboursLoaded_{false};
};
