/*
 * Brings SDL up and down together with the renderer's and the audio device, and turns SDL's event
 * queue into pointer, key, text and wheel input. StartPlatform picks the devices by backend and
 * records the result in activeBackend and sdlStarted, which StopPlatform resets and
 * PumpPlatformEvents consults. Each event goes through HandleEvent, where mouse and touch
 * positions become picture pixels with a bottom-left origin before they reach Input. The mouse is
 * pointer 0 and fingers count from 1.
 */
#include "engine/platform/Platform.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/MixerAudioDevice.h"
#include "engine/platform/SdlRenderDevice.h"
#include "engine/platform/WindowShape.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Takes the requested backend once both devices have been started, so after a failed start it
// still reads Null.
Backend activeBackend = Backend::Null;
// True while an SDL_Init still needs its SDL_Quit. The null backend leaves it false, which makes
// PumpPlatformEvents return before it asks SDL for events.
bool sdlStarted = false;

// Letters, digits and function keys are mapped by offset, so the Key enum must keep each of these
// three runs contiguous and in SDL's order: SDLK_c lies 2 past SDLK_a and gives the value 2 past
// Key::A.
Key KeyOf(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    }
    if (code >= SDLK_0 && code <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    }
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    }
    switch (code) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_RETURN:
        return Key::Return;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    default:
        // HandleEvent does not filter these, so an unlisted key still reaches Input as
        // Key::Unknown.
        return Key::Unknown;
    }
}

// Null for the null and off-screen devices as well as for no device at all, so callers use it as
// the test for a real window.
SdlRenderDevice* WindowDevice() {
    auto* device = dynamic_cast<SdlRenderDevice*>(Renderer::Instance().Device());
    return device != nullptr && device->Window() != nullptr ? device : nullptr;
}

// Mouse points, which SDL gives in the picture's own pixels once it keeps its proportions, to the
// renderer's pixels with a bottom-left origin.
glm::vec2 ToScreen(float x, float y) {
    SdlRenderDevice* device = WindowDevice();
    if (device == nullptr) {
        return {x, y};
    }
    // SDL counts y downwards: on a picture 800 high, a mouse y of 100 becomes 700.
    return {x, static_cast<float>(device->OutputSize().y) - y};
}

bool Minimised() {
    SdlRenderDevice* device = WindowDevice();
    return device != nullptr && (SDL_GetWindowFlags(device->Window()) & SDL_WINDOW_MINIMIZED) != 0;
}

glm::ivec2 PictureSize() {
    // The 1x1 fallback keeps touch scaling and clamping defined while the renderer has no device.
    return Renderer::Instance().Device() ? Renderer::Instance().Device()->OutputSize() : glm::ivec2(1);
}

// SDL gives finger positions as fractions from 0 to 1 with y downwards. On an 800x600 picture,
// (0.25, 0.25) becomes (200, 450).
glm::vec2 TouchToScreen(float nx, float ny) {
    const glm::ivec2 out = PictureSize();
    return {nx * static_cast<float>(out.x), (1.0f - ny) * static_cast<float>(out.y)};
}

// A resized window shows bars beside the picture, where a phone has no screen: a press there
// touches nothing, and a held pointer that runs onto them or past the window's edge stays at the
// picture's edge, as a finger stays on the glass.
void PushPointerOnPicture(Input& input, PointerPhase phase, int id, glm::vec2 at) {
    const glm::ivec2 picture = PictureSize();
    // Drag and Up pass wherever they fall, so a press that began on the picture still gets its
    // release when the pointer ends on a bar.
    if (phase == PointerPhase::Down && !OnPicture(at, picture)) {
        return;
    }
    // Clamping goes to pixel centres: on a picture 800 wide, x = 900 becomes 799.5.
    input.PushPointer(phase, id, ClampToPicture(at, picture));
}

// While a button is held SDL keeps the mouse to the window, so its release arrives wherever it
// happens.
bool MouseCaptured() {
    SdlRenderDevice* device = WindowDevice();
    return device != nullptr && (SDL_GetWindowFlags(device->Window()) & SDL_WINDOW_MOUSE_CAPTURE) != 0;
}

// Touch ids from SDL are large and arbitrary; pointers are numbered from 1, reusing free numbers.
std::vector<SDL_FingerID> fingers;

