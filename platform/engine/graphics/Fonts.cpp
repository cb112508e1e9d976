/*
 * Finds an opened font for a character by ranking the candidate faces for a name once, then taking
 * the first whose character set holds the character. One library object, made on the first call
 * and kept until the process exits, caches both the rankings by name and the fonts opened from
 * them. No lock guards these caches, so calls must stay on one thread.
 */
#include "platform/engine/graphics/Fonts.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <span>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/graphics/Sdl.h"

namespace morva {
namespace {

using PatternPtr = Handle<FcPattern, FcPatternDestroy>;

const FcChar8* fontconfigText(const std::string& text) {
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

struct Face {
    std::string file;
    int index = 0;
    Handle<FcCharSet, FcCharSetDestroy> characters;
};

// A pattern without a file or a character set is skipped, and one without an index counts as face
// 0. Character sets are reference counted, so the copy stays valid after the pattern it came from
// is destroyed.
void appendFace(std::vector<Face>& faces, const FcPattern* pattern) {
    FcChar8* file = nullptr;
    FcCharSet* characters = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(pattern, FC_CHARSET, 0, &characters) == FcResultMatch) {
        FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
        faces.push_back({reinterpret_cast<const char*>(file), index, {FcCharSetCopy(characters), {}}});
    }
}

class FontLibrary {
public:
    FontLibrary() : m_config(FcInitLoadConfigAndFonts()) { TTF_Init(); }
    ~FontLibrary() {
        // Fonts must be closed while SDL_ttf still runs. Left to the member's own destruction,
        // that would happen after TTF_Quit.
        m_opened.clear();
        TTF_Quit();
    }

    TTF_Font* find(const std::string& name, int size, char32_t character) {
        const auto [entry, isNew] = m_candidates.try_emplace(name);
        std::vector<Face>& faces = entry->second;
        if (isNew) {
            // An empty ranking is kept too, so a name without fonts is searched for and logged
            // once.
            faces = rankFaces(name);
        }
        if (faces.empty()) {
            return nullptr;
        }
        const auto found = std::ranges::find_if(
            faces, [&](const Face& face) { return FcCharSetHasChar(face.characters.get(), character); });
        // When no face has the character, the closest one still serves.
        return open(found != faces.end() ? *found : faces.front(), size);
    }

private:
    // The font file of that name if there is one, then the installed fonts, the closest first.
    std::vector<Face> rankFaces(const std::string& name) {
        std::vector<Face> faces;
        if (const std::string file = FileUtils::getInstance()->fullPathForFilename(name); !file.empty()) {
            int faceCount = 0;
            if (const PatternPtr pattern{FcFreeTypeQuery(fontconfigText(file), 0, nullptr, &faceCount)}) {
                appendFace(faces, pattern.get());
            }
        }
        const PatternPtr wanted(FcPatternCreate());
        // Fontconfig gets the name without directory and extension: fonts/Title.ttf asks for the
        // family Title.
        FcPatternAddString(wanted.get(), FC_FAMILY, fontconfigText(std::filesystem::path(name).stem()));
        FcConfigSubstitute(m_config.get(), wanted.get(), FcMatchPattern);
        FcDefaultSubstitute(wanted.get());
        FcResult result{};
        const Handle<FcFontSet, FcFontSetDestroy> installed(
            FcFontSort(m_config.get(), wanted.get(), FcTrue, nullptr, &result));
        for (int index = 0; installed && index < installed->nfont; ++index) {
            appendFace(faces, installed->fonts[index]);
        }
        if (faces.empty()) {
            log("cannot draw text in %s: no font is installed", name.c_str());
        }
        return faces;
    }

    TTF_Font* open(const Face& face, int size) {
        // A failed opening leaves a null entry, which is tried again at the next call.
        auto& font = m_opened[{face.file, face.index, size}];
        if (!font) {
            font.reset(TTF_OpenFontIndex(face.file.c_str(), size, face.index));
        }
        return font.get();
    }

    Handle<FcConfig, FcConfigDestroy> m_config;
    std::map<std::string, std::vector<Face>> m_candidates;
    std::map<std::tuple<std::string, int, int>, Handle<TTF_Font, TTF_CloseFont>> m_opened;
};

}  // namespace

TTF_Font* findFont(const std::string& name, int size, char32_t character) {
    static FontLibrary library;
    return library.find(name, size, character);
}

}  // namespace morva
