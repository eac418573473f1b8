/*
 * Runs a scene in an SDL window, on an offscreen surface or in a web page, by hooking SDL into the
 * frame loop of HeadlessHost. Open builds SDL's objects and installs the shared services (text
 * measurer, clipboard, motor, sound); Close takes them down again and also cleans up after an Open
 * that failed half way. In each Frame the loop calls back to pump events into PointerInput and to
 * draw. UpdateViewport keeps the sizes, scale and origin that pointer conversion, text input and
 * drawing share, so it runs after the events and again before each drawing. Quitting only sets a
 * flag, which ends the frames.
 */
#include "engine/host/sdl/SdlHost.h"

#include <string_view>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/host/web/WebPage.h"
#endif

#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Threads.h"
#include "engine/host/HeadlessHost.h"
#include "engine/host/sdl/SdlAudioBackend.h"
#include "engine/host/sdl/SdlClipboard.h"
#include "engine/host/sdl/SdlHaptics.h"
#include "engine/host/sdl/SdlRenderer.h"
#include "engine/input/Camera.h"
#include "engine/input/Clipboard.h"
#include "engine/input/Haptics.h"
#include "engine/input/PointerInput.h"
#include "engine/time/QuitRequest.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenAnchor.h"
#include "engine/ui/TapArea.h"
#include "engine/ui/TextMeasurer.h"

