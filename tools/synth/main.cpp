// synth RECIPE.txt OUT.wav: renders one sound recipe to a 16-bit PCM WAVE file.

#include <exception>
#include <filesystem>
#include <iostream>

#include "RecipeError.h"
#include "RecipeParser.h"
#include "Renderer.h"
#include "WavFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: synth RECIPE.txt OUT.wav\n";
        return 2;
    }
    try {
        const synth::Recipe recipe = synth::RecipeParser::ParseFile(argv[1]);
        const synth::Pcm pcm = synth::Renderer::Render(recipe);
        const std::filesystem::path out(argv[2]);
        if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
        synth::WavFile::Write(out, pcm);
    } catch (const synth::RecipeError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "synth: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
