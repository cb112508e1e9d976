/*
 * Tests the avatar loader through its Lua interface, together with the services around it: the
 * HTTP server that stores and hands out pictures, the lobby connection that supplies the login
 * code for uploads, the Android picture picker, and the database table of load times. The scripts
 * pass Hear as callback, and its lines read "succeeded source path", where the source is 1 for a
 * picture by account, 2 for Facebook and 3 for a picked one. Because an upload starts only after a
 * download or pick and then waits for a login code, the tests call Settle before they count
 * requests. The wall clock is set by hand, since a loaded or failed picture holds until the next
 * day.
 */
#include <filesystem>
#include <thread>

#include <boost/algorithm/hex.hpp>
#include <gmock/gmock.h>

#include "Tavrin/bridge/PictureCross.h"
#include "Tavrin/device/DeviceCross.h"
#include "Tavrin/device/SettingXML.h"
#include "Tavrin/device/SqliteComp.h"
#include "Tavrin/lobby/AvatarLoader.h"
#include "Tavrin/lobby/AvatarPicture.h"
#include "desktop/servers/AvatarService.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/Clock.h"
#include "tests/support/LobbyTest.h"

namespace Tavrin {
namespace {

using desktop::kAvatarUploadPath;
using desktop::kFacebookPicturePath;
using morva::Color4B;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// The scripts below write this account as the literal 1001, so the two must stay equal.
constexpr int kOwn = desktop::Accounts::kFirstId;
constexpr int kOther = 77;
constexpr std::int64_t kNow = 1'800'000'000;  // on the hour, so that no test runs into midnight
constexpr Color4B kRed{200, 10, 20, 255};
constexpr Color4B kBlue{10, 20, 200, 255};

// One opaque colour, so any pixel tells which picture it came from. The default size is wider than
// high, which makes the crop to a circle visible, and both sides exceed the 150 pixels an avatar
// needs.
std::string Png(Color4B color, int width = 200, int height = 160) {
    const auto bytes = morva::Image(width, height, color).encodePng(morva::Image::Alpha::Drop);
    return {bytes.begin(), bytes.end()};
}

std::string ServerPath(int accountId) {
    return "/avatar/pictures/N/" + std::to_string(accountId) + ".png";
}

class AvatarLoaderTest : public test::LobbyTest {
protected:
    AvatarLoaderTest() {
        morva::Clock::setWall(std::chrono::system_clock::from_time_t(kNow));
        Java().Answer({kAppActivity, "PickAndClipImage", "(II)V"});  // the test answers for the player
    }

    void StartLoader() {
        StartComponents({AvatarLoader::kId});
        Run("avatars = Tavrin.GetAvatarLoader()");
        Settle();
    }

    // Starting the loader while signed in already requests the player's own picture. That request
    // is cleared, so the tests count only their own.
    void SignInAndStart() {
        SignIn();
        StartLoader();
        Http().ClearRequests();
    }

    // Until the downloads, and the uploads that follow them, are over.
    void Settle() {
        // The first drain ends the downloads, which may start uploads that wait for a login code.
        // Joining the same query shows when that code has come, and the second drain then sends
        // the uploads. Without a connection no code would come, so there is nothing to wait for.
        DrainHttpQueue();
        bool isAnswered = !Net().IsConnected();
        Net().JoinLcEncodeQuery([&](const std::string&) { isAnswered = true; });
        ASSERT_TRUE(StepWhileWaiting([&] { return isAnswered; }));
        DrainHttpQueue();
    }

    // The picker's answer comes from another thread, which is joined so that it is complete before
    // the lines are read. An empty name stands for a cancelled pick. The lines are taken before
    // Settle, so they show what is heard without waiting for the upload.
    Lines Pick(const std::string& file) {
        Run("avatars:LoadCostomerAvatar(Hear)");
        std::jthread([&] {
            file.empty() ? PictureCross::cancelCapturePic() : PictureCross::picSavedCallBack(file);
        }).join();
        const Lines lines = Heard();
        Settle();
        return lines;
    }

