/*
 * Reads the text of a recipe into a Recipe and stops at the first mistake with a RecipeError. The
 * constructor cuts the text into numbered lines of words, and the Parse methods then walk them
 * through one shared cursor, m_next. ParseTop handles the outer settings and hands each block to
 * its own method, which reads up to the matching 'end'. Values are checked as they are read, while
 * rules that join several blocks wait for CheckRecipe. Sequencer::Lay runs last, on a recipe that
 * has passed those checks.
 */
#include "RecipeParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include "RecipeError.h"
#include "Sequencer.h"

namespace synth {

namespace {

constexpr double kMaxHz = 20000.0;
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;  // a recipe is a page of text
// Bounds the recursion between ParseStep and ParseSteps.
constexpr int kMaxRepeatDepth = 8;                 // repeats inside repeats

// Compares names exactly, with upper and lower case distinct. Callers ask before they add the new
// item, so it cannot match itself.
template <typename T>
bool HasName(const std::vector<T>& items, const std::string& name) {
    return std::any_of(items.begin(), items.end(), [&](const T& item) { return item.name == name; });
}

}  // namespace

Recipe RecipeParser::Parse(std::string_view text, const std::string& fileName) {
    RecipeParser parser(text, fileName);
    parser.ParseTop();
    // The checks fill in each track's instrumentIndex, so they come before the notes are laid out.
    parser.CheckRecipe();
    Sequencer::Lay(parser.m_recipe);
    // The recipe is a member and not a local variable, so without the move it would be copied.
    return std::move(parser.m_recipe);
}

Recipe RecipeParser::ParseFile(const std::filesystem::path& path) {
    std::error_code ec;
    // The size is tested before any memory is set aside for the text. If the size cannot be read,
    // nothing is reported here, and opening the file below decides.
    if (std::uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > kMaxFileBytes)
        throw RecipeError(path.string(), 0,
                          "the recipe is " + std::to_string(size) + " bytes, more than the " +
                              std::to_string(kMaxFileBytes) + " a recipe may hold");
    // Opened at its end so that tellg gives the size of the text. Binary mode keeps that count
    // equal to the bytes read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) throw RecipeError(path.string(), 0, "cannot open the recipe");
    std::string text(static_cast<std::size_t>(file.tellg()), '\0');
    file.seekg(0);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file) throw RecipeError(path.string(), 0, "cannot read the recipe");
    return Parse(text, path.string());
}

RecipeParser::RecipeParser(std::string_view text, std::string fileName) : m_file(std::move(fileName)) {
    m_recipe.fileName = m_file;
    int number = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(at, end - at);
        ++number;
        if (const std::size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
        Line line{number, {}};
        // Splitting on white space also removes the carriage return of a Windows line ending.
        std::istringstream words{std::string(raw)};
        for (std::string word; words >> word;)
            line.words.push_back(word);
        if (!line.words.empty()) m_lines.push_back(std::move(line));
        at = end + 1;
    }
}

void RecipeParser::Fail(int line, const std::string& message) const {
    throw RecipeError(m_file, line, message);
}

// Hands out the next line and moves the shared cursor past it, so a nested block continues where
// its parent stopped and the parent resumes after the nested 'end'. When the lines run out, the
// error names the line that opened the block, since that is the one left unclosed. The pointer
// stays valid because the parsing methods never change m_lines.
const RecipeParser::Line* RecipeParser::NextLine(const std::string& what, int openedAt) {
    if (m_next >= m_lines.size()) Fail(openedAt, what + " has no 'end'");
    return &m_lines[m_next++];
}

// Counts the values after the keyword. Stored lines have at least one word, so the subtraction
// cannot wrap. Callers must run this before they index into the words, because Number does not
// check its index.
void RecipeParser::ExpectCount(const Line& line, std::size_t least, std::size_t most) const {
    const std::size_t given = line.words.size() - 1;
    if (given >= least && given <= most) return;
    std::string wanted =
        least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most);
    Fail(line.number, "'" + line.words[0] + "' takes " + wanted + (most == 1 ? " value" : " values") +
                          ", got " + std::to_string(given));
}

