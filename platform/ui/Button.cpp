/*
 * Keeps a title, title colour, image and background image per state, in maps keyed by the
 * control-state bit mask, and reads them back through a fallback lookup. refresh() copies the
 * current state's values into the title label and image view and sets their frames from place().
 * It runs after every setter, state change, frame change, layout and draw. place() lays the image
 * and title out as one side-by-side block by the content alignment, then moves each by its own
 * insets. draw() paints the background, image and title from those frames. The process-wide
 * creation hook runs once per button.
 */
#include "ui/Button.h"

#include <algorithm>
#include <cmath>

namespace ui {

// A function-local static: one hook for the whole process, built on first use, so it exists before
// any button asks for it whatever the order of static initialisation.
std::function<void(Button&)>& Button::onCreate() {
    static std::function<void(Button&)> hook;
    return hook;
}

// The constructors leave hookRan_ false; a button made directly gets the hook later, in
// willMoveToSuperview.
Button::Button(ButtonType type) : type_{type} {
    init();
}

Button::Button(const gfx::Rect& frame, ButtonType type) : Control(frame), type_{type} {
    init();
}

void Button::init() {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->font = gfx::Font::systemFont(15);
    titleLabel_->textAlignment = gfx::TextAlignment::Center;
    titleLabel_->lineBreakMode = gfx::LineBreakMode::TruncateMiddle;
    imageView_ = std::make_shared<ImageView>();
    imageView_->contentMode = ContentMode::Center;
    // The button draws them itself: what changes them lays the button out again.
    titleLabel_->setDrawnBy(this);
    imageView_->setDrawnBy(this);
}

// The label and image view are shared and may outlive the button through titleLabel() and
// imageView(), so they are unhooked from it here.
Button::~Button() {
    titleLabel_->setDrawnBy(nullptr);
    imageView_->setDrawnBy(nullptr);
}

std::shared_ptr<Button> Button::create(ButtonType type) {
    return create(gfx::Rect{}, type);
}

std::shared_ptr<Button> Button::create(const gfx::Rect& frame, ButtonType type) {
    auto b = std::make_shared<Button>(frame, type);
    // The flag is set before the hook runs, so a hook that adds the button to a superview does not
    // run the hook again through willMoveToSuperview.
    b->hookRan_ = true;
    if (auto& hook = onCreate()) hook(*b);
    return b;
}

void Button::willMoveToSuperview(View* newSuperview) {
    // Only a move into a superview counts; removal (null) does nothing, and the flag keeps it to
    // once per button.
    if (newSuperview && !hookRan_) {
        hookRan_ = true;
        if (auto& hook = onCreate()) hook(*this);
    }
}

namespace {

// Exact mask first, then Selected, then Normal, else null. Example: state Highlighted|Selected (5)
// with entries only for Normal and Selected finds no 5 and returns the Selected entry.
// Disabled|Selected (6) skips that step and gets Normal.
template <class T> const T* lookup(const std::map<unsigned, T>& m, unsigned state) {
    if (auto it = m.find(state); it != m.end()) return &it->second;
    // Highlighted while selected: the selected look, before the normal one.
    if ((state & StateSelected) && !(state & StateDisabled)) {
        if (auto it = m.find(StateSelected); it != m.end()) return &it->second;
    }
    if (auto it = m.find(StateNormal); it != m.end()) return &it->second;
    return nullptr;
}

} // namespace

void Button::setTitle(const std::string& title, unsigned state) {
    // Setters store under the exact mask given; fallbacks are resolved only when read.
    titles_[state] = title;
    refresh();
}
void Button::setTitleColor(gfx::Color color, unsigned state) {
    titleColors_[state] = color;
    refresh();
}
void Button::setImage(std::shared_ptr<gfx::Image> image, unsigned state) {
    // A null image removes the entry rather than storing null, which lookup would find and return
    // instead of falling back to Normal.
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    refresh();
}
void Button::setBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state) {
    if (image)
        backgroundImages_[state] = std::move(image);
    else
        backgroundImages_.erase(state);
    // The background image is drawn only by draw() and held by no subview, so refresh() alone
    // would not ask for a new frame.
    setNeedsDisplay();
    refresh();
}

std::string Button::titleForState(unsigned state) const {
    auto* t = lookup(titles_, state);
    return t ? *t : std::string();
}

gfx::Color Button::titleColorForState(unsigned state) const {
    // Example: a system button given only a normal colour of alpha 1 shows its highlighted title
    // at alpha 0.2; a colour set for the highlighted state itself is used unchanged.
    if (auto* c = lookup(titleColors_, state)) {
        // A system button fades a colour it was given for normal only.
        if (type_ == ButtonType::System && (state & StateHighlighted) && !titleColors_.count(state))
            return c->withAlpha(c->a * 0.2);
        return *c;
    }
    // No colour stored for any fallback state: a system button takes grey when disabled (ahead of
    // highlighted), else its tint, faded while highlighted; a custom button is white.
    if (type_ == ButtonType::System) {
        if (state & StateDisabled) return gfx::Color::grey(146, 0.8);
        return (state & StateHighlighted) ? tintColor.withAlpha(0.2) : tintColor.get();
    }
    return gfx::Color::white();
}

