/*
 * Draws small scenes, texts and names and checks them pixel by pixel or letter by letter. The
 * scene tests add nodes to an 8 by 8 view and let the director step a frame, which leaves a draw
 * list; a screenshot shows that frame, and a software SDL renderer paints the same list as the
 * window would, so a step has to come first. Letters then reduces a picture to four characters.
 * The text tests need no scene: they compare pictures from the rasterizer with each other.
 * Settings are shared state, so a test that changes one resets it before it relies on a default.
 */
#include "platform/crypto/Xxtea.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Settings.h"
#include "platform/engine/ShownName.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/graphics/TextRasterizer.h"
#include "platform/engine/graphics/TextureCache.h"
#include "platform/engine/window/SdlRenderer.h"
#include "tests/support/EnginePrinters.h"
#include "tests/support/EngineTest.h"

namespace morva {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using namespace test;
using testing::ElementsAre;

// The frame, the design resolution and the texture all have this side, so that one texel lands on
// one pixel and a quarter is 4 by 4 of them.
constexpr int kSide = 8;

// Red, green, blue and white quarters, in reading order.
Image Quarters() {
    constexpr std::array kColors{kRed, kGreen, kBlue, kUntinted};
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The integer divisions give the row and column of the quarter: the pixel (5, 2) has 2
            // / 4 * 2 + 5 / 4 = 1, green, and (1, 6) has 1 * 2 + 0 = 2, blue.
            image.at(x, y) = kColors[y / (kSide / 2) * 2 + x / (kSide / 2)];
        }
    }
    return image;
}

// The middles of the quarters, in reading order, as the first letters of their colours.
std::string Letters(const Image& image) {
    // A pixel left at the frame's background reads as a dot and a fully transparent one as a
    // space, so a test can tell a frame from a canvas of its own. A colour outside this table,
    // such as a blend at an edge, becomes a question mark and fails the comparison.
    constexpr std::pair<Color4B, char> kLetters[] = {{kRed, 'r'},      {kGreen, 'g'},   {kBlue, 'b'},
                                                     {kUntinted, 'w'}, {kUndrawn, '.'}, {{}, ' '}};
    std::string letters;
    // Columns and rows 1 and 6 lie inside the quarters 0 to 3 and 4 to 7, clear of the borders
    // between them.
    for (const int y : {1, 6}) {
        for (const int x : {1, 6}) {
            const auto* found = std::ranges::find(kLetters, image.at(x, y), &std::pair<Color4B, char>::first);
            letters += found != std::end(kLetters) ? found->second : '?';
        }
    }
    return letters;
}

// The first and the last row with ink within the columns from `left` to before `right`.
std::optional<std::pair<int, int>> InkRows(const Image& image, int left, int right) {
    std::optional<std::pair<int, int>> rows;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, image.getWidth()); ++x) {
            if (image.at(x, y).a > 0) {
                // The first row stays as it was found and the last is overwritten on the way down.
                // Without ink the result stays empty, so a caller that dereferences it must know
                // that its columns hold some.
                rows = std::pair(rows ? rows->first : y, y);
            }
        }
    }
    return rows;
}

// Whether the picture has each pixel of the letters, at least as opaque, `down` rows lower.
bool Covers(const Image& picture, const Image& letters, int down) {
    for (int y = 0; y < letters.getHeight(); ++y) {
        for (int x = 0; x < letters.getWidth(); ++x) {
            // The bounds are tested before the picture is read, so letters pushed past its lower
            // or right edge count as not covered. More ink in the picture than in the letters is
            // accepted, which lets marks be added to them.
            if (letters.at(x, y).a > 0 && (y + down >= picture.getHeight() || x >= picture.getWidth() ||
                                           picture.at(x, y + down).a < letters.at(x, y).a)) {
                return false;
            }
        }
    }
    return true;
}

// Takes a string so that tests can join, cut and encrypt the bytes of a file with string
// operations.
std::optional<Image> Decode(const std::string& bytes) {
    return Image::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Fixture with a scene of the texture's size and two ways to see it: the screenshot and the
// window's renderer on a surface in memory.
class DrawingTest : public EngineTest {
protected:
    DrawingTest() {
        director().getView()->setFrameSize({kSide, kSide});
        director().getView()->setDesignResolutionSize({kSide, kSide});
        m_scene = RunEmptyScene();
    }

    // Reads m_texture at the call, so a test that replaces the member gets sprites of the new
    // texture. Centred, the sprite covers the whole view until the test changes it.
    std::shared_ptr<Sprite> AddSprite() {
        auto sprite = Sprite::createWithTexture(m_texture);
        sprite->setPosition(m_scene->getContentSize().center());
        m_scene->addChild(sprite);
        return sprite;
    }

    // The step comes first, since changes made to nodes after the last step are not yet in the
    // drawn frame.
    static Image NextFrame() {
        StepFrames();
        return Screenshot();
    }

    // The last frame, through the window's renderer.
    Image AsInWindow() {
        m_renderer.draw(director().getDrawList());
        // SDL may queue drawing commands; the flush carries them out before the surface's pixels
        // are read directly.
        SDL_RenderFlush(m_device.get());
        return imageOfSurface(m_surface.get()).value();
    }

    // The order of these members matters: the device is made from the surface and the renderer
    // from the device, and destruction runs the other way, so each goes before what it draws on.
    SurfacePtr m_surface{SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 0, SDL_PIXELFORMAT_RGBA32)};
    Handle<SDL_Renderer, SDL_DestroyRenderer> m_device{SDL_CreateSoftwareRenderer(m_surface.get())};
    SdlRenderer m_renderer{*m_device};
    std::shared_ptr<Texture> m_texture = Texture::create(Quarters());
    std::shared_ptr<Scene> m_scene;
};

