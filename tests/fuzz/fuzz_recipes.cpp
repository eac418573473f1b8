// Sound recipes: any text is a recipe or a RecipeError naming the line, never a crash or a hang.
#include "FuzzInput.h"
#include "tools/synth/RecipeError.h"
#include "tools/synth/RecipeParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        synth::RecipeParser::Parse(FuzzText(data, size), "fuzz.txt");
    } catch (const synth::RecipeError&) {
    }
    return 0;
}
