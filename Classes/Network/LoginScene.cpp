/*
 * Shows a status line while the client logs in and then asks for a table, starting either at once
 * with the credentials it was launched with or from a form that a developer confirms. Both entries
 * activate the hub first and hand it a callback that holds the layer weakly; the login's result
 * then starts the table request, and the two paths meet in OnConnectTableResult. Results touch the
 * layer only in tasks for the main thread, which check that it still exists. The launch screen
 * hangs its widgets under the layer, the form hangs them under the scene, where field looks them
 * up.
 */
#include "Classes/Network/LoginScene.h"

#include <array>
#include <functional>
#include <utility>

#include "Classes/AppGame.h"
#include "Classes/MsgBox.h"
#include "Classes/Network/NetworkErrors.h"
#include "Classes/Network/NetworkSettings.h"
#include "Classes/Network/NetworkTool.h"
#include "Classes/variant.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Settings.h"
#include "sdk/OrbekStorage.h"

namespace GAME_VARIANT {
namespace {

using morva::Vec2;

constexpr float kLabelSize = 36;
constexpr float kFieldSize = 30;
constexpr char kFieldFont[] = "fonts/arial.ttf";
constexpr int kBackdropZ = 0;
constexpr int kTextZ = 1;

// Places are offsets from the centre of the screen.
constexpr Vec2 kTitlePlace{0, 200};
constexpr Vec2 kStatusPlace{350, -300};
constexpr Vec2 kConfirmPlace{0, -300};
constexpr Vec2 kFirstPresetPlace{400, 50};
constexpr Vec2 kSecondPresetPlace{400, -50};

constexpr char kAccountField[] = "account";
constexpr char kPasswordField[] = "password";
constexpr char kTableField[] = "TableID";
constexpr char kMagnifyField[] = "MagnifyID";
constexpr char kSeatField[] = "SeatID";

// One row drives the whole life of an input: buildForm makes its caption and field, field finds it
// again by name, and onClickLogin saves its text under storeKey. Names must differ, since they are
// the only key for the lookup.
struct FormRow {
    const char* name;
    const char* storeKey;
    const char* caption;
    Vec2 captionPlace;
    const char* placeholder;
    Vec2 fieldPlace;
};

constexpr std::array<FormRow, 5> kFormRows{{
    {kAccountField, "from_id", "Account:", {-100, 0}, "enter account", {100, 0}},
    {kPasswordField, "from_token", "Password:", {-100, -80}, "enter password", {100, -80}},
    {kTableField, kStoredTableId, "TableID:", {-100, -160}, "enter table", {100, -160}},
    {kMagnifyField, kStoredTableMagnify, "Mangnify:", {-300, -240}, "enter magnify", {-100, -240}},
    {kSeatField, kStoredTableSeat, "Seat:", {100, -240}, "enter Seat", {250, -240}},
}};

constexpr char kPresetMagnify[] = "5";
constexpr char kConnectingStatus[] = "Login Success, Connect table.....";

// Offsets become positions by adding half the visible size: on a 1280 x 720 view the account field
// at {100, 0} lands on (740, 360). The text's z lies above the backdrop's, so the order in which
// nodes are added doesn't decide what covers what.
void Place(morva::Node& parent, std::shared_ptr<morva::Node> node, Vec2 offset) {
    const morva::Size screen = morva::Director::getInstance().getVisibleSize();
    node->setPosition(screen.width / 2 + offset.x, screen.height / 2 + offset.y);
    parent.addChild(std::move(node), kTextZ);
}

std::shared_ptr<morva::Label> AddLabel(morva::Node& parent, std::string text, const char* font, Vec2 offset) {
    auto label = morva::Label::createWithSystemFont(std::move(text), font, kLabelSize);
    Place(parent, label, offset);
    return label;
}

// The listener hears each phase of a touch, not just a finished press, so a handler that must run
// once per press has to pick its phase itself.
void AddButton(morva::Node& parent, Vec2 offset, std::function<void(morva::TouchPhase)> onTouch) {
    const std::string picture = std::string(variant::kResourceRoot) + "UI/Button_";
    const auto button =
        morva::ui::Button::create(picture + "Normal.png", picture + "Press.png", picture + "Disable.png");
    button->setTitleText("Confirm");
    button->addTouchEventListener(
        [onTouch = std::move(onTouch)](morva::ui::Widget&, morva::TouchPhase phase) { onTouch(phase); });
    Place(parent, button, offset);
}

}  // namespace

std::shared_ptr<LoginScene> LoginScene::addLayerTo(morva::Scene& scene) {
    auto layer = morva::createNode<LoginScene>();
    scene.addChild(layer);
    return layer;
}

std::shared_ptr<morva::Scene> LoginScene::createScene(const std::string& host, const std::string& port,
                                                      const std::string& userId, const std::string& token,
                                                      const std::string& versionCode, const std::string& deviceId,
                                                      const std::string& address, const std::string& vipLevel) {
    auto loginScene = morva::Scene::create();
    const auto loginLayer = addLayerTo(*loginScene);
    loginLayer->addChild(morva::LayerColor::create(morva::Color4B::of(morva::kBlack)), kBackdropZ);
    AddLabel(*loginLayer, "Velt login Loading", variant::kLoginFont, kTitlePlace);
    // Set before the login starts, because postStatus uses the label without checking that there
    // is one.
    loginLayer->m_status = AddLabel(*loginLayer, "output", variant::kLoginFont, kStatusPlace);

    NetworkTool::Active(host, port);
    NetworkTool& hub = *NetworkTool::getInstance();
    hub.SetUserInfo(versionCode, deviceId, address, vipLevel);
    // The bound handle is weak, so a login still under way doesn't keep the layer alive once the
    // scene lets go of it.
    hub.doVeltLogin(std::bind_front(&OnVeltLoginResult, loginLayer->handle()), userId, token);
    return loginScene;
}

std::shared_ptr<morva::Scene> LoginScene::createScene() {
    auto loginScene = morva::Scene::create();
    addLayerTo(*loginScene)->buildForm(*loginScene);
    return loginScene;
}

// The layer must already be in the scene: field, used below for the password, reaches the inputs
// through the layer's parent.
void LoginScene::buildForm(morva::Scene& scene) {
    AddLabel(scene, morva::Settings::text(kTestServerTitleSetting), variant::kLoginFormFont, kTitlePlace);
    for (const FormRow& row : kFormRows) {
        AddLabel(scene, row.caption, variant::kLoginFormFont, row.captionPlace);
        const auto input = morva::ui::TextField::create(row.placeholder, kFieldFont, kFieldSize);
        input->setName(row.name);
        Place(scene, input, row.fieldPlace);
    }
    // Has to follow the loop, which creates and names the field.
    field(kPasswordField).setPasswordEnabled(true);

    AddButton(scene, kConfirmPlace, std::bind_front(&LoginScene::onClickLogin, this));
    AddButton(scene, kFirstPresetPlace, std::bind_front(&LoginScene::FastLogin_1, this));
    AddButton(scene, kSecondPresetPlace, std::bind_front(&LoginScene::FastLogin_2, this));
    m_status = AddLabel(scene, "output", variant::kLoginFormFont, kStatusPlace);
}

// Dereferences what it finds, so it may be called only after buildForm and with a name from
// kFormRows.
morva::ui::TextField& LoginScene::field(const char* name) const {
    return *getParent()->getChildByName<morva::ui::TextField>(name);
}

// The phase can be ignored, as a repeated call just writes the same texts again.
void LoginScene::FastLogin_1(morva::TouchPhase /*phase*/) {
    quickFill(kFirstPresetSetting, "1");
}

void LoginScene::FastLogin_2(morva::TouchPhase /*phase*/) {
    quickFill(kSecondPresetSetting, "3");
}

// Only fills the form; nothing is stored or sent until it is confirmed. The preset is a prefix, so
// "game.preset1" reads "game.preset1.account" and "game.preset1.password". Both presets name the
// same table and differ in seat, 1 or 3.
void LoginScene::quickFill(const std::string& preset, const std::string& seat) {
    field(kAccountField).setString(morva::Settings::text(preset + ".account"));
    field(kPasswordField).setString(morva::Settings::text(preset + ".password"));
    field(kTableField).setString(variant::kDeveloperTableId);
    field(kMagnifyField).setString(kPresetMagnify);
    field(kSeatField).setString(seat);
}

void LoginScene::onClickLogin(morva::TouchPhase phase) {
    if (phase != morva::TouchPhase::Ended) {
        return;
    }
    // The login call below is given nothing but a callback, so the typed values are put into the
    // SDK's store before it starts.
    for (const FormRow& row : kFormRows) {
        orbeksdk31::OrbekStorage::userDefaultSave(row.storeKey, field(row.name).getString());
    }
    NetworkTool::Active("", "");
    NetworkTool::getInstance()->doFastLogin(std::bind_front(&OnLoginResult, handle()));
    m_status->setString("Login...Please Wait.");
}

// A failure ends the chain here: the table is not requested and the status line keeps its last
// text. The message box may be called from any thread, so it needs no task.
void LoginScene::OnVeltLoginResult(const Handle& layer, const std::string& result) {
    if (result != kRoadSucceeded) {
        MsgBoxSetErrCode(kErrorLoginFailed);
        return;
    }
    postStatus(layer, kConnectingStatus);
    NetworkTool::getInstance()->doVeltFastGame(std::bind_front(&OnConnectTableResult, layer));
}

void LoginScene::OnLoginResult(const Handle& layer, const std::string& result) {
    if (result != kRoadSucceeded) {
        // Unlike the other path, a refused login shows no box but goes back by AppGameOnBackVelt,
        // and does so only if this layer still exists when the task runs.
        morva::performOnMainThread([layer] {
            if (!layer.expired()) {
                AppGameOnBackVelt();
            }
        });
        return;
    }
    postStatus(layer, kConnectingStatus);
    NetworkTool::getInstance()->doConnectTable(std::bind_front(&OnConnectTableResult, layer));
}

void LoginScene::OnConnectTableResult(const Handle& layer, const std::string& result) {
    if (result == kRoadSucceeded) {
        postStatus(layer, "Connect table Success");
    } else {
        // The same code as for a refused login; only the status line tells that it was the table
        // that failed.
        MsgBoxSetErrCode(kErrorLoginFailed);
        postStatus(layer, "Connect table Fail");
    }
}

// The task keeps the bare pointer, so the text must outlive the call, as literals and constants
// do. The handle is locked inside the task, not before it, so the layer can't vanish between the
// check and the update.
void LoginScene::postStatus(const Handle& layer, const char* text) {
    morva::performOnMainThread([layer, text] {
        if (const auto alive = layer.lock()) {
            alive->m_status->setString(text);
        }
    });
}

void LoginScene::end() {
    if (morva::Node* loginScene = getParent()) {
        loginScene->removeFromParent();
    }
    // Uses no member, since the removal above may have released this layer.
    AppGame::End();
}

}  // namespace GAME_VARIANT
