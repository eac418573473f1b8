#include "engine/input/Clipboard.h"

namespace eng {

namespace {
Clipboard::Writer& CurrentWriter() {
    static Clipboard::Writer writer;
    return writer;
}
std::string& Last() {
    static std::string last;
    return last;
}
}  // namespace

void Clipboard::SetText(const std::string& text, Done done) {
    Last() = text;
    if (!done) done = [](bool) {};
    if (CurrentWriter())
        CurrentWriter()(text, std::move(done));
    else
        done(true);
}

const std::string& Clipboard::LastText() {
    return Last();
}

void Clipboard::SetWriter(Writer writer) {
    CurrentWriter() = std::move(writer);
}

}  // namespace eng