double RecipeParser::Number(const Line& line, std::size_t index, double least, double most) const {
    const std::string& word = line.words[index];
    double value = 0.0;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // from_chars does not accept a leading plus sign, so it is stepped over.
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole word must be used up, which rejects "12x". from_chars also reads "inf" and "nan",
    // so these are turned away separately.
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        Fail(line.number, "'" + line.words[0] + "' needs a number, got '" + word + "'");
    // Both limits are allowed values.
    if (value < least || value > most) {
        std::ostringstream text;
        text << "'" << line.words[0] << "' must be between " << least << " and " << most << ", got " << word;
        Fail(line.number, text.str());
    }
    return value;
}

// Goes through Number, so "2.0" and "1e2" count as 2 and 100 while "2.5" is refused. The limits
// are ints, so the value fits when it is cast.
int RecipeParser::Integer(const Line& line, std::size_t index, int least, int most) const {
    const double value = Number(line, index, least, most);
    if (value != std::floor(value))
        Fail(line.number, "'" + line.words[0] + "' needs a whole number, got '" + line.words[index] + "'");
    return static_cast<int>(value);
}

std::string RecipeParser::Name(const Line& line) const {
    ExpectCount(line, 1, 1);
    return line.words[1];
}

// Settings may come in any order around the blocks, and a repeated one replaces the earlier value.
// Blocks are added to the recipe only after their 'end' has been read.
void RecipeParser::ParseTop() {
    while (m_next < m_lines.size()) {
        const Line& line = m_lines[m_next++];
        const std::string& word = line.words[0];
        if (word == "rate") {
            ExpectCount(line, 1, 1);
            m_recipe.sampleRate = Integer(line, 1, 8000, 192000);
        } else if (word == "channels") {
            ExpectCount(line, 1, 1);
            m_recipe.channels = Integer(line, 1, 1, 2);
        } else if (word == "length") {
            ExpectCount(line, 1, 1);
            m_recipe.length = Number(line, 1, 0.001, kMaxSeconds);
            // Kept for messages and as a mark that the setting was given: line numbers start at 1,
            // so 0 means absent.
            m_lengthLine = line.number;
        } else if (word == "peak") {
            ExpectCount(line, 1, 1);
            m_recipe.peak = Number(line, 1, 0.01, 1.0);
        } else if (word == "loop") {
            ExpectCount(line, 0, 0);
            m_recipe.loop = true;
        } else if (word == "tempo") {
            ExpectCount(line, 1, 1);
            m_recipe.tempo = Number(line, 1, 20.0, 400.0);
            m_tempoLine = line.number;
        } else if (word == "meter") {
            ExpectCount(line, 1, 1);
            m_recipe.beatsPerBar = Integer(line, 1, 1, 16);
        } else if (word == "seed") {
            ExpectCount(line, 1, 1);
            m_recipe.seed = static_cast<std::uint32_t>(Integer(line, 1, 0, 1000000000));
        } else if (word == "echo" || word == "reverb") {
            ParseSpace(line, m_recipe.space);
        } else if (word == "voice") {
            Voice voice;
            voice.name = Name(line);
            voice.line = line.number;
            // Tested before the block is read, so a duplicate is reported at its opening line and
            // not after a mistake inside it.
            if (HasName(m_recipe.voices, voice.name))
                Fail(line.number, "a second voice named '" + voice.name + "'");
            ParseVoice(voice, false);
            m_recipe.voices.push_back(std::move(voice));
        } else if (word == "instrument") {
            Instrument instrument;
            instrument.name = Name(line);
            instrument.line = line.number;
            if (HasName(m_recipe.instruments, instrument.name))
                Fail(line.number, "a second instrument named '" + instrument.name + "'");
            ParseInstrument(instrument);
            m_recipe.instruments.push_back(std::move(instrument));
        } else if (word == "pattern") {
            Pattern pattern;
            pattern.name = Name(line);
            pattern.line = line.number;
            if (HasName(m_recipe.patterns, pattern.name))
                Fail(line.number, "a second pattern named '" + pattern.name + "'");
            ParsePattern(pattern);
            m_recipe.patterns.push_back(std::move(pattern));
        } else if (word == "track") {
            // The instrument is only a name at this stage, so a track may stand above the
            // instrument it plays.
            Track track;
            track.name = Name(line);
            track.line = line.number;
            if (HasName(m_recipe.tracks, track.name))
                Fail(line.number, "a second track named '" + track.name + "'");
            ParseTrack(track);
            m_recipe.tracks.push_back(std::move(track));
        } else if (word == "end") {
            Fail(line.number, "'end' with no open block");
        } else {
            Fail(line.number, "unknown word '" + word +
                                  "' (expected rate, channels, length, peak, loop, tempo, meter, seed, echo, "
                                  "reverb, voice, instrument, pattern or track)");
        }
    }
}

