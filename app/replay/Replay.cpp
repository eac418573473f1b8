/*
 * Turns a recorded run into lines of JSON and back. HeaderLine, InputLine and EndLine each build
 * one line, and ReadFile parses such a file line by line into a Header, a list of inputs and the
 * last frame; MakeStore then rebuilds from that header the settings the run began with. Writer and
 * reader share the key names in kKinds, the store's KindName and the float helpers, but the
 * remaining keys are spelled out on both sides and must be changed together. The header has to be
 * the first line that isn't blank, and the inputs have to stand in the order they were given.
 */
#include "app/replay/Replay.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/base/JsonText.h"

using nlohmann::json;

namespace {

// Ties a kind to the JSON key that marks its line; InputLine and ReadInput both take the key from
// here.
struct KindName {
    Replay::Input::Kind kind;
    const char* name;
};

// A new Kind needs a row here as well as a case in both switches: without the row NameOf answers
// "?", a key ReadInput doesn't know. Renaming a key makes recordings that already use it
// unreadable.
constexpr KindName kKinds[] = {
    {Replay::Input::Kind::Press, "press"},
    {Replay::Input::Kind::Move, "move"},
    {Replay::Input::Kind::Release, "release"},
    {Replay::Input::Kind::Cancel, "cancel"},
    {Replay::Input::Kind::Wheel, "wheel"},
    {Replay::Input::Kind::Text, "text"},
    {Replay::Input::Kind::Compose, "compose"},
    {Replay::Input::Kind::Backspace, "backspace"},
    {Replay::Input::Kind::Return, "return"},
    {Replay::Input::Kind::Type, "type"},
    {Replay::Input::Kind::Slide, "slide"},
    {Replay::Input::Kind::Toggle, "toggle"},
    {Replay::Input::Kind::Scroll, "scroll"},
    {Replay::Input::Kind::Debug, "debug"},
    {Replay::Input::Kind::Ad, "ad"},
    {Replay::Input::Kind::Back, "back"},
    {Replay::Input::Kind::Background, "background"},
};

const char* NameOf(Replay::Input::Kind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

// Widening a float to double loses nothing, and the double is printed with enough digits to read
// back the same, so ReadFloat's narrowing restores the original bits: 0.1f is written as
// 0.10000000149011612 and comes back as 0.1f. The value must be finite, since JSON has no NaN or
// infinity and dump writes null for them.
json Exact(float v) {
    return static_cast<double>(v);
}
json Exact(eng::Vec2 p) {
    return json::array({Exact(p.x), Exact(p.y)});
}

// Whole numbers are accepted too, so 640 reads as 640.0f. A string or null throws, which ReadFile
// reports as a fault of the line.
float ReadFloat(const json& v) {
    return static_cast<float>(v.get<double>());
}
eng::Vec2 ReadPoint(const json& v) {
    // The size has to be checked before the indexing: operator[] on a const json array doesn't
    // check its range.
    if (!v.is_array() || v.size() != 2) throw std::runtime_error("a point is [x, y]");
    return {ReadFloat(v[0]), ReadFloat(v[1])};
}

// Writes just the value that belongs to the entry's kind. The kind goes along as text because the
// number alone can't tell a Float of 20 from an Int of 20, and MakeStore needs to know which
// setter to call.
json StoreEntry(const eng::SettingsStore::Entry& e) {
    json out{{"key", e.key}, {"kind", eng::SettingsStore::KindName(e.kind)}};
    switch (e.kind) {
        case eng::SettingsStore::Kind::Int:
            out["value"] = e.intValue;
            break;
        case eng::SettingsStore::Kind::Float:
            out["value"] = Exact(e.floatValue);
            break;
        case eng::SettingsStore::Kind::String:
            out["value"] = e.stringValue;
            break;
    }
    return out;
}

// A missing key makes at() throw, and text where a number belongs makes get() throw, so a damaged
// entry stops the load instead of slipping in as a default value.
eng::SettingsStore::Entry ReadStoreEntry(const json& j) {
    eng::SettingsStore::Entry e;
    e.key = j.at("key").get<std::string>();
    std::string kind = j.at("kind").get<std::string>();
    if (kind == eng::SettingsStore::KindName(eng::SettingsStore::Kind::Int)) {
        e.kind = eng::SettingsStore::Kind::Int;
        e.intValue = j.at("value").get<int>();
    } else if (kind == eng::SettingsStore::KindName(eng::SettingsStore::Kind::Float)) {
        e.kind = eng::SettingsStore::Kind::Float;
        e.floatValue = ReadFloat(j.at("value"));
    } else if (kind == eng::SettingsStore::KindName(eng::SettingsStore::Kind::String)) {
        e.kind = eng::SettingsStore::Kind::String;
        e.stringValue = j.at("value").get<std::string>();
    } else {
        throw std::runtime_error("unknown store kind \"" + kind + "\"");
    }
    return e;
}

// The kind has no field of its own: it is the key, and the kind decides how that key's value is
// read. {"frame": 95, "press": [12.5, 640]} becomes a Press of frame 95 at (12.5, 640).
Replay::Input ReadInput(const json& j) {
    Replay::Input in;
    in.frame = j.at("frame").get<uint64_t>();
    // InputLine leaves the key out when it is false, so a line without it was given before the
    // frame.
    in.inStep = j.value("inStep", false);
    for (const KindName& k : kKinds) {
        if (!j.contains(k.name)) continue;
        const json& v = j.at(k.name);
        in.kind = k.kind;
        using Kind = Replay::Input::Kind;
        switch (k.kind) {
            case Kind::Press:
            case Kind::Move:
            case Kind::Release:
                in.point = ReadPoint(v);
                break;
            case Kind::Wheel:
                in.point = ReadPoint(v);
                in.value = ReadFloat(j.at("steps"));
                break;
            // Only the presence of the key counts for these kinds; the true written under it isn't
            // looked at.
            case Kind::Cancel:
            case Kind::Backspace:
            case Kind::Return:
            case Kind::Back:
            case Kind::Background:
                break;
            case Kind::Text:
            case Kind::Compose:
            case Kind::Debug:
            case Kind::Ad:
                in.text = v.get<std::string>();
                break;
            case Kind::Type:
                in.path = v.get<std::string>();
                in.text = j.at("text").get<std::string>();
                in.flag = j.value("submit", false);
                break;
            case Kind::Slide:
                in.path = v.get<std::string>();
                in.value = ReadFloat(j.at("value"));
                break;
            case Kind::Toggle:
                in.path = v.get<std::string>();
                in.flag = j.at("on").get<bool>();
                break;
            case Kind::Scroll:
                in.path = v.get<std::string>();
                in.value = ReadFloat(j.at("dy"));
                break;
        }
        return in;
    }
    throw std::runtime_error("no input in the line");
}

}  // namespace

// Header has a claim, but it isn't written here: EndLine carries it, and ReadFile puts it back
// into the header.
std::string Replay::HeaderLine(const Header& header) {
    json store = json::array();
    for (const auto& e : header.store)
        store.push_back(StoreEntry(e));
    json out{
        {"replay", kVersion}, {"seed", header.seed}, {"battle", header.battle}, {"store", std::move(store)}};
    if (header.daily) {
        out["daily"] = {{"date", header.daily->date},
                        {"rules", header.daily->rules},
                        {"logic", header.daily->logic},
                        {"start", header.daily->start}};
        // The six numbers have no names, so their order must match the one in which ReadFile fills
        // Screen: 390, 844, 47, 0, 34, 0 is a 390 by 844 window with insets of 47 at the top and
        // 34 at the bottom. Without a screen the key is left out and reads back as nullopt.
        if (const std::optional<Screen>& s = header.daily->screen)
            out["daily"]["screen"] = json::array({Exact(s->width), Exact(s->height), Exact(s->top),
                                                  Exact(s->right), Exact(s->bottom), Exact(s->left)});
    }
    // An indent of -1 keeps everything on one line, and line breaks inside strings are escaped, so
    // one record stays one line for getline. With "replace", bytes that aren't valid UTF-8 become
    // the replacement character; the default handler would throw.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The switch decides what goes under the kind's key and which further keys follow. A wheel input
// of frame 95 at (100, 200) with -1.5 steps gives {"frame":95,"steps":-1.5,"wheel":[100.0,200.0]};
// json sorts its keys, so their order says nothing.
std::string Replay::InputLine(const Input& in) {
    json out{{"frame", in.frame}};
    if (in.inStep) out["inStep"] = true;
    const char* name = NameOf(in.kind);
    using Kind = Input::Kind;
    switch (in.kind) {
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
            out[name] = Exact(in.point);
            break;
        case Kind::Wheel:
            out[name] = Exact(in.point);
            out["steps"] = Exact(in.value);
            break;
        case Kind::Cancel:
        case Kind::Backspace:
        case Kind::Return:
        case Kind::Back:
        case Kind::Background:
            out[name] = true;
            break;
        case Kind::Text:
        case Kind::Compose:
        case Kind::Debug:
        case Kind::Ad:
            out[name] = in.text;
            break;
        case Kind::Type:
            out[name] = in.path;
            out["text"] = in.text;
            if (in.flag) out["submit"] = true;
            break;
        case Kind::Slide:
            out[name] = in.path;
            out["value"] = Exact(in.value);
            break;
        case Kind::Toggle:
            out[name] = in.path;
            out["on"] = in.flag;
            break;
        case Kind::Scroll:
            out[name] = in.path;
            out["dy"] = Exact(in.value);
            break;
    }
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The frame written here is what ReadFile hands out as endFrame. Without a claim the key is absent
// and the header's claim stays empty.
std::string Replay::EndLine(uint64_t frame, const std::optional<Claim>& claim) {
    json out{{"frame", frame}, {"end", true}};
    if (claim)
        out["claim"] = {
            {"score", claim->score}, {"kills", claim->kills}, {"won", claim->won}, {"digest", claim->digest}};
    return out.dump();
}

// When the file can't be opened, the outputs keep their old content. A fault further on leaves
// them filled up to the bad line, so they are to be used only after a return of true.
bool Replay::ReadFile(const std::string& file, Header& header, std::vector<Input>& inputs, uint64_t& endFrame,
                      std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the replay " + file;
        return false;
    }
    header = {};
    inputs.clear();
    endFrame = 0;
    bool haveHeader = false, haveEnd = false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted as well, so the number in an error is the one a text editor
        // shows.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Covers one line at a time, so that whatever the JSON calls or the helpers throw gets the
        // file and line number put in front.
        try {
            json j;
            std::string fault;
            if (!eng::JsonText::Parse(line, j, fault)) throw std::runtime_error("not valid JSON: " + fault);
            if (!haveHeader) {
                // A missing key reads as 0, which differs from kVersion, so a first line that is
                // no header is refused here too.
                if (j.value("replay", 0) != kVersion)
                    throw std::runtime_error("not a replay of this game's version");
                header.seed = j.at("seed").get<uint64_t>();
                header.battle = j.value("battle", 0);
                for (const json& e : j.value("store", json::array()))
                    header.store.push_back(ReadStoreEntry(e));
                if (j.contains("daily")) {
                    const json& d = j.at("daily");
                    header.daily =
                        Daily{d.at("date").get<std::string>(), d.at("rules").get<std::string>(),
                              d.at("logic").get<int>(), d.at("start").get<uint64_t>(), std::nullopt};
                    if (d.contains("screen")) {
                        const json& s = d.at("screen");
                        if (!s.is_array() || s.size() != 6)
                            throw std::runtime_error("a screen is six numbers");
                        header.daily->screen = Screen{ReadFloat(s[0]), ReadFloat(s[1]), ReadFloat(s[2]),
                                                      ReadFloat(s[3]), ReadFloat(s[4]), ReadFloat(s[5])};
                    }
                }
                haveHeader = true;
            } else if (j.contains("end")) {
                // An end line holds no input, so it has to be caught ahead of ReadInput, which
                // would throw on it.
                endFrame = j.at("frame").get<uint64_t>();
                if (j.contains("claim")) {
                    const json& c = j.at("claim");
                    // The digest may be missing and is then empty; the other three are required
                    // once there is a claim.
                    header.claim = Claim{c.at("score").get<int>(), c.at("kills").get<int>(),
                                         c.at("won").get<bool>(), c.value("digest", std::string())};
                }
                haveEnd = true;
            } else {
                Input input = ReadInput(j);
                // Frames may repeat but not go back, and within a frame the inputs given before it
                // come ahead of those of its input step. After an inStep input of frame 95,
                // another of 95 must be inStep too, while one of frame 96 may be either.
                if (!inputs.empty() &&
                    (input.frame < inputs.back().frame ||
                     (input.frame == inputs.back().frame && inputs.back().inStep && !input.inStep)))
                    throw std::runtime_error("the inputs are not in the order they were given");
                inputs.push_back(std::move(input));
            }
        } catch (const std::exception& e) {
            error = file + ":" + std::to_string(number) + ": " + e.what();
            return false;
        }
    }
    if (!haveHeader) {
        error = file + ": empty replay";
        return false;
    }
    // A recording cut short (the game was killed) plays to its last input.
    if (!haveEnd) endFrame = inputs.empty() ? 0 : inputs.back().frame;
    return true;
}

// Takes from each entry the one value its kind selects, the same one ReadStoreEntry filled. The
// caller owns the store.
std::unique_ptr<eng::SettingsStore> Replay::MakeStore(const Header& header) {
    std::unique_ptr<eng::SettingsStore> store = eng::SettingsStore::OpenInMemory();
    for (const auto& e : header.store) {
        switch (e.kind) {
            case eng::SettingsStore::Kind::Int:
                store->SetInt(e.key, e.intValue);
                break;
            case eng::SettingsStore::Kind::Float:
                store->SetFloat(e.key, e.floatValue);
                break;
            case eng::SettingsStore::Kind::String:
                store->SetString(e.key, e.stringValue);
                break;
        }
    }
    return store;
}
