#pragma once

#include <string>

#include "platform/engine/Geometry.h"

namespace morva {

enum class Language { English = 0, Chinese = 1, TraditionalChinese = 2, Khmer = 3, Thai = 4 };

// What the host calls at the turning points of the app's life. There is at most one at a time. Main thread only.
class Application {
public:
    static constexpr int kPortrait = 0;
    static constexpr int kLandscape = 1;

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Null while there is none.
    [[nodiscard]] static Application* getInstance();

    // Asks for the surface's attributes, then reports the launch. False when the app refuses to start.
    bool launch();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() { return true; }
    // These two stop and start the director's animation.
    virtual void applicationDidEnterBackground();
    virtual void applicationWillEnterForeground();
    // From the locale of the process; every Chinese locale gives Language::Chinese.
    [[nodiscard]] virtual Language getCurrentLanguage() const;

    // Facts of the device, which the host may report before the application exists.
    [[nodiscard]] static int getOrientation();
    static void setOrientation(int orientation);
    // In pixels, as seen in landscape.
    [[nodiscard]] static Size getWindowSize();
    static void setWindowSize(Size size);

    // Hands the address to the system's browser.
    static bool openURL(const std::string& url);
};

}  // namespace morva
