/*
 * Answers a test's commands, one JSON object per line in and one per line out. Run reads the lines
 * and Answer turns each into a request, finds its handler by name in m_commands and lets it fill
 * the answer; a handler refuses by throwing CommandError, which Answer turns into "ok": false.
 * Game time moves through step and advance, which both go through Frame, while input goes through
 * the shared AutomationInput. Quit sets m_done, which ends the frame loops and then Run.
 */
#include "app/automation/Automation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/automation/AutomationEvents.h"
#include "app/automation/AutomationHost.h"
#include "app/automation/AutomationInput.h"
#include "app/automation/AutomationJson.h"
#include "app/automation/AutomationPath.h"
#include "app/automation/AutomationRequest.h"
#include "app/automation/AutomationState.h"
#include "app/automation/AutomationTree.h"
#include "app/replay/ReplayPlayer.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/time/Time.h"
#include "game/framework/MsgMgr.h"

using nlohmann::json;

namespace {

// Low enough for the frame counts kept in an int. At 1/60 s a frame it comes to about 46 hours of
// play.
constexpr long long kMaxFramesPerCommand = 10'000'000;

// End means that the stream closed with nothing more to read. An empty line is still a Line, and
// TooLong is reported once the rest of that line has been dropped.
enum class LineRead { Line, TooLong, End };

// Reads one line without its newline, keeping at most the bytes a line may hold: the rest of a longer
// line is read and dropped, so no line, however long, costs more memory than that.
LineRead ReadLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    // `any` tells a closed stream from a last line without a newline: "quit" followed by the end
    // of input still counts as a line.
    bool any = false, tooLong = false;
    while (buf) {
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) break;
        any = true;
        if (c == '\n') return tooLong ? LineRead::TooLong : LineRead::Line;
        // A line of exactly kMaxBytes passes, as the newline is not counted. One byte more marks
        // it too long, and reading goes on to the newline so that the next call starts at a fresh
        // line.
        if (line.size() < eng::JsonText::kMaxBytes)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    // Reading straight from the buffer leaves the stream's state alone, so the end is marked by
    // hand.
    in.setstate(std::ios::eofbit);
    if (!any) return LineRead::End;
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

// A missing node becomes JSON null, so the key is in the answer either way.
json PathOrNull(const eng::Node* node) {
    return node ? json(AutomationPath::Of(node)) : json();
}

// Indent -1 keeps the answer on one line, which the line protocol needs; newlines inside strings
// come out escaped. Bytes that are not valid UTF-8 are replaced instead of throwing, which matters
// because Answer calls this outside its try block.
std::string Dump(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

// The scene, host, input and state are held by reference and must outlive the driver, which is why
// GameSession resets the driver before them.
Automation::Automation(eng::Scene& scene, AutomationHost& host, AutomationInput& input,
                       AutomationState& state, Services services)
    : m_scene(scene),
      m_host(host),
      m_input(input),
      m_state(state),
      m_services(std::move(services)),
      m_events(std::make_unique<AutomationEvents>()) {
    AddCommands();
}

// Defined here, where AutomationEvents is a complete type, as deleting it requires.
Automation::~Automation() = default;

// The one list of commands: Answer looks names up here and the "commands" command lists them from
// here, so a new handler needs only its entry to be both callable and listed.
void Automation::AddCommands() {
    m_commands = {
        {"step", &Automation::Step},
        {"advance", &Automation::Advance},
        {"click", &Automation::Click},
        {"tap", &Automation::Tap},
        {"press", &Automation::Press},
        {"move", &Automation::Move},
        {"release", &Automation::Release},
        {"raycast", &Automation::Raycast},
        {"type", &Automation::Type},
        {"slide", &Automation::Slide},
        {"toggle", &Automation::Toggle},
        {"scroll", &Automation::Scroll},
        {"tree", &Automation::Tree},
        {"state", &Automation::State},
        {"events", &Automation::Events},
        {"toasts", &Automation::Toasts},
        {"log", &Automation::Log},
        {"store", &Automation::Store},
        {"ad", &Automation::Ad},
        {"key", &Automation::Key},
        {"background", &Automation::Background},
        {"screenshot", &Automation::Screenshot},
        {"quit", &Automation::QuitCommand},
        {"debug", &Automation::Debug},
        {"commands", &Automation::Commands},
    };
}

// Runs until a command or the host quits, or the input ends. A failed command does not change the
// returned code, which is 0 in each case; the test reads failures from the answers.
int Automation::Run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!m_done) {
        LineRead read = ReadLine(in, line);
        if (read == LineRead::End) break;
        // A line that is too long costs only its own answer, and the loop goes on with the next
        // line.
        if (read == LineRead::TooLong) {
            json answer = {
                {"ok", false},
                {"error", "malformed line: longer than the " + std::to_string(eng::JsonText::kMaxBytes) +
                              " bytes a line may hold"}};
            out << Dump(answer) << '\n';
            out.flush();
            continue;
        }
        // A blank line gets no answer, so a test that counts answers must not count it.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << Answer(line) << '\n';
        // The test may wait for this answer before it sends the next command; left in a buffer,
        // the answer would leave both sides waiting.
        out.flush();
    }
    if (!m_done) Quit();  // the test closed its end: leave as the player would
    return 0;
}

