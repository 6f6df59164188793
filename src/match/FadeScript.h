// The full-screen fade of the match and menu scenes: an image whose alpha is
// ramped on real time (so it runs while the game is frozen), and a click
// blocker that swallows touches while a fade runs or the screen is dark.
//
//   loadIn(d)   dark to clear: alpha 255 at once, then every frame
//               trunc((d - t) / d * 255) while t < d; at t >= d alpha 0 and
//               the blocker is hidden.
//   loadOut(d)  clear to dark: alpha 0 at once, then trunc(t / d * 255)
//               while t < d; the blocker stays up (the caller loads another
//               scene next).
// The image is disabled while its alpha is 0 (a clear fade is not drawn).
// Starting one fade while the other runs replaces it at once.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {
class Image;
}

class FadeScript : public vx::Component {
public:
    // Full-screen touch blocker, shown while a fade runs or the screen is dark.
    vx::Ref<vx::GameObject> blockClick;
    // The full-screen image whose alpha is ramped.
    vx::Ref<vx::Image> img;
    // Seconds of real time into the current fade-in.
    float timer = 0;
    // Seconds of real time into the current fade-out.
    float timerII = 0;
    // Length of the current fade, seconds of real time.
    float timeMax = 0;
    // A fade-in (dark to clear) is running.
    bool isLoadIn = false;
    // A fade-out (clear to dark) is running.
    bool isLoadOut = false;
    // True after loadIn, false after loadOut.
    bool isPlay = false;
    // The fade colour (scene data).
    vx::Color32 colorNormal{0, 0, 0, 255};
    // The colour applied: colorNormal with the current alpha byte.
    vx::Color32 colorTemp{0, 0, 0, 255};

    // Starts a fade from dark to clear over `duration` seconds of real time.
    void loadIn(float duration);
    // Starts a fade from clear to dark over `duration` seconds of real time.
    void loadOut(float duration);
    // colorTemp's alpha <- value; the image takes colorTemp (and is disabled at 0).
    void setAlpha(std::uint8_t value);
    // Hides the click blocker.
    void offblock();

    void onCreate() override;
    void onUpdate() override;
};