namespace eng {

const char* HostName();

namespace {

// Used only when the settings give no size and the display cannot tell its usable area; nearly the
// canvas's shape (0.5625 against 750 / 1334 = 0.5622).
constexpr int kDefaultWidth = 450, kDefaultHeight = 800;

std::string Describe(int w, int h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

}  // namespace

SdlHost::SdlHost(Scene& scene)
    : m_scene(scene),
      m_loop(std::make_unique<HeadlessHost>(scene)),
      m_input(std::make_unique<PointerInput>(scene)) {
    // The loop decides when input and drawing happen within a frame; the host only supplies the
    // two steps. Both callbacks hold this, and the loop is owned by the host, so they do not
    // outlive it.
    m_loop->pumpInput = [this] {
        PumpEvents();
        if (afterInput) afterInput();
    };
    m_loop->render = [this] {
        if (m_drawFrames) Draw(true);
    };
}

SdlHost::~SdlHost() {
    Close();
}

// Each failure after the subsystems have started goes through Close, which copes with members
// still null. When the subsystems themselves fail, m_subsystems is zeroed first, so that a later
// Close does not stop what never started.
bool SdlHost::Open(const Settings& settings) {
    if (m_open) Close();
    m_offscreen = settings.offscreen;
    m_givenSafeArea = settings.safeArea;
    // Both quit flags start afresh, so a host that has quit can be opened again and its quit hook
    // runs once more.
    m_quit = false;
    m_quitHookRan = false;

    // Hints come before the subsystems start and before windows and textures are made, since SDL
    // reads several of them only at those moments. The extended text hint makes SDL send long
    // compositions as SDL_TEXTEDITING_EXT, whose text HandleEvent has to free. The click-through
    // hint lets the click that focuses the window also count as a press.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

    if (m_offscreen) {
        // No display at all: the event queue for pushed input, and a software renderer on a surface.
        m_subsystems = SDL_INIT_EVENTS | SDL_INIT_TIMER;
        if (SDL_InitSubSystem(m_subsystems) != 0) {
            Log::Error(std::string("cannot start SDL: ") + SDL_GetError());
            m_subsystems = 0;
            return false;
        }
        int w = settings.width > 0 ? settings.width : static_cast<int>(Camera::kCanvasWidth);
        int h = settings.height > 0 ? settings.height : static_cast<int>(Camera::kCanvasHeight);
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // The renderer draws into m_surface, which must outlive it. A surface that could not be
        // made leaves the renderer null too, so one check covers both failures.
        m_sdlRenderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        if (!m_sdlRenderer) {
            Log::Error("cannot make the offscreen picture " + Describe(w, h) + ": " + SDL_GetError());
            Close();
            return false;
        }
    } else {
        m_subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
        if (SDL_InitSubSystem(m_subsystems) != 0) {
            Log::Error(std::string("cannot open a window (no display?): ") + SDL_GetError());
            m_subsystems = 0;
            return false;
        }
        // SDL falls back on drivers that show nothing to anyone; unless asked for by name, that
        // means there is no display.
        const char* driver = SDL_GetCurrentVideoDriver();
        // A variable that is set but empty counts as not asked for. With SDL_VIDEODRIVER=dummy the
        // window opens on the dummy driver; without the variable the same driver is an error.
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
            !(asked && *asked)) {
            Log::Error(std::string("cannot open a window: no display (SDL offers only its \"") + driver +
                       "\" driver)");
            Close();
            return false;
        }
        int w = settings.width, h = settings.height;
#ifdef __EMSCRIPTEN__
        // The page sizes the canvas to fill it; SDL follows the canvas's size.
        if (w <= 0 || h <= 0) {
            w = EM_ASM_INT(return window.innerWidth);
            h = EM_ASM_INT(return window.innerHeight);
        }
#endif
        if (w <= 0 || h <= 0) {
            SDL_Rect usable;
            if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
                // Takes 92% of the usable height, at most the canvas's own height, and the width
                // that keeps the canvas's shape. A usable area of 1920 x 1040 gives 1040 * 92 /
                // 100 = 956 high and 956 * 750 / 1334 = 537 wide.
                int fit = std::min(usable.h * 92 / 100, static_cast<int>(Camera::kCanvasHeight));
                int fitW = static_cast<int>(
                    std::lround(static_cast<float>(fit) * Camera::kCanvasWidth / Camera::kCanvasHeight));
                // On a narrow display the width decides instead: 500 x 1000 first gives 517 x 920,
                // which is too wide, so it becomes 500 x 889.
                if (fitW > usable.w) {
                    fitW = usable.w;
                    fit = static_cast<int>(
                        std::lround(static_cast<float>(fitW) * Camera::kCanvasHeight / Camera::kCanvasWidth));
                }
                // The fitted size is used only when neither side was given; a single given side is
                // kept and the other follows from the canvas's shape below.
                if (w <= 0 && h <= 0) {
                    w = fitW;
                    h = fit;
                }
            }
            // A height of 800 alone gives a width of 800 * 750 / 1334 = 449.8, rounded to 450.
            if (w <= 0 && h > 0)
                w = static_cast<int>(
                    std::lround(static_cast<float>(h) * Camera::kCanvasWidth / Camera::kCanvasHeight));
            if (h <= 0 && w > 0)
                h = static_cast<int>(
                    std::lround(static_cast<float>(w) * Camera::kCanvasHeight / Camera::kCanvasWidth));
            if (w <= 0 || h <= 0) {
                w = kDefaultWidth;
                h = kDefaultHeight;
            }
        }
        // With high density allowed, the drawable size can be larger than the w x h asked for
        // here, so UpdateViewport reads both sizes back instead of trusting these.
        m_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                    h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!m_window) {
            Log::Error(std::string("cannot open a window: ") + SDL_GetError());
            Close();
            return false;
        }
        SDL_SetWindowMinimumSize(m_window, 150, 267);
        m_sdlRenderer =
            SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!m_sdlRenderer) {
            Log::Warning(std::string("no accelerated drawing, using software: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
            // In a page SDL's software drawing fills the canvas one pixel per window pixel; at the
            // device's pixel density it would cover only a corner of it.
            SDL_DestroyWindow(m_window);
            m_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
#endif
            // The second window may have failed as well; then m_sdlRenderer stays null and the
            // check below reports it.
            if (m_window) m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!m_sdlRenderer) {
            Log::Error(std::string("cannot draw in the window: ") + SDL_GetError());
            Close();
            return false;
        }
        SDL_RendererInfo info;
        // Vsync was only asked for; what the renderer really has is read back, because Frame does
        // its own waiting when there is none.
        m_vsync = SDL_GetRendererInfo(m_sdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
        SDL_DisplayMode mode;
        // The display index is negative on an error, and then the first display is asked. A
        // refresh rate of 0 means unknown and leaves m_frameSeconds as it was; 144 Hz makes it
        // about 6.9 ms.
        int display = SDL_GetWindowDisplayIndex(m_window);
        if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
            m_frameSeconds = 1.0f / static_cast<float>(mode.refresh_rate);
    }
    // Desktop SDL starts with text input on; it is on only while an input field has focus.
    SDL_StopTextInput();
    m_textInputOn = false;

    m_renderer = std::make_unique<SdlRenderer>(m_sdlRenderer, settings.font);
    // The measurer belongs to m_renderer, so Close has to take it out of use before it destroys
    // the renderer.
    TextMeasurer::SetCurrent(&m_renderer->Measurer());
    m_measurerInstalled = true;
    // The filter is handed this as its data, by which Close later tells whether the installed
    // filter is still this host's.
    SDL_SetEventFilter(&SdlHost::EventFilter, this);

    // Opening the sound device can take a tenth of a second (longer when it fails); the first frame
    // is made meanwhile. Without threads it opens when it is put in use instead.
    m_framesBeforeAudio = std::max(1, settings.audioInUseAfterFrames);
    if (settings.audio)
        m_audioOpening = std::async(kHasThreads ? std::launch::async : std::launch::deferred, [] {
            // The task captures nothing, so it shares no state with the host while it runs on
            // another thread. Problems travel back as text and are logged by FinishOpeningAudio on
            // the thread that collects the result.
            OpenedAudio opened;
            opened.backend = SdlAudioBackend::Open(opened.problems);
            return opened;
        });

    // A window's clipboard and motor; offscreen runs have neither.
    if (!m_offscreen) {
        Clipboard::SetWriter(&SdlClipboard::Write);
        m_clipboardInstalled = true;
        if (std::unique_ptr<SdlHaptics> motor = SdlHaptics::Open()) {
            Haptics::SetCurrent(std::move(motor));
            m_hapticsInstalled = true;
        }
    }

    m_open = true;
    // Fills in the output size that the log line below prints, and gives pointer conversion a
    // valid layout before the first frame.
    UpdateViewport();
    // The first frame's time is counted from here, so the time spent opening is not passed to the
    // scene as elapsed time.
    m_lastCounter = SDL_GetPerformanceCounter();
    SDL_RendererInfo info;
    std::string rendererName = SDL_GetRendererInfo(m_sdlRenderer, &info) == 0 ? info.name : "?";
    Log::Info(std::string(HostName()) + (m_offscreen ? " offscreen, " : " window, ") +
              Describe(m_outputW, m_outputH) + " pixels, " + rendererName + (m_vsync ? ", vsync" : "") +
              (settings.audio ? "" : ", silent") + (m_renderer->HasFont() ? "" : ", no font"));
    return true;
}

// Taking the result blocks until the background opening is done, or does the opening right here
// when it was deferred. It also empties the future, so a second call returns at once. Without a
// backend the game goes on silently.
void SdlHost::FinishOpeningAudio() {
    if (!m_audioOpening.valid()) return;
    OpenedAudio opened = m_audioOpening.get();
    if (!opened.problems.empty()) Log::Warning(opened.problems);
    if (!opened.backend) return;
    AudioBackend::Install(std::move(opened.backend));
    m_audioOpen = true;
    Log::Info("sound on");
}

// Can be called at any stage of opening and more than once: each step checks what exists and then
// resets its pointer or flag. Services come out first, then the drawing objects from the inside
// out (SdlRenderer, SDL's renderer, surface, window), and the subsystems they all need stop last.
void SdlHost::Close() {
    // The measurer is cleared only while it is still this host's; another host may have put its
    // own in use since. The event filter below is treated the same way.
    if (m_measurerInstalled && m_renderer && &TextMeasurer::Current() == &m_renderer->Measurer())
        TextMeasurer::SetCurrent(nullptr);
    m_measurerInstalled = false;
    SDL_EventFilter filter = nullptr;
    void* data = nullptr;
    if (SDL_GetEventFilter(&filter, &data) && data == this) SDL_SetEventFilter(nullptr, nullptr);
    if (m_textInputOn) SDL_StopTextInput();
    m_textInputOn = false;
    // A device still to be opened on this thread (without threads) is not opened only to be closed.
    if (m_audioOpening.valid() &&
        m_audioOpening.wait_for(std::chrono::seconds(0)) == std::future_status::deferred)
        m_audioOpening = {};
    // An opening already running on another thread is waited for and installed, so that the next
    // line can take it out again while SDL is still up.
    FinishOpeningAudio();
    if (m_audioOpen) AudioBackend::Install(nullptr);
    m_audioOpen = false;
    if (m_clipboardInstalled) Clipboard::SetWriter(nullptr);
    m_clipboardInstalled = false;
    if (m_hapticsInstalled) Haptics::SetCurrent(nullptr);
    m_hapticsInstalled = false;
    m_renderer.reset();
    m_drawList.Clear();
    if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
    m_sdlRenderer = nullptr;
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = nullptr;
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
    if (m_subsystems) SDL_QuitSubSystem(m_subsystems);
    m_subsystems = 0;
    m_open = false;
}

// Called by SDL as an event is added, before HandleEvent sees it. Returning 0 drops the event,
// which suits termination because it is dealt with completely here; returning 1 lets it into the
// queue.
int SdlHost::EventFilter(void* self, SDL_Event* event) {
    auto* host = static_cast<SdlHost*>(self);
    switch (event->type) {
        case SDL_APP_TERMINATING:
            host->Quit();
            return 0;
        case SDL_APP_WILLENTERBACKGROUND:
            if (host->onBackground) host->onBackground();
            return 1;  // queued as well, for the main thread's onHidden
        default:
            return 1;
    }
}

// Several sources can ask to quit (a key, the window, the system, the game itself), but the hook
// runs once per Open. Its flag is set before the call, so a hook that leads back here does not run
// again. RequestQuit sets only m_quit and so skips the hook.
void SdlHost::Quit() {
    if (!m_quitHookRan) {
        m_quitHookRan = true;
        if (onQuit) onQuit();
    }
    m_quit = true;
}

// A quit during the frame does not cut it short: the loop's steps finish, and the result tells the
// caller to stop. Calls after that do nothing and return false.
bool SdlHost::Frame() {
    if (!m_open || m_quit) return false;
    uint64_t start = SDL_GetPerformanceCounter();
    auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto real = static_cast<float>(static_cast<double>(start - m_lastCounter) / frequency);
    m_lastCounter = start;
    m_loop->Frame(real);
    // A quit requested from inside the game takes the same path as a closed window, hook included.
    if (QuitRequest::Take()) Quit();
    if (m_framesBeforeAudio > 0) {
        // With a setting of 1 the sound comes into use at the end of the first frame, with 30 at
        // the end of the thirtieth.
        --m_framesBeforeAudio;
        if (m_framesBeforeAudio == 0) FinishOpeningAudio();
    }
#ifndef __EMSCRIPTEN__
    // Vsync paces the frames; without it (or while the window is hidden, when presenting may not
    // wait), wait out the rest of the display's frame time. (A page's frames come when the browser
    // draws; waiting there would only stall it.)
    bool hidden = m_window && (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
    if (!m_offscreen && (!m_vsync || hidden)) {
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        // At 60 Hz a frame that took 6 ms waits for 16.67 - 6 = 10.67 ms, cut to 10 whole
        // milliseconds. A frame that ran over its time does not wait.
        if (spent < m_frameSeconds) SDL_Delay(static_cast<Uint32>((m_frameSeconds - spent) * 1000));
    }
#endif
    return !m_quit;
}

// A negative count never ends the loop by itself; 0 runs no frame.
void SdlHost::Run(int frames) {
    for (int n = 0; frames < 0 || n < frames; ++n)
        if (!Frame()) break;
}

#ifdef __EMSCRIPTEN__
void SdlHost::RunInPage(std::function<void()> beforeFrame) {
    m_pageBeforeFrame = std::move(beforeFrame);
    // The page's events come between frames, on the one thread there is: the hidden hook (a battle
    // pauses) runs at once, as the window's runs in the frame after its background event.
    WebPage::WatchBackground([this] {
        if (onBackground) onBackground();
        if (onHidden) onHidden();
    });
    // Time spent between Open and the start of the page's loop is left out of the first frame.
    m_lastCounter = SDL_GetPerformanceCounter();
    // The browser calls back with a plain function and a pointer, so the host travels as the
    // argument and has to stay alive while the loop runs. The 0 asks for the browser's own
    // animation frames, and the final 1 makes the call not return, so nothing placed after it
    // would run.
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* host = static_cast<SdlHost*>(self);
            if (host->m_pageBeforeFrame) host->m_pageBeforeFrame();
            if (!host->Frame()) emscripten_cancel_main_loop();
            WebPage::AfterFrame();
        },
        this, 0, 1);
}
#endif

