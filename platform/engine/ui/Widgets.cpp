/*
 * Draws panels, pictures, buttons, texts and loading bars, and copies what each adds to Widget.
 * Pictures are looked up when they are set, kept as frames and stretched over the content size at
 * each draw. A label is no child of its widget, so draw() centres it and passes it to drawPart()
 * itself. Each cloneContent() carries over only the class's own content, because Widget::clone()
 * then sets size, anchor, colour and the other common state.
 */
#include "platform/engine/ui/Widgets.h"

#include <algorithm>

#include "platform/engine/graphics/DrawList.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/graphics/TextureCache.h"

namespace morva::ui {
namespace {

// The two shades are multiplied into the tint when a button has no picture for the state.
constexpr Color4B kPressedShade{200, 200, 200, kOpaque};
constexpr Color4B kDisabledShade{120, 120, 120, kOpaque};

}  // namespace

SpriteFrame findPicture(const std::string& name) {
    // A frame in the cache wins over an image file of the same name.
    if (const SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
        return *frame;
    }
    // An empty name never reaches the texture cache, so a widget made without a picture tries to
    // load nothing.
    return SpriteFrame::whole(name.empty() ? nullptr : TextureCache::getInstance().addImage(name));
}

void Panel::draw(DrawList& list, const Placement& placement) {
    list.addRect(Rect::of(getContentSize()), placement.transform, m_background * placement.tint);
}

std::shared_ptr<Widget> Panel::cloneContent() const {
    auto copy = create();
    copy->m_background = m_background;
    return copy;
}

std::shared_ptr<ImageView> ImageView::create(const std::string& picture) {
    auto view = createNode<ImageView>();
    view->loadTexture(picture);
    return view;
}

void ImageView::loadTexture(const std::string& picture) {
    m_picture = findPicture(picture);
    // Undoes a size set earlier, so a caller who wants the picture stretched must set the size
    // after loading.
    setContentSize(m_picture.originalSize);
}

void ImageView::draw(DrawList& list, const Placement& placement) {
    list.addFrame(m_picture, Rect::of(getContentSize()), placement.transform, placement.tint);
}

std::shared_ptr<Widget> ImageView::cloneContent() const {
    auto copy = create();
    copy->m_picture = m_picture;
    return copy;
}

Button::Button() {
    setTouchEnabled(true);
}

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled) {
    auto button = createNode<Button>();
    button->loadTextures(normal, pressed, disabled);
    return button;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    m_normal = findPicture(normal);
    m_pressed = findPicture(pressed);
    m_disabled = findPicture(disabled);
    // The normal picture alone decides the size; the other two are stretched to it.
    setContentSize(m_normal.originalSize);
}

void Button::draw(DrawList& list, const Placement& placement) {
    const auto show = [&](const SpriteFrame& picture, Color4B shadeInstead) {
        // Without a pressed picture, for example, show(m_pressed, kPressedShade) draws m_normal
        // with its tint multiplied by 200, 200, 200. A picture of the state's own keeps the plain
        // tint.
        list.addFrame(picture.texture ? picture : m_normal, Rect::of(getContentSize()), placement.transform,
                      picture.texture ? placement.tint : placement.tint * shadeInstead);
    };
    // Tested before the highlight, because a button that is not bright still takes touches and may
    // be highlighted as well.
    if (!isBright()) {
        show(m_disabled, kDisabledShade);
    } else if (isHighlighted()) {
        show(m_pressed, kPressedShade);
    } else {
        show(m_normal, kUntinted);
    }
    m_title.setPosition(getContentSize().center());
    drawPart(m_title, list, placement);
}

std::shared_ptr<Widget> Button::cloneContent() const {
    auto copy = create();
    copy->m_normal = m_normal;
    copy->m_pressed = m_pressed;
    copy->m_disabled = m_disabled;
    copy->m_title.setStyle(m_title.getStyle());
    copy->m_title.setColor(m_title.getColor());
    copy->m_title.setString(m_title.getString());
    return copy;
}

std::shared_ptr<Text> Text::create(std::string_view text, TextStyle style) {
    auto widget = createNode<Text>();
    widget->setStyle(std::move(style));
    widget->setString(text);
    return widget;
}

void Text::setString(std::string_view text) {
    m_label.setString(text);
    // Text and style both change the label's size, so both setters must take it over; hitTest()
    // and the centring in draw() go by it.
    setContentSize(m_label.getContentSize());
}

void Text::setStyle(TextStyle style) {
    m_label.setStyle(std::move(style));
    setContentSize(m_label.getContentSize());
}

void Text::draw(DrawList& list, const Placement& placement) {
    m_label.setPosition(getContentSize().center());
    drawPart(m_label, list, placement);
}

std::shared_ptr<Widget> Text::cloneContent() const {
    return create(getString(), m_label.getStyle());
}

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& picture) {
    auto bar = createNode<LoadingBar>();
    bar->m_picture = findPicture(picture);
    bar->setContentSize(bar->m_picture.originalSize);
    return bar;
}

void LoadingBar::setPercent(float percent) {
    // std::fmax returns the other operand for a NaN, so a NaN percent becomes 0, where std::clamp
    // would let it through.
    m_percent = std::fmin(std::fmax(percent, 0.0F), kFull);
}

void LoadingBar::draw(DrawList& list, const Placement& placement) {
    const Size size = getContentSize();
    const Rect outer = list.getClip();
    // The picture is drawn at full size and cut off by the clip, not squeezed. At 25 percent, a
    // bar 200 wide gets a clip of 200 * 25 / 100 = 50. Intersecting with the outer clip keeps the
    // bar within limits set before it.
    list.setClip(outer.intersection(placement.transform.bounds({0, 0, size.width * m_percent / kFull, size.height})));
    list.addFrame(m_picture, Rect::of(size), placement.transform, placement.tint);
    // Whatever is drawn next would otherwise be cut to the filled part of the bar.
    list.setClip(outer);
}

std::shared_ptr<Widget> LoadingBar::cloneContent() const {
    auto copy = create();
    copy->m_picture = m_picture;
    copy->m_percent = m_percent;
    return copy;
}

}  // namespace morva::ui
