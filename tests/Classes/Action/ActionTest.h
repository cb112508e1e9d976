/*
 * Prepares tests of the animation layer: a scene with an empty layer, a group of art built on
 * demand, and helpers that start actions, step them frame by frame and read back positions and
 * sprites. A test fills m_art first, then calls Start, which loads the group, then Tick or Trace.
 * Fault reports gather in the fixture, and those not taken fail the test at its end.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "Classes/Action/ktaction.h"
#include "desktop/sample/Group.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Sprite.h"
#include "tests/support/EngineTest.h"

namespace test {

inline sample::Canvas Square(int side, sample::Color color = sample::kWhite) {
    sample::Canvas canvas(side, side);
    canvas.Fill(color);
    return canvas;
}

// The animation layer over a running scene, with a group to fill. A fault report that a test does not take fails it.
class ActionTest : public EngineTest {
protected:
    ActionTest() {
        RunEmptyScene()->addChild(m_layer);
        ActionInit(m_layer);
        // Keeps what follows the first line of a report: "a\nb" becomes "b". Without a line break,
        // npos + 1 wraps to 0 and the whole text stays.
        UtilsSetReportSink(
            [this](const std::string& report) { m_reports.push_back(report.substr(report.find('\n') + 1)); });
    }

    // The sink holds a pointer to this fixture and must be cleared before m_reports is destroyed.
    // The other settings are global and would reach into the next test.
    ~ActionTest() override {
        EXPECT_THAT(m_reports, testing::IsEmpty());
        UtilsSetReportSink({});
        ActionSetSoundPlayFunction({});
        ActionSetFreeSprite(false);
        ActionInit(nullptr);
        m_group.vUnload();
    }

    void Write(std::string_view name, const sample::Bytes& bytes) const {
        WriteResource(name, std::string(bytes.begin(), bytes.end()));
    }

    void Load(const sample::Bytes& rom) {
        Write("rom/Test.rom", rom);
        m_group.vLoad("rom/Test.rom");
    }

    // Loads m_art on first use.
    const ActionGroupClass* Art() {
        // The art is built once, so later changes to m_art have no effect. A group that a test has
        // loaded itself is kept.
        if (!m_group.IsLoaded()) {
            Load(m_art.Build());
        }
        return &m_group;
    }

    int Start(std::string_view name, EndType endType = EndType::Loop, float x = 100, float y = 200, bool face = false) {
        const int handle = ktaction_iUse(ActionPool::High);
        ktaction_iActiveXY(handle, x, y, Art(), name, face, 0, endType, 1);
        return handle;
    }

    static void Tick(int count = 1) {
        for (int tick = 0; tick < count; ++tick) {
            ktaction_iProcess(kFrameSeconds);
        }
    }

    // What the query answers after each of so many ticks.
    template <typename Query>
    static auto Trace(int ticks, int handle, Query query) {
        // Ticks before it asks, so the first value is that after one tick, not the starting one.
        // The query must return by value.
        std::vector<decltype(query(handle))> values;
        for (int tick = 0; tick < ticks; ++tick) {
            Tick();
            values.push_back(query(handle));
        }
        return values;
    }

    static morva::Vec2 Position(int handle) {
        morva::Vec2 position;
        ktaction_vGetXY(handle, position.x, position.y);
        return position;
    }

    // From back to front.
    [[nodiscard]] std::vector<const morva::Sprite*> VisibleSprites() const {
        // The pointers are borrowed from the layer and hold only as long as it keeps the sprites.
        std::vector<const morva::Sprite*> sprites;
        for (const auto& child : m_layer->getChildren()) {
            if (const auto* sprite = dynamic_cast<const morva::Sprite*>(child.get());
                sprite != nullptr && sprite->isVisible()) {
                sprites.push_back(sprite);
            }
        }
        return sprites;
    }

    // Their texts, without the place.
    // Each call starts the counts of repeated reports afresh.
    std::vector<std::string> TakeReports() {
        UtilsForgetReports();
        return std::exchange(m_reports, {});
    }

    std::shared_ptr<morva::Layer> m_layer = morva::Layer::create();
    sample::Group m_art;
    ActionGroupClass m_group;

private:
    std::vector<std::string> m_reports;
};

// Allows less than 0.001 on each axis: 100.0004 matches 100, 100.002 does not.
MATCHER_P2(IsAt, x, y, "") {
    *result_listener << "at " << arg.x << ", " << arg.y;
    return std::abs(arg.x - x) < 1e-3 && std::abs(arg.y - y) < 1e-3;
}

}  // namespace test
