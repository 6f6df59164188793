#include "platform/prefs/prefs.h"

#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

#include <SDL.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// File layout:
//   {"version": 1,
//    "values":  {"<key>": {"int": 5} | {"float": 1.5} | {"string": "x"}, ...},
//    "rawKeys": {"<hex of key bytes>": <same entry>, ...}}
//
// JSON text must be UTF-8, but keys and strings are arbitrary bytes. Strings
// that are not valid UTF-8 are stored as {"bytes": "<hex>"}, and entries whose
// key is not valid UTF-8 go to "rawKeys" under the hex of the key, so every
// value survives a save and load unchanged. Floats are written as the shortest
// decimal that reads back as the same double, and a float widened to double is
// exact, so they round-trip bit for bit; the non-finite ones are written as
// "nan", "inf" and "-inf" because JSON has no numbers for them.

namespace vx {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Value = std::variant<int, float, std::string>;
using ValueMap = std::map<std::string, Value, std::less<>>;

constexpr int kFormatVersion = 1;
constexpr const char* kFileName = "prefs.json";

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    std::string s = p.native();
    s += suffix;
    return fs::path(std::move(s));
}

fs::path tmpPath(const fs::path& file) { return withSuffix(file, ".tmp"); }

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above
// U+10FFFF. Anything this accepts, the JSON writer and parser accept too.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07u;
        } else {
            return false;
        }
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
        i += len;
    }
    return true;
}

std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out += digits[c >> 4];
        out += digits[c & 0x0F];
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) throw std::runtime_error("odd-length hex text");
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]);
        const int lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) throw std::runtime_error("bad hex digit");
        out += static_cast<char>((hi << 4) | lo);
    }
    return out;
}

json encodeValue(const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return json{{"int", *i}};
    if (const float* f = std::get_if<float>(&value)) {
        if (std::isnan(*f)) return json{{"float", "nan"}};
        if (std::isinf(*f)) return json{{"float", *f > 0 ? "inf" : "-inf"}};
        return json{{"float", static_cast<double>(*f)}};
    }
    const std::string& s = std::get<std::string>(value);
    if (validUtf8(s)) return json{{"string", s}};
    return json{{"bytes", toHex(s)}};
}

json encode(const ValueMap& values) {
    json root = json::object();
    root["version"] = kFormatVersion;
    json& plain = root["values"] = json::object();
    json raw = json::object();
    for (const auto& [key, value] : values) {
        if (validUtf8(key))
            plain[key] = encodeValue(value);
        else
            raw[toHex(key)] = encodeValue(value);
    }
    if (!raw.empty()) root["rawKeys"] = std::move(raw);
    return root;
}

[[noreturn]] void badShape(const std::string& what) { throw std::runtime_error("unexpected content: " + what); }

Value decodeValue(const json& entry) {
    if (!entry.is_object() || entry.size() != 1) badShape("an entry is not an object with one member");
    const auto it = entry.begin();
    const std::string& type = it.key();
    const json& v = it.value();
    if (type == "int") {
        if (v.is_number_unsigned()) {
            if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) badShape("int out of range");
            return static_cast<int>(v.get<std::uint64_t>());
        }
        if (!v.is_number_integer()) badShape("int is not an integer");
        const auto n = v.get<std::int64_t>();
        if (n < INT_MIN || n > INT_MAX) badShape("int out of range");
        return static_cast<int>(n);
    }
    if (type == "float") {
        if (v.is_string()) {
            const auto& s = v.get_ref<const std::string&>();
            if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
            if (s == "inf") return std::numeric_limits<float>::infinity();
            if (s == "-inf") return -std::numeric_limits<float>::infinity();
            badShape("float text is not nan, inf or -inf");
        }
        if (!v.is_number()) badShape("float is not a number");
        const double d = v.get<double>();
        if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) badShape("float out of range");
        return static_cast<float>(d);
    }
    if (type == "string") {
        if (!v.is_string()) badShape("string is not a string");
        return v.get<std::string>();
    }
    if (type == "bytes") {
        if (!v.is_string()) badShape("bytes is not a string");
        return fromHex(v.get_ref<const std::string&>());
    }
    badShape("unknown value type");
}

