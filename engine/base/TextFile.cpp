/*
 * Loads a whole file into a string, byte for byte, checking its size first and reporting failure
 * as a message.
 */
#include "engine/base/TextFile.h"

#include <filesystem>
#include <fstream>

namespace eng {

bool TextFile::Read(const std::string& path, std::string& out, std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot be read";
        return false;
    }
    if (size > kMaxBytes) {
        error = std::to_string(size) + " bytes, more than the " + std::to_string(kMaxBytes) +
                " a content file may hold";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    // A file that shrank after its size was taken fails here as a short read; `out` is untouched
    // until everything has arrived.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        error = "cannot be read";
        return false;
    }
    out = std::move(text);
    error.clear();
    return true;
}

}  // namespace eng
