// The sound synthesiser: recipe errors, rendered lengths and rates, normalisation, the sequencer,
// WAVE and Ogg Vorbis files, and the shipped clips (effects of the right length, a level music that
// loops, both as rendered and as shipped in Ogg Vorbis).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "tools/synth/OggVorbisFile.h"
#include "tools/synth/Pitch.h"
#include "tools/synth/RecipeError.h"
#include "tools/synth/RecipeParser.h"
#include "tools/synth/Renderer.h"
#include "tools/synth/WavFile.h"

namespace {

using synth::Pcm;
using synth::Recipe;
using synth::RecipeError;
using synth::RecipeParser;
using synth::Renderer;

// The shipped recipes: from the test environment, or else beside this file in the source tree.
std::filesystem::path AudioAssets() {
    // SC_TEST_ASSETS names the folder that holds "audio", not the audio folder itself, since
    // "audio" is appended to it.
    const char* root = std::getenv("SC_TEST_ASSETS");
    if (root != nullptr) return std::filesystem::path(root) / "audio";
    // This file sits in tests/unit/tools, so three steps up reach the root of the tree. Moving the
    // file to another depth means changing the number of ".." here.
    return std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "assets" / "audio";
}

// The clips the build made from the shipped recipes.
std::filesystem::path BuiltAudio() {
    return std::filesystem::path(SC_BUILD_ASSETS) / "audio";
}

// Finds the largest magnitude over all channels. The samples are widened to int, so -32768 counts
// as 32768, which no 16-bit sample can hold; this lets the check against 32767 notice a sample at
// the negative limit.
int PeakOf(const Pcm& pcm) {
    int peak = 0;
    for (std::int16_t s : pcm.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Takes the root mean square of a window, pooling all channels into one figure. Positions are in
// frames and are multiplied by the channel count to index the interleaved samples. Nothing is
// bounds-checked: the window must lie inside the clip, and frames must not be 0, which would
// divide by zero.
double Rms(const Pcm& pcm, std::size_t firstFrame, std::size_t frames) {
    double sum = 0.0;
    const auto channels = static_cast<std::size_t>(pcm.channels);
    for (std::size_t i = firstFrame * channels; i < (firstFrame + frames) * channels; ++i)
        sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
    return std::sqrt(sum / static_cast<double>(frames * channels));
}

// One voice of the given wave, so each test spells out only what it is about.
std::string Effect(const std::string& head, const std::string& voiceBody = "  wave sine\n  freq 440\n") {
    // The head must bring the length, because an effect without one is refused. It needs no
    // newline at its end, but the voice body does, or "end" would run into its last line.
    return head + "\nvoice tone\n" + voiceBody + "end\n";
}

// ---------------------------------------------------------------------------------------------
// A mistake in a recipe names the file and the line it is on.

struct BadRecipe {
    // Labels the row in the failure output only; it plays no part in the checks.
    const char* what;
    const char* text;
    int line;
    // A piece of the message that must occur somewhere in it, so the wording around it is free to
    // change.
    const char* says;
};

const BadRecipe kBadRecipes[] = {
    {"unknown word in a voice", "length 1\nvoice a\n  wave sine\n  frq 440\nend\n", 4, "unknown word 'frq'"},
    {"not a number", "length 1\nvoice a\n  gain loud\nend\n", 3, "needs a number"},
    {"number out of range", "length 1\nvoice a\n  env 0.01 0.1 1.5 0.1\nend\n", 3, "between 0 and 1"},
    {"unknown wave", "length 1\nvoice a\n  wave flute\nend\n", 3, "unknown wave 'flute'"},
    {"too many values", "length 1\nvoice a\n  freq 440 880\nend\n", 3, "takes 1 value, got 2"},
    {"block never closed", "length 1\n\n# a comment\nvoice a\n  wave sine\n", 4, "has no 'end'"},
    {"stray end", "length 1\nend\n", 2, "'end' with no open block"},
    {"effect without a length", "\nvoice a\n  wave sine\nend\n", 2, "needs a 'length'"},
    {"voice after the effect is over", "length 0.5\nvoice a\n  start 0.7\nend\n", 2, "when the effect"},
    {"ratio outside an instrument", "length 1\nvoice a\n  ratio 2\nend\n", 3, "belongs to an instrument"},
    {"pluck that sweeps", "length 1\nvoice a\n  wave pluck\n  sweep 100 0.1\nend\n", 4, "cannot sweep"},
    {"unknown instrument", "tempo 90\ntrack t\n  instrument harp\n  play A4:4\nend\n", 3,
     "no instrument named 'harp'"},
    {"bad note name",
     "tempo 90\ninstrument i\n  voice v\n  end\nend\ntrack t\n  instrument i\n  play A4:2 H4:2\nend\n", 8,
     "'H4' is not a note"},
    {"bad note length",
     "tempo 90\ninstrument i\n  voice v\n  end\nend\ntrack t\n  instrument i\n  play A4:x\nend\n", 8,
     "bad length"},
    {"bar line off the bar",
     "tempo 90\ninstrument i\n  voice v\n  end\nend\ntrack t\n  instrument i\n  play A4:3 |\nend\n", 8,
     "bar line at beat 3"},
    {"track not whole bars",
     "tempo 90\ninstrument i\n  voice v\n  end\nend\n\ntrack t\n  instrument i\n  play A4:3\nend\n", 7,
     "not a whole number of 4-beat bars"},
    {"unknown pattern",
     "tempo 90\ninstrument i\n  voice v\n  end\nend\ntrack t\n  instrument i\n  use chorus\nend\n", 8,
     "no pattern named 'chorus'"},
    {"pattern that plays itself",
     "tempo 90\ninstrument i\n  voice v\n  end\nend\npattern a\n  use b\nend\npattern b\n  play A4:4\n  use "
     "a\nend\n"
     "track t\n  instrument i\n  use a\nend\n",
     11, "ends up playing itself"},
    {"music longer than ten minutes",
     "tempo 20\ninstrument i\n  voice v\n  end\nend\ntrack t\n  instrument i\n  play A4:800\nend\n", 6,
     "lasts longer than 600 s"},
    {"length given to music",
     "tempo 90\nlength 3\ninstrument i\n  voice v\n  end\nend\ntrack t\n  instrument i\n  play A4:4\nend\n",
     2, "drop 'length'"},
    {"repeats inside repeats that would take too long to lay out",
     "tempo 90\ninstrument i\n  voice v\n  end\nend\ntrack t\n  instrument i\n  repeat 1000\n    repeat "
     "1000\n"
     "      repeat 1000\n        vel 0.5\n      end\n    end\n  end\n  play A4:4\nend\n",
     11, "more than 1000000 steps"},
    {"repeats nested too deeply",
     "tempo 90\ninstrument i\n  voice v\n  end\nend\ntrack t\n  instrument i\n"
     "repeat 1\nrepeat 1\nrepeat 1\nrepeat 1\nrepeat 1\nrepeat 1\nrepeat 1\nrepeat 1\nrepeat 1\n"
     "play A4:4\nend\nend\nend\nend\nend\nend\nend\nend\nend\nend\n",
     16, "nest at most 8 deep"},
    {"effect voices beside tracks",
     "tempo 90\nvoice a\nend\ninstrument i\n  voice v\n  end\nend\ntrack t\n  instrument i\n  play "
     "A4:4\nend\n",
     2, "cannot sit beside tracks"},
};

TEST(RecipeErrors, NameTheFileAndTheLine) {
    for (const BadRecipe& bad : kBadRecipes) {
        SCOPED_TRACE(bad.what);
        try {
            RecipeParser::Parse(bad.text, "broken.txt");
            // Reached only when the parser accepted the bad recipe. It records a failure without
            // leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "no error for: " << bad.what;
        } catch (const RecipeError& error) {
            EXPECT_EQ(error.File(), "broken.txt");
            EXPECT_EQ(error.Line(), bad.line) << error.what();
            const std::string text = error.what();
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the message begins with, say, "broken.txt:4: ".
            EXPECT_EQ(text.rfind("broken.txt:" + std::to_string(bad.line) + ": ", 0), 0u) << text;
            EXPECT_NE(text.find(bad.says), std::string::npos) << text;
        }
    }
}

TEST(RecipeErrors, FromAFileNameThatFile) {
    const auto path = std::filesystem::temp_directory_path() / "synth_test_bad_recipe.txt";
    {
        // The inner block closes the stream before the recipe is parsed; without it the text could
        // still be in the buffer and the parser would see an empty file.
        std::ofstream out(path);
        out << "# a thud\nlength 0.2\nvoice body\n  wave sine\n  gain much\nend\n";
    }
    try {
        RecipeParser::ParseFile(path);
        ADD_FAILURE() << "no error for a bad gain";
    } catch (const RecipeError& error) {
        // The error carries the whole path that was passed in, not just the last part of it.
        EXPECT_EQ(error.File(), path.string());
        EXPECT_EQ(error.Line(), 5);
    }
    std::filesystem::remove(path);
}

// ---------------------------------------------------------------------------------------------
// An effect comes out with the rate, channels and length its recipe asks for.

TEST(EffectRender, HasTheRateChannelsAndLengthTheRecipeAsks) {
    struct Case {
        int rate;
        int channels;
        // Kept as text so that it enters the recipe exactly as written, with no formatting of a
        // floating-point number in between.
        const char* length;
        // Rate times seconds, whatever the channel count: 44100 × 1.2 = 52920 frames, which in
        // stereo makes 105840 samples.
        std::size_t frames;
    };
    const Case cases[] = {{44100, 1, "0.3", 13230},
                          {22050, 1, "0.5", 11025},
                          {48000, 2, "0.125", 6000},
                          {44100, 2, "1.2", 52920}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + c.length + " s");
        const std::string text = Effect("rate " + std::to_string(c.rate) + "\nchannels " +
                                        std::to_string(c.channels) + "\nlength " + c.length);
        const Pcm pcm = Renderer::Render(RecipeParser::Parse(text, "tone.txt"));
        EXPECT_EQ(pcm.sampleRate, c.rate);
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.Frames(), c.frames);
        EXPECT_EQ(pcm.samples.size(), c.frames * static_cast<std::size_t>(c.channels));
    }
}

TEST(EffectRender, VoicesSoundOnlyWhileTheRecipeSaysSo) {
    // A blip from 0.2 s to 0.3 s with a 10 ms release: silence before, sound during, silence after.
    const Pcm pcm = Renderer::Render(RecipeParser::Parse(
        Effect("length 0.5", "  wave square\n  freq 300\n  start 0.2\n  length 0.1\n  env 0.001 0 1 0.01\n"),
        "blip.txt"));
    // The recipe gives no rate, so it renders at 44100 Hz and the blip starts at frame 8820. Its
    // release begins at 13230 and is over 441 frames later, at 13671. The three windows, 0 to
    // 8800, 8900 to 13100 and 13800 to 22050, stay clear of those edges. Comparing with exactly
    // 0.0 requires every sample in the silent windows to be zero.
    EXPECT_EQ(Rms(pcm, 0, 8800), 0.0);
    EXPECT_GT(Rms(pcm, 8900, 4200), 10000.0);
    EXPECT_EQ(Rms(pcm, 13800, 8250), 0.0);
}

TEST(EffectRender, IsTheSameOnEveryBuild) {
    const std::string text = Effect("length 0.3", "  wave noise\n  crackle 80\n  lowpass 3000 500\n");
    const Recipe recipe = RecipeParser::Parse(text, "fire.txt");
    // Both renders come from one recipe in one process, so noise and crackle must restart from the
    // same state each time. A random generator that carried on from the first render would make
    // the second differ.
    EXPECT_EQ(Renderer::Render(recipe).samples, Renderer::Render(recipe).samples);
}

// ---------------------------------------------------------------------------------------------
// Normalisation brings every clip to its peak without leaving the 16-bit range.

TEST(Normalisation, BringsTheLoudestSampleToThePeakWithoutClipping) {
    struct Case {
        const char* what;
        // The gain of each single voice, as recipe text. The voices are saws at multiples of 110
        // Hz, so eight of them run from 110 to 880 Hz and add up far beyond full scale.
        const char* gainEach;
        int voices;
        const char* peak;
    };
    const Case cases[] = {{"eight saws at full gain", "10", 8, "1"},
                          {"a stack of loud saws", "10", 8, "0.9"},
                          {"one whisper", "0.001", 1, "0.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = std::string("length 0.2\npeak ") + c.peak + "\n";
        for (int v = 0; v < c.voices; ++v)
            text += "voice v" + std::to_string(v) + "\n  wave saw\n  freq " + std::to_string(110 * (v + 1)) +
                    "\n  gain " + c.gainEach + "\nend\n";
        const Recipe recipe = RecipeParser::Parse(text, "loud.txt");

        // The peak before scaling serves only the failure message, where it shows how far the mix
        // had to be brought up or down.
        float mixPeak = 0.0f;
        for (float s : Renderer::Mix(recipe))
            mixPeak = std::max(mixPeak, std::fabs(s));
        const Pcm pcm = Renderer::Render(recipe);
        // A peak of 0.9 gives 29490 and a peak of 1 gives 32767, the largest positive 16-bit
        // value.
        const int expected = static_cast<int>(std::lround(recipe.peak * 32767.0));
        EXPECT_LE(PeakOf(pcm), 32767);
        EXPECT_NEAR(PeakOf(pcm), expected, 1) << "mix peak was " << mixPeak;
        // Clipping shows as a flat top: several samples in a row stuck at the limit.
        int run = 0;
        int longestRun = 0;
        for (std::int16_t s : pcm.samples) {
            // Counts neighbouring samples within 1 of the peak, on either side of zero, and starts
            // again at the first lower one. One or two in a row can happen at the tip of a wave;
            // three fail the test.
            run = std::abs(static_cast<int>(s)) >= expected - 1 ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
        EXPECT_LT(longestRun, 3) << "the wave was clipped, not scaled";
    }
}

// ---------------------------------------------------------------------------------------------
// The sequencer lays notes out in time.

TEST(Sequencer, UnrollsPatternsAndRepeatsAndKeepsTheLastLength) {
    const char* text = R"(tempo 120
meter 2
instrument i
  voice v
  end
end
pattern lift
  play C4:1/2 D4 E4:1 |
end
track t
  instrument i
  use lift
  repeat 2
    vel 0.5
    play r:1 A4+C5@0.5
  end
  transpose 12
  play A3:2
end
)";
    const Recipe recipe = RecipeParser::Parse(text, "seq.txt");
    const std::vector<synth::Note>& notes = recipe.tracks[0].notes;
    // Fatal, because the checks below index the notes up to number 5.
    ASSERT_EQ(notes.size(), 6u);
    // The pattern puts C4 at 0, D4 at 0.5 and E4 at 1, ending on beat 2. Each pass of the repeat
    // is a one-beat rest and a one-beat chord, so the chords fall on 3 and 5. The last note starts
    // at 6 and lasts two beats, which gives 8 beats, or 4 bars of 2. Rests move the time on but
    // leave no entry in the notes.
    const double beats[] = {0.0, 0.5, 1.0, 3.0, 5.0, 6.0};
    for (std::size_t i = 0; i < notes.size(); ++i)
        EXPECT_DOUBLE_EQ(notes[i].beat, beats[i]) << "note " << i;
    EXPECT_DOUBLE_EQ(notes[1].beats, 0.5);  // D4 reuses the half beat before it
    EXPECT_DOUBLE_EQ(notes[3].beats, 1.0);  // the chord reuses the rest's beat
    EXPECT_EQ(notes[3].freqs.size(), 2u);   // A4+C5 is one chord
    EXPECT_NEAR(notes[3].freqs[0], 440.0, 1e-9);
    EXPECT_DOUBLE_EQ(notes[3].velocity, 0.25);    // vel 0.5, then @0.5 on the note
    EXPECT_NEAR(notes[5].freqs[0], 440.0, 1e-9);  // A3 an octave up
    EXPECT_DOUBLE_EQ(recipe.tracks[0].beats, 8.0);
    EXPECT_EQ(recipe.Bars(), 4);
    EXPECT_EQ(recipe.Frames(), 4 * 44100);  // 8 beats at 120 a minute
}

TEST(Sequencer, NamesNotesInEqualTemperament) {
    // Octaves begin at C and semitones count up from there: C3 is 48, so F#3 is 54, and C2 is 36,
    // so Bb2 is 46.
    EXPECT_EQ(synth::Pitch::Semitone("C4"), 60);
    EXPECT_EQ(synth::Pitch::Semitone("F#3"), 54);
    EXPECT_EQ(synth::Pitch::Semitone("Bb2"), 46);
    // H is not a note letter here, and a name without an octave has no pitch; both give a result
    // that tests false.
    EXPECT_FALSE(synth::Pitch::Semitone("H4"));
    EXPECT_FALSE(synth::Pitch::Semitone("C"));
    EXPECT_NEAR(synth::Pitch::Frequency(69), 440.0, 1e-9);
    // Twelve semitones below 69, so half of 440 Hz.
    EXPECT_NEAR(synth::Pitch::Frequency(57), 220.0, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Music that loops wraps the sound ringing past its end into its start.

TEST(MusicLoop, TheTailOfTheLastNoteRingsIntoTheStart) {
    // One bar at 120 a minute (2 s); a long-ringing note on the last beat.
    const std::string body = R"(tempo 120
instrument bell
  voice v
    env 0.001 0 1 1.0
  end
end
track t
  instrument bell
  play r:3 A4:1
end
)";
    // The same body is rendered with and without the "loop" line, so any difference at the start
    // comes from the wrapping alone. The note begins at 1.5 s and is held to the end of the bar at
    // 2 s, so its one-second release lies wholly past the end.
    const Pcm looped = Renderer::Render(RecipeParser::Parse("loop\n" + body, "bell.txt"));
    const Pcm once = Renderer::Render(RecipeParser::Parse(body, "bell.txt"));
    ASSERT_EQ(looped.Frames(), 88200u);
    // The first half second falls in the three-beat rest, so without looping it holds nothing at
    // all.
    EXPECT_EQ(Rms(once, 0, 22050), 0.0);
    EXPECT_GT(Rms(looped, 0, 22050), 1000.0);  // the release, wrapped round
}

TEST(MusicLoop, PlaysOnAsIfThePieceWereRepeated) {
    // A looping bar, with notes, echo and reverb ringing over its end, must sound like the bar
    // played on and on: here, the fourth of five copies played straight through.
    const std::string head = R"(tempo 120
channels 2
reverb 0.5 0.3
instrument pluckbell
  voice v
    wave triangle
    env 0.001 0.3 0.4 0.8
    lowpass 3000
  end
end
track t
  instrument pluckbell
  echo 0.3 0.5 0.4
  reverb 0.7 0.2
  pan 0.4
)";
    // The beats are 1, 1/2, 1/2, 1 and 1, where E5 takes over the half beat before it. The bar
    // must stay 4 beats long, or the track would be refused as not a whole number of bars. The
    // head leaves the track open, and each recipe closes it with its own "end".
    const std::string bar = "  play A4:1 C5:1/2 E5 G5:1 D5+A5\n";
    // The unscaled mixes are compared, because rendering scales each piece to its own peak and
    // could give the two different gains.
    const std::vector<float> loop =
        Renderer::Mix(RecipeParser::Parse("loop\n" + head + bar + "end\n", "bar.txt"));
    const std::vector<float> five =
        Renderer::Mix(RecipeParser::Parse(head + "  repeat 5\n  " + bar + "  end\nend\n", "bars.txt"));
    // Also shows that a piece which does not loop stops at its last bar line, with no tail added.
    // It is fatal because the loop below reads both vectors by index.
    ASSERT_EQ(five.size(), 5 * loop.size());
    float peak = 0.0f;
    float worst = 0.0f;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        peak = std::max(peak, std::fabs(loop[i]));
        // Skipping three copies lands on the fourth. By then the notes, echo and reverb of three
        // earlier bars are ringing into it, as they do in a loop that has been going for a while;
        // the first copy would lack them.
        worst = std::max(worst, std::fabs(loop[i] - five[3 * loop.size() + i]));
    }
    EXPECT_LT(worst, 1e-3f * peak);
}

// The recipe and its rendering are shared by all the tests of this suite, which must therefore
// only read them. A failure while loading is kept as text, so that each test can report it instead
// of using a null pointer.
class ShippedMusic : public ::testing::Test {
protected:
    // The piece is rendered once for all its tests.
    static void SetUpTestSuite() {
        try {
            s_recipe = new Recipe(RecipeParser::ParseFile(AudioAssets() / "guanqia.txt"));
            s_pcm = new Pcm(Renderer::Render(*s_recipe));
        } catch (const std::exception& error) {
            s_error = error.what();
        }
    }
    // Deleting null is harmless, so this also works after a failed load. Clearing the pointers
    // lets the suite be set up again in the same process, as when the tests are repeated.
    static void TearDownTestSuite() {
        delete s_pcm;
        delete s_recipe;
        s_pcm = nullptr;
        s_recipe = nullptr;
    }
    // The sound is set last, so its pointer being set means the recipe is there too; the recipe
    // alone may exist if rendering threw. A fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(s_pcm != nullptr) << s_error; }