// Works in two units: window pixels, in which events and safe areas come, and drawable pixels, in
// which the renderer draws. The results are shared by PixelToCanvas, CanvasToPixel and drawing, so
// this must run before any of them after a change of size, camera or safe area.
void SdlHost::UpdateViewport() {
    if (!m_sdlRenderer) return;
    if (m_offscreen) {
        m_outputW = m_windowW = m_surface->w;
        m_outputH = m_windowH = m_surface->h;
    } else {
        SDL_GetRendererOutputSize(m_sdlRenderer, &m_outputW, &m_outputH);
        SDL_GetWindowSize(m_window, &m_windowW, &m_windowH);
    }
    // Some size is needed to divide by below; without a window size the two units are taken as
    // equal.
    if (m_windowW <= 0 || m_windowH <= 0) {
        m_windowW = m_outputW;
        m_windowH = m_outputH;
    }
    ScreenInsets insets = m_givenSafeArea;
#ifdef __EMSCRIPTEN__
    ScreenInsets page = WebPage::SafeArea();
    insets = {insets.top + page.top, insets.right + page.right, insets.bottom + page.bottom,
              insets.left + page.left};
#endif
    m_safeArea = insets;
    // Drawable pixels per window pixel (more than one on high-density screens).
    float density = m_windowW > 0 ? static_cast<float>(m_outputW) / static_cast<float>(m_windowW) : 1;
    Camera* camera = Camera::Main(m_scene);
    ScreenFit fit = camera ? camera->GetFit() : ScreenFit{};
    ScreenInsets dense{insets.top * density, insets.right * density, insets.bottom * density,
                       insets.left * density};
    m_layout = ScreenLayout::Fit(static_cast<float>(m_outputW), static_cast<float>(m_outputH), dense, fit);
    m_scale = m_layout.scale;
    m_viewX = m_layout.origin.x;
    m_viewY = m_layout.origin.y;
    // The area drawn reaches a pixel past each edge, so that no rounding leaves a row unpainted.
    float pixel = m_scale > 0 ? 1 / m_scale : 1;
    CanvasBox drawn{m_layout.visible.minX - pixel, m_layout.visible.minY - pixel,
                    m_layout.visible.maxX + pixel, m_layout.visible.maxY + pixel};
    if (m_renderer) m_renderer->SetViewport(m_viewX, m_viewY, m_scale, drawn);
    // The camera converts in window pixels, as events report them; anchored widgets follow a new shape.
    if (camera && camera->SetScreen(m_layout.Scaled(density > 0 ? 1 / density : 1), insets,
                                    {static_cast<float>(m_windowW), static_cast<float>(m_windowH)}))
        ScreenAnchor::ApplyAll(m_scene);
}

