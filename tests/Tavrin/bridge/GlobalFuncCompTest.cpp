/*
 * Checks what Lua scripts get from the global functions for text, clock, random numbers, pictures,
 * ads, support chat and app links. The fixture starts the framework, a test runs a script, and
 * Show or Eval brings the results back. What a callback receives goes through the Lua function
 * `hear` into the global `heard`, which TakeHeard reads and empties. Script errors are collected
 * apart, so a test can raise several and compare them in order with TakeLuaErrors. Events from
 * outside the scripts are played by calling PictureCross or AppLink directly.
 */
#include <gmock/gmock.h>

#include "Tavrin/bridge/AppLink.h"
#include "Tavrin/bridge/GlobalFuncComp.h"
#include "Tavrin/bridge/PictureCross.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/Settings.h"
#include "platform/lua/Binding.h"
#include "tests/support/FrameworkTest.h"

namespace {

using Tavrin::PictureCross;
using testing::ElementsAre;
using testing::HasSubstr;

class GlobalFunctions : public test::FrameworkTest {
protected:
    GlobalFunctions() {
        StartFramework();
        // `hear` puts brackets around each argument, so an empty text still shows as "[]". ipairs
        // ends at the first nil, so a nil and whatever follows it leave no trace.
        Run(R"(
            heard = ''
            function hear(...)
                for _, value in ipairs({...}) do heard = heard .. '[' .. tostring(value) .. ']' end
            end)");
    }

    // AppLink is a single shared instance that outlives the fixture, so a link left in it could be
    // read by the next test.
    ~GlobalFunctions() override {
        AppLink::getInstance()->clearAppLinkUrl();
        AppLink::destroyInstance();
    }

    static std::string TakeHeard() {
        const std::string heard = Show("heard");
        Run("heard = ''");
        return heard;
    }
};

TEST_F(GlobalFunctions, TextsAreFormatted) {
    // The number is taken as 32 unsigned bits, which turns -1 into 4,294,967,295. Quotes go from
    // both ends however many there are, while those inside stay. Upper case changes ASCII letters,
    // leaves é and 魚 as they are, and ends at the zero byte that Lua makes of \0.
    constexpr std::pair<const char*, const char*> kCases[] = {
        {"ConvertThousands(0)", "0"},
        {"ConvertThousands(999)", "999"},
        {"ConvertThousands(1000)", "1,000"},
        {"ConvertThousands(1000001)", "1,000,001"},
        {"ConvertThousands(-1)", "4,294,967,295"},
        {R"(StringTrimDoubleQuote('""a"b""'))", R"(a"b)"},
        {R"(StringTrimDoubleQuote('""'))", ""},
        {R"(ToUpperCase('a1é魚z\0tail'))", "A1é魚Z"},
    };
    for (const auto& [call, result] : kCases) {
        EXPECT_EQ(Show(std::string("Tavrin.StringUtils.") + call), result) << call;
    }
}

TEST_F(GlobalFunctions, TheTickSecondHasSinglePrecision) {
    const auto milliseconds = Eval("Tavrin.GetTickClock()").As<std::int64_t>();
    // 16,777,217 is 2^24 + 1, the first whole number a float cannot hold. Advancing by the
    // difference puts the clock exactly there, so the seconds must come from the rounded
    // 16,777,216.
    morva::Clock::advance(std::chrono::milliseconds(16'777'217 - milliseconds));
    EXPECT_EQ(Show("Tavrin.GetTickClock()"), "16777217");
    EXPECT_EQ(Eval("Tavrin.GetTickSecond()").As<double>(), 16'777'216.0F / 1000);
}

TEST_F(GlobalFunctions, AGeneratorLivesForItsFrameOrWhileItIsRetained) {
    // Both generators work within the script that made them. After the frame `kept` lives on
    // through its retain, while `dropped` is a handle whose object is gone.
    Run(R"(local Random = Tavrin.Random.Random
           kept, dropped = Random.CreateWithSeed(5489), Random.Create()
           kept:retain()
           dropped:NextFloat())");
    StepFrames();
    // The two large numbers are the first outputs of the 32-bit Mersenne Twister for seed 5489. A
    // range of one value, 4 to 4, is valid; the reversed range 2 to 1 below raises an error.
    EXPECT_EQ(Show("kept:Next(), kept:Generate(), kept:NextUint(4, 4)"), "3499211612 581869302 4");
    Run("dropped:Next()");
    Run("kept:NextUint(2, 1)");
    Run("Tavrin.Kelmar.GenRandomUint(2, 1)");
    Run("Tavrin.Random.Random.Create():release()");
    // `hear` stands between the two calls to show that the release itself succeeds and that the
    // error comes from the use after it.
    Run("kept:release() hear('released') kept:Next()");
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("no longer exists"), HasSubstr("NextUint: File"),
                                             HasSubstr("GenRandomUint: File"), HasSubstr("not retained"),
                                             HasSubstr("no longer exists")));
    EXPECT_EQ(TakeHeard(), "[released]");
}