    static Recipe* s_recipe;
    static Pcm* s_pcm;
    static std::string s_error;
};

Recipe* ShippedMusic::s_recipe = nullptr;
Pcm* ShippedMusic::s_pcm = nullptr;
std::string ShippedMusic::s_error;

TEST_F(ShippedMusic, IsAWholeNumberOfBarsAndAtLeastAMinute) {
    const Recipe& recipe = *s_recipe;
    EXPECT_TRUE(recipe.loop);
    EXPECT_EQ(s_pcm->sampleRate, 44100);
    for (const synth::Track& track : recipe.tracks) {
        SCOPED_TRACE(track.name);
        const double bars = track.beats / recipe.beatsPerBar;
        EXPECT_DOUBLE_EQ(bars, std::round(bars));
    }
    // For example, 4 beats at 120 a minute last 2 s.
    const double barSeconds = recipe.beatsPerBar * 60.0 / recipe.tempo;
    const double bars = static_cast<double>(s_pcm->Frames()) / s_pcm->sampleRate / barSeconds;
    // The clip holds whole frames, so its length may miss the exact bar line by a fraction of one.
    // The tolerance is 1/44100 of a bar, while half a frame in a 2 s bar is only 1/176400 of it.
    EXPECT_NEAR(bars, std::round(bars), 1.0 / s_pcm->sampleRate);
    EXPECT_EQ(static_cast<int>(std::lround(bars)), recipe.Bars());
    EXPECT_GE(s_pcm->Seconds(), 60.0);
}

// The seam of a loop may jump no more than the music itself does from one sample to the next, almost
// always, and the loop neither starts nor ends in silence, which would be heard as a gap.
void ExpectSeamlessLoop(const Pcm& pcm) {
    const auto channels = static_cast<std::size_t>(pcm.channels);
    const std::size_t frames = pcm.Frames();
    // Leaves room for the two windows of 4410 frames below, 0.1 s each at 44100 Hz. With fewer
    // than 4410 frames the unsigned subtraction would wrap round. A fatal failure here leaves only
    // this function; the calling test goes on.
    ASSERT_GT(frames, 8820u);
    for (std::size_t c = 0; c < channels; ++c) {
        std::vector<int> steps;
        // Looking at one step in three is enough to learn how large the steps usually are.
        for (std::size_t f = 1; f < frames; f += 3)
            steps.push_back(std::abs(pcm.samples[f * channels + c] - pcm.samples[(f - 1) * channels + c]));
        std::sort(steps.begin(), steps.end());
        // The 99th percentile of the sorted steps: of 3000 steps, the one at index 2970.
        // Multiplying before dividing keeps the fraction, and the index stays below the size.
        const int usual = steps[steps.size() * 99 / 100];
        // When the clip loops, the last frame is followed by the first, so this is the step heard
        // at the join.
        const int seam = std::abs(pcm.samples[c] - pcm.samples[(frames - 1) * channels + c]);
        EXPECT_LE(seam, usual) << "channel " << c;
    }
    EXPECT_GT(Rms(pcm, 0, 4410), 100.0);
    EXPECT_GT(Rms(pcm, frames - 4410, 4410), 100.0);
}

TEST_F(ShippedMusic, JoinsItsEndToItsStartWithoutAClick) {
    ExpectSeamlessLoop(*s_pcm);
}

TEST_F(ShippedMusic, ShipsAsOggVorbisOfTheSameLengthThatStillLoopsWithoutAClick) {
    const Pcm shipped = synth::OggVorbisFile::Read(BuiltAudio() / "guanqia.ogg");
    EXPECT_EQ(shipped.sampleRate, s_pcm->sampleRate);
    EXPECT_EQ(shipped.channels, s_pcm->channels);
    ASSERT_EQ(shipped.Frames(), s_pcm->Frames()) << "a loop a sample too long or too short is heard";
    ExpectSeamlessLoop(shipped);
    // It is the same music: the level over every second stays within a few per cent of the rendering.
    const auto second = static_cast<std::size_t>(shipped.sampleRate);
    // Compares one second in every ten, at 0, 10, 20 and so on, and stops when a whole second no
    // longer fits.
    for (std::size_t first = 0; first + second <= shipped.Frames(); first += 10 * second) {
        SCOPED_TRACE("second " + std::to_string(first / second));
        // The fixed 20 gives quiet passages some room: at a level of 2000 the limit is 120, while
        // near silence 5 per cent alone would allow almost nothing.
        EXPECT_NEAR(Rms(shipped, first, second), Rms(*s_pcm, first, second),
                    0.05 * Rms(*s_pcm, first, second) + 20);
    }
}

// ---------------------------------------------------------------------------------------------
// The shipped effects are short, distinct clips at the game's rate.

TEST(ShippedEffects, AreShortAudibleClipsAtTheGameRate) {
    struct Clip {
        const char* key;
        // In seconds; a limit for the length the recipe asks for, not the length expected.
        double longest;
    };
    const Clip clips[] = {{"att", 1.2},  {"hit", 1.2}, {"lei", 1.2},  {"feng", 1.2}, {"tu", 1.2},
                          {"bing", 1.2}, {"huo", 1.2}, {"hsqj", 1.5}, {"erro", 1.2}};
    for (const Clip& clip : clips) {
        SCOPED_TRACE(clip.key);
        const Recipe recipe = RecipeParser::ParseFile(AudioAssets() / (std::string(clip.key) + ".txt"));
        EXPECT_FALSE(recipe.IsMusic());
        EXPECT_GE(recipe.length, 0.1);
        EXPECT_LE(recipe.length, clip.longest);
        const Pcm pcm = Renderer::Render(recipe);
        EXPECT_EQ(pcm.sampleRate, 44100);
        EXPECT_EQ(pcm.Frames(), static_cast<std::size_t>(std::llround(recipe.length * 44100)));
        EXPECT_GT(Rms(pcm, 0, pcm.Frames()), 1000.0);
        EXPECT_EQ(pcm.samples.back(), 0) << "an effect fades out rather than stopping on a click";

        const Pcm shipped = synth::OggVorbisFile::Read(BuiltAudio() / (std::string(clip.key) + ".ogg"));
        EXPECT_EQ(shipped.sampleRate, pcm.sampleRate);
        EXPECT_EQ(shipped.Frames(), pcm.Frames());
        // No fixed allowance is added here as for the music, because each effect is expected to
        // have a level above 1000, where 5 per cent already allows more than 50.
        EXPECT_NEAR(Rms(shipped, 0, shipped.Frames()), Rms(pcm, 0, pcm.Frames()),
                    0.05 * Rms(pcm, 0, pcm.Frames()));
    }
}

// ---------------------------------------------------------------------------------------------
// WAVE and Ogg Vorbis files.

TEST(WavFile, WritesWhatItReadsBack) {
    Pcm pcm;
    pcm.sampleRate = 22050;
    pcm.channels = 2;
    // Four stereo frames, with both ends of the 16-bit range and small values of either sign, so a
    // lost sign or swapped bytes would show.
    pcm.samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
    const auto path = std::filesystem::temp_directory_path() / "synth_test_roundtrip.wav";
    synth::WavFile::Write(path, pcm);
    // A plain 44-byte WAVE header and two bytes a sample, here 44 + 16 = 60; an extra chunk in the
    // file would fail this.
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 2 * pcm.samples.size());
    const Pcm back = synth::WavFile::Read(path);
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.samples, pcm.samples);
    std::filesystem::remove(path);
}