// Goes from window to drawable pixels, takes off the canvas's corner and divides by the scale,
// then moves the origin to the bottom centre and turns y upwards. With a 750 x 1334 window, 1500 x
// 2668 drawable pixels, scale 2 and corner 0, window point (375, 1334) becomes (0, 0) and (0, 0)
// becomes (-375, 1334).
Vec2 SdlHost::PixelToCanvas(float px, float py) const {
    float rx = m_windowW > 0 ? static_cast<float>(m_outputW) / static_cast<float>(m_windowW) : 1;
    float ry = m_windowH > 0 ? static_cast<float>(m_outputH) / static_cast<float>(m_windowH) : 1;
    float scale = m_scale > 0 ? m_scale : 1;
    return {(px * rx - m_viewX) / scale - Camera::kCanvasWidth / 2,
            Camera::kCanvasHeight - (py * ry - m_viewY) / scale};
}

// The same steps backwards; in the example above, canvas (0, 0) gives (0 + 375) * 2 * 0.5 = 375
// and 1334 * 2 * 0.5 = 1334.
Vec2 SdlHost::CanvasToPixel(Vec2 canvas) const {
    float rx = m_outputW > 0 ? static_cast<float>(m_windowW) / static_cast<float>(m_outputW) : 1;
    float ry = m_outputH > 0 ? static_cast<float>(m_windowH) / static_cast<float>(m_outputH) : 1;
    return {(m_viewX + (canvas.x + Camera::kCanvasWidth / 2) * m_scale) * rx,
            (m_viewY + (Camera::kCanvasHeight - canvas.y) * m_scale) * ry};
}