TEST_F(GlobalFunctions, APictureIsSavedOpaqueOrTheFailureIsSaid) {
    const std::vector<std::uint8_t> png = morva::Image(2, 2, {10, 20, 30, 40}).encodePng();
    lua::Table().Constant("picture", morva::base64Encode(std::string(png.begin(), png.end())));
    const auto save = [](const std::string& arguments) {
        return Show("Tavrin.GetGlobalFuncComp():SaveToPng(" + arguments + ")");
    };
    const morva::FileUtils& files = *morva::FileUtils::getInstance();

    EXPECT_EQ(save("picture, 'a.png'"), files.getWritablePath() + "a.png");
    // The picture was made with alpha 40. Saving keeps the colour 10, 20, 30 and sets alpha to
    // 255.
    EXPECT_EQ(morva::Image::load("a.png").value().at(1, 1), (morva::Color4B{10, 20, 30, 255}));
    // The ending chooses the format whatever its case: a.JPG begins with FF D8, the start marker
    // of a JPEG.
    EXPECT_THAT(files.getStringFromFile(save("picture, 'a.JPG'"), morva::pictureBound()),
                testing::StartsWith("\xff\xd8"));
    testing::internal::CaptureStderr();
    // Two texts that hold no picture, a folder that is not there for either format, an ending
    // without a format and a path that leads out of the folder all give an empty path instead of a
    // Lua error.
    for (const char* arguments : {"'', 'b.png'", "'bm8gcGljdHVyZQ==', 'b.png'", "picture, 'no/folder.png'",
                                  "picture, 'no/folder.jpg'", "picture, 'b.txt'", "picture, '../b.png'"}) {
        EXPECT_EQ(save(arguments), "") << arguments;
    }
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("cannot save the picture b.png: unknown format or damaged"));
    EXPECT_FALSE(files.isFileExist("b.png"));

    // What a script hands over may come from anywhere.
    morva::Settings::set(morva::Image::kMaxNetworkPixelsSetting, "3");
    testing::internal::CaptureStderr();
    EXPECT_EQ(save("picture, 'b.png'"), "");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("cannot save the picture b.png: it claims 2 x 2 pixels, more than the 3 of "
                                   "image.maxNetworkPixels"));
    EXPECT_FALSE(files.isFileExist("b.png"));
}