// Each word sets only its own fields, so an echo and a reverb can be combined in the same Space.
// It serves both the whole recipe and a single track.
void RecipeParser::ParseSpace(const Line& line, Space& space) {
    if (line.words[0] == "echo") {
        ExpectCount(line, 3, 3);
        space.echoDelay = Number(line, 1, 0.001, 5.0);
        space.echoFeedback = Number(line, 2, 0.0, 0.95);
        space.echoMix = Number(line, 3, 0.0, 1.0);
    } else {
        ExpectCount(line, 2, 2);
        space.reverbRoom = Number(line, 1, 0.0, 1.0);
        space.reverbMix = Number(line, 2, 0.0, 1.0);
    }
}

// Reads one voice up to its 'end', for an effect or for an instrument. The caller has already set
// the name and line. Options may come in any order, so rules that join two of them are tested
// after the loop.
void RecipeParser::ParseVoice(Voice& voice, bool inInstrument) {
    const std::string what = "voice '" + voice.name + "'";
    // Without a pitch line, an instrument's voice sounds at the played note itself, a ratio of 1.
    if (inInstrument) {
        voice.relative = true;
        voice.freq = 1.0;
    }
    int pitchLine = 0;
    int sweepLine = 0;
    for (;;) {
        const Line& line = *NextLine(what, voice.line);
        const std::string& word = line.words[0];
        if (word == "end") {
            ExpectCount(line, 0, 0);
            break;
        }
        if (word == "wave") {
            ExpectCount(line, 1, 1);
            static const std::pair<const char*, Wave> kWaves[] = {
                {"sine", Wave::Sine},         {"square", Wave::Square}, {"saw", Wave::Saw},
                {"triangle", Wave::Triangle}, {"noise", Wave::Noise},   {"pluck", Wave::Pluck}};
            const auto found = std::find_if(std::begin(kWaves), std::end(kWaves),
                                            [&](const auto& entry) { return line.words[1] == entry.first; });
            if (found == std::end(kWaves))
                Fail(line.number,
                     "unknown wave '" + line.words[1] + "' (sine, square, saw, triangle, noise or pluck)");
            voice.wave = found->second;
        } else if (word == "freq" || word == "ratio") {
            ExpectCount(line, 1, 1);
            // 'freq' and 'ratio' share one field, so a voice may have only one such line,
            // whichever word it uses.
            if (pitchLine != 0)
                Fail(line.number, what + " already has its pitch from line " + std::to_string(pitchLine));
            if (word == "ratio" && !inInstrument)
                Fail(line.number,
                     "'ratio' follows the played note, so it belongs to an instrument's voice; use 'freq'");
            pitchLine = line.number;
            // Also clears the instrument default: 'freq 200' inside an instrument fixes the voice
            // at 200 Hz, while 'ratio 2' follows the note an octave up.
            voice.relative = word == "ratio";
            voice.freq = voice.relative ? Number(line, 1, 0.001, 64.0) : Number(line, 1, 0.1, kMaxHz);
            voice.freqGiven = true;
        } else if (word == "detune") {
            ExpectCount(line, 1, 1);
            voice.detuneCents = Number(line, 1, -1200.0, 1200.0);
        } else if (word == "sweep") {
            ExpectCount(line, 2, 3);
            voice.sweeps = true;
            sweepLine = line.number;
            // The range covers the low end of 'ratio' and the high end of 'freq', since the pitch
            // line may still follow.
            voice.sweepTo = Number(line, 1, 0.001, kMaxHz);
            voice.sweepTime = Number(line, 2, 0.0, kMaxSeconds);
            // Four words are the keyword and three values. Without the third value, the curve the
            // voice already has is kept.
            if (line.words.size() == 4) {
                if (line.words[3] == "lin")
                    voice.sweepCurve = Curve::Linear;
                else if (line.words[3] == "exp")
                    voice.sweepCurve = Curve::Exp;
                else
                    Fail(line.number, "a sweep's curve is 'lin' or 'exp', got '" + line.words[3] + "'");
            }
        } else if (word == "start") {
            ExpectCount(line, 1, 1);
            voice.start = Number(line, 1, 0.0, kMaxSeconds);
        } else if (word == "length") {
            ExpectCount(line, 1, 1);
            voice.length = Number(line, 1, 0.0005, kMaxSeconds);
        } else if (word == "env") {
            ExpectCount(line, 4, 4);
            voice.env.attack = Number(line, 1, 0.0, 60.0);
            voice.env.decay = Number(line, 2, 0.0, 60.0);
            // The sustain is a level from 0 to 1, while the other three values are times in
            // seconds.
            voice.env.sustain = Number(line, 3, 0.0, 1.0);
            voice.env.release = Number(line, 4, 0.0, 60.0);
        } else if (word == "gain") {
            ExpectCount(line, 1, 1);
            voice.gain = Number(line, 1, 0.0, 10.0);
        } else if (word == "pan") {
            ExpectCount(line, 1, 1);
            voice.pan = Number(line, 1, -1.0, 1.0);
        } else if (word == "duty") {
            ExpectCount(line, 1, 1);
            voice.duty = Number(line, 1, 0.01, 0.99);
        } else if (word == "bright") {
            ExpectCount(line, 1, 1);
            voice.bright = Number(line, 1, 0.0, 1.0);
        } else if (word == "lowpass" || word == "highpass") {
            ExpectCount(line, 1, 2);
            Filter filter;
            filter.kind = word == "lowpass" ? Filter::Kind::LowPass : Filter::Kind::HighPass;
            filter.from = Number(line, 1, 1.0, kMaxHz);
            // With one value both ends are equal and the cutoff stays put: 'lowpass 800' gives 800
            // to 800. Each filter line adds another filter and does not replace the last.
            filter.to = line.words.size() == 3 ? Number(line, 2, 1.0, kMaxHz) : filter.from;
            voice.filters.push_back(filter);
        } else if (word == "vibrato") {
            ExpectCount(line, 2, 2);
            voice.vibratoRate = Number(line, 1, 0.0, 100.0);
            voice.vibratoDepth = Number(line, 2, 0.0, 24.0);
        } else if (word == "tremolo") {
            ExpectCount(line, 2, 2);
            voice.tremoloRate = Number(line, 1, 0.0, 200.0);
            voice.tremoloDepth = Number(line, 2, 0.0, 1.0);
        } else if (word == "fm") {
            ExpectCount(line, 2, 3);
            voice.fmRatio = Number(line, 1, 0.001, 64.0);
            voice.fmIndex = Number(line, 2, 0.0, 50.0);
            // Without an end value the index does not change over the voice.
            voice.fmIndexEnd = line.words.size() == 4 ? Number(line, 3, 0.0, 50.0) : voice.fmIndex;
        } else if (word == "crackle") {
            ExpectCount(line, 1, 1);
            voice.crackle = Number(line, 1, 0.0, 5000.0);
        } else if (word == "repeat") {
            ExpectCount(line, 2, 3);
            voice.repeat = Integer(line, 1, 1, 256);
            voice.repeatEvery = Number(line, 2, 0.0, kMaxSeconds);
            voice.repeatFactor = line.words.size() == 4 ? Number(line, 3, 0.0, 4.0) : 1.0;
        } else if (word == "seed") {
            ExpectCount(line, 1, 1);
            // The upper limit fits in an int, so the value passes through Integer before it
            // becomes unsigned.
            voice.seed = static_cast<std::uint32_t>(Integer(line, 1, 0, 1000000000));
        } else {
            Fail(line.number,
                 "unknown word '" + word +
                     "' in a voice (expected wave, freq, ratio, detune, sweep, start, length, env, gain, "
                     "pan, duty, bright, lowpass, highpass, vibrato, tremolo, fm, crackle, repeat, seed "
                     "or end)");
        }
    }
    // Tested here because 'wave pluck' may come after the 'sweep' or 'fm' line. An 'fm' index of 0
    // is let through, even on a pluck.
    if (voice.wave == Wave::Pluck && voice.sweeps)
        Fail(sweepLine, "a pluck voice keeps its pitch and cannot sweep");
    if (voice.wave == Wave::Pluck && voice.fmIndex > 0.0) Fail(voice.line, "a pluck voice cannot take 'fm'");
}

