// Reading the game's own files: one path for every file the game reads
// (scenes, templates, settings, recipes, the preference store, records).
//
// readText refuses what is not a regular file (a named pipe, a device or a
// folder would block the open or never end) and a file larger than its
// limit, without blocking on the open. parseJson is the only JSON parser of
// the game: it cuts off arrays and objects nested deeper than kMaxJsonDepth
// (the cut piece becomes a marker that reads as a bad value, see
// isTooDeep), so neither parsing nor destroying the result can exhaust the
// stack. Error messages quote values through excerpt, which never walks
// into a value and never grows past its length.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vx::files {

// Arrays and objects nest at most this deep, the outermost being level 1.
inline constexpr int kMaxJsonDepth = 128;
// The largest file read whole (scenes, templates, settings, the store).
inline constexpr std::size_t kMaxTextBytes = std::size_t{64} << 20;

enum class ReadStatus {
    Ok,
    Missing,    // no such file (or a folder on the way is missing)
    NotAFile,   // a folder, a named pipe, a device, a socket
    TooLarge,   // longer than the limit
    Failed,     // the system refused (permission, I/O error); `why` says which
};

// Reads the whole of `path` into `out`. On anything but Ok, `why` is a short
// reason ("not a regular file", "Permission denied", ...).
ReadStatus readText(const std::filesystem::path& path, std::string& out, std::string& why,
                    std::size_t limit = kMaxTextBytes);

// Parses JSON text within kMaxJsonDepth. False, with `error` set to
// "malformed JSON: ...", when the text is not JSON.
bool parseJson(std::string_view text, nlohmann::json& out, std::string& error);

// Reads and parses a file. False with `error` set ("no such file", "not a
// regular file", "malformed JSON: ..."); `status` (if given) tells a
// missing file from the other failures.
bool readJson(const std::filesystem::path& path, nlohmann::json& out, std::string& error,
              ReadStatus* status = nullptr);

// A JSON integer within [lo, hi] (an unsigned one above the int64 range
// is out of it, not wrapped); false for anything else.
bool wholeNumber(const nlohmann::json& j, long long lo, long long hi, long long& out);

// True for the marker parseJson leaves where it cut off deeper nesting.
inline bool isTooDeep(const nlohmann::json& j) { return j.is_binary(); }

// A short quote of `j` for an error line: a number, true/false/null or a
// string (cut at `maxChars` with "..."), or only the kind and size of an
// array or object.
std::string excerpt(const nlohmann::json& j, std::size_t maxChars = 60);

}  // namespace vx::files
