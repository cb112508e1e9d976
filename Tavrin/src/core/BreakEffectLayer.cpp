#include "Tavrin/core/BreakEffectLayer.h"

#include <utility>

#include "platform/engine/Director.h"

namespace Tavrin {
namespace {

constexpr int kPiecesZOrder = 9999;
constexpr float kSecondsAfterBreak = 0.5F;

}  // namespace

bool BreakEffectLayer::init() {
    morva::Image::setPvrImagesHavePremultipliedAlpha(true);
    const morva::Size size = morva::Director::getInstance().getVisibleSize();
    m_picture = morva::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    return Layer::init();
}

void BreakEffectLayer::StartBreakWinodw() {
    if (m_isBreaking) {
        return;
    }
    if (!m_pieces) {
        m_pieces = morva::BreakSprite::create(m_picture->getTexture());
        m_pieces->setVisible(false);
        addChild(m_pieces, kPiecesZOrder);
    }
    m_isBreaking = m_isCapturePending = true;
    m_crackPoint = morva::Director::getInstance().getVisibleSize().center();
}

void BreakEffectLayer::visit(morva::DrawList& list, const morva::Placement& parent) {
    // Cleared first, because a display node may hold this layer and so visit it again.
    if (std::exchange(m_isCapturePending, false)) {
        m_picture->capture(m_displayNodes);
        m_pieces->setVisible(true);
        m_pieces->crack(m_crackPoint, m_duration, m_acceleration);
        scheduleOnce("end", m_duration + kSecondsAfterBreak, [this](float seconds) { EndBreakWinodw(seconds); });
    }
    Layer::visit(list, parent);
}

void BreakEffectLayer::EndBreakWinodw(float) {
    if (m_pieces) {
        m_pieces->cleanup();
        m_pieces->setVisible(false);
    }
    m_isBreaking = m_isCapturePending = false;
    setVisible(true);
    for (const auto& node : m_displayNodes) {
        node->setVisible(true);
    }
}

}  // namespace Tavrin
