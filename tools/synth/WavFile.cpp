/*
 * Converts between Pcm and the bytes of a WAVE file. Write assembles the header and samples in
 * memory before opening the output, while Read loads the entire file and walks its chunks until it
 * meets the samples. Both use helpers that handle numbers byte by byte, lowest first, so the
 * host's byte order does not matter.
 */
#include "WavFile.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace synth {

namespace {

// Emits the low byte first: 0x11223344 is stored as 44 33 22 11.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

void PutU16(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 2; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

// Starts at the highest byte and shifts down to the lowest. The unsigned char cast stops bytes
// above 127 from sign-extending over the others; the caller must ensure four bytes exist at this
// position.
std::uint32_t GetU32(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return v;
}

std::uint32_t GetU16(const std::string& in, std::size_t at) {
    return static_cast<unsigned char>(in[at]) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + 1])) << 8);
}

}  // namespace

void WavFile::Write(const std::filesystem::path& path, const Pcm& pcm) {
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    const auto channels = static_cast<std::uint32_t>(pcm.channels);
    const auto rate = static_cast<std::uint32_t>(pcm.sampleRate);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 44 - 8 = 36, plus the samples.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, channels);
    PutU32(out, rate);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutU32(out, rate * channels * 2);
    PutU16(out, channels * 2);
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (std::int16_t s : pcm.samples)
        PutU16(out, static_cast<std::uint16_t>(s));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot write " + path.string());
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

Pcm WavFile::Read(const std::filesystem::path& path) {
    // Opening at the end lets tellg report the file size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    std::string in(static_cast<std::size_t>(file.tellg()), '\0');
    file.seekg(0);
    file.read(in.data(), static_cast<std::streamsize>(in.size()));
    if (!file) throw std::runtime_error("cannot read " + path.string());
    if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0)
        throw std::runtime_error(path.string() + " is not a WAVE file");

    Pcm pcm;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= in.size()) {
        const std::string id = in.substr(at, 4);
        const std::size_t size = GetU32(in, at + 4);
        const std::size_t body = at + 8;
        if (body + size > in.size())
            throw std::runtime_error(path.string() + ": chunk '" + id + "' is cut short");
        if (id == "fmt ") {
            // The size test comes first because the last field read ends at byte 16 of the chunk.
            if (size < 16 || GetU16(in, body) != 1 || GetU16(in, body + 14) != 16)
                throw std::runtime_error(path.string() + " is not 16-bit PCM");
            pcm.channels = static_cast<int>(GetU16(in, body + 2));
            pcm.sampleRate = static_cast<int>(GetU32(in, body + 4));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) throw std::runtime_error(path.string() + ": data before format");
            // An odd trailing byte is dropped by the division.
            pcm.samples.resize(size / 2);
            for (std::size_t i = 0; i < pcm.samples.size(); ++i)
                pcm.samples[i] = static_cast<std::int16_t>(GetU16(in, body + 2 * i));
            return pcm;
        }
        // Chunks are padded to even length, so a 5-byte body is followed by one skipped byte.
        at = body + size + (size & 1u);
    }
    throw std::runtime_error(path.string() + " has no data chunk");
}

}  // namespace synth
