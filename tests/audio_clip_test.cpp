/*
 * Loads audio clips by path and checks their length, loudness, pitch and sharing, and the error
 * lines that bad recipes and bad files give. The fixture gives each test a scratch asset folder
 * and a log capture; a test puts recipes or sounds there, or in a scratch folder of its own, and
 * builds a World over them. Plain loading goes through vx::loadAudioClip, while the thread and
 * disk tests call vx::synth directly. The disk cache folder and its counters are set without
 * naming a World, so a test that sets them affects what runs after it and must clear them.
 */
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets an asset folder holding only the game's synth recipes, and a
// record of the error lines.
class AudioClipTest : public ::testing::Test {
protected:
    // The folders come first because neither copy_file nor an output stream creates a missing
    // parent. copy_file throws if the recipe file is not there, which fails the test before its
    // body runs.
    void SetUp() override {
        fs::create_directories(dir_ / "sounds");
        fs::create_directories(dir_ / "audio");
        fs::copy_file(fs::path(VORLIX_ASSET_DIR) / "audio" / "synth.json", dir_ / "audio" / "synth.json");
    }
    // Each World made from these options reads the scratch folder, so files a test writes under
    // dir_ are the ones it finds.
    vx::WorldOptions options() const { return scratch_.assets(); }

    // dir_ and errors_ are references into scratch_ and log_. Members are initialised in the order
    // declared, so the two owners must stay above them.
    vxtest::ScratchDir scratch_{"audio"};
    vxtest::LogCapture log_;
    const fs::path& dir_ = scratch_.path;
    std::vector<std::string>& errors_ = log_.errors;
};

// Root mean square as a share of full scale: samples 16384 and -16384 give 0.5. An empty clip
// counts as silence, so a "louder than" check fails on it instead of comparing with the result of
// 0/0.
double rms(const vx::AudioClip& c) {
    double sum = 0;
    for (std::int16_t s : c.samples) sum += static_cast<double>(s) * s;
    return c.samples.empty() ? 0 : std::sqrt(sum / c.samples.size()) / 32768.0;
}

// Largest swing as a share of full scale. Working in int leaves room for the lowest sample: -32768
// becomes 32768, which is 1.0 and does not fit in 16 bits.
double peak(const vx::AudioClip& c) {
    int top = 0;
    for (std::int16_t s : c.samples) top = std::max(top, std::abs(static_cast<int>(s)));
    return top / 32768.0;
}

// Sign changes per second: twice the pitch of a plain tone.
double crossingsPerSecond(const vx::AudioClip& c) {
    // A zero sample counts as positive, so 5, 0, 5 holds no crossing and 5, 0, -5 holds one. A 440
    // Hz sine gives about 880 a second. The clip must not be empty, since the count is divided by
    // its length.
    int n = 0;
    for (std::size_t i = 1; i < c.samples.size(); ++i)
        if ((c.samples[i - 1] < 0) != (c.samples[i] < 0)) ++n;
    return n / c.length();
}

// Writes a mono 16-bit sine as a WAV file. The parent folder must exist already; the stream is not
// checked, so a failed write shows only when the clip is loaded.
void writeWav(const fs::path& file, int rate, double seconds, double freq) {
    // Rounds down to whole frames: 22050 * 0.25 is 5512.5, so 5512 frames are written and the clip
    // is 0.02 ms short of a quarter second.
    const auto frames = static_cast<std::uint32_t>(rate * seconds);
    std::vector<std::int16_t> pcm(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        pcm[i] = static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * freq * i / rate));
    // The two helpers write numbers as they lie in memory. WAV fields are little-endian, so the
    // header comes out right on a little-endian machine.
    auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(file, std::ios::binary);
    const std::uint32_t bytes = frames * 2;
    o.write("RIFF", 4);
    // The size counts everything after this field: 8 bytes of "WAVEfmt ", 4 for the next size, 16
    // of format fields, 8 for "data" and its size, which is 36, then the samples.
    u32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);  // PCM
    u16(o, 1);  // mono
    u32(o, static_cast<std::uint32_t>(rate));
    // Bytes per second: one channel of 2-byte samples, so twice the rate. This and the 2 written
    // next must change together with the channel count or sample width.
    u32(o, static_cast<std::uint32_t>(rate * 2));
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, bytes);
    o.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

