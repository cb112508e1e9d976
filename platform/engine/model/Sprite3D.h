#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Node.h"
#include "platform/engine/graphics/Texture.h"
#include "platform/engine/model/Space.h"

namespace morva {

// A rigid triangle mesh from a model file (docs/formats.md), shaded flat and drawn from back to front in parallel
// projection.
class Sprite3D : public Node {
public:
    // Where an animation has put the mesh within the node.
    struct Pose {
        Vec3 position;
        Vec3 rotation;
    };

    // Null, with a log line, when the file is missing or faulty.
    [[nodiscard]] static std::shared_ptr<Sprite3D> create(const std::string& modelFile);

    // A file that cannot be read leaves the model in its plain colour.
    void setTexture(const std::string& imageFile);
    void setBlendMode(BlendMode mode) { m_blendMode = mode; }
    // Degrees about x, then y, then z; the last is the node's rotation.
    void setRotation3D(Vec3 degrees);
    [[nodiscard]] Vec3 getRotation3D() const { return {m_rotationX, m_rotationY, getRotation()}; }
    void setPose(const Pose& pose) { m_pose = pose; }
    [[nodiscard]] const Pose& getPose() const { return m_pose; }

protected:
    void draw(DrawList& list, const Placement& placement) override;

private:
    struct MeshVertex {
        Vec3 position;
        Vec2 texCoord;
        Vec3 placed;  // in the latest draw
    };
    using Triangle = std::array<std::size_t, 3>;

    [[nodiscard]] bool load(const std::string& modelFile);
    [[nodiscard]] Color4B shadeOf(const Triangle& triangle) const;

    std::vector<MeshVertex> m_vertices;
    std::vector<Triangle> m_triangles;
    std::shared_ptr<Texture> m_texture;
    BlendMode m_blendMode = BlendMode::Alpha;
    float m_rotationX = 0;
    float m_rotationY = 0;
    Pose m_pose;
};

}  // namespace morva
