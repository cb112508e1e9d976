/*
 * Shows the game's message boxes, one with two buttons and one with a single button that also
 * serves for errors. A request claims its box, fills it with a message and is shown by the next
 * MsgBoxProcess; while a box is claimed, further requests for it are dropped. Errors can come from
 * other threads, so they leave just a code and the server's words behind, and MsgBoxProcess builds
 * the message from them. MsgBoxAllocate must run first, as it loads the texts and builds the
 * layouts.
 */
#include "Classes/MsgBox.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <boost/algorithm/string/case_conv.hpp>

#include "Classes/Action/utils.h"
#include "Classes/AppGame.h"
#include "platform/engine/ContentFile.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/graphics/TextureCache.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/json/Json.h"

namespace GAME_VARIANT {
namespace {

constexpr int kBoxDepth = 99999;
constexpr char kSheet[] = "plist/messageBoxAllPic.plist";
constexpr char kSheetTexture[] = "plist/messageBoxAllPic.png";

// Holds entries under message codes and under button roles such as "confirm". While it is empty,
// messages show just their code and buttons show their role.
json::Document MsgInfo;

std::string BoxFile(const char* name) {
    return std::string(variant::kResourceRoot) + "messageBox/" + name;
}

void SetText(const morva::Node& parent, const std::string& name, const std::string& text) {
    if (const auto widget = parent.getChildByName<morva::ui::Text>(name)) {
        widget->setString(text);
    }
}

struct Message {
    std::string title;
    std::string text;
    MsgBoxAction confirm;
    MsgBoxAction cancel;
};

// What both boxes are: a layout with a confirm button, which holds one message at a time.
class MessageBox {
public:
    void Forget() {
        // Hides before letting go of the pointers, because the scene may still hold the layout.
        Hide();
        m_root.reset();
        m_panel.reset();
    }

    // The first request wins the box, and must then fill it. Any thread.
    [[nodiscard]] bool Claim() { return !m_claimed.exchange(true); }
    // Already true from the claim on, before the message has been filled in or drawn.
    [[nodiscard]] bool isVisible() const { return m_claimed; }
    void Fill(Message message) { m_message = std::move(message); }

    void setMsg(Message message) {
        if (Claim()) {
            Fill(std::move(message));
        }
    }

    void vProcess() {
        // The texts are set once per message, in the tick that shows the box. Without a panel the
        // message simply stays in place.
        if (m_message && m_panel && !m_root->isVisible()) {
            SetText(*m_panel, "txt_title", m_message->title);
            SetText(*m_panel, "txt_content", m_message->text);
            m_root->setVisible(true);
        }
    }

    void onButtonClick_Confirm() { Answer(&Message::confirm); }

protected:
    void Load(const char* layout) {
        Forget();
        m_root = morva::ui::loadLayout(BoxFile(layout));
        // The texts and buttons are looked up in this child, so a layout without it counts as
        // failed.
        m_panel = m_root ? m_root->getChildByName("lo_mask") : nullptr;
        if (!m_panel) {
            REPORT_FAULT("[Error] cannot build a message box from %s", BoxFile(layout).c_str());
            return;
        }
        BindButton("confirm", [this] { onButtonClick_Confirm(); });
        m_root->setVisible(false);
        GameScene->addChild(m_root, kBoxDepth);
    }

    // The role yields the names: "cancel" binds the widget "btn_cancel" and labels its
    // "bmfTxt_cancel" with the Text of the table's "cancel" entry, or with the role itself if
    // there is none. A button missing from the layout is skipped, as are all of them after a
    // failed Load.
    void BindButton(const std::string& role, const std::function<void()>& onTouchDown) {
        const auto button = m_panel ? m_panel->getChildByName<morva::ui::Widget>("btn_" + role) : nullptr;
        if (!button) {
            return;
        }
        button->setSwallowTouches(true);
        button->addTouchEventListener([onTouchDown](morva::ui::Widget&, morva::TouchPhase phase) {
            // Acts when the finger comes down, without waiting for the lift.
            if (phase == morva::TouchPhase::Began) {
                onTouchDown();
            }
        });
        SetText(*button, "bmfTxt_" + role, json::TextOr(json::Member(MsgInfo, role), "Text", role));
    }

    void Answer(MsgBoxAction Message::*answer) {
        // Works on its own copy of the action, so the call survives even if the action clears the
        // message. The box stays claimed meanwhile: a message set on the same box from inside the
        // action is dropped.
        if (const MsgBoxAction action = m_message ? (*m_message).*answer : nullptr) {
            action();
        }
        Hide();
    }

    void Hide() {
        if (m_root) {
            m_root->setVisible(false);
        }
        m_message.reset();
        // Given up last, when the old message is already gone.
        m_claimed = false;
    }

private:
    std::shared_ptr<morva::Node> m_root;
    std::shared_ptr<morva::Node> m_panel;
    std::optional<Message> m_message;
    std::atomic<bool> m_claimed = false;
};

// The two-button box, which can also be closed without an answer.
class MsgBoxType1Class : public MessageBox {
public:
    void Build() {
        Load("MessageBox_Type1.csb");
        BindButton("cancel", [this] { onButtonClick_Cancel(); });
        BindButton("close", [this] { onButtonClick_Close(); });
    }