// Runs on the recipe file SetUp copied from the game's assets, so a change to a shipped sound that
// alters its length or level shows up here.
TEST_F(AudioClipTest, SynthesisedClipsHaveTheirLengthsAndAreAudible) {
    struct Case {
        const char* name;
        double length;
    };
    // Music lengths are written as beats * 60 / beats per minute, so that a loop's length can be
    // checked against its tempo: 32 beats at 120 last 16 s.
    const Case cases[] = {
        {"hit", 0.17},         {"damage", 0.38},      {"death", 1.1},
        {"beep", 0.2},         {"beep_go", 0.5},      {"countdown", 3.5},
        {"tap", 0.039},        {"music_calm", 16 * 60.0 / 84}, {"music_fight", 32 * 60.0 / 132},
        {"music_boss", 32 * 60.0 / 100}, {"shot", 0.13},   {"saw", 0.4},
        {"music_drive", 32 * 60.0 / 140}, {"music_east", 32 * 60.0 / 112}, {"music_north", 32 * 60.0 / 96},
        {"music_space", 32 * 60.0 / 120}, {"music_west", 32 * 60.0 / 126}, {"music_machine", 32 * 60.0 / 128},
    };
    vx::World w(options());
    // Catches a recipe added without a row in the table. With equal counts and distinct names that
    // all load, no clip is left out.
    ASSERT_EQ(std::size(cases), vx::synth::clipNames(w).size()) << "every synthesised clip is checked";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = vx::loadAudioClip(w, std::string("synth:") + c.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, std::string("synth:") + c.name);
        EXPECT_EQ(clip->channels, 1);
        // One sample period of slack, because a clip holds a whole number of samples and its
        // length can rarely match the decimal figure exactly.
        EXPECT_NEAR(clip->length(), c.length, 1.0 / clip->sampleRate);
        // The three level checks work together: the mean rules out a clip that is silent but for a
        // click, the peak one that is too faint, and the upper bound keeps samples below about
        // 31130 of 32768.
        EXPECT_GT(rms(*clip), 0.02);
        EXPECT_GT(peak(*clip), 0.5);
        EXPECT_LT(peak(*clip), 0.95) << "headroom, no clipping";
    }
    EXPECT_TRUE(errors_.empty());
    // The same path is one shared clip.
    EXPECT_EQ(vx::loadAudioClip(w, "synth:hit").get(), vx::loadAudioClip(w, "synth:hit").get());
}

// For plain tones, crossings per second are twice the pitch in both clips, so the factor cancels
// and the ratio is that of the pitches: against a 440 Hz beep the other would have to lie above
// 704 Hz.
TEST_F(AudioClipTest, GoBeepIsHigherThanTheCountdownBeep) {
    vx::World w(options());
    const auto beep = vx::loadAudioClip(w, "synth:beep");
    const auto go = vx::loadAudioClip(w, "synth:beep_go");
    ASSERT_TRUE(beep && go);
    EXPECT_GT(crossingsPerSecond(*go), 1.6 * crossingsPerSecond(*beep));
}

