// A plain byte encoding for what a batch's worker process sends back: whole
// numbers and floating-point values as their bytes in this machine's order
// (both ends are the same program on the same machine), strings and vectors
// with their length first. A reader that runs short or meets a length larger
// than what is left stops and says so (ok() false); it never reads past its
// bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace app {

class WireWriter {
public:
    template <class T>
    void put(const T& value) {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void put(std::string_view s) {
        put(std::uint64_t(s.size()));
        bytes_.append(s);
    }
    void put(const std::string& s) { put(std::string_view(s)); }
    template <class T>
    void put(const std::vector<T>& values) {
        put(std::uint64_t(values.size()));
        for (const T& v : values) put(v);
    }
    // The same calls as WireReader's: one list of fields serves both ways.
    template <class T>
    void field(const T& value) {
        put(value);
    }
    template <class T>
    void field(const std::optional<T>& value) {
        put(value.has_value());
        put(value.value_or(T{}));
    }
    template <class T, class Each>
    void items(const std::vector<T>& values, Each each) {
        put(std::uint64_t(values.size()));
        for (const T& v : values) each(v);
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

class WireReader {
public:
    explicit WireReader(std::string_view bytes) : rest_(bytes) {}

    template <class T>
    void get(T& value) {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        if (!take(sizeof value)) return;
        std::memcpy(&value, rest_.data() - sizeof value, sizeof value);
    }
    void get(std::string& s) {
        std::uint64_t n = 0;
        get(n);
        if (!ok_ || n > rest_.size()) return fail();
        s.assign(rest_.substr(0, n));
        rest_.remove_prefix(n);
    }
    template <class T>
    void get(std::vector<T>& values) {
        std::uint64_t n = 0;
        get(n);
        // Each element takes at least one byte: a count beyond the bytes
        // left is a broken message, not a reason to allocate.
        if (!ok_ || n > rest_.size()) return fail();
        values.assign(n, T{});
        for (T& v : values) get(v);
    }
    template <class T>
    void field(T& value) {
        get(value);
    }
    template <class T>
    void field(std::optional<T>& value) {
        bool has = false;
        T v{};
        get(has);
        get(v);
        value = has ? std::optional<T>(v) : std::nullopt;
    }
    template <class T, class Each>
    void items(std::vector<T>& values, Each each) {
        std::uint64_t n = 0;
        get(n);
        if (!ok_ || n > rest_.size()) return fail();
        values.assign(n, T{});
        for (T& v : values) each(v);
    }
    bool ok() const { return ok_; }
    // Whether every byte was read (a message with bytes left over is broken too).
    bool done() const { return ok_ && rest_.empty(); }

private:
    bool take(std::size_t n) {
        if (!ok_ || rest_.size() < n) return fail(), false;
        rest_.remove_prefix(n);
        return true;
    }
    void fail() {
        ok_ = false;
        rest_ = {};
    }
    std::string_view rest_;
    bool ok_ = true;
};

}  // namespace app