TEST_F(DrawingTest, SpritesFlipTurnAndShowParts) {
    // The letters follow from the quarters "rgbw", which stand as rg over bw. A turn by 90 is
    // clockwise and gives br over wg.
    const std::pair<std::function<void(Sprite&)>, std::string> cases[] = {
        {[](Sprite&) {}, "rgbw"},
        {[](Sprite& sprite) { sprite.setFlippedX(true); }, "grwb"},
        {[](Sprite& sprite) { sprite.setFlippedY(true); }, "bwrg"},
        {[](Sprite& sprite) { sprite.setRotation(90); }, "brwg"},
        {[](Sprite& sprite) {
             // The rectangle starts in the white quarter, counted from the top left, and reaches 4
             // texels past the texture on both sides. The sprite still covers the view, but just
             // its first quarter has texels to show.
             sprite.setTextureRect({4, 4, 8, 8});
         },
         "w..."},
        {[](Sprite& sprite) {
             // The sprite's lower right corner now stands at the middle of the view, so its white
             // quarter fills the upper left one and the rest lies outside.
             sprite.setAnchorPoint({1, 0});
         },
         "w..."},
        {[](Sprite& sprite) {
             // The tint multiplies each channel: red stays, white turns red, and green and blue
             // lose all their light and read like the background.
             sprite.setColor({255, 0, 0});
         },
         "r..r"},
        {[](Sprite& sprite) { sprite.setCameraMask(2); }, "...."},
    };
    for (const auto& [change, expected] : cases) {
        m_scene->removeAllChildren();
        // The scene keeps the sprite alive once this temporary pointer is gone. Clearing the
        // children first keeps the sprite of the case before from showing through where the new
        // one draws nothing.
        change(*AddSprite());
        EXPECT_EQ(Letters(NextFrame()), expected);
        EXPECT_EQ(Letters(AsInWindow()), expected);
    }
}

// A flip that a sprite works out once lands each texel where a mirror about the original size would.
TEST(FrameCorners, AFlipOfATrimmedTurnedFrameIsItsMirrorImage) {
    const auto texture = Texture::create(Image(64, 32));
    // Shift, turn and uneven scale together make an order of transforms that is wrong show up,
    // where a plain shift might hide it.
    const Transform placed = Transform::place({300, 200}, 30.0F, {2, 1});
    for (const bool rotated : {false, true}) {
        const SpriteFrame frame{texture, {4, 6, 10, 20}, {30, 26}, {3, -2}, rotated};
        for (const auto& [flippedX, flippedY] : {std::pair(true, false), {false, true}, {true, true}}) {
            const Size size = frame.originalSize;
            // Moves the origin to the far side and scales by -1, so x becomes 30 - x. An unturned
            // part 10 wide, offset by 3 from the middle of 30, spans 13 to 23 and is mirrored to 7
            // to 17: the offset must change sides with the flip.
            const Transform mirror = Transform::place({flippedX ? size.width : 0, flippedY ? size.height : 0}, 0,
                                                      {flippedX ? -1.0F : 1.0F, flippedY ? -1.0F : 1.0F});
            DrawList mirrored;
            mirrored.begin({});
            mirrored.addFrame(frame, placed * mirror, kUntinted, BlendMode::Alpha);
            DrawList baked;
            baked.begin({});
            baked.addFrame(texture, FrameCorners::of(frame, flippedX, flippedY), placed, kUntinted, BlendMode::Alpha);

            // The two ways multiply floats in a different order, so positions are rounded to
            // thousandths while the texture coordinates must match exactly. Sorting is needed
            // because a mirror goes round the corners in another order.
            const auto corners = [](const DrawList& list) {
                std::vector<std::array<float, 4>> found;
                for (const Vertex& vertex : list.quads()[0]) {
                    found.push_back({std::round(vertex.position.x * 1000), std::round(vertex.position.y * 1000),
                                     vertex.texCoord.x, vertex.texCoord.y});
                }
                std::ranges::sort(found);
                return found;
            };
            EXPECT_EQ(corners(baked), corners(mirrored)) << rotated << flippedX << flippedY;
        }
    }
}

TEST_F(DrawingTest, BlendsWithWhatIsBelow) {
    m_scene->addChild(LayerColor::create({100, 100, 100, 255}));
    const auto sprite = AddSprite();
    // An opacity of 102 is 0.4 of 255. Over the grey of 100, Alpha gives 255 * 0.4 + 100 * 0.6 =
    // 162 in red and 60 in the others, and Additive gives 100 + 102 = 202. Multiply and Replace
    // are expected to disregard the opacity: 100 * 255 / 255 = 100, and plain red.
    sprite->setOpacity(102);
    const std::pair<BlendMode, Color4B> cases[] = {{BlendMode::Alpha, {162, 60, 60, 255}},
                                                   {BlendMode::Additive, {202, 100, 100, 255}},
                                                   {BlendMode::Multiply, {100, 0, 0, 255}},
                                                   {BlendMode::Replace, kRed}};
    for (const auto& [mode, expected] : cases) {
        sprite->setBlendMode(mode);
        EXPECT_EQ(NextFrame().at(1, 1), expected);
    }
}