    void onButtonClick_Cancel() { Answer(&Message::cancel); }
    void onButtonClick_Close() { Hide(); }
};

// The one-button box, which is also the error box.
class MsgBoxType2Class : public MessageBox {
public:
    void Build() { Load("MessageBox_Type2.csb"); }
};

MsgBoxType1Class MsgBoxType1;
MsgBoxType2Class MsgBoxType2;

// An error that has claimed the one-button box, on its way to the game thread.
std::atomic<std::optional<int>> g_waitingError;
// Set before g_waitingError, by the one that claimed the box.
std::mutex g_waitingWordsMutex;
std::string g_waitingWords;

void LoadMessageFile() {
    // Emptied first, so that a failed load leaves no texts of an earlier language behind.
    MsgInfo = json::Document();
    const char* language = GameLanguageFolder();
    if (language == nullptr) {
        REPORT_FAULT("[Error]");
        return;
    }
    // The language "en" gives "en/MsgInfo_EN.json" under the resource root.
    const std::string file = morva::formatText("%s%s/MsgInfo_%s.json", variant::kResourceRoot, language,
                                               boost::to_upper_copy<std::string>(language).c_str());
    try {
        MsgInfo = morva::readContentFile(file, "a table of messages");
    } catch (const morva::ContentError& error) {
        REPORT_FAULT("[Error] cannot read the texts of the message boxes: %s", error.what());
    }
}

Message MessageOfCode(int code, MsgBoxAction confirm, MsgBoxAction cancel = {}) {
    Message message{{}, {}, std::move(confirm), std::move(cancel)};
    GetStringFromJSON(code, message.title, message.text);
    return message;
}

// Takes the words out as well, so they cannot turn up in a later error.
std::string CopyWaitingWords() {
    const std::scoped_lock lock(g_waitingWordsMutex);
    return std::exchange(g_waitingWords, {});
}

// Runs on any thread, so it touches neither the layout nor the table of texts. The code is stored
// last because it is the signal: once MsgBoxProcess sees it, the words are already in place.
// Losing the claim drops the error, as the box already has a message.
void ClaimErrorBox(int code, std::string words) {
    if (MsgBoxType2.Claim()) {
        {
            const std::scoped_lock lock(g_waitingWordsMutex);
            g_waitingWords = std::move(words);
        }
        g_waitingError = code;
    }
}

}  // namespace

void MsgBoxAllocate() {
    // Both halves of a waiting error go before Build gives up the claim that belonged to them;
    // otherwise MsgBoxProcess would fill a box nobody had claimed.
    g_waitingError = std::nullopt;
    static_cast<void>(CopyWaitingWords());
    // Must precede Build, which reads the button labels from this table.
    LoadMessageFile();
    morva::SpriteFrameCache::getInstance().addSpriteFramesWithFile(BoxFile(kSheet));
    MsgBoxType1.Build();
    MsgBoxType2.Build();
}

void MsgBoxFree() {
    MsgBoxType1.Forget();
    MsgBoxType2.Forget();
    morva::TextureCache& textures = morva::TextureCache::getInstance();
    // The frames are removed while the texture is still at hand to identify them; if it is not
    // cached, there is nothing to do.
    if (const auto texture = textures.getTextureForKey(BoxFile(kSheetTexture))) {
        morva::SpriteFrameCache::getInstance().removeSpriteFramesOfSheet(texture, BoxFile(kSheet));
        textures.removeTexture(texture);
    }
}

void MsgBoxProcess() {
    // The exchange takes the code out, so an error is handled once. Its confirm button runs
    // AppGame::End.
    if (const std::optional<int> code = g_waitingError.exchange(std::nullopt)) {
        Message message = MessageOfCode(*code, AppGame::End);
        if (std::string words = CopyWaitingWords(); !words.empty()) {
            // Code 12 with the text "Line lost" and the words "Try later" becomes "[12]", "Line
            // lost" and "Try later" on three lines.
            message.text += "\n" + words;
        }
        // The box was claimed when the error came in, so it is filled directly; setMsg would fail
        // to claim it and drop the message.
        MsgBoxType2.Fill(std::move(message));
    }
    MsgBoxType1.vProcess();
    MsgBoxType2.vProcess();
}

void MsgBoxSetInfo_String(const std::string& title, const std::string& text, MsgBoxAction confirm,
                          MsgBoxAction cancel) {
    MsgBoxType1.setMsg({title, text, std::move(confirm), std::move(cancel)});
}

void MsgBoxSetInfo_String(const std::string& title, const std::string& text, MsgBoxAction confirm) {
    MsgBoxType2.setMsg({title, text, std::move(confirm), {}});
}

void MsgBoxSetInfo_Code(int code, MsgBoxAction confirm, MsgBoxAction cancel) {
    // The text is looked up at once, on the calling thread, even if the box then turns out to be
    // taken.
    MsgBoxType1.setMsg(MessageOfCode(code, std::move(confirm), std::move(cancel)));
}

void MsgBoxSetInfo_Code(int code, MsgBoxAction confirm) {
    MsgBoxType2.setMsg(MessageOfCode(code, std::move(confirm)));
}

void MsgBoxSetErrCode(int code, bool /*flag*/) {
    ClaimErrorBox(code, {});
}

void MsgBoxSetErrWords(int code, const std::string& serverWords) {
    ClaimErrorBox(code, serverWords);
}

// The error box is shared, so this is also true during an ordinary one-button message.
bool MsgBoxIsErrVisble() {
    return MsgBoxType2.isVisible();
}

void GetStringFromJSON(int code, std::string& title, std::string& text) {
    const std::string key = std::to_string(code);
    const json::Value& entry = json::Member(MsgInfo, key);
    title = json::TextOr(entry, "Title", "");
    text = "[" + key + "]";
    // Tested apart, so that a code without a text gives "[12]" alone and not a trailing line
    // break.
    if (json::Member(entry, "Text").IsString()) {
        text += "\n" + json::TextOr(entry, "Text", "");
    }
}

}  // namespace GAME_VARIANT
