#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Threads.h"
#include "engine/host/DrawList.h"
#include "engine/input/ScreenLayout.h"
#include "engine/scene/Scene.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace eng {

class HeadlessHost;
class PointerInput;
class SdlAudioBackend;
class SdlRenderer;

// The window host: a window (or an offscreen surface) filled by the scene at any size, shape and
// pixel density (ScreenLayout: the 750 x 1334 canvas and as much around it as the screen shows,
// inside the screen's safe area), SDL input turned into canvas pointer events and text, sound over
// SDL_mixer, and frames run in the engine's fixed order, paced by vsync.
class SdlHost {
public:
    struct Settings {
        // Offscreen: no window and no display; drawing goes to a surface of width x height pixels
        // (750 x 1334 when not given) and input comes only from events pushed into SDL's queue.
        bool offscreen = false;
        int width = 0, height = 0;  // window size in pixels; 0 picks one that fits the display
        std::string title = "守城";
        // Opens the sound device when there is one; without it the game stays silent either way.
        bool audio = true;
        // The device is put in use at the end of this frame. With threads it opens in the background
        // meanwhile, and the first frame's end is soon enough. Without threads (a page) opening it
        // stalls the frame it is done in, so it waits until the first picture is up and the menu
        // takes taps; a page plays nothing before the player's first touch anyway.
        int audioInUseAfterFrames = kHasThreads ? 1 : 30;
        // The font file; empty finds the game's own font as usual (the SC_FONT setting first).
        std::string font;
        // The screen's safe area, in window pixels. In a web page the page's own
        // (env(safe-area-inset-*)) is added; elsewhere the whole window is safe unless told here
        // (a test showing what a notched phone gets).
        ScreenInsets safeArea;
    };
    // Hooks the game decides: quitting (window close, the phone's terminate event, and the back key
    // when the input router has no `onBack`) and entering the background. The background hook runs
    // inside SDL's event filter, at once and possibly on the system's thread, as a phone may give no
    // time afterwards: save there, and do nothing slow.
    std::function<void()> onQuit;
    std::function<void()> onBackground;
    // The game went to the background or its window was minimised: runs on the main thread in the
    // next input step, where the scene may be touched (the player comes back to what it leaves).
    std::function<void()> onHidden;
    // Runs after the input step of every frame (automation, the debug console).
    std::function<void()> afterInput;
    // Key presses the game handles itself (the debug console's toggle), SDL keycodes; true when
    // the game took the key.
    std::function<bool(int keycode)> onKey;

    explicit SdlHost(Scene& scene);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Opens the window or the offscreen surface; false (with an error line) when it cannot.
    bool Open(const Settings& settings);
    // Runs one frame (input, updates, timed routines, asset completions, destruction, drawing);
    // false once the player has asked to quit. The frame's real time is measured (or the fixed step
    // in fixed-step mode) and capped by the frame clock.
    bool Frame();
    // Runs frames until quit (or `frames` frames when not negative).
    void Run(int frames = -1);
#ifdef __EMSCRIPTEN__
    // In a web page: frames run from the browser's animation frames, each after `beforeFrame`, and
    // the page going to the background runs the background hook. Never returns.
    void RunInPage(std::function<void()> beforeFrame);
#endif
    void RequestQuit() {
        m_quit = true;
    }
    bool QuitRequested() const {
        return m_quit;
    }

    // Draws the scene as it is now and writes the picture as a PNG (creating its folder).
    bool Screenshot(const std::string& file);
    // Window pixels (as SDL reports pointer positions) to canvas point (origin at the bottom
    // centre, y up), and back.
    Vec2 PixelToCanvas(float px, float py) const;
    Vec2 CanvasToPixel(Vec2 canvas) const;
    // Puts a left-button press and release at a canvas point into SDL's event queue, as the
    // player's mouse would; the next frame's input step routes them like any other tap.
    void QueueTap(Vec2 canvas) const;

