/*
 * Opens the window with its SDL device, shows the Director's draw list in it and turns SDL's
 * events into touches, keys, text, changes between foreground and background, and the end of the
 * run. The members of State build on one another in the order of their declaration: video system,
 * window, device, renderer; they end in reverse. If any of the first three cannot be had, the
 * constructor throws a std::runtime_error that names the display. pollEvents() empties the event
 * queue, and present() draws one frame and follows changes of the view's frame size.
 */
#include "platform/engine/window/Window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/engine/window/SdlRenderer.h"

namespace morva {
namespace {

// Keys whose scan codes follow each other, as do their key codes.
struct KeyRange {
    SDL_Scancode first;
    SDL_Scancode last;
    // Belongs to `first`; the codes of the other keys are found by their distance from it.
    KeyCode firstCode;
};

// SDL's scan codes put 0 after 9, while the key codes put it before 1, so the digits need two
// ranges.
constexpr KeyCode kDigit1{static_cast<int>(KeyCode::Digit0) + 1};

// The size must match the entries: one entry too few would leave a range of zeros, which matches
// SDL_SCANCODE_UNKNOWN.
constexpr std::array<KeyRange, 10> kKeys{{
    {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE, KeyCode::Back},
    {SDL_SCANCODE_AC_BACK, SDL_SCANCODE_AC_BACK, KeyCode::Back},
    {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
    {SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, KeyCode::Enter},
    {SDL_SCANCODE_END, SDL_SCANCODE_END, KeyCode::End},
    {SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_KP_MINUS, KeyCode::KeypadMinus},
    {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_KP_ENTER, KeyCode::KeypadEnter},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, KeyCode::F1},
    {SDL_SCANCODE_0, SDL_SCANCODE_0, KeyCode::Digit0},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, kDigit1},
}};

// SDL's drivers that show nothing. SDL falls back on them when no display answers, unless asked for them by name.
constexpr std::array<std::string_view, 2> kDriversThatShowNothing{"offscreen", "dummy"};

constexpr char kNoDisplayServer[] = "no display server answers there (--headless runs without a window)";

// The display that the environment names, as SDL looks for it.
std::string displayName() {
    std::string name;
    for (const auto& [variable, kind] :
         {std::pair("DISPLAY", "the display"), {"WAYLAND_DISPLAY", "the Wayland display"}}) {
        // A variable that is set but empty counts as not set. With both named, the text reads
        // like: the display ":0" or the Wayland display "wayland-0".
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
            name += (name.empty() ? "" : " or ") + formatText("%s \"%s\"", kind, value);
        }
    }
    return name.empty() ? "a display (neither DISPLAY nor WAYLAND_DISPLAY names one)" : name;
}

[[noreturn]] void failToOpen(const std::string& cause) {
    throw std::runtime_error("cannot open a window on " + displayName() + ": " + cause);
}