std::string Automation::Answer(std::string_view line) {
    // Declared outside the try block, so whatever was put into the answer before a failure is
    // still sent, with "ok" and "error" set over it.
    json answer = json::object();
    json request;
    try {
        std::string cmd = AutomationRequest::Read(line, request, answer);
        auto handler = m_commands.find(cmd);
        if (handler == m_commands.end()) throw CommandError("unknown command \"" + cmd + "\"");
        // Set before the handler runs, so handlers add only their own fields; the catch blocks
        // turn it back to false.
        answer["ok"] = true;
        (this->*handler->second)(request, answer);
    } catch (const CommandError& e) {
        answer["ok"] = false;
        answer["error"] = e.what();
    } catch (const json::exception& e) {
        // json::exception is itself a std::exception, so this block has to stand before the
        // general one. It catches what the JSON library throws.
        answer["ok"] = false;
        answer["error"] = std::string("bad argument: ") + e.what();
    } catch (const std::exception& e) {
        answer["ok"] = false;
        answer["error"] = std::string("the command failed: ") + e.what();
        // Failures that are neither a refused command nor a JSON error also go to the game's log.
        eng::Log::Error(std::string("automation: ") + answer["error"].get<std::string>());
    }
    return Dump(answer);
}

// Reached from the quit command, from a host that stops and from the end of the input. m_done is
// set before the callback, so the callback runs once at most, even if it leads back here.
void Automation::Quit() {
    if (m_done) return;
    m_done = true;
    if (m_services.quit) m_services.quit();
}

// A false from the host means the game is ending, so the driver quits with it and the quit
// callback still runs. Callers must stop their loop on false.
bool Automation::Frame() {
    if (m_host.Frame()) return true;
    Quit();
    return false;
}

// "frames" counts what this command ran, while "frame" is the game's running counter. "replay"
// appears only when a recording is being played, and "quit" only once the driver is done.
void Automation::StepAnswer(json& answer, int frames) const {
    answer["frames"] = frames;
    answer["frame"] = eng::Time::frameCount;
    answer["time"] = eng::Time::time;
    answer["unscaledTime"] = eng::Time::unscaledTime;
    if (m_services.replay)
        answer["replay"] = {{"endFrame", m_services.replay->EndFrame()},
                            {"played", m_services.replay->Played()},
                            {"inputs", m_services.replay->InputCount()},
                            {"finished", m_services.replay->Finished(eng::Time::frameCount)}};
    if (m_done) answer["quit"] = true;
}

// The text is both the switch and the message: empty means that this driver may run frames,
// anything else is the reason given for refusing.
void Automation::RefuseFramesRunElsewhere() const {
    if (!m_services.framesRunElsewhere.empty()) throw CommandError(m_services.framesRunElsewhere);
}

void Automation::Step(const json& request, json& answer) {
    RefuseFramesRunElsewhere();
    long long frames = AutomationRequest::WholeNumber(request, "frames", 1, false);
    // 0 is allowed and runs nothing, which reads the clock without moving the game.
    if (frames < 0 || frames > kMaxFramesPerCommand)
        throw CommandError("\"frames\" must be from 0 to " + std::to_string(kMaxFramesPerCommand));
    // `ran` goes up only after a frame that lets the game go on: if the host stops on the third
    // frame, the answer says 2.
    int ran = 0;
    for (long long i = 0; i < frames && !m_done; ++i, ++ran)
        if (!Frame()) break;
    StepAnswer(answer, ran);
}

