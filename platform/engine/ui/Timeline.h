#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/engine/actions/Action.h"
#include "platform/engine/actions/Curve.h"

namespace morva::ui {

// The named animations of a layout file (docs/formats.md). It is run as an action on the node whose descendants it
// moves, and stands still until one of them is played.
class Timeline : public Action {
public:
    // Null, with a log line, when the file is missing or faulty.
    [[nodiscard]] static std::shared_ptr<Timeline> load(const std::string& file);

    // False when there is no such animation.
    bool play(std::string_view animation, bool loop);

    void start(Node& target) override { m_target = &target; }
    float step(float seconds) override;
    [[nodiscard]] bool isDone() const override { return false; }

private:
    struct Animation {
        float duration = 0;
        std::map<std::string, PoseCurves> nodes;
    };

    std::map<std::string, Animation, std::less<>> m_animations;
    const Animation* m_playing = nullptr;
    Node* m_target = nullptr;
    float m_time = 0;
    bool m_loops = false;
};

}  // namespace morva::ui
