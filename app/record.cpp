/*
 * Writes and reads the text form of a recorded run: header lines, then frame lines mixed with
 * state-hash checks, then one end line. RecordWriter expects header first, then frame and check
 * calls, then end; it holds idle frames back as a count and writes them as one line. parseRecord
 * steps through the same parts in order, splitting a line with tokenize and taking its words
 * through Cursor. Both sides keep a running frame total, and the totals on check and end lines
 * must match on reading. The item words of RecordWriter::frame and parseFrame have to change
 * together.
 */
#include "app/record.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/state_hash.h"
#include "platform/core/json_file.h"
#include "vorlix_build_id.h"

namespace app {

const char* buildIdentity() { return VORLIX_BUILD_ID; }

namespace {

// First word of a record, followed by the format version. The reader wants it as a bare word and
// reports anything else as not being a record.
constexpr const char* kMagic = "vorlix-record";
// Far beyond any session (a day at 60 frames a second is 5.2 million), small
// enough that counts never overflow.
constexpr long kMaxFrames = kMaxRecordFrames;

// The order must be that of vx::GamepadButton: the writer uses the enum value as an index into
// this table, and parseFrame casts the index it finds back to the enum.
constexpr const char* kButtonNames[] = {"A",    "B",     "X",      "Y",        "Back",
                                        "Start", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
// Catches a button added to the enum without a name here, but not two names in the wrong order.
static_assert(std::size(kButtonNames) == static_cast<std::size_t>(vx::GamepadButton::Count));

std::string number(float v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, p);
}

// Decides whether a name can stand bare in a line. A space would split it into two tokens and an
// empty name would vanish, so "Mouse X" and "" are not plain and go out as JSON strings. The cast
// is needed because isalnum is undefined for negative char values.
bool plainName(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

// A name as a token: bare when it is plain, a JSON string otherwise.
std::string name(const std::string& s) { return plainName(s) ? s : nlohmann::json(s).dump(); }
// JSON escapes quotes and line breaks, so the text stays one token on one line. dump throws if the
// text is not valid UTF-8.
std::string quoted(const std::string& s) { return nlohmann::json(s).dump(); }

// ---- Reading ----------------------------------------------------------------

struct Token {
    std::string text;
    // Lets the parser tell the bare word f from the string "f"; both have the same text.
    bool quoted = false;
};

// Splits a line at spaces; a token that opens with '"' is a JSON string.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            // Looks for the closing quote, stepping over a backslash and the character after it
            // together. In "a\"b" the steps go from 1 to 2, then to 4 past the escaped quote, and
            // stop at 5. A backslash at the very end takes j beyond the line, so the test below is
            // >= and not ==.
            std::size_t j = i + 1;
            while (j < line.size() && line[j] != '"') j += line[j] == '\\' ? 2 : 1;
            if (j >= line.size()) return error = "a string is not closed", false;
            try {
                // The parser decodes the escapes and throws on a bad one; the catch turns that
                // into an ordinary error text.
                out.push_back({nlohmann::json::parse(line.substr(i, j + 1 - i)).get<std::string>(), true});
            } catch (const std::exception&) {
                return error = "bad string " + line.substr(i, j + 1 - i), false;
            }
            i = j + 1;
            if (i < line.size() && line[i] != ' ') return error = "a string runs into the next word", false;
            continue;
        }
        std::size_t j = line.find(' ', i);
        if (j == std::string::npos) j = line.size();
        // Spaces alone end a bare word; a quote in the middle of it or a tab is an ordinary
        // character here.
        out.push_back({line.substr(i, j - i), false});
        i = j;
    }
    return true;
}

