// The preference store: integers, floats and strings by key, kept in one file
// in the user's data folder.
//
// Reads of a missing key give the defaults 0, 0.0 and "". A key holds one value
// of one type; setting it with another type replaces it. Keys and strings may
// hold any characters (quotes, newlines, UTF-8).
//
// save() is durable and atomic: the content is written to a temporary file in
// the same folder, flushed to disk, and renamed over the old file (then the
// folder is flushed), so a crash at any instant leaves the old or the new
// content, never a torn file. A file that cannot be parsed is kept aside as
// "<file>.corrupt", one error line is logged, and the store starts empty.
//
// A store opened with Access::ReadOnly reads the file as found and never
// changes anything on disk (no save, no leftover clean-up, no corrupt file
// moved aside): several of them may read one file at once, as the runs of a
// parallel headless batch do.
//
// A world's store is a service: world.service<PrefsService>().store() opens
// WorldOptions::prefsDir on first use and saves when the world ends.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/service.h"

namespace vx {

class Prefs {
public:
    enum class Access { ReadWrite, ReadOnly };
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    // Opens (or prepares) the store file `dir`/prefs.json. An empty `dir`
    // means the per-user preference folder of the platform.
    explicit Prefs(std::filesystem::path dir = {}, Access access = Access::ReadWrite);
    // Writes unsaved changes.
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    // Every key with its value, in key order.
    const Values& values() const { return values_; }
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the store to disk now. Returns false (and logs one error line)
    // when the file could not be written; the old file is then untouched.
    // A read-only store keeps its changes in memory and returns true.
    bool save();
    bool readOnly() const { return access_ == Access::ReadOnly; }
    bool dirty() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

    // The platform's per-user preference folder for this game.
    static std::filesystem::path defaultDir();

private:
    void load();
    std::filesystem::path file_;
    Access access_ = Access::ReadWrite;
    Values values_;
    bool dirty_ = false;
};

// The world's preference store (the folder is WorldOptions::prefsDir).
class PrefsService : public Service {
public:
    explicit PrefsService(World& world);
    Prefs& store() { return store_; }

private:
    Prefs store_;
};

}  // namespace vx
