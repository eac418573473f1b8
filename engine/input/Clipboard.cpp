#include "engine/input/Clipboard.h"

namespace eng {

namespace {
std::function<bool(const std::string&)>& Writer() {
    static std::function<bool(const std::string&)> writer;
    return writer;
}
std::string& Last() {
    static std::string last;
    return last;
}
}  // namespace

bool Clipboard::SetText(const std::string& text) {
    Last() = text;
    return Writer() ? Writer()(text) : true;
}

const std::string& Clipboard::LastText() {
    return Last();
}

void Clipboard::SetWriter(std::function<bool(const std::string&)> writer) {
    Writer() = std::move(writer);
}

}  // namespace eng