// The whole token must be the number: "3.5" leaves ".5" unread and fails, and so does a value
// beyond the range of T.
template <class T>
bool parseInt(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// from_chars also accepts "inf" and "nan"; the isfinite test keeps them out of time steps,
// positions and axis values.
bool parseFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Reads the tokens of one line in turn; the first fault is kept.
class Cursor {
public:
    // Holds references to both arguments, so the tokens and the error text must outlive the
    // cursor, and the tokens must not be refilled while it is in use.
    Cursor(const std::vector<Token>& t, std::string& error) : t_(t), error_(error) {}
    bool more() const { return i_ < t_.size(); }
    // Gives the text without saying whether it was quoted; a caller that insists on a JSON string
    // looks at the token itself.
    bool word(std::string& out, const char* what) {
        if (!more()) return fail(std::string("expected ") + what + " at the end of the line");
        out = t_[i_++].text;
        return true;
    }
    template <class T>
    bool integer(T& out, const char* what) {
        std::string s;
        if (!word(s, what)) return false;
        if (!parseInt(s, out)) return fail(std::string("expected ") + what + ", got \"" + s + "\"");
        return true;
    }
    bool real(float& out, const char* what) {
        std::string s;
        if (!word(s, what)) return false;
        if (!parseFloat(s, out)) return fail(std::string("expected ") + what + " (a finite number), got \"" + s + "\"");
        return true;
    }
    // Called after the last expected word, so that surplus words on a line are an error and are
    // not dropped silently.
    bool done() {
        if (more()) return fail("unexpected \"" + t_[i_].text + "\"");
        return true;
    }
    // Returns false so that a reader can report and leave in one statement. A later call would
    // replace the message; callers chain their reads with ||, which stops at the first failure.
    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

private:
    const std::vector<Token>& t_;
    std::size_t i_ = 0;
    std::string& error_;
};

// Sixteen hex digits are exactly 64 bits, so the conversion cannot overflow. Shorter texts and
// uppercase digits are refused, which leaves one spelling for a hash.
bool readHash(const std::string& h, std::uint64_t& out) {
    if (h.size() != 16) return false;
    for (char ch : h)
        if (!std::isxdigit(static_cast<unsigned char>(ch)) || std::isupper(static_cast<unsigned char>(ch))) return false;
    return std::from_chars(h.data(), h.data() + h.size(), out, 16).ptr == h.data() + h.size();
}

bool parsePad(Cursor& c, int& pad) {
    if (!c.integer(pad, "a gamepad slot")) return false;
    if (pad < 0 || pad > 1) return c.fail("gamepad slot " + std::to_string(pad) + " (0 or 1)");
    return true;
}

// Expects the leading "f" to be consumed already and reads items up to the end of the line. Events
// keep their order on the line; a second dt or size replaces the first. On false the cursor holds
// the message and f may be partly filled.
bool parseFrame(Cursor& c, RecordFrame& f) {
    using T = vx::InputEvent::Type;
    std::string item;
    while (c.more()) {
        // The result can be ignored: the loop condition has just shown that a word is left.
        c.word(item, "an item");
        vx::InputEvent e;
        if (item == "dt") {
            float dt = 0;
            if (!c.real(dt, "a time step")) return false;
            if (dt < 0 || dt > 60) return c.fail("time step " + number(dt) + " out of range");
            f.dt = dt;
            continue;
        }
        if (item == "kd" || item == "ku") {
            std::string k;
            if (!c.word(k, "a key name")) return false;
            e.type = item == "kd" ? T::KeyDown : T::KeyUp;
            e.key = vx::keyFromName(k);
            // keyFromName answers Unknown for a name it does not know, but an event may also carry
            // that key itself. The literal word "Unknown" is therefore let through, and any other
            // name with this answer is an error.
            if (e.key == vx::Key::Unknown && k != "Unknown") return c.fail("unknown key \"" + k + "\"");
        } else if (item == "pd" || item == "pm" || item == "pu") {
            e.type = item == "pd" ? T::PointerDown : item == "pm" ? T::PointerMove : T::PointerUp;
            if (!c.integer(e.pointerId, "a pointer id") || !c.real(e.position.x, "a pointer x") ||
                !c.real(e.position.y, "a pointer y"))
                return false;
        } else if (item == "ga") {
            e.type = T::GamepadAxis;
            if (!parsePad(c, e.pad) || !c.integer(e.axis, "a stick axis")) return false;
            if (e.axis != 0 && e.axis != 1) return c.fail("stick axis " + std::to_string(e.axis) + " (0 or 1)");
            if (!c.real(e.value, "an axis value")) return false;
        } else if (item == "bd" || item == "bu") {
            e.type = item == "bd" ? T::GamepadButtonDown : T::GamepadButtonUp;
            std::string b;
            if (!parsePad(c, e.pad) || !c.word(b, "a button name")) return false;
            // The index found is the enum value: "X" is at 2 and becomes button 2. An index equal
            // to the table size means that no name matched.
            std::size_t i = 0;
            while (i < std::size(kButtonNames) && b != kButtonNames[i]) ++i;
            if (i == std::size(kButtonNames)) return c.fail("unknown gamepad button \"" + b + "\"");
            e.button = static_cast<vx::GamepadButton>(i);
        } else if (item == "gr") {
            e.type = T::GamepadRemoved;
            if (!parsePad(c, e.pad)) return false;
        } else if (item == "s" || item == "sx") {
            std::string axis;
            if (!c.word(axis, "an axis name")) return false;
            // "sx" leaves this empty, which is a different thing from "s" with the value 0; the
            // writer picks its word by the same difference.
            std::optional<float> v;
            if (item == "s") {
                float value = 0;
                if (!c.real(value, "an axis value")) return false;
                v = value;
            }
            f.scripted.emplace_back(axis, v);
            continue;
        } else if (item == "size") {
            int w = 0, h = 0;
            if (!c.integer(w, "a width") || !c.integer(h, "a height")) return false;
            if (w <= 0 || h <= 0 || w > 65536 || h > 65536) return c.fail("screen size out of range");
            f.screen = std::pair{w, h};
            continue;
        } else {
            return c.fail("unknown item \"" + item + "\"");
        }
        // Reached by input events alone; dt, size and the scripted axes fill their own fields and
        // continue before this line.
        f.events.push_back(e);
    }
    return true;
}

}  // namespace

