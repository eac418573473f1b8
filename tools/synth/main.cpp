// synth RECIPE.txt OUT.ogg: renders one sound recipe to an Ogg Vorbis file (what the game
// ships), or to a 16-bit PCM WAVE file when OUT ends in .wav.

#include <exception>
#include <filesystem>
#include <iostream>

#include "OggVorbisFile.h"
#include "RecipeError.h"
#include "RecipeParser.h"
#include "Renderer.h"
#include "WavFile.h"

namespace {
// Vorbis quality of every clip: the music and the effects keep what is heard in them.
constexpr float kQuality = 0.4f;
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: synth RECIPE.txt OUT.ogg|OUT.wav\n";
        return 2;
    }
    try {
        const synth::Recipe recipe = synth::RecipeParser::ParseFile(argv[1]);
        const synth::Pcm pcm = synth::Renderer::Render(recipe);
        const std::filesystem::path out(argv[2]);
        if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
        if (out.extension() == ".wav")
            synth::WavFile::Write(out, pcm);
        else
            synth::OggVorbisFile::Write(out, pcm, kQuality);
    } catch (const synth::RecipeError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "synth: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
