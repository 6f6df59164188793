// Device services of a world: vibration, quitting, opening a URL, the app's
// identity, the local date, screenshots, folders and sharing.
// Reach it with world.service<vx::Device>(). Random numbers are world.random().
//
// In a window world the calls reach the desktop through SDL; in a headless
// world (WorldOptions::headless) nothing leaves the process. Either way every
// call is recorded, so tests can see what the game asked for.
//
// For the rest of the runtime:
//   the runner    polls quitRequested() after each frame and ends the run;
//   the renderer  calls takeScreenshotRequests() once a frame, after drawing,
//                 and writes that frame as a PNG to each path it got;
//   the UI        shows notice() (text and the real time it was raised) for
//                 kNoticeSeconds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/service.h"

namespace vx {

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    bool operator==(const LocalDate&) const = default;
};

class Device : public Service {
public:
    explicit Device(World& world);

    // --- Vibration -------------------------------------------------------------
    // One short vibration: a rumble of every open game controller (window
    // worlds); nothing else on the desktop.
    void vibrate();
    int vibrationCount() const { return vibrations_; }

    // --- Quitting ----------------------------------------------------------------
    // Asks the runner to end the program after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // The program can end itself: not in a browser, where ending the run
    // would leave the page standing on its last frame (the game offers no
    // quit there). Tests set it to play either.
    bool canQuit() const { return canQuit_; }
    void setCanQuit(bool can) { canQuit_ = can; }

    // --- URLs --------------------------------------------------------------------
    // Opens `url` in the desktop's browser (window worlds). Only http, https
    // and mailto addresses are opened; anything else is refused with a
    // warning and returns false. The address goes to SDL_OpenURL as one
    // argument, never through a shell.
    bool openURL(std::string_view url);
    // Every address opened (not the refused ones), oldest first.
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    // --- The app's identity --------------------------------------------------------
    static std::string_view appIdentifier();
    static std::string_view productName();

    // --- Date ----------------------------------------------------------------------
    // Today on the local clock, or the override when one is set.
    LocalDate localDate() const;
    // Makes localDate() return `date` (nullopt: the clock again). For tests
    // and for checking calendar features.
    void setDateOverride(std::optional<LocalDate> date) { dateOverride_ = date; }

    // --- Screenshots -----------------------------------------------------------------
    // Asks for the next rendered frame to be written as a PNG at `path`
    // (relative paths are taken from the working folder). The folder must
    // exist. At most kMaxPendingScreenshots requests wait; beyond that the
    // oldest is dropped (one warning per world).
    void captureScreenshot(std::string path);
    static constexpr std::size_t kMaxPendingScreenshots = 16;
    bool screenshotPending() const { return !screenshots_.empty(); }
    // For the renderer: the paths requested since the last call, oldest first.
    std::vector<std::string> takeScreenshotRequests();

    // --- Folders ---------------------------------------------------------------------
    // Creates the folder and any missing parents. True when it exists after
    // the call; otherwise a warning line names the folder and the reason.
    bool createDirectory(const std::string& path);

    // --- Sharing ---------------------------------------------------------------------
    // The desktop's share: copies `text` to the clipboard (window worlds) and
    // raises a short notice saying so.
    void share(std::string subject, std::string text);
    struct ShareRecord {
        std::string subject;
        std::string text;
    };
    // Every share, oldest first.
    const std::vector<ShareRecord>& shares() const { return shares_; }

    struct Notice {
        std::string text;
        // Time::realtimeSinceStartup when it was raised.
        double shownAt = 0;
    };
    static constexpr double kNoticeSeconds = 2.5;
    // The last notice while it is still to be shown (kNoticeSeconds of real
    // time), else nullopt.
    std::optional<Notice> notice() const;

private:
    bool window() const;

    int vibrations_ = 0;
    bool quitRequested_ = false;
#ifdef __EMSCRIPTEN__
    bool canQuit_ = false;
#else
    bool canQuit_ = true;
#endif
    std::vector<std::string> openedURLs_;
    std::optional<LocalDate> dateOverride_;
    std::vector<std::string> screenshots_;
    bool warnedScreenshots_ = false;
    std::vector<ShareRecord> shares_;
    std::optional<Notice> notice_;
};

}  // namespace vx
