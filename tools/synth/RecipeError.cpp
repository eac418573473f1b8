/*
 * Builds the message in the base class, which is initialised first, so the file name is read
 * before it is moved.
 */
#include "RecipeError.h"

namespace synth {

RecipeError::RecipeError(std::string file, int line, const std::string& message)
    : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ": " + message
                                  : file + ": " + message),
      m_file(std::move(file)),
      m_line(line),
      m_message(message) {}

}  // namespace synth
