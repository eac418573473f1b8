// The window host's events: pointer and touch through the pixel-to-canvas mapping, text input,
// quitting, the background hook, the frame clock and the sound device.
#include <cstdlib>
#include <string>

#include "WindowFixture.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/PointerInput.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScreenAnchor.h"

namespace {

using eng::Vec2;

// SDL_PushEvent copies the event into SDL's queue, so the local can go at once, and the host sees
// it when a later Frame() reads the queue. Mouse events carry whole pixels, hence the rounding of
// what CanvasToPixel gives.
void PushMouse(Uint32 type, Vec2 pixel) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    // SDL marks mouse events made up from touches with a special id here; 0 keeps this a real
    // mouse.
    e.button.which = 0;
    e.button.x = static_cast<int>(std::lround(pixel.x));
    e.button.y = static_cast<int>(std::lround(pixel.y));
    SDL_PushEvent(&e);
}

// SDL gives finger positions as fractions of the window, 0 to 1, not as pixels. The ids are the
// same in each call, so a down and an up pushed here belong to one finger.
void PushFinger(Uint32 type, Vec2 fraction) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.x = fraction.x;
    e.tfinger.y = fraction.y;
    SDL_PushEvent(&e);
}

// Sets the keycode alone: the scancode stays unknown and the repeat count 0, which makes it a
// fresh press.
void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// Composed and committed text lie in different members of the event union, so the type decides
// which one is filled. A text longer than SDL's fixed buffer is cut, and still ends in a null.
void PushText(Uint32 type, const char* text) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_TEXTINPUT)
        SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    else
        SDL_strlcpy(e.edit.text, text, sizeof(e.edit.text));
    SDL_PushEvent(&e);
}

// For events whose type says everything; the other fields stay zero.
void PushType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

}  // namespace

class HostInputTest : public WindowFixture {
protected:
    // A tappable rectangle that counts its clicks.
    eng::Node* AddButton(eng::Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
        eng::Node* n = AddBox(parent, name, pos, size)->GetNode();
        // Without this the box is drawn but takes no tap, as "decoration" shows in the tap tests.
        n->GetComponent<eng::RectTransform>()->SetRaycast(true);
        // The name is captured by copy, because the listener runs long after the caller's string
        // may be gone.
        n->AddComponent<eng::Button>()->AddListener([this, name] { clicks.push_back(name); });
        return n;
    }
    // Names of the clicked buttons in click order. Tests compare the whole list, so a second click
    // or one on the wrong button shows as well.
    std::vector<std::string> clicks;
};

struct TapCase {
    const char* name;
    // In canvas units: x is 0 at the middle, y is 0 at the bottom and grows upwards.
    Vec2 canvas;
    const char* how;       // "mouse", "touch", or "queued" (the host's own QueueTap)
    const char* expected;  // "" when nothing takes the tap
};

class HostTapTest : public HostInputTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(HostTapTest, TapReachesTheButtonDrawnOnTopThere) {
    const TapCase& c = GetParam();
    // A square output shows more beside the canvas, so the mapping from pixels is not the identity.
    Open(1000, 1000);
    // Created before the panel, so by tree order alone the panel's buttons would lie on top of the
    // badge; the sorting layer has to outweigh that.
    eng::Node* toasts = scene->CreateNode("messgeRoot", canvas);
    toasts->SetSortingLayer(5);
    AddButton(toasts, "badge", {-120, 600}, {60, 60});  // first in the tree, but in a higher layer
    eng::Node* panel = scene->CreateNode("panel", canvas);
    // Spans x -150 to 150 and y 500 to 700, so it holds the whole badge (x -150 to -90, y 570 to
    // 630). "over" covers it from x -50 on.
    AddButton(panel, "under", {0, 600}, {300, 200});
    AddButton(panel, "over", {100, 600}, {300, 200});
    AddBox(canvas, "decoration", {0, 300}, {200, 200});  // drawn but not a raycast target
    sdl->Frame();

