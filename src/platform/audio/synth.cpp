#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>

#include "platform/audio/audio_clip.h"

namespace vx::synth {

float envelopeAt(const Envelope& env, float t, float hold) {
    auto level = [&](float u) {
        if (u < env.attack) return env.attack > 0 ? u / env.attack : 1.0f;
        u -= env.attack;
        if (u < env.decay) return 1.0f - (1.0f - env.sustain) * (u / env.decay);
        return env.sustain;
    };
    if (t < 0) return 0;
    if (t < hold) return level(t);
    const float r = env.release > 0 ? (t - hold) / env.release : 1.0f;
    if (r >= 1) return 0;
    // A squared fall sounds like a natural decay rather than a ramp.
    return level(hold) * (1 - r) * (1 - r);
}

float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

Buffer::Buffer(float seconds, bool looping)
    : samples_(static_cast<std::size_t>(std::lround(std::max(seconds, 0.0f) * kSampleRate)), 0.0f),
      looping_(looping) {}

void Buffer::add(const Note& n) {
    if (samples_.empty()) return;
    const float len = n.length();
    const long count = std::lround(len * kSampleRate);
    const long first = std::lround(n.start * kSampleRate);
    const double ratio = (n.freqEnd > 0 && n.freq > 0) ? static_cast<double>(n.freqEnd) / n.freq : 1.0;
    const float lp = n.lowpass > 0 ? 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * n.lowpass / kSampleRate) : 1.0f;
    std::uint32_t rng = n.seed ? n.seed : 1;
    double phase = 0;
    float filtered = 0;
    const long size = static_cast<long>(samples_.size());
    for (long i = 0; i < count; ++i) {
        long at = first + i;
        if (looping_) at = ((at % size) + size) % size;
        else if (at < 0) continue;
        else if (at >= size) break;
        const float t = static_cast<float>(i) / kSampleRate;
        const double freq = n.freq * (ratio == 1.0 ? 1.0 : std::pow(ratio, len > 0 ? t / len : 0.0f));
        float x = 0;
        const float p = static_cast<float>(phase);
        switch (n.wave) {
            case Wave::Sine: x = std::sin(2.0f * std::numbers::pi_v<float> * p); break;
            case Wave::Square: x = p < 0.5f ? 1.0f : -1.0f; break;
            case Wave::Triangle: x = 4.0f * std::fabs(p - 0.5f) - 1.0f; break;
            case Wave::Saw: x = 2.0f * p - 1.0f; break;
            case Wave::Noise:
                rng ^= rng << 13;
                rng ^= rng >> 17;
                rng ^= rng << 5;
                x = static_cast<float>(rng) / 2147483648.0f - 1.0f;
                break;
        }
        phase += freq / kSampleRate;
        phase -= std::floor(phase);
        filtered += lp * (x - filtered);
        samples_[static_cast<std::size_t>(at)] += filtered * n.gain * envelopeAt(n.env, t, n.hold);
    }
}

std::shared_ptr<AudioClip> Buffer::toClip(std::string name, float peak) const {
    float top = 0;
    for (float s : samples_) top = std::max(top, std::fabs(s));
    const float scale = top > 0 ? std::clamp(peak, 0.0f, 1.0f) / top : 0.0f;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = kSampleRate;
    clip->channels = 1;
    clip->samples.resize(samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i)
        clip->samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples_[i] * scale, -1.0f, 1.0f) * 32767));
    return clip;
}