// ---- Writing ----------------------------------------------------------------

void RecordWriter::header(const Record& r) {
    out_ << kMagic << ' ' << kRecordVersion << '\n';
    // The build goes out unquoted and takes the rest of the line, so it may contain spaces but no
    // line break, and the reader refuses an empty one.
    out_ << "build " << r.build << '\n';
    out_ << "scene " << quoted(r.scene) << '\n';
    out_ << "seed " << r.seed << '\n';
    out_ << "autoplay " << (r.autoplay ? 1 : 0) << '\n';
    out_ << "screen " << r.screenWidth << ' ' << r.screenHeight << '\n';
    // The type word keeps the variant's alternative: the float 1 prints as "1", just like the int,
    // and without the word it would come back as an int.
    for (const auto& [key, value] : r.prefs) {
        out_ << "pref ";
        if (const int* i = std::get_if<int>(&value)) out_ << "int " << quoted(key) << ' ' << *i;
        else if (const float* f = std::get_if<float>(&value)) out_ << "float " << quoted(key) << ' ' << number(*f);
        else out_ << "string " << quoted(key) << ' ' << quoted(std::get<std::string>(value));
        out_ << '\n';
    }
    out_ << "frames\n";
}

// Writes the idle frames held back so far: "f" for one, "f 3" for three, nothing for none. It must
// run before any other line that follows those frames, or the lines would swap places.
void RecordWriter::flushEmpty() {
    if (pendingEmpty_ == 1) out_ << "f\n";
    else if (pendingEmpty_ > 1) out_ << "f " << pendingEmpty_ << '\n';
    pendingEmpty_ = 0;
}