// Voice names need to be unique only within their instrument, so two instruments may each have a
// voice named 'body'.
void RecipeParser::ParseInstrument(Instrument& instrument) {
    const std::string what = "instrument '" + instrument.name + "'";
    for (;;) {
        const Line& line = *NextLine(what, instrument.line);
        if (line.words[0] == "end") {
            ExpectCount(line, 0, 0);
            break;
        }
        if (line.words[0] != "voice")
            Fail(line.number, "an instrument holds only voices, got '" + line.words[0] + "'");
        Voice voice;
        voice.name = Name(line);
        voice.line = line.number;
        if (HasName(instrument.voices, voice.name))
            Fail(line.number, "a second voice named '" + voice.name + "'");
        ParseVoice(voice, true);
        instrument.voices.push_back(std::move(voice));
    }
    if (instrument.voices.empty()) Fail(instrument.line, what + " has no voice");
}

// Adds one step to the list and returns true, or returns false and leaves the list alone when the
// word is no step. The callers accept different words, so each writes its own message for that
// case.
bool RecipeParser::ParseStep(const Line& line, std::vector<SequenceStep>& steps) {
    const std::string& word = line.words[0];
    SequenceStep step;
    step.line = line.number;
    if (word == "play") {
        if (line.words.size() < 2) Fail(line.number, "'play' needs at least one note");
        step.kind = SequenceStep::Kind::Play;
        // The notes are kept as plain words and are not checked at this point.
        for (std::size_t i = 1; i < line.words.size(); ++i)
            step.tokens.push_back(line.words[i]);
    } else if (word == "use") {
        // Only the name is stored; whether such a pattern exists is not tested here.
        step.kind = SequenceStep::Kind::Use;
        step.tokens.push_back(Name(line));
    } else if (word == "repeat") {
        ExpectCount(line, 1, 1);
        step.kind = SequenceStep::Kind::Repeat;
        step.value = Integer(line, 1, 1, 1000);
        // Tested before the count goes up: with a limit of 8, the eighth nested block passes and
        // the ninth fails. An error abandons the whole parse, so the count is lowered only on the
        // normal path.
        if (m_repeatDepth == kMaxRepeatDepth)
            Fail(line.number, "'repeat' blocks nest at most " + std::to_string(kMaxRepeatDepth) + " deep");
        ++m_repeatDepth;
        // Fills the body of this step before the step joins its parent's list, so a nested repeat
        // is stored whole inside the outer one.
        ParseSteps(step.body, "repeat", line.number);
        --m_repeatDepth;
    } else if (word == "vel") {
        ExpectCount(line, 1, 1);
        step.kind = SequenceStep::Kind::Velocity;
        step.value = Number(line, 1, 0.0, 4.0);
    } else if (word == "transpose") {
        ExpectCount(line, 1, 1);
        step.kind = SequenceStep::Kind::Transpose;
        step.value = Integer(line, 1, -48, 48);
    } else {
        return false;
    }
    steps.push_back(std::move(step));
    return true;
}

