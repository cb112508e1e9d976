/*
 * Loads a mesh from a model's JSON and draws it as flat-shaded triangles. Each draw first places
 * all vertices, then sorts the triangles by depth, then shades and emits them; the sort and
 * shadeOf both read the placed positions, so the placing has to come first.
 */
#include "platform/engine/model/Sprite3D.h"

#include <algorithm>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/graphics/DrawList.h"
#include "platform/engine/graphics/TextureCache.h"
#include "platform/json/Json.h"

namespace morva {
namespace {

// The brightness of a face that is seen edge on.
constexpr float kAmbientLight = 0.4F;

}  // namespace

std::shared_ptr<Sprite3D> Sprite3D::create(const std::string& modelFile) {
    auto sprite = createNode<Sprite3D>();
    if (!sprite->load(modelFile)) {
        log("cannot load the model %s: it is missing, or no valid mesh", modelFile.c_str());
        return nullptr;
    }
    return sprite;
}

bool Sprite3D::load(const std::string& modelFile) {
    const std::optional<json::Document> model =
        json::Parse(FileUtils::getInstance()->getStringFromFile(modelFile, contentBound("a model")));
    if (!model) {
        return false;
    }
    for (const json::Value& vertex : json::Elements(json::Member(*model, "vertices"))) {
        const auto number = [&](std::size_t index) { return json::FloatOr(json::Element(vertex, index), 0); };
        m_vertices.push_back({{number(0), number(1), number(2)}, {number(3), number(4)}});
    }
    for (const json::Value& corners : json::Elements(json::Member(*model, "triangles"))) {
        Triangle& triangle = m_triangles.emplace_back();
        for (std::size_t corner = 0; corner < triangle.size(); ++corner) {
            // A missing corner becomes -1, which the cast turns into the largest index, so the one
            // test below refuses it along with negative and too large ones. The vertices must be
            // loaded by now.
            triangle[corner] = static_cast<std::size_t>(json::IntOr(json::Element(corners, corner), -1));
            if (triangle[corner] >= m_vertices.size()) {
                return false;
            }
        }
    }
    return !m_triangles.empty();
}

void Sprite3D::setTexture(const std::string& imageFile) {
    m_texture = TextureCache::getInstance().addImage(imageFile);
}

void Sprite3D::setRotation3D(Vec3 degrees) {
    m_rotationX = degrees.x;
    m_rotationY = degrees.y;
    setRotation(degrees.z);
}

// The light comes from the viewer.
Color4B Sprite3D::shadeOf(const Triangle& triangle) const {
    const Vec3 first = m_vertices[triangle[1]].placed - m_vertices[triangle[0]].placed;
    const Vec3 second = m_vertices[triangle[2]].placed - m_vertices[triangle[0]].placed;
    const Vec3 normal = first.cross(second);
    const float facing = std::abs(normal.z) / normal.length();
    // A face at facing 0.5 gets 0.4 + 0.6 * 0.5 = 0.7 of full brightness, whichever side is seen.
    // A triangle without area gives NaN, which fails the comparison and takes full brightness, so
    // that no NaN is cast to an integer.
    const auto level = static_cast<std::uint8_t>(kOpaque * (facing < 1 ? std::lerp(kAmbientLight, 1.0F, facing) : 1));
    return Color4B::of({level, level, level});
}

void Sprite3D::draw(DrawList& list, const Placement& placement) {
    const Turn posed(m_pose.rotation);
    // The turn about z stays 0 here, because setRotation3D hands it to the node's own rotation.
    const Turn tilted({m_rotationX, m_rotationY, 0});
    for (MeshVertex& vertex : m_vertices) {
        // The pose's shift is added before the tilt, so an animated movement turns along with the
        // model.
        vertex.placed = tilted.apply(posed.apply(vertex.position) + m_pose.position);
    }
    // Larger z is nearer to the viewer, so ascending order puts the farthest first. The sum of the
    // corners sorts just as their mean would.
    std::ranges::sort(m_triangles, {}, [&](const Triangle& triangle) {
        const float depth =
            m_vertices[triangle[0]].placed.z + m_vertices[triangle[1]].placed.z + m_vertices[triangle[2]].placed.z;
        // NaN compares with nothing, which would break the strict order that the sort relies on.
        return std::isnan(depth) ? 0 : depth;
    });
    for (const Triangle& triangle : m_triangles) {
        const Color4B color = placement.tint * shadeOf(triangle);
        std::array<Vertex, 3> corners;
        std::ranges::transform(triangle, corners.begin(), [&](std::size_t index) {
            const MeshVertex& vertex = m_vertices[index];
            return Vertex{placement.transform.apply({vertex.placed.x, vertex.placed.y}), color, vertex.texCoord};
        });
        list.addTriangle(m_texture, m_blendMode, corners);
    }
}

}  // namespace morva