TEST_F(DrawingTest, OpacityCascadesOnlyWhenAskedAndCoversEachPixelOnce) {
    m_scene->setOpacity(51);
    m_scene->addChild(LayerColor::create(kRed));
    EXPECT_EQ(Letters(NextFrame()), "rrrr");
    m_scene->setCascadeOpacityEnabled(true);
    const Image faded = NextFrame();
    // 51 is a fifth of 255, so red over the black background comes to 51. A pixel drawn twice, as
    // along a seam of two triangles, would come to 51 + 51 * 0.8, about 92, so the count must be
    // all 64.
    EXPECT_EQ(std::ranges::count(faded.pixels(), Color4B{51, 0, 0, 255}), kSide * kSide);
}

TEST_F(DrawingTest, OrdersByGlobalThenLocalZThenArrival) {
    const auto red = LayerColor::create(kRed);
    const auto green = LayerColor::create(kGreen);
    m_scene->addChild(red, 1);
    m_scene->addChild(green, 0);
    EXPECT_EQ(Letters(NextFrame()), "rrrr");
    // Both now have the local order 1, and green, which was added later, wins the tie. The global
    // order set next outweighs both the local order and the arrival.
    green->setLocalZOrder(1);
    EXPECT_EQ(Letters(NextFrame()), "gggg");
    red->setGlobalZOrder(1);
    EXPECT_EQ(Letters(NextFrame()), "rrrr");
}

TEST_F(DrawingTest, NeighboursOfOneTextureShareADrawCall) {
    AddSprite();
    // A flip changes corners and not the state of the draw call, so it joins the first sprite's
    // batch; the additive blend mode needs a second one.
    AddSprite()->setFlippedX(true);
    AddSprite()->setBlendMode(BlendMode::Additive);
    StepFrames();
    const auto batches = director().getDrawList().batches();
    ASSERT_EQ(batches.size(), 2U);
    EXPECT_EQ(batches[0].quadCount, 2U);
}

TEST_F(DrawingTest, ClipsNestAndAChangedTextureIsUploadedAgain) {
    // The left and lower halves overlap in the lower left quarter alone, where the sprite is blue.
    // The green strip is outside the clips and shows in the lower right, which proves that
    // clipping ends with its nodes.
    const auto leftHalf = ClippingNode::create({4, 8});
    const auto lowerHalf = ClippingNode::create({8, 4});
    m_scene->addChild(LayerColor::create(kGreen, {8, 4}));
    m_scene->addChild(leftHalf);
    leftHalf->addChild(lowerHalf);
    lowerHalf->addChild(AddSprite());
    EXPECT_EQ(Letters(NextFrame()), "..bg");
    EXPECT_EQ(Letters(AsInWindow()), "..bg");
    // No frame is stepped after this, so the same draw list is painted again and the renderer
    // itself has to notice that the texture's pixels changed.
    m_texture->setImage(Image(kSide, kSide, kRed));
    EXPECT_EQ(Letters(AsInWindow()), "..rg");
}

TEST_F(DrawingTest, TexturesOfPlainFilesLetTheirPixelsGoWhileTheWindowHoldsThem) {
    const std::vector<std::uint8_t> png = Quarters().encodePng();
    WriteResource("art/plain.png", Quarters());
    // Under the key that is set when none is given.
    WriteResource("art/archived.png",
                  "MVTA" + xxteaEncrypt(std::string(png.begin(), png.end()), std::string(16, '\0')));
    // The flag tells whether the texture should still hold its pixels once the window has them.
    // Only the plain file is expected to let them go; the archived file and the picture made in
    // memory keep theirs.
    const std::pair<std::shared_ptr<Texture>, bool> cases[] = {
        {TextureCache::getInstance().addImage("art/plain.png"), false},
        {TextureCache::getInstance().addImage("art/archived.png"), true},
        {Texture::create(Quarters()), true},
    };
    for (const auto& [texture, kept] : cases) {
        m_scene->removeAllChildren();
        m_texture = texture;
        AddSprite();
        StepFrames();
        EXPECT_EQ(Letters(AsInWindow()), "rgbw");
        EXPECT_EQ(m_texture->holdsImage(), kept);
        // With the uploads forgotten, the window needs the pixels again, and a texture that let
        // them go has to get them back from its file. The screenshot needs them as well, and after
        // the next window drawing the texture must be back in the state it was in.
        m_renderer.forgetUploads();
        EXPECT_EQ(Letters(AsInWindow()), "rgbw");
        EXPECT_EQ(Letters(Screenshot()), "rgbw");
        EXPECT_EQ(Letters(AsInWindow()), "rgbw");
        EXPECT_EQ(m_texture->holdsImage(), kept);
    }
    // The member still points to the last case's texture, the one made in memory. A picture set by
    // hand has no file to come back from and must stay held.
    m_texture->setImage(Image(kSide, kSide, kRed));
    EXPECT_EQ(Letters(AsInWindow()), "rrrr");
    EXPECT_TRUE(m_texture->holdsImage());
}

