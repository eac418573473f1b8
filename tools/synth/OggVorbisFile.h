#pragma once

#include <filesystem>

#include "Pcm.h"

namespace synth {

// Writes clips as Ogg Vorbis (what the game ships) and reads them back to 16-bit samples.
class OggVorbisFile {
public:
    // Variable bit rate at `quality` (-0.1 to 1, libvorbis's scale). The same clip gives the same
    // bytes on every build. Throws std::runtime_error when the clip cannot be encoded or written.
    static void Write(const std::filesystem::path& path, const Pcm& pcm, float quality);
    // Throws std::runtime_error when the file is missing or is not Ogg Vorbis.
    static Pcm Read(const std::filesystem::path& path);
};

}  // namespace synth
