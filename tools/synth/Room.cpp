#include "Room.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace synth {

namespace {

// Comb and allpass lengths in seconds, tuned not to share factors so the tail stays smooth.
constexpr std::array<double, 4> kCombs = {0.0253, 0.0269, 0.0290, 0.0307};
constexpr std::array<double, 2> kAllpasses = {0.0126, 0.0100};
constexpr double kSpreadSeconds = 0.00052;  // the right ear's lines are this much longer
constexpr double kDamping = 0.3;

constexpr double kSettle = 9.2;  // natural log of 10000: an 80 dB fall

// Seconds for a feedback loop of `delay` seconds and gain `feedback` to fall by 80 dB.
double SettleSeconds(double delay, double feedback) {
    if (feedback <= 0.0) return delay;
    return delay * (1.0 + kSettle / -std::log(feedback));
}

// Runs `step` over the input once; round a loop, it runs round again until the room has
// settled and keeps the last pass, so the sound ringing at the loop's end carries into its start.
template <typename Step>
std::vector<float> Run(const std::vector<float>& in, bool wrap, double settleFrames, Step step) {
    const std::size_t n = in.size();
    std::vector<float> out(n, 0.0f);
    if (n == 0) return out;
    const std::size_t passes = wrap ? 2 + static_cast<std::size_t>(settleFrames / static_cast<double>(n)) : 1;
    for (std::size_t i = 0; i < n * passes; ++i) {
        const double y = step(static_cast<double>(in[i % n]));
        if (i + n >= n * passes) out[i % n] = static_cast<float>(y);
    }
    return out;
}

class Delay {
public:
    explicit Delay(std::size_t length) : m_line(std::max<std::size_t>(1, length), 0.0) {}
    double Read() const { return m_line[m_pos]; }
    void Write(double x) {
        m_line[m_pos] = x;
        if (++m_pos == m_line.size()) m_pos = 0;
    }

private:
    std::vector<double> m_line;
    std::size_t m_pos = 0;
};

}  // namespace

Room::Room(const Space& space, int sampleRate) : m_space(space), m_rate(sampleRate) {}

bool Room::IsDry() const {
    return (m_space.echoDelay <= 0.0 || m_space.echoMix <= 0.0) && m_space.reverbMix <= 0.0;
}

Room::Wet Room::Apply(const std::vector<float>& dry, bool wrap) const {
    Wet wet{std::vector<float>(dry.size(), 0.0f), std::vector<float>(dry.size(), 0.0f)};
    if (m_space.echoDelay > 0.0 && m_space.echoMix > 0.0) Echo(dry, wrap, wet);
    if (m_space.reverbMix > 0.0) {
        const int spread = static_cast<int>(std::lround(kSpreadSeconds * m_rate));
        const std::vector<float> left = Reverb(dry, wrap, 0);
        const std::vector<float> right = Reverb(dry, wrap, spread);
        for (std::size_t i = 0; i < dry.size(); ++i) {
            wet.left[i] += static_cast<float>(m_space.reverbMix) * left[i];
            wet.right[i] += static_cast<float>(m_space.reverbMix) * right[i];
        }
    }
    return wet;
}

void Room::Echo(const std::vector<float>& dry, bool wrap, Wet& wet) const {
    Delay delay(static_cast<std::size_t>(std::lround(m_space.echoDelay * m_rate)));
    const double feedback = m_space.echoFeedback;
    double soft = 0.0;  // each repeat is a little duller than the one before
    const double settle = SettleSeconds(m_space.echoDelay, feedback) * m_rate;
    const std::vector<float> echoes = Run(dry, wrap, settle, [&](double x) {
        const double back = delay.Read();
        soft += (1.0 - kDamping) * (back - soft);
        delay.Write(x + feedback * soft);
        return back;
    });
    for (std::size_t i = 0; i < dry.size(); ++i) {
        wet.left[i] += static_cast<float>(m_space.echoMix) * echoes[i];
        wet.right[i] += static_cast<float>(m_space.echoMix) * echoes[i];
    }
}

std::vector<float> Room::Reverb(const std::vector<float>& dry, bool wrap, int spread) const {
    const double size = 0.6 + 0.8 * m_space.reverbRoom;
    const double feedback = 0.70 + 0.27 * m_space.reverbRoom;
    std::vector<Delay> combs;
    std::vector<double> combSoft(kCombs.size(), 0.0);
    combs.reserve(kCombs.size());
    for (double seconds : kCombs)
        combs.emplace_back(static_cast<std::size_t>(std::lround(seconds * size * m_rate)) + spread);
    std::vector<Delay> allpasses;
    allpasses.reserve(kAllpasses.size());
    for (double seconds : kAllpasses)
        allpasses.emplace_back(static_cast<std::size_t>(std::lround(seconds * m_rate)) + spread);

    const double settle = SettleSeconds(kCombs.back() * size, feedback) * m_rate;
    return Run(dry, wrap, settle, [&](double x) {
        const double in = 0.25 * x;
        double sum = 0.0;
        for (std::size_t c = 0; c < combs.size(); ++c) {
            const double back = combs[c].Read();
            combSoft[c] += (1.0 - kDamping) * (back - combSoft[c]);
            combs[c].Write(in + feedback * combSoft[c]);
            sum += back;
        }
        for (Delay& allpass : allpasses) {
            const double back = allpass.Read();
            allpass.Write(sum + 0.5 * back);
            sum = back - 0.5 * (sum + 0.5 * back);
        }
        return sum;
    });
}

}  // namespace synth
