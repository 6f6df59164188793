// Sounds built from code: tones and noise shaped by an envelope, with an
// optional pitch sweep and low-pass, mixed into a buffer; and named clips
// ("synth:<name>") built from recipes in the asset folder's audio/synth.json:
//
//   { "clips": {
//       "<name>": { "notes": [note, ...], "peak": 0.9 },      a one-off sound
//       "<name>": { "music": track },                         a seamless loop
//       ... } }
//   note   { "wave": "sine"|"square"|"triangle"|"saw"|"noise",
//            "hold": s, "release": s, "gain": g, and optionally "start": s,
//            "freq": Hz, "to": Hz (an exponential sweep), "lowpass": Hz,
//            "attack": s (0.002) }   (no decay, full sustain)
//          or { "include": "<other one-off>", "start": s }: its notes, later
//   track  { "bpm", "bars", "beatsPerChord", "chords": [[midi, ...], ...],
//            "peak": 0.7, and the parts, each optional:
//            "pad":   { "wave", "gain", "lowpass", "envelope": {attack, decay, sustain, release} },
//            "stabs": { "steps", "wave", "gain", "lowpass" },
//            "arp":   { "steps", "gain" },
//            "bass":  { "steps", "wave", "gain", "lowpass", "hold" },
//            "kick" | "snare" | "hat": { "steps", "gain" } }
//          "steps" is a bar of 16 sixteenths, 'x' a hit and '.' a rest.
// Every object may carry an "about" text. What rings past the end of a loop
// is folded onto its start. A bad recipe gives an error naming the file, the
// JSON path and the problem. Limits: a one-off clip lasts at most 60 s and
// has at most 4096 notes (includes expanded); the notes of any clip sound
// kMaxNoteSeconds in all at most.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct AudioClip;
class World;

namespace synth {

constexpr int kSampleRate = 44100;
// Every note of one clip together sounds at most this long (the sum of the
// notes' lengths, each clipped to the clip): it bounds the time a recipe
// takes to make, about a second at most.
constexpr double kMaxNoteSeconds = 900;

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
    // `looping`: samples past the end wrap to the start. `maxNoteSamples`
    // bounds the work of all add() calls together: the samples of the notes
    // (each clipped to the buffer), summed.
    Buffer(float seconds, bool looping = false, double maxNoteSamples = kMaxNoteSeconds * kSampleRate);
    // Mixes the note in, unless it would pass the bound: then nothing is
    // added and overBudget() is true from then on.
    void add(const Note& note);
    bool overBudget() const { return overBudget_; }
    std::size_t size() const { return samples_.size(); }
    const std::vector<float>& samples() const { return samples_; }
    // Scales the peak to `peak` (0..1) and converts to a 16-bit clip.
    std::shared_ptr<AudioClip> toClip(std::string name, float peak = 0.9f) const;

private:
    std::vector<float> samples_;
    bool looping_;
    double budget_;
    bool overBudget_ = false;
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float midiToHz(float note);

// The clip names the world's recipe file lists (without the "synth:" prefix).
std::vector<std::string> clipNames(World& world);
// The named clip from the world's recipe file, built on first use and then
// shared by every world that reads the same file; null with `error` set for
// an unknown name or a bad recipe. Safe to call from several threads.
std::shared_ptr<const AudioClip> make(World& world, std::string_view name, std::string& error);
// Starts building the named clips of the world's recipe file on a thread of
// the process (read back from the disk folder, or synthesised) and returns at
// once: a later make() finds them built, or waits for the one under way.
// Names the file lacks, and clips built or under way, are passed over;
// errors are left to make(). For clips a scene needs soon but not at once
// (its music): on a first run, when nothing is on disk, building a track
// takes about 100 ms. The browser build has no threads: there it does nothing.
void prepare(World& world, const std::vector<std::string>& names);
// Whether the named clip is being built (by prepare or another make()) now.
bool underWay(World& world, std::string_view name);
// A folder where make() keeps the clips it builds between runs (empty: none,
// the default; the program sets one at start-up; a relative path is taken as
// none). A clip is stored under its name and a hash of the recipe file's
// clips, the sample format, kCacheFormat and this build of the synthesis, so
// a changed recipe or program builds it again; a file is read back only when
// its header names the same key and its samples match their sum (a file cut
// short, damaged or copied from another clip is built again and replaced).
// Only names of letters, digits, '_' and '-' that the recipe file has are
// kept (the name is part of the file name). Resets diskCacheStats().
void setDiskCache(std::filesystem::path folder);
// Bump when the synthesis itself changes what a recipe sounds like.
constexpr int kCacheFormat = 2;
// The file a clip of this name and recipe file is kept in; empty when it is
// not kept (no folder set, a name that is not plain or not in the file).
std::filesystem::path diskCachePath(World& world, std::string_view name);
// What make() did with the disk since setDiskCache: clips read back, clips
// with no file yet, files refused (then built again), files written.
struct DiskCacheStats {
    int reads = 0, misses = 0, refused = 0, writes = 0;
};
DiskCacheStats diskCacheStats();

// The same clip made afresh from the world's file and shared with no one
// (for a reader of changing recipe files: the fuzz target).
std::shared_ptr<const AudioClip> makeUnshared(World& world, std::string_view name, std::string& error);

}  // namespace synth
}  // namespace vx
