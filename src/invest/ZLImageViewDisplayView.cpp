#include "ZLImageViewDisplayView.h"

#include <cmath>

#include "AppImages.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"

std::shared_ptr<ZLImageViewDisplayView>
ZLImageViewDisplayView::zlImageViewDisplayViewWithFrame(const gfx::Rect& frame,
                                                        const std::vector<std::string>& WithImages) {
    auto view = std::make_shared<ZLImageViewDisplayView>(frame);
    view->initWithImages(WithImages);
    return view;
}

ZLImageViewDisplayView::ZLImageViewDisplayView(const gfx::Rect& frame) : ui::View(frame) {}

ZLImageViewDisplayView::~ZLImageViewDisplayView() {
    stop();
}

void ZLImageViewDisplayView::initWithImages(const std::vector<std::string>& images) {
    widthOfView = frame().width();
    heightView = frame().height();
    scrollInterval = 3.0;
    animationInterVale = 0.7;
    currentPage = 1;
    imageViewcontentModel = 0;
    imageViewArray = images;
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

    // Position 0 repeats the last image; without images one position shows the placeholder.
    const int64_t positions = n > 0 ? n + 1 : 1;
    mainScrollView->setContentSize({double(positions) * w, h});
    auto placeholder = AppImages::named(kPlaceholderImage);
    for (int64_t k = 0; k < positions; ++k) {
        auto imageView = std::make_shared<ui::ImageView>(gfx::Rect{double(k) * w, 0, w, h});
        imageView->setClipsToBounds(true);
        imageView->contentMode = ui::ContentMode(imageViewcontentModel);
        const std::string address = n == 0 ? std::string{} : imageViewArray[size_t(k == 0 ? n - 1 : k - 1)];
        imageView->setImageWithURL(address, placeholder);
        mainScrollView->addSubview(imageView);
        imageViews.push_back(imageView);
    }
    if (n > 0) mainScrollView->setContentOffset({w, 0});

    // The period is fixed here: a scrollInterval set later does not change it.
    if (!timer && n > 0) {
        std::weak_ptr<ZLImageViewDisplayView> weak =
            std::static_pointer_cast<ZLImageViewDisplayView>(shared_from_this());
        timer = base::Timer::scheduled<ZLImageViewDisplayView>(
            scrollInterval, true, weak,
            [](ZLImageViewDisplayView& self, base::Timer&) { self.changeOffset(); });
    }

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
    std::weak_ptr<ZLImageViewDisplayView> weak =
        std::static_pointer_cast<ZLImageViewDisplayView>(shared_from_this());
    for (int64_t k = 0; k <= n && n > 0; ++k) {
        auto button =
            std::make_shared<ui::Button>(gfx::Rect{double(k) * widthOfView, 0, widthOfView, heightView});
        button->setBackgroundColor(gfx::Color::clear());
        // The 1-based index of the image the position shows.
        button->tag = int(k >= 1 ? k : n);
        button->addAction(
            [weak](ui::Control& sender) {
                auto self = weak.lock();
                if (auto b = dynamic_cast<ui::Button*>(&sender); self && b) self->tapImageButton(*b);
            },
            ui::TouchUpInside);
        mainScrollView->addSubview(button);
    }
}

void ZLImageViewDisplayView::tapImageButton(const ui::Button& sender) {
    if (block_) block_(sender.tag);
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
