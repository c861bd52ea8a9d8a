#include "ZLImageViewDisplayView.h"

#include <algorithm>
#include <cmath>

#include "AppImages.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"

CarouselImages::CarouselImages(std::shared_ptr<const base::RecordList> records, std::string key)
    : records_(records ? std::move(records) : std::make_shared<const base::RecordList>()),
      key_(std::move(key)) {}

std::string CarouselImages::operator[](size_t i) const {
    if (records_) {
        if (i >= records_->size()) return {};
        ++reads_;
        return base::text(records_->fields(i, {key_}), key_);
    }
    return i < addresses_.size() ? addresses_[i] : std::string();
}

bool CarouselImages::operator==(const std::vector<std::string>& other) const {
    if (size() != other.size()) return false;
    for (size_t i = 0; i < other.size(); ++i)
        if ((*this)[i] != other[i]) return false;
    return true;
}

std::shared_ptr<ZLImageViewDisplayView>
ZLImageViewDisplayView::zlImageViewDisplayViewWithFrame(const gfx::Rect& frame, CarouselImages WithImages) {
    auto view = std::make_shared<ZLImageViewDisplayView>(frame);
    view->initWithImages(std::move(WithImages));
    return view;
}

ZLImageViewDisplayView::ZLImageViewDisplayView(const gfx::Rect& frame) : ui::View(frame) {}

ZLImageViewDisplayView::~ZLImageViewDisplayView() {
    stop();
}

void ZLImageViewDisplayView::initWithImages(CarouselImages images) {
    widthOfView = frame().width();
    heightView = frame().height();
    scrollInterval = 3.0;
    animationInterVale = 0.7;
    currentPage = 1;
    imageViewcontentModel = 0;
    imageViewArray = std::move(images);
    setClipsToBounds(true);
    const double w = widthOfView;
    const double h = heightView;
    const int64_t n = count();

    mainScrollView = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, w, h});
    mainScrollView->pagingEnabled = true;
    mainScrollView->showsHorizontalScrollIndicator = false;
    mainScrollView->showsVerticalScrollIndicator = false;
    mainScrollView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(
        std::static_pointer_cast<ZLImageViewDisplayView>(shared_from_this())));
    addSubview(mainScrollView);

    // Position 0 repeats the last image; without images one position shows the placeholder. Only
    // the views of the positions around the one shown exist.
    mainScrollView->setContentSize({double(positions()) * w, h});
    const int64_t kept = std::min(positions(), kKeptPositions);
    for (int64_t k = 0; k < kept; ++k) {
        auto imageView = std::make_shared<ui::ImageView>(gfx::Rect{double(k) * w, 0, w, h});
        imageView->setClipsToBounds(true);
        imageView->contentMode = ui::ContentMode(imageViewcontentModel);
        mainScrollView->addSubview(imageView);
        imageViews.push_back(imageView);
    }
    placedAt_.assign(size_t(kept), -1);
    // On the first image before any view is placed, so the picture asked for at once is the one shown.
    if (n > 0) mainScrollView->setContentOffset({w, 0});
    placeViews();

    // The period is fixed here: a scrollInterval set later does not change it.
    if (!timer && n > 0) {
        std::weak_ptr<ZLImageViewDisplayView> weak =
            std::static_pointer_cast<ZLImageViewDisplayView>(shared_from_this());
        timer = base::Timer::scheduled<ZLImageViewDisplayView>(
            scrollInterval, true, weak,
            [](ZLImageViewDisplayView& self, base::Timer&) { self.changeOffset(); });
    }

    if (n > 0) {
        std::weak_ptr<ZLImageViewDisplayView> weak =
            std::static_pointer_cast<ZLImageViewDisplayView>(shared_from_this());
        base::RunLoop::main().after<ZLImageViewDisplayView>(
            kNeighboursAfter, weak, [](ZLImageViewDisplayView& self) { self.loadNeighbours(); });
    }
    built_ = true;

    imageViewPageControl = std::make_shared<ui::PageControl>(gfx::Rect{0, h - 20, w, 20});
    imageViewPageControl->setNumberOfPages(int(n));
    imageViewPageControl->setCurrentPage(int(currentPage - 1));
    imageViewPageControl->currentPageIndicatorTintColor = gfx::Color::rgb(247, 129, 130);
    imageViewPageControl->pageIndicatorTintColor = gfx::Color::rgb(255, 196, 194);
    addSubview(imageViewPageControl);
}

void ZLImageViewDisplayView::addTapEventForImageWithBlock(std::function<void(int64_t)> block) {
    if (!block || block_) return;
    block_ = std::move(block);
    initImageViewButton();
}

void ZLImageViewDisplayView::initImageViewButton() {
    const int64_t n = count();
    if (n == 0) return;
    std::weak_ptr<ZLImageViewDisplayView> weak =
        std::static_pointer_cast<ZLImageViewDisplayView>(shared_from_this());
    // One tap area over each kept image view, moving with it.
    for (size_t i = 0; i < imageViews.size(); ++i) {
        auto button = std::make_shared<ui::Button>(imageViews[i]->frame());
        button->setBackgroundColor(gfx::Color::clear());
        button->addAction(
            [weak, i](ui::Control&) {
                if (auto self = weak.lock()) self->tapImageButton(i);
            },
            ui::TouchUpInside);
        mainScrollView->addSubview(button);
        buttons_.push_back(button);
    }
    std::fill(placedAt_.begin(), placedAt_.end(), -1);
    placeViews();
}

