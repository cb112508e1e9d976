/*
 * Writes generated text, pictures, sounds, layouts, skeletons and sprite sheets below the sample
 * folder, and collects asset groups to be written last. The single-file writers end in WriteText,
 * which adds the variant's root and reports failures. Groups stay in two maps keyed by their path
 * until Finish builds them, so Finish has to follow the last change to a group.
 */
#include "desktop/sample/Content.h"

#include <fstream>
#include <stdexcept>

#include "platform/engine/graphics/Image.h"

namespace sample {
namespace {

// Replaces the extension: "box/Box.csb" with the suffix "_0" becomes "box/Box_0.png".
std::string PngBeside(std::string_view path, const std::string& suffix = {}) {
    return std::filesystem::path(path).replace_extension().string() + suffix + ".png";
}

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename();
}

}  // namespace

Content::Content(const std::filesystem::path& sampleFolder, Variant variant)
    : m_sampleFolder(sampleFolder), m_variant(variant) {}

std::string Content::Root() const {
    if (!m_variant) {
        return {};
    }
    return IsSecond() ? "VarnelTessaro/" : "Varnel/";
}

// The first call for a name creates the group and later calls return the same one. Map entries do
// not move, so the reference outlives further additions.
Group& Content::Rom(std::string_view fileName) {
    return m_groups["rom/" + std::string(fileName)];
}

Group& Content::LocalizedRom(std::string_view fileName) {
    return m_localizedGroups["rom/" + std::string(fileName)];
}

void Content::WriteFile(std::string_view path, std::span<const std::uint8_t> bytes) const {
    WriteText(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// Replaces an existing file and creates its folders first. The path has to be relative, since an
// absolute one would discard the folders in front of it.
void Content::WriteText(std::string_view path, std::string_view text) const {
    const std::filesystem::path target = m_sampleFolder / Root() / path;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream file(target, std::ios::binary);
    // The flush pushes buffered bytes out before the test, so a failure at that point still
    // throws.
    if (!(file << text << std::flush)) {
        throw std::runtime_error("cannot write " + target.string());
    }
}

void Content::WritePng(std::string_view path, const Canvas& canvas) const {
    WriteFile(path, EncodePng(canvas));
}

void Content::WriteSound(std::string_view path, const std::vector<Tone>& tones) const {
    WriteFile(path, Synthesize(tones));
}

void Content::WriteLayout(std::string_view path, const Widget& root) const {
    int pictures = 0;
    // Called by ToJson for each canvas it meets; the shared counter gives the files the endings
    // _0, _1 and so on. The layout gets the bare file name because the picture lies in the same
    // folder.
    const auto store = [&](const Canvas& canvas) {
        const std::string file = PngBeside(path, "_" + std::to_string(pictures++));
        WritePng(file, canvas);
        return FileNameOf(file);
    };
    WriteText(path, json::Write(root.ToJson(store)));
}

void Content::WriteSkeleton(std::string_view skeletonPath, std::string_view atlasPath, const Skeleton& skeleton) const {
    const Atlas atlas(skeleton.pictures);
    const std::string image = PngBeside(atlasPath);
    WritePng(image, atlas.Image());
    WriteText(atlasPath, atlas.SkeletonAtlas(FileNameOf(image)));
    WriteText(skeletonPath, json::Write(ToJson(skeleton)));
}

void Content::WriteSpriteSheet(std::string_view path, const NamedPictures& frames) const {
    const Atlas atlas(frames);
    WritePng(PngBeside(path), atlas.Image());
    WriteText(path, atlas.SpriteSheet());
}

void Content::Finish() {
    for (auto& [path, group] : m_groups) {
        WriteFile(path, group.Build());
    }
    for (auto& [path, group] : m_localizedGroups) {
        // Built once, so the copies in all language folders have the same bytes.
        const Bytes bytes = group.Build();
        for (const std::string_view language : kLanguages) {
            WriteFile(std::string(language) + "/" + path, bytes);
        }
    }
}

Bytes EncodePng(const Canvas& canvas) {
    // value() throws if no image can be made from the pixels.
    return morva::Image::fromRgba(canvas.Bytes(), canvas.Width(), canvas.Height()).value().encodePng();
}

}  // namespace sample
