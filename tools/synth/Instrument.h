#pragma once

#include <string>
#include <vector>

#include "Voice.h"

namespace synth {

// An instrument is a named stack of voices that sound together each time a track plays a note.
struct Instrument {
    std::string name;
    int line = 0;
    std::vector<Voice> voices;
};

}  // namespace synth
