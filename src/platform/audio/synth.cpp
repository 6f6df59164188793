/*
 * Turns the JSON recipes of synthesised clips into mono 16-bit audio and keeps the results in
 * memory and, when a folder is set, on disk. A RecipeReader checks a recipe and yields either a
 * list of notes or a Track, whose notes are mixed into a float Buffer that is then scaled and
 * rounded into an AudioClip. make() looks in the shared map first, then in the disk file, and
 * synthesises only when neither has the clip. prepare() queues the same work for one background
 * thread. One mutex guards the shared map, the build marks and the job queue, another the disk
 * folder and its counters, and neither is held while a clip is synthesised.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>
#if defined(__unix__)
#include <unistd.h>
#endif

#include "platform/audio/audio_clip.h"
#include "platform/core/json_file.h"
#include "platform/core/world.h"

namespace vx::synth {

// Level of a note t seconds after its start: the attack rises to 1, the decay falls to the sustain
// level, and the release begins at `hold`. The release starts from whatever level was reached at
// `hold`, so a note let go during its attack does not jump. With attack 0.3 and hold 0.15 the fade
// starts from 0.5, and halfway through the release a quarter of that is left.
float envelopeAt(const Envelope& env, float t, float hold) {
    auto level = [&](float u) {
        if (u < env.attack) return env.attack > 0 ? u / env.attack : 1.0f;
        u -= env.attack;
        if (u < env.decay) return 1.0f - (1.0f - env.sustain) * (u / env.decay);
        return env.sustain;
    };
    if (t < 0) return 0;
    if (t < hold) return level(t);
    // A release of 0 gives r = 1, so the note is cut at `hold` and nothing is divided by zero.
    const float r = env.release > 0 ? (t - hold) / env.release : 1.0f;
    if (r >= 1) return 0;
    // A squared fall sounds like a natural decay rather than a ramp.
    return level(hold) * (1 - r) * (1 - r);
}

// Equal temperament around note 69 at 440 Hz: 12 notes up double the frequency, so 81 gives 880 Hz
// and 57 gives 220 Hz.
float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// A negative length counts as 0 and leaves the buffer empty, which add() then ignores. The budget
// is counted in computed note samples, not in buffer length, so many overlapping notes use it up
// even in a short buffer.
Buffer::Buffer(float seconds, bool looping, double maxNoteSamples)
    : samples_(static_cast<std::size_t>(std::lround(std::max(seconds, 0.0f) * kSampleRate)), 0.0f),
      looping_(looping),
      budget_(maxNoteSamples) {}

// Mixes one note on top of what the buffer already holds. Once a note has gone over the budget,
// later ones are ignored too, so the content is incomplete and callers must check overBudget()
// before they use it.
void Buffer::add(const Note& n) {
    if (samples_.empty() || overBudget_) return;
    const float len = n.length();
    const long count = std::lround(len * kSampleRate);
    const long first = std::lround(n.start * kSampleRate);
    // The samples the loop below computes: all of them when looping, else
    // those that fall inside the buffer.
    const double work = looping_ ? static_cast<double>(count)
                                 : static_cast<double>(std::max(0L, std::min(first + count, static_cast<long>(samples_.size())) -
                                                                        std::max(first, 0L)));
    // Tested before a sample is computed, so a refused note costs no time. In a one-off buffer of
    // 1000 samples, a note starting at 900 and 300 long counts as 100; in a looping buffer it
    // counts as 300, since its end wraps round.
    if (work > budget_) {
        overBudget_ = true;
        return;
    }
    budget_ -= work;
    // The pitch glides by a constant ratio per second, not by a constant number of Hz: from 150 to
    // 45 Hz it passes about 82 Hz halfway. Without both frequencies the ratio is 1 and the pitch
    // stays put, which also keeps noise notes of frequency 0 from dividing by zero.
    const double ratio = (n.freqEnd > 0 && n.freq > 0) ? static_cast<double>(n.freqEnd) / n.freq : 1.0;
    // Coefficient of a one-pole low-pass filter with its cutoff at n.lowpass Hz. A cutoff of 0
    // gives 1, with which the filter follows its input at once and changes nothing.
    const float lp =
        n.lowpass > 0 ? 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * n.lowpass / kSampleRate) : 1.0f;
    // The xorshift steps below would stay at 0 for ever from a state of 0, so a seed of 0 becomes
    // 1. The same seed always gives the same noise, which makes a clip repeatable.
    std::uint32_t rng = n.seed ? n.seed : 1;
    double phase = 0;
    float filtered = 0;
    const long size = static_cast<long>(samples_.size());
    for (long i = 0; i < count; ++i) {
        long at = first + i;
        // A looping buffer takes the tail of a late note at its beginning, so the loop has no gap
        // at the seam. Adding the size before the second remainder covers a negative position:
        // with size 10, -3 becomes 7.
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
            // Runs from 1 at phase 0 down to -1 at phase 0.5 and back up.
            case Wave::Triangle: x = 4.0f * std::fabs(p - 0.5f) - 1.0f; break;
            case Wave::Saw: x = 2.0f * p - 1.0f; break;
            case Wave::Noise:
                rng ^= rng << 13;
                rng ^= rng >> 17;
                rng ^= rng << 5;
                // The 32-bit state divided by 2^31 lies in 0 to 2, so the sample lies in -1 to 1.
                x = static_cast<float>(rng) / 2147483648.0f - 1.0f;
                break;
        }
        phase += freq / kSampleRate;
        // Keeps the phase in [0, 1), the range the wave shapes above expect, and stops a long note
        // from losing precision as the phase grows.
        phase -= std::floor(phase);
        filtered += lp * (x - filtered);
        samples_[static_cast<std::size_t>(at)] += filtered * n.gain * envelopeAt(n.env, t, n.hold);
    }
}

// Scales the whole mix so that its loudest sample lands on `peak`. Note gains therefore only set
// the balance within a clip, not its final loudness: with a top of 2.0 and a peak of 0.7, every
// sample is multiplied by 0.35. A silent mix has no top to divide by and stays silent.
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

using nlohmann::json;

constexpr const char* kRecipeFile = "audio/synth.json";

// A one-off sound: the buffer ends where the last note has faded. Null when
// the notes pass the buffer's work bound.
std::shared_ptr<AudioClip> sfx(std::string name, const std::vector<Note>& notes, float peak) {
    // The buffer is sized from the note that ends last, which need not be the last in the list.
    float end = 0;
    for (const Note& n : notes) end = std::max(end, n.start + n.length());
    Buffer b(end);
    for (const Note& n : notes) b.add(n);
    if (b.overBudget()) return nullptr;
    return b.toClip(std::move(name), peak);
}

// A note with no decay and full sustain, so it stays at full level from the end of the attack
// until `hold`. A freqEnd of 0 means no glide and a lowpass of 0 no filter. The short default
// attack softens the click of a wave that starts at full level.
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

// A looping track: chords (MIDI notes) changing every `beatsPerChord` beats,
// and drum and bass patterns of 16 sixteenth steps per bar ('x' = hit; an
// empty pattern plays nothing). The defaults are the instruments' own.
struct Track {
    // A value the recipe leaves out keeps the default given here, because the reader only writes
    // the fields it finds.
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
    std::string stabs;
    Wave stabWave = Wave::Square;
    float stabGain = 0.1f;
    float stabLowpass = 2500;
    // Broken-chord arpeggio an octave up on `arp` steps.
    std::string arp;
    float arpGain = 0.08f;
    // Root two octaves down on `bass` steps.
    std::string bass;
    Wave bassWave = Wave::Saw;
    float bassGain = 0.3f;
    float bassLowpass = 900;
    float bassHold = 0.1f;
    std::string kick;
    float kickGain = 0.8f;
    std::string snare;
    float snareGain = 0.4f;
    std::string hat;
    float hatGain = 0.06f;
    float peak = 0.7f;
};

// Null when the notes pass the buffer's work bound.
std::shared_ptr<AudioClip> music(std::string name, const Track& tr) {
    // Bars always have four beats and beats four steps. At 120 bpm a beat lasts 0.5 s and a step
    // 0.125 s, so 4 bars make 16 beats and a loop of 8 s.
    const float beat = 60.0f / tr.bpm;
    const float step = beat / 4;
    const int beats = tr.bars * 4;
    Buffer b(beats * beat, true);
    std::uint32_t seed = 7;
    // The chord sounding at a step, starting over when the list is shorter than the track. With 4
    // beats per chord, step 20 is in beat 5 and gets chord 1. It needs at least one chord and a
    // beatsPerChord of 1 or more, both of which the reader ensures.
    auto chordAt = [&](int stepIndex) -> const std::vector<int>& {
        const int beatIndex = stepIndex / 4;
        return tr.chords[static_cast<std::size_t>(beatIndex / tr.beatsPerChord) % tr.chords.size()];
    };
    // Calls `hit` with the step number and its time in seconds for each 'x', repeating the bar
    // over the whole track. A non-empty pattern must have 16 characters, as steps() demands, or
    // the index would run past its end.
    auto pattern = [&](const std::string& p, const std::function<void(int, float)>& hit) {
        if (p.empty()) return;
        for (int s = 0; s < beats * 4; ++s)
            if (p[static_cast<std::size_t>(s % 16)] == 'x') hit(s, s * step);
    };
    // Pads: one held chord per change.
    if (tr.padGain > 0)
        for (int c = 0; c < beats / tr.beatsPerChord; ++c)
            for (int m : tr.chords[static_cast<std::size_t>(c) % tr.chords.size()]) {
                Note n;
                n.wave = tr.padWave;
                n.start = c * tr.beatsPerChord * beat;
                // Letting go half a release early makes neighbouring chords overlap instead of
                // leaving a dip. With 2 s per chord and a release of 0.6 s the hold is 1.7 s, and
                // the fade reaches 0.3 s into the next chord. The last chord fades over the start
                // of the loop.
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
    // Seeds are handed out in the order of the calls, all snare hits before all hats. Swapping
    // those parts or adding a noise part before them changes how the existing tracks sound.
    auto noiseAt = [&](Note n, float t) {
        n.seed = seed++;
        at(n, t);
    };
    pattern(tr.stabs, [&](int s, float t) {
        for (int m : chordAt(s))
            at(tone(tr.stabWave, midiToHz(static_cast<float>(m)), 0, step * 0.7f, 0.06f, tr.stabGain, tr.stabLowpass),
               t);
    });
    int arpIndex = 0;
    pattern(tr.arp, [&](int s, float t) {
        const auto& chord = chordAt(s);
        // The index counts hits, not steps, and is not reset when the chord changes. With a chord
        // of three notes the fourth hit plays the first note again.
        const int m = chord[static_cast<std::size_t>(arpIndex++) % chord.size()] + 12;
        at(tone(Wave::Sine, midiToHz(static_cast<float>(m)), 0, step * 1.5f, 0.25f, tr.arpGain, 0, 0.01f), t);
    });
    pattern(tr.bass, [&](int s, float t) {
        // Takes the first note listed in the chord, whether or not it is the lowest. The reader
        // accepts no note below 24, so 24 less is still a valid MIDI number.
        at(tone(tr.bassWave, midiToHz(static_cast<float>(chordAt(s).front() - 24)), 0, tr.bassHold, 0.06f, tr.bassGain,
                tr.bassLowpass, 0.004f),
           t);
    });
    pattern(tr.kick, [&](int, float t) { at(tone(Wave::Sine, 150, 45, 0.05f, 0.18f, tr.kickGain), t); });
    pattern(tr.snare, [&](int, float t) {
        noiseAt(tone(Wave::Noise, 0, 0, 0.03f, 0.12f, tr.snareGain, 6000, 0.001f), t);
        at(tone(Wave::Triangle, 220, 180, 0.02f, 0.08f, tr.snareGain * 0.6f), t);
    });
    pattern(tr.hat, [&](int, float t) { noiseAt(tone(Wave::Noise, 0, 0, 0.004f, 0.03f, tr.hatGain, 0, 0.001f), t); });
    if (b.overBudget()) return nullptr;
    return b.toClip(std::move(name), tr.peak);
}

// Reads one recipe; the first problem found is kept as "file: /path: what".
class RecipeReader {
public:
    RecipeReader(const json& clips, std::string file) : clips_(clips), file_(std::move(file)) {}

    // Builds the named clip, or returns null and sets `error`. The name must exist in the recipes,
    // as at() throws otherwise; callers check that first. A reader keeps its first error for good,
    // so each clip needs a new reader.
    std::shared_ptr<AudioClip> clip(std::string_view name, std::string& error) {
        const std::string path = "/clips/" + std::string(name);
        const json& recipe = clips_.at(std::string(name));
        std::shared_ptr<AudioClip> out;
        const std::string full = "synth:" + std::string(name);
        if (object(recipe, path, {"about", "notes", "peak", "music"})) {
            // The two sides are equal when the recipe has both fields or neither, and both cases
            // are refused.
            if (recipe.contains("music") == recipe.contains("notes")) {
                fail(path, "expected either \"notes\" or \"music\"");
            } else if (recipe.contains("music")) {
                Track t;
                // A failed track() has already recorded its own message; the message about length
                // is added only when the track was read but music() went over the budget.
                if (track(recipe["music"], path + "/music", t) && !(out = music(full, t))) fail(path, tooLong());
            } else {
                std::vector<Note> notes;
                float peak = 0.9f;
                // notes() returns false without a message when there are too many notes. This flag
                // lets the branch below name the clip that was asked for, not the included clip
                // where the count ran out.
                tooManyNotes_ = false;
                if (this->notes(recipe, path, 0, notes, 0) && number(recipe, "peak", path, peak, 0, 1)) {
                    // A one-off sound is built whole into memory: keep it one.
                    float end = 0;
                    for (const Note& n : notes) end = std::max(end, n.start + n.length());
                    if (end > kMaxOneOffSeconds)
                        fail(path, "the clip would last " + json(end).dump() + " s; a one-off clip lasts at most " +
                                       std::to_string(int(kMaxOneOffSeconds)) + " s");
                    else if (!(out = sfx(full, notes, peak)))
                        fail(path, tooLong());
                } else if (tooManyNotes_) {
                    fail(path, "more than " + std::to_string(kMaxNotes) + " notes, counting those of included clips");
                }
            }
        }
        if (!out) error = error_;
        return out;
    }

private:
    static constexpr float kMaxOneOffSeconds = 60;
    static constexpr std::size_t kMaxNotes = 4096;
    // Set when the notes of one clip (includes expanded) passed kMaxNotes.
    bool tooManyNotes_ = false;

    static std::string tooLong() {
        return "the notes sound longer than " + std::to_string(static_cast<int>(kMaxNoteSeconds)) +
               " s in all, the most one clip may make";
    }

    // Keeps only the first message, as later ones may just follow from it. The false result lets a
    // check report and leave in one statement.
    bool fail(const std::string& path, const std::string& what) {
        if (error_.empty()) error_ = file_ + ": " + path + ": " + what;
        return false;
    }

    // `v` is an object whose keys are all among `keys`.
    bool object(const json& v, const std::string& path, std::initializer_list<std::string_view> keys) {
        if (!v.is_object()) return fail(path, "expected an object");
        // Refusing unknown keys turns a misspelt optional field into an error; otherwise its
        // default would be used unnoticed.
        for (const auto& [key, value] : v.items())
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) return fail(path + "/" + key, "unknown field");
        return true;
    }

    // An optional number in [lo, hi]; `out` keeps its default when absent.
    bool number(const json& obj, const char* key, const std::string& path, float& out, double lo = 0, double hi = 1e6,
                bool required = false) {
        auto it = obj.find(key);
        const std::string at = path + "/" + key;
        if (it == obj.end()) return required ? fail(at, "missing") : true;
        if (!it->is_number()) return fail(at, "expected a number, got " + files::excerpt(*it));
        const double v = it->get<double>();
        // Both ends of the range are allowed. `out` is written only after this test, so a refused
        // value never reaches the caller.
        if (v < lo || v > hi)
            return fail(at, files::excerpt(*it) + " is out of range [" + json(lo).dump() + ", " + json(hi).dump() + "]");
        out = static_cast<float>(v);
        return true;
    }

    bool integer(const json& obj, const char* key, const std::string& path, int& out, int lo, int hi) {
        auto it = obj.find(key);
        const std::string at = path + "/" + key;
        if (it == obj.end()) return true;
        long long n = 0;
        if (!files::wholeNumber(*it, lo, hi, n))
            return fail(at, "expected a whole number in [" + std::to_string(lo) + ", " + std::to_string(hi) +
                                "], got " + files::excerpt(*it));
        out = static_cast<int>(n);
        return true;
    }

    bool wave(const json& obj, const std::string& path, Wave& out, bool required) {
        auto it = obj.find("wave");
        if (it == obj.end()) return required ? fail(path + "/wave", "missing") : true;
        static const std::pair<std::string_view, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                                   {"square", Wave::Square},
                                                                   {"triangle", Wave::Triangle},
                                                                   {"saw", Wave::Saw},
                                                                   {"noise", Wave::Noise}};
        // A value that is not a string equals none of the names and so ends in the same error as
        // an unknown name.
        for (const auto& [name, w] : kWaves)
            if (*it == name) {
                out = w;
                return true;
            }
        return fail(path + "/wave", "unknown wave " + files::excerpt(*it) + " (sine, square, triangle, saw, noise)");
    }

    bool steps(const json& obj, const std::string& path, std::string& out) {
        auto it = obj.find("steps");
        const std::string at = path + "/steps";
        if (it == obj.end()) return fail(at, "missing");
        if (!it->is_string() || it->get<std::string>().size() != 16 ||
            it->get<std::string>().find_first_not_of("x.") != std::string::npos)
            return fail(at, "expected 16 steps of 'x' (hit) and '.' (rest), got " + files::excerpt(*it));
        out = it->get<std::string>();
        return true;
    }

    // The notes of a one-off recipe, their starts moved by `offset`.
    bool notes(const json& recipe, const std::string& path, float offset, std::vector<Note>& out, int depth) {
        auto list = recipe.find("notes");
        if (list == recipe.end() || !list->is_array()) return fail(path + "/notes", "expected an array of notes");
        for (std::size_t i = 0; i < list->size(); ++i) {
            // Includes can multiply notes (a clip including another twice,
            // eight levels deep): stop before they fill the memory.
            if (out.size() >= kMaxNotes) {
                tooManyNotes_ = true;
                return false;
            }
            const json& n = (*list)[i];
            const std::string at = path + "/notes/" + std::to_string(i);
            if (n.is_object() && n.contains("include")) {
                float start = 0;
                if (!object(n, at, {"about", "include", "start"}) || !number(n, "start", at, start)) return false;
                const json& name = n["include"];
                auto other = name.is_string() ? clips_.find(name.get<std::string>()) : clips_.end();
                // Only clips with a "notes" field can be included, so a music track cannot. The
                // included clip's own "peak" is not used, since the outer clip scales the whole
                // mix.
                if (other == clips_.end() || !other->is_object() || !other->contains("notes"))
                    return fail(at + "/include", "no one-off clip named " + files::excerpt(name));
                // The recipe asked for is at depth 0, so includes may nest eight deep and the
                // ninth is refused. Clips that include each other reach this limit as well, which
                // is what ends the recursion.
                if (depth >= 8) return fail(at + "/include", "clips include each other in a loop");
                if (!notes(*other, "/clips/" + name.get<std::string>(), offset + start, out, depth + 1)) return false;
                continue;
            }
            if (!object(n, at,
                        {"about", "wave", "start", "hold", "release", "gain", "freq", "to", "lowpass", "attack"}))
                return false;
            Note note = tone(Wave::Sine, 0, 0, 0, 0, 0);
            float start = 0, release = 0, attack = 0.002f;
            // The checks run left to right and stop at the first failure. Wave, hold, release and
            // gain are required; the others keep the values set just above, such as an attack of 2
            // ms.
            if (!wave(n, at, note.wave, true) || !number(n, "start", at, start) ||
                !number(n, "hold", at, note.hold, 0, 60, true) || !number(n, "release", at, release, 0, 60, true) ||
                !number(n, "gain", at, note.gain, 0, 4, true) || !number(n, "freq", at, note.freq, 0, 20000) ||
                !number(n, "to", at, note.freqEnd, 0, 20000) || !number(n, "lowpass", at, note.lowpass, 0, 20000) ||
                !number(n, "attack", at, attack, 0, 60))
                return false;
            note.start = offset + start;
            note.env.attack = attack;
            note.env.release = release;
            out.push_back(note);
        }
        return true;
    }

    bool track(const json& m, const std::string& path, Track& t) {
        if (!object(m, path,
                    {"about", "bpm", "bars", "beatsPerChord", "chords", "peak", "pad", "stabs", "arp", "bass", "kick",
                     "snare", "hat"}) ||
            !number(m, "bpm", path, t.bpm, 20, 400, true) || !integer(m, "bars", path, t.bars, 1, 64) ||
            !integer(m, "beatsPerChord", path, t.beatsPerChord, 1, 256) || !number(m, "peak", path, t.peak, 0, 1))
            return false;
        auto chords = m.find("chords");
        if (chords == m.end() || !chords->is_array() || chords->empty())
            return fail(path + "/chords", "expected an array of chords (arrays of MIDI notes)");
        for (std::size_t i = 0; i < chords->size(); ++i) {
            const json& c = (*chords)[i];
            const std::string at = path + "/chords/" + std::to_string(i);
            if (!c.is_array() || c.empty()) return fail(at, "expected a non-empty array of MIDI notes");
            std::vector<int> chord;
            for (const json& note : c) {
                long long midi = 0;
                // The lower bound of 24 leaves room for the bass in music(), which plays two
                // octaves below the chord.
                if (!files::wholeNumber(note, 24, 127, midi))
                    return fail(at, "expected MIDI notes 24..127, got " + files::excerpt(note));
                chord.push_back(static_cast<int>(midi));
            }
            t.chords.push_back(std::move(chord));
        }
        // Returns null both for a part that is absent and for one that is malformed, so the code
        // below skips either. The malformed one has recorded an error, which the last line of
        // track() picks up.
        auto part = [&](const char* key, std::initializer_list<std::string_view> keys) -> const json* {
            auto it = m.find(key);
            if (it == m.end()) return nullptr;
            return object(*it, path + "/" + key, keys) ? &*it : nullptr;
        };
        if (const json* p = part("pad", {"about", "wave", "gain", "lowpass", "envelope"})) {
            const std::string at = path + "/pad";
            if (!wave(*p, at, t.padWave, false) || !number(*p, "gain", at, t.padGain, 0, 4) ||
                !number(*p, "lowpass", at, t.padLowpass, 0, 20000))
                return false;
            if (auto env = p->find("envelope"); env != p->end()) {
                const std::string e = at + "/envelope";
                if (!object(*env, e, {"attack", "decay", "sustain", "release"}) ||
                    !number(*env, "attack", e, t.padEnv.attack, 0, 60) ||
                    !number(*env, "decay", e, t.padEnv.decay, 0, 60) ||
                    !number(*env, "sustain", e, t.padEnv.sustain, 0, 1) ||
                    !number(*env, "release", e, t.padEnv.release, 0, 60))
                    return false;
            }
        }
        if (const json* p = part("stabs", {"about", "steps", "wave", "gain", "lowpass"})) {
            const std::string at = path + "/stabs";
            if (!steps(*p, at, t.stabs) || !wave(*p, at, t.stabWave, false) ||
                !number(*p, "gain", at, t.stabGain, 0, 4) || !number(*p, "lowpass", at, t.stabLowpass, 0, 20000))
                return false;
        }
        if (const json* p = part("arp", {"about", "steps", "gain"})) {
            const std::string at = path + "/arp";
            if (!steps(*p, at, t.arp) || !number(*p, "gain", at, t.arpGain, 0, 4)) return false;
        }
        if (const json* p = part("bass", {"about", "steps", "wave", "gain", "lowpass", "hold"})) {
            const std::string at = path + "/bass";
            if (!steps(*p, at, t.bass) || !wave(*p, at, t.bassWave, false) ||
                !number(*p, "gain", at, t.bassGain, 0, 4) || !number(*p, "lowpass", at, t.bassLowpass, 0, 20000) ||
                !number(*p, "hold", at, t.bassHold, 0, 60))
                return false;
        }
        // Pairs each drum's key with the two Track fields it fills, so one loop reads all three.
        const std::pair<const char*, std::pair<std::string*, float*>> drums[] = {
            {"kick", {&t.kick, &t.kickGain}}, {"snare", {&t.snare, &t.snareGain}}, {"hat", {&t.hat, &t.hatGain}}};
        for (const auto& [key, fields] : drums)
            if (const json* p = part(key, {"about", "steps", "gain"})) {
                const std::string at = path + "/" + key;
                if (!steps(*p, at, *fields.first) || !number(*p, "gain", at, *fields.second, 0, 4)) return false;
            }
        // Catches the parts that were skipped as malformed; a plain true here would build the
        // track without them.
        return error_.empty();
    }

    // Only referred to, not copied: the recipes must outlive the reader. A queued job keeps its
    // own copy alive for this.
    const json& clips_;
    std::string file_;
    std::string error_;
};

// The "clips" object of the world's recipe file, or null.
const json* recipes(World& world) {
    const json& doc = world.settings(kRecipeFile);
    if (!doc.is_object()) return nullptr;
    auto it = doc.find("clips");
    return it != doc.end() && it->is_object() ? &*it : nullptr;
}

}  // namespace

std::vector<std::string> clipNames(World& world) {
    std::vector<std::string> names;
    if (const json* clips = recipes(world))
        for (const auto& [name, recipe] : clips->items()) names.push_back(name);
    return names;
}

namespace {

// Guards the two variables below it. It is held only to copy or count, not during file access.
std::mutex gDiskMutex;
std::filesystem::path gDiskFolder;
DiskCacheStats gDiskStats;

// Passing an earlier result as `h` continues that hash, as if both texts had been joined.
std::uint64_t fnv1a(std::string_view text, std::uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// This build of the synthesis: a clip another build (or an older version of
// this file) made is never read back, even when kCacheFormat was not bumped.
constexpr std::string_view kBuildStamp = __DATE__ " " __TIME__;

constexpr char kMagic[8] = {'V', 'X', 'S', 'Y', 'N', 'T', 'H', '2'};
// 8 bytes of magic, 8 of key, 4 of rate, 4 of channels, 8 of count and 8 of sum. The offsets 8,
// 16, 20, 24 and 32 in readCached() follow from this order, so writer and reader must change
// together.
constexpr std::size_t kHeaderBytes = 40;
// No recipe makes a clip this long (ten minutes of mono samples).
constexpr std::uint64_t kMaxCachedSamples = std::uint64_t{600} * kSampleRate;

// Names that may become a file name: letters, digits, '_' and '-'.
bool plainName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// The key of a clip: the whole recipe set (a one-off may include another's
// notes), the name, the sample format and the synthesis build.
std::uint64_t clipKey(const json& clips, std::string_view name) {
    // dump() writes the parsed recipes in one fixed form, so spacing in the file does not matter,
    // but a changed value in one recipe gives every clip a new key.
    std::uint64_t h = fnv1a(clips.dump());
    return fnv1a(std::string(name) + "#" + std::to_string(kSampleRate) + "#" + std::to_string(kCacheFormat) + "#" +
                     std::string(kBuildStamp),
                 h);
}

std::uint64_t samplesSum(const std::vector<std::int16_t>& samples) {
    return fnv1a(std::string_view(reinterpret_cast<const char*>(samples.data()), samples.size() * 2));
}

// Lowest byte first, whatever the machine's own order: 0x1234 in two bytes becomes 0x34, 0x12.
void put(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

// Does not check the length itself; callers must know that at + bytes lies within `in`.
std::uint64_t get(const std::string& in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t(static_cast<unsigned char>(in[at + std::size_t(i)])) << (8 * i);
    return v;
}

// File layout: magic, the clip's key (64 bits), sample rate, channels (32
// bits each), sample count, the samples' FNV-1a sum (64 bits each), all
// little-endian; then the 16-bit samples. A file is read back only when all
// of it agrees: anything else (cut short, damaged, another clip's or another
// build's) is built again.
enum class Cached { Read, Missing, Refused };

bool readCached(const std::string& bytes, std::uint64_t key, const std::string& name, AudioClip& out) {
    // The size test comes first because the reads after it rely on a complete header.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 8) != 0 || get(bytes, 8, 8) != key ||
        get(bytes, 16, 4) != std::uint64_t(kSampleRate) || get(bytes, 20, 4) != 1)
        return false;
    const std::uint64_t count = get(bytes, 24, 8);
    // Limiting the count first keeps count * 2 from overflowing and bounds the memory taken below.
    // The exact size comparison refuses files with missing or extra bytes.
    if (count > kMaxCachedSamples || bytes.size() != kHeaderBytes + count * 2) return false;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::int16_t(get(bytes, kHeaderBytes + 2 * i, 2));
    if (samplesSum(samples) != get(bytes, 32, 8)) return false;
    // Filled in only after every check has passed, so a refused file leaves `out` as it was.
    out.name = name;
    out.sampleRate = kSampleRate;
    out.channels = 1;
    out.samples = std::move(samples);
    return true;
}

Cached readCached(const std::filesystem::path& file, std::uint64_t key, const std::string& name, AudioClip& out) {
    std::string bytes, why;
    const std::size_t limit = kHeaderBytes + std::size_t(kMaxCachedSamples) * 2;
    const files::ReadStatus status = files::readText(file, bytes, why, limit);
    if (status == files::ReadStatus::Missing) return Cached::Missing;
    return status == files::ReadStatus::Ok && readCached(bytes, key, name, out) ? Cached::Read : Cached::Refused;
}

// A failure here is not reported: the caller already has the clip in memory, and the only loss is
// that it must be built again next time.
void writeCached(const std::filesystem::path& file, std::uint64_t key, const AudioClip& clip) {
    if (clip.sampleRate != kSampleRate || clip.channels != 1 || clip.samples.size() > kMaxCachedSamples) return;
    std::string bytes(kMagic, 8);
    put(bytes, key, 8);
    put(bytes, std::uint64_t(kSampleRate), 4);
    put(bytes, 1, 4);
    put(bytes, clip.samples.size(), 8);
    put(bytes, samplesSum(clip.samples), 8);
    for (std::int16_t s : clip.samples) put(bytes, std::uint16_t(s), 2);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written beside under a name of this writer's own and renamed over: a
    // reader never sees half a file, and programs filling the same cache at
    // once (a batch of runs) never write into each other's file.
    static std::atomic<std::uint64_t> serial{0};
#if defined(__unix__)
    const long process = long(::getpid());
#else
    const long process = 0;
#endif
    const std::uint64_t mine =
        fnv1a(std::to_string(process) + "#" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + "#" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "#" +
              std::to_string(serial.fetch_add(1)));
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(mine));
    const std::filesystem::path part = file.string() + suffix + ".part";
    bool ok = false;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(bytes.data(), std::streamsize(bytes.size()));
            // Closed before the state is tested, so that an error while the last bytes are flushed
            // also counts as a failed write.
            out.close();
            ok = bool(out);
        }
    }
    if (ok) std::filesystem::rename(part, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(part, ec);
        return;
    }
    // The clip's files of other recipes or builds go: the folder holds one
    // file per clip name, however often the recipes or the program change.
    const std::string stem = file.filename().string().substr(0, file.filename().string().size() - 21);  // "-" hex ".pcm"
    for (std::filesystem::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string other = it->path().filename().string();
        // Equal length and equal stem keep other clips' files: one for "bell-2" starts with
        // "bell-" too, but is two characters longer. Unfinished ".part" files do not match either.
        if (other == file.filename().string() || other.size() != stem.size() + 21 || other.compare(0, stem.size(), stem) != 0 ||
            other.compare(other.size() - 4, 4, ".pcm") != 0 || other[stem.size()] != '-')
            continue;
        const std::string hex = other.substr(stem.size() + 1, 16);
        if (std::all_of(hex.begin(), hex.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })) {
            // A separate error code, so that a file that cannot be removed does not end the loop
            // through `ec`.
            std::error_code gone;
            std::filesystem::remove(it->path(), gone);
        }
    }
    std::lock_guard lock(gDiskMutex);
    ++gDiskStats.writes;
}

}  // namespace

// Also sets the counters back to zero. An empty path switches the disk cache off, since
// cacheFile() then returns no file.
void setDiskCache(std::filesystem::path folder) {
    std::lock_guard lock(gDiskMutex);
    // Only an absolute folder: a relative one would follow the working folder.
    gDiskFolder = folder.is_absolute() ? std::move(folder) : std::filesystem::path{};
    gDiskStats = {};
}

DiskCacheStats diskCacheStats() {
    std::lock_guard lock(gDiskMutex);
    return gDiskStats;
}

namespace {

// The file of a clip and its key; an empty path when the clip is not kept.
std::filesystem::path cacheFile(World& world, std::string_view name, std::uint64_t& key) {
    std::filesystem::path folder;
    {
        // The folder is copied under the lock, so setDiskCache() on another thread cannot change
        // it halfway through the rest.
        std::lock_guard lock(gDiskMutex);
        folder = gDiskFolder;
    }
    // Only plain names the recipe file has reach the disk (they become file
    // names: nothing with a separator or a dot leaves the folder).
    const json* clips = recipes(world);
    if (folder.empty() || !clips || !plainName(name) || !clips->contains(std::string(name))) return {};
    char hex[17];
    key = clipKey(*clips, name);
    // Padded to 16 digits, with one more place in `hex` for the closing zero. writeCached() relies
    // on this fixed width when it cuts the name apart.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return folder / (std::string(name) + "-" + hex + ".pcm");
}

}  // namespace

// Tells where the clip would be kept, whether or not the file exists yet.
std::filesystem::path diskCachePath(World& world, std::string_view name) {
    std::uint64_t key = 0;
    return cacheFile(world, name, key);
}

namespace {

// Clips built so far, shared by every world that reads the same recipe file
// (keyed by the file and the clip's name), the ones being built, and the
// thread that builds what prepare() asked for.
struct Built {
    // Guards every member below except `worker` while it is being joined. A key is in `clips` once
    // built, in `building` while queued or under construction, and in neither when it was not
    // asked for or has failed.
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    std::set<std::string, std::less<>> building;
    // prepare()'s work: each job builds one clip from its own copy of the
    // recipes, touching no world.
    struct Job {
        std::string key, name;
        std::shared_ptr<const json> recipes;
        std::filesystem::path file;
        std::uint64_t diskKey = 0;
    };
    std::deque<Job> jobs;
    std::thread worker;
    bool stopping = false;

    // Drops the waiting jobs but lets the one in progress finish. The lock must be released before
    // join(), because the worker needs it in finished() and again to see `stopping`.
    ~Built() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            jobs.clear();
        }
        changed.notify_all();
        if (worker.joinable()) worker.join();
    }
};

Built& built() {
    static Built b;
    return b;
}

// The clip read back from its file (counted in the disk stats), or else
// built by `build` and kept in the file (none: `file` is empty).
template <class Build>
std::shared_ptr<const AudioClip> readOrBuild(const std::filesystem::path& file, std::uint64_t diskKey,
                                             std::string_view name, Build build) {
    if (!file.empty()) {
        auto cached = std::make_shared<AudioClip>();
        const Cached got = readCached(file, diskKey, "synth:" + std::string(name), *cached);
        // Locked only after the file has been read, and released at the end of this block:
        // writeCached() takes the same mutex, which cannot be locked twice by one thread.
        std::lock_guard diskLock(gDiskMutex);
        ++(got == Cached::Read ? gDiskStats.reads : got == Cached::Missing ? gDiskStats.misses : gDiskStats.refused);
        if (got == Cached::Read) return cached;
    }
    std::shared_ptr<const AudioClip> clip = build();
    if (clip && !file.empty()) writeCached(file, diskKey, *clip);
    return clip;
}

// Marks `key` built (or failed: null) and wakes those waiting for it.
void finished(Built& b, const std::string& key, std::shared_ptr<const AudioClip> clip) {
    {
        std::lock_guard lock(b.mutex);
        if (clip) b.clips.emplace(key, std::move(clip));
        b.building.erase(key);
    }
    b.changed.notify_all();
}

// The worker's loop: takes one job at a time under the lock and builds it without, until
// `stopping` is set.
void work(Built& b) {
    for (;;) {
        Built::Job job;
        {
            std::unique_lock lock(b.mutex);
            b.changed.wait(lock, [&] { return b.stopping || !b.jobs.empty(); });
            if (b.stopping) return;
            job = std::move(b.jobs.front());
            b.jobs.pop_front();
        }
        std::shared_ptr<const AudioClip> clip = readOrBuild(job.file, job.diskKey, job.name, [&] {
            // Errors are make()'s to report: it builds a failed clip again.
            std::string error;
            RecipeReader reader(*job.recipes, kRecipeFile);
            return std::shared_ptr<const AudioClip>(reader.clip(job.name, error));
        });
        finished(b, job.key, std::move(clip));
    }
}

// Worlds with the same asset folder get the same key and so share their clips.
std::string builtKey(World& world, std::string_view name) {
    return (world.assetDir() / kRecipeFile).string() + "#" + std::string(name);
}

}  // namespace

std::shared_ptr<const AudioClip> make(World& world, std::string_view name, std::string& error) {
    Built& b = built();
    const std::string key = builtKey(world, name);
    {
        // A clip being built (here on another thread, or by prepare) is
        // waited for, not built twice.
        std::unique_lock lock(b.mutex);
        // A failed build leaves nothing in `clips`, so a thread that waited for it goes on to
        // build the clip itself and gets its own error text instead of a bare null.
        b.changed.wait(lock, [&] { return !b.building.contains(key); });
        if (auto it = b.clips.find(key); it != b.clips.end()) return it->second;
        b.building.insert(key);
    }
    // Built without the lock: a long clip holds up no other clip's reader.
    std::uint64_t diskKey = 0;
    const std::filesystem::path file = cacheFile(world, name, diskKey);
    std::shared_ptr<const AudioClip> clip =
        readOrBuild(file, diskKey, name, [&] { return makeUnshared(world, name, error); });
    finished(b, key, clip);
    return clip;
}

bool underWay(World& world, std::string_view name) {
    Built& b = built();
    const std::string key = builtKey(world, name);
    std::lock_guard lock(b.mutex);
    return b.building.contains(key);
}

void prepare(World& world, const std::vector<std::string>& names) {
#ifdef __EMSCRIPTEN__
    (void)world, (void)names;  // no threads in the page: make() builds them
#else
    const json* clips = recipes(world);
    if (!clips) return;
    Built& b = built();
    std::shared_ptr<const json> copy;
    bool queued = false;
    for (const std::string& name : names) {
        if (!clips->contains(name)) continue;
        Built::Job job;
        job.key = builtKey(world, name);
        {
            std::lock_guard lock(b.mutex);
            if (b.clips.contains(job.key) || b.building.contains(job.key) || b.stopping) continue;
            // Marked before the job is queued, so a make() call in between waits for the worker
            // and does not start a second build. The mark also drops names that appear twice in
            // the list.
            b.building.insert(job.key);
        }
        // Copied once, at the first clip that needs building, and shared by all jobs of this call;
        // the last job to finish frees it.
        if (!copy) copy = std::make_shared<const json>(*clips);
        job.name = name;
        job.recipes = copy;
        job.file = cacheFile(world, name, job.diskKey);
        std::lock_guard lock(b.mutex);
        b.jobs.push_back(std::move(job));
        // Started at the first job ever queued and kept for later calls. Doing it under the lock
        // keeps two callers from each starting a thread.
        if (!b.worker.joinable()) b.worker = std::thread([&b] { work(b); });
        queued = true;
    }
    // make() waits on the same condition, so waking a single thread could reach one of those
    // waiters instead of the worker.
    if (queued) b.changed.notify_all();
#endif
}

// Builds from the recipes every time, using neither the shared map nor the disk, and runs on the
// calling thread.
std::shared_ptr<const AudioClip> makeUnshared(World& world, std::string_view name, std::string& error) {
    const json* clips = recipes(world);
    if (!clips) {
        error = "unknown synthesised clip \"synth:" + std::string(name) + "\" (" + kRecipeFile +
                " is missing or has no \"clips\" object)";
        return nullptr;
    }
    // Checked here because RecipeReader::clip() would throw for an unknown name; the message lists
    // the names that do exist.
    if (!clips->contains(std::string(name))) {
        std::string known;
        for (const auto& [n, recipe] : clips->items()) known += (known.empty() ? "" : ", ") + n;
        error = "unknown synthesised clip \"synth:" + std::string(name) + "\" (" + kRecipeFile + " has: " + known + ")";
        return nullptr;
    }
    RecipeReader reader(*clips, kRecipeFile);
    return reader.clip(name, error);
}

}  // namespace vx::synth