// The number is the slot's index plus one, which leaves 0 to the mouse. The whole list is searched
// for the finger before a free slot is taken, otherwise a held finger behind a freed slot would
// get a second number. With fingers A and B holding 1 and 2, lifting A and touching with C gives C
// number 1 while B keeps 2.
int PointerIdOf(SDL_FingerID finger) {
    for (size_t i = 0; i < fingers.size(); ++i) {
        if (fingers[i] == finger) {
            return static_cast<int>(i) + 1;
        }
    }
    for (size_t i = 0; i < fingers.size(); ++i) {
        if (fingers[i] == -1) {
            fingers[i] = finger;
            return static_cast<int>(i) + 1;
        }
    }
    fingers.push_back(finger);
    return static_cast<int>(fingers.size());
}

void ForgetFinger(SDL_FingerID finger) {
    for (SDL_FingerID& slot : fingers) {
        if (slot == finger) {
            // The slot is marked free rather than erased, because erasing would shift the later
            // fingers and change their pointer numbers in mid-press.
            slot = -1;
        }
    }
}

} // namespace

// Matches the exact lower-case names that BackendName gives, so the two must be changed together.
// Any other text, an empty one included, gives nullopt.
std::optional<Backend> ParseBackend(std::string_view name) {
    if (name == "window") {
        return Backend::Window;
    }
    if (name == "offscreen") {
        return Backend::Offscreen;
    }
    if (name == "null") {
        return Backend::Null;
    }
    return std::nullopt;
}

std::string_view BackendName(Backend backend) {
    switch (backend) {
    case Backend::Window:
        return "window";
    case Backend::Offscreen:
        return "offscreen";
    case Backend::Null:
        return "null";
    }
    return "null";
}

// Whatever was running is stopped first, so a second call replaces the devices, and a failed one
// leaves the platform stopped rather than on the earlier backend.
bool StartPlatform(const PlatformSettings& settings) {
    StopPlatform();
    // The limits hold for all backends: a width of 0 becomes 16.
    int width = std::clamp(settings.width, 16, 8192);
    int height = std::clamp(settings.height, 16, 8192);
    if (settings.backend == Backend::Null) {
        Renderer::Instance().Start(std::make_unique<NullRenderDevice>(width, height));
        Audio::Instance().Start(std::make_unique<NullAudioDevice>());
        activeBackend = Backend::Null;
        return true;
    }
    // With both hints off, SDL does not invent mouse events from touches or touches from the
    // mouse, so one press does not arrive as two pointers. They are set before SDL_Init so that
    // they hold from the first event.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Off-screen drawing goes to a surface in memory and its sound to the null device, so it
    // starts neither video nor audio and can run without a display.
    const Uint32 systems = settings.backend == Backend::Window
                               ? SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS
                               : SDL_INIT_EVENTS;
    if (SDL_Init(systems) != 0) {
        log::Error("platform: cannot start SDL: {}", SDL_GetError());
        return false;
    }
    sdlStarted = true;
    IMG_Init(IMG_INIT_PNG);
    SDL_Rect usable;
    if (settings.backend == Backend::Window && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // For a wanted 1080x1920 and usable bounds of 1920x1040, 48 pixels go to the title bar,
        // leaving a height of 992 and so a width of 992 * 1080 / 1920 = 558. When the bounds
        // cannot be read, the clamped size is used as it is.
        const glm::ivec2 size = FirstWindowSize({width, height}, {usable.w, usable.h});
        width = size.x;
        height = size.y;
    }
    std::unique_ptr<SdlRenderDevice> device =
        settings.backend == Backend::Window
            ? SdlRenderDevice::CreateWindowed(settings.title.c_str(), width, height)
            : SdlRenderDevice::CreateOffscreen(width, height);
    if (!device) {
        // SDL is already running at this point and has to be shut down before the failure is
        // reported.
        StopPlatform();
        return false;
    }
    Renderer::Instance().Start(std::move(device));
    std::unique_ptr<AudioDevice> audio;
    if (settings.backend == Backend::Window) {
        audio = MixerAudioDevice::Create();
        if (!audio) {
            log::Warning("platform: playing without sound");
        }
    }
    // An off-screen run and a window whose mixer could not open both get the silent device, so
    // missing sound does not fail the start.
    Audio::Instance().Start(audio ? std::move(audio) : std::make_unique<NullAudioDevice>());
    activeBackend = settings.backend;
    return true;
}