// A bad recipe is one error line naming the file, the JSON path and the
// problem; the other clips of the file still build.
TEST_F(AudioClipTest, BadSynthRecipesAreReportedWithTheirPath) {
    // Sixteen notes of 58 s each: every field in range, but 928 s of notes
    // (4096 of them once took 104 s to make).
    std::string longNotes;
    for (int i = 0; i < 16; ++i)
        longNotes += std::string(i ? "," : "") + R"({"wave": "saw", "freq": 220, "hold": 58, "release": 0, "gain": 0.1})";
    // Replaces the recipes copied by SetUp. Each bad clip carries one fault. The fan clips include
    // four of the next, eight levels deep, so fan1 would unfold to 4^8 = 65536 notes although
    // every single clip is short.
    scratch_.write("audio/synth.json", R"({"clips": {
        "long":     {"notes": [)" + longNotes + R"(]},
        "longloop": {"music": {"bpm": 20, "bars": 64, "beatsPerChord": 256, "chords": [[60, 64]], "pad": {"gain": 0.1}}},
        "ok":       {"notes": [{"wave": "sine", "freq": 440, "hold": 0.1, "release": 0.05, "gain": 0.5}]},
        "wave":     {"notes": [{"wave": "sinus", "hold": 0.1, "release": 0.1, "gain": 0.5}]},
        "nohold":   {"notes": [{"wave": "sine", "release": 0.1, "gain": 0.5}]},
        "negative": {"notes": [{"wave": "noise", "hold": -1, "release": 0.1, "gain": 0.5}]},
        "typo":     {"notes": [{"wave": "sine", "hold": 0.1, "release": 0.1, "gian": 0.5}]},
        "include":  {"notes": [{"include": "nowhere", "start": 1}]},
        "loop":     {"notes": [{"include": "loop"}]},
        "both":     {"notes": [], "music": {}},
        "steps":    {"music": {"bpm": 90, "chords": [[60]], "kick": {"steps": "x..x"}}},
        "chords":   {"music": {"bpm": 90, "chords": []}},
        "bpm":      {"music": {"chords": [[60]]}},
        "far":      {"notes": [{"wave": "sine", "start": 100000, "hold": 0.1, "release": 0.1, "gain": 0.5}]},
        "fan1":     {"notes": [{"include": "fan2"}, {"include": "fan2"}, {"include": "fan2"}, {"include": "fan2"}]},
        "fan2":     {"notes": [{"include": "fan3"}, {"include": "fan3"}, {"include": "fan3"}, {"include": "fan3"}]},
        "fan3":     {"notes": [{"include": "fan4"}, {"include": "fan4"}, {"include": "fan4"}, {"include": "fan4"}]},
        "fan4":     {"notes": [{"include": "fan5"}, {"include": "fan5"}, {"include": "fan5"}, {"include": "fan5"}]},
        "fan5":     {"notes": [{"include": "fan6"}, {"include": "fan6"}, {"include": "fan6"}, {"include": "fan6"}]},
        "fan6":     {"notes": [{"include": "fan7"}, {"include": "fan7"}, {"include": "fan7"}, {"include": "fan7"}]},
        "fan7":     {"notes": [{"include": "fan8"}, {"include": "fan8"}, {"include": "fan8"}, {"include": "fan8"}]},
        "fan8":     {"notes": [{"include": "ok"}, {"include": "ok"}, {"include": "ok"}, {"include": "ok"}]}
    }})");
    // The path points at the field at fault, or at the whole clip when no single field is to
    // blame. A missing field is reported at the place where it would stand, as in
    // /clips/nohold/notes/0/hold.
    const struct {
        const char* name;
        const char* path;
        const char* says;
    } cases[] = {
        {"wave", "/clips/wave/notes/0/wave", "unknown wave \"sinus\""},
        {"nohold", "/clips/nohold/notes/0/hold", "missing"},
        {"negative", "/clips/negative/notes/0/hold", "out of range"},
        {"typo", "/clips/typo/notes/0/gian", "unknown field"},
        {"include", "/clips/include/notes/0/include", "no one-off clip named \"nowhere\""},
        {"loop", "/clips/loop/notes/0/include", "loop"},
        {"both", "/clips/both", "either \"notes\" or \"music\""},
        {"steps", "/clips/steps/music/kick/steps", "16 steps"},
        {"chords", "/clips/chords/music/chords", "array of chords"},
        {"bpm", "/clips/bpm/music/bpm", "missing"},
        // A clip must stay a sound effect: no days of silence to allocate, no
        // includes multiplying into millions of notes.
        {"far", "/clips/far", "at most 60 s"},
        {"fan1", "/clips/fan1", "more than 4096 notes"},
        {"long", "/clips/long", "longer than 900 s in all"},
        {"longloop", "/clips/longloop", "longer than 900 s in all"},
    };
    vx::World w(options());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each clip so that the count below is that clip's own. It must be exactly
        // one: asking for "wave" may not also report the other broken clips in the file.
        errors_.clear();
        EXPECT_FALSE(vx::loadAudioClip(w, std::string("synth:") + c.name));
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(std::string("audio/synth.json: ") + c.path + ":"), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(c.says), std::string::npos) << errors_[0];
    }
    errors_.clear();
    const auto ok = vx::loadAudioClip(w, "synth:ok");
    ASSERT_TRUE(ok);
    // The length is hold plus release, 0.1 + 0.05 s, give or take one sample.
    EXPECT_NEAR(ok->length(), 0.15, 1.0 / ok->sampleRate);
    EXPECT_TRUE(errors_.empty());
}

