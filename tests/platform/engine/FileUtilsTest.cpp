/*
 * Exercises the engine's file layer against a real temporary folder: search order, bounded reads,
 * whole-or-nothing unpacking, replaced records, leftovers of killed runs, settings and the user's
 * values. The fixture points the one shared FileUtils at two resource roots and a writable folder,
 * and the tests then check three things: what a call returns, what it logs to stderr and what is
 * left on the disk. Faults come in through process-wide hooks for reads, disk changes and drafts,
 * which a test must clear before the locals they capture go. Calling setWritablePath again plays a
 * program start, as it sweeps temporaries that no living process holds.
 * UserDefault::destroyInstance plays a restart for the user's values.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/ContentFile.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/OwnFile.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/Zip.h"
#include "platform/engine/graphics/Image.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/graphics/TextureCache.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/FailingReads.h"
#include "tests/support/Killed.h"
#include "tests/support/PausedUnpack.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipArchive.h"

namespace morva {
namespace {

class Files : public testing::Test {
protected:
    // The order of the roots is the order of the search: a name in "first" hides the same name in
    // "second". Both roots and the writable folder lie in the temporary folder, side by side.
    Files() {
        files.setResourceRoots({disk.Path("first"), disk.Path("second")});
        files.setWritablePath(disk.Path("writable"));
    }
    // A test may set limits of its own through Settings, which outlive the fixture unless they are
    // dropped here.
    ~Files() override { Settings::reset(); }

    // The archive is written beside the writable folder and not into it, so that checks of that
    // folder's contents see only what the unpack did.
    bool Unzip(const std::string& bytes) { return files.unzip(disk.Write("a.zip", bytes), files.getWritablePath()); }
    // The bound is 1,048,576 bytes, far above what these tests read. An empty optional means
    // refused or not found, while a file of no bytes gives an optional that holds "".
    [[nodiscard]] std::optional<std::string> Read(const std::string& name) const {
        return files.readFile(name, {1 << 20, "a file of a test"});
    }

    test::TempFolder disk;
    // A reference to the shared instance, so the roots set above are also those through which the
    // loaders of sheets, images and layouts find their files.
    FileUtils& files = *FileUtils::getInstance();
};

TEST_F(Files, TheEarlierSearchPathWinsAlsoForAFileWrittenLater) {
    disk.Write("second/a.txt", "second");
    // This first lookup finds the copy in the second root. The next reads must not stick to that
    // answer once a better file exists.
    EXPECT_EQ(Read("a.txt"), "second");
    disk.Write("first/theme/a.txt", "theme");
    files.addSearchPath("theme");
    // With true the writable folder goes to the front of the search, ahead of both roots; the
    // empty file written below could not win otherwise.
    files.addSearchPath(files.getWritablePath(), true);
    EXPECT_EQ(Read("a.txt"), "theme");
    ASSERT_TRUE(files.writeFile(disk.Path("writable/a.txt"), ""));
    // An empty file still counts as found, so the search ends there and does not fall through to
    // the theme's copy.
    EXPECT_EQ(Read("a.txt"), "");
    ASSERT_TRUE(files.removeFile(disk.Path("writable/a.txt")));
    EXPECT_EQ(Read("a.txt"), "theme");

    // The name exists, but as a folder, so nothing is read.
    EXPECT_FALSE(Read("theme"));
    // A write does not make the folder that it lacks; it fails.
    EXPECT_FALSE(files.writeFile(disk.Path("absent/a.txt"), "lost"));
}

// A content file that cannot be read says why: one that is there but cannot be opened or read (out of descriptors,
// a failing disk) is not reported as missing.
TEST_F(Files, AContentReadThatFailsSaysItsCause) {
    const std::string layout = disk.Write("first/layout.json", "{}");
    const std::string sheet = disk.Write("first/sheet.plist", "<plist/>");
    const std::string image = disk.Write("first/image.png", "not a picture");
    // Runs the three readers on one prefix and joins what they say: the layout's reader throws,
    // the other two log. The line break after the thrown text lets one pattern, a cause that ends
    // its line, match all three.
    const auto said = [&](const std::string& prefix) {
        testing::internal::CaptureStderr();
        std::string thrown;
        try {
            (void)readContentFile(prefix + "layout.json", "a layout");
        } catch (const ContentError& error) {
            thrown = error.what();
        }
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(prefix + "sheet.plist"));
        EXPECT_EQ(TextureCache::getInstance().addImage(prefix + "image.png"), nullptr);
        return thrown + "\n" + testing::internal::GetCapturedStderr();
    };
    for (const int error : {EMFILE, EIO}) {
        for (const ReadStep step : {ReadStep::Open, ReadStep::Read}) {
            const std::string cause = std::strerror(error);
            SCOPED_TRACE(cause + " at step " + std::to_string(static_cast<int>(step)));
            // Zero lets a step go on as usual, so only the chosen step fails. The path is ignored,
            // which makes the fault hit whatever is read while the hook stands.
            setReadFault([&](const std::string&, ReadStep at) { return at == step ? error : 0; });
            const std::string lines = said(disk.Path("first/"));
            // Cleared before the checks, and before the next round replaces the step and error
            // that the hook refers to.
            setReadFault({});
            EXPECT_THAT(lines, testing::HasSubstr("cannot read " + layout + ": " + cause + "\n"));
            EXPECT_THAT(lines, testing::HasSubstr("cannot load the sheet " + sheet + ": " + cause + "\n"));
            EXPECT_THAT(lines, testing::HasSubstr("cannot load the image " + image + ": " + cause + "\n"));
            EXPECT_THAT(lines, testing::Not(testing::HasSubstr("missing")));
        }
    }
    // A relative prefix that no search path holds, so the lookup itself fails and the wording must
    // now be that of a missing file.
    const std::string missing = said("none/");
    EXPECT_THAT(missing, testing::HasSubstr("none/layout.json is missing"));
    EXPECT_THAT(missing, testing::HasSubstr("cannot load the sheet none/sheet.plist: no such file"));
    EXPECT_THAT(missing, testing::HasSubstr("cannot load the image none/image.png: no such file"));
}

// A content file that holds no JSON object says why.
TEST_F(Files, AContentFileThatHoldsNoObjectSaysWhy) {
    // The byte in a cause counts from 0: in {"x": 1e400} the characters before the number take 0
    // to 5, so it starts at 6. The number is past the largest double, about 1.8e308. The 100,000
    // open brackets must end at the depth limit, not by using up the stack.
    const struct {
        std::string text;
        std::string cause;
    } cases[] = {
        {R"({"children":)" + std::string(100'000, '['), "it nests arrays or objects more than 128 deep"},
        {R"({"x": 1e400})", "it is not JSON: Number too big to be stored in double. at byte 6"},
        {R"({"x": )", "it is not JSON: Invalid value. at byte 6"},
        {"[]", "it is no JSON object"},
    };
    for (const auto& [text, cause] : cases) {
        // The same name is written anew in each round, so a refusal must not be remembered for the
        // name.
        disk.Write("first/layout.csb", text);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ui::loadLayout("layout.csb"), nullptr);
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("cannot load a layout: cannot read layout.csb: " + cause + "\n"));
    }
}

// A file of 100 GB (sparse: it takes no room on the disk), as an archive may carry within its limits, is refused by
// each reader from its size, in a few megabytes, with the bound of its kind.
TEST_F(Files, AFilePastTheBoundOfItsKindIsRefusedBeforeAByteIsRead) {
    if (!test::CanBoundMemory()) {
        GTEST_SKIP() << "the sanitizers reserve more address space than a bound leaves";
    }
    constexpr std::uintmax_t kHundredGigabytes = 100ULL << 30;
    // 67,108,864 bytes, a 1600th of the file's size: a reader that made a buffer for the whole
    // file would not get it.
    constexpr std::size_t kRoom = 64 << 20;
    for (const char* name : {"huge.png", "huge.json", "huge.plist"}) {
        std::filesystem::resize_file(disk.Write(std::string("first/") + name, ""), kHundredGigabytes);
    }
    // The tail of the message, shared by all the readers; the number and the kind come from the
    // bound that refused.
    const auto cause = [&](const ReadBound& bound) {
        return "it is " + std::to_string(kHundredGigabytes) + " bytes, more than the " + std::to_string(bound.bytes) +
               " that " + bound.kind + " may hold";
    };
    // FileUtils names the full path at which it found the file, while the loaders name the file as
    // they were asked for it. That is why the checks below use two forms.
    const auto refusal = [&](const char* name, const ReadBound& bound) {
        return "cannot read " + disk.Path("first/") + name + ": " + cause(bound);
    };
    testing::internal::CaptureStderr();
    // The checks are joined by &&, so the first reader that does not refuse ends the run, and the
    // lines of those after it would be absent from the captured text too.
    EXPECT_TRUE(test::HoldsWithin(kRoom, [&] {
        std::string thrown;
        try {
            (void)readContentFile("huge.json", "a layout");
        } catch (const ContentError& error) {
            thrown = error.what();
        }
        return thrown == "cannot read huge.json: " + cause(contentBound("a layout")) &&
               !SpriteFrameCache::getInstance().addSpriteFramesWithFile("huge.plist") &&
               TextureCache::getInstance().addImage("huge.png") == nullptr && !Image::load("huge.png") &&
               !files.readFile("huge.png", pictureBound());
    }));
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_THAT(lines, testing::HasSubstr(refusal("huge.png", pictureBound())));
    EXPECT_THAT(lines, testing::HasSubstr("the sheet huge.plist: " + cause(contentBound("a sprite sheet"))));
    EXPECT_THAT(lines, testing::HasSubstr("the image huge.png: " + cause(pictureBound())));
    // The bound of each kind is its setting's.
    Settings::set("files.maxContentBytes", "2");
    Settings::set("image.maxPixels", "1");
    EXPECT_EQ(contentBound("a layout").bytes, 2);
    // With one pixel allowed, the bound comes to 4 + 1,048,576 = 1,048,580 bytes.
    EXPECT_EQ(pictureBound().bytes, 4 + (1 << 20));
    disk.Write("first/small.json", "{}");
    // "{}" is 2 bytes, just the limit, and is read; "{ }" below is 3 and is refused. The bound
    // itself is thus still allowed.
    EXPECT_EQ(files.readFile("small.json", contentBound("a layout")), "{}");
    disk.Write("first/small.json", "{ }");
    EXPECT_FALSE(files.readFile("small.json", contentBound("a layout")));
}

// What stands at a name and is no regular file is opened without waiting, refused and named, where another search path
// finds nothing better: a FIFO, a folder, a device.
TEST_F(Files, WhatIsNoRegularFileIsRefusedWithALine) {
    // Makes "first" as well, which mkfifo and the link below need to be there.
    std::filesystem::create_directories(disk.Path("first/folder"));
    // A plain open of a FIFO for reading waits until some process opens it for writing. None does
    // here, so a reader that waits would hang the test.
    ASSERT_EQ(::mkfifo(disk.Path("first/fifo").c_str(), 0600), 0);
    // The link leads to a device that gives bytes without end, so the refusal has to come from the
    // kind of file and not from reaching its end.
    std::filesystem::create_symlink("/dev/zero", disk.Path("first/device"));
    // Here the FIFO stands in the earlier root and a regular file of the same name in the later
    // one; the search has to pass over the first.
    ASSERT_EQ(::mkfifo(disk.Path("first/shadowed").c_str(), 0600), 0);
    disk.Write("second/shadowed", "found");
    const std::pair<const char*, const char*> cases[] = {
        {"fifo", "it is no plain file"},
        {"folder", "a folder stands in its place"},
        {"device", "it is no plain file"},
    };
    for (const auto& [name, cause] : cases) {
        testing::internal::CaptureStderr();
        // Asked once by name, through the search paths, and once by full path, which needs no
        // search.
        EXPECT_FALSE(Read(name)) << name;
        EXPECT_FALSE(Read(disk.Path("first/") + name)) << name;
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("cannot read " + disk.Path("first/") + name + ": " + cause + "\n"));
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read("shadowed"), "found");
    EXPECT_FALSE(Read("absent"));
    // Neither a FIFO that was passed over for a better file nor a name that is nowhere deserves a
    // line.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Files, AnEditionRedirectsTheFirstListedFolderThatMatches) {
    files.setReplaceResKey("_PH");
    // The order of this list decides: Img is tried before Snd, wherever the two stand in a path.
    files.setReplaceFolder({"Img", "Snd"});
    // TavrinLua/Snd/Img/x holds both folders, and Img, listed first, gets the key while Snd stays.
    // In TavrinLua/Img/BigImg/x the last place where "Img/" occurs is taken, which is the end of
    // BigImg. A path that already carries the key does not get it twice, and one outside TavrinLua
    // is left alone.
    const std::pair<std::string, const char*> cases[] = {
        {"TavrinLua/res/Img/btn.png", "TavrinLua/res/Img_PH/btn.png"},
        {"TavrinLua/res/Img_PH/btn.png", "TavrinLua/res/Img_PH/btn.png"},
        {"Other/Img/btn.png", "Other/Img/btn.png"},
        {"TavrinLua/Snd/Img/x", "TavrinLua/Snd/Img_PH/x"},
        {"TavrinLua/Img/BigImg/x", "TavrinLua/Img/BigImg_PH/x"},
    };
    for (auto [path, expected] : cases) {
        // The file's text is its own path, so what is read tells which file was opened.
        disk.Write(std::string("first/") + expected, expected);
        EXPECT_EQ(Read(path), expected);
    }
}

TEST_F(Files, AnArchiveUnpacksWholeOrAHostileOneNotAtAll) {
    // A step up, a step up hidden behind a folder, and an absolute path: from the writable folder
    // all three lead to the same "escaped" beside it, so one look there serves for all.
    for (const std::string& name : {std::string("../escaped"), std::string("a/../../escaped"), disk.Path("escaped")}) {
        // The harmless entry comes first. If names were checked only as their turn came, it would
        // already be in the folder when the second is refused.
        EXPECT_FALSE(Unzip(test::MakeZip({{"harmless", "1"}, {name, "2"}}))) << name;
    }
    EXPECT_FALSE(Unzip("not an archive"));
    EXPECT_FALSE(disk.Has("escaped"));
    EXPECT_TRUE(std::filesystem::is_empty(files.getWritablePath()));

    // The two dots in "c..d" are part of a name and no step up, so the entry is allowed. The slash
    // at the end of "empty/" makes it a folder.
    EXPECT_TRUE(Unzip(test::MakeZip({{"empty/", ""}, {"a/b/c..d", "text"}})));
    EXPECT_EQ(disk.Read("writable/a/b/c..d"), "text");
    EXPECT_TRUE(disk.Has("writable/empty"));
}

// Each archive replaces a file and adds folders before the entry that spoils it.
TEST_F(Files, AnArchiveThatFailsPartWayLeavesTheFolderAsItWas) {
    disk.Write("writable/kept/a.txt", "old");
    disk.Write("writable/blocked", "a file");
    disk.Write("writable/taken/inside", "a folder");
    // Puts the same three good entries in front of the given ones: one that replaces kept/a.txt,
    // one that needs two new folders, and one new empty folder. Undoing the unpack therefore has
    // to bring back an old text and take away new folders.
    const auto archive = [](desktop::ZipEntries last) {
        desktop::ZipEntries entries = {{"kept/a.txt", "new"}, {"fresh/deep/b.txt", "new"}, {"fresh/empty/", ""}};
        entries.insert(entries.end(), last.begin(), last.end());
        return test::MakeZip(entries);
    };
    const std::string whole = archive({{"late.txt", test::kStoredAsItIs}});
    // The first two faults lie in the archive's bytes, and a zip keeps its directory's end record
    // last, so losing a single byte is enough. The other three lie in what already stands in the
    // folder.
    const std::pair<const char*, std::string> spoiled[] = {
        {"a later entry fails its checksum", test::WithBadChecksum(whole, test::kStoredAsItIs)},
        {"cut short", whole.substr(0, whole.size() - 1)},
        {"a file stands where a folder must go", archive({{"blocked/c.txt", "c"}})},
        {"a file stands where an empty folder must go", archive({{"blocked/", ""}})},
        {"a folder stands where a file must go", archive({{"taken", "c"}})},
    };
    { const UnpackLock made(files.getWritablePath()); }  // its file stays, as the program's own
    // Taken only once the lock file exists. An unpack would otherwise add it, and the listing
    // would differ for that reason alone.
    const std::string before = disk.Listing("writable");
    // The rounds share one folder and compare with the same first listing, so anything left by one
    // of them would show in those after it as well.
    for (const auto& [fault, bytes] : spoiled) {
        EXPECT_FALSE(Unzip(bytes)) << fault;
        EXPECT_EQ(disk.Listing("writable"), before) << fault;
    }
    // Nor does a folder stay that the archive had to make.
    EXPECT_FALSE(files.unzip(disk.Write("a.zip", spoiled[0].second), disk.Path("absent/deeper")));
    EXPECT_FALSE(disk.Has("absent"));
    // The good archive still unpacks after all those failures, so none of them leaves a lock or a
    // leftover in the way.
    EXPECT_TRUE(Unzip(whole));
    EXPECT_EQ(disk.Read("writable/kept/a.txt") + disk.Read("writable/late.txt"),
              std::string("new") + test::kStoredAsItIs);
}

// The records of the patches and the user's values are on the disk with their new names once written, as an unpack's
// files are; a folder that cannot be synced leaves the change made, with a line.
TEST_F(Files, AReplacedRecordIsSyncedWithItsFolder) {
    std::vector<std::string> synced;
    std::error_code failure;
    // Sees the changes that the engine is about to make to the disk. An empty error lets a change
    // go on; one that is set makes it fail. It refers to the two locals above and so must be
    // cleared before the test ends.
    setDiskHook([&](DiskChange change, const std::filesystem::path& path, const std::filesystem::path&) {
        if (change == DiskChange::Sync) {
            synced.push_back(path.lexically_relative(disk.Path()).generic_string());
        }
        return failure;
    });
    ASSERT_TRUE(files.createDirectory(disk.Path("writable/checkList")));
    EXPECT_TRUE(files.writeFile(disk.Path("writable/LocalVersion.json"), "{}"));
    EXPECT_TRUE(files.writeFile(disk.Path("writable/checkList/ui.json"), "{}"));
    // Two writes give just two syncs, each of the folder that holds the new name, in the order of
    // the writes.
    EXPECT_THAT(synced, testing::ElementsAre("writable", "writable/checkList"));
    // Emptied so that the check below cannot be met by the sync of LocalVersion.json.
    synced.clear();
    UserDefault::getInstance()->setStringForKey("a", "b");
    UserDefault::destroyInstance();
    EXPECT_THAT(synced, testing::Contains("writable"));

    // From here on the hook answers with an error, yet the write has to return true and the new
    // text has to be in place.
    failure = std::make_error_code(std::errc::io_error);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(files.writeFile(disk.Path("writable/LocalVersion.json"), "{\"a\":1}"));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("its folder " + disk.Path("writable") + " cannot be synced: Input/output error"));
    EXPECT_EQ(disk.Read("writable/LocalVersion.json"), "{\"a\":1}");
    setDiskHook({});
}

// A holder of the lock of the unpacks whose lock file was removed makes its own again under a temporary's name, held,
// before it renames it into place: one that a kill left there is taken by the next start, and one that a living holder
// holds stays. No archive may name one.
TEST_F(Files, AStartTakesALockFileThatAKilledHolderWasPuttingBack) {
    const std::string lockFile = disk.Path("writable/.unpack.lock");
    // As the holder makes it, and holds it until it ends.
    const auto madeAgain = [&] {
        // mkostemp writes the chosen name over the six X, so it needs a string of its own. The
        // descriptor is left open on purpose: the flock lasts as long as it does, and the end of
        // the process lets go of it.
        std::string temporary = lockFile + ".XXXXXX";
        const int made = ::mkostemp(temporary.data(), O_CLOEXEC);
        return made >= 0 && ::flock(made, LOCK_EX | LOCK_NB) == 0;
    };
    const auto putBack = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(disk.Path("writable"))) {
            // The dot at the end of the prefix leaves out the lock file itself and keeps only
            // names that go on after it.
            if (entry.path().filename().string().starts_with(".unpack.lock.")) {
                found.push_back(entry.path());
            }
        }
        return found;
    };
    // The kill ends the flock but leaves the file. Were the temporary not made, the process would
    // end by itself and this check would fail.
    EXPECT_TRUE(test::DiesOfKill([&] {
        if (madeAgain()) {
            test::KillThisProcess();
        }
    }));
    const std::vector<std::string> killed = putBack();
    ASSERT_EQ(killed.size(), 1U);
    // A second process makes its own temporary and waits while holding it, so the sweep below
    // meets a file that is locked and one that is not.
    test::PausedProgram living([&](const std::function<void()>& pause) {
        const bool isMade = madeAgain();
        pause();
        return isMade;
    });
    ASSERT_TRUE(living.IsPaused());
    ASSERT_EQ(putBack().size(), 2U);
    testing::internal::CaptureStderr();
    // This is the start: the temporary whose lock can be had is removed, and the other is left.
    files.setWritablePath(disk.Path("writable"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "removed " + killed[0] + ", a temporary that no running program held\n");
    const std::vector<std::string> left = putBack();
    ASSERT_EQ(left.size(), 1U);
    EXPECT_NE(left[0], killed[0]);
    EXPECT_TRUE(living.Finish());

    try {
        // Calls extractZip itself, since its exception carries the reason, where unzip tells only
        // true or false.
        extractZip(disk.Write("a.zip", test::MakeZip({{".unpack.lock.abc123", "x"}})), disk.Path("writable"));
        ADD_FAILURE() << "unpacked";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("is named as a staging folder or a temporary"));
    }
}

// Where the file system makes no unnamed files, a temporary is first made under a draft's name. A run killed before
// the draft has the temporary's name leaves it, and the next start takes it; a living writer's draft stays; and one
// that a start takes before its writer holds it is made again.
TEST_F(Files, AStartTakesTheDraftOfAKilledWriterAndLeavesALivingOnes) {
    // Without this, a file system that can make unnamed files would never show a draft and the
    // hooks below would not be reached. It holds for the process and is taken back at the end.
    setNamedTemporariesOnlyForTests(true);
    const std::string record = disk.Path("writable/LocalVersion.json");
    const auto drafts = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(disk.Path("writable"))) {
            if (entry.path().filename().string().starts_with("LocalVersion.json.new-")) {
                found.push_back(entry.path());
            }
        }
        return found;
    };
    // Between the two steps lies the moment at which the writer locks its draft. Either way the
    // kill leaves a file without a lock, under the draft's name.
    for (const DraftStep step : {DraftStep::Made, DraftStep::Held}) {
        SCOPED_TRACE(step == DraftStep::Made ? "killed once made" : "killed once held");
        EXPECT_TRUE(test::DiesOfKill([&] {
            // Set within the process that is to die, so the hook goes with it and the test's own
            // process keeps none.
            setDraftHookForTests([step](DraftStep each, const std::string&) {
                if (each == step) {
                    test::KillThisProcess();
                }
            });
            (void)files.writeFile(record, "killed");
        }));
        const std::vector<std::string> left = drafts();
        ASSERT_EQ(left.size(), 1U);
        testing::internal::CaptureStderr();
        files.setWritablePath(disk.Path("writable"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "removed " + left[0] + ", a temporary that no running program held\n");
        EXPECT_TRUE(drafts().empty());
        EXPECT_FALSE(disk.Has("writable/LocalVersion.json"));
    }

    // The first pipe tells the test that the child holds its draft; the second keeps the child
    // waiting until the test closes its end.
    int held[2];
    int going[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(going), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(going[1]);
        setDraftHookForTests([&](DraftStep each, const std::string&) {
            char go = 0;
            // Sends one byte and then waits. The read returns 0 only when no write end is open any
            // more, which is why the child closed its own copy first; anything else ends it with
            // 2.
            if (each == DraftStep::Held && (::write(held[1], "h", 1) != 1 || ::read(going[0], &go, 1) != 0)) {
                ::_exit(2);
            }
        });
        ::_exit(files.writeFile(record, "living") ? 0 : 1);
    }
    ::close(going[0]);
    char byte = 0;
    // Waits for the child's byte. Only then is the draft sure to be there and locked, so the start
    // below cannot come too early.
    ASSERT_EQ(::read(held[0], &byte, 1), 1);
    const std::vector<std::string> living = drafts();
    testing::internal::CaptureStderr();
    files.setWritablePath(disk.Path("writable"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(drafts(), living);
    ::close(going[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(disk.Read("writable/LocalVersion.json"), "living");
    for (const int end : {held[0], held[1], going[1]}) {
        ::close(end);
    }

    bool isSwept = false;
    setDraftHookForTests([&](DraftStep each, const std::string&) {
        // The exchange lets the sweep happen only the first time. The writer makes its draft again
        // after losing it and comes through here once more; without the flag it would lose every
        // new draft too.
        if (each == DraftStep::Made && !std::exchange(isSwept, true)) {
            const pid_t starting = ::fork();
            if (starting == 0) {
                files.setWritablePath(disk.Path("writable"));
                ::_exit(0);
            }
            // Waits for the other start to finish, so that the draft is gone before the writer
            // goes on to lock it.
            ASSERT_EQ(::waitpid(starting, &status, 0), starting);
        }
    });
    EXPECT_TRUE(files.writeFile(record, "again"));
    EXPECT_TRUE(isSwept);
    EXPECT_EQ(disk.Read("writable/LocalVersion.json"), "again");
    EXPECT_TRUE(drafts().empty());
    // The hook refers to locals of this test, and both settings would otherwise hold for the tests
    // that run after it in this process.
    setDraftHookForTests({});
    setNamedTemporariesOnlyForTests(false);
}

// As the retries of an update meet it on a disk too small for the archive.
TEST_F(Files, ARefusalThatRepeatsIsLoggedOnce) {
    // The entry's text is 9 bytes, past this limit of 1, so each attempt is refused for the same
    // reason.
    Settings::set("unpack.maxBytes", "1");
    const std::string archive = disk.Write("a.zip", test::MakeZip({{"a.txt", "too large"}}));
    testing::internal::CaptureStderr();
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(files.unzip(archive, files.getWritablePath()));
    }
    // An entry of no bytes fits the limit. This success ends the series, so the same refusal after
    // it is news again.
    EXPECT_TRUE(files.unzip(disk.Write("b.zip", test::MakeZip({{"b", ""}})), files.getWritablePath()));
    EXPECT_FALSE(files.unzip(archive, files.getWritablePath()));
    const std::string logged = testing::internal::GetCapturedStderr();
    std::size_t lines = 0;
    for (std::size_t at = logged.find("cannot unpack"); at != std::string::npos;
         at = logged.find("cannot unpack", at + 1)) {
        ++lines;
    }
    // One line for the first three refusals and one for the refusal after the success.
    EXPECT_EQ(lines, 2) << logged;
}

TEST_F(Files, SettingsComeOnlyFromThePackedResources) {
    disk.Write("first/settings.json", R"({"a":"first"})");
    disk.Write("second/settings.json", R"({"a":"second","b":"second"})");
    disk.Write("writable/settings.json", R"({"a":"downloaded"})");
    // Puts the downloaded file ahead in the search for ordinary reads; the settings must pass it
    // by all the same.
    files.addSearchPath(files.getWritablePath(), true);
    // "a" comes from the first root, "b" from the second, which alone has it, and "c", which no
    // file has, adds nothing. The files of the roots are thus merged key by key.
    EXPECT_EQ(Settings::text("a") + Settings::text("b") + Settings::text("c"), "firstsecond");
}

TEST_F(Files, UserValuesFromManyThreadsSurviveARestart) {
    // A byte that is not valid UTF-8, a zero byte and a quote. The length is given because a plain
    // C string would end at the zero.
    const std::string bytes("\xFF\0\"", 3);
    std::vector<std::jthread> writers;
    for (const char* key : {"a", "b", "c"}) {
        // The key is copied, since the loop changes it while the threads run; the bytes are
        // shared, and stay alive until the threads are joined.
        writers.emplace_back([&, key] { UserDefault::getInstance()->setStringForKey(key, bytes); });
    }
    // Destroying a jthread joins it, so all three values are set before one is deleted.
    writers.clear();
    UserDefault::getInstance()->deleteValueForKey("b");
    // Drops the values in memory, so the checks below see what was written to the file.
    UserDefault::destroyInstance();

    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("a"), bytes);
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("b", "gone"), "gone");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("c"), bytes);
}

TEST_F(Files, ADamagedUserFileIsSetAsideAndNotOverwritten) {
    // The text ends inside a string, as a write that was cut off would leave it.
    files.writeFile(UserDefault::getFilePath(), R"({"a":"tor)");
    UserDefault::getInstance()->setStringForKey("b", "new");
    EXPECT_EQ(Read(UserDefault::getFilePath() + ".damaged"), R"({"a":"tor)");
}

// Root reads any file, so a folder and a broken link stand for a file that cannot be read.
TEST_F(Files, AUserFileThatCannotBeReadWhollyIsKeptBesideItWithALineBeforeASaveReplacesIt) {
    namespace fs = std::filesystem;
    // What is done to the file, what the log must say, where the old content is found afterwards,
    // and what the file holds after one new value is saved.
    struct Case {
        const char* name;
        // A plain function pointer, which only lambdas without captures turn into; hence the
        // folder is passed in.
        void (*spoil)(const test::TempFolder& disk, const std::string& file);
        const char* keptAs;  // beside the file, under this suffix
        const char* line;
        const char* savedThen;
    };
    const Case cases[] = {
        {"folder", [](const test::TempFolder& disk, const std::string& file) { disk.Write(file + "/inside", "held"); },
         ".damaged.2/inside", "a folder stands in its place", R"({"b":"new"})"},
        {"broken link",
         [](const test::TempFolder& disk, const std::string& file) { fs::create_symlink("nowhere", disk.Path(file)); },
         "", "a link to nothing stands in its place", R"({"b":"new"})"},
        {"other types",
         [](const test::TempFolder& disk, const std::string& file) {
             // Only the text under "a" can be taken over. The number and the object are lost from
             // the new file, which is why the old one has to be kept beside it.
             disk.Write(file, R"({"a":"kept","n":5,"o":{}})");
         },
         ".damaged.2", "the values of n, o are not texts", R"({"a":"kept","b":"new"})"},
        {"too deep",
         [](const test::TempFolder& disk, const std::string& file) {
             // Every bracket is closed, so this is valid JSON and the depth alone is what refuses
             // it.
             disk.Write(file, std::string(200'000, '[') + std::string(200'000, ']'));
         },
         ".damaged.2", "it nests arrays or objects more than 128 deep", R"({"b":"new"})"},
        {"no JSON", [](const test::TempFolder& disk, const std::string& file) { disk.Write(file, R"({"a":)"); },
         ".damaged.2", "it is not JSON: ", R"({"b":"new"})"},
        {"an array", [](const test::TempFolder& disk, const std::string& file) { disk.Write(file, "[]"); },
         ".damaged.2", "it is not a JSON object", R"({"b":"new"})"},
    };
    for (const Case& spoiled : cases) {
        SCOPED_TRACE(spoiled.name);
        UserDefault::destroyInstance();
        // A writable folder for each case, so that the copies set aside by one are not counted in
        // another.
        files.setWritablePath(disk.Path(spoiled.name) + "/");
        const std::string path = UserDefault::getFilePath();
        const std::string file = std::string(spoiled.name) + "/UserValues.json";
        // The first name for a copy is already taken, so the new one must go to ".damaged.2" and
        // leave this one as it is.
        disk.Write(file + ".damaged", "an earlier copy");
        spoiled.spoil(disk, file);
        testing::internal::CaptureStderr();
        // In the case of other types the file does have an "n", but as the number 5, and a value
        // that is no text counts as absent.
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("n", "none"), "none");
        UserDefault::getInstance()->setStringForKey("b", "new");
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::AllOf(testing::HasSubstr(path), testing::HasSubstr(spoiled.line)));
        EXPECT_EQ(Read(path + ".damaged"), "an earlier copy");
        // The link leads nowhere and cannot be read through, so its case has an empty suffix and
        // the link itself is looked for.
        if (*spoiled.keptAs != 0) {
            EXPECT_TRUE(Read(path + spoiled.keptAs));
        } else {
            EXPECT_TRUE(fs::is_symlink(path + ".damaged.2"));
        }
        EXPECT_EQ(Read(path), spoiled.savedThen);
    }
}

// A disk that fails a read (EIO), a process out of descriptors (EMFILE) or a file of mode 000 (EACCES, which is no
// refusal for root) says nothing of the file.
TEST_F(Files, AUserFileThatCannotBeReadJustNowStaysAsItIsAndIsReadAgainAtTheNextUse) {
    const std::string path = UserDefault::getFilePath();
    files.writeFile(path, R"({"a":"kept"})");
    for (const int error : {EIO, EMFILE, EACCES}) {
        for (const ReadStep step : {ReadStep::Open, ReadStep::Measure, ReadStep::Read}) {
            SCOPED_TRACE(std::string(std::strerror(error)) + " at step " + std::to_string(static_cast<int>(step)));
            // The values must not be in memory yet, or the fault below would never be met.
            UserDefault::destroyInstance();
            {
                // The fault ends with this block, so the reads after it see the file as it really
                // is.
                const test::FailingReads failing(path, error, step);
                testing::internal::CaptureStderr();
                EXPECT_EQ(UserDefault::getInstance()->getStringForKey("a", "none"), "none");
                // A save now would write a file without the values that could not be read, so
                // changes are refused and not kept for later.
                EXPECT_FALSE(UserDefault::getInstance()->setStringForKey("b", "new"));
                EXPECT_FALSE(UserDefault::getInstance()->deleteValueForKey("a"));
                EXPECT_THAT(testing::internal::GetCapturedStderr(),
                            testing::HasSubstr("cannot read " + path + ": " + std::strerror(error) + "; it stays"));
            }
            EXPECT_EQ(Read(path), R"({"a":"kept"})");
            EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
        }
    }
    // No restart comes between: the same instance that just failed reads the file again and finds
    // the value.
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("a"), "kept");
    EXPECT_TRUE(UserDefault::getInstance()->setStringForKey("b", "new"));
    EXPECT_EQ(Read(path), R"({"a":"kept","b":"new"})");
}

// Every use reads again; the line comes once while the cause lasts, and again when it changes or once a read has
// succeeded and the file is read anew.
TEST_F(Files, AUserFileThatKeepsFailingToBeReadSaysSoOnceForEachCause) {
    const std::string path = UserDefault::getFilePath();
    files.writeFile(path, R"({"a":"kept"})");
    UserDefault& values = *UserDefault::getInstance();
    // Makes the given number of uses under one error and tells 1 for exactly one line, 0 for
    // silence and -1 for anything else, so a doubled or altered line fails as well.
    const auto lines = [&](int error, int uses) {
        const test::FailingReads failing(path, error);
        testing::internal::CaptureStderr();
        for (int use = 0; use < uses; ++use) {
            EXPECT_EQ(values.getStringForKey("a", "none"), "none");
            values.setStringForKey("b", "new");
        }
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string line = "cannot read " + path + ": " + std::strerror(error) +
                                 "; it stays where it is, and is read again at the next use\n";
        return said == line ? 1 : said.empty() ? 0 : -1;  // -1 for anything else
    };
    UserDefault::destroyInstance();
    EXPECT_EQ(lines(EIO, 16), 1);
    // The same error in a second series stays silent, although the fault was lifted in between: no
    // read has succeeded since.
    EXPECT_EQ(lines(EIO, 16), 0);
    // Another cause, so it gets a line of its own.
    EXPECT_EQ(lines(EMFILE, 2), 1);
    EXPECT_EQ(values.getStringForKey("a"), "kept");
    UserDefault::destroyInstance();  // as at the next start, which reads it again
    EXPECT_EQ(lines(EMFILE, 2), 1);
}

TEST_F(Files, AUserFilePastItsLimitIsSetAsideWithALineAndTheValuesBeginAnew) {
    const std::string path = UserDefault::getFilePath();
    // The text is 29 bytes, the number in the expected line. It is written before the limit of 16
    // is set.
    files.writeFile(path, R"({"a":"longer than the limit"})");
    Settings::set("files.maxUserValuesBytes", "16");
    testing::internal::CaptureStderr();
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("a", "none"), "none");
    EXPECT_TRUE(UserDefault::getInstance()->setStringForKey("b", "new"));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("cannot read " + path +
                                   ": it is 29 bytes, more than the limit of 16; it is set "
                                   "aside as " +
                                   path + ".damaged"));
    EXPECT_EQ(Read(path + ".damaged"), R"({"a":"longer than the limit"})");
    // The new file is 11 bytes, within the limit, and holds nothing of the one set aside.
    EXPECT_EQ(Read(path), R"({"b":"new"})");
}

TEST_F(Files, AUserFileOfThreeGigabytesIsSetAsideInABoundedAddressSpace) {
    if (!test::CanBoundMemory()) {
        GTEST_SKIP() << "the sanitizers reserve more address space than a bound leaves";
    }
    constexpr std::uintmax_t kThreeGigabytes = 3ULL << 30;
    // A 48th of the file's size, so neither reading the file nor copying it through one buffer
    // could fit.
    constexpr std::size_t kRoom = 64 << 20;
    const std::string path = UserDefault::getFilePath();
    files.writeFile(path, "{}");
    // Lengthens the two bytes just written with a hole that reads as zeros, so the size is real
    // but takes almost no room.
    std::filesystem::resize_file(path, kThreeGigabytes);
    // The file set aside must keep its full size, and the new one must be readable within the same
    // bound.
    EXPECT_TRUE(test::HoldsWithin(kRoom, [&] {
        return UserDefault::getInstance()->getStringForKey("a", "none") == "none" &&
               UserDefault::getInstance()->setStringForKey("b", "new") &&
               std::filesystem::file_size(path + ".damaged") == kThreeGigabytes && Read(path) == R"({"b":"new"})";
    }));
}

}  // namespace
}  // namespace morva