// Calls ParseStep, which calls back here for a 'repeat', so each 'end' closes the innermost open
// block.
void RecipeParser::ParseSteps(std::vector<SequenceStep>& steps, const std::string& what, int openedAt) {
    for (;;) {
        const Line& line = *NextLine(what, openedAt);
        if (line.words[0] == "end") {
            ExpectCount(line, 0, 0);
            return;
        }
        if (!ParseStep(line, steps))
            Fail(line.number, "unknown word '" + line.words[0] + "' in " + what +
                                  " (expected play, use, repeat, vel, transpose or end)");
    }
}

void RecipeParser::ParsePattern(Pattern& pattern) {
    ParseSteps(pattern.steps, "pattern '" + pattern.name + "'", pattern.line);
}

// Settings and steps may be mixed. A setting is held once per track, so a 'gain' below some notes
// still counts for the whole track, and the last one given wins.
void RecipeParser::ParseTrack(Track& track) {
    const std::string what = "track '" + track.name + "'";
    for (;;) {
        const Line& line = *NextLine(what, track.line);
        const std::string& word = line.words[0];
        if (word == "end") {
            ExpectCount(line, 0, 0);
            break;
        }
        if (word == "instrument") {
            track.instrument = Name(line);
            track.instrumentLine = line.number;
        } else if (word == "gain") {
            ExpectCount(line, 1, 1);
            track.gain = Number(line, 1, 0.0, 10.0);
        } else if (word == "pan") {
            ExpectCount(line, 1, 1);
            track.pan = Number(line, 1, -1.0, 1.0);
        } else if (word == "gate") {
            ExpectCount(line, 1, 1);
            track.gate = Number(line, 1, 0.01, 4.0);
        } else if (word == "echo" || word == "reverb") {
            // The settings are tried first, and ParseStep gets the words that remain.
            ParseSpace(line, track.space);
        } else if (!ParseStep(line, track.steps)) {
            Fail(line.number,
                 "unknown word '" + word +
                     "' in a track (expected instrument, gain, pan, gate, echo, reverb, play, use, "
                     "repeat, vel, transpose or end)");
        }
    }
    // The line number stays 0 until an 'instrument' line is read.
    if (track.instrumentLine == 0) Fail(track.line, what + " names no instrument");
}

