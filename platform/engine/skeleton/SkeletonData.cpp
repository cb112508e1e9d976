/*
 * Builds the shared data of a skeleton from two files. The atlas is read first, as slots and skins
 * copy their pictures from it; then come the bones, the slots, and last the skins and animations,
 * since each step looks up names that an earlier one added. Names become indices here, so that
 * posing and drawing need no lookups. The helpers report faulty content by throwing ContentError,
 * and load turns it into a log line and null.
 */
#include "platform/engine/skeleton/SkeletonData.h"

#include <algorithm>

#include "platform/engine/ContentFile.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/graphics/TextureCache.h"

namespace morva {
namespace {

using Atlas = std::map<std::string, SpriteFrame>;

// The texture is kept by no key, so that it goes with the last user of the skeleton.
Atlas readAtlas(const std::string& file) {
    const json::Document root = readContentFile(file, "an atlas");
    const std::string imageFile = resolveBeside(file, json::TextOr(root, "image", ""));
    const std::string path = FileUtils::getInstance()->fullPathForFilename(imageFile);
    if (path.empty()) {
        throw ContentError("the atlas " + file + " names the image \"" + imageFile + "\", and there is no such file");
    }
    // Builds the error without throwing it, so that every failure below names both the atlas and
    // its image.
    const auto refuse = [&](const char* what, const std::string& refusal) {
        return ContentError("the atlas " + file + " names the image \"" + imageFile + "\", which cannot be " + what +
                            ": " + refusal);
    };
    const OwnFile read = FileUtils::getInstance()->readWithCause(path, pictureBound());
    if (read.state != OwnFileState::Whole) {
        throw refuse("read", read.cause);
    }
    const std::span<const std::uint8_t> encoded(reinterpret_cast<const std::uint8_t*>(read.bytes.data()),
                                                read.bytes.size());
    // Counted with the textures that the cache holds, and measured before it is decoded.
    TextureCache& cache = TextureCache::getInstance();
    // Asked before decoding, so that a picture with no room costs no memory for its pixels.
    if (const std::optional<std::string> refusal = cache.refusalOf(encoded)) {
        throw refuse("held", *refusal);
    }
    std::string refusal;
    std::optional<Image> image = Image::decode(encoded, &refusal);
    if (!image) {
        throw refuse("decoded", refusal);
    }
    // The regions share this texture, and it lives as long as a frame made from it does.
    const auto texture = cache.addUnkeyed(std::move(*image), &refusal);
    if (!texture) {
        throw refuse("held", refusal);
    }
    Atlas atlas;
    forEachMember(json::Member(root, "regions"), [&](const std::string& name, const json::Value& numbers) {
        // A number that is missing from a region counts as 0.
        const auto number = [&](std::size_t index) { return json::FloatOr(json::Element(numbers, index), 0); };
        atlas[name] = SpriteFrame::part(texture, {number(0), number(1), number(2), number(3)});
    });
    return atlas;
}

// The result points into the atlas, which is gone after the load, so callers copy the frame.
const SpriteFrame& regionOf(const Atlas& atlas, const std::string& name) {
    const auto found = atlas.find(name);
    if (found == atlas.end()) {
        throw ContentError("there is no region \"" + name + '"');
    }
    return found->second;
}

// Searches from the front, so the first of several items with the same name is found. The kind
// serves only the error message.
template <typename Named>
std::size_t indexOf(const std::vector<Named>& items, const std::string& name, const std::string& kind) {
    const auto found = std::ranges::find(items, name, &Named::name);
    if (found == items.end()) {
        throw ContentError("there is no " + kind + " \"" + name + '"');
    }
    return found - items.begin();
}

// The scale defaults to 1, as 0 would make the picture or bone vanish. Opacity is not read and
// keeps its default.
BonePose readPose(const json::Value& members) {
    return {readPair(members, "x", "y", {}), json::FloatOr(members, "rotation", 0),
            readPair(members, "scaleX", "scaleY", {1, 1})};
}

void addBone(SkeletonData& data, const json::Value& members) {
    SkeletonData::Bone bone{.name = json::TextOr(members, "name", ""), .rest = readPose(members)};
    if (const std::string parent = json::TextOr(members, "parent", ""); !parent.empty()) {
        // The bone itself is not in the list yet, so it can name neither itself nor a later bone.
        // This rules out cycles and gives the order that posing relies on.
        bone.parent = indexOf(data.bones, parent, "earlier bone");
    }
    data.bones.push_back(std::move(bone));
}

void addSlot(SkeletonData& data, const json::Value& members, const Atlas& atlas) {
    data.slots.push_back({json::TextOr(members, "name", ""),
                          indexOf(data.bones, json::TextOr(members, "bone", ""), "bone"),
                          readPose(members).toTransform(), readColor(members, "color", kUntinted),
                          json::BoolOr(members, "additive", false) ? BlendMode::Additive : BlendMode::Alpha});
    // Added together with the slot, so that the picture has the slot's index. Each slot therefore
    // needs a region that exists.
    data.defaultSkin.push_back(regionOf(atlas, json::TextOr(members, "region", "")));
}

void addSkin(SkeletonData& data, const std::string& name, const json::Value& members, const Atlas& atlas) {
    // A skin starts as a copy of the default one and lists only what differs. With three slots and
    // a skin that names the second, pictures 0 and 2 stay the default ones. The slots must be
    // complete by now, or the copy would be too short.
    SkeletonData::Skin& skin = data.skins[name] = data.defaultSkin;
    forEachMember(members, [&](const std::string& slot, const json::Value& region) {
        skin[indexOf(data.slots, slot, "slot")] = regionOf(atlas, json::TextOr(region, ""));
    });
}

void addAnimation(SkeletonData& data, const std::string& name, const json::Value& members) {
    // A negative duration becomes 0, which is played as a single held pose.
    SkeletonData::Animation animation{name, std::max(json::FloatOr(members, "duration", 0), 0.0F)};
    // Bones that the animation does not name get default curves, so that the list can be read with
    // any bone's index.
    animation.bones.resize(data.bones.size());
    forEachMember(json::Member(members, "bones"), [&](const std::string& bone, const json::Value& curves) {
        animation.bones[indexOf(data.bones, bone, "bone")] = PoseCurves::fromJson(curves);
    });
    for (const json::Value& event : json::Elements(json::Member(members, "events"))) {
        animation.events.push_back({json::FloatOr(event, "time", 0), json::TextOr(event, "name", "")});
    }
    // Playback walks through the events with one index and needs them in order of time. The sort
    // is stable, so events at the same time keep their order in the file.
    std::ranges::stable_sort(animation.events, {}, &SkeletonData::Event::time);
    data.animations[name] = std::move(animation);
}

}  // namespace

std::shared_ptr<const SkeletonData> SkeletonData::load(const std::string& skeletonFile, const std::string& atlasFile,
                                                       float scale) {
    try {
        const json::Document root = readContentFile(skeletonFile, "a skeleton");
        const Atlas atlas = readAtlas(atlasFile);
        // Filled as a local value, so a load that fails halfway hands out nothing. It becomes
        // const when it is complete.
        SkeletonData data{.scale = scale};
        for (const json::Value& bone : json::Elements(json::Member(root, "bones"))) {
            addBone(data, bone);
        }
        for (const json::Value& slot : json::Elements(json::Member(root, "slots"))) {
            addSlot(data, slot, atlas);
        }
        forEachMember(json::Member(root, "skins"),
                      [&](const std::string& name, const json::Value& skin) { addSkin(data, name, skin, atlas); });
        forEachMember(json::Member(root, "animations"),
                      [&](const std::string& name, const json::Value& members) { addAnimation(data, name, members); });
        return std::make_shared<const SkeletonData>(std::move(data));
    } catch (const ContentError& error) {
        log("cannot load the skeleton %s: %s", skeletonFile.c_str(), error.what());
        return nullptr;
    }
}

// The index also fits any list that is kept parallel to the bones, such as the posed bones of a
// node.
std::optional<std::size_t> SkeletonData::findBone(std::string_view name) const {
    const auto found = std::ranges::find(bones, name, &Bone::name);
    return found == bones.end() ? std::nullopt : std::optional<std::size_t>(found - bones.begin());
}

}  // namespace morva
