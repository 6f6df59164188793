/*
 * Carries out a world's requests to the desktop through SDL and keeps a record of them in memory.
 * Vibrations, accepted addresses and shares are recorded whether or not there is a window; the SDL
 * calls are made only when the world is not headless. Screenshot paths take another route: they
 * queue up here until a caller takes the whole list. Time enters in two ways, the system clock for
 * the date and the world's real time for the age of a notice.
 */
#include "platform/device/device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/app_info.h"

namespace vx {

namespace {

// Strength (0..0xFFFF) and length of the one vibration the game asks for.
constexpr Uint16 kRumbleLow = 0x9000;
constexpr Uint16 kRumbleHigh = 0xC000;
constexpr Uint32 kRumbleMs = 200;

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool openableURL(std::string_view url) {
    const bool scheme = startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://") ||
                        startsWithNoCase(url, "mailto:");
    // The cast matters where char is signed: the bytes of a non-ASCII character would be negative
    // there and count as control characters.
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    return scheme && clean;
}

}  // namespace

Device::Device(World& world) : Service(world) {}

bool Device::window() const { return !world().options().headless; }

void Device::vibrate() {
    // Counted before the early return, so headless worlds and runs without controller support
    // still record the request.
    ++vibrations_;
    if (!window() || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    // Controllers are opened by the input service; only those are rumbled.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // `i` is a device index, but the lookup wants an instance id, hence the conversion. The
        // lookup gives null for a controller nobody has opened, and that one is skipped.
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i)))
            SDL_GameControllerRumble(pad, kRumbleLow, kRumbleHigh, kRumbleMs);
    }
}

bool Device::openURL(std::string_view url) {
    if (!openableURL(url)) {
        // The log line gets at most 200 bytes of the address, with control characters shown as
        // '?', so a line break in it cannot split the message.
        std::string shown(url.substr(0, 200));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        log::warning("device: refused to open \"" + shown + "\" (only http, https and mailto addresses)");
        return false;
    }
    // Stored first because a string_view need not end in a null character, while SDL_OpenURL needs
    // a C string. A failure on the desktop's side is only logged; the result still says the
    // address was accepted.
    openedURLs_.emplace_back(url);
    if (window() && SDL_OpenURL(openedURLs_.back().c_str()) != 0)
        log::warning("device: could not open " + openedURLs_.back() + ": " + SDL_GetError());
    return true;
}

std::string_view Device::appIdentifier() { return app_info::kIdentifier; }

std::string_view Device::productName() { return app_info::kProductName; }

LocalDate Device::localDate() const {
    if (dateOverride_) return *dateOverride_;
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become year 2024, month 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void Device::captureScreenshot(std::string path) {
    // With 16 paths waiting, a 17th request removes the first and is then appended, so the list
    // stays at 16.
    if (screenshots_.size() >= kMaxPendingScreenshots) {
        screenshots_.erase(screenshots_.begin());
        if (!warnedScreenshots_) {
            warnedScreenshots_ = true;
            log::warning("device: screenshot requests are not being taken; dropping the oldest");
        }
    }
    screenshots_.push_back(std::move(path));
}

std::vector<std::string> Device::takeScreenshotRequests() {
    std::vector<std::string> out;
    // The swap empties the waiting list, so a path is handed out once.
    out.swap(screenshots_);
    return out;
}

bool Device::createDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false without an error when the folder is already there, so its
    // return value is ignored and is_directory decides.
    if (!ec && std::filesystem::is_directory(path, ec)) return true;
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    log::warning("device: could not create the folder \"" + path + "\": " + ec.message());
    return false;
}

void Device::share(std::string subject, std::string text) {
    if (window() && SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
        log::warning(std::string("device: could not copy to the clipboard: ") + SDL_GetError());
    // The notice text must be built before `subject` is moved into the share record below.
    notice_ = Notice{subject.empty() ? "Copied to the clipboard" : subject + ": copied to the clipboard",
                     world().time().realtimeSinceStartup()};
    shares_.push_back({std::move(subject), std::move(text)});
}

std::optional<Device::Notice> Device::notice() const {
    // The limit itself is excluded: a notice raised at 10.0 is returned at 12.4 and no longer at
    // 12.5. An expired one stays stored until the next share replaces it.
    if (!notice_ || world().time().realtimeSinceStartup() - notice_->shownAt >= kNoticeSeconds) return std::nullopt;
    return notice_;
}

}  // namespace vx
