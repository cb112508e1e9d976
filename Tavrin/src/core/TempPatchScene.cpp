#include "Tavrin/core/TempPatchScene.h"

#include "Tavrin/device/DeviceUtility.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/json/Json.h"

namespace Tavrin {
namespace {

constexpr char kFolder[] = "TavrinResource/TavrinPatchScene";
constexpr char kLayout[] = "TavrinResource/TavrinPatchScene/PatchView.csb";

bool HasMarketingChannel() {
    const auto settings = ReadLaunchSettings();
    return settings && json::Has(*settings, "MARKETING_CHANNEL");
}

void SetText(const morva::Node& view, std::string_view name, std::string_view text) {
    if (const auto label = view.findDescendant<morva::ui::Text>(name)) {
        label->setString(text);
    }
}

}  // namespace

std::shared_ptr<morva::Node> LoadPatchLayout() {
    morva::FileUtils* files = morva::FileUtils::getInstance();
    const std::string layout = files->fullPathForFilename(kLayout);
    files->addSearchPath(kFolder, true);
    files->addSearchPath(files->getWritablePath() + kFolder, true);
    auto view = layout.empty() ? nullptr : morva::ui::loadLayout(layout);
    if (!view) {
        return nullptr;
    }

    const morva::Director& director = morva::Director::getInstance();
    view->setVisible(true);
    view->setPosition(director.getVisibleOrigin() + director.getVisibleSize().center());
    view->setAnchorPoint({});
    if (const auto root = view->getChildByName("UI_Root")) {
        root->setContentSize(director.getVisibleSize());
    }
    if (HasMarketingChannel()) {
        SetText(*view, "txt_ver", "v" + DeviceCross::GetVersion());
    }
    return view;
}

void openTempPathcScene(morva::Node& scene) {
    if (const auto view = LoadPatchLayout()) {
        // As the pre-patch scene's text ends.
        SetText(*view, "txt_progress", "100.0%");
        scene.addChild(view, scene.getLocalZOrder(), kTempPatchNodeName);
    }
}

}  // namespace Tavrin
