#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/audio/SilentAudioBackend.h"

namespace eng {
namespace {

std::unique_ptr<AudioBackend>& Slot() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    return backend;
}

int g_nextChannel = 0;

uint32_t ReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

float WavDuration(std::ifstream& in) {
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12)) return 0;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return 0;
    uint32_t byteRate = 0;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        uint32_t size = ReadU32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16] = {};
            if (!in.read(reinterpret_cast<char*>(fmt), size < 16 ? size : 16)) return 0;
            byteRate = ReadU32(fmt + 8);
            if (size > 16) in.seekg(size - 16, std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 0;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

// An Ogg page header: "OggS", version, flags, granule position (8 bytes), serial, sequence, CRC,
// segment count, then the segment sizes.
constexpr size_t kOggPageHeader = 27;

// The largest Ogg page: its header, 255 segment sizes and 255 segments of 255 bytes.
constexpr size_t kOggLargestPage = kOggPageHeader + 255 + size_t{255} * 255;

// Reads `count` bytes from `from` on (fewer at the file's end).
std::string ReadAt(std::ifstream& in, std::streamoff from, size_t count) {
    std::string data(count, '\0');
    in.clear();
    in.seekg(from);
    in.read(data.data(), static_cast<std::streamsize>(count));
    data.resize(static_cast<size_t>(in.gcount()));
    return data;
}

// Ogg Vorbis: the sample rate from the identification header on the first page, the length in
// samples from the granule position of the last page. Only the file's head and its last page's
// worth of bytes are read, not the sound between.
float OggVorbisDuration(std::ifstream& in) {
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    if (fileSize < static_cast<std::streamoff>(kOggPageHeader)) return 0;
    const std::string head = ReadAt(in, 0, kOggPageHeader + 255 + 16);
    const auto* first = reinterpret_cast<const unsigned char*>(head.data());
    if (head.size() < kOggPageHeader || std::memcmp(first, "OggS", 4) != 0) return 0;
    size_t body = kOggPageHeader + first[26];
    // The identification packet: 1, "vorbis", version (4 bytes), channels (1), rate (4).
    if (head.size() < body + 16 || first[body] != 1 || std::memcmp(first + body + 1, "vorbis", 6) != 0)
        return 0;
    uint32_t rate = ReadU32(first + body + 12);
    if (rate == 0) return 0;
    const auto tailSize = std::min<std::streamoff>(fileSize, static_cast<std::streamoff>(kOggLargestPage));
    const std::string data = ReadAt(in, fileSize - tailSize, static_cast<size_t>(tailSize));
    if (data.size() != static_cast<size_t>(tailSize)) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // The last page, the one that ends exactly at the end of the file, carries the stream's length.
    for (size_t at = data.size() - kOggPageHeader + 1; at-- > 0;) {
        if (std::memcmp(bytes + at, "OggS", 4) != 0 || bytes[at + 4] != 0) continue;
        size_t segments = bytes[at + 26];
        if (at + kOggPageHeader + segments > data.size()) continue;
        size_t end = at + kOggPageHeader + segments;
        for (size_t i = 0; i < segments; ++i)
            end += bytes[at + kOggPageHeader + i];
        if (end != data.size()) continue;
        uint64_t granule = 0;
        for (int i = 7; i >= 0; --i)
            granule = granule << 8 | bytes[at + 6 + static_cast<size_t>(i)];
        if (granule == ~uint64_t{0}) continue;  // a page on which no packet ends
        return static_cast<float>(static_cast<double>(granule) / rate);
    }
    return 0;
}

}  // namespace

AudioBackend& AudioBackend::Current() {
    return *Slot();
}

void AudioBackend::Install(std::unique_ptr<AudioBackend> backend) {
    std::vector<Loop> loops = Slot()->PlayingLoops();
    Slot() = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    for (const Loop& loop : loops)
        Slot()->Play(loop.channel, loop.path, loop.volume, true);
}

int AudioBackend::AllocateChannel() {
    return g_nextChannel++;
}

float ClipDuration(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    if (!in || !in.read(magic, 4)) return 0;
    in.seekg(0);
    if (std::memcmp(magic, "OggS", 4) == 0) return OggVorbisDuration(in);
    return WavDuration(in);
}

}  // namespace eng