std::shared_ptr<gfx::Image> Button::imageForState(unsigned state) const {
    auto* i = lookup(images_, state);
    return i ? *i : nullptr;
}

std::shared_ptr<gfx::Image> Button::backgroundImageForState(unsigned state) const {
    auto* i = lookup(backgroundImages_, state);
    return i ? *i : nullptr;
}

void Button::setEnabled(bool e) {
    Control::setEnabled(e);
    refresh();
}
void Button::setSelected(bool s) {
    Control::setSelected(s);
    refresh();
}
void Button::setHighlighted(bool h) {
    Control::setHighlighted(h);
    refresh();
}

void Button::setFrame(const gfx::Rect& frame) {
    Control::setFrame(frame);
    refresh();
}

void Button::refresh() {
    unsigned s = state();
    // The text must be set before the frames: titleRectForContentRect sizes the title from the
    // label's text.
    titleLabel_->text = titleForState(s);
    titleLabel_->textColor = titleColorForState(s);
    imageView_->image = imageForState(s);
    // Bounds shrunk by contentEdgeInsets, with the origin set to the insets so it does not follow
    // the bounds' origin. Example: bounds 100×44 with insets of 10 all round gives (10, 10, 80,
    // 24).
    gfx::Rect content = bounds().inset(contentEdgeInsets);
    content.origin = {contentEdgeInsets.left, contentEdgeInsets.top};
    titleLabel_->setFrame(titleRectForContentRect(content));
    imageView_->setFrame(imageRectForContentRect(content));
}

namespace {

struct Placement {
    gfx::Rect image;
    gfx::Rect title;
};

// Image then title side by side, aligned as a block within the content rectangle, each moved by
// its own insets.
Placement place(const Button& b, const gfx::Rect& content, gfx::Size imageSize, gfx::Size titleSize) {
    // When image and title together are wider than the content, only the title shrinks, to what
    // the image leaves and never below 0. Example: content 80, image 30, title 70 gives a title of
    // 50.
    double gapW = imageSize.width + titleSize.width;
    if (gapW > content.width() && titleSize.width > 0)
        titleSize.width = std::max(0.0, content.width() - imageSize.width);
    gapW = imageSize.width + titleSize.width;
    double x;
    switch (b.contentHorizontalAlignment) {
    case ContentHorizontalAlignment::Left:
        x = content.x();
        break;
    case ContentHorizontalAlignment::Right:
        x = content.maxX() - gapW;
        break;
    case ContentHorizontalAlignment::Fill:
        x = content.x();
        if (titleSize.width > 0) titleSize.width = std::max(0.0, content.width() - imageSize.width);
        break;
    default:
        // Centre, the default. Example: content at x 10, 80 wide, with a block 60 wide starts the
        // block at x 20.
        x = content.x() + (content.width() - gapW) / 2;
        break;
    }
    auto vert = [&](double h) {
        switch (b.contentVerticalAlignment) {
        case ContentVerticalAlignment::Top:
            return content.y();
        case ContentVerticalAlignment::Bottom:
            return content.maxY() - h;
        case ContentVerticalAlignment::Fill:
            return content.y();
        default:
            return content.y() + (content.height() - h) / 2;
        }
    };
    // Vertical Fill stretches only the title to the content height; the image keeps its height and
    // sits at the top.
    if (b.contentVerticalAlignment == ContentVerticalAlignment::Fill) titleSize.height = content.height();
    Placement p;
    p.image = {x, vert(imageSize.height), imageSize.width, imageSize.height};
    p.title = {x + imageSize.width, vert(titleSize.height), titleSize.width, titleSize.height};
    // Insets move a rectangle and never resize it. Left or top alignment moves by the left or top
    // inset, right or bottom moves back by the right or bottom inset, and centre or fill moves by
    // half the difference. Example: centred, with left 10 and right 0, moves it 5 to the right.
    auto shift = [&](gfx::Rect r, const gfx::EdgeInsets& e) {
        double dx, dy;
        switch (b.contentHorizontalAlignment) {
        case ContentHorizontalAlignment::Left:
            dx = e.left;
            break;
        case ContentHorizontalAlignment::Right:
            dx = -e.right;
            break;
        default:
            dx = (e.left - e.right) / 2;
            break;
        }
        switch (b.contentVerticalAlignment) {
        case ContentVerticalAlignment::Top:
            dy = e.top;
            break;
        case ContentVerticalAlignment::Bottom:
            dy = -e.bottom;
            break;
        default:
            dy = (e.top - e.bottom) / 2;
            break;
        }
        return r.offsetBy(dx, dy);
    };
    p.image = shift(p.image, b.imageEdgeInsets);
    p.title = shift(p.title, b.titleEdgeInsets);
    return p;
}

gfx::Size titleSizeOf(const Label& l) {
    // Empty text takes no room, so the image can use the whole content rectangle.
    if (l.text.empty()) return {0, 0};
    gfx::Size s = gfx::Canvas::measureText(l.text, l.textStyle(), gfx::kUnbounded, &l.textLayoutCache());
    // Rounded up to whole points: 42.3×17.9 becomes 43×18.
    return {std::ceil(s.width), std::ceil(s.height)};
}

} // namespace