    std::string File(int accountId) { return WritableFolder().Path("avatar/" + std::to_string(accountId) + ".png"); }
    // The middle of the default 200 x 160 picture, which lies inside the circle and so keeps its
    // colour.
    Color4B Centre(int accountId) { return morva::Image::load(File(accountId)).value().at(100, 80); }

    // Hours after kNow, by account.
    static std::map<int, int> Rows() {
        std::map<int, int> rows;
        Comp<SqliteComp>().Execute("AvatarLoader", "select * from AvatarRecoreTable", &rows,
                                   [](void* target, int, char** values, char**) {
                                       // The callback is a plain function pointer and cannot
                                       // capture, so the map travels through the void pointer.
                                       // Division drops the seconds that pass during a test: a row
                                       // written one day and 5 seconds after kNow gives 86,405 /
                                       // 3,600 = 24.
                                       const auto hours = static_cast<int>((std::stoll(values[1]) - kNow) / 3600);
                                       (*static_cast<std::map<int, int>*>(target))[std::stoi(values[0])] = hours;
                                       return 0;
                                   });
        return rows;
    }

    static void StartNextDay() { morva::Clock::setWall(morva::Clock::wall() + std::chrono::hours(24)); }
};

TEST(AvatarPictureTest, TheCircleTouchesTheShorterSidesAndGreyStaysGrey) {
    morva::Image picture = DecodeAvatar(Png(kRed)).value();
    CropToCircle(picture);
    // At 200 x 160 the circle has its centre at (100, 80) and a radius of 80. The point (148, 144)
    // lies exactly on it, as 48 x 48 + 64 x 64 = 6,400 = 80 x 80, and is kept. One pixel further,
    // at (149, 144), the sum is 6,497, and the pixel is cleared.
    for (const auto& [x, y] : {std::pair(20, 80), {180, 80}, {100, 0}, {148, 144}}) {
        EXPECT_EQ(picture.at(x, y), kRed) << x << ',' << y;
    }
    for (const auto& [x, y] : {std::pair(19, 80), {181, 80}, {101, 0}, {149, 144}}) {
        EXPECT_EQ(picture.at(x, y), Color4B{}) << x << ',' << y;
    }

    // A PNG with one channel, all of it 80.
    const std::string grey = boost::algorithm::unhex(std::string(
        "89504e470d0a1a0a0000000d4948445200000096000000960800000000196a2e3e000000734944415478daedce310100000c"
        "022023da3f8d1d76ed8004a42f454b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b"
        "4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b"
        "eb62f87978d6d5d369850000000049454e44ae426082"));
    EXPECT_EQ(DecodeAvatar(grey).value().at(75, 75), (Color4B{80, 80, 80, 255}));
}

TEST_F(AvatarLoaderTest, APickedPictureIsCroppedRecordedUploadedAndFetchedAgainTheNextDay) {
    SignInAndStart();
    const std::string picture = Png(kRed);
    EXPECT_THAT(Pick(WritableFolder().Write("picked.png", picture)), ElementsAre("true 3 " + File(kOwn)));
    // The picker is asked for the smallest size that an avatar may have.
    EXPECT_THAT(Java().CallsTo("PickAndClipImage").at(0).arguments, ElementsAre(java::Value(150), java::Value(150)));
    EXPECT_EQ(Centre(kOwn), kRed);
    EXPECT_EQ(morva::Image::load(File(kOwn))->at(0, 0).a, 0);
    EXPECT_EQ(Rows(), (std::map<int, int>{{kOwn, 0}}));

    const auto uploads = Http().Requests();
    ASSERT_THAT(uploads, SizeIs(1));
    EXPECT_EQ(uploads[0].target, "/avatar/upload?area=N");
    EXPECT_EQ(Platform().accounts.OwnerOfCode(uploads[0].Field("lc")).name, "player1");
    // The upload carries the picture as it was picked, in upper-case hex, while the file on disk
    // has its corners cut to transparent.
    EXPECT_EQ(uploads[0].body, "accountId=1001&account=player1&lc=" + uploads[0].Field("lc") +
                                   "&image=" + morva::toHex(picture, morva::LetterCase::Upper));

    StopComponents({AvatarLoader::kId});
    StartLoader();
    // The record and the file outlast a restart of the loader: the call returns 0 and starts no
    // download.
    EXPECT_EQ(Show("avatars:LoadAvatar(1001, Hear)"), "0");
    EXPECT_THAT(Heard(), ElementsAre("true 1 " + File(kOwn)));

    StartNextDay();
    // With the local file gone, the red picture can only come from the server, which proves that
    // the upload was stored. The new record is 24 hours after the first.
    std::filesystem::remove(File(kOwn));
    EXPECT_THAT(HeardAfter("avatars:LoadAvatar(1001, Hear)"), ElementsAre("true 1 " + File(kOwn)));
    EXPECT_EQ(Centre(kOwn), kRed);
    EXPECT_EQ(Rows(), (std::map<int, int>{{kOwn, 24}}));
}

TEST_F(AvatarLoaderTest, ThePlayerStartsWithThePlaceholderAndAFailedDownloadCountsAsLoaded) {
    SignIn();
    StartLoader();
    // The server has no picture for this account, so the download fails and an opaque placeholder
    // takes its place. For the player's own account this counts as loaded, whereas another
    // account's failure is reported as false.
    EXPECT_THAT(Http().RequestsTo(ServerPath(kOwn)), SizeIs(1));
    EXPECT_EQ(Centre(kOwn).a, 255);
    EXPECT_THAT(HeardAfter("avatars:LoadAvatar(1001, Hear)"), ElementsAre("true 1 " + File(kOwn)));
}

TEST_F(AvatarLoaderTest, CallsShareOneDownloadAndACancelledOrFailingCallbackDisturbsNoOther) {
    SignInAndStart();
    Http().Answer(ServerPath(kOther), {.body = Png(kBlue)});
    // Four calls for one account while its download is pending: a callback that raises an error,
    // one that is cancelled, none at all, and one that asks again from inside the callback. Only
    // the first and the last are heard, the last through its inner call, and the server sees a
    // single request.
    EXPECT_THAT(HeardAfter(R"(avatars:LoadAvatar(77, function() Hear('first'); error('in the script') end)
                              avatars:CancelLoadAvatar(avatars:LoadAvatar(77, Hear))
                              avatars:LoadAvatar(77, nil)
                              avatars:LoadAvatar(77, function() avatars:LoadAvatar(77, Hear) end))",
                           2),
                ElementsAre("first", "true 1 " + File(kOther)));
    EXPECT_THAT(TakeLuaErrors(), SizeIs(1));
    ASSERT_THAT(Http().Requests(), SizeIs(1));
    EXPECT_THAT(Http().Requests()[0].target, testing::StartsWith(ServerPath(kOther) + "?date=18000"));
}

TEST_F(AvatarLoaderTest, AFailureIsRememberedForTheDayButNotRecorded) {
    using enum desktop::HttpServer::Fault;
    SignInAndStart();
    const std::string good = Png(kBlue);
    // 2,100 x 2,000 pixels, more than a picture from the network may have.
    const desktop::HttpServer::Response answers[] = {{.status = 404, .body = good},
                                                     {.body = good, .fault = Truncate},
                                                     {.body = std::string(101, 'x')},
                                                     {.body = Png(kBlue, 149, 150)},
                                                     {.body = Png(kBlue, 2100, 2000)}};
    testing::internal::CaptureStderr();
    for (const auto& answer : answers) {
        Http().Answer(ServerPath(kOther), answer);
        EXPECT_THAT(HeardAfter("avatars:LoadAvatar(77, Hear)"), ElementsAre("false 1 "));
        // The second call on the same day fails at once without asking the server, which is why
        // the count of requests below equals the number of answers.
        EXPECT_EQ(Show("avatars:LoadAvatar(77, function() end)"), "-1");
        StartNextDay();
    }
    const std::string logged = testing::internal::GetCapturedStderr();
    for (const std::string cause :
         {"unknown format or damaged", "it has 149 x 150 pixels, and an avatar takes at least 150 on each side",
          "it claims 2100 x 2000 pixels, more than the 4194304 of image.maxNetworkPixels"}) {
        EXPECT_THAT(logged, testing::HasSubstr("cannot store the avatar picture " + File(kOther) + ": " + cause));
    }
    EXPECT_THAT(Http().Requests(), SizeIs(std::size(answers)));
    EXPECT_FALSE(WritableFolder().Has("avatar/77.png"));

    Http().Answer(ServerPath(kOther), {.body = good});
    // Writing a file below that name makes avatar/77.png a folder, so a good picture arrives but
    // cannot be stored. This too is a failure and leaves no record.
    WritableFolder().Write("avatar/77.png/in the way", "");
    EXPECT_THAT(HeardAfter("avatars:LoadAvatar(77, Hear)"), ElementsAre("false 1 "));
    SetSetting(SettingXML::TAG_AVATAR, "");
    EXPECT_THAT(HeardAfter("avatars:LoadAvatar(78, Hear)"), ElementsAre("false 1 "));
    EXPECT_FALSE(Rows().contains(kOther));
}

TEST_F(AvatarLoaderTest, WhatCannotBeLoadedFailsAtOnce) {
    StartLobby();
    StartLoader();
    // Nobody is signed in yet, so there is no account to pick a picture for; account 0 is no valid
    // one either. Both calls return -1 and still tell their callback.
    EXPECT_EQ(Show("avatars:LoadAvatar(0, Hear), avatars:LoadCostomerAvatar(Hear)"), "-1 -1");
    EXPECT_THAT(Heard(2), ElementsAre("false 1 ", "false 3 "));
    SignIn();
    EXPECT_EQ(Show("avatars:LoadFBAvatar(Hear), avatars:LoadAvatar(0, nil)"), "-1 -1");
    EXPECT_THAT(Heard(), ElementsAre("false 2 "));
    EXPECT_THAT(TakeLuaErrors(), SizeIs(1));
}

TEST_F(AvatarLoaderTest, ACancelledOrUnreadablePickGivesTheEarlierPictureBack) {
    SignInAndStart();
    // The earlier picture is here the placeholder from the start. A cancelled pick and a missing
    // file both return it and upload nothing.
    EXPECT_THAT(Pick(""), ElementsAre("true 3 " + File(kOwn)));
    EXPECT_THAT(Pick(WritableFolder().Path("missing.png")), ElementsAre("true 3 " + File(kOwn)));
    EXPECT_THAT(Http().Requests(), IsEmpty());

    // A file that can be read but is no picture fails instead, and after that a cancelled pick
    // fails as well.
    EXPECT_THAT(Pick(WritableFolder().Write("notes.txt", "no picture")), ElementsAre("false 3 "));
    EXPECT_THAT(Pick(""), ElementsAre("false 3 "));
}

TEST_F(AvatarLoaderTest, ADownloadThatAPickReplacedChangesNothing) {
    SignInAndStart();
    // A day later the player's own picture is due again, so the call below queues a download that
    // Pick overtakes. Both callbacks hear the picked picture with source 3, and the blue one,
    // which arrives during Settle, must not replace it.
    StartNextDay();
    Http().Answer(ServerPath(kOwn), {.body = Png(kBlue)});
    Run("avatars:LoadAvatar(1001, Hear)");
    EXPECT_THAT(Pick(WritableFolder().Write("picked.png", Png(kRed))),
                ElementsAre("true 3 " + File(kOwn), "true 3 " + File(kOwn)));
    EXPECT_EQ(Centre(kOwn), kRed);
}

TEST_F(AvatarLoaderTest, OnlyTheOwnDefaultPictureIsUploadedAndTheNameIsEscaped) {
    // Put into the form body as it stands, this name would end the account field at "a" and add a
    // second lc field. Reading it back whole shows that it was escaped.
    Platform().accounts.Add("a&lc=b", "secret", L"Ann");
    const int ownId = static_cast<int>(Platform().accounts.Find("a&lc=b")->profile.accountId);
    StartLobby();
    ASSERT_THAT(HeardAfter("net:StartLoginByAccount('a&lc=b', 'secret', '0')"), ElementsAre("OnConnected"));
    StartLoader();

    EXPECT_THAT(HeardAfter("avatars:LoadDefAvatar(77, Hear)"), ElementsAre("true 1 " + File(kOther)));
    Settle();
    EXPECT_THAT(Http().RequestsTo(kAvatarUploadPath), IsEmpty());

    EXPECT_THAT(HeardAfter("avatars:LoadDefAvatar(" + std::to_string(ownId) + ", Hear)"), SizeIs(1));
    Settle();
    ASSERT_THAT(Http().RequestsTo(kAvatarUploadPath), SizeIs(1));
    EXPECT_EQ(Http().RequestsTo(kAvatarUploadPath)[0].Field("account"), "a&lc=b");
}

TEST_F(AvatarLoaderTest, OfTwoPicturesThatWaitForTheLoginCodeTheLaterIsUploaded) {
    SignInAndStart();
    // The login code is held back, so both uploads have to wait for it. The later picture replaces
    // the waiting one, and only blue is sent.
    Platform().base.HoldAnswers(true);
    for (const Color4B color : {kRed, kBlue}) {
        Run("avatars:LoadCostomerAvatar(Hear)");
        PictureCross::picSavedCallBack(WritableFolder().Write("picked.png", Png(color)));
        ASSERT_THAT(Heard(), SizeIs(1));
    }
    Http().Answer(kAvatarUploadPath, {.status = 500});
    StartNextDay();
    Platform().base.HoldAnswers(false);
    Settle();
    ASSERT_THAT(Http().Requests(), SizeIs(3));  // the attempts of one upload
    EXPECT_EQ(Http().Requests()[0].Field("image"), morva::toHex(Png(kBlue), morva::LetterCase::Upper));
    // The day has changed before the upload goes out, yet the record keeps the time of the pick.
    EXPECT_EQ(Rows().at(kOwn), 0);
}

TEST_F(AvatarLoaderTest, TheFacebookPictureIsRetriedUntilItLoadsAndThenKept) {
    StartLobby();
    ASSERT_THAT(HeardAfter("net:StartLoginByFB()"), testing::Contains("OnConnected"));
    StartLoader();
    // The Facebook picture is stored in the file of the player's own account, under source 2.
    const std::string loaded = "true 2 " + File(static_cast<int>(Net().GetUserClient()->GetAccountId()));
    AnswerText("getUserId", "42");

    // Only the first answer is spoiled. The failure is not remembered for the day, unlike that of
    // another account's picture: the next two calls share one new download, which makes two
    // requests in all, and on the following day the picture is still kept.
    Http().AnswerOnce(kFacebookPicturePath, {.body = "no picture"});
    EXPECT_THAT(HeardAfter("avatars:LoadFBAvatar(Hear)"), ElementsAre("false 2 "));
    Settle();
    EXPECT_THAT(HeardAfter("avatars:LoadFBAvatar(Hear); avatars:LoadFBAvatar(Hear)", 2), ElementsAre(loaded, loaded));
    Settle();
    StartNextDay();
    EXPECT_EQ(Show("avatars:LoadFBAvatar(Hear)"), "0");
    ASSERT_THAT(Http().RequestsTo(kFacebookPicturePath), SizeIs(2));
    EXPECT_EQ(Http().RequestsTo(kFacebookPicturePath)[0].target, "/avatar/facebook?user=42&width=150&height=150");
    EXPECT_THAT(Http().RequestsTo(kAvatarUploadPath), SizeIs(2));
}

TEST_F(AvatarLoaderTest, ResultsAfterTheStopAreDropped) {
    SignInAndStart();
    // Leaves a download in the queue and a pick open when the loader stops. The pick is answered
    // afterwards and must find nobody to tell, and the queued download must not be sent any more.
    Run("avatars:LoadAvatar(77, Hear); avatars:LoadCostomerAvatar(Hear)");
    StopComponents({AvatarLoader::kId});
    PictureCross::picSavedCallBack(WritableFolder().Write("picked.png", Png(kRed)));
    Settle();
    EXPECT_THAT(Heard(0), IsEmpty());
    EXPECT_THAT(Http().Requests(), IsEmpty());
    // Scripts can no longer get the loader, and a call through the reference they kept raises an
    // error. The extra parentheses cut the results of pcall down to the first, leaving out the
    // error message.
    EXPECT_EQ(Show("Tavrin.GetAvatarLoader(), (pcall(avatars.CancelLoadAvatar, avatars, 1))"), "nil false");
}

}  // namespace
}  // namespace Tavrin