// Runs frames until `seconds` of game time (scaled by the time scale) have passed.
void Automation::Advance(const json& request, json& answer) {
    RefuseFramesRunElsewhere();
    float seconds = AutomationRequest::Real(request, "seconds");
    if (seconds < 0 || seconds > 24 * 3600) throw CommandError("\"seconds\" must be from 0 to a day");
    // Game time would not move, so the loop below would run on to the frame cap. Zero seconds is
    // let through because it needs no frames.
    if (seconds > 0 && eng::Time::timeScale <= 0)
        throw CommandError("the time scale is 0: game time stands still");
    // The small allowance absorbs rounding in the summed frame times. Half a second at 1/60 s is
    // 30 frames; a sum that ends a hair under 0.5 would otherwise cost a 31st.
    double end = eng::Time::time + seconds - 1e-6;
    int ran = 0;
    // The cap counts real frames, not game time. A full day at scale 1 takes about 5.2 million
    // frames and fits, but at scale 0.5 it would need about 10.4 million, so the command ends
    // early and its answer shows the time reached.
    while (eng::Time::time < end && !m_done && ran < kMaxFramesPerCommand) {
        // Checked before each frame because the game can change the scale while it runs, as when
        // it pauses. The frames already run are not undone, so the error gives their number.
        if (eng::Time::timeScale <= 0)
            throw CommandError("the time scale became 0 after " + std::to_string(ran) + " frames");
        ++ran;
        if (!Frame()) break;
    }
    StepAnswer(answer, ran);
}

// Taps the centre of the node at `path`, as a finger would, so something lying over the node can
// take the tap. That is not an error: the answer stays ok and the test must look at "reached" and
// "target".
void Automation::Click(const json& request, json& answer) {
    std::string path = AutomationRequest::Text(request, "path");
    eng::Node* node = AutomationPath::Find(m_scene, path);
    if (!node) throw CommandError("no node at " + path);
    eng::Vec2 at = m_input.Pointer().CanvasCenterOf(node);
    // The tap can run game code that destroys the node, so it is held by a reference that can tell
    // whether it is still alive.
    eng::NodeRef wanted(node);
    // Read before the tap, which may itself hide the node.
    bool active = node->ActiveInHierarchy();
    // Besides the node itself, a hit inside it counts as reached, such as a label in a button, and
    // so does a hit on a parent, such as the button around a named label.
    eng::Node* target = m_input.Tap(at);
    bool reached =
        target && wanted.alive() &&
        (target == wanted.get() || wanted->IsAncestorOf(target) || target->IsAncestorOf(wanted.get()));
    answer["at"] = AutomationJson::CanvasPoint(at);
    answer["target"] = PathOrNull(target);
    answer["reached"] = reached;
    answer["active"] = active;
}

void Automation::Tap(const json& request, json& answer) {
    eng::Vec2 at = AutomationRequest::Point(request);
    answer["target"] = PathOrNull(m_input.Tap(at));
}

void Automation::Press(const json& request, json& answer) {
    eng::Vec2 at = AutomationRequest::Point(request);
    // Looked up before the press, since the press may change what lies at that point.
    answer["target"] = PathOrNull(m_input.Pointer().RaycastAt(at));
    m_input.Press(at);
}

void Automation::Move(const json& request, json&) {
    m_input.Move(AutomationRequest::Point(request));
}

void Automation::Release(const json& request, json& answer) {
    eng::Vec2 at = AutomationRequest::Point(request);
    // The node under the point just before the release, which need not be the one that was
    // pressed.
    answer["target"] = PathOrNull(m_input.Pointer().RaycastAt(at));
    m_input.Release(at);
}

// Only looks: unlike press and release it sends the game no input.
void Automation::Raycast(const json& request, json& answer) {
    answer["target"] = PathOrNull(m_input.Pointer().RaycastAt(AutomationRequest::Point(request)));
}

namespace {

// AutomationInput reports failure in its Result instead of throwing; this turns it into the
// CommandError that Answer expects. A handler that drops the Result would answer ok for input that
// failed.
void Check(const AutomationInput::Result& r) {
    if (!r.ok) throw CommandError(r.error);
}

}  // namespace

// This and the handlers below go through m_input and do not touch the nodes themselves; m_input is
// also where GameSession attaches the recorder.
void Automation::Type(const json& request, json&) {
    Check(m_input.Type(AutomationRequest::Text(request, "path"), AutomationRequest::Text(request, "text"),
                       AutomationRequest::Flag(request, "submit", false, false)));
}

void Automation::Slide(const json& request, json&) {
    Check(m_input.Slide(AutomationRequest::Text(request, "path"), AutomationRequest::Real(request, "value")));
}

void Automation::Toggle(const json& request, json&) {
    Check(m_input.Toggle(AutomationRequest::Text(request, "path"),
                         AutomationRequest::Flag(request, "on", false, true)));
}

void Automation::Scroll(const json& request, json&) {
    Check(m_input.Scroll(AutomationRequest::Text(request, "path"), AutomationRequest::Real(request, "dy")));
}

void Automation::Tree(const json& request, json& answer) {
    const eng::Node* node = m_scene.Root();
    // Without a path the whole scene is described from its root. A path that finds nothing is an
    // error, not an empty tree.
    if (request.contains("path")) {
        std::string path = AutomationRequest::Text(request, "path");
        node = AutomationPath::Find(m_scene, path);
        if (!node) throw CommandError("no node at " + path);
    }
    answer["tree"] = AutomationTree::Describe(*node, m_input.Pointer());
}