    // For example, canvas (100, 600) at the scale 1000 / 1334 = 0.75 is about pixel (575, 550):
    // 500 + 100 * 0.75 across, and (1334 - 600) * 0.75 down.
    Vec2 pixel = sdl->CanvasToPixel(c.canvas);
    if (std::string(c.how) == "touch") {
        // The divisor is the output size given to Open above; change them together.
        Vec2 fraction{pixel.x / 1000, pixel.y / 1000};
        PushFinger(SDL_FINGERDOWN, fraction);
        PushFinger(SDL_FINGERUP, fraction);
    } else if (std::string(c.how) == "queued") {
        // Takes the canvas point itself, so this way does not use the pixel computed above.
        sdl->QueueTap(c.canvas);
    } else {
        // Press and release are both queued before one frame, so a tap shorter than a frame must
        // still count as a click.
        PushMouse(SDL_MOUSEBUTTONDOWN, pixel);
        PushMouse(SDL_MOUSEBUTTONUP, pixel);
    }
    ASSERT_TRUE(sdl->Frame());
    if (*c.expected)
        EXPECT_EQ(clicks, std::vector<std::string>{c.expected});
    else
        EXPECT_TRUE(clicks.empty());
}

// (100, 600) lies in both "under" and "over"; (-100, 680) is left of "over" and above the badge,
// so just "under" has it; (-120, 600) lies in the badge and in "under". The case names become test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Taps, HostTapTest,
    ::testing::Values(TapCase{"overlapGoesToTheLaterSibling", {100, 600}, "mouse", "over"},
                      TapCase{"uncoveredPartOfTheEarlierSibling", {-100, 680}, "mouse", "under"},
                      TapCase{"higherLayerWinsOverTreeOrder", {-120, 600}, "mouse", "badge"},
                      TapCase{"decorationTakesNoTap", {0, 300}, "mouse", ""},
                      TapCase{"touchOverlap", {100, 600}, "touch", "over"},
                      TapCase{"touchHigherLayer", {-120, 600}, "touch", "badge"},
                      TapCase{"queuedTapOverlap", {100, 600}, "queued", "over"},
                      TapCase{"queuedTapUncoveredPart", {-100, 680}, "queued", "under"}),
    [](const ::testing::TestParamInfo<TapCase>& p) { return std::string(p.param.name); });

