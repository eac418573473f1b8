/*
 * Keeps the last copied text, the host's writer and a single offer in function-local statics,
 * built on first use and shared by all callers. SetText records the text before it calls the
 * writer, so LastText holds it whatever the answer.
 */
#include "engine/input/Clipboard.h"

#include <utility>

#include "engine/scene/Node.h"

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
struct Offered {
    std::string text;
    NodeRef area;
};
Offered& CurrentOffer() {
    static Offered offer;
    return offer;
}
}  // namespace

void Clipboard::SetText(const std::string& text, Done done) {
    Last() = text;
    // Calling an empty std::function throws, so a missing callback becomes one that does nothing.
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

void Clipboard::Offer(const std::string& text, Node* area) {
    CurrentOffer() = {text, NodeRef(area)};
}

void Clipboard::Withdraw(const Node* area) {
    Offered& offer = CurrentOffer();
    // A late Withdraw from an area whose offer was replaced leaves the newer offer in place.
    if (!area || offer.area.get() == area) offer = {};
}

const std::string& Clipboard::OfferedText() {
    return CurrentOffer().text;
}

Node* Clipboard::OfferedArea() {
    return CurrentOffer().area.get();
}

}  // namespace eng
