// Test helpers: a capture of log lines, and a scratch folder that is removed
// again (also usable as a world's asset folder).
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace vxtest {

// Records error and warning lines while alive (and keeps stderr quiet unless
// asked not to); restores the previous sink at the end.
class LogCapture {
public:
    explicit LogCapture(bool quiet = true) : quiet_(quiet) {
        if (quiet_) vx::log::setQuiet(true);
        old_ = vx::log::setSink([this](vx::log::Level level, std::string_view line) {
            if (level == vx::log::Level::Error) errors.emplace_back(line);
            if (level == vx::log::Level::Warning) warnings.emplace_back(line);
        });
    }
    ~LogCapture() {
        vx::log::setSink(std::move(old_));
        if (quiet_) vx::log::setQuiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> errors;
    std::vector<std::string> warnings;

private:
    bool quiet_;
    vx::log::Sink old_;
};

// A fresh, empty folder under the temporary directory, unique per process
// and per instance; removed with everything in it at the end.
class ScratchDir {
public:
    explicit ScratchDir(std::string_view tag) {
        static std::atomic<int> serial{0};
        path = std::filesystem::temp_directory_path() /
               ("vorlix-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Writes `text` to `relative` (creating folders) and returns its path.
    std::filesystem::path write(const std::string& relative, std::string_view text) const {
        std::filesystem::path p = path / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return p;
    }
    // World options reading assets from this folder.
    vx::WorldOptions assets() const {
        vx::WorldOptions o;
        o.assetDir = path;
        return o;
    }

    std::filesystem::path path;
};

}  // namespace vxtest
