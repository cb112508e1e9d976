#include "prepatch/PatchView.h"

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/Timeline.h"

namespace Pembry {
namespace {

constexpr char kFolder[] = "TavrinResource/TavrinPatchScene";

}  // namespace

bool PatchView::init() {
    auto* files = morva::FileUtils::getInstance();
    files->addSearchPath(kFolder, true);
    files->addSearchPath(files->getWritablePath() + kFolder, true);

    const auto root = morva::ui::loadLayout(std::string(kFolder) + "/PatchView.csb");
    if (!root) {
        return true;
    }
    const auto* director = morva::Director::getInstance();
    const morva::Size visible = director->getVisibleSize();
    root->setVisible(true);
    root->setAnchorPoint({});
    root->setPosition(director->getVisibleOrigin() + morva::Vec2{visible.width / 2, visible.height / 2});
    if (const auto panel = root->getChildByName("UI_Root")) {
        panel->setContentSize(visible);
    }
    if (const auto holder = root->findDescendant("n_loadingBar")) {
        SetUpLoadingBar(*holder);
    }
    if (const auto label = root->findDescendant<morva::ui::Text>("txt_ver"); label && !m_version.empty()) {
        label->setString("v" + m_version);
    }
    m_progressText = root->findDescendant<morva::ui::Text>("txt_progress");
    SetLoadingPercent("Loading...0%", 0);
    addChild(root);
    return true;
}

void PatchView::SetUpLoadingBar(morva::Node& holder) {
    if (const auto timeline = morva::ui::Timeline::load("loadingBar/Loading_loadbar.csb")) {
        holder.runAction(timeline);
        timeline->play("loadingAction", true);
    }
    m_loadingBar = holder.findDescendant<morva::ui::LoadingBar>("lb_progress_1");
    if (m_loadingBar) {
        m_loadingBar->setTouchEnabled(false);
    }
}

void PatchView::SetLoadingPercent(const std::string& text, float percent) {
    if (m_progressText) {
        m_progressText->setString(text);
    }
    if (m_loadingBar) {
        m_loadingBar->setPercent(percent);
    }
}

}  // namespace Pembry