ValueMap decode(const json& root) {
    if (!root.is_object()) badShape("top level is not an object");
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() != kFormatVersion)
        badShape("missing or unsupported version");
    const auto plain = root.find("values");
    if (plain == root.end() || !plain->is_object()) badShape("missing values object");
    ValueMap values;
    for (const auto& [key, entry] : plain->items()) values.emplace(key, decodeValue(entry));
    const auto raw = root.find("rawKeys");
    if (raw != root.end()) {
        if (!raw->is_object()) badShape("rawKeys is not an object");
        for (const auto& [hexKey, entry] : raw->items()) {
            if (!values.emplace(fromHex(hexKey), decodeValue(entry)).second) badShape("duplicate key");
        }
    }
    return values;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Moves `from` to `to` unless `to` exists. Returns 0, or the errno
// (EEXIST when `to` is taken).
int renameNoReplace(const fs::path& from, const fs::path& to) {
#ifndef __EMSCRIPTEN__  // the browser's file system has no renameat2 (and one thread)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // The file system cannot refuse to replace; check first instead.
    std::error_code ec;
    if (fs::exists(to, ec) || ec) return ec ? ec.value() : EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// In the browser the store's folder is an IndexedDB mount (web/prefs.js):
// the files live in memory until the page copies the folder to IndexedDB,
// in one transaction, so the stored copy too is the old or the new file.
#ifdef __EMSCRIPTEN__
EM_JS(void, persistFolder, (), {
    if (Module.vorlixPersist) Module.vorlixPersist();
});
#else
void persistFolder() {}
#endif

}  // namespace

Prefs::Prefs(std::filesystem::path dir, Access access)
    : file_((dir.empty() ? defaultDir() : std::move(dir)) / kFileName), access_(access) {
    load();
}

PrefsService::PrefsService(World& world)
    : Service(world),
      store_(world.options().prefsDir, world.options().writePrefs ? Prefs::Access::ReadWrite : Prefs::Access::ReadOnly) {}

Prefs::~Prefs() {
    if (!dirty_ || readOnly()) return;
    try {
        save();
    } catch (...) {
        // Nothing can be reported from here; save() logs its own failures.
    }
}