TEST_F(DrawingTest, ARenderTextureAccumulatesNodesWhereTheyStand) {
    const auto canvas = RenderTexture::create(kSide, kSide);
    const auto group = Node::create();
    // The captured node is the child, yet moving its parent moves the second copy, so a capture
    // follows the parents' transforms. The first copy at the lower left stays beside the one at
    // the upper right, as a capture does not clear the canvas.
    const std::vector<std::shared_ptr<Node>> nodes{LayerColor::create(kRed, {4, 4})};
    group->addChild(nodes[0]);
    canvas->capture(nodes);
    group->setPosition(4, 4);
    canvas->capture(nodes);
    EXPECT_EQ(Letters(canvas->getTexture()->getImage()), " rr ");
}

TEST_F(DrawingTest, ACharMapLabelLaysOutCells) {
    // The cells count from '0' in reading order, so '3' is white and '1' green. 'x' has no cell
    // but still takes a cell's width: it pushes the green one to the left, while the single white
    // one is aligned right above the gap.
    const auto label = CharMapLabel::create(m_texture, 4, 4, '0');
    label->setString("3\n1x");
    label->setHorizontalAlignment(TextAlignment::Right);
    label->setAnchorPoint({});
    m_scene->addChild(label);
    EXPECT_EQ(Letters(NextFrame()), ".wg.");
}

TEST_F(DrawingTest, SheetsGiveTurnedAndTrimmedFrames) {
    WriteResource("art/sheet.png", Quarters());
    // A turned frame lies clockwise in the sheet and is turned back when drawn: rg over bw becomes
    // gw over rb. The trimmed one is the blue quarter, whose middle moves by the offset from (4,
    // 4) to (6, 6), the upper right, as y grows upwards.
    WriteResource("art/sheet.plist", R"(<plist><dict><key>frames</key><dict>
        <key>turned</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>rotated</key><true/></dict>
        <key>trimmed</key><dict><key>frame</key><string>{{0, 4}, {4, 4}}</string>
            <key>offset</key><string>{2,2}</string><key>sourceSize</key><string>{8,8}</string></dict>
        </dict></dict></plist>)");
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("art/sheet.plist"));
    auto sprite = AddSprite();
    sprite->setSpriteFrame("turned");
    EXPECT_EQ(Letters(NextFrame()), "gwrb");
    sprite->setSpriteFrame("trimmed");
    // A name that is not found returns false and leaves the frame shown before, which the next
    // picture confirms.
    EXPECT_FALSE(sprite->setSpriteFrame("absent"));
    EXPECT_EQ(Letters(NextFrame()), ".b..");

    // Frames go before textures, since a frame holds its texture and would make it count as used.
    const auto purge = [&] {
        StepFrames();
        frames.removeUnusedSpriteFrames();
        TextureCache::getInstance().removeUnusedTextures();
        return std::array{frames.size(), TextureCache::getInstance().size()};
    };
    // Both frames stay although the sprite shows only one of them.
    EXPECT_THAT(purge(), ElementsAre(2, 1));
    // The exchange empties the test's own pointer as well, so that after the removal neither the
    // scene nor the test keeps the sprite, and its frame and texture can go.
    std::exchange(sprite, nullptr)->removeFromParent();
    EXPECT_THAT(purge(), ElementsAre(0, 0));
}

TEST_F(DrawingTest, ASheetFromMemoryIsAddedOnceAndWholeOrNotAtAll) {
    // The frame "a" is sound in each sheet that this builds and only the rectangle of "b" varies.
    // A faulty "b" must therefore keep "a" out too, which the size of 0 below checks.
    const auto sheet = [](const std::string& rect) {
        return "<plist><dict><key>frames</key><dict><key>a</key><dict><key>frame</key><string>{{0,0},{1,1}}</string>"
               "</dict><key>b</key><dict><key>frame</key><string>" +
               rect + "</string></dict></dict></dict></plist>";
    };
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    for (const std::string& faulty :
         {""s, "<plist>"s, "<plist><dict/></plist>"s, sheet("{{0,0},{1"), sheet("{{0,0},{1,inf}}")}) {
        EXPECT_FALSE(frames.addSpriteFramesWithData(faulty, m_texture, "sheet")) << faulty;
    }
    EXPECT_EQ(frames.size(), 0U);
    EXPECT_TRUE(frames.addSpriteFramesWithData(sheet("{{0,0},{2,2}}"), m_texture, "sheet"));
    // The sheet's name is already taken, so this call succeeds without reading the new rectangle:
    // the width stays 2 until the sheet is removed under that name.
    EXPECT_TRUE(frames.addSpriteFramesWithData(sheet("{{0,0},{3,3}}"), m_texture, "sheet"));
    EXPECT_EQ(frames.getSpriteFrameByName("b")->rect.width, 2);
    frames.removeSpriteFramesOfSheet(m_texture, "sheet");
    EXPECT_EQ(frames.size(), 0U);
    EXPECT_TRUE(frames.addSpriteFramesWithData(sheet("{{0,0},{3,3}}"), m_texture, "sheet"));
    EXPECT_EQ(frames.getSpriteFrameByName("b")->rect.width, 3);
}

