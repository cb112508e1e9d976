// The stock widgets. A picture is named by a frame of the sprite-frame cache or, failing that, by an image file; it is
// stretched over the content size, which starts as the picture's own.
#pragma once

#include "platform/engine/Label.h"
#include "platform/engine/ui/Widget.h"

namespace morva::ui {

// A frame without a texture when the name is empty or names nothing.
[[nodiscard]] SpriteFrame findPicture(const std::string& name);

// A container, anchored at its lower left corner, with a background colour that starts transparent.
class Panel : public Widget {
public:
    Panel() { setAnchorPoint({}); }
    [[nodiscard]] static std::shared_ptr<Panel> create() { return createNode<Panel>(); }

    void setBackgroundColor(Color4B color) { m_background = color; }

protected:
    void draw(DrawList& list, const Placement& placement) override;
    [[nodiscard]] std::shared_ptr<Widget> cloneContent() const override;

private:
    Color4B m_background;
};

class ImageView : public Widget {
public:
    [[nodiscard]] static std::shared_ptr<ImageView> create(const std::string& picture = {});

    void loadTexture(const std::string& picture);

protected:
    void draw(DrawList& list, const Placement& placement) override;
    [[nodiscard]] std::shared_ptr<Widget> cloneContent() const override;

private:
    SpriteFrame m_picture;
};

// Without a pressed or a disabled picture it shows the normal one darker.
class Button : public Widget {
public:
    Button();
    [[nodiscard]] static std::shared_ptr<Button> create(const std::string& normal = {}, const std::string& pressed = {},
                                                        const std::string& disabled = {});

    void loadTextures(const std::string& normal, const std::string& pressed = {}, const std::string& disabled = {});
    void setTitleText(std::string_view text) { m_title.setString(text); }
    [[nodiscard]] const std::string& getTitleText() const { return m_title.getString(); }
    // For the title's style and colour.
    [[nodiscard]] Label& getTitleLabel() { return m_title; }

protected:
    void draw(DrawList& list, const Placement& placement) override;
    [[nodiscard]] std::shared_ptr<Widget> cloneContent() const override;

private:
    SpriteFrame m_normal;
    SpriteFrame m_pressed;
    SpriteFrame m_disabled;
    Label m_title{{}, {}};
};

// Its content size follows the text.
class Text : public Widget {
public:
    [[nodiscard]] static std::shared_ptr<Text> create(std::string_view text = {}, TextStyle style = {});

    void setString(std::string_view text);
    [[nodiscard]] const std::string& getString() const { return m_label.getString(); }
    void setStyle(TextStyle style);

protected:
    void draw(DrawList& list, const Placement& placement) override;
    [[nodiscard]] std::shared_ptr<Widget> cloneContent() const override;

private:
    Label m_label{{}, {}};
};

// One line of typed text. A touch on it takes the keyboard; enter or a touch elsewhere gives it back.
class TextField : public Widget {
public:
    TextField(std::string placeholder, TextStyle style);
    [[nodiscard]] static std::shared_ptr<TextField> create(std::string placeholder, std::string font, float size);

    void setString(std::string text);
    [[nodiscard]] const std::string& getString() const { return m_text; }
    [[nodiscard]] const std::string& getPlaceHolder() const { return m_placeholder; }
    // Shows a star for each character.
    void setPasswordEnabled(bool enabled);
    [[nodiscard]] bool isPasswordEnabled() const { return m_password; }
    [[nodiscard]] bool hasFocus() const;

protected:
    void draw(DrawList& list, const Placement& placement) override;
    [[nodiscard]] std::shared_ptr<Widget> cloneContent() const override;
    void onTouchOffered(bool inside) override;

private:
    void onKeyPressed(KeyCode key);
    void refresh();

    std::string m_placeholder;
    std::string m_text;
    bool m_password = false;
    Label m_label;
};

// Shows the left part of its picture.
class LoadingBar : public Widget {
public:
    static constexpr float kFull = 100;

    [[nodiscard]] static std::shared_ptr<LoadingBar> create(const std::string& picture = {});

    // Kept within 0 to 100.
    void setPercent(float percent);
    [[nodiscard]] float getPercent() const { return m_percent; }

protected:
    void draw(DrawList& list, const Placement& placement) override;
    [[nodiscard]] std::shared_ptr<Widget> cloneContent() const override;

private:
    SpriteFrame m_picture;
    float m_percent = kFull;
};

}  // namespace morva::ui
