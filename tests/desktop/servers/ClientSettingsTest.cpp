#include <gmock/gmock.h>

#include "desktop/servers/ClientSettings.h"
#include "platform/engine/FileUtils.h"
#include "tests/support/EngineTest.h"

namespace desktop {
namespace {

class ClientSettingsTest : public test::EngineTest {};

// What a new user meets without the sample folder: the line names the folders and that the file is not there.
TEST_F(ClientSettingsTest, APackedFileThatIsNotThereIsNamedWithItsFolders) {
    const test::TempFolder empty;
    morva::FileUtils& files = *morva::FileUtils::getInstance();
    const std::vector<std::string> roots = files.getResourceRoots();
    files.setResourceRoots({empty.Path()});
    try {
        ClientSettings().Give();
        ADD_FAILURE() << "given without a packed file";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     ("cannot read the packed TavrinLua/Setting.xml: it is not there in " + empty.Path()).c_str());
    }
    files.setResourceRoots(roots);
    EXPECT_NO_THROW(ClientSettings().Give());
}

}  // namespace
}  // namespace desktop
