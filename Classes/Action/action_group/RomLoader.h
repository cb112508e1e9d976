#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/Action/action_group/GroupAssets.h"
#include "Classes/Action/action_group/RomReader.h"

namespace morva {
class Image;
}

// One load of a .rom file (docs/formats.md) into a group. It reports its own faults. Game thread only: the thread of
// an asynchronous load does nothing but read the file.
class RomLoader {
public:
    struct Options {
        bool asynchronous = false;
        bool fontMode = false;
        int glyphWidth = 0;
        int glyphHeight = 0;
    };
    enum class Progress { Parsing, Finished, Failed };

    // The content's path names the file.
    RomLoader(GroupContent& content, GroupAssets& assets, const Options& options);

    [[nodiscard]] bool IsReading() const;
    // After a failure the content holds what was loaded before it. The path group, if any, lends steps and hit blocks.
    Progress Parse(int chunkLimit, const GroupContent* pathGroup);

    // Waits for the file.
    [[nodiscard]] std::size_t FileSize() const;
    [[nodiscard]] const TextureCounts& Counts() const { return m_counts; }

private:
    [[nodiscard]] const char* Operation() const;
    [[nodiscard]] bool Open();
    [[nodiscard]] Progress ParseChunk(const GroupContent* pathGroup);
    [[nodiscard]] bool HasRoomForImage(bool raw) const;
    [[nodiscard]] bool AddAction(std::string_view header, const GroupContent* pathGroup);

    void AddRawImage(RomReader data);
    void AddFontPage(RomReader data);
    void AddEncodedImage(ImageKind kind, std::string_view file);
    void AddTexture(ImageKind kind, int width, int height, morva::Image image);
    void AddSheetFrame(RomReader data);
    void AddSheetFiles();
    void AddEmbeddedSheet(RomReader data);
    void AddSheet(std::string name, std::shared_ptr<morva::Texture> texture, bool framesRead);

    GroupContent& m_content;
    GroupAssets& m_assets;
    Options m_options;
    std::shared_future<std::string> m_file;
    RomReader m_reader;
    bool m_opened = false;
    TextureCounts m_counts;
    std::size_t m_fontPages = 0;
    bool m_shallowSheet = false;  // the depth flag of the latest sheet that came from files
};