TEST_F(HostInputTest, PressAndReleaseOnDifferentButtonsIsNoClick) {
    Open();
    AddButton(canvas, "a", {-200, 600}, {100, 100});
    AddButton(canvas, "b", {200, 600}, {100, 100});
    // Press and release go into separate frames here, so that the held state can be seen between
    // them.
    PushMouse(SDL_MOUSEBUTTONDOWN, sdl->CanvasToPixel({-200, 600}));
    ASSERT_TRUE(sdl->Frame());
    EXPECT_TRUE(sdl->Input().Pressed());
    PushMouse(SDL_MOUSEBUTTONUP, sdl->CanvasToPixel({200, 600}));
    ASSERT_TRUE(sdl->Frame());
    EXPECT_FALSE(sdl->Input().Pressed());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(HostInputTest, TypedAndComposedTextReachTheFocusedField) {
    Open();
    eng::Node* box = AddBox(canvas, "codeInput", {0, 700}, {400, 80})->GetNode();
    // The field gets its focus from a tap, so its box has to be a raycast target.
    box->GetComponent<eng::RectTransform>()->SetRaycast(true);
    auto* field = box->AddComponent<eng::InputField>();
    AddButton(canvas, "elsewhere", {0, 300}, {200, 100});
    sdl->Frame();
    EXPECT_FALSE(SDL_IsTextInputActive());

    PushMouse(SDL_MOUSEBUTTONDOWN, sdl->CanvasToPixel({0, 700}));
    PushMouse(SDL_MOUSEBUTTONUP, sdl->CanvasToPixel({0, 700}));
    sdl->Frame();
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(SDL_IsTextInputActive()) << "the keyboard comes up with the focus";

    // Text still being composed is held apart from the field's text until the input method commits
    // it.
    PushText(SDL_TEXTEDITING, "shou");
    sdl->Frame();
    EXPECT_EQ(field->Composition(), "shou");
    EXPECT_EQ(field->Text(), "");
    // The commit puts its own text in and clears the composition; "shou" never becomes part of the
    // text.
    PushText(SDL_TEXTINPUT, "守城");
    sdl->Frame();
    EXPECT_EQ(field->Text(), "守城");
    EXPECT_EQ(field->Composition(), "");
    // Each of these characters takes three bytes in UTF-8, so the deletion has to go from six
    // bytes to three, not to five.
    PushKey(SDLK_BACKSPACE);
    sdl->Frame();
    EXPECT_EQ(field->Text(), "守");

    // One tap does two things: it takes the focus from the field and still clicks the button it
    // lands on.
    PushMouse(SDL_MOUSEBUTTONDOWN, sdl->CanvasToPixel({0, 300}));
    PushMouse(SDL_MOUSEBUTTONUP, sdl->CanvasToPixel({0, 300}));
    sdl->Frame();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(SDL_IsTextInputActive()) << "and goes down when the field loses it";
    EXPECT_EQ(clicks, std::vector<std::string>{"elsewhere"});
}

struct QuitCase {
    const char* name;
    Uint32 type;
    // Read when the type is SDL_KEYDOWN; 0 in the other cases.
    SDL_Keycode key;
};

class HostQuitTest : public HostInputTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(HostQuitTest, QuitsCleanlyThroughTheQuitHookOnce) {
    const QuitCase& c = GetParam();
    Open();
    int quits = 0;
    sdl->onQuit = [&] { ++quits; };
    ASSERT_TRUE(sdl->Frame());
    if (c.type == SDL_KEYDOWN)
        PushKey(c.key);
    else
        PushType(c.type);
    PushType(SDL_QUIT);  // a second request changes nothing
    // Frame() returns false from the frame that takes the request, and keeps doing so. The hook
    // must have run once over two requests and two frames.
    EXPECT_FALSE(sdl->Frame());
    EXPECT_TRUE(sdl->QuitRequested());
    EXPECT_FALSE(sdl->Frame());
    EXPECT_EQ(quits, 1);
}

INSTANTIATE_TEST_SUITE_P(Requests, HostQuitTest,
                         ::testing::Values(QuitCase{"escape", SDL_KEYDOWN, SDLK_ESCAPE},
                                           QuitCase{"windowClosed", SDL_QUIT, 0},
                                           QuitCase{"phoneTerminates", SDL_APP_TERMINATING, 0}),
                         [](const ::testing::TestParamInfo<QuitCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(HostInputTest, KeysTheGameTakesDoNotQuit) {
    Open();
    std::vector<int> keys;
    sdl->onKey = [&](int key) {
        keys.push_back(key);
        // Returning true tells the host that the key is taken. No back handler is set here, so
        // this answer alone keeps Escape from quitting.
        return key == SDLK_ESCAPE;
    };
    PushKey(SDLK_ESCAPE);
    EXPECT_TRUE(sdl->Frame());
    EXPECT_EQ(keys, std::vector<int>{SDLK_ESCAPE});
}

// The back key goes to the input router's handler when the game gives one, and a held key
// repeating is one press; the host then does not quit.
TEST_F(HostInputTest, TheBackKeyGoesToTheRoutersHandlerAndDoesNotQuit) {
    Open();
    int backs = 0;
    sdl->Input().onBack = [&] { ++backs; };
    PushKey(SDLK_ESCAPE);
    PushKey(SDLK_AC_BACK);
    SDL_Event phone{};  // some phones give only the scancode
    phone.type = SDL_KEYDOWN;
    phone.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&phone);
    SDL_Event held{};
    held.type = SDL_KEYDOWN;
    held.key.keysym.sym = SDLK_ESCAPE;
    held.key.repeat = 1;
    SDL_PushEvent(&held);
    EXPECT_TRUE(sdl->Frame());
    // Escape, the back keycode and the bare back scancode count one each; the repeat adds nothing.
    EXPECT_EQ(backs, 3);
    EXPECT_FALSE(sdl->QuitRequested());
}

// SDL calls an event filter inside SDL_PushEvent, on the pushing thread, so onBackground has run
// by the time PushType returns. onHidden is called from Frame(), and the same event must not run
// onBackground again there.
TEST_F(HostInputTest, BackgroundHookRunsTheMomentTheSystemAnnouncesIt) {
    Open();
    int saves = 0, hidden = 0;
    sdl->onBackground = [&] { ++saves; };
    sdl->onHidden = [&] { ++hidden; };
    PushType(SDL_APP_WILLENTERBACKGROUND);
    EXPECT_EQ(saves, 1) << "inside the event filter, before any frame";
    EXPECT_EQ(hidden, 0) << "the main thread's hook waits for the input step";
    EXPECT_TRUE(sdl->Frame());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(sdl->QuitRequested());
}

// With the fixed step off, the delta is measured time up to kMaxDelta, so the 60 ms wait must be
// no shorter than that cap. With it on, the same wait must leave no trace. The flag is static, so
// it outlives this test, which leaves it true.
TEST_F(HostInputTest, SlowFrameIsCappedAndFixedStepIsExact) {
    Open();
    eng::Time::fixedStep = false;
    // Gives the clock a fresh starting point, so the next delta measures the wait and not the
    // setup.
    sdl->Frame();
    SDL_Delay(60);
    sdl->Frame();
    EXPECT_FLOAT_EQ(eng::Time::unscaledDt, eng::Time::kMaxDelta);
    eng::Time::fixedStep = true;
    SDL_Delay(60);
    sdl->Frame();
    EXPECT_FLOAT_EQ(eng::Time::unscaledDt, eng::Time::kFixedStep);
}

TEST_F(HostInputTest, TheSoundDeviceOpensWhileTheFirstFrameIsMadeAndIsInUseAfterIt) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer getenv returned. Afterwards `before` serves
    // just to tell an unset variable from an empty one.
    std::string saved = before ? before : "";
    // Has to be set before the host opens, since SDL reads it when its audio starts. The dummy
    // driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Open(0, 0, "", true);
    EXPECT_TRUE(sdl->Frame());
    EXPECT_TRUE(sdl->AudioOpen());
    EXPECT_EQ(std::string(eng::AudioBackend::Current().Name()), "SDL_mixer");
    sdl.reset();
    EXPECT_NE(std::string(eng::AudioBackend::Current().Name()), "SDL_mixer")
        << "closing the host gives the device back";
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST_F(HostInputTest, TheSoundDeviceIsPutInUseAtTheEndOfTheFrameAskedFor) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Built by hand rather than through the fixture's Open, to set the frame count for the sound.
    sdl = std::make_unique<eng::SdlHost>(*scene);
    eng::SdlHost::Settings settings;
    settings.offscreen = true;
    settings.audioInUseAfterFrames = 3;  // as a page waits for its first picture
    ASSERT_TRUE(sdl->Open(settings));
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_TRUE(sdl->Frame());
        // False after frames 1 and 2, true after frame 3: the device comes into use within the
        // frame named, not one later.
        EXPECT_EQ(sdl->AudioOpen(), frame == 3) << "after frame " << frame;
    }
    EXPECT_EQ(std::string(eng::AudioBackend::Current().Name()), "SDL_mixer");
    sdl.reset();
    EXPECT_NE(std::string(eng::AudioBackend::Current().Name()), "SDL_mixer");
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST_F(HostInputTest, WithoutASoundDeviceTheGameStaysSilentAndRuns) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    std::string saved = before ? before : "";
    // SDL finds no driver of this name, so opening the sound fails while the host itself still
    // opens.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Open(0, 0, "", true);
    EXPECT_FALSE(sdl->AudioOpen());
    // Whichever backend stands in is remembered by name, to check that closing the host leaves it
    // in place.
    std::string silent = eng::AudioBackend::Current().Name();
    EXPECT_NE(silent, "SDL_mixer");
    EXPECT_TRUE(sdl->Frame());
    sdl.reset();
    EXPECT_EQ(std::string(eng::AudioBackend::Current().Name()), silent);
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// A desktop window the player resizes: the scene is laid out again for its new shape at the next
// frame, the anchored widgets follow, and nothing is letterboxed.
TEST_F(HostInputTest, AResizedWindowLaysTheSceneOutForItsNewShape) {
    // SDL's dummy video driver, named, stands for a display: its windows resize as a desktop's do.
    const char* before = SDL_getenv("SDL_VIDEODRIVER");
    std::string saved = before ? before : "";
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Its software renderer: an accelerated one would load the system's GL libraries for nothing.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    eng::Node* bar = scene->CreateNode("bar", canvas);
    // The bar is 96 high, so its top edge is at 1286 + 48 = 1334, the canvas's top.
    bar->SetLocalPosition({0, 1286, 0});
    bar->AddComponent<eng::RectTransform>()->SetSize({750, 96});
    bar->AddComponent<eng::ScreenAnchor>()->SetFollow(eng::ScreenAnchor::Top);
    sdl = std::make_unique<eng::SdlHost>(*scene);
    eng::SdlHost::Settings settings;
    settings.width = 450;
    settings.height = 900;
    settings.audio = false;
    // The insets set the safe area apart from the visible one: the bar is checked against the safe
    // top, the picture's corner against the visible edges.
    settings.safeArea = {20, 0, 10, 0};
    ASSERT_TRUE(sdl->Open(settings));
    sdl->Frame();
    eng::Camera* camera = eng::Camera::Main(*scene);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->ScreenSize(), (Vec2{450, 900}));
    float tallTop = camera->Screen().safe.maxY;
    EXPECT_GT(tallTop, 1334) << "a screen taller than the canvas shows more above it";
    // The bar moves by as much as the safe top rises above 1334: a top at 1400 would put it at
    // 1352.
    EXPECT_NEAR(bar->LocalPosition().y, 1286 + tallTop - 1334, 0.01f);

    // The window is looked up by SDL's id, which counts up from 1 and may be higher if other
    // windows came first. SDL returns null for an id not in use.
    SDL_Window* window = SDL_GetWindowFromID(1);
    for (Uint32 id = 2; !window && id < 16; ++id)
        window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 900, 600);
    sdl->Frame();
    EXPECT_EQ(camera->ScreenSize(), (Vec2{900, 600}));
    EXPECT_EQ(sdl->OutputWidth(), 900);
    const eng::ScreenLayout& wide = camera->Screen();
    EXPECT_NEAR(wide.safe.maxY, 1334, 0.01f) << "a wide window: the canvas's height fills the safe area";
    EXPECT_LT(wide.visible.minX, -375) << "and more shows at the sides";
    EXPECT_NEAR(bar->LocalPosition().y, 1286, 0.01f) << "the bar follows the new top";
    // The visible area's upper left corner falls on pixel (0, 0), so no bar is left at the top or
    // the left.
    Vec2 corner = sdl->CanvasToPixel({wide.visible.minX, wide.visible.maxY});
    EXPECT_NEAR(corner.x, 0, 0.5f);
    EXPECT_NEAR(corner.y, 0, 0.5f);
    // The host goes first, so its window and renderer are closed before the driver settings they
    // were made with change.
    sdl.reset();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
    if (saved.empty())
        SDL_setenv("SDL_VIDEODRIVER", "", 1);
    else
        SDL_setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
}
