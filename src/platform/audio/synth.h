// Sounds built from code: tones and noise shaped by an envelope, with an
// optional pitch sweep and low-pass, mixed into a buffer; and the game's
// named clips ("synth:<name>"), each a short recipe over these pieces.
//
//   hit          short noise burst with a low thump             ~0.17 s
//   damage       lower, longer thud                             ~0.38 s
//   death        falling sweep                                  ~1.1 s
//   beep         countdown beep                                 0.2 s
//   beep_go      the higher, longer "GO!" beep                  0.5 s
//   countdown    beep at 0, 1, 2 s and the "GO!" beep at 3 s    3.5 s
//   tap          soft click for interface buttons               ~0.04 s
//   music_calm   loop: slow major chords, soft kick and hat     16 beats at 84 bpm
//   music_fight  loop: minor stabs, bass, four-on-the-floor     32 beats at 132 bpm
//   music_boss   loop: dark chords, saw bass, heavy drums       32 beats at 100 bpm
// Music loops are seamless: what rings past the end is folded onto the start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct AudioClip;

namespace synth {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Attack, decay and release in seconds; sustain is a level in 0..1.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.1f;
};

// Gain of the envelope `t` seconds into a note held for `hold` seconds (the
// release starts at `hold`, from whatever level the note had reached).
float envelopeAt(const Envelope& env, float t, float hold);

struct Note {
    Wave wave = Wave::Sine;
    float start = 0;       // seconds into the buffer
    float hold = 0.1f;     // seconds before the release begins
    float freq = 440;      // Hz at the start
    float freqEnd = 0;     // Hz at the end of the note (0: no sweep); exponential sweep
    float gain = 0.5f;
    float lowpass = 0;     // one-pole low-pass cutoff in Hz (0: none)
    std::uint32_t seed = 1;  // noise seed
    Envelope env;

    float length() const { return hold + env.release; }
};

// A mono mixing buffer of floats.
class Buffer {
public:
    // `looping`: samples past the end wrap to the start.
    Buffer(float seconds, bool looping = false);
    void add(const Note& note);
    std::size_t size() const { return samples_.size(); }
    const std::vector<float>& samples() const { return samples_; }
    // Scales the peak to `peak` (0..1) and converts to a 16-bit clip.
    std::shared_ptr<AudioClip> toClip(std::string name, float peak = 0.9f) const;

private:
    std::vector<float> samples_;
    bool looping_;
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float midiToHz(float note);

// The names make() knows (without the "synth:" prefix).
const std::vector<std::string>& clipNames();
// The named clip, built on first use and then shared by the whole process
// (the recipes are fixed, so every world would build the same samples); null
// with `error` set for an unknown name. Main thread only.
std::shared_ptr<const AudioClip> make(std::string_view name, std::string& error);

}  // namespace synth
}  // namespace vx
