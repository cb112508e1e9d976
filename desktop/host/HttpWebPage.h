#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/web/WebView.h"

namespace desktop {

// The desktop's browser: it really loads, over HTTP or from the resources, and keeps a history of what arrived.
// It draws nothing and runs no script.
class HttpWebPage final : public morva::WebPage {
public:
    explicit HttpWebPage(morva::WebView& view) : m_view(view) {}

    void load(morva::WebLoad load) override;
    void stopLoading() override { m_onOutcome.reset(); }
    void reload() override { go(0); }
    [[nodiscard]] bool canGo(int steps) const override;
    void go(int steps) override;
    void evaluateJS(const std::string& script) override;

private:
    using Outcome = std::function<void(bool hasArrived)>;

    void Navigate(const morva::WebLoad& load, const std::function<void()>& updateHistory);
    void Fetch(const morva::WebLoad& load);

    morva::WebView& m_view;
    std::vector<morva::WebLoad> m_history;
    int m_position = -1;
    std::shared_ptr<Outcome> m_onOutcome;  // of the latest load; dropping it abandons that load
};

}  // namespace desktop