namespace {

// A one-off sound: the buffer ends where the last note has faded.
std::shared_ptr<AudioClip> sfx(std::string name, const std::vector<Note>& notes, float peak = 0.9f) {
    float end = 0;
    for (const Note& n : notes) end = std::max(end, n.start + n.length());
    Buffer b(end);
    for (const Note& n : notes) b.add(n);
    return b.toClip(std::move(name), peak);
}

Note tone(Wave wave, float freq, float freqEnd, float hold, float release, float gain, float lowpass = 0,
          float attack = 0.002f) {
    Note n;
    n.wave = wave;
    n.freq = freq;
    n.freqEnd = freqEnd;
    n.hold = hold;
    n.gain = gain;
    n.lowpass = lowpass;
    n.env = {attack, 0.0f, 1.0f, release};
    return n;
}

Note beep(float start, float freq, float hold, float release) {
    Note n = tone(Wave::Square, freq, 0, hold, release, 0.25f, 3000, 0.004f);
    n.start = start;
    return n;
}

std::vector<Note> beepNotes(float start, float freq, float hold, float release) {
    Note sine = tone(Wave::Sine, freq, 0, hold, release, 0.5f, 0, 0.004f);
    sine.start = start;
    return {sine, beep(start, freq, hold, release)};
}

// A looping track: chords (MIDI notes) changing every `beatsPerChord` beats,
// and drum and bass patterns of 16 sixteenth steps per bar ('x' = hit).
struct Track {
    float bpm = 120;
    int bars = 4;
    int beatsPerChord = 4;
    std::vector<std::vector<int>> chords;
    // Sustained chord pad (gain 0: none).
    Wave padWave = Wave::Triangle;
    float padGain = 0;
    float padLowpass = 0;
    Envelope padEnv{0.3f, 0.5f, 0.6f, 0.6f};
    // Short chord stabs on `stabs` steps.
    const char* stabs = nullptr;
    Wave stabWave = Wave::Square;
    float stabGain = 0.1f;
    float stabLowpass = 2500;
    // Broken-chord arpeggio an octave up on `arp` steps.
    const char* arp = nullptr;
    float arpGain = 0.08f;
    // Root two octaves down on `bass` steps.
    const char* bass = nullptr;
    Wave bassWave = Wave::Saw;
    float bassGain = 0.3f;
    float bassLowpass = 900;
    float bassHold = 0.1f;
    const char* kick = nullptr;
    float kickGain = 0.8f;
    const char* snare = nullptr;
    float snareGain = 0.4f;
    const char* hat = nullptr;
    float hatGain = 0.06f;
    float peak = 0.7f;
};

std::shared_ptr<AudioClip> music(std::string name, const Track& tr) {
    const float beat = 60.0f / tr.bpm;
    const float step = beat / 4;
    const int beats = tr.bars * 4;
    Buffer b(beats * beat, true);
    std::uint32_t seed = 7;
    auto chordAt = [&](int stepIndex) -> const std::vector<int>& {
        const int beatIndex = stepIndex / 4;
        return tr.chords[static_cast<std::size_t>(beatIndex / tr.beatsPerChord) % tr.chords.size()];
    };
    auto pattern = [&](const char* p, const std::function<void(int, float)>& hit) {
        if (!p) return;
        for (int s = 0; s < beats * 4; ++s)
            if (p[s % 16] == 'x') hit(s, s * step);
    };
    // Pads: one held chord per change.
    if (tr.padGain > 0)
        for (int c = 0; c < beats / tr.beatsPerChord; ++c)
            for (int m : tr.chords[static_cast<std::size_t>(c) % tr.chords.size()]) {
                Note n;
                n.wave = tr.padWave;
                n.start = c * tr.beatsPerChord * beat;
                n.hold = tr.beatsPerChord * beat - tr.padEnv.release * 0.5f;
                n.freq = midiToHz(static_cast<float>(m));
                n.gain = tr.padGain;
                n.lowpass = tr.padLowpass;
                n.env = tr.padEnv;
                b.add(n);
            }
    // A note at time t; noise notes take the next seed so hits differ.
    auto at = [&](Note n, float t) {
        n.start = t;
        b.add(n);
    };
    auto noiseAt = [&](Note n, float t) {
        n.seed = seed++;
        at(n, t);
    };
    pattern(tr.stabs, [&](int s, float t) {
        for (int m : chordAt(s))
            at(tone(tr.stabWave, midiToHz(static_cast<float>(m)), 0, step * 0.7f, 0.06f, tr.stabGain, tr.stabLowpass), t);
    });
    int arpIndex = 0;
    pattern(tr.arp, [&](int s, float t) {
        const auto& chord = chordAt(s);
        const int m = chord[static_cast<std::size_t>(arpIndex++) % chord.size()] + 12;
        at(tone(Wave::Sine, midiToHz(static_cast<float>(m)), 0, step * 1.5f, 0.25f, tr.arpGain, 0, 0.01f), t);
    });
    pattern(tr.bass, [&](int s, float t) {
        at(tone(tr.bassWave, midiToHz(static_cast<float>(chordAt(s).front() - 24)), 0, tr.bassHold, 0.06f,
                tr.bassGain, tr.bassLowpass, 0.004f),
           t);
    });
    pattern(tr.kick, [&](int, float t) { at(tone(Wave::Sine, 150, 45, 0.05f, 0.18f, tr.kickGain), t); });
    pattern(tr.snare, [&](int, float t) {
        noiseAt(tone(Wave::Noise, 0, 0, 0.03f, 0.12f, tr.snareGain, 6000, 0.001f), t);
        at(tone(Wave::Triangle, 220, 180, 0.02f, 0.08f, tr.snareGain * 0.6f), t);
    });
    pattern(tr.hat, [&](int, float t) { noiseAt(tone(Wave::Noise, 0, 0, 0.004f, 0.03f, tr.hatGain, 0, 0.001f), t); });
    return b.toClip(std::move(name), tr.peak);
}

std::shared_ptr<AudioClip> build(std::string_view name) {
    const std::string full = "synth:" + std::string(name);
    if (name == "hit") {
        Note burst = tone(Wave::Noise, 0, 0, 0.02f, 0.08f, 0.7f, 3500, 0.001f);
        Note thump = tone(Wave::Sine, 170, 50, 0.05f, 0.12f, 0.9f);
        return sfx(full, {burst, thump});
    }
    if (name == "damage") {
        Note thud = tone(Wave::Sine, 120, 38, 0.1f, 0.28f, 1.0f);
        Note rumble = tone(Wave::Noise, 0, 0, 0.06f, 0.2f, 0.5f, 700, 0.001f);
        Note body = tone(Wave::Square, 80, 40, 0.08f, 0.2f, 0.2f, 400);
        return sfx(full, {thud, rumble, body});
    }
    if (name == "death") {
        Note fall = tone(Wave::Saw, 700, 70, 0.8f, 0.3f, 0.4f, 2500, 0.01f);
        Note under = tone(Wave::Triangle, 350, 35, 0.8f, 0.3f, 0.4f);
        Note crack = tone(Wave::Noise, 0, 0, 0.05f, 0.15f, 0.3f, 1500, 0.001f);
        return sfx(full, {fall, under, crack});
    }
    if (name == "beep") return sfx(full, beepNotes(0, 660, 0.15f, 0.05f));
    if (name == "beep_go") return sfx(full, beepNotes(0, 1320, 0.35f, 0.15f));
    if (name == "countdown") {
        std::vector<Note> notes;
        for (int i = 0; i < 3; ++i)
            for (const Note& n : beepNotes(static_cast<float>(i), 660, 0.15f, 0.05f)) notes.push_back(n);
        for (const Note& n : beepNotes(3, 1320, 0.35f, 0.15f)) notes.push_back(n);
        return sfx(full, notes);
    }
    if (name == "tap") {
        Note click = tone(Wave::Sine, 2000, 1200, 0.004f, 0.035f, 0.5f, 0, 0.001f);
        Note tick = tone(Wave::Noise, 0, 0, 0.002f, 0.015f, 0.2f, 4000, 0.0005f);
        return sfx(full, {click, tick}, 0.6f);
    }
    if (name == "music_calm") {
        Track t;
        t.bpm = 84;
        t.bars = 4;
        t.beatsPerChord = 4;
        t.chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};  // C Am F G
        t.padWave = Wave::Triangle;
        t.padGain = 0.18f;
        t.arp = "x.x.x.x.x.x.x.x.";
        t.bass = "x.......x.......";
        t.bassWave = Wave::Sine;
        t.bassGain = 0.35f;
        t.bassHold = 0.5f;
        t.kick = "x.......x.......";
        t.kickGain = 0.5f;
        t.hat = "..x...x...x...x.";
        return music(full, t);
    }
    if (name == "music_fight") {
        Track t;
        t.bpm = 132;
        t.bars = 8;
        t.beatsPerChord = 8;
        t.chords = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};  // Am F C G
        t.stabs = "x..x..x...x.x...";
        t.bass = "x.x.x.x.x.x.x.x.";
        t.kick = "x...x...x...x...";
        t.snare = "....x.......x...";
        t.hat = "x.x.x.x.x.x.x.x.";
        t.hatGain = 0.08f;
        return music(full, t);
    }
    if (name == "music_boss") {
        Track t;
        t.bpm = 100;
        t.bars = 8;
        t.beatsPerChord = 8;
        t.chords = {{50, 53, 57}, {51, 55, 58}, {50, 53, 57}, {45, 49, 52}};  // Dm Eb Dm A
        t.padWave = Wave::Saw;
        t.padGain = 0.1f;
        t.padLowpass = 1200;
        t.padEnv = {0.05f, 0.4f, 0.7f, 0.4f};
        t.bass = "x..x..x.x..x..x.";
        t.bassGain = 0.35f;
        t.bassLowpass = 600;
        t.kick = "x...x..xx...x...";
        t.kickGain = 0.9f;
        t.snare = "....x.......x..x";
        t.hat = "x.x.x.x.x.x.x.x.";
        t.hatGain = 0.05f;
        return music(full, t);
    }
    return nullptr;
}

}  // namespace

const std::vector<std::string>& clipNames() {
    static const std::vector<std::string> names = {"hit",       "damage", "death",      "beep",        "beep_go",
                                                   "countdown", "tap",    "music_calm", "music_fight", "music_boss"};
    return names;
}

std::shared_ptr<const AudioClip> make(std::string_view name, std::string& error) {
    // Shared by every world of the process (parallel headless runs build clips at once).
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> built;
    std::lock_guard lock(mutex);
    if (auto it = built.find(name); it != built.end()) return it->second;
    if (auto clip = build(name)) {
        built.emplace(std::string(name), clip);
        return clip;
    }
    std::string known;
    for (const std::string& n : clipNames()) known += (known.empty() ? "" : ", ") + n;
    error = "unknown synthesised clip \"synth:" + std::string(name) + "\" (known: " + known + ")";
    return nullptr;
}

}  // namespace vx::synth
