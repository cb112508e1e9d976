#pragma once

#include "platform/engine/Application.h"

namespace Pelmora {

// The entry of the library: it prepares the engine and starts the framework, at once or after the pre-patch scene.
class ShellApplication : public morva::Application {
public:
    ~ShellApplication() override;

    void initGLContextAttrs() override;
    // Blocks until the Java side has asked for the storage permission.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Tells traditional from simplified Chinese.
    [[nodiscard]] morva::Language getCurrentLanguage() const override;

private:
    static void appNewPatchProcess();
};

}  // namespace Pelmora