TEST(OggVorbisFile, KeepsTheRateChannelsLengthAndSoundOfAClip) {
    struct Case {
        int rate;
        int channels;
        double seconds;
    };
    // The last length is 11031.6 frames, rounded to 11032. Vorbis codes sound in blocks, so an odd
    // length like this comes back exactly only if the padding of the last block is trimmed.
    const Case cases[] = {{44100, 1, 0.16}, {44100, 2, 1.0}, {22050, 1, 0.5003}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        Pcm pcm;
        pcm.sampleRate = c.rate;
        pcm.channels = c.channels;
        const auto frames = static_cast<std::size_t>(std::llround(c.seconds * c.rate));
        // Samples are interleaved frame by frame. The first channel is a 440 Hz tone and the
        // second 550 Hz, so swapped channels would count as a large error.
        for (std::size_t f = 0; f < frames; ++f)
            for (int ch = 0; ch < c.channels; ++ch)
                pcm.samples.push_back(
                    static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * (440.0 + 110 * ch) *
                                                               static_cast<double>(f) / c.rate)));
        const auto path = std::filesystem::temp_directory_path() / "synth_test_roundtrip.ogg";
        synth::OggVorbisFile::Write(path, pcm, 0.4f);
        const Pcm back = synth::OggVorbisFile::Read(path);
        EXPECT_EQ(back.sampleRate, c.rate);
        EXPECT_EQ(back.channels, c.channels);
        // Fatal, since the samples read back are indexed by the size of the original below.
        ASSERT_EQ(back.Frames(), frames);
        // What comes back differs from the tone by far less than the tone itself.
        double error = 0, signal = 0;
        for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
            const double d = back.samples[i] - pcm.samples[i];
            error += d * d;
            signal += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
        }
        // A hundredth of the energy is a tenth of the amplitude: for a tone with a level of about
        // 8485, the error must stay below about 848.
        EXPECT_LT(error, signal / 100) << "at least 20 dB of signal over the coding noise";
        std::filesystem::remove(path);
    }
}

TEST(OggVorbisFile, ReadingSomethingElseNamesTheFile) {
    const auto path = std::filesystem::temp_directory_path() / "synth_test_not_vorbis.ogg";
    {
        // The block closes the file, so the text is on disk before the reader opens it.
        std::ofstream out(path, std::ios::binary);
        // An Ogg file starts with "OggS", so this one is wrong from its first bytes.
        out << "RIFF....WAVE";
    }
    try {
        synth::OggVorbisFile::Read(path);
        ADD_FAILURE() << "no error for a file that is not Ogg Vorbis";
    } catch (const std::runtime_error& error) {
        // The path must appear somewhere in the message; the rest of the wording is left open.
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
    std::filesystem::remove(path);
}

}  // namespace