// Checks the rules that need the complete recipe and links tracks to instruments. The first test
// must stay first: it ensures that either a track or a voice exists, which the later calls to
// front() rely on.
void RecipeParser::CheckRecipe() {
    Recipe& r = m_recipe;
    const int lastLine = m_lines.empty() ? 1 : m_lines.back().number;
    if (r.voices.empty() && r.tracks.empty()) Fail(lastLine, "the recipe has no voice and no track");
    if (!r.tracks.empty() && !r.voices.empty())
        Fail(r.voices.front().line, "an effect voice cannot sit beside tracks; put it in an instrument");
    if (r.IsMusic()) {
        if (m_lengthLine != 0) Fail(m_lengthLine, "the tracks set the length of music; drop 'length'");
        if (m_tempoLine == 0) Fail(r.tracks.front().line, "music needs a 'tempo'");
        for (Track& track : r.tracks) {
            const auto found = std::find_if(r.instruments.begin(), r.instruments.end(),
                                            [&](const Instrument& i) { return i.name == track.instrument; });
            if (found == r.instruments.end())
                Fail(track.instrumentLine, "no instrument named '" + track.instrument + "'");
            // An index into r.instruments: the third instrument gives 2. It holds only while that
            // list keeps its order.
            track.instrumentIndex = static_cast<int>(found - r.instruments.begin());
        }
    } else {
        if (m_lengthLine == 0) Fail(r.voices.front().line, "an effect needs a 'length' in seconds");
        for (const Voice& voice : r.voices) {
            // A start equal to the length also fails: in an effect of 2 s, a voice starting at 2 s
            // would have no time to sound.
            if (voice.start >= r.length) {
                std::ostringstream text;
                text << "voice '" << voice.name << "' starts at " << voice.start << " s, when the effect ("
                     << r.length << " s) is over";
                Fail(voice.line, text.str());
            }
        }
    }
}

}  // namespace synth
