/*
 * Places each sounding in a mono buffer, then mixes the buffers into one interleaved float output,
 * from which the 16-bit samples are made. Mix picks the effect or the music path; both only add to
 * m_out and draw seeds from one running counter, so the order of their loops decides which noise a
 * sounding gets. The end fade has to follow all mixing, rooms included, and Render measures the
 * peak after it, since scaling depends on the finished mix.
 */
#include "Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "Room.h"
#include "VoicePlayer.h"

namespace synth {

namespace {

constexpr double kEndFadeSeconds = 0.005;

// The recipe seed fills the upper half and the counter stirs the rest. With 64-bit arithmetic each
// step is reversible, so two soundings of one recipe cannot get the same seed, while the same
// recipe repeats its seeds on each run.
unsigned long long SoundingSeed(std::uint32_t recipeSeed, unsigned long long sounding) {
    unsigned long long x =
        (static_cast<unsigned long long>(recipeSeed) << 32) ^ (sounding + 0x9E3779B97F4A7C15ull);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return x;
}

}  // namespace

// m_frames is declared before m_out and so is set first, which the buffer size relies on. A
// negative frame count gives an empty buffer.
Renderer::Renderer(const Recipe& recipe)
    : m_recipe(recipe),
      m_frames(recipe.Frames()),
      m_out(static_cast<std::size_t>(std::max<long long>(0, m_frames) * recipe.channels), 0.0f) {}

std::vector<float> Renderer::Mix(const Recipe& recipe) {
    Renderer renderer(recipe);
    if (recipe.IsMusic())
        renderer.RenderMusic();
    else
        renderer.RenderEffect();
    renderer.Finish();
    // A member is not moved out implicitly on return, so without the move the whole mix would be
    // copied.
    return std::move(renderer.m_out);
}

Pcm Renderer::Render(const Recipe& recipe) {
    const std::vector<float> mix = Mix(recipe);
    float peak = 0.0f;
    for (float s : mix)
        peak = std::max(peak, std::fabs(s));
    // One scale for all channels keeps their balance. With a recipe peak of 0.5 and a mix peak of
    // 2.0 it is 0.25, so the loudest sample becomes 16384. A silent mix takes 0 rather than
    // dividing by zero.
    const double scale = peak > 0.0f ? recipe.peak / peak : 0.0;

    Pcm pcm;
    pcm.sampleRate = recipe.sampleRate;
    pcm.channels = recipe.channels;
    pcm.samples.resize(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double value = std::round(mix[i] * scale * 32767.0);
        // The clamp must come before the cast, as converting a value outside the 16-bit range is
        // undefined.
        pcm.samples[i] = static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
    }
    return pcm;
}

void Renderer::AddMono(std::vector<float>& buffer, long long frame, const std::vector<float>& sound) const {
    const auto n = static_cast<long long>(buffer.size());
    // An empty buffer would otherwise reach the modulo below with a divisor of zero.
    if (n == 0) return;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        long long at = frame + static_cast<long long>(i);
        if (at >= n) {
            if (!m_recipe.loop) break;
            // In a loop of 100 frames, 10 samples placed at frame 95 fill 95 to 99 and then 0 to
            // 4. A sound longer than the loop goes round several times, piling up on itself.
            at %= n;
        }
        buffer[static_cast<std::size_t>(at)] += sound[i];
    }
}

void Renderer::AddDry(const std::vector<float>& mono, double gain, double pan) {
    const std::size_t frames = mono.size();
    if (m_recipe.channels == 1) {
        for (std::size_t i = 0; i < frames; ++i)
            m_out[i] += static_cast<float>(gain) * mono[i];
        return;
    }
    // Equal-power pan, scaled so that the centre keeps the mono level.
    const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
    // At pan 0 the angle is pi/4 and both factors equal the gain; at pan -1 the left gets about
    // 1.414 times the gain and the right nothing.
    const auto left = static_cast<float>(gain * std::cos(angle) * std::numbers::sqrt2);
    const auto right = static_cast<float>(gain * std::sin(angle) * std::numbers::sqrt2);
    for (std::size_t i = 0; i < frames; ++i) {
        m_out[2 * i] += left * mono[i];
        m_out[2 * i + 1] += right * mono[i];
    }
}

void Renderer::AddRoom(const std::vector<float>& mono, double gain, const Space& space) {
    const Room room(space, m_recipe.sampleRate);
    if (room.IsDry()) return;
    const Room::Wet wet = room.Apply(mono, m_recipe.loop);
    const auto g = static_cast<float>(gain);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        if (m_recipe.channels == 1) {
            // One channel takes the average of both ears, so folding down does not double the
            // room's level.
            m_out[i] += g * 0.5f * (wet.left[i] + wet.right[i]);
        } else {
            m_out[2 * i] += g * wet.left[i];
            m_out[2 * i + 1] += g * wet.right[i];
        }
    }
}