template <typename Object>
Object* required(Object* object) {
    // SDL's create functions return null on failure, and its error text is read at once, before
    // another SDL call can replace it.
    if (object == nullptr) {
        failToOpen(SDL_GetError());
    }
    return object;
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// With only an X display named, SDL would also try Wayland's default display, whose library then prints its own
// complaint ahead of ours. Whoever names a driver in SDL_VIDEODRIVER keeps it. Whether SDL was held to X.
bool keepToTheNamedDisplay() {
    if (isSet("SDL_VIDEODRIVER") || isSet("WAYLAND_DISPLAY") || !isSet("DISPLAY")) {
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return true;
}

struct VideoSystem {
    VideoSystem() {
        // Must come before SDL_InitSubSystem, which reads the hint when it chooses a driver.
        const bool isHeldToX = keepToTheNamedDisplay();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            failToOpen(isHeldToX ? kNoDisplayServer : SDL_GetError());
        }
        const std::string_view driver = SDL_GetCurrentVideoDriver();
        // When SDL was held to X, the hint is our own and not a wish of the user. Otherwise
        // SDL_GetHint also finds SDL_VIDEODRIVER in the environment.
        const char* asked = isHeldToX ? nullptr : SDL_GetHint(SDL_HINT_VIDEODRIVER);
        // With SDL_VIDEODRIVER=dummy, driver and wish are the same and the start goes on. If SDL
        // ended up at "dummy" with nothing asked for, nobody would see the window, so it counts as
        // a failure.
        if (std::ranges::find(kDriversThatShowNothing, driver) != kDriversThatShowNothing.end() &&
            (asked == nullptr || driver != asked)) {
            // A constructor that throws gets no destructor call, so the subsystem must be ended
            // here.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            failToOpen(kNoDisplayServer);
        }
    }
    ~VideoSystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

SDL_Window* openWindow(const View& view) {
    const GLContextAttrs& attributes = View::getGLContextAttrs();
    // SDL reads these attributes when it creates a window for OpenGL, so they have to be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attributes.multisamplingCount);
    return required(SDL_CreateWindow(view.getName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     static_cast<int>(view.getFrameSize().width),
                                     static_cast<int>(view.getFrameSize().height), SDL_WINDOW_RESIZABLE));
}

void dispatchMouse(TouchPhase phase, int x, int y) {
    Director& director = Director::getInstance();
    const Vec2 location = director.currentView().convertToDesign({static_cast<float>(x), static_cast<float>(y)});
    director.getEventDispatcher().dispatchTouch(phase, {location});
}

void dispatchKey(const SDL_KeyboardEvent& event) {
    const SDL_Scancode key = event.keysym.scancode;
    // A held key counts once, except backspace, which goes on deleting.
    if (event.repeat != 0 && key != SDL_SCANCODE_BACKSPACE) {
        return;
    }
    for (const KeyRange& range : kKeys) {
        if (key >= range.first && key <= range.last) {
            // For F3 this is KeyCode::F1 plus 2. A key outside all the ranges is passed over, and
            // as the ranges do not overlap, no key is dispatched twice.
            const KeyCode code{static_cast<int>(range.firstCode) + key - range.first};
            Director::getInstance().getEventDispatcher().dispatchKey(code, event.state == SDL_PRESSED);
        }
    }
}

}  // namespace

struct Window::State {
    VideoSystem video;
    Handle<SDL_Window, SDL_DestroyWindow> window{openWindow(Director::getInstance().currentView())};
    // The index -1 leaves the choice of the render driver to SDL.
    Handle<SDL_Renderer, SDL_DestroyRenderer> device{required(SDL_CreateRenderer(window.get(), -1, 0))};
    SdlRenderer renderer{*device};
    Size frameSize;
    bool inBackground = false;

    void setInBackground(bool background) {
        Application* application = Application::getInstance();
        // The new state is stored even when there is no application to tell. The application hears
        // only of changes, however often this is called.
        if (std::exchange(inBackground, background) == background || application == nullptr) {
            return;
        }
        if (background) {
            application->applicationDidEnterBackground();
        } else {
            application->applicationWillEnterForeground();
        }
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                Director::getInstance().end();
                break;
            case SDL_WINDOWEVENT:
                // Asks for the window's present flags instead of looking at the kind of event, so
                // any window event brings the state up to date.
                setInBackground((SDL_GetWindowFlags(window.get()) & SDL_WINDOW_MINIMIZED) != 0);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (const SDL_MouseButtonEvent& click = event.button; click.button == SDL_BUTTON_LEFT) {
                    dispatchMouse(click.state == SDL_PRESSED ? TouchPhase::Began : TouchPhase::Ended, click.x, click.y);
                }
                break;
            case SDL_MOUSEMOTION:
                // Without the left button held there was no Began, and a mere hover must not pass
                // for a touch.
                if ((event.motion.state & SDL_BUTTON_LMASK) != 0) {
                    dispatchMouse(TouchPhase::Moved, event.motion.x, event.motion.y);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                dispatchKey(event.key);
                break;
            case SDL_RENDER_DEVICE_RESET:
                // After a reset SDL's textures are no longer valid; the next present() uploads
                // those it needs.
                renderer.forgetUploads();
                break;
            case SDL_TEXTINPUT:
                // Typed characters come this way, composed by SDL; kKeys has no letters.
                Director::getInstance().getEventDispatcher().dispatchText(event.text.text);
                break;
            default:
                break;
        }
    }
};

Window::Window() : m_state(std::make_unique<State>()) {}

// Defined here because std::unique_ptr can only delete a State whose definition is known.
Window::~Window() = default;

void Window::pollEvents() {
    for (SDL_Event event; SDL_PollEvent(&event) != 0;) {
        m_state->handle(event);
    }
}

void Window::present() {
    const Director& director = Director::getInstance();
    // Compared with the size last applied, not with the window's own: otherwise a window resized
    // by the user would be set back on every frame.
    if (const Size size = director.currentView().getFrameSize(); size != m_state->frameSize) {
        m_state->frameSize = size;
        const auto width = static_cast<int>(size.width);
        const auto height = static_cast<int>(size.height);
        SDL_SetWindowSize(m_state->window.get(), width, height);
        // From here on SDL scales the picture and the mouse to whatever size the user gives the window.
        SDL_RenderSetLogicalSize(m_state->device.get(), width, height);
    }
    m_state->renderer.draw(director.getDrawList());
    SDL_RenderPresent(m_state->device.get());
}

}  // namespace morva
