/*
 * Moves named nodes along curves read from a file. load fills the table of animations, play picks
 * one and rewinds it, and step advances the time and writes the values to the descendants of
 * m_target, so play alone moves nothing.
 */
#include "platform/engine/ui/Timeline.h"

#include <algorithm>

#include "platform/engine/ContentFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"

namespace morva::ui {
namespace {

// Each value is set as it stands, not added to a rest pose. The node's present value is handed
// over as the fallback.
void applyCurves(const PoseCurves& curves, float time, Node& node) {
    node.setPosition(curves.x.at(time, node.getPosition().x), curves.y.at(time, node.getPosition().y));
    node.setRotation(curves.rotation.at(time, node.getRotation()));
    node.setScale(curves.scaleX.at(time, node.getScaleX()), curves.scaleY.at(time, node.getScaleY()));
    node.setOpacity(toChannel(curves.opacity.at(time, node.getOpacity())));
}

}  // namespace

std::shared_ptr<Timeline> Timeline::load(const std::string& file) {
    try {
        const json::Document root = readContentFile(file, "a timeline");
        auto timeline = std::make_shared<Timeline>();
        forEachMember(json::Member(root, "animations"), [&](const std::string& name, const json::Value& members) {
            Animation& animation = timeline->m_animations[name];
            animation.duration = json::FloatOr(members, "duration", 0);
            forEachMember(json::Member(members, "nodes"), [&](const std::string& node, const json::Value& curves) {
                animation.nodes[node] = PoseCurves::fromJson(curves);
            });
        });
        return timeline;
    } catch (const ContentError& error) {
        log("cannot load a timeline: %s", error.what());
        return nullptr;
    }
}

bool Timeline::play(std::string_view animation, bool loop) {
    const auto found = m_animations.find(animation);
    // An unknown name leaves the running animation as it is.
    if (found == m_animations.end()) {
        return false;
    }
    m_playing = &found->second;
    // Without a duration there is nothing to repeat, and fmod by 0 would give a time that is not a
    // number.
    m_loops = loop && m_playing->duration > 0;
    m_time = 0;
    return true;
}

float Timeline::step(float seconds) {
    if (m_playing == nullptr || m_target == nullptr) {
        return 0;
    }
    m_time += seconds;
    // With a duration of 2, a step of 1 from 1.5 gives 0.5 in a loop and 2 otherwise. At the end
    // the last values are written again at every step.
    m_time = m_loops ? std::fmod(m_time, m_playing->duration) : std::min(m_time, m_playing->duration);
    for (const auto& [name, curves] : m_playing->nodes) {
        // Looked up anew at each step, so nodes may come and go while the animation plays, and a
        // name that is not found is passed over.
        if (const auto node = m_target->findDescendant(name)) {
            applyCurves(curves, m_time, *node);
        }
    }
    return 0;
}

}  // namespace morva::ui
