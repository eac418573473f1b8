#pragma once

#include <string>
#include <vector>

#include "SequenceStep.h"

namespace synth {

// One note (or chord) placed in time by the sequencer.
struct Note {
    double beat = 0.0;   // start, in beats from the top of the piece
    double beats = 1.0;  // written length, in beats
    std::vector<double> freqs;
    double velocity = 1.0;
    int line = 0;
};

// Room sound added to a track or to the whole mix: a feedback echo and a small reverb.
struct Space {
    double echoDelay = 0.0;  // seconds; 0 is off
    double echoFeedback = 0.0;
    double echoMix = 0.0;
    double reverbRoom = 0.0;  // 0 .. 1
    double reverbMix = 0.0;   // 0 is off
};

// A track plays one instrument through a sequence of notes, with its own level, pan and room.
struct Track {
    std::string name;
    int line = 0;
    std::string instrument;
    int instrumentLine = 0;
    int instrumentIndex = -1;
    double gain = 1.0;
    double pan = 0.0;
    double gate = 1.0;  // share of each note's length that the key is held
    Space space;
    std::vector<SequenceStep> steps;

    std::vector<Note> notes;  // filled by the sequencer
    double beats = 0.0;       // length of the track, filled by the sequencer
};

}  // namespace synth