// A file that cannot be parsed is kept aside as "<file>.corrupt" and the store
// starts empty. A file that is there but cannot be read at all (no
// permission, an I/O error, not a regular file: a folder, a named pipe) is
// never replaced: the store starts empty and read-only, and says so in one
// error line. So does an unparseable file that cannot be moved aside.
void Prefs::load() {
    // A temporary file is only ever the unfinished half of a save that did not
    // reach its rename, so the real file holds the last complete state.
    std::error_code ec;
    if (!readOnly()) fs::remove(tmpPath(file_), ec);

    std::string text, why;
    const files::ReadStatus status = files::readText(file_, text, why);
    // No file (or no folder yet) is an empty store; the folder is made on save.
    if (status == files::ReadStatus::Missing) return;
    if (status == files::ReadStatus::NotAFile || status == files::ReadStatus::Failed) {
        // The file is there but out of reach (no permission, an I/O error, a
        // pipe or a folder in its place): it may well hold the player's coins
        // and unlocks, so the store opens read-only and nothing is written
        // over it in this run.
        log::error("prefs: cannot read " + file_.string() + ": " + why +
                   (readOnly() ? "; starting empty" : "; starting empty and read-only (nothing is saved over it)"));
        access_ = Access::ReadOnly;
        return;
    }

    std::string reason;
    try {
        if (status == files::ReadStatus::TooLarge) throw std::runtime_error(why);
        json root;
        if (!files::parseJson(text, root, reason)) throw std::runtime_error(reason);
        values_ = decode(root);
        return;
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (readOnly()) {
        log::error("prefs: " + file_.string() + " is unreadable (" + reason + "); starting empty");
        return;
    }

    // Keep the unreadable file for inspection under the first free name.
    fs::path kept;
    int err = EEXIST;
    for (int n = 0; n < 1000 && err == EEXIST; ++n) {
        kept = withSuffix(file_, n == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(n));
        err = renameNoReplace(file_, kept);
    }
    if (err == 0) {
        log::error("prefs: " + file_.string() + " is unreadable (" + reason + "); kept as " + kept.string() +
                   ", starting empty");
        persistFolder();
    } else {
        // Saving now would destroy the only copy: leave it where it is.
        log::error("prefs: " + file_.string() + " is unreadable (" + reason + ") and could not be moved aside (" +
                   errnoText(err) + "); starting empty and read-only (nothing is saved over it)");
        access_ = Access::ReadOnly;
    }
}

bool Prefs::save() {
    if (readOnly()) return true;
    const auto fail = [this](const std::string& what) {
        log::error("prefs: cannot save " + file_.string() + ": " + what);
        return false;
    };

    std::string text;
    try {
        text = encode(values_).dump(2);
        text += '\n';
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    const fs::path dir = file_.parent_path();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (ec) return fail("cannot create folder: " + ec.message());

    const fs::path tmp = tmpPath(file_);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp.string() + ": " + errnoText(errno));
    bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    int err = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        err = errno;
    }
    if (!written) {
        ::unlink(tmp.c_str());
        return fail("cannot write " + tmp.string() + ": " + errnoText(err));
    }
    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace the file: " + errnoText(err));
    }

    // The rename is only durable once the folder entry is on disk.
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return fail("written, but cannot open the folder to flush it: " + errnoText(errno));
    // Some file systems cannot flush a folder (EINVAL); there is nothing more to do there.
    const bool synced = ::fsync(dfd) == 0 || errno == EINVAL;
    err = errno;
    ::close(dfd);
    if (!synced) return fail("written, but the folder could not be flushed: " + errnoText(err));

    persistFolder();
    dirty_ = false;
    return true;
}

std::filesystem::path Prefs::defaultDir() {
#ifndef __EMSCRIPTEN__
    // The XDG rules ignore an empty or relative XDG_DATA_HOME; SDL would put
    // the store under "/" (or the working folder). Use the default folder
    // SDL picks when the variable is unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] != '/') {
        const char* home = std::getenv("HOME");
        if (home != nullptr && home[0] == '/') return fs::path(home) / ".local" / "share" / "Vorlix" / "vorlix";
    }
#endif
    if (char* pref = SDL_GetPrefPath("Vorlix", "vorlix")) {
        std::string s(pref);
        SDL_free(pref);
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return fs::path(std::move(s));
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return fs::path(home) / ".local" / "share" / "vorlix";
    log::warning("prefs: no preference folder and no HOME; using ./vorlix");
    return fs::path("vorlix");
}

int Prefs::getInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Prefs::getFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(defaultValue);
}

// Setting a key to the value (and type) it already holds is not a change, so
// it does not make the store dirty. Floats compare by bits so that NaN equals
// itself and 0.0 differs from -0.0.
void Prefs::setInt(std::string_view key, int value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const int* v = std::get_if<int>(&it->second); v && *v == value) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    dirty_ = true;
}

void Prefs::setFloat(std::string_view key, float value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const float* v = std::get_if<float>(&it->second);
            v && std::bit_cast<std::uint32_t>(*v) == std::bit_cast<std::uint32_t>(value))
            return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    dirty_ = true;
}

void Prefs::setString(std::string_view key, std::string_view value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second); v && *v == value) return;
        it->second = std::string(value);
    } else {
        values_.emplace(std::string(key), std::string(value));
    }
    dirty_ = true;
}

bool Prefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void Prefs::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

}  // namespace vx