TEST_F(DrawingTest, ImagesAreSavedAndDecoded) {
    const Image image(3, 2, {10, 20, 30, 40});
    ASSERT_TRUE(image.savePng(WritableFolder().Path("clear.png")));
    // Dropping the alpha writes the pixel as opaque with its colour unchanged, so 10, 20, 30 comes
    // back and is not darkened by the 40.
    ASSERT_TRUE(image.savePng(WritableFolder().Path("solid.png"), Image::Alpha::Drop));
    EXPECT_FALSE(image.savePng(WritableFolder().Path("absent/a.png")));
    const std::string png = WritableFolder().Read("clear.png");
    EXPECT_EQ(Decode(png).value().at(2, 1), (Color4B{10, 20, 30, 40}));
    EXPECT_EQ(Decode(WritableFolder().Read("solid.png")).value().at(2, 1), (Color4B{10, 20, 30, 255}));

    const std::string archive = "MVTA" + xxteaEncrypt(png, "aaaabbbbccccdddd");
    // The same sixteen characters as four words. Each word repeats one byte, 0x61 being 'a', so
    // the order of bytes in a word makes no difference here.
    Image::setArchiveKey({0x61616161, 0x62626262, 0x63636363, 0x64646464});
    EXPECT_EQ(Decode(archive).value().getWidth(), 3);
    // The key is static and would outlast this test. Once it is replaced, the archive also serves
    // as one of the faulty inputs below.
    Image::setArchiveKey({});

    // The s suffixes keep the zero bytes, at which a plain literal would end. The last four bytes
    // are the single pixel.
    const std::string pvr = "PVR\3\0\0\0\0rgba\10\10\10\10"s + std::string(8, 0) + "\1\0\0\0\1\0\0\0"s +
                            std::string(20, 0) + "\x11\x22\x33\x33";
    Image::setPvrImagesHavePremultipliedAlpha(true);
    // The colours are divided by the alpha of 0x33, or 51 of 255: 17 * 255 / 51 = 85, 34 gives 170
    // and 51 gives 255.
    EXPECT_EQ(Decode(pvr).value().at(0, 0), (Color4B{85, 170, 255, 51}));

    for (const std::string& faulty : {""s, "text"s, png.substr(0, 40), pvr.substr(0, pvr.size() - 1), archive}) {
        EXPECT_FALSE(Decode(faulty));
    }
}

TEST(TextTest, EachScriptHasGlyphsOfItsOwn) {
    // Missing glyphs would all be drawn as the same box.
    const std::pair<const char*, const char*> letters[] = {
        {"a", "b"}, {"魚", "鱼"}, {"ក", "ខ"}, {"ก", "ข"}, {"क", "ख"}};
    for (const auto& [first, second] : letters) {
        EXPECT_FALSE(std::ranges::equal(rasterizeText(first, {}).pixels(), rasterizeText(second, {}).pixels()))
            << first;
    }
    // Shaping puts the second consonant below the first, and the vowel sign i before the consonant that it follows.
    EXPECT_LT(rasterizeText("ក្ក", {}).getWidth(), rasterizeText("កក", {}).getWidth() * 3 / 4);
    const Image consonant = rasterizeText("क", {});
    const Image syllable = rasterizeText("कि", {});
    // The two leftmost columns hold the sign's stem in the syllable and the consonant's own edge
    // otherwise, so their ink covers different rows if the sign is drawn first.
    EXPECT_NE(InkRows(syllable, 0, 2), InkRows(consonant, 0, 2)) << "the sign's stem comes first";
    EXPECT_GT(rasterizeText("\xFF\xE4", {}).getWidth(), 0);
}

// A line is as tall as what is drawn on it: marks stacked over a font's ascent or under its descent are drawn whole,
// with the letters on the line where they stand without them, whatever font each part of the line has.
TEST(TextTest, MarksBeyondTheFontsLineAreDrawnWholeOverLettersInTheirPlace) {
    std::string above;
    std::string below;
    for (int count = 0; count < 8; ++count) {
        above += "\u0301";
        below += "\u0323";
    }
    const Image plain = rasterizeText("Bob Eve", {});
    const TextPicture raised = textPicture("Bob" + above + " Eve", {});
    EXPECT_GT(raised.rowsAbove, 0);
    EXPECT_EQ(raised.rowsBelow, 0);
    EXPECT_EQ(raised.image.getHeight(), plain.getHeight() + raised.rowsAbove);
    // The rows added above push the letters down by as many, so the plain picture is looked for
    // that much lower. Marks below add rows under the letters and leave them where they were.
    EXPECT_TRUE(Covers(raised.image, plain, raised.rowsAbove));
    const TextPicture lowered = textPicture("Bob" + below + " Eve", {});
    EXPECT_EQ(lowered.rowsAbove, 0);
    EXPECT_GT(lowered.rowsBelow, 0);
    EXPECT_TRUE(Covers(lowered.image, plain, 0));

    // The Thai letter has a font of its own, which the marks on the Latin one do not reach.
    const int xWidth = rasterizeText("x", {}).getWidth();
    const int thaiWidth = rasterizeText("ก", {}).getWidth();
    // The distance between the lowest ink of the Thai letter, in the last columns, and that of the
    // x, in the first. It does not depend on rows added above, so it changes only if one font's
    // letters shift against the other's.
    const auto bottoms = [&](const Image& picture) {
        return InkRows(picture, picture.getWidth() - thaiWidth, picture.getWidth())->second -
               InkRows(picture, 0, xWidth)->second;
    };
    const Image apart = rasterizeText("x e ก", {});
    const TextPicture both = textPicture("x e" + above + below + " ก", {});
    EXPECT_GT(both.rowsAbove, 0);
    EXPECT_GT(both.rowsBelow, 0);
    EXPECT_EQ(both.image.getHeight(), apart.getHeight() + both.rowsAbove + both.rowsBelow);
    EXPECT_EQ(bottoms(both.image), bottoms(apart));

    // A label is as large as all that it draws, so that a placement within the window keeps the marks in it too.
    const auto sizeOf = [](const Image& picture) {
        return Size{static_cast<float>(picture.getWidth()), static_cast<float>(picture.getHeight())};
    };
    const auto marked = createNode<Label>("Bob" + above + below + " Eve", TextStyle{});
    EXPECT_EQ(marked->getContentSize(), sizeOf(textPicture("Bob" + above + below + " Eve", {}).image));
    EXPECT_TRUE(marked->hasMarksBeyondLines());
    const auto ordinary = createNode<Label>("Bob Eve", TextStyle{});
    EXPECT_EQ(ordinary->getContentSize(), sizeOf(plain));
    EXPECT_FALSE(ordinary->hasMarksBeyondLines());
}

