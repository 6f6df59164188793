// Record and replay: the record format reads back what was written, broken
// records are refused with one line naming the file and line, the state hash
// sees every body, and recorded runs (headless, windowed, with every kind of
// device input, batches that keep their failed runs) replay to the same hash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/batch.h"
#include "app/loops.h"
#include "app/options.h"
#include "app/record.h"
#include "app/record_run.h"
#include "app/replay.h"
#include "app/state_hash.h"
#include "fighter/HealthScript.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "support/program.h"
#include "support/scratch.h"

namespace {

using vx::InputEvent;
using T = vx::InputEvent::Type;

// Opens in binary mode so the bytes come back unchanged, which the byte-for-byte comparisons of
// preference files below need. A file that cannot be opened gives an empty string and raises no
// error.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program; returns its output and sets `status` to its exit code.
std::string program(const std::string& args, int& status) {
    testsupport::ProgramRun r = testsupport::runProgram(args);
    status = r.status;
    return r.out;
}

// The "hash=" value of the first output line that starts with `prefix`.
std::string hashOf(const std::string& out, const std::string& prefix) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match at position 0 only, so this is a
        // starts-with test.
        if (line.rfind(prefix, 0) != 0) continue;
        // The leading space keeps a field whose name merely ends in "hash" from matching. The text
        // " hash=" is 6 characters long and a hash is 16 hex digits, hence at + 6 and 16. A line
        // with the prefix but no hash is passed over and the search goes on.
        std::size_t at = line.find(" hash=");
        if (at != std::string::npos) return line.substr(at + 6, 16);
    }
    // Empty means that no line had both the prefix and a hash. Tests that record through the
    // program assert that the result is not empty before comparing, or two missing hashes would
    // count as equal.
    return "";
}

// This builder and the three after it set the fields that belong to the event's type and leave the
// others at their defaults. sameEvent ignores those other fields.
InputEvent key(vx::Key k, bool down) {
    InputEvent e;
    e.type = down ? T::KeyDown : T::KeyUp;
    e.key = k;
    return e;
}
InputEvent pointer(T type, int id, float x, float y) {
    InputEvent e;
    e.type = type;
    e.pointerId = id;
    e.position = {x, y};
    return e;
}
InputEvent padAxis(int pad, int axis, float v) {
    InputEvent e;
    e.type = T::GamepadAxis;
    e.pad = pad;
    e.axis = axis;
    e.value = v;
    return e;
}
InputEvent padButton(int pad, vx::GamepadButton b, bool down) {
    InputEvent e;
    e.type = down ? T::GamepadButtonDown : T::GamepadButtonUp;
    e.pad = pad;
    e.button = b;
    return e;
}

// Compares the type and then the fields that type uses. Floats are compared as bit patterns, so a
// value that was rounded on the way through the text fails, and 0 and -0 count as different.
bool sameEvent(const InputEvent& a, const InputEvent& b) {
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    if (a.type != b.type) return false;
    switch (a.type) {
        case T::KeyDown:
        case T::KeyUp: return a.key == b.key;
        case T::PointerDown:
        case T::PointerMove:
        case T::PointerUp:
            return a.pointerId == b.pointerId && bits(a.position.x) == bits(b.position.x) &&
                   bits(a.position.y) == bits(b.position.y);
        case T::GamepadAxis: return a.pad == b.pad && a.axis == b.axis && bits(a.value) == bits(b.value);
        case T::GamepadButtonDown:
        case T::GamepadButtonUp: return a.pad == b.pad && a.button == b.button;
        case T::GamepadRemoved: return a.pad == b.pad;
    }
    // Reached by a type that no case lists. Answering false makes a newly added event type fail
    // the round trip until its fields are compared here.
    return false;
}

// A person at the keyboard, mouse, touch screen and gamepad, as a script of
// events by frame: steers player one right with D, then left and up with the
// pad's stick, taps, drags a second finger, presses the back key and Back.
class ScriptedDevices : public vx::Service, public vx::InputSource {
public:
    // Registers itself with the input service, which keeps a plain pointer, so the destructor has
    // to take it out again.
    explicit ScriptedDevices(vx::World& world) : Service(world) { world.service<vx::Input>().addSource(this); }
    ~ScriptedDevices() override {
        // The lookup can give null, so a world without an input service at this moment is left
        // alone.
        if (auto* in = world().findService<vx::Input>()) in->removeSource(this);
    }
    // Counts frames by its own calls, starting at 0, and not by the world's clock. The script
    // therefore holds as long as the input service asks once a frame. Keys, stick and scripted
    // axis stay in force between their two cases: D is down from frame 2 until its release at
    // frame 40.
    void feedInput(vx::Input& in) override {
        const long f = frame_++;
        switch (f) {
            case 2: in.push(key(vx::Key::D, true)); break;
            case 40: in.push(key(vx::Key::D, false)); break;
            case 41: in.push(padAxis(0, 0, -0.75f)); in.push(padAxis(0, 1, 0.5f)); break;
            case 80: in.push(padAxis(0, 0, 0)); in.push(padAxis(0, 1, 0)); break;
            // One call makes both the press and the release, which the device test looks for as "
            // pd 0 640.5 360.25" and " pu 0 640.5 360.25". The fractions .5 and .25 are exact in
            // binary.
            case 81: in.pushClick({640.5f, 360.25f}); break;
            case 83:
                in.push(pointer(T::PointerDown, 1, 100, 100));
                in.push(pointer(T::PointerMove, 1, 130.5f, 90));
                break;
            // The finger lifts at x = 131, not at its last move of 130.5, so the release has a
            // position of its own to record. Its id 1 keeps it apart from the click, which uses id
            // 0.
            case 85: in.push(pointer(T::PointerUp, 1, 131, 90)); break;
            // Press and release fall in the same frame, so the record must keep the order of
            // events within one frame, and a key that is already up again must still count as
            // pressed.
            case 86: in.push(key(vx::Key::Escape, true)); in.push(key(vx::Key::Escape, false)); break;
            case 87: in.push(padButton(0, vx::GamepadButton::Back, true)); break;
            case 88: in.push(padButton(0, vx::GamepadButton::Back, false)); break;
            // This sets a named axis directly and sends no device event. It takes a separate path
            // into the record, as the items " s Horizontal2 0.3" and " sx Horizontal2".
            case 90: in.setScriptedAxis("Horizontal2", 0.3f); break;
            case 100: in.clearScriptedAxis("Horizontal2"); break;
            case 101: in.push(key(vx::Key::Right, true)); break;
            case 140: in.push(key(vx::Key::Right, false)); break;
            default: break;
        }
    }

private:
    long frame_ = 0;
};

}  // namespace

