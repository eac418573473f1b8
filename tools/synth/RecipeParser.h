#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Recipe.h"

namespace synth {

// Reads the text recipe format (see docs/sound-recipes.md) into a Recipe, checking every word;
// any mistake is thrown as a RecipeError naming the file and the line.
class RecipeParser {
public:
    static Recipe Parse(std::string_view text, const std::string& fileName);
    static Recipe ParseFile(const std::filesystem::path& path);

private:
    struct Line {
        int number = 0;
        std::vector<std::string> words;
    };

    RecipeParser(std::string_view text, std::string fileName);

    void ParseTop();
    void ParseVoice(Voice& voice, bool inInstrument);
    void ParseInstrument(Instrument& instrument);
    void ParseTrack(Track& track);
    void ParsePattern(Pattern& pattern);
    // Reads one sequencing statement into `steps`; false when the word is not one.
    bool ParseStep(const Line& line, std::vector<SequenceStep>& steps);
    void ParseSteps(std::vector<SequenceStep>& steps, const std::string& what, int openedAt);
    void ParseSpace(const Line& line, Space& space);
    void CheckRecipe();

    // The block opened at `openedAt` must be closed before the file ends.
    const Line* NextLine(const std::string& what, int openedAt);
    [[noreturn]] void Fail(int line, const std::string& message) const;
    void ExpectCount(const Line& line, std::size_t least, std::size_t most) const;
    double Number(const Line& line, std::size_t index, double least, double most) const;
    int Integer(const Line& line, std::size_t index, int least, int most) const;
    std::string Name(const Line& line) const;

    std::string m_file;
    std::vector<Line> m_lines;
    std::size_t m_next = 0;
    Recipe m_recipe;
    int m_lengthLine = 0;
    int m_tempoLine = 0;
    int m_repeatDepth = 0;  // repeat blocks open around the line being read
};

}  // namespace synth