// Each maximal ill-formed part of bytes that are no UTF-8 is drawn as one replacement character, as Unicode advises.
TEST(TextTest, EachIllFormedPartOfTheBytesIsDrawnAsOneReplacementCharacter) {
    // Some literals are split before the "b" because it is a hex digit and would be read as part
    // of the escape. In the last case two stray bytes, F0 9F 98 and F0 9F make four parts.
    const std::pair<std::string, std::string> cases[] = {
        {"a\xF0\x9F\x98"
         "b",
         "a\uFFFDb"},  // a character cut short
        {"a\xE2\x82", "a\uFFFD"},
        {"a\xC0\xAF"
         "b",
         "a\uFFFD\uFFFDb"},                                            // no lead of any character
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},                        // a surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},              // past U+10FFFF
        {"\x80\x80\xF0\x9F\x98\xF0\x9F", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // stray continuations and two cut characters
    };
    for (const auto& [bytes, drawn] : cases) {
        const Image picture = rasterizeText(bytes, {});
        const Image expected = rasterizeText(drawn, {});
        EXPECT_EQ(picture.getWidth(), expected.getWidth()) << drawn;
        EXPECT_TRUE(std::ranges::equal(picture.pixels(), expected.pixels())) << drawn;
    }
}

// A text of more code points than a picture shows is cut within them, ending with "…", so that nobody takes it for
// the whole.
TEST(TextTest, ATextPastTheCodePointsThatAPictureShowsEndsWithAnEllipsis) {
    const TextStyle style{.size = 10, .wrapWidth = 300};
    const std::string longest(kMostDrawnCodePoints, 'i');
    EXPECT_TRUE(isDrawnWhole(longest));
    EXPECT_FALSE(isDrawnWhole(longest + "i"));
    // A stray byte counts as a code point too, since it is drawn as one character.
    EXPECT_FALSE(isDrawnWhole(longest + "\x80"));
    const Image cut = rasterizeText(longest + "i", style);
    // The ellipsis counts towards the limit: of the letters one fewer than the limit is kept, and
    // the "…" takes the last place. The wrap width keeps so long a text from being a single line.
    const Image ending = rasterizeText(longest.substr(1) + "…", style);
    EXPECT_EQ(cut.getHeight(), ending.getHeight());
    EXPECT_TRUE(std::ranges::equal(cut.pixels(), ending.pixels()));
    EXPECT_FALSE(std::ranges::equal(rasterizeText(longest, style).pixels(), ending.pixels()));
}

