#include "prepatch/PatchView.h"

#include "Tavrin/core/TempPatchScene.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Timeline.h"
#include "prepatch/BaseDownloadMgr.h"

namespace Pembry {

bool PatchView::init() {
    const auto root = Tavrin::LoadPatchLayout();
    if (!root) {
        return true;
    }
    if (const auto holder = root->findDescendant("n_loadingBar")) {
        SetUpLoadingBar(*holder);
    }
    m_progressText = root->findDescendant<morva::ui::Text>("txt_progress");
    ShowStart();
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

void PatchView::ShowWait(std::chrono::seconds left) {
    if (m_progressText) {
        m_progressText->setString(morva::formatText("Trying again in %lld s", static_cast<long long>(left.count())));
    }
}

void PatchView::ShowStart() {
    SetLoadingPercent(BaseDownloadMgr::ProgressText(0), 0);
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