// The fixture's body: every kind of input moves it (axes steer it, a press
// or the back key kicks it, each extra touch turns it), so a replay that
// misses any input ends elsewhere.
class InputDriven : public vx::Component {
public:
    // Adds to the velocity the body already has instead of setting it. The trace of an input
    // therefore stays in the state after the input ends, and a difference in one early frame still
    // shows in a later hash.
    void onFixedUpdate() override {
        auto* rb = gameObject().getComponent<vx::RigidBody>();
        auto& in = world().service<vx::Input>();
        if (!rb) return;
        vx::Vec2 v = rb->velocity();
        // The second axis counts half so that the two leave different traces: the scripted 0.3 on
        // "Horizontal2" adds 0.15 a step, where the same value on "Horizontal" would add 0.3.
        v.x += in.axis("Horizontal") + in.axis("Horizontal2") * 0.5f;
        v.y += in.axis("Vertical");
        // Makes the position of the press matter as well as the press itself: at x = 640.5 it adds
        // 0.6405.
        if (in.pointerPressed()) v.x += in.pointerPosition().x * 1e-3f;
        if (in.backPressed()) v.y += 3;
        rb->setVelocity(v);
        rb->setAngularVelocity(rb->angularVelocity() + 10.0f * static_cast<float>(in.touches().size()));
    }
};
VX_COMPONENT(InputDriven) {}

namespace {

// An asset folder with one scene, "Inputs": the body above (weightless).
struct InputScene {
    // A member is built before the constructor body runs, so the folder is ready for the files
    // written there. Recording and replay both load from it, so an InputScene has to outlive both
    // runs.
    vxtest::ScratchDir dir{"input-scene"};
    InputScene() {
        // The key bindings, and the mode catalogue the program loads for any first scene.
        for (const char* file : {"input.json", "resources/Catalogue.json"})
            dir.write(file, readAll(std::filesystem::path(VORLIX_ASSET_DIR) / file));
        dir.write("build.json", R"({"scenes": ["Inputs"]})");
        // The type "InputDriven" is the component defined above. With gravityScale 0 the body has
        // no fall of its own to hide or mix with the motion that input gives it.
        dir.write("scenes/Inputs.json", R"({"objects": [{"name": "Body", "components": [
            {"type": "RigidBody", "gravityScale": 0}, {"type": "BoxCollider"}, {"type": "InputDriven"}]}]})");
    }
    std::string assets() const { return dir.path.string(); }
};

app::WorldSetup scriptedDevices() {
    // The call is made for its effect: asking for the service creates it, and its constructor
    // hooks it up as an input source. Replays leave this setup out, so that their input comes from
    // the record alone.
    return [](vx::World& w) { w.service<ScriptedDevices>(); };
}

// ---- The format ---------------------------------------------------------------