void RecordWriter::frame(const RecordFrame& f) {
    using T = vx::InputEvent::Type;
    // Counts idle frames at once, though their line may be written much later; check and end
    // therefore flush before they print this total.
    frames_ += f.repeat;
    if (f.empty()) {
        pendingEmpty_ += f.repeat;
        return;
    }
    flushEmpty();
    out_ << 'f';
    if (f.dt) out_ << " dt " << number(*f.dt);
    if (f.screen) out_ << " size " << f.screen->first << ' ' << f.screen->second;
    // Scripted axes come before the events because they live in a separate list; their order
    // relative to events is not kept.
    for (const auto& [axis, v] : f.scripted) {
        if (v) out_ << " s " << name(axis) << ' ' << number(*v);
        else out_ << " sx " << name(axis);
    }
    for (const vx::InputEvent& e : f.events) {
        // An event type without a case here would drop out of the record without a message; a new
        // one also needs an item word in parseFrame.
        switch (e.type) {
            case T::KeyDown: out_ << " kd " << vx::keyName(e.key); break;
            case T::KeyUp: out_ << " ku " << vx::keyName(e.key); break;
            case T::PointerDown:
            case T::PointerMove:
            case T::PointerUp:
                out_ << (e.type == T::PointerDown ? " pd " : e.type == T::PointerMove ? " pm " : " pu ") << e.pointerId
                     << ' ' << number(e.position.x) << ' ' << number(e.position.y);
                break;
            case T::GamepadAxis: out_ << " ga " << e.pad << ' ' << e.axis << ' ' << number(e.value); break;
            case T::GamepadButtonDown:
            case T::GamepadButtonUp:
                out_ << (e.type == T::GamepadButtonDown ? " bd " : " bu ") << e.pad << ' '
                     << kButtonNames[static_cast<std::size_t>(e.button)];
                break;
            case T::GamepadRemoved: out_ << " gr " << e.pad; break;
        }
    }
    out_ << '\n';
    // The content belongs to the first of the repeated frames and the rest follow as idle ones:
    // with repeat 4 the line is written once and 3 frames are held back. Plain assignment is
    // enough because flushEmpty has just set the count to zero.
    if (f.repeat > 1) pendingEmpty_ = f.repeat - 1;
}

void RecordWriter::check(std::uint64_t hash) {
    // Without this flush the check would stand before idle frames that it already counts. After
    // one written frame and three held back, the lines must read "f 3" and then "c 4" with the
    // hash, or the reader finds 1 frame where the check says 4.
    flushEmpty();
    out_ << "c " << frames_ << ' ' << hashText(hash) << '\n';
}

void RecordWriter::end(std::uint64_t hash) {
    // A second call does nothing. The reader accepts just one end line and refuses any words after
    // it, so no frame or check may follow.
    if (ended_) return;
    flushEmpty();
    out_ << "end " << frames_ << ' ' << hashText(hash) << '\n';
    out_.flush();
    ended_ = true;
}

// ---- Reading ----------------------------------------------------------------

