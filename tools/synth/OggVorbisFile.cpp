/*
 * Encodes 16-bit samples to Ogg Vorbis through libvorbis and libogg, and decodes such files back.
 * Write sets up an Encoder, emits the three header packets, then feeds the samples in chunks and
 * calls Drain after each, which turns finished blocks into packets and packets into pages. The
 * pages gather in one string that goes to disk only when the encoding is complete. Read takes
 * decoded bytes from the library and joins them in pairs into samples.
 */
#include "OggVorbisFile.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace synth {

namespace {

// Frames handed to the encoder at a time.
constexpr std::size_t kChunkFrames = 4096;
// The stream's serial number: fixed, so that a build is byte for byte the same as the last.
constexpr int kSerial = 0x5C0C;

// The encoder's state, freed in the right order however the encoding ends.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // The two flags record how far the setup came. dspReady covers both dsp and block, so it may
    // be set only after both are initialised.
    bool dspReady = false;
    bool streamReady = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    // Clears in reverse order of setup: the block before the dsp state it was made from, and info
    // last, since the dsp state points to it.
    ~Encoder() {
        if (streamReady) ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // A copy would free the same library memory twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// The page points into memory that libogg reuses, so its bytes are copied out before the next page
// is asked for.
void WritePage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

// Moves every finished block through the encoder into pages.
void Drain(Encoder& e, std::string& out) {
    ogg_packet packet;
    ogg_page page;
    // One call to vorbis_analysis_wrote can complete no block or several, so each stage is emptied
    // before the next block is taken. A page comes out only when libogg has gathered enough
    // packets; the rest waits in the stream for a later call or the final flush.
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
        vorbis_analysis(&e.block, nullptr);
        vorbis_bitrate_addblock(&e.block);
        while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
            ogg_stream_packetin(&e.stream, &packet);
            while (ogg_stream_pageout(&e.stream, &page) != 0)
                WritePage(out, page);
        }
    }
}

}  // namespace

void OggVorbisFile::Write(const std::filesystem::path& path, const Pcm& pcm, float quality) {
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.sampleRate <= 0)
        throw std::runtime_error("cannot encode " + path.string() + ": " + std::to_string(pcm.channels) +
                                 " channels at " + std::to_string(pcm.sampleRate) + " Hz");
    Encoder e;
    // The mode must be chosen before vorbis_analysis_init, which builds its state from info.
    if (vorbis_encode_init_vbr(&e.info, pcm.channels, pcm.sampleRate, quality) != 0)
        throw std::runtime_error("cannot encode " + path.string() + " at quality " + std::to_string(quality));
    vorbis_comment_add_tag(&e.comment, "ENCODER", "shoucheng synth");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.dspReady = true;
    ogg_stream_init(&e.stream, kSerial);
    e.streamReady = true;

    std::string out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    // The headers stand on pages of their own, so that the sound starts on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) != 0)
        WritePage(out, page);

    const auto channels = static_cast<std::size_t>(pcm.channels);
    const std::size_t frames = pcm.Frames();
    for (std::size_t first = 0; first < frames; first += kChunkFrames) {
        // The last chunk may be short: 10000 frames go in as 4096, 4096 and 1808.
        const std::size_t n = std::min(kChunkFrames, frames - first);
        float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
        // The library wants one float array per channel, so the interleaved samples are split. In
        // stereo, frame 2 of channel 1 is sample 5. Dividing by 32768 maps -32768 to -1 and keeps
        // the top just below 1.
        for (std::size_t f = 0; f < n; ++f)
            for (std::size_t c = 0; c < channels; ++c)
                buffer[c][f] = static_cast<float>(pcm.samples[(first + f) * channels + c]) / 32768.0f;
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
        Drain(e, out);
    }
    vorbis_analysis_wrote(&e.dsp, 0);  // the end of the sound
    Drain(e, out);
    while (ogg_stream_flush(&e.stream, &page) != 0)
        WritePage(out, page);

    // Opened only now, so a clip that cannot be encoded leaves an existing file as it was.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot write " + path.string());
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

Pcm OggVorbisFile::Read(const std::filesystem::path& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.string().c_str(), &vf) != 0)
        throw std::runtime_error(path.string() + " is missing or is not Ogg Vorbis");
    Pcm pcm;
    const vorbis_info* info = ov_info(&vf, -1);
    pcm.channels = info ? info->channels : 0;
    pcm.sampleRate = info ? static_cast<int>(info->rate) : 0;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0)
        pcm.samples.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(pcm.channels));
    char buffer[8192];
    int section = 0;
    for (;;) {
        const long got =
            ov_read(&vf, buffer, sizeof buffer, 0 /* little-endian */, 2, 1 /* signed */, &section);
        if (got == 0) break;
        if (got < 0) {
            // OggVorbis_File has no destructor, so it is cleared by hand before the throw.
            ov_clear(&vf);
            throw std::runtime_error(path.string() + ": damaged Vorbis data");
        }
        // Low byte first: 0x34 then 0x12 gives 0x1234, and 0xFF twice gives -1.
        for (long i = 0; i + 1 < got; i += 2) {
            const auto lo = static_cast<unsigned char>(buffer[i]);
            const auto hi = static_cast<unsigned char>(buffer[i + 1]);
            pcm.samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8))));
        }
    }
    ov_clear(&vf);
    return pcm;
}

}  // namespace synth