TEST(RecordFormat, EveryItemReadsBackBitForBit) {
    app::Record r;
    r.build = "vorlix-9 abc Release GNU-12";
    r.scene = "Odd \"scene\" name";
    // The largest value 64 bits can hold. Reading the seed through a signed integer or a double
    // would change it.
    r.seed = 18446744073709551615ull;
    r.autoplay = true;
    r.screenWidth = 800;
    r.screenHeight = 600;
    r.prefs["currency"] = 2000;
    // One third has no finite binary or decimal form, so it comes back equal only if enough digits
    // are written. The key beside it holds an int, so the type has to survive as well.
    r.prefs["GAMESPEED"] = 1.0f / 3.0f;
    // The format is line based, so a newline inside a key must be escaped or it would split the
    // preference over two lines. Quotes, the backslash, the tab and the non-ASCII letters try the
    // rest of the escaping.
    r.prefs["key with \"quotes\"\nand a newline"] = std::string("text \\ with\ttabs and ünïcode");
    r.prefs["empty"] = std::string();

    std::vector<app::RecordFrame> frames(4);
    frames[0].dt = 1.0f / 60.0f;
    // One event of each kind except pad removal, which follows below. The values -1e-8 and 1e30
    // lie far outside screen range and would suffer from a fixed number of decimals.
    frames[0].events = {key(vx::Key::Keypad8, true), key(vx::Key::Escape, false),
                        pointer(T::PointerDown, 0, 0.1f, -1e-8f), pointer(T::PointerMove, 3, 1e30f, 7.25f),
                        pointer(T::PointerUp, 0, 640, 360), padAxis(1, 1, -0.333333343f),
                        padButton(1, vx::GamepadButton::DpadRight, true), padButton(0, vx::GamepadButton::B, false)};
    InputEvent removed;
    removed.type = T::GamepadRemoved;
    removed.pad = 1;
    frames[0].events.push_back(removed);
    frames[1].repeat = 5;  // empty frames gather into one line
    // A value sets the named axis and nullopt clears it. The second name contains spaces, so it
    // cannot be written as a bare word.
    frames[2].scripted = {{"Horizontal", 0.70710677f}, {"an axis with spaces", std::nullopt}};
    frames[2].screen = std::pair{1920, 1080};
    frames[3].dt = 0.0171234f;
    // A step on a repeated frame belongs to the first of the three. The other two carry none,
    // which is allowed for any frame but the first of a record.
    frames[3].repeat = 3;

    std::stringstream text;
    app::RecordWriter w(text);
    w.header(r);
    for (const auto& f : frames) {
        w.frame(f);
        // Compares addresses to find the second element, which works because the loop takes
        // references; a copy would never match. By then 1 + 5 = 6 frames are written, so the check
        // must read back as frame 6.
        if (&f == &frames[1]) w.check(0xfedcba9876543210ull);
    }
    // The hash starts with a zero digit, so the writer has to pad to 16 digits.
    w.end(0x0123456789abcdefull);
    EXPECT_EQ(w.frames(), 1 + 5 + 1 + 3);

    std::string error;
    auto back = app::parseRecord(text, "mem", error);
    ASSERT_TRUE(back) << error << "\n" << text.str();
    EXPECT_EQ(back->build, r.build);
    EXPECT_EQ(back->scene, r.scene);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_TRUE(back->autoplay);
    EXPECT_EQ(back->screenWidth, 800);
    EXPECT_EQ(back->screenHeight, 600);
    // Compares keys, values and the type each value is held as, so an int that came back as a
    // float of the same size would fail.
    EXPECT_EQ(back->prefs, r.prefs);
    EXPECT_EQ(back->frameCount, 10);
    EXPECT_EQ(back->hash, 0x0123456789abcdefull);
    ASSERT_EQ(back->checks.size(), 1u);
    EXPECT_EQ(back->checks[0].frame, 6);
    EXPECT_EQ(back->checks[0].hash, 0xfedcba9876543210ull);

    // Frame by frame (the reader may split repeats differently).
    auto expand = [](const std::vector<app::RecordFrame>& in) {
        std::vector<app::RecordFrame> out;
        for (const auto& f : in) {
            // The contents of a repeated line belong to its first frame, and the remaining repeat
            // - 1 frames are empty. The four frames above become 1 + 5 + 1 + 3 = 10, so two lists
            // that split their repeats differently can be compared one to one.
            app::RecordFrame first = f;
            first.repeat = 1;
            out.push_back(first);
            for (long i = 1; i < f.repeat; ++i) out.emplace_back();
        }
        return out;
    };
    auto a = expand(frames), b = expand(back->frames);
    // Must stop the test on a mismatch, because the loop indexes both lists by the length of the
    // first. The same holds for the two size checks inside it.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(a[i].dt.has_value(), b[i].dt.has_value());
        // The expectation above does not stop the test, so both steps are tested here before they
        // are read.
        if (a[i].dt && b[i].dt) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(*a[i].dt), std::bit_cast<std::uint32_t>(*b[i].dt));
        }
        EXPECT_EQ(a[i].screen, b[i].screen);
        ASSERT_EQ(a[i].scripted.size(), b[i].scripted.size());
        for (std::size_t j = 0; j < a[i].scripted.size(); ++j) {
            EXPECT_EQ(a[i].scripted[j].first, b[i].scripted[j].first);
            EXPECT_EQ(a[i].scripted[j].second, b[i].scripted[j].second);
        }
        ASSERT_EQ(a[i].events.size(), b[i].events.size());
        for (std::size_t j = 0; j < a[i].events.size(); ++j)
            EXPECT_TRUE(sameEvent(a[i].events[j], b[i].events[j])) << "event " << j;
    }
}

// A small valid record to break; its lines are numbered in the comments.
const std::string kGood =
    "vorlix-record 1\n"                        // 1
    "build vorlix-0 test\n"                    // 2
    "scene \"Duel\"\n"                         // 3
    "seed 4\n"                                 // 4
    "autoplay 0\n"                             // 5
    "screen 1280 720\n"                        // 6
    "pref int \"currency\" 5\n"                // 7
    "frames\n"                                 // 8
    "f dt 0.016666668 kd A\n"                  // 9
    "f 2\n"                                    // 10
    "end 3 0000000000000001\n";                // 11

std::string replaceLine(std::string text, int line, const std::string& with) {
    std::size_t at = 0;
    for (int i = 1; i < line; ++i) at = text.find('\n', at) + 1;
    std::size_t end = text.find('\n', at);
    return text.substr(0, at) + with + text.substr(end);
}