std::optional<Record> parseRecord(std::istream& in, const std::string& file, std::string& error) {
    Record r;
    long lineNo = 0;
    // Captures lineNo by reference, so the message carries the line being read at the time of the
    // call, as in "run.vxrec:12: empty line".
    auto fail = [&](const std::string& what) {
        error = file + ":" + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    std::string line, why;
    std::vector<Token> tokens;
    std::set<std::string> seen;
    enum class Part { Magic, Header, Frames, End } part = Part::Magic;
    long frames = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A successful getline that also hit the end of the stream found no newline. The writer
        // ends its lines with one, so the last line is incomplete even if it happens to parse.
        if (in.eof()) return fail("the line is cut off (the record is truncated)");
        if (line.find('\0') != std::string::npos || line.find('\r') != std::string::npos)
            return fail(part == Part::Magic ? "not a vorlix record" : "stray control characters");
        if (!tokenize(line, tokens, why)) return fail(part == Part::Magic ? "not a vorlix record" : why);
        if (tokens.empty()) {
            // Blank lines are tolerated after the end line and nowhere else.
            if (part == Part::End) continue;
            return fail(part == Part::Magic ? "not a vorlix record" : "empty line");
        }
        Cursor c(tokens, why);
        const std::string& key = tokens[0].text;
        std::string word;
        // Steps over the line's key, so the branches below begin at the second word. It cannot
        // fail, since the token list is not empty.
        c.word(word, "");
        switch (part) {
            case Part::Magic: {
                int version = 0;
                if (key != kMagic || tokens[0].quoted) return fail("not a vorlix record");
                if (!c.integer(version, "the format version") || !c.done()) return fail(why);
                if (version != kRecordVersion)
                    return fail("record format version " + std::to_string(version) + "; this build reads version " +
                                std::to_string(kRecordVersion));
                part = Part::Header;
                break;
            }
            case Part::Header: {
                if (key == "frames") {
                    // The header lines may come in any order, so their presence is checked when
                    // this line closes the header. Preferences and autoplay are optional.
                    if (!c.done()) return fail(why);
                    for (const char* need : {"build", "scene", "seed", "screen"})
                        if (!seen.count(need)) return fail(std::string("the header has no \"") + need + "\" line");
                    part = Part::Frames;
                    break;
                }
                // pref lines are exempt because there is one for each key; their own check for
                // duplicates is on the preference name.
                if (key != "pref" && !seen.insert(key).second) return fail("a second \"" + key + "\" line");
                if (key == "build") {
                    // Taken from the raw line and not from the tokens, so that spaces inside
                    // survive: "build abc 12" gives "abc 12".
                    std::size_t at = line.find(' ');
                    r.build = at == std::string::npos ? "" : line.substr(at + 1);
                    if (r.build.empty()) return fail("the build line names no build");
                } else if (key == "scene") {
                    if (!c.word(r.scene, "a scene name") || !c.done()) return fail(why);
                    if (r.scene.empty()) return fail("empty scene name");
                    // A JSON string may carry "\u0000" and other control characters.
                    for (char ch : r.scene)
                        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
                            return fail("control character in the scene name");
                } else if (key == "seed") {
                    if (!c.integer(r.seed, "a seed") || !c.done()) return fail(why);
                } else if (key == "autoplay") {
                    int a = 0;
                    // "autoplay 2" reads without a fault in the cursor, so `why` is still empty
                    // and the message has to be supplied here.
                    if (!c.integer(a, "0 or 1") || !c.done() || (a != 0 && a != 1))
                        return fail(why.empty() ? "autoplay takes 0 or 1" : why);
                    r.autoplay = a == 1;
                } else if (key == "screen") {
                    if (!c.integer(r.screenWidth, "a width") || !c.integer(r.screenHeight, "a height") || !c.done())
                        return fail(why);
                    if (r.screenWidth <= 0 || r.screenHeight <= 0 || r.screenWidth > 65536 || r.screenHeight > 65536)
                        return fail("screen size out of range");
                } else if (key == "pref") {
                    std::string type, name;
                    if (!c.word(type, "a value type") || !c.word(name, "a key")) return fail(why);
                    // The positions are pref, type, key, value; the key is therefore token 2 and
                    // the value token 3.
                    if (tokens.size() < 3 || !tokens[2].quoted) return fail("a preference key is a JSON string");
                    if (r.prefs.count(name)) return fail("preference \"" + name + "\" twice");
                    if (type == "int") {
                        int v = 0;
                        if (!c.integer(v, "a whole number") || !c.done()) return fail(why);
                        r.prefs[name] = v;
                    } else if (type == "float") {
                        float v = 0;
                        if (!c.real(v, "a number") || !c.done()) return fail(why);
                        r.prefs[name] = v;
                    } else if (type == "string") {
                        std::string v;
                        // Asking for exactly four tokens also rules out surplus words, so no
                        // done() is needed and the read below cannot fail.
                        if (tokens.size() != 4 || !tokens[3].quoted) return fail("a preference string is a JSON string");
                        c.word(v, "");
                        r.prefs[name] = v;
                    } else {
                        return fail("unknown preference type \"" + type + "\"");
                    }
                } else {
                    return fail("unknown header line \"" + key + "\"");
                }
                break;
            }
            case Part::Frames: {
                if (key == "end") {
                    std::string h;
                    if (!c.integer(r.frameCount, "the frame count") || !c.word(h, "the state hash") || !c.done())
                        return fail(why);
                    // A frame line that was lost or doubled shows up here, even when the remaining
                    // lines are well formed.
                    if (r.frameCount != frames)
                        return fail("the end line counts " + std::to_string(r.frameCount) + " frames, the record holds " +
                                    std::to_string(frames));
                    if (!readHash(h, r.hash))
                        return fail("the state hash is not 16 hex digits: \"" + h + "\"");
                    part = Part::End;
                    break;
                }
                if (key == "c" && !tokens[0].quoted) {
                    Record::Check check;
                    check.line = lineNo;
                    std::string h;
                    if (!c.integer(check.frame, "the frame count") || !c.word(h, "the state hash") || !c.done())
                        return fail(why);
                    if (check.frame != frames)
                        return fail("the check is at frame " + std::to_string(check.frame) + ", the record holds " +
                                    std::to_string(frames) + " frames before it");
                    if (!readHash(h, check.hash)) return fail("the state hash is not 16 hex digits: \"" + h + "\"");
                    r.checks.push_back(check);
                    break;
                }
                if (key != "f" || tokens[0].quoted) return fail("expected a frame line (\"f ...\") or the end line");
                RecordFrame f;
                // No item word starts with a digit, so a digit after "f" means a count of idle
                // frames. Such a line carries nothing else: "f 3 kd A" fails in done().
                if (tokens.size() >= 2 && !tokens[1].quoted && !tokens[1].text.empty() &&
                    std::isdigit(static_cast<unsigned char>(tokens[1].text[0]))) {
                    if (!c.integer(f.repeat, "a frame count") || !c.done()) return fail(why);
                    if (f.repeat < 1 || f.repeat > kMaxFrames) return fail("frame count out of range");
                } else if (!parseFrame(c, f)) {
                    return fail(why);
                }
                // This also rules out a count line such as "f 3" at the start, since that form has
                // no place for a time step.
                if (frames == 0 && !f.dt) return fail("the first frame gives no time step (\"dt\")");
                // Written as a subtraction so that the sum is not formed before it is known to
                // fit; repeat is at most kMaxFrames here, so the difference is not negative.
                if (frames > kMaxFrames - f.repeat)
                    return fail("more than " + std::to_string(kMaxFrames) + " frames, the most a record holds");
                frames += f.repeat;
                r.frames.push_back(std::move(f));
                break;
            }
            case Part::End: return fail("more lines after the end line");
        }
    }
    if (in.bad()) return fail("read error");
    if (part == Part::Magic) {
        lineNo = 1;
        return fail("not a vorlix record (the file is empty)");
    }
    // Finds a record cut exactly between two lines, where the last line still has its newline and
    // the test in the loop sees nothing wrong.
    if (part != Part::End) return fail("the record stops before its end line (truncated)");
    return r;
}

// Loads the file in one piece, passing kMaxRecordBytes as the limit, and parses it from memory. A
// failure to read is reported with the path alone; faults in the text get the path and a line
// number from parseRecord.
std::optional<Record> readRecord(const std::filesystem::path& file, std::string& error) {
    std::string text, why;
    if (vx::files::readText(file, text, why, kMaxRecordBytes) != vx::files::ReadStatus::Ok) {
        error = file.string() + ": cannot open the record (" + why + ")";
        return std::nullopt;
    }
    std::istringstream in(std::move(text));
    return parseRecord(in, file.string(), error);
}

}  // namespace app
