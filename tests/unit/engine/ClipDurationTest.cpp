// How long a clip file lasts, read from its headers: what the silent backend counts a sound as
// playing for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "BuildPaths.h"
#include "engine/audio/AudioBackend.h"

namespace fs = std::filesystem;

namespace {

void PutLe(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One Ogg page carrying `body` as a single segment (bodies here are under 255 bytes).
std::string OggPage(uint64_t granule, int flags, uint32_t sequence, const std::string& body) {
    std::string page = "OggS";
    page.push_back('\0');  // version
    page.push_back(static_cast<char>(flags));
    PutLe(page, granule, 8);
    PutLe(page, 0x1234, 4);  // serial
    PutLe(page, sequence, 4);
    PutLe(page, 0, 4);  // checksum, which the reader does not need
    page.push_back('\1');
    page.push_back(static_cast<char>(body.size()));
    return page + body;
}

// A Vorbis stream of `frames` samples at `rate`: the identification header, `middle` pages of
// sound, then one audio page whose granule position is the stream's length.
std::string OggVorbis(uint32_t rate, uint64_t frames, int middle = 0) {
    std::string id = "\x01vorbis";
    PutLe(id, 0, 4);     // version
    id.push_back('\1');  // channels
    PutLe(id, rate, 4);
    id += std::string(14, '\0');  // bit rates, block sizes, framing
    std::string audio(40, '\x55');
    audio.replace(10, 4, "OggS");  // the capture pattern inside a body is not a page
    std::string stream = OggPage(0, 2, 0, id);
    for (int i = 0; i < middle; ++i)
        stream += OggPage(frames / 2, 0, static_cast<uint32_t>(1 + i), std::string(250, '\x2a'));
    return stream + OggPage(frames, 4, static_cast<uint32_t>(1 + middle), audio);
}

std::string Wav(uint32_t rate, uint16_t channels, uint32_t frames) {
    std::string w = "RIFF";
    PutLe(w, 36 + frames * channels * 2, 4);
    w += "WAVEfmt ";
    PutLe(w, 16, 4);
    PutLe(w, 1, 2);
    PutLe(w, channels, 2);
    PutLe(w, rate, 4);
    PutLe(w, uint64_t{rate} * channels * 2, 4);
    PutLe(w, uint64_t{channels} * 2, 2);
    PutLe(w, 16, 2);
    w += "data";
    PutLe(w, uint64_t{frames} * channels * 2, 4);
    return w + std::string(size_t{frames} * channels * 2, '\0');
}

TEST(ClipDuration, ReadsWaveAndOggVorbisFromTheirHeaders) {
    struct Case {
        const char* what;
        std::string bytes;
        float seconds;
    };
    const std::string ogg = OggVorbis(22050, 11025);
    const Case cases[] = {
        {"a WAVE file", Wav(44100, 2, 22050), 0.5f},
        {"an Ogg Vorbis file", ogg, 0.5f},
        {"Ogg Vorbis at another rate", OggVorbis(48000, 96000), 2.0f},
        // Over 100 kB: its last page lies far past the head.
        {"a long Ogg Vorbis file", OggVorbis(44100, 441000, 400), 10.0f},
        {"an Ogg file whose last page is cut short", ogg.substr(0, ogg.size() - 1), 0.0f},
        {"Ogg pages without a Vorbis stream", OggPage(0, 2, 0, std::string(30, 'x')), 0.0f},
        {"neither", "ID3\x03 not a clip at all", 0.0f},
        {"an empty file", "", 0.0f},
    };
    const fs::path file = fs::temp_directory_path() / ("sc-clip-" + std::to_string(getpid()) + ".bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        EXPECT_FLOAT_EQ(eng::ClipDuration(file.string()), c.seconds);
    }
    fs::remove(file);
    EXPECT_EQ(eng::ClipDuration((fs::temp_directory_path() / "sc-no-such-clip.ogg").string()), 0.0f);
}

TEST(ClipDuration, OfAShippedClipIsItsRecipeLength) {
    // "hit" is 0.16 s long by its recipe.
    EXPECT_NEAR(eng::ClipDuration((fs::path(SC_BUILD_ASSETS) / "audio" / "hit.ogg").string()), 0.16f, 1e-4f);
}

}  // namespace