std::string ZLImageViewDisplayView::addressAt(int64_t k) const {
    const int64_t n = count();
    if (n == 0 || k < 0 || k > n) return {};
    return imageViewArray[size_t(k == 0 ? n - 1 : k - 1)];
}

std::shared_ptr<ui::ImageView> ZLImageViewDisplayView::imageViewAt(int64_t k) const {
    for (size_t i = 0; i < imageViews.size() && i < placedAt_.size(); ++i)
        if (placedAt_[i] == k) return imageViews[i];
    return nullptr;
}

int64_t ZLImageViewDisplayView::firstKeptPosition() const {
    const int64_t kept = int64_t(imageViews.size());
    if (kept == 0 || widthOfView <= 0 || !mainScrollView) return 0;
    const int64_t shown = int64_t(std::floor(mainScrollView->contentOffset().x / widthOfView + 0.5));
    return std::clamp<int64_t>(shown - 1, 0, positions() - kept);
}

void ZLImageViewDisplayView::loadNeighbours() {
    if (neighboursLoaded_) return;
    neighboursLoaded_ = true;
    // The views waiting for their picture are placed again, now with it.
    for (size_t i = 0; i < imageViews.size(); ++i)
        if (imageViews[i]->imageURL().empty()) placedAt_[i] = -1;
    placeViews();
}

void ZLImageViewDisplayView::placeViews() {
    const int64_t first = firstKeptPosition();
    const int64_t shown = widthOfView > 0 && mainScrollView
                              ? int64_t(std::floor(mainScrollView->contentOffset().x / widthOfView + 0.5))
                              : first;
    // The placeholder is decoded only if a frame shows a view before its picture lands: a picture
    // from the loader's caches (every launch after the first) comes before the first frame.
    auto placeholder = [] { return AppImages::named(kPlaceholderImage); };
    for (size_t i = 0; i < imageViews.size(); ++i) {
        // Each view keeps its place in the strip's order, the first on the first position kept.
        const int64_t k = first + int64_t(i);
        if (placedAt_[i] == k) continue;
        placedAt_[i] = k;
        const gfx::Rect frame{double(k) * widthOfView, 0, widthOfView, heightView};
        imageViews[i]->setFrame(frame);
        // Until the neighbours are due, only the position in view asks for its picture.
        if (neighboursLoaded_ || k == shown)
            imageViews[i]->setImageWithURLMakingPlaceholder(addressAt(k), placeholder);
        else
            imageViews[i]->setImageWithURLMakingPlaceholder("", placeholder);
        if (i < buttons_.size()) buttons_[i]->setFrame(frame);
    }
}

void ZLImageViewDisplayView::tapImageButton(size_t i) {
    if (block_) block_(imageAt(placedAt_[i]));
}

void ZLImageViewDisplayView::stop() {
    if (timer) timer->invalidate();
    timer.reset();
}

bool ZLImageViewDisplayView::isRunning() const {
    return timer && timer->isValid();
}

void ZLImageViewDisplayView::changeOffset() {
    const int64_t n = count();
    if (n == 0) return;
    currentPage = currentPage == n ? 1 : currentPage + 1;
    imageViewPageControl->setCurrentPage(int(currentPage - 1));
    std::weak_ptr<ZLImageViewDisplayView> weak =
        std::static_pointer_cast<ZLImageViewDisplayView>(shared_from_this());
    const double target = widthOfView * double(currentPage);
    ui::View::animate(
        animationInterVale,
        [&] {
            mainScrollView->setContentOffset({target, 0});
        },
        [weak](bool) {
            // After the last image the strip stands on its copy at position 0: the same picture.
            auto self = weak.lock();
            if (self && self->currentPage == self->count()) self->mainScrollView->setContentOffset({0, 0});
        });
}

void ZLImageViewDisplayView::resumeTimer() {
    if (timer && timer->isValid())
        timer->setFireDate(base::RunLoop::main().now() + (scrollInterval - animationInterVale));
}

void ZLImageViewDisplayView::scrollViewDidScroll(ui::ScrollView&) {
    // Moving on (a tick, a drag): the pictures beside the one in view are needed now.
    if (built_ && !neighboursLoaded_) {
        loadNeighbours();
        return;
    }
    placeViews();
}

void ZLImageViewDisplayView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const int64_t n = count();
    if (widthOfView <= 0 || n == 0) return;
    const int64_t page = int64_t(std::floor(scrollView.contentOffset().x / widthOfView));
    if (page == 0) {
        // Back onto the copy of the last image: the same image at the far end, its dot at once.
        scrollView.setContentOffset({double(n) * widthOfView, 0});
        currentPage = n;
        imageViewPageControl->setCurrentPage(int(n - 1));
        return;
    }
    if (page == currentPage + 1 || page == 1) {
        currentPage = page;
        if (currentPage == n) scrollView.setContentOffset({0, 0});
        imageViewPageControl->setCurrentPage(int(currentPage - 1));
        resumeTimer();
    }
    // Any other page (back to an image but the first, or the same image): the count, the dots and
    // the timer stay, and the next tick moves on from the position counted before the drag.
}