gfx::Rect Button::titleRectForContentRect(const gfx::Rect& content) const {
    auto img = imageForState(state());
    gfx::Size is = img ? img->size() : gfx::Size{};
    return place(*this, content, is, titleSizeOf(*titleLabel_)).title;
}

gfx::Rect Button::imageRectForContentRect(const gfx::Rect& content) const {
    auto img = imageForState(state());
    gfx::Size is = img ? img->size() : gfx::Size{};
    // The image rectangle is never larger than the content rectangle.
    is.width = std::min(is.width, content.width());
    is.height = std::min(is.height, content.height());
    return place(*this, content, is, titleSizeOf(*titleLabel_)).image;
}

// The proposed size is ignored. Example: an image of 20×20, a title of 43×18 and insets of 5 all
// round give 73×30. With neither title nor image, the content counts as 30×34.
gfx::Size Button::sizeThatFits(gfx::Size) const {
    auto img = imageForState(state());
    gfx::Size is = img ? img->size() : gfx::Size{};
    gfx::Size ts = titleSizeOf(*titleLabel_);
    if (ts.width == 0 && is.width == 0) ts = {30, 34};
    return {is.width + ts.width + contentEdgeInsets.left + contentEdgeInsets.right,
            std::max(is.height, ts.height) + contentEdgeInsets.top + contentEdgeInsets.bottom};
}

void Button::layoutSubviews() {
    refresh();
}

void Button::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    // refresh() first, so the frames match the current state; the bounds' size is then placed at
    // the origin of `rect`, and subview frames are offset by the same origin.
    refresh();
    unsigned s = state();
    gfx::Rect b{rect.x(), rect.y(), bounds().width(), bounds().height()};
    // Only custom buttons darken when highlighted. Darkening and the half-alpha disabled look both
    // apply only to a fallback picture, not one stored for this exact state.
    bool dim = (s & StateHighlighted) && adjustsImageWhenHighlighted && type_ == ButtonType::Custom;
    bool faded = (s & StateDisabled) && adjustsImageWhenDisabled;
    if (auto bg = backgroundImageForState(s)) {
        bool own = backgroundImages_.count(s) > 0;
        canvas.drawImage(*bg, b, faded && !own ? 0.5 : 1.0);
        if (dim && !own) canvas.drawImageTinted(*bg, b, gfx::Color::black().withAlpha(0.3));
    }
    gfx::Point o{rect.x(), rect.y()};
    if (auto img = imageView_->image) {
        bool own = images_.count(s) > 0;
        gfx::Rect r = imageView_->frame().offsetBy(o.x, o.y);
        gfx::Size is = img->size();
        // The image is centred in the image view's frame and is no larger than either. Example: a
        // frame of 40×40 at (10, 2) with a 20×30 image gives (20, 7, 20, 30).
        gfx::Rect fit{r.midX() - std::min(is.width, r.width()) / 2,
                      r.midY() - std::min(is.height, r.height()) / 2, std::min(is.width, r.width()),
                      std::min(is.height, r.height())};
        canvas.drawImage(*img, fit, faded && !own ? 0.5 : 1.0, gfx::ContentMode::ScaleAspectFit);
        if (dim && !own) canvas.drawImageTinted(*img, fit, gfx::Color::black().withAlpha(0.3));
    }
    if (!titleLabel_->text.empty() && !titleLabel_->hidden) {
        gfx::Rect r = titleLabel_->frame().offsetBy(o.x, o.y);
        gfx::TextStyle st = titleLabel_->textStyle();
        canvas.drawText(titleLabel_->text, r, st, &titleLabel_->textLayoutCache());
    }
    // A 40×40 half-white circle at the centre of the bounds.
    if (showsTouchWhenHighlighted && (s & StateHighlighted))
        canvas.fillEllipse(gfx::Rect{b.midX() - 20, b.midY() - 20, 40, 40}, gfx::Color::white(1, 0.5));
}

} // namespace ui
