#pragma once

#include <stdexcept>
#include <string>

namespace synth {

// A mistake in a recipe, reported as "file:line: message" so the build log points at it
// (line 0 when the file itself cannot be read).
class RecipeError : public std::runtime_error {
public:
    RecipeError(std::string file, int line, const std::string& message);

    const std::string& File() const { return m_file; }
    int Line() const { return m_line; }
    const std::string& Message() const { return m_message; }

private:
    std::string m_file;
    int m_line;
    std::string m_message;
};

}  // namespace synth
