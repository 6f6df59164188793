#include "platform/core/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace vx::files {

namespace {
std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }
}  // namespace

ReadStatus readText(const std::filesystem::path& path, std::string& out, std::string& why, std::size_t limit) {
    out.clear();
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for
    // a writer. It changes nothing for a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        why = errnoText(err);
        return err == ENOENT || err == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = errnoText(errno);
        ::close(fd);
        return ReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        why = S_ISDIR(st.st_mode) ? "a folder, not a regular file" : "not a regular file";
        return ReadStatus::NotAFile;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        ::close(fd);
        why = "larger than " + std::to_string(limit) + " bytes";
        return ReadStatus::TooLarge;
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            // The file may grow while it is read.
            if (out.size() + static_cast<std::size_t>(n) > limit) {
                ::close(fd);
                out.clear();
                why = "larger than " + std::to_string(limit) + " bytes";
                return ReadStatus::TooLarge;
            }
            out.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            why = errnoText(errno);
            ::close(fd);
            out.clear();
            return ReadStatus::Failed;
        }
    }
    ::close(fd);
    return ReadStatus::Ok;
}

bool parseJson(std::string_view text, nlohmann::json& out, std::string& error) {
    using nlohmann::json;
    // The parser builds the tree without recursing; the callback keeps it
    // within the limit: an array or object at depth kMaxJsonDepth (the root
    // is depth 0) keeps none of its contents and becomes a marker (binary
    // data, which JSON text cannot hold) that reads as a bad value.
    auto limit = [](int depth, json::parse_event_t event, json& parsed) {
        if (depth > kMaxJsonDepth) return false;
        if (depth == kMaxJsonDepth &&
            (event == json::parse_event_t::object_end || event == json::parse_event_t::array_end))
            parsed = json::binary({});
        return true;
    };
    try {
        out = json::parse(text.begin(), text.end(), limit);
        return true;
    } catch (const json::exception& e) {
        // parse_error, and out_of_range for numbers beyond double's range.
        error = std::string("malformed JSON: ") + e.what();
        out = nullptr;
        return false;
    }
}

bool readJson(const std::filesystem::path& path, nlohmann::json& out, std::string& error, ReadStatus* status) {
    std::string text, why;
    const ReadStatus s = readText(path, text, why);
    if (status) *status = s;
    if (s != ReadStatus::Ok) {
        error = s == ReadStatus::Missing ? "no such file" : why;
        out = nullptr;
        return false;
    }
    return parseJson(text, out, error);
}

bool wholeNumber(const nlohmann::json& j, long long lo, long long hi, long long& out) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (hi < 0 || u > static_cast<std::uint64_t>(hi) || static_cast<long long>(u) < lo) return false;
        out = static_cast<long long>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    const auto i = j.get<std::int64_t>();
    if (i < lo || i > hi) return false;
    out = i;
    return true;
}

std::string excerpt(const nlohmann::json& j, std::size_t maxChars) {
    if (isTooDeep(j)) return "a value nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    if (j.is_array()) return "an array of " + std::to_string(j.size()) + (j.size() == 1 ? " value" : " values");
    if (j.is_object()) return "an object of " + std::to_string(j.size()) + (j.size() == 1 ? " member" : " members");
    std::string text;
    if (j.is_string()) {
        // Quote a bounded prefix only: the whole string may be megabytes.
        const auto& s = j.get_ref<const std::string&>();
        text = nlohmann::json(s.substr(0, maxChars)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (s.size() > maxChars) text.insert(text.size() - 1, "...");
        return text;
    }
    text = j.dump();
    if (text.size() > maxChars) text = text.substr(0, maxChars) + "...";
    return text;
}

}  // namespace vx::files