// The position is stored in window pixels because HandleEvent converts it back with PixelToCanvas.
// Rounding to whole pixels can move the tap by up to half a window pixel on each axis.
void SdlHost::QueueTap(Vec2 canvas) const {
    Vec2 pixel = CanvasToPixel(canvas);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = m_window ? SDL_GetWindowID(m_window) : 0;
        // Must differ from SDL_TOUCH_MOUSEID, or HandleEvent would ignore the tap as a copy of a
        // touch.
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(std::lround(pixel.x));
        e.button.y = static_cast<Sint32>(std::lround(pixel.y));
        SDL_PushEvent(&e);
    }
}

void SdlHost::PumpEvents() {
    SDL_Event event;
    // The queue is emptied even after a quit event, so later events of the same frame still reach
    // their handlers.
    while (SDL_PollEvent(&event))
        HandleEvent(event);
    // The scene's camera may be new (a scene just loaded) and the page's safe area may have moved:
    // the layout is put right before the frame's updates (a no-op when nothing changed).
    UpdateViewport();
}

void SdlHost::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            Quit();
            break;
        case SDL_KEYDOWN: {
            SDL_Keycode key = e.key.keysym.sym;
            // The game's hook sees each key press first, repeats included, and a key it takes goes
            // no further, not even Escape.
            if (onKey && onKey(static_cast<int>(key))) break;
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                // A held key repeats: one press is one back.
                if (!e.key.repeat && !m_input->Back()) Quit();
            } else if (key == SDLK_BACKSPACE)
                m_input->Backspace();
            else if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
                m_input->Return();
            else if (key == SDLK_v && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) && m_textInputOn) {
                // A paste goes to the focused field as typed text (a save code copied elsewhere).
                if (char* text = SDL_GetClipboardText()) {
                    m_input->TextInput(text);
                    SDL_free(text);
                }
            }
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND:
            // The background hook has already run in EventFilter; this is the later half, where
            // the scene may be changed.
            if (onHidden) onHidden();
            break;
        case SDL_TEXTINPUT:
            m_input->TextInput(e.text.text);
            break;
        case SDL_TEXTEDITING:
            m_input->TextComposition(e.edit.text);
            break;
        case SDL_TEXTEDITING_EXT:
            // Unlike the plain event, this one carries text on the heap that the receiver must
            // free, after its last use.
            m_input->TextComposition(e.editExt.text ? e.editExt.text : "");
            SDL_free(e.editExt.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events, marked SDL_TOUCH_MOUSEID. Those are
            // skipped here and in the other mouse cases, since the finger cases below already
            // handle the touch and it would otherwise press twice.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                m_input->Press(PixelToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                m_input->Release(
                    PixelToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                m_input->Move(PixelToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // The precise value keeps the fractions of a step that touchpads send. A flipped wheel
            // reports the opposite sign, so 1.5 becomes -1.5; a purely sideways scroll has 0 here
            // and is not passed on.
            float steps = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps != 0)
                m_input->Wheel(
                    PixelToCanvas(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)),
                    steps);
            break;
        }
        // One finger drives the pointer; touch positions are fractions of the window.
        case SDL_FINGERDOWN:
            // A second finger is ignored while the first is down: with finger 3 held, neither the
            // press nor the lift of finger 4 does anything. The touch id test leaves out touches
            // that SDL makes from the mouse.
            if (m_finger < 0 && e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                m_finger = e.tfinger.fingerId;
                m_input->Press(PixelToCanvas(e.tfinger.x * static_cast<float>(m_windowW),
                                             e.tfinger.y * static_cast<float>(m_windowH)));
            }
            break;
        case SDL_FINGERMOTION:
            if (e.tfinger.fingerId == m_finger && e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                m_input->Move(PixelToCanvas(e.tfinger.x * static_cast<float>(m_windowW),
                                            e.tfinger.y * static_cast<float>(m_windowH)));
            break;
        case SDL_FINGERUP:
            if (e.tfinger.fingerId == m_finger && e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                // Frees the pointer, so the next finger to go down can take it.
                m_finger = -1;
                m_input->Release(PixelToCanvas(e.tfinger.x * static_cast<float>(m_windowW),
                                               e.tfinger.y * static_cast<float>(m_windowH)));
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    // Done at once rather than left to the end of PumpEvents, so that pointer
                    // events later in the queue are converted with the new size.
                    UpdateViewport();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The release may go to another window and never arrive here, so the press is
                    // cancelled and the finger forgotten; otherwise m_finger would keep new
                    // touches out.
                    m_input->Cancel();
                    m_finger = -1;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (onHidden) onHidden();
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // Texture contents cannot be relied on after such a reset.
            if (m_renderer) m_renderer->DropTextures();
            break;
        default:
            break;
    }
}

