#pragma once
#include <cstddef>
#include <string>

namespace eng {

// Reads the game's text files (tables, templates, the scene, rigs, settings files) whole. A file
// larger than any such file could reasonably be is refused before a byte of it is read, so a
// damaged or hostile file cannot exhaust memory.
class TextFile {
public:
    TextFile() = delete;

    static constexpr size_t kMaxBytes = size_t{1} << 20;

    // Fills `out` and returns true; otherwise says why in `error`, for the caller to put after
    // the file's name ("cannot be read", "805306368 bytes, more than the 1048576 a content file
    // may hold").
    static bool Read(const std::string& path, std::string& out, std::string& error);
};

}  // namespace eng