TEST_F(GlobalFunctions, PictureAndAdResultsComeOnceAndInALaterFrame) {
    Java().Remove("PickAndClipImage");
    Java().Remove("PickImageFromGallery");
    // `error` as a callback raises the boolean it is given, which gives the one Lua error expected
    // below. The ad after it still reports, and a text in place of a function is passed over
    // without an error.
    Run(R"(Tavrin.GoogleMobileAds.ShowAds(error)
           Tavrin.GoogleMobileAds.ShowAds('no function')
           Tavrin.GoogleMobileAds.ShowAds(hear)
           Tavrin.PictureCross.PickAndClipImage(150, 100, hear)
           Tavrin.PictureCross.PickImageFromGallery(hear))");
    // The first result for a request uses up its callback, so the cancel after the saved clip and
    // the late pick after the cancel are not heard.
    PictureCross::picSavedCallBack("clip.png");
    PictureCross::cancelCapturePic();
    PictureCross::onCancelPickImage();
    PictureCross::onImagePick("late.png", 1, 2);
    EXPECT_EQ(TakeHeard(), "");
    StepFrames(2);
    // [false] is the ad, [true][clip.png] the clipped picture, and [false][][0][0] the cancelled
    // pick with an empty path and no size.
    EXPECT_EQ(TakeHeard(), "[false][true][clip.png][false][][0][0]");
    EXPECT_THAT(TakeLuaErrors(), ElementsAre("(error object is a boolean value)"));
}

TEST_F(GlobalFunctions, APictureThatComesAfterTheFrameworkHasEndedIsDropped) {
    Run("Tavrin.PictureCross.PickImageFromGallery(hear)");
    StopFramework();
    StepFrames(2);
    // The Lua state can still be read after the framework has stopped, so an empty text means that
    // `hear` was not called.
    EXPECT_EQ(TakeHeard(), "");
}

TEST_F(GlobalFunctions, TheSupportChatNeedsAllFiveTexts) {
    Run("Tavrin.zendDeskCross.openZenDeskChat({arg1 = 'a', arg2 = 'b', arg3 = 7, arg4 = 'd'})");
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("string")));
    Run("Tavrin.zendDeskCross.openZenDeskChat({arg1 = 'a', arg2 = 'b', arg3 = 7, arg4 = 'd', arg5 = 'e'})");
    const auto calls = Java().CallsTo("openZenDeskChat");
    // A count of one also proves that the first script, which lacks arg5, failed before anything
    // reached Java. The number 7 arrives as the text "7".
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].arguments, (std::vector<java::Value>{"a", "b", "7", "d", "e"}));
}

TEST_F(GlobalFunctions, ALinkThatCameBeforeItsObserverWaitsToBeRead) {
    AppLink::getInstance()->setAppLinkUrl("app://gift/1");
    // A table is no function and gets 0, while the first real observer gets 1. Registering does
    // not deliver the waiting link; the script has to ask for it.
    EXPECT_EQ(Show("Tavrin.AppLink.registerAppLinkObserver({}), Tavrin.AppLink.registerAppLinkObserver(hear)"), "0 1");
    EXPECT_EQ(TakeHeard(), "");
    EXPECT_EQ(Show("Tavrin.AppLink.getAppLinkUrl()"), "app://gift/1");

    Run("Tavrin.AppLink.clearAppLinkUrl()");
    EXPECT_EQ(Show("Tavrin.AppLink.getAppLinkUrl()"), "");
    AppLink::getInstance()->setAppLinkUrl("app://gift/2");
    AppLink::getInstance()->setAppLinkUrl("");
    // Clearing tells the observers nothing, whereas setting an empty link does, hence a single
    // "[]" at the end.
    EXPECT_EQ(TakeHeard(), "[app://gift/2][]");
}

TEST_F(GlobalFunctions, LinkObserversMayFailAndChangeTheirList) {
    // The first observer takes itself and the second off the list while a link is being delivered,
    // adds a fourth and then fails. The second is not called any more, the fourth waits for the
    // next link, and the third still gets "a". Numbers are not used again, so the new observer is
    // 4.
    Run(R"(local add, remove = Tavrin.AppLink.registerAppLinkObserver, Tavrin.AppLink.removeAppLinkObserver
           add(function()
               remove(1)
               remove(2)
               hear(add(function(url) hear('new', url) end))
               error('broken')
           end)
           add(function() hear('removed') end)
           add(hear))");
    AppLink::getInstance()->setAppLinkUrl("a");
    EXPECT_EQ(TakeHeard(), "[4][a]");
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("broken")));
    AppLink::getInstance()->setAppLinkUrl("b");
    EXPECT_EQ(TakeHeard(), "[b][new][b]");
}

}  // namespace
