#pragma once

#include <memory>
#include <string>

#include "platform/engine/ui/Widgets.h"

namespace Pembry {

// What the pre-patch scene shows: an animation, a loading bar and its text. A patched copy of the layout wins.
// Whatever the layout lacks is left out, because only patching can mend it.
class PatchView final : public morva::Node {
public:
    // An empty version leaves the layout's own text.
    explicit PatchView(std::string version) : m_version(std::move(version)) {}

    bool init() override;
    void SetLoadingPercent(const std::string& text, float percent);

private:
    void SetUpLoadingBar(morva::Node& holder);

    std::string m_version;
    std::shared_ptr<morva::ui::Text> m_progressText;
    std::shared_ptr<morva::ui::LoadingBar> m_loadingBar;
};

}  // namespace Pembry
