// Labels drawn through the real font: Chinese glyphs, metrics for preferred sizes, and the
// placeholder drawn when the font is missing or broken.
#include <unistd.h>

#include <fstream>

#include "WindowFixture.h"
#include "engine/base/Log.h"
#include "engine/ui/HeadlessTextMeasurer.h"
#include "engine/ui/TextMeasurer.h"

namespace {

// The lit pixels of a square window of the picture, as a mask.
std::vector<bool> Mask(const Picture& p, int cx, int cy, int half) {
    std::vector<bool> mask;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x) {
            Picture::Pixel px = p.At(x, y);
            mask.push_back(std::max({px.r, px.g, px.b}) >= 128);
        }
    return mask;
}

// How different two masks are: the pixels lit in one only, over the pixels lit in either.
double Difference(const std::vector<bool>& a, const std::vector<bool>& b) {
    int either = 0, one = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] || b[i]) ++either;
        if (a[i] != b[i]) ++one;
    }
    return either ? static_cast<double>(one) / either : 0;
}

}  // namespace

class TextDrawingTest : public WindowFixture {};

TEST_F(TextDrawingTest, ChineseLabelDrawsDistinctGlyphs) {
    Open();
    ASSERT_TRUE(sdl->Renderer().HasFont()) << "the CJK font (fonts-wqy-microhei) is needed";
    eng::Label* title = AddLabel(canvas, "title", {0, 1000}, {400, 150}, "", 80);
    eng::Label* left = AddLabel(canvas, "left", {-150, 500}, {200, 200}, "守", 120);
    eng::Label* right = AddLabel(canvas, "right", {150, 500}, {200, 200}, "城", 120);
    (void)left;
    (void)right;

    sdl->Frame();
    Picture empty = Shoot("label_empty");
    title->SetText("守城");
    sdl->Frame();
    Picture written = Shoot("label_chinese");

    // The title's area: 400 x 150 around canvas (0, 1000), i.e. pixels 175..575 x 259..409.
    int before = empty.CountLit(175, 259, 575, 409);
    int after = written.CountLit(175, 259, 575, 409);
    EXPECT_EQ(before, 0);
    EXPECT_GT(after, 1500) << "two characters at size 80 cover far more than a few pixels";

    // Each character has its own shape: the two single-character labels differ clearly.
    std::vector<bool> shou = Mask(written, 375 - 150, 1334 - 500, 70);
    std::vector<bool> cheng = Mask(written, 375 + 150, 1334 - 500, 70);
    int lit = static_cast<int>(std::count(shou.begin(), shou.end(), true));
    EXPECT_GT(lit, 1500);
    EXPECT_GT(Difference(shou, cheng), 0.4);
}

TEST_F(TextDrawingTest, PreferredSizesComeFromTheFontWhileTheHostIsOpen) {
    eng::Label* narrow = AddLabel(canvas, "narrow", {0, 600}, {400, 60}, "iiiiiiiiii", 40);
    float estimate = narrow->PreferredWidth();
    EXPECT_NEAR(estimate, 10 * 40 * eng::HeadlessTextMeasurer::kNarrowWidth, 0.01f);

    Open();
    ASSERT_TRUE(sdl->Renderer().HasFont());
    EXPECT_EQ(&eng::TextMeasurer::Current(), &sdl->Renderer().Measurer());
    float measured = narrow->PreferredWidth();
    EXPECT_GT(measured, 0);
    EXPECT_LT(measured, estimate * 0.8f) << "an i is much narrower than the estimate";
    // Chinese characters are about one font size wide in this font too.
    narrow->SetText("守城守城");
    EXPECT_NEAR(narrow->PreferredWidth(), 4 * 40, 4 * 40 * 0.1f);

    sdl.reset();
    narrow->SetText("iiiiiiiiii");
    EXPECT_NEAR(narrow->PreferredWidth(), estimate, 0.01f) << "closing the host restores the estimate";
}

// A font that cannot be used: named once in the log, text still visible as boxes.
class MissingFontTest : public TextDrawingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingFontTest, TextFallsBackToAVisibleBoxPerCharacter) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("window_fonts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string font = (dir / GetParam()).string();
    if (std::string(GetParam()) == "broken.ttf") std::ofstream(font) << "not a font at all";

    eng::Log::TakeRecent();
    Open(0, 0, font);
    EXPECT_FALSE(sdl->Renderer().HasFont());
    AddLabel(canvas, "title", {0, 1000}, {400, 150}, "守城", 80);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(sdl->Frame());
    EXPECT_EQ(CountLines(eng::Log::TakeRecent(), font), 1);
    Picture shot = Shoot(std::string("label_placeholder_") + GetParam());
    // Two box outlines: lit, but far less than filled squares would be.
    int lit = shot.CountLit(175, 259, 575, 409);
    EXPECT_GT(lit, 400);
    EXPECT_LT(lit, 2 * 80 * 80 / 2);
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Fonts, MissingFontTest, ::testing::Values("missing.ttf", "broken.ttf"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return std::string(p.param) == "broken.ttf" ? "broken" : "missing";
                         });
