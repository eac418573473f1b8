#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "app/replay/Replay.h"

// Checks a daily challenge's replay: plays it headless in a game of its own, from the recorded
// store and the day it names, and compares what the run comes to with what the file claims.
// Anyone can run it (shoucheng --verify-replay FILE): no server is asked.
class ReplayVerifier {
public:
    enum class Verdict { Refused, Matches, Differs };
    struct Outcome {
        Verdict verdict = Verdict::Refused;
        std::string date;
        std::string message;  // the refusal, or how the played run differs from the claim
        int score = 0, kills = 0;
        bool won = false;
        std::string digest;
        Replay::Claim claim;
    };

    // Why this build will not judge the replay (another game's rules, another day, debug commands),
    // or empty. `day`, when not empty, is the day the replay must be of.
    static std::string Refusal(const Replay::Header& header, const std::vector<Replay::Input>& inputs,
                               const std::string& day);
    // Plays `file` through. The engine's and the game's components must be registered.
    static Outcome Verify(const std::string& file, const std::string& day);
    // Prints the outcome; the process exit code: 0 verified, 1 not verified, 2 refused.
    static int Print(const Outcome& outcome, std::FILE* out);
};
