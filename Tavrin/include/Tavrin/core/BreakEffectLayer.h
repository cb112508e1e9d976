#pragma once

#include <memory>
#include <vector>

#include "platform/engine/BreakSprite.h"
#include "platform/engine/Layer.h"
#include "platform/engine/RenderTexture.h"

namespace Tavrin {

// Shatters the screen: it takes a picture of the display nodes and lets the pieces fall. Hiding those nodes meanwhile
// is up to the scripts; the layer shows them again at the end.
class BreakEffectLayer final : public morva::Layer {
public:
    [[nodiscard]] static std::shared_ptr<BreakEffectLayer> create() { return morva::createNode<BreakEffectLayer>(); }
    bool init() override;

    void SetParentFromLua(morva::Node& parent) { parent.addChild(shared_from_this()); }
    void AddChildFromLua(std::shared_ptr<morva::Node> child) { addChild(std::move(child)); }
    void SetDisplayNodeFromLua(std::shared_ptr<morva::Node> node) { m_displayNodes.push_back(std::move(node)); }
    void SetBreakDuration(float seconds) { m_duration = seconds; }
    // The pieces' vertical acceleration, in points per second squared.
    void SetDft_ay(float acceleration) { m_acceleration = acceleration; }

    // The picture is taken when the layer is next drawn. Does nothing during a break.
    void StartBreakWinodw();
    void EndBreakWinodw(float seconds);
    [[nodiscard]] bool isScreenEffectRunning() const { return m_isBreaking; }

    void visit(morva::DrawList& list, const morva::Placement& parent) override;

    static void RegisterLua();

private:
    static constexpr float kDefaultDuration = 2;
    static constexpr float kDefaultAcceleration = -600;

    std::shared_ptr<morva::RenderTexture> m_picture;
    std::shared_ptr<morva::BreakSprite> m_pieces;  // made by the first break
    std::vector<std::shared_ptr<morva::Node>> m_displayNodes;
    morva::Vec2 m_crackPoint;
    float m_duration = kDefaultDuration;
    float m_acceleration = kDefaultAcceleration;
    bool m_isBreaking = false;
    bool m_isCapturePending = false;
};

}  // namespace Tavrin