void Renderer::RenderEffect() {
    const int rate = m_recipe.sampleRate;
    const auto frames = static_cast<std::size_t>(m_frames);
    // Voices that share a pan share a bus, so a mono effect is one bus.
    std::vector<std::pair<double, std::vector<float>>> buses;
    for (const Voice& voice : m_recipe.voices) {
        const double pan = m_recipe.channels == 2 ? voice.pan : 0.0;
        auto bus = std::find_if(buses.begin(), buses.end(), [&](const auto& b) { return b.first == pan; });
        if (bus == buses.end()) {
            buses.emplace_back(pan, std::vector<float>(frames, 0.0f));
            // Adding a bus may move the vector's storage, so the iterator is taken afresh.
            bus = buses.end() - 1;
        }
        double level = 1.0;
        for (int k = 0; k < voice.repeat; ++k, level *= voice.repeatFactor) {
            const double start = voice.start + k * voice.repeatEvery;
            // With length 1.0, start 0.25 and repeats every 0.5, soundings begin at 0.25 and 0.75,
            // and the one at 1.25 ends the loop. If the voice has no length of its own, their
            // gates are 0.75 and 0.25, each reaching the effect's end.
            if (start >= m_recipe.length) break;
            const double gate = voice.length >= 0.0 ? voice.length : m_recipe.length - start;
            const VoicePlayer player(voice, rate, 0.0, gate, level,
                                     SoundingSeed(m_recipe.seed, m_sounding++));
            AddMono(bus->second, std::llround(start * rate), player.Render());
        }
    }
    std::vector<float> all(frames, 0.0f);
    for (const auto& [pan, mono] : buses) {
        AddDry(mono, 1.0, pan);
        for (std::size_t i = 0; i < frames; ++i)
            all[i] += mono[i];
    }
    // The recipe's room hears the whole effect.
    AddRoom(all, 1.0, m_recipe.space);
}

void Renderer::RenderMusic() {
    const int rate = m_recipe.sampleRate;
    const double beat = m_recipe.SecondsPerBeat();
    const auto frames = static_cast<std::size_t>(m_frames);
    std::vector<float> mixMono(frames, 0.0f);
    for (const Track& track : m_recipe.tracks) {
        const Instrument& instrument = m_recipe.instruments[static_cast<std::size_t>(track.instrumentIndex)];
        std::vector<float> mono(frames, 0.0f);
        for (const Note& note : track.notes) {
            for (double freq : note.freqs) {
                for (const Voice& voice : instrument.voices) {
                    double level = note.velocity;
                    for (int k = 0; k < voice.repeat; ++k, level *= voice.repeatFactor) {
                        // At 0.5 s a beat, a note on beat 2 with a voice start of 0.1 and repeats
                        // every 0.25 has its second sounding at 1.35 s. Starts past the end are
                        // not tested here; AddMono drops or wraps them.
                        const double start = note.beat * beat + voice.start + k * voice.repeatEvery;
                        const double gate =
                            voice.length >= 0.0 ? voice.length : note.beats * beat * track.gate;
                        const VoicePlayer player(voice, rate, freq, gate, level,
                                                 SoundingSeed(m_recipe.seed, m_sounding++));
                        AddMono(mono, std::llround(start * rate), player.Render());
                    }
                }
            }
        }
        AddDry(mono, track.gain, track.pan);
        AddRoom(mono, track.gain, track.space);
        // The shared room is fed the track at its gain but without its pan or its own room sound,
        // so one room's tail never feeds the other.
        for (std::size_t i = 0; i < frames; ++i)
            mixMono[i] += static_cast<float>(track.gain) * mono[i];
    }
    AddRoom(mixMono, 1.0, m_recipe.space);
}

void Renderer::Finish() {
    if (m_recipe.loop || m_frames <= 0) return;
    // An effect cut off while still ringing ends with a short fade instead of a click.
    const auto channels = static_cast<std::size_t>(m_recipe.channels);
    // At 48000 Hz the fade is 240 frames, and a shorter output is faded over its whole length.
    // Counting back from the end, the last frame gets 0 and the earliest faded one 239/240. A loop
    // skips this because a dip would be heard at its seam.
    const auto fade = std::min<long long>(m_frames, std::llround(kEndFadeSeconds * m_recipe.sampleRate));
    for (long long i = 0; i < fade; ++i) {
        const long long frame = m_frames - 1 - i;
        const auto level = static_cast<float>(static_cast<double>(i) / static_cast<double>(fade));
        for (std::size_t c = 0; c < channels; ++c)
            m_out[static_cast<std::size_t>(frame) * channels + c] *= level;
    }
}

}  // namespace synth
