#pragma once

#include <vector>

#include "Random.h"

namespace synth {

// A plucked string (Karplus-Strong): a burst of noise circulating in a tuned delay line whose loop
// filter takes the brightness out of it, as a guzheng or pipa string rings and dulls.
class PluckString {
public:
    PluckString(double freq, double bright, int sampleRate, Random& random);

    double Next();

private:
    std::vector<double> m_line;
    std::size_t m_pos = 0;
    double m_blend;    // weight of the older sample in the loop's averaging filter
    double m_allpass;  // coefficient of the fractional-delay tuning stage
    double m_apIn = 0.0;
    double m_apOut = 0.0;
    double m_last = 0.0;
};

}  // namespace synth