    // The router the host feeds pointer and text events into; automation may feed it too.
    PointerInput& Input() {
        return *m_input;
    }
    SdlRenderer& Renderer() {
        return *m_renderer;
    }
    bool Offscreen() const {
        return m_offscreen;
    }
    // A driver that runs many frames at a time (automation) need not draw each of them: offscreen,
    // nobody sees a frame until a screenshot is taken, and Screenshot draws the scene as it is then;
    // in a window, DrawNow shows the scene once the driver's frames have run.
    void SetDrawFrames(bool on) {
        m_drawFrames = on;
    }
    // Draws the scene as it is now into the window (and brings up the keyboard for a focused field).
    void DrawNow() {
        Draw(true);
    }
    // The sound device opens in the background while the first frame is made (without threads, at
    // the end of frame `audioInUseAfterFrames`), and is in use from the end of that frame on; music
    // begun before then goes on in it.
    bool AudioOpen() const {
        return m_audioOpen;
    }
    // Output size in pixels (the drawable size, larger than the window on high-density screens).
    int OutputWidth() const {
        return m_outputW;
    }
    int OutputHeight() const {
        return m_outputH;
    }
    // Window size (as events report pointer positions) and the safe area's insets in window pixels.
    int WindowWidth() const {
        return m_windowW;
    }
    int WindowHeight() const {
        return m_windowH;
    }
    ScreenInsets SafeArea() const {
        return m_safeArea;
    }
    // The screen's layout in output pixels.
    const ScreenLayout& Layout() const {
        return m_layout;
    }

private:
    static int EventFilter(void* self, SDL_Event* event);
    void PumpEvents();
    void HandleEvent(const SDL_Event& event);
    void Quit();
    void UpdateViewport();
    void SyncTextInput();
    void SyncCopyOffer();
    void Draw(bool present);
    void Close();
    // Waits for the sound device opening in the background and puts it in use.
    void FinishOpeningAudio();

    struct OpenedAudio {
        std::unique_ptr<SdlAudioBackend> backend;
        std::string problems;
    };

    Scene& m_scene;
    std::unique_ptr<HeadlessHost> m_loop;
    std::unique_ptr<PointerInput> m_input;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    SDL_Surface* m_surface = nullptr;  // offscreen target
    std::unique_ptr<SdlRenderer> m_renderer;
    std::future<OpenedAudio> m_audioOpening;
    DrawList m_drawList;
    uint32_t m_subsystems = 0;
    bool m_open = false;
    bool m_offscreen = false;
    bool m_drawFrames = true;
    bool m_vsync = false;
    bool m_quit = false;
    bool m_quitHookRan = false;
    bool m_audioOpen = false;
    int m_framesBeforeAudio = 0;  // frames still to end before the sound device is put in use
    bool m_textInputOn = false;
    bool m_measurerInstalled = false;
    bool m_clipboardInstalled = false;
    bool m_hapticsInstalled = false;
    // The copy offered to a tap (Clipboard::Offer) as the page was last handed it: the text and
    // where a tap reaches the offered node, in window pixels (a page's CSS pixels); a width of 0
    // when there is none.
    struct CopyArea {
        std::string text;
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const CopyArea&) const = default;
    };
    CopyArea m_copyArea;
    int64_t m_finger = -1;             // the touch that drives the pointer, -1 when none
    int m_outputW = 0, m_outputH = 0;  // drawable pixels
    int m_windowW = 0, m_windowH = 0;  // window pixels, as events report them
    ScreenInsets m_givenSafeArea;      // from the settings
    ScreenInsets m_safeArea;           // in use, window pixels
    ScreenLayout m_layout;             // in drawable pixels
    float m_scale = 1;                 // drawable pixels per canvas unit
    float m_viewX = 0, m_viewY = 0;    // reference canvas's top-left corner, drawable pixels
    float m_frameSeconds = 1.0f / 60;  // the display's frame time, for pacing without vsync
    uint64_t m_lastCounter = 0;
    std::function<void()> m_pageBeforeFrame;
};

}  // namespace eng
