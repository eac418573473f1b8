#pragma once

#include <filesystem>

#include "Pcm.h"

namespace synth {

// Reads and writes 16-bit PCM RIFF/WAVE files.
class WavFile {
public:
    // Throws std::runtime_error when the file cannot be written.
    static void Write(const std::filesystem::path& path, const Pcm& pcm);
    // Throws std::runtime_error when the file is missing or is not 16-bit PCM.
    static Pcm Read(const std::filesystem::path& path);
};

}  // namespace synth