void Automation::State(const json& request, json& answer) {
    // Indexing a const JSON object by a key it lacks is undefined, so contains() must come first.
    if (request.contains("only")) {
        const json& only = request["only"];
        if (!only.is_array()) throw CommandError("\"only\" must be a list of names");
        std::vector<std::string> names;
        for (const json& n : only) {
            // Tested before get(), so that the test reads this message and not the library's type
            // error.
            if (!n.is_string()) throw CommandError("\"only\" must be a list of names");
            names.push_back(n.get<std::string>());
        }
        answer["state"] = m_state.Collect(names);
    } else {
        answer["state"] = m_state.Collect();
    }
}

void Automation::Events(const json&, json& answer) {
    answer["events"] = m_events->Take();
}

void Automation::Toasts(const json&, json& answer) {
    answer["toasts"] = MsgMgr::Instance().TakeShown();
}

void Automation::Log(const json&, json& answer) {
    json lines = json::array();
    for (const eng::Log::Line& l : eng::Log::TakeRecent()) {
        // Whatever is neither an error nor a warning is reported as "info".
        const char* level = l.level == eng::LogLevel::Error     ? "error"
                            : l.level == eng::LogLevel::Warning ? "warning"
                                                                : "info";
        lines.push_back({{"level", level}, {"text", l.text}});
    }
    answer["lines"] = std::move(lines);
}

void Automation::Store(const json&, json& answer) {
    // Two objects with the same keys: the kind is given apart because a JSON value alone does not
    // say whether a number was stored as Int or Float.
    json values = json::object(), kinds = json::object();
    for (const eng::SettingsStore::Entry& e : eng::SettingsStore::Current().Keys()) {
        switch (e.kind) {
            case eng::SettingsStore::Kind::Int:
                values[e.key] = e.intValue;
                break;
            case eng::SettingsStore::Kind::Float:
                values[e.key] = AutomationJson::Number(e.floatValue);
                break;
            case eng::SettingsStore::Kind::String:
                values[e.key] = e.stringValue;
                break;
        }
        kinds[e.key] = eng::SettingsStore::KindName(e.kind);
    }
    answer["store"] = std::move(values);
    answer["kinds"] = std::move(kinds);
    const eng::SettingsStore& store = eng::SettingsStore::Current();
    // A store without a file gives null here, as does an empty damaged copy below; the keys
    // themselves are in each answer.
    answer["file"] = store.IsPersistent() ? json(store.Path()) : json();
    answer["damagedCopy"] = store.DamagedCopy().empty() ? json() : json(store.DamagedCopy());
    answer["startedFresh"] = store.StartedFresh();
    // The last branch takes every state other than Written and Retrying, so a new Health value
    // needs its own case here.
    const char* health = store.GetHealth() == eng::SettingsStore::Health::Written    ? "written"
                         : store.GetHealth() == eng::SettingsStore::Health::Retrying ? "retrying"
                                                                                     : "copyRefused";
    answer["health"] = health;
    answer["unwritten"] = store.HasUnwritten();
}

void Automation::Ad(const json& request, json&) {
    Check(m_input.ForceAd(AutomationRequest::Text(request, "next")));
}

void Automation::Key(const json& request, json&) {
    Check(m_input.Key(AutomationRequest::Text(request, "key")));
}

void Automation::Background(const json&, json&) {
    Check(m_input.Background());
}

void Automation::Screenshot(const json& request, json& answer) {
    std::string file = AutomationRequest::Text(request, "file");
    // Asked first, so that a run without a picture gets the hint about --offscreen and not a
    // message about the file.
    if (!m_host.CanScreenshot()) throw CommandError("screenshots need --offscreen");
    if (!m_host.Screenshot(file)) throw CommandError("cannot write the screenshot " + file);
    answer["file"] = file;
}

void Automation::QuitCommand(const json&, json& answer) {
    // The quit callback has returned before this answer is written; Run then sees m_done and reads
    // no further line.
    Quit();
    answer["frame"] = eng::Time::frameCount;
}

void Automation::Debug(const json& request, json& answer) {
    // The Result is kept in a variable because its text is still needed after the check.
    AutomationInput::Result r = m_input.Debug(AutomationRequest::Text(request, "line"));
    Check(r);
    answer["text"] = r.text;
}

void Automation::Commands(const json&, json& answer) {
    json names = json::array();
    for (const auto& entry : m_commands)
        names.push_back(entry.first);
    // Sorted so that the answer does not depend on how m_commands orders its entries.
    std::sort(names.begin(), names.end());
    answer["commands"] = std::move(names);
}