// prepare() builds clips on a thread of its own and returns at once; make()
// then waits for a clip under way instead of building it again, and gets
// the clip prepare() built (each is read or built once: two misses and two
// writes on the disk, no read back). Names the recipes lack are passed over.
TEST_F(AudioClipTest, PreparedClipsAreBuiltOnceOffTheCallersThread) {
    // Clears the cache setting on every way out, including the early return of a failed ASSERT.
    // Declared before the World, it is destroyed after it, so the setting stays in force for the
    // World's whole life.
    struct Off {
        ~Off() { vx::synth::setDiskCache({}); }
    } off;
    const std::string recipes = R"({"clips": {
        "long": {"notes": [{"wave": "saw", "freq": 110, "hold": 3, "release": 0.5, "gain": 0.4}]},
        "beep": {"notes": [{"wave": "sine", "freq": 440, "hold": 0.1, "release": 0.05, "gain": 0.5}]}}})";
    std::vector<std::int16_t> want;
    {
        // The reference samples come from a separate folder and World, before the cache folder is
        // set, so neither memory nor disk can hand them on to the part under test.
        vxtest::ScratchDir plain{"audio-plain"};
        plain.write("audio/synth.json", recipes);
        vx::World w(plain.assets());
        std::string error;
        auto clip = vx::synth::make(w, "long", error);
        ASSERT_TRUE(clip) << error;
        want = clip->samples;
    }
    vx::synth::setDiskCache(dir_ / "prepared");
    vxtest::ScratchDir assets{"audio-prepared"};
    assets.write("audio/synth.json", recipes);
    vx::World world(assets.assets());
    vx::synth::prepare(world, {"long", "beep", "nosuch"});
    // Holds straight after prepare(), since a name without a recipe is never started. No such
    // check is made that "long" is under way, because the thread may have finished it by now.
    EXPECT_FALSE(vx::synth::underWay(world, "nosuch"));
    std::string error;
    const auto first = vx::synth::make(world, "long", error);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(vx::synth::underWay(world, "long"));
    EXPECT_EQ(first->samples, want);
    ASSERT_TRUE(vx::synth::make(world, "beep", error)) << error;
    EXPECT_EQ(vx::synth::make(world, "long", error).get(), first.get());
    // Read only after make() has returned both clips, so the background work is over and the
    // counts are final. "nosuch" adds no miss.
    const vx::synth::DiskCacheStats stats = vx::synth::diskCacheStats();
    EXPECT_EQ(stats.misses, 2);
    EXPECT_EQ(stats.writes, 2);
    EXPECT_EQ(stats.reads, 0) << "make() built nothing again";
    vx::synth::prepare(world, {"long"});
    EXPECT_FALSE(vx::synth::underWay(world, "long")) << "built already: nothing to do";
}

