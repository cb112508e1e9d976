#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/engine/ui/Widgets.h"

namespace Pembry {

// What the pre-patch scene shows: an animation, a loading bar and its text.
// Whatever the layout lacks is left out, because only patching can mend it.
class PatchView final : public morva::Node {
public:
    bool init() override;
    void SetLoadingPercent(const std::string& text, float percent);
    // Between tries: the text counts down, and the bar keeps what was reached.
    void ShowWait(std::chrono::seconds left);
    // As at the first try, while a step before the download is under way.
    void ShowStart();

private:
    void SetUpLoadingBar(morva::Node& holder);

    std::shared_ptr<morva::ui::Text> m_progressText;
    std::shared_ptr<morva::ui::LoadingBar> m_loadingBar;
};

}  // namespace Pembry
