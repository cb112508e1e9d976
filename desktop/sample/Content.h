#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/sample/Canvas.h"
#include "desktop/sample/Group.h"
#include "desktop/sample/Layout.h"
#include "desktop/sample/Skeleton.h"
#include "desktop/sample/Sound.h"

namespace sample {

enum class Variant { First, Second };

// The language folders below a variant's root.
inline constexpr std::array<std::string_view, 4> kLanguages = {"cn", "en", "kh", "th"};

// The generated files of one game variant. Each file of content/ adds what its module loads, and several may add to
// one group. Paths count from the variant's root folder. A file that cannot be written throws std::runtime_error.
class Content {
public:
    Content(const std::filesystem::path& sampleFolder, Variant variant);
    // For files that belong to no game. Their paths count from the sample folder.
    explicit Content(const std::filesystem::path& sampleFolder) : m_sampleFolder(sampleFolder) {}

    [[nodiscard]] bool IsSecond() const { return m_variant == Variant::Second; }
    // "Varnel/" or "VarnelTessaro/"; empty outside the games.
    [[nodiscard]] std::string Root() const;

    // rom/<fileName>
    [[nodiscard]] Group& Rom(std::string_view fileName);
    // <language>/rom/<fileName>, the same in every language.
    [[nodiscard]] Group& LocalizedRom(std::string_view fileName);

    void WriteFile(std::string_view path, std::span<const std::uint8_t> bytes) const;
    void WriteText(std::string_view path, std::string_view text) const;
    void WritePng(std::string_view path, const Canvas& canvas) const;
    void WriteSound(std::string_view path, const std::vector<Tone>& tones) const;
    // These three also write their pictures, into the same folder.
    void WriteLayout(std::string_view path, const Widget& root) const;
    void WriteSkeleton(std::string_view skeletonPath, std::string_view atlasPath, const Skeleton& skeleton) const;
    void WriteSpriteSheet(std::string_view path, const NamedPictures& frames) const;

    // Writes the groups, once everybody has added to them.
    void Finish();

private:
    std::filesystem::path m_sampleFolder;
    std::optional<Variant> m_variant;
    std::map<std::string, Group> m_groups;
    std::map<std::string, Group> m_localizedGroups;
};

[[nodiscard]] Bytes EncodePng(const Canvas& canvas);

}  // namespace sample
