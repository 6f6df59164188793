// A capture aid: while `snap` is on (scene data, off by default) it writes a
// screenshot every 0.5 s of game time to "<folder>/<frame> shot.png", the
// frame counter zero-padded to four digits ("ScreenshotFolder/0120 shot.png").
// The folder (and any missing parents) is created at first activation.
#pragma once

#include <string>

#include "platform/core/component.h"

class Cmh : public vx::Component {
public:
    std::string folder = "ScreenshotFolder";
    // Not used.
    int frameRate = 1;
    bool snap = false;
    // Game seconds since the last capture.
    float timecheck = 0;

    // The file name of a capture at frame `frame`.
    static std::string shotName(const std::string& folder, std::uint64_t frame);

    void onStart() override;
    void onUpdate() override;
};
