#include "platform/audio/backend.h"

namespace vx::audio {

namespace {

// Every voice gets a channel number of its own so that the service's
// bookkeeping is the same as with a real device.
class NullBackend : public Backend {
public:
    const char* name() const override { return "null"; }
    int start(const std::shared_ptr<const AudioClip>&, bool, float) override {
        const int c = next_;
        next_ = (next_ + 1) & 0x3fffffff;
        return c;
    }
    void setVolume(int, float) override {}
    void pause(int) override {}
    void resume(int) override {}
    void stop(int) override {}
    void release(int) override {}

private:
    int next_ = 0;
};

}  // namespace

std::unique_ptr<Backend> makeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace vx::audio
