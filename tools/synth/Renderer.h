#pragma once

#include <vector>

#include "Pcm.h"
#include "Recipe.h"

namespace synth {

// Renders a parsed recipe: every voice or note into its place, each track through its room and
// pan, the mix through the recipe's room, then normalised to the recipe's peak as 16-bit samples.
class Renderer {
public:
    static Pcm Render(const Recipe& recipe);
    // The mix before normalisation: interleaved, as many channels as the recipe asks.
    static std::vector<float> Mix(const Recipe& recipe);

private:
    explicit Renderer(const Recipe& recipe);

    void RenderEffect();
    void RenderMusic();
    // Adds a mono sound to `buffer` (one channel) from `frame` on, wrapping round a loop.
    void AddMono(std::vector<float>& buffer, long long frame, const std::vector<float>& sound) const;
    // Adds a mono sound to the output at `pan`.
    void AddDry(const std::vector<float>& mono, double gain, double pan);
    // Adds what `space` makes of a mono sound (its echo and reverb, not the sound itself).
    void AddRoom(const std::vector<float>& mono, double gain, const Space& space);
    void Finish();

    const Recipe& m_recipe;
    long long m_frames;
    std::vector<float> m_out;
    unsigned long long m_sounding = 0;  // counts soundings, so each gets its own noise
};

}  // namespace synth