// A name of zero-width characters has a picture of no pixels, which the window draws as nothing, without a word.
TEST_F(DrawingTest, ALabelOfZeroWidthCharactersDrawsNothing) {
    const auto label = Label::createWithSystemFont("\u200B\u200C\u200D", {}, 20);
    label->setPosition(m_scene->getContentSize().center());
    m_scene->addChild(label);
    EXPECT_EQ(label->getContentSize().width, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Letters(NextFrame()), "....");
    EXPECT_EQ(Letters(AsInWindow()), "....");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A name cut to the room that it has keeps the longest start that fits with "…", at a character's end.
TEST(TextTest, ALabelWithinAWidthKeepsTheLongestStartThatFitsWithAnEllipsis) {
    const auto label = Label::createWithSystemFont("", {}, 20);
    label->setStringWithin("Guest", 200);
    EXPECT_EQ(label->getString(), "Guest");
    // The room is measured on a picture in the default style, so the label's font and size must
    // draw the same widths for the cut to fall where the test expects it.
    const float room = static_cast<float>(rasterizeText("WWWW…", {}).getWidth());
    label->setStringWithin(std::string(64, 'W'), room);
    EXPECT_EQ(label->getString(), "WWWW…");
    EXPECT_LE(label->getContentSize().width, room);
    label->setStringWithin("魚魚魚魚魚魚", static_cast<float>(rasterizeText("魚魚…", {}).getWidth()));
    EXPECT_EQ(label->getString(), "魚魚…");
    // Not even the ellipsis fits into a width of 1, and it is shown all the same, so the label can
    // be wider than its room in this case.
    label->setStringWithin("WWW", 1);
    EXPECT_EQ(label->getString(), "…");
    // Never between a consonant and its vowel sign.
    label->setStringWithin("aकिकि", static_cast<float>(rasterizeText("aक…", {}).getWidth()));
    EXPECT_EQ(label->getString(), "a…");
}

TEST(TextTest, WrapsBetweenWordsOrElseBetweenLetters) {
    const Image twoLines = rasterizeText("golden\nfish", {});
    // The room holds "golden" and 15 more, too little for "fish". Equal pixels show that the space
    // at the break leaves no trace.
    const Image wrapped = rasterizeText("golden fish", {.wrapWidth = static_cast<float>(twoLines.getWidth() + 15)});
    EXPECT_TRUE(std::ranges::equal(wrapped.pixels(), twoLines.pixels()));
    // A width too small for one letter still puts one on each line, so "ab" takes two lines.
    EXPECT_EQ(rasterizeText("ab", {.wrapWidth = 1}).getHeight(), twoLines.getHeight());
    EXPECT_EQ(rasterizeText("魚魚魚", {.size = 20, .wrapWidth = 45}).getWidth(), rasterizeText("魚魚", {}).getWidth());
    // A syllable with its vowel sign is one character as seen.
    EXPECT_EQ(rasterizeText("किकि", {.wrapWidth = 1}).getHeight(), twoLines.getHeight());
}

// A text's picture is bounded as a picture is: the lines past the budget are left out, and a first line too wide
// alone is cut, both with a line that gives the text's start.
TEST(TextTest, APictureOfTextIsCutToTheBudgetWithALine) {
    const Image pair = rasterizeText("WW", {});
    // Room for exactly three lines of "WW". Three such lines pass without a message and a fourth
    // is left out, while eight letters on one line are four times as wide as "WW" and are cut.
    const std::int64_t budget = std::int64_t{pair.getWidth()} * pair.getHeight() * 3;
    Settings::set(kTextMaxPixelsSetting, std::to_string(budget));
    const struct {
        std::string text;
        int lines;
        std::string logged;
    } cases[] = {
        {"WW\nWW\nWW", 3, ""},
        {"WW\nWW\nWW\nWW", 3, "cannot draw the whole text \"WW\nWW\nWW\nWW...\": its picture would take "},
        {std::string(8, 'W'), 1, "; it is cut to 1 of its 1 lines"},
        {std::string(8, 'W') + "\nWW", 1, "; it is cut to 1 of its 2 lines"},
        // The start that the line gives ends where a character does.
        {std::string(31, 'W') + "魚", 1, "the whole text \"" + std::string(31, 'W') + "...\""},
    };
    for (const auto& [text, lines, logged] : cases) {
        SCOPED_TRACE(text);
        testing::internal::CaptureStderr();
        const Image picture = rasterizeText(text, {});
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(picture.getHeight(), lines * pair.getHeight());
        EXPECT_LE(std::int64_t{picture.getWidth()} * picture.getHeight(), budget);
        if (logged.empty()) {
            EXPECT_EQ(log, "");
        } else {
            EXPECT_THAT(log, testing::AllOf(testing::HasSubstr(logged),
                                            testing::HasSubstr("pixels, more than the " + std::to_string(budget) +
                                                               " of text.maxPixels")));
        }
    }
    // The cut line should use most of its room: three widths of "WW" are allowed and at least two
    // and a half are expected.
    EXPECT_GE(rasterizeText(std::string(8, 'W'), {}).getWidth(), pair.getWidth() * 5 / 2);

    // The nickname of 2,048 "W" and as many line feeds, within the default budget and the largest side.
    Settings::reset();
    for (const float size : {22.0F, 512.0F}) {
        testing::internal::CaptureStderr();
        // The last line feed starts no further line, so 2,048 of them after the letters make 2,048
        // lines. At the larger size even the first line has to be cut, and something of it must
        // remain.
        const Image nickname = rasterizeText(std::string(2048, 'W') + std::string(2048, '\n'), {.size = size});
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("of its 2048 lines"));
        EXPECT_GT(nickname.getWidth(), 0);
        EXPECT_LE(std::int64_t{nickname.getWidth()} * nickname.getHeight(), kDefaultTextMaxPixels);
    }
}

struct ShownCase {
    std::string name;
    std::string shown;
};

// Each name as shown within a length of four characters.
void ExpectShownWithinFour(std::initializer_list<ShownCase> cases) {
    // The setting stays at 4 after the return, and the tests go on to check further names under it
    // until they reset the settings.
    Settings::set(kMaxNameLengthSetting, "4");
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(ShownName(name), shown) << name;
    }
}

std::string Times(std::string_view text, int count) {
    std::string repeated;
    for (int each = 0; each < count; ++each) {
        repeated += text;
    }
    return repeated;
}