// Synthesised clips are kept on disk between runs, under a name that changes
// with the recipes. Each start is a program start of its own (a fresh asset
// folder, so nothing is shared in memory). A file that does not read back
// whole and as its own clip's is refused, the clip built again (the same
// samples as a clip built without a cache) and the file replaced.
TEST_F(AudioClipTest, SynthesisedClipsAreKeptOnDiskUnderTheirRecipe) {
    struct Off {
        ~Off() { vx::synth::setDiskCache({}); }
    } off;
    // Lies inside dir_, so that the walk over dir_ near the end of the test can spot a file that
    // landed beside the cache folder.
    const fs::path folder = dir_ / "cache";
    const std::string beep = R"({"clips": {"beep": {"notes": [{"wave": "sine", "freq": 440, "hold": 0.1, "release": 0.05, "gain": 0.5}]}}})";
    std::string higher = beep;
    // Only the pitch changes. Both clips keep the same hold and release and so the same number of
    // samples, which means that a swapped file cannot be told by its sample count.
    higher.replace(higher.find("440"), 3, "880");
    struct Start {
        vxtest::ScratchDir assets{"audio-start"};
        vx::World world;
        // The comma expression writes the recipes before the World is constructed from the same
        // folder. It relies on assets being declared above world, since members are initialised in
        // that order.
        explicit Start(const std::string& recipes)
            : world(((void)assets.write("audio/synth.json", recipes), assets.assets())) {}
        // The error text is dropped; a null clip is the sign of failure. Repeated calls on one
        // Start share the clip in memory, so only the first call moves the disk counters.
        std::shared_ptr<const vx::AudioClip> clip() {
            std::string error;
            return vx::synth::make(world, "beep", error);
        }
    };
    // Built without a cache: what every start must give.
    std::vector<std::int16_t> want, wantHigher;
    {
        Start plain(beep), plainHigher(higher);
        ASSERT_TRUE(plain.clip() && plainHigher.clip());
        EXPECT_TRUE(vx::synth::diskCachePath(plain.world, "beep").empty()) << "no folder, no file";
        want = plain.clip()->samples;
        wantHigher = plainHigher.clip()->samples;
    }
    // Setting the folder also starts the counters from zero, which the exact counts below depend
    // on.
    vx::synth::setDiskCache(folder);
    auto stats = [] { return vx::synth::diskCacheStats(); };
    fs::path file, other;
    auto bytesOf = [](const fs::path& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto writeBytes = [](const fs::path& f, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the next start reads them.
        std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
    };
    std::string beepFile, higherFile;
    {
        Start first(beep);
        file = vx::synth::diskCachePath(first.world, "beep");
        ASSERT_EQ(file.parent_path(), folder);
        ASSERT_TRUE(first.clip());
        EXPECT_EQ(first.clip()->samples, want);
        EXPECT_EQ(stats().misses, 1);
        EXPECT_EQ(stats().writes, 1);
        ASSERT_TRUE(fs::is_regular_file(file));
        beepFile = bytesOf(file);
    }
    {
        // This start has an asset folder of its own, yet the cache path is the same: it follows
        // from the recipe and not from where the recipe file lies.
        Start again(beep);
        EXPECT_EQ(vx::synth::diskCachePath(again.world, "beep"), file);
        ASSERT_TRUE(again.clip());
        EXPECT_EQ(again.clip()->samples, want);
        EXPECT_EQ(stats().reads, 1) << "read from the file, not built";
        EXPECT_EQ(stats().writes, 1);
    }
    {
        Start changed(higher);
        other = vx::synth::diskCachePath(changed.world, "beep");
        EXPECT_NE(other, file);
        ASSERT_TRUE(changed.clip());
        EXPECT_EQ(changed.clip()->samples, wantHigher) << "built from the changed recipe";
        EXPECT_TRUE(fs::is_regular_file(other));
        EXPECT_FALSE(fs::exists(file)) << "the older recipe's file is dropped";
        higherFile = bytesOf(other);
    }
    const std::size_t whole = beepFile.size();
    // Starts from the good bytes each time, so damages do not add up. XOR with 0x40 flips one bit,
    // so the byte is sure to differ from what it was.
    auto flipByte = [&](std::size_t at) {
        std::string bytes = beepFile;
        bytes[at] = char(bytes[at] ^ 0x40);
        writeBytes(file, bytes);
    };
    struct Damage {
        const char* what;
        std::function<void()> plant;
    } damages[] = {
        {"cut short", [&] { writeBytes(file, beepFile.substr(0, whole - 10)); }},
        {"a sample changed", [&] { flipByte(whole - 2); }},
        {"the header's count changed", [&] { flipByte(24); }},
        {"another clip's file (the higher beep's) under this name", [&] { writeBytes(file, higherFile); }},
        {"empty", [&] { writeBytes(file, ""); }},
        {"a folder in its place", [&] { fs::create_directory(file); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Clears the way for the next damage. In the first round the file is already gone, dropped
        // by the changed recipe's start, and remove() then just returns false.
        fs::remove(file);
        d.plant();
        // Set again for its fresh counters: each round expects one refusal and no reads of its
        // own.
        vx::synth::setDiskCache(folder);
        {
            Start start(beep);
            ASSERT_TRUE(start.clip());
            EXPECT_EQ(start.clip()->samples, want);
            EXPECT_EQ(stats().reads, 0);
            EXPECT_EQ(stats().refused, 1);
        }
        if (fs::is_directory(file)) {
            fs::remove(file);
            continue;  // nothing can be written over a folder; the next start writes it
        }
        EXPECT_EQ(stats().writes, 1);
        // Byte for byte the first file, so the same recipe has to give the same file every time it
        // is built.
        EXPECT_EQ(bytesOf(file), beepFile) << "replaced by a whole file";
        // The counters are not reset here, so the single read belongs to this start; the one
        // before it read nothing.
        Start next(beep);
        ASSERT_TRUE(next.clip());
        EXPECT_EQ(stats().reads, 1) << "the replaced file reads back";
    }
    // Names that are not plain, or not in the recipe file, never reach the disk.
    {
        // The first two names have recipes but are not plain; the last two have none. Used as it
        // stands, "../beep" would put a file in dir_, next to the cache folder, where the first
        // walk below would find it.
        Start start(R"({"clips": {"../beep": {"notes": [{"wave": "sine", "freq": 440, "hold": 0.1}]}, "a.b": {"notes": [{"wave": "sine", "freq": 440, "hold": 0.1}]}}})");
        for (const char* name : {"../beep", "a.b", "missing", ""}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(vx::synth::diskCachePath(start.world, name).empty());
            std::string error;
            (void)vx::synth::make(start.world, name, error);
        }
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_TRUE(entry.path() == folder || entry.path().filename() == "sounds" || entry.path().filename() == "audio")
                << entry.path();
        // rfind with position 0 tests only the start of the name, so each file left in the cache
        // must begin with "beep-".
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().rfind("beep-", 0), 0u) << entry.path();
    }
    // A relative folder is none (it would follow the working folder).
    vx::synth::setDiskCache("relative/cache");
    Start start(beep);
    EXPECT_TRUE(vx::synth::diskCachePath(start.world, "beep").empty());
    // Refused cache files and odd names went by without an error line: a damaged cache costs a
    // rebuild and is not reported as a fault.
    EXPECT_TRUE(errors_.empty());
}

// The tone has an amplitude of 12000, so its mean level is about 8485 / 32768 = 0.26, well over
// the 0.1 asked for. The 2 ms of slack on the length is about 44 frames at this rate.
TEST_F(AudioClipTest, WavFileDecodesToPcmOfTheSameLength) {
    writeWav(dir_ / "sounds" / "tone.wav", 22050, 0.25, 440);
    vx::World w(options());
    const auto clip = vx::loadAudioClip(w, "sounds/tone.wav");
    ASSERT_TRUE(clip) << (errors_.empty() ? "" : errors_.front());
    EXPECT_NEAR(clip->length(), 0.25, 0.002);
    EXPECT_GT(rms(*clip), 0.1);
    EXPECT_TRUE(errors_.empty());
}

// A clip that cannot be loaded gives one error line naming the path; in a
// scene, the component that needs it is skipped and the rest loads.
TEST_F(AudioClipTest, BadClipPathsGiveOneClearErrorLine) {
    {
        std::ofstream(dir_ / "sounds" / "garbage.wav") << "this is not a sound file";
    }
    struct Case {
        const char* path;
        const char* says;
    };
    // "sounds" exists but is a folder, and it must be reported like a missing file. The garbage
    // file can be opened, so it gets as far as the decoder and has a message of its own.
    const Case cases[] = {
        {"sounds/missing.wav", "no such file"},
        {"sounds/garbage.wav", "cannot decode"},
        {"sounds", "no such file"},
        {"synth:nope", "unknown synthesised clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        errors_.clear();
        vx::World w(options());
        EXPECT_FALSE(vx::loadAudioClip(w, c.path));
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(c.path), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(c.says), std::string::npos) << errors_[0];
    }

    errors_.clear();
    vx::World w(options());
    // "Broken" stands before "Fine", so a loader that stopped at the first bad component would
    // leave "Fine" out.
    vx::loadSceneFromString(w, R"({"objects":[
        {"name":"Broken","components":[{"type":"AudioSource","clip":"sounds/missing.wav"}]},
        {"name":"Fine","components":[{"type":"AudioSource","clip":"synth:tap"}]}]})",
                          "fixture");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("sounds/missing.wav"), std::string::npos) << errors_[0];
    ASSERT_NE(w.find("Broken"), nullptr);
    // The object itself stays in the scene; only the component whose clip failed is left off, so
    // code that looks it up gets null.
    EXPECT_EQ(w.find("Broken")->getComponent<vx::AudioSource>(), nullptr);
    ASSERT_NE(w.find("Fine"), nullptr);
    ASSERT_NE(w.find("Fine")->getComponent<vx::AudioSource>(), nullptr);
    EXPECT_TRUE(w.find("Fine")->getComponent<vx::AudioSource>()->clip);
}

}  // namespace