// The devices are stopped before SDL quits, because the render device's destructor still calls SDL
// to free its textures, renderer and window. StartPlatform also calls this when nothing is
// running; sdlStarted then skips the SDL part.
void StopPlatform() {
    Audio::Instance().Stop();
    Renderer::Instance().Stop();
    if (sdlStarted) {
        IMG_Quit();
        SDL_Quit();
        sdlStarted = false;
    }
    activeBackend = Backend::Null;
}

Backend ActiveBackend() {
    return activeBackend;
}

namespace {

// Gives true for the close button.
bool HandleEvent(const SDL_Event& event, const PlatformCallbacks& callbacks, Input& input) {
    {
        switch (event.type) {
        case SDL_QUIT:
            // Each callback may be left empty, and calling an empty std::function would throw.
            if (callbacks.quit) {
                callbacks.quit();
            }
            return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (callbacks.focus) {
                    callbacks.focus(true);
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Keys and buttons let go while another window has the focus send no release here,
                // so without this they would stay held.
                input.ReleaseAll();
                if (callbacks.focus) {
                    callbacks.focus(false);
                }
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                if (callbacks.pause) {
                    callbacks.pause(true);
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
                if (callbacks.pause) {
                    callbacks.pause(false);
                }
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (SdlRenderDevice* device = WindowDevice()) {
                    // The picture's pixel size is worked out from the window's, so it must be
                    // redone here; otherwise SDL would go on scaling the old size to the new
                    // window.
                    device->FitToWindow();
                }
                break;
            case SDL_WINDOWEVENT_LEAVE:
                // A captured mouse keeps reporting from outside the window, so leaving ends
                // nothing then. Without capture a held pointer gets an Exit at its last known
                // position.
                if (input.PointerHeld(0) && !MouseCaptured()) {
                    input.PushPointer(PointerPhase::Exit, 0, input.PointerPosition(0));
                }
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                PushPointerOnPicture(
                    input, PointerPhase::Down, 0,
                    ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion is sent as Drag even with no button held, so PushPointer also receives plain
            // hovering.
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                PushPointerOnPicture(
                    input, PointerPhase::Drag, 0,
                    ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                PushPointerOnPicture(
                    input, PointerPhase::Up, 0,
                    ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_TEXTINPUT:
            input.PushText(event.text.text);
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            // A flipped wheel reports both axes with the opposite sign; the factor turns them
            // back, so -2 becomes 2.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.PushWheel(ToScreen(static_cast<float>(x), static_cast<float>(y)),
                            glm::vec2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)) *
                                flip);
            break;
        }
        case SDL_FINGERDOWN:
            // The number is taken before the press is tested against the picture, so a finger that
            // lands on a bar also holds its slot until it lifts.
            PushPointerOnPicture(input, PointerPhase::Down, PointerIdOf(event.tfinger.fingerId),
                                 TouchToScreen(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            PushPointerOnPicture(input, PointerPhase::Drag, PointerIdOf(event.tfinger.fingerId),
                                 TouchToScreen(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            PushPointerOnPicture(input, PointerPhase::Up, PointerIdOf(event.tfinger.fingerId),
                                 TouchToScreen(event.tfinger.x, event.tfinger.y));
            // Done after the Up is pushed: with the slot already freed, PointerIdOf would hand out
            // a new number, possibly not the one that was pressed.
            ForgetFinger(event.tfinger.fingerId);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped, so a key held down gives a single press.
            if (event.key.repeat == 0) {
                input.PushKey(KeyOf(event.key.keysym.sym), event.type == SDL_KEYDOWN);
            }
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace

void PumpPlatformEvents(const PlatformCallbacks& callbacks) {
    Input& input = Input::Instance();
    // Runs ahead of the sdlStarted test so that Input also begins its frame under the null
    // backend, and ahead of polling so that this frame's events come after it.
    input.BeginFrame();
    if (!sdlStarted) {
        return;
    }
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // HandleEvent stands on the left of the || so that it runs for each event; the other way
        // round, events after a quit would be taken from the queue and lost.
        quit = HandleEvent(event, callbacks, input) || quit;
    }
    // Minimised, nothing can be seen: sleep until the window comes back rather than draw at full rate.
    while (!quit && Minimised()) {
        // Events taken here are handled too, so the restore reaches the pause callback before the
        // loop ends, and a quit breaks it. The 500 ms limit has the window's flag looked at again
        // even when no event comes.
        if (SDL_WaitEventTimeout(&event, 500) != 0) {
            quit = HandleEvent(event, callbacks, input);
        }
    }
}

} // namespace engine