// A name's length counts what is seen as one character, and that of bytes that are no UTF-8 counts each longest
// ill-formed run as one.
TEST(TextTest, AShownNameIsCutAtItsLengthInCharactersAsSeen) {
    // Seven code points, a flag with its tags, that are seen as one character.
    constexpr char kEngland[] = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";
    // The ellipsis is part of the length: a name of more than four characters keeps three and gets
    // "…". Bytes that are no UTF-8 pass through unchanged. F0 80 starts no valid character, so
    // each of those seven bytes counts alone, whereas F0 9F 98 is one cut character and four of
    // them fit.
    ExpectShownWithinFour({
        {"Ann", "Ann"},
        {"WWWW", "WWWW"},
        {"WWWWWW\n\n", "WWW…"},
        {"魚魚魚魚魚", "魚魚魚…"},
        {"a😀b😀c", "a😀b…"},
        {"e\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301", "e\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301"},
        {"กิกิกิกิ", "กิกิกิกิ"},
        {"किकिकिकि", "किकिकिकि"},
        {Times(kEngland, 4), Times(kEngland, 4)},
        {std::string(10, '\x80'), "\x80\x80\x80…"},
        {"\xF0\x80\x80\x80\x80\x80\x80", "\xF0\x80\x80…"},
        {Times("\xF0\x9F\x98", 4), Times("\xF0\x9F\x98", 4)},
    });
    EXPECT_EQ(ShownName(std::wstring(10, L'W')), L"WWW…");
    // A character keeps a letter and 30 marks, as many as Unicode's stream-safe text gives one.
    EXPECT_EQ(ShownName("e" + Times("\u0301", 40) + "x"), "e" + Times("\u0301", 30) + "x");
    EXPECT_EQ(ShownName(L"e" + std::wstring(40, L'\u0301')), L"e" + std::wstring(30, L'\u0301'));
    EXPECT_EQ(ShownMessage("e" + Times("\u0323", 31)), "e" + Times("\u0323", 30));
    // Halves of a surrogate pair without their partners count as one character each, so four fit
    // and are kept as they are.
    EXPECT_EQ(ShownName(std::wstring(4, static_cast<wchar_t>(0xD800))), std::wstring(4, static_cast<wchar_t>(0xD800)));
    Settings::reset();
    EXPECT_EQ(ShownName(std::string(5000, 'W')), std::string(kDefaultMaxNameLength - 1, 'W') + "…");
    // At the default length each of these fits whole however many code points or bytes it has; one
    // more, and the last two give way to the ellipsis.
    for (const std::string_view seen : {"กิ"sv, "कि"sv, "🇯🇵"sv, std::string_view(kEngland), "e\u1DC0"sv}) {
        EXPECT_EQ(ShownName(Times(seen, kDefaultMaxNameLength)), Times(seen, kDefaultMaxNameLength)) << seen;
        EXPECT_EQ(ShownName(Times(seen, kDefaultMaxNameLength + 1)), Times(seen, kDefaultMaxNameLength - 1) + "…")
            << seen;
    }
}

// A name for showing is one line, and its cut never splits what is seen as one character.
TEST(TextTest, AShownNameIsOneLineCutBetweenCharactersAsSeen) {
    // Line breaks are turned into spaces or trimmed before the length is counted. Two flags are
    // four code points but two characters, so they fit; in "ab", two flags and "x" there are five,
    // so the second flag goes whole.
    ExpectShownWithinFour({
        {"Bob\nCarol\nDave", "Bob…"},
        {"\n\n\nAl\r\n", "Al"},
        {" \tA\x01\x7F\x1F b\v ", "A b"},
        {"🇯🇵🇫🇷", "🇯🇵🇫🇷"},
        {"ab🇯🇵🇫🇷x", "ab🇯🇵…"},
        {"abe\u0301\u0301\u0301xy", "abe\u0301\u0301\u0301…"},
        {"abe\u1AB0xy", "abe\u1AB0…"},
        {"abe\u1DC0xy", "abe\u1DC0…"},
        {"abe\u20D0xy", "abe\u20D0…"},
        {"abe\uFE20xy", "abe\uFE20…"},
        {"ab\u2764\uFE0Fxy", "ab\u2764\uFE0F…"},
        {"ab👍\U0001F3FDxy", "ab👍\U0001F3FD…"},
        {"a👨\u200D👩xyz", "a👨\u200D👩x…"},
        {"กิกิกิกิกิ", "กิกิกิ…"},
        {"किकिकिकिकि", "किकिकि…"},
        {"E\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007Fxyz",
         "E\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007Fx…"},
    });
    // A wide name, as the platform's frames carry a nickname, is taken alike.
    EXPECT_EQ(ShownName(std::wstring(L"\nBo\n\t")), L"Bo");
    // Where wchar_t has 16 bits the flag takes four units, and it must still count as one
    // character: a, b and the flag stay and the "…" is the fourth.
    EXPECT_EQ(ShownName(std::wstring(L"ab\U0001F1EF\U0001F1F5xyz")), L"ab\U0001F1EF\U0001F1F5…");
    EXPECT_EQ(ShownName(std::wstring(L"\u0e01\u0e34\u0e01\u0e34\u0e01\u0e34\u0e01\u0e34\u0e01\u0e34")),
              L"\u0e01\u0e34\u0e01\u0e34\u0e01\u0e34…");
    Settings::reset();
    // A line feed with a tab after it leaves a single space.
    EXPECT_EQ(ShownName("Bob\nCarol\n\tDave"), "Bob Carol Dave");
}

}  // namespace
}  // namespace morva