// The keyboard (and the phone's on-screen keyboard) is up exactly while an input field has focus,
// with the input method's candidates placed by the field.
void SdlHost::SyncTextInput() {
    InputField* field = InputField::Focused();
    bool want = field != nullptr;
    // Acts only when focus appears or disappears, so the calls are not repeated every frame.
    if (want && !m_textInputOn) {
        if (RectTransform* rect = field->GetNode()->GetComponent<RectTransform>()) {
            // The bounds start inside out, so the first corner replaces all four. Taking the
            // smallest and largest also settles the flip of y, which grows upwards on the canvas
            // and downwards in pixels.
            float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
            for (Vec3 corner : rect->WorldCorners()) {
                Vec2 p = CanvasToPixel(Camera::WorldToCanvasIn(m_scene, corner));
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x);
                maxY = std::max(maxY, p.y);
            }
            SDL_Rect area{static_cast<int>(minX), static_cast<int>(minY), static_cast<int>(maxX - minX),
                          static_cast<int>(maxY - minY)};
            SDL_SetTextInputRect(&area);
#ifdef __EMSCRIPTEN__
            WebPage::ShowKeyboard(area.x, area.y, area.w, area.h);
#endif
        }
        SDL_StartTextInput();
    } else if (!want && m_textInputOn) {
        SDL_StopTextInput();
#ifdef __EMSCRIPTEN__
        WebPage::HideKeyboard();
#endif
    }
    m_textInputOn = want;
}