TEST(RecordFormat, BrokenRecordsGiveOneErrorLineNamingFileAndLineAndPlayNothing) {
    // A broken text, the line the error must name, and a piece of the message it must contain. The
    // first field only labels the case in test output.
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"empty file", "", 1, "not a vorlix record"},
        {"foreign file", "\x89PNG\r\n\x1a\n", 1, "not a vorlix record"},
        {"JSON file", "{\"objects\": []}\n", 1, "not a vorlix record"},
        {"newer format", replaceLine(kGood, 1, "vorlix-record 2"), 1, "version 2"},
        {"header line missing", replaceLine(kGood, 3, "autoplay 0"), 5, "a second \"autoplay\""},
        {"no scene at all", replaceLine(replaceLine(kGood, 3, ""), 3, "pref int \"x\" 1"), 8, "no \"scene\""},
        {"bad seed", replaceLine(kGood, 4, "seed -3"), 4, "expected a seed"},
        {"unknown header line", replaceLine(kGood, 5, "colour red"), 5, "unknown header line"},
        {"pref key not a string", replaceLine(kGood, 7, "pref int currency 5"), 7, "JSON string"},
        {"pref of no type", replaceLine(kGood, 7, "pref bool \"currency\" 1"), 7, "unknown preference type"},
        {"string not closed", replaceLine(kGood, 3, "scene \"Duel"), 3, "not closed"},
        {"first frame without a step", replaceLine(kGood, 9, "f kd A"), 9, "no time step"},
        {"step not a number", replaceLine(kGood, 9, "f dt fast"), 9, "expected a time step"},
        {"step not finite", replaceLine(kGood, 9, "f dt nan"), 9, "finite"},
        {"negative step", replaceLine(kGood, 9, "f dt -0.5"), 9, "out of range"},
        {"unknown key", replaceLine(kGood, 9, "f dt 0.016 kd Banana"), 9, "unknown key \"Banana\""},
        {"unknown item", replaceLine(kGood, 9, "f dt 0.016 zz 1"), 9, "unknown item \"zz\""},
        {"pointer item short", replaceLine(kGood, 9, "f dt 0.016 pd 0 12"), 9, "expected a pointer y"},
        {"gamepad slot", replaceLine(kGood, 9, "f dt 0.016 ga 5 0 1"), 9, "gamepad slot 5"},
        {"gamepad button", replaceLine(kGood, 9, "f dt 0.016 bd 0 Turbo"), 9, "unknown gamepad button"},
        {"zero frames", replaceLine(kGood, 10, "f 0"), 10, "out of range"},
        {"a trillion frames", replaceLine(kGood, 10, "f 1000000000000"), 10, "out of range"},
        {"more frames than a record holds", replaceLine(kGood, 10, "f 9999999\nf 9999999"), 11, "the most a record holds"},
        {"NUL in the scene name", replaceLine(kGood, 3, "scene \"Du\\u0000el\""), 3, "control character"},
        {"not a frame", replaceLine(kGood, 10, "frame 2"), 10, "expected a frame line"},
        {"count disagrees", replaceLine(kGood, 11, "end 4 0000000000000001"), 11, "counts 4 frames"},
        {"bad hash", replaceLine(kGood, 11, "end 3 xyz"), 11, "16 hex digits"},
        {"check at another frame", replaceLine(kGood, 10, "f 2\nc 2 0000000000000001"), 11, "check is at frame 2"},
        {"check without hash", replaceLine(kGood, 10, "f 2\nc 3"), 11, "expected the state hash"},
        {"check hash in capitals", replaceLine(kGood, 10, "f 2\nc 3 00000000000000AB"), 11, "16 hex digits"},
        {"truncated after a frame", kGood.substr(0, kGood.find("end")), 10, "truncated"},
        {"truncated inside a line", kGood.substr(0, kGood.find("f 2") + 1), 10, "cut off"},
        {"after the end", kGood + "f 1\n", 12, "after the end"},
        {"blank line inside", replaceLine(kGood, 10, ""), 10, "empty line"},
    };
    vxtest::ScratchDir dir("bad-records");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir.write("bad.vxrec", c.text);
        const std::string where = file.string() + ":" + std::to_string(c.line) + ": ";
        std::string error;
        EXPECT_FALSE(app::readRecord(file, error));
        // Zero means the error begins with file and line; finding them later in the text would not
        // do.
        EXPECT_EQ(error.rfind(where, 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;

        // Through --replay: that one line, and nothing played.
        app::Options o;
        o.replay = file.string();
        // Made anew for each case, so the count of one error below belongs to this replay alone.
        vxtest::LogCapture log;
        testing::internal::CaptureStdout();
        EXPECT_EQ(app::runReplay(o), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_EQ(log.errors.size(), 1u);
        // The command must pass on the reader's own message unchanged, which ties the two ways of
        // reading a record together.
        EXPECT_EQ(log.errors[0], error);
    }
    // The unbroken record reads.
    std::string error;
    // Shows that the cases above fail because of their one change and not because the base text
    // was bad.
    EXPECT_TRUE(app::readRecord(dir.write("good.vxrec", kGood), error)) << error;
    EXPECT_FALSE(app::readRecord(dir.path / "missing.vxrec", error));
    EXPECT_NE(error.find("missing.vxrec: cannot open"), std::string::npos) << error;
    // A named pipe would block the open until a writer came: refused at once.
    ASSERT_EQ(::mkfifo((dir.path / "pipe.vxrec").c_str(), 0600), 0);
    EXPECT_FALSE(app::readRecord(dir.path / "pipe.vxrec", error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(RecordOptions, ReplayTakesItsRunFromTheRecord) {
    // The fragments tell the refusals apart, so a case cannot pass because some other rule refused
    // its arguments. 10000001 is one over the frame limit, and 1000000 seconds is over it at any
    // rate above ten frames a second.
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{"--replay", "r", "--seed", "3"}, "--seed does not go with it"},
        {{"--replay", "r", "--scene", "Duel"}, "--scene does not go with it"},
        {{"--replay", "r", "--autoplay"}, "--autoplay does not go with it"},
        {{"--replay", "r", "--frames", "9"}, "--frames does not go with it"},
        {{"--replay-anyway"}, "goes with --replay"},
        {{"--record", "r", "--runs", "2"}, "--record records one run"},
        {{"--record", "r", "--keep-failed", "d"}, "exclude each other"},
        {{"--record"}, "--record needs a value"},
        {{"--record", "r", "--frames", "10000001"}, "at most 10000000 frames"},
        {{"--keep-failed", "d", "--seconds", "1000000"}, "at most 10000000 frames"},
    };
    for (const auto& [args, says] : cases) {
        std::string error;
        EXPECT_FALSE(app::parseOptions(args, error)) << args[0];
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
    // A record aimed at the preference store would write over the player's save.
    {
        vxtest::ScratchDir prefs("record-over-prefs");
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before any options are parsed.
        std::ofstream(prefs.path / "prefs.json") << "{}";
        // The second spelling, with "./" in it, names the same file by a different string, so
        // comparing the two paths as plain text would let it through.
        for (const std::string& target : {(prefs.path / "prefs.json").string(), (prefs.path / "./prefs.json").string()}) {
            std::string error;
            EXPECT_FALSE(app::parseOptions({"--record", target, "--prefs-dir", prefs.path.string()}, error));
            EXPECT_NE(error.find("is the preference file"), std::string::npos) << error;
        }
        std::string error;
        // Another name in the same folder is accepted: the rule protects the one file, not the
        // whole preference folder.
        EXPECT_TRUE(app::parseOptions({"--record", (prefs.path / "run.vxrec").string(), "--prefs-dir",
                                       prefs.path.string()}, error)) << error;
    }
    std::string error;
    // Unlike the options refused above, these two say how to replay and not what was played, so
    // they go with a record.
    auto o = app::parseOptions({"--replay", "r", "--window", "--replay-anyway"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->replay, "r");
    EXPECT_TRUE(o->replayAnyway && o->window);
}

// ---- The state hash -------------------------------------------------------------

TEST(StateHash, SeesEveryBodyEveryFighterTheCoinsAndTheResult) {
    // Thirty frames take the match past its loaded state, so the comparison of the two worlds
    // covers simulation as well as loading.
    auto duel = [](vx::World& w) {
        EXPECT_TRUE(vx::loadSceneNow(w, "Duel"));
        w.advanceFrames(30);
    };
    vx::World a, b;
    vxtest::LogCapture log;
    duel(a);
    duel(b);
    const std::uint64_t base = app::stateHash(a);
    EXPECT_EQ(app::stateHash(b), base) << "the same run, the same hash";
    EXPECT_EQ(app::stateHash(b), base) << "hashing changes nothing";

    // Each body moved in turn by the smallest step its float allows, and put back.
    auto bodies = b.findObjectsOfType<vx::RigidBody>();
    // Without a lower bound, a search that found no bodies would let both loops below pass without
    // testing anything.
    ASSERT_GT(bodies.size(), 20u);
    for (vx::RigidBody* rb : bodies) {
        SCOPED_TRACE(rb->gameObject().name());
        const vx::Vec2 p = rb->position();
        // Moves x to the very next float; near 1.0 that is a step of about 1.2e-7. A hash over
        // rounded or printed positions would miss it.
        rb->setPosition({std::nextafter(p.x, 1e9f), p.y});
        EXPECT_NE(app::stateHash(b), base);
        rb->setPosition({p.x, std::nextafter(p.y, -1e9f)});
        EXPECT_NE(app::stateHash(b), base);
        rb->setPosition(p);
        // Stops the test if the old position did not come back exactly, since the bodies still to
        // come are compared with this same base.
        ASSERT_EQ(app::stateHash(b), base);
    }

    // Each body turned in turn by a thousandth of a degree (angles go through
    // radians, so they do not come back bit for bit: each turn is compared with
    // the state just before it).
    for (vx::RigidBody* rb : bodies) {
        SCOPED_TRACE(rb->gameObject().name());
        const std::uint64_t before = app::stateHash(b);
        rb->setRotation(rb->rotation() + 1e-3f);
        EXPECT_NE(app::stateHash(b), before);
    }
    // The turns are not undone, so base no longer applies and the changes below are measured from
    // this new value.
    const std::uint64_t turned = app::stateHash(b);

    // Health, damage, coins, stars and the result, each on its own.
    auto* enemy = b.findWithTag("Enemy")->getComponent<HealthScript>();
    // Called with true, an entry makes its change; with false, it takes it back. The flags go back
    // to false, not to a remembered value, so they have to be false at this point of the match.
    // The equality check in the loop would show it if they were not.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> changes = {
        {"damage", [&](bool on) { enemy->dame += on ? 1 : -1; }},
        {"health", [&](bool on) { enemy->health += on ? 1 : -1; }},
        {"death", [&](bool on) { enemy->deathed = on; }},
        {"coins", [&](bool on) { CurrencyManager::of(b)._coins += on ? 1 : -1; }},
        {"stars", [&](bool on) { CurrencyManager::of(b)._stars += on ? 1 : -1; }},
        {"win", [&](bool on) { BadLogic::of(b).win = on; }},
        {"lose", [&](bool on) { BadLogic::of(b).lose = on; }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change(true);
        EXPECT_NE(app::stateHash(b), turned);
        change(false);
        EXPECT_EQ(app::stateHash(b), turned);
    }
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list. The same pattern recurs in the tests below.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// ---- Recorded runs ----------------------------------------------------------------

// A headless autoplay match recorded and replayed through the program.
TEST(Replay, RecordedAutoplayMatchReplaysToTheSameHash) {
    vxtest::ScratchDir dir("replay-autoplay");
    {
        // The store is saved inside its own block before the program starts, because the program
        // is a separate run that reads the balance from disk.
        vx::Prefs p(dir.path);
        p.setInt("currency", 1234);
        ASSERT_TRUE(p.save());
    }
    std::set<std::string> hashes;
    for (const char* scene : {"Duel", "Brawl"}) {
        SCOPED_TRACE(scene);
        const std::string file = (dir.path / (std::string(scene) + ".vxrec")).string();
        // Read again for each scene, since the match before may have changed the balance in the
        // store both share. The record must hold the balance from before its own run.
        const int coins = vx::Prefs(dir.path).getInt("currency");
        int status = -1;
        const std::string rec = program(std::string("--headless --autoplay --seed 3 --scene ") + scene +
                                            " --prefs-dir " + dir.path.string() + " --record " + file,
                                        status);
        EXPECT_EQ(status, 0) << rec;
        const std::string hash = hashOf(rec, "recorded " + file);
        ASSERT_FALSE(hash.empty()) << rec;
        EXPECT_NE(rec.find("run scene=" + std::string(scene)), std::string::npos) << rec;
        std::string error;
        auto record = app::readRecord(file, error);
        ASSERT_TRUE(record) << error;
        EXPECT_TRUE(record->autoplay);
        EXPECT_EQ(std::get<int>(record->prefs.at("currency")), coins) << "the store as the run found it";
        hashes.insert(hash);

        // Neither scene, seed nor autoplay is passed: the options refuse them beside --replay, and
        // the record supplies them.
        const std::string rep = program("--replay " + file + " --prefs-dir " + dir.path.string(), status);
        EXPECT_EQ(status, 0) << rep;
        EXPECT_EQ(hashOf(rep, "replayed " + file), hash) << rep;
        EXPECT_NE(rep.find("recorded=" + hash), std::string::npos) << rep;
        // The same fight line.
        auto runLine = [](const std::string& out) { return out.substr(0, out.find('\n')); };
        // The first line of output describes the fight, so its outcome is compared as well as the
        // hash. The later lines differ by design, "recorded" against "replayed".
        EXPECT_EQ(runLine(rep), runLine(rec));
    }
    // The two scenes must end in different hashes. A hash that was constant would satisfy all the
    // comparisons above.
    EXPECT_EQ(hashes.size(), 2u);
}

// Keys, pointer, touches, pad, back key and scripted axes recorded headless
// and replayed in-process; without the keys the fight ends elsewhere.
TEST(Replay, EveryKindOfDeviceInputReplays) {
    vxtest::ScratchDir dir("replay-devices");
    InputScene scene;
    vxtest::LogCapture log;
    app::Options o;
    o.headless = true;
    o.frames = 200;
    o.assetDir = scene.assets();
    o.record = (dir.path / "devices.vxrec").string();
    // The setup adds the scripted devices to the world being recorded. Their last event is at
    // frame 140, so the 200 frames cover the whole script.
    app::RunResult rec = app::runHeadless(o, "Inputs", 5, scriptedDevices());
    ASSERT_TRUE(rec.stateHash);
    EXPECT_EQ(rec.recordFile, o.record);
    const std::string text = readAll(o.record);
    // Searches the raw text, which shows that each input was written as the item expected. The
    // hash comparison alone could not tell which kind of input was lost.
    for (const char* item : {" kd D", " ku D", " ga 0 0 -0.75", " pd 0 640.5 360.25", " pu 0 640.5 360.25",
                             " pd 1 100 100", " pm 1 130.5 90", " pu 1 131 90", " kd Escape", " bd 0 Back",
                             " s Horizontal2 0.3", " sx Horizontal2", " kd Right"})
        EXPECT_NE(text.find(item), std::string::npos) << item;

    std::string error;
    auto record = app::readRecord(o.record, error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->frameCount, 200);
    EXPECT_EQ(record->hash, *rec.stateHash);
    // Sets nothing but the asset folder. Scene, seed and frame count have to come from the record.
    app::Options ro;
    ro.assetDir = scene.assets();
    // No device setup is passed, so the events in the record are the sole source of input. With
    // the devices present as well, the input would arrive twice.
    app::RunResult rep = app::replayRecord(ro, *record);
    EXPECT_EQ(rep.frames, 200);
    ASSERT_TRUE(rep.stateHash);
    // Compared as text so that a failure prints the hashes in the same form as the program's
    // output and the record.
    EXPECT_EQ(app::hashText(*rep.stateHash), app::hashText(*rec.stateHash));

    std::optional<app::Record::Check> diverged;
    app::replayRecord(ro, *record, {}, &diverged);
    EXPECT_FALSE(diverged) << "every check met";
    // Three checks in 200 frames, with the first at frame 60, fit a check after 60, 120 and 180
    // frames.
    ASSERT_EQ(record->checks.size(), 3u);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();

    // The keys moved the fighter: a replay without them leaves the recording
    // by the first check, and --replay names that check's line.
    for (auto& f : record->frames)
        std::erase_if(f.events, [](const InputEvent& e) { return e.type == T::KeyDown || e.type == T::KeyUp; });
    // The record in memory keeps its old checks and final hash, so it now promises a state that
    // its events no longer produce.
    app::RunResult without = app::replayRecord(ro, *record, {}, &diverged);
    EXPECT_NE(*without.stateHash, *rec.stateHash);
    ASSERT_TRUE(diverged);
    // D is held from frame 2 to frame 40, so the body is already off course when the first check
    // comes.
    EXPECT_EQ(diverged->frame, 60);
    EXPECT_EQ(diverged->line, record->checks[0].line);

    std::string tampered = text;
    // Removes the 5 characters of the first key press and leaves the rest of its line, so line
    // numbers stay as they were and the check can still be found at its old line. The later
    // release of D remains in the record.
    tampered.replace(tampered.find(" kd D"), 5, "");
    app::Options bad;
    bad.assetDir = scene.assets();
    bad.replay = dir.write("tampered.vxrec", tampered).string();
    testing::internal::CaptureStdout();
    EXPECT_EQ(app::runReplay(bad), 1);
    testing::internal::GetCapturedStdout();
    // The log was empty before the in-process replays, so a count of one also shows that those
    // logged no error when they left the recording: they report through the out parameter.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].rfind(bad.replay + ":" + std::to_string(record->checks[0].line) +
                                      ": the replay left the recording by frame 60",
                                  0),
              0u)
        << log.errors[0];
}

// Pays 5 coins at frame 10, as a roster pays for a kill (reading the balance
// from the store first).
class PaysCoins : public vx::Service {
public:
    explicit PaysCoins(vx::World& w) : Service(w) {}
    void beginFrame() override {
        // The test for equality pays once, in frame 10, well inside the 20 frames that are run.
        if (world().time().frameCount() == 10) CurrencyManager::AddCoins(world(), 5);
    }
};

// The replay starts from the store as the recorded run found it, wherever it
// plays, and changes no one's store.
TEST(Replay, StartsFromTheRecordedStoreAndLeavesThePlayersStoreAlone) {
    vxtest::ScratchDir player("replay-store"), other("replay-other-store");
    for (auto* dir : {&player, &other}) {
        vx::Prefs p(dir->path);
        // The balances differ so that a replay that read the local store would start from 7 and
        // end in another hash, as the hash covers coins.
        p.setInt("currency", dir == &player ? 1234 : 7);
        ASSERT_TRUE(p.save());
    }
    vxtest::LogCapture log;
    // Given to the replay as well as to the recording. The payment is made by code in the world
    // and is not an input, so the record does not contain it.
    const app::WorldSetup pays = [](vx::World& w) { w.service<PaysCoins>(); };
    app::Options o;
    o.headless = true;
    o.frames = 20;
    o.prefsDir = player.path.string();
    o.record = (player.path / "coins.vxrec").string();
    app::RunResult rec = app::runHeadless(o, "Duel", 2, pays);
    // 1234 + 5 = 1239, so an ordinary recorded run still writes its earnings to the store.
    EXPECT_EQ(vx::Prefs(player.path).getInt("currency"), 1239) << "the recorded run saves as usual";

    std::string error;
    auto record = app::readRecord(o.record, error);
    ASSERT_TRUE(record) << error;
    app::Options ro;
    ro.prefsDir = other.path.string();
    // Taken after the recorded run has saved and before the replay starts, so any difference found
    // afterwards comes from the replay.
    const std::string before = readAll(player.path / "prefs.json"), otherBefore = readAll(other.path / "prefs.json");
    app::RunResult rep = app::replayRecord(ro, *record, pays);
    EXPECT_EQ(*rep.stateHash, *rec.stateHash);
    EXPECT_EQ(readAll(player.path / "prefs.json"), before);
    EXPECT_EQ(readAll(other.path / "prefs.json"), otherBefore);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// A record names its build: another build's record is refused unless asked.
TEST(Replay, AnotherBuildsRecordIsRefusedUnlessAnyway) {
    vxtest::ScratchDir dir("replay-build");
    app::Options o;
    o.headless = true;
    o.frames = 30;
    o.autoplay = true;
    o.record = (dir.path / "mine.vxrec").string();
    {
        vxtest::LogCapture log;
        app::runHeadless(o, "Duel", 1);
        ASSERT_TRUE(log.errors.empty()) << log.errors.front();
    }
    std::string text = readAll(o.record);
    const std::string line = "build " + std::string(app::buildIdentity()) + "\n";
    // The replacement below uses the position found without a test, so a missing line has to stop
    // the test here.
    ASSERT_NE(text.find(line), std::string::npos);
    text.replace(text.find(line), line.size(), "build vorlix-0.0.1 0123abcd Release GNU-11\n");
    const auto other = dir.write("other.vxrec", text);

    app::Options ro;
    ro.replay = other.string();
    {
        vxtest::LogCapture log;
        testing::internal::CaptureStdout();
        EXPECT_EQ(app::runReplay(ro), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing is played";
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(log.errors[0].rfind(other.string() + ":2: recorded by build \"vorlix-0.0.1 0123abcd", 0), 0u)
            << log.errors[0];
        EXPECT_NE(log.errors[0].find("--replay-anyway"), std::string::npos);
    }
    ro.replayAnyway = true;
    {
        vxtest::LogCapture log;
        testing::internal::CaptureStdout();
        // The record was really made by this build, so the replay reaches the recorded hash and
        // returns 0.
        EXPECT_EQ(app::runReplay(ro), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("replayed " + other.string() + " frames=30"), std::string::npos) << out;
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        // The mismatch is still reported when it is overridden, but as a single warning in place
        // of the error.
        EXPECT_EQ(log.warnings.size(), 1u);
    }
}

// Logs one error line at frame 20 of the run with the given seed.
class FaultAt : public vx::Service {
public:
    // Stands in for a failing run without touching the simulation: it writes a log line and
    // changes no state.
    explicit FaultAt(vx::World& w) : Service(w) {}
    void beginFrame() override {
        if (world().time().frameCount() == 20) vx::log::error("planted fault");
    }
};

// A batch keeps the record of each run that logged an error line, and only
// those, also when its runs play on several threads; the kept run replays.
TEST(Replay, BatchKeepsTheRecordsOfFailedRunsOnly) {
    vxtest::ScratchDir dir("keep-failed");
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    // More than the 20 frames after which the fault is logged, so the two failing runs do reach
    // it.
    o.frames = 60;
    o.runs = 6;
    o.keepFailed = (dir.path / "kept").string();
    // Seeds, not run indexes. Run i plays seed i + 1, so these are runs 1 and 4 of 0 to 5.
    const std::set<std::uint64_t> failing = {2, 5};
    // Filled by the result callback without a lock, so the test counts on runBatch making those
    // calls one at a time.
    std::map<int, app::RunResult> results;
    vxtest::LogCapture log;
    // Six runs on three threads, so runs overlap and an error has to be charged to the run that
    // logged it, not to whichever run happens to be active.
    app::runBatch(
        6, 3,
        [&](int i) {
            const std::uint64_t seed = 1 + static_cast<std::uint64_t>(i);
            // The setup refers to the local seed by reference, which holds because runHeadless
            // returns before the seed goes out of scope.
            return app::runHeadless(o, "Duel", seed, [&](vx::World& w) {
                if (failing.count(seed)) w.service<FaultAt>();
            });
        },
        [&](int i, const app::RunResult& r) { results[i] = r; });
    EXPECT_EQ(log.errors.size(), 2u);
    std::set<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(o.keepFailed))
        kept.insert(entry.path().filename().string());
    // Comparing the whole set of names catches a record left behind by a clean run as well as one
    // that is missing.
    EXPECT_EQ(kept, (std::set<std::string>{"Duel-seed2.vxrec", "Duel-seed5.vxrec"}));
    for (auto& [i, r] : results) {
        const bool failed = failing.count(1 + static_cast<std::uint64_t>(i)) > 0;
        EXPECT_EQ(r.kept, failed) << i;
        EXPECT_EQ(r.errors, failed ? 1 : 0) << i;
        // The line is empty for a run whose record was not kept, so a clean run adds nothing to
        // the output.
        EXPECT_EQ(app::recordingLine(r).empty(), !failed) << app::recordingLine(r);
    }
    // Index 1 is the run with seed 2, the first of the two failing ones.
    const app::RunResult& two = results[1];
    EXPECT_EQ(app::recordingLine(two), "kept " + (std::filesystem::path(o.keepFailed) / "Duel-seed2.vxrec").string() +
                                           " frames=60 hash=" + app::hashText(*two.stateHash) + " errors=1");
    std::string error;
    auto record = app::readRecord(two.recordFile, error);
    ASSERT_TRUE(record) << error;
    app::RunResult rep = app::replayRecord(app::Options{}, *record);
    // The replay does not install the fault, yet the hashes agree, because logging an error is not
    // part of the hashed state.
    EXPECT_EQ(*rep.stateHash, *two.stateHash);
}

// ---- In a window (run under Xvfb by the window_record test) --------------------------

bool needDisplay() {
    const char* d = std::getenv("DISPLAY");
    // A DISPLAY that is set but empty counts as no display.
    if (d && *d) return true;
    // With this variable set, a missing display fails the test and does not just skip it, so a
    // setup meant to provide one cannot pass by skipping. The failure does not end the function;
    // the caller still gets false and skips.
    if (std::getenv("VORLIX_REQUIRE_DISPLAY")) ADD_FAILURE() << "no display: run under xvfb-run";
    return false;
}

// The window on the real clock, driven by scripted devices: every frame's
// real time step is recorded, and the headless replay ends in the same state.
TEST(WindowRecord, ScriptedWindowRunReplaysHeadless) {
    if (!needDisplay()) GTEST_SKIP() << "no display";
    vxtest::ScratchDir dir("window-devices");
    InputScene scene;
    vxtest::LogCapture log;
    app::Options o;
    o.window = true;
    o.frames = 160;
    o.assetDir = scene.assets();
    o.record = (dir.path / "window.vxrec").string();
    app::RunResult rec = app::runWindow(o, "Inputs", 9, scriptedDevices());
    ASSERT_EQ(rec.frames, 160);
    ASSERT_TRUE(rec.stateHash);
    std::string error;
    auto record = app::readRecord(o.record, error);
    ASSERT_TRUE(record) << error;
    std::set<std::uint32_t> steps;
    for (const auto& f : record->frames)
        if (f.dt) steps.insert(std::bit_cast<std::uint32_t>(*f.dt));
    // A fixed step would leave a single bit pattern in the set. At least four different ones show
    // that measured times were written, and those are what the replay has to repeat exactly.
    EXPECT_GT(steps.size(), 3u) << "the real clock's steps are in the record";
    app::Options ro;
    ro.assetDir = scene.assets();
    // Neither the window nor the scripted devices are asked for, so the time steps and the input
    // both come from the record.
    app::RunResult rep = app::replayRecord(ro, *record);
    ASSERT_TRUE(rep.stateHash);
    EXPECT_EQ(app::hashText(*rep.stateHash), app::hashText(*rec.stateHash));
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// The program: an autoplay match recorded in the window replays to the same
// hash headless and in the window.
TEST(WindowRecord, WindowMatchReplaysHeadlessAndInTheWindow) {
    if (!needDisplay()) GTEST_SKIP() << "no display";
    vxtest::ScratchDir dir("window-match");
    const std::string file = (dir.path / "match.vxrec").string();
    int status = -1;
    // No seed is given here, so the replays depend on the run having written the seed it used into
    // the record.
    const std::string rec = program("--window --scene Brawl --autoplay --seconds 4 --prefs-dir " +
                                        dir.path.string() + " --record " + file,
                                    status);
    EXPECT_EQ(status, 0) << rec;
    const std::string hash = hashOf(rec, "recorded " + file);
    ASSERT_FALSE(hash.empty()) << rec;
    // The replays get no preference folder: the balance at the start comes from the record.
    const std::string headless = program("--headless --replay " + file, status);
    EXPECT_EQ(status, 0) << headless;
    EXPECT_EQ(hashOf(headless, "replayed "), hash) << headless;
    // Plays the same file a second time, now drawn in a window. The recorded steps have to replace
    // the real clock, or the hash would depend on how fast the machine draws.
    const std::string window = program("--window --replay " + file, status);
    EXPECT_EQ(status, 0) << window;
    EXPECT_EQ(hashOf(window, "replayed "), hash) << window;
}

}  // namespace