// The page copies in its own handler of the finger's release, so it is told where the offered copy
// can be tapped whenever that changes (a scroll, a new screen shape, a panel over it).
void SdlHost::SyncCopyOffer() {
    if (!SdlClipboard::kCopiesInGesture) return;
    CopyArea area;
    if (std::optional<CanvasBox> box = TapArea::Of(m_scene, Clipboard::OfferedArea())) {
        // Canvas y grows upwards, so maxY is the top edge: a is the top left corner in pixels and
        // b the bottom right.
        Vec2 a = CanvasToPixel({box->minX, box->maxY}), b = CanvasToPixel({box->maxX, box->minY});
        area.text = Clipboard::OfferedText();
        // Rounds inwards so that the area never reaches past the node: edges at 10.2 and 50.7 give
        // x = 11 and a width of 50 - 11 = 39.
        area.x = static_cast<int>(std::ceil(a.x));
        area.y = static_cast<int>(std::ceil(a.y));
        area.width = std::max(0, static_cast<int>(std::floor(b.x)) - area.x);
        area.height = std::max(0, static_cast<int>(std::floor(b.y)) - area.y);
        // An area with no whole pixel becomes the same value as no offer at all, text included.
        if (area.width == 0 || area.height == 0) area = {};
    }
    // The page hears only of changes. When an offer ends, the empty area differs from the last one
    // and is sent once, which withdraws it.
    if (area == m_copyArea) return;
    m_copyArea = area;
    SdlClipboard::Offer(area.text, area.x, area.y, area.width, area.height);
}

// The viewport comes first because both sync steps convert canvas points with it.
void SdlHost::Draw(bool present) {
    if (!m_renderer) return;
    UpdateViewport();
    SyncTextInput();
    SyncCopyOffer();
    m_drawList.Build(m_scene);
    m_renderer->Draw(m_drawList);
    if (present) SDL_RenderPresent(m_sdlRenderer);
}

bool SdlHost::Screenshot(const std::string& file) {
    if (!m_renderer) {
        Log::Error("no screenshot " + file + ": the window is not open");
        return false;
    }
    // Drawn but not presented, because what the renderer holds after presenting is undefined and
    // the pixels are read back next.
    Draw(false);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, m_outputW, m_outputH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot || SDL_RenderReadPixels(m_sdlRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                      shot->pitch) != 0) {
        // SDL's error text is fetched before the surface is freed, so that it still belongs to the
        // failed call.
        Log::Error("no screenshot " + file + ": " + SDL_GetError());
        if (shot) SDL_FreeSurface(shot);
        return false;
    }
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(file).parent_path();
    // A bare file name has no folder to make. A failure here is not reported by itself; it shows
    // when the PNG cannot be written below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    bool ok = IMG_SavePNG(shot, file.c_str()) == 0;
    if (!ok) Log::Error("cannot write screenshot " + file + ": " + IMG_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace eng
