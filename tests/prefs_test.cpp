#include "platform/prefs/prefs.h"

#include "platform/core/log.h"
#include "support/scratch.h"
#include "tools/prefs_saver.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so the result can be compared exactly with what was
// written. A file that cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Old content is cut off first, so a shorter text leaves no tail of a longer one. The folder must
// exist already, and a failed write is not reported.
void writeAll(const fs::path& p, std::string_view text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Each test gets its own empty folder and a log sink that records error lines.
class PrefsTest : public ::testing::Test {
protected:
    vxtest::ScratchDir scratch_{"prefs"};
    vxtest::LogCapture log_;
    // These two references point into the members above them. Members are set up in declaration
    // order, so scratch_ and log_ have to stay declared first.
    const fs::path& dir_ = scratch_.path;
    std::vector<std::string>& errors_ = log_.errors;

    fs::path file() const { return dir_ / "prefs.json"; }

};

// Floats are compared by bit pattern, because == finds -0.0f equal to 0.0f. Their patterns are
// 0x80000000 and 0, so a lost sign shows here.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The type held in the variant decides which setter writes the entry and which getter must return
// it.
struct Entry {
    std::string key;
    std::variant<int, float, std::string> value;
};

TEST_F(PrefsTest, AwkwardKeysAndValuesSurviveSaveAndReload) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of a literal. Without it the entries with \0 inside would
    // end at the first zero byte, and the bytes after it would never be tested.
    const std::vector<Entry> table = {
        {"", "empty key"s},
        {"int.max", INT_MAX},
        {"int.min", INT_MIN},
        {"int.zero", 0},
        {"float.tenth", 0.1f},
        {"float.third", 1.0f / 3.0f},
        {"float.negzero", -0.0f},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.lowest", std::numeric_limits<float>::lowest()},
        {"float.big_int", 16777215.0f},
        {"float.inf", std::numeric_limits<float>::infinity()},
        {"float.neginf", -std::numeric_limits<float>::infinity()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"say \"hi\"", "\"quoted\" and \\\"escaped\\\""s},
        {"back\\slash\\", "C:\\path\\to\\"s},
        {"multi\nline\tkey\r", "line one\nline two\r\n\ttabbed"s},
        {"Grüße 日本語 🥊", "Ünïcødé ✓ 🥊 \u00e9\u0301"s},
        {"nul\0inside"s, "before\0after\0"s},
        {"controls", "\x01\x02\x1f\x7f"s},
        {"not utf-8 \xff\xfe", "raw \xc3 \xed\xa0\x80 \xf5\x80\x80\x80 \xc0\xaf bytes"s},
        {std::string(3000, 'k'), std::string(1 << 20, 'v') + "end"},
        {"empty value", ""s},
        {"{\"values\":{}}", "}{][,:"s},
    };

    {
        vx::Prefs prefs(dir_);
        for (const auto& e : table) {
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // Each branch is compiled only for its own type, so every entry goes through
                    // exactly one setter and no int slips into setFloat by conversion.
                    if constexpr (std::is_same_v<T, int>) prefs.setInt(e.key, v);
                    if constexpr (std::is_same_v<T, float>) prefs.setFloat(e.key, v);
                    if constexpr (std::is_same_v<T, std::string>) prefs.setString(e.key, v);
                },
                e.value);
        }
        EXPECT_TRUE(prefs.dirty());
        ASSERT_TRUE(prefs.save());
        EXPECT_FALSE(prefs.dirty());
        // The temporary file must be gone once a save has succeeded.
        EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
    }

    const vx::Prefs loaded(dir_);
    EXPECT_FALSE(loaded.dirty());
    for (const auto& e : table) {
        // The cut to 40 characters keeps the 3000-character key from flooding the failure output.
        SCOPED_TRACE("key: " + e.key.substr(0, 40));
        ASSERT_TRUE(loaded.hasKey(e.key));
        if (const int* i = std::get_if<int>(&e.value)) {
            // The default differs from every int in the table. With a default of 0, a lost
            // "int.zero" would still look right.
            EXPECT_EQ(loaded.getInt(e.key, 12345), *i);
        } else if (const float* f = std::get_if<float>(&e.value)) {
            const float got = loaded.getFloat(e.key, 12345.0f);
            // NaN is not equal to itself and may have many bit patterns, so only the fact that it
            // is NaN has to survive.
            if (std::isnan(*f)) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                EXPECT_EQ(bits(got), bits(*f)) << got << " vs " << *f;
            }
        } else {
            // Compared as a bool so a failure does not print the 1 MiB value.
            EXPECT_TRUE(loaded.getString(e.key, "default") == std::get<std::string>(e.value));
        }
    }
    EXPECT_TRUE(errors_.empty());
}

// The store is never saved by hand here. Reads must leave it unchanged: asking for a missing key,
// with or without a default, neither creates the key nor makes the store dirty.
TEST_F(PrefsTest, MissingKeysAndWrongTypesGiveDefaults) {
    vx::Prefs prefs(dir_);
    EXPECT_FALSE(fs::exists(file())) << "opening must not create the file";
    EXPECT_EQ(prefs.getInt("missing"), 0);
    EXPECT_EQ(prefs.getFloat("missing"), 0.0f);
    EXPECT_EQ(prefs.getString("missing"), "");
    EXPECT_EQ(prefs.getInt("missing", -7), -7);
    EXPECT_EQ(prefs.getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(prefs.getString("missing", "fallback"), "fallback");
    EXPECT_FALSE(prefs.hasKey("missing"));
    EXPECT_FALSE(prefs.dirty());

    // A key holds one typed value; reading it as another type gives the default.
    prefs.setInt("volume", 5);
    EXPECT_EQ(prefs.getFloat("volume", 2.5f), 2.5f);
    EXPECT_EQ(prefs.getString("volume", "none"), "none");
    // The int is still there after two reads as other types, so a mismatched read does not convert
    // or drop the value.
    EXPECT_EQ(prefs.getInt("volume", -1), 5);
}

// A key has one slot for all types, so the last setter wins. The reload shows that the file holds
// the int 6 alone, without the string or float that stood under "k" before.
TEST_F(PrefsTest, SettingAnotherTypeReplacesTheValue) {
    {
        vx::Prefs prefs(dir_);
        prefs.setInt("k", 5);
        prefs.setString("k", "five");
        EXPECT_EQ(prefs.getInt("k", -1), -1);
        EXPECT_EQ(prefs.getString("k"), "five");
        prefs.setFloat("k", 5.5f);
        EXPECT_EQ(prefs.getString("k", "gone"), "gone");
        EXPECT_EQ(prefs.getFloat("k"), 5.5f);
        prefs.setInt("k", 6);
        ASSERT_TRUE(prefs.save());
    }
    const vx::Prefs loaded(dir_);
    EXPECT_EQ(loaded.getInt("k"), 6);
    EXPECT_EQ(loaded.getFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(loaded.getString("k", "none"), "none");
}

TEST_F(PrefsTest, DeletedKeysStayDeletedAndUnchangedValuesAreNotDirty) {
    {
        vx::Prefs prefs(dir_);
        prefs.setInt("a", 1);
        prefs.setString("b", "two");
        prefs.setFloat("c", 3.0f);
        ASSERT_TRUE(prefs.save());

        // These calls come straight after a save, so the dirty flag starts out false and would
        // show the smallest change. Deleting a key that does not exist counts as no change either.
        prefs.setInt("a", 1);
        prefs.setString("b", "two");
        prefs.setFloat("c", 3.0f);
        prefs.deleteKey("never there");
        EXPECT_FALSE(prefs.dirty()) << "rewriting identical values is not a change";
        // Only the sign differs from the saved value, which is enough to make the store dirty.
        prefs.setFloat("c", -3.0f);
        EXPECT_TRUE(prefs.dirty());

        prefs.deleteKey("a");
        EXPECT_FALSE(prefs.hasKey("a"));
        EXPECT_EQ(prefs.getInt("a", 9), 9);
        EXPECT_TRUE(prefs.hasKey("b"));
        ASSERT_TRUE(prefs.save());
    }
    {
        vx::Prefs prefs(dir_);
        EXPECT_FALSE(prefs.hasKey("a"));
        EXPECT_EQ(prefs.getString("b"), "two");
        EXPECT_EQ(prefs.getFloat("c"), -3.0f);
        // No save follows. The dirty flag set by deleteAll makes the destructor write the empty
        // store at the end of the block, and the next store proves it.
        prefs.deleteAll();
        EXPECT_FALSE(prefs.hasKey("b"));
        EXPECT_FALSE(prefs.hasKey("c"));
        EXPECT_TRUE(prefs.dirty());
    }
    const vx::Prefs loaded(dir_);
    EXPECT_FALSE(loaded.hasKey("b"));
    EXPECT_FALSE(loaded.hasKey("c"));
}

TEST_F(PrefsTest, DestructorWritesUnsavedValues) {
    // None of the three folder levels exists, so the write from the destructor has to create them
    // all.
    const fs::path nested = dir_ / "not" / "yet" / "made";
    {
        vx::Prefs prefs(nested);
        prefs.setInt("score", 42);
        prefs.setString("name", "Ada");
    }
    const vx::Prefs loaded(nested);
    EXPECT_EQ(loaded.getInt("score"), 42);
    EXPECT_EQ(loaded.getString("name"), "Ada");
    EXPECT_TRUE(errors_.empty());
}

// A world's store is a service on the world's preference folder: values a
// world wrote are there for the next world, and two folders stay apart.
TEST_F(PrefsTest, WorldServiceUsesTheWorldsFolderAndSavesWhenTheWorldEnds) {
    vx::WorldOptions first;
    first.prefsDir = dir_ / "first";
    vx::WorldOptions second;
    second.prefsDir = dir_ / "second";
    {
        vx::World w(first);
        EXPECT_EQ(w.findService<vx::PrefsService>(), nullptr) << "opened on first use only";
        w.service<vx::PrefsService>().store().setInt("level", 3);
        // Both worlds are open at the same time under one key, with different values, so a shared
        // store would show as a wrong number. Both end with this block, before their folders are
        // read again.
        vx::World other(second);
        other.service<vx::PrefsService>().store().setInt("level", 7);
    }
    vx::World again(first);
    EXPECT_EQ(again.service<vx::PrefsService>().store().getInt("level"), 3);
    EXPECT_EQ(vx::Prefs(dir_ / "second").getInt("level"), 7);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PrefsTest, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Each row breaks one rule. Several hold a usable looking "a", so hasKey("a") also shows that
    // nothing is loaded in part. The number rows sit just past a limit: 2147483648 is INT_MAX + 1,
    // and 1e39 is above the largest float, about 3.4e38. The hex row has an odd number of digits,
    // and the byte 0xff never occurs in UTF-8.
    const std::vector<std::pair<const char*, std::string>> table = {
        {"empty file", ""},
        {"not json", "this is not json"},
        {"truncated", R"({"version":1,"values":{"a":{"int":5}},)"},
        {"array at top", "[1,2,3]"},
        {"no version", R"({"values":{}})"},
        {"future version", R"({"version":2,"values":{}})"},
        {"values not an object", R"({"version":1,"values":[]})"},
        {"entry not an object", R"({"version":1,"values":{"a":5}})"},
        {"entry with two types", R"({"version":1,"values":{"a":{"int":5,"float":1.0}}})"},
        {"unknown type", R"({"version":1,"values":{"a":{"bool":true}}})"},
        {"int given a string", R"({"version":1,"values":{"a":{"int":"5"}}})"},
        {"int with a fraction", R"({"version":1,"values":{"a":{"int":1.5}}})"},
        {"int too big", R"({"version":1,"values":{"a":{"int":2147483648}}})"},
        {"float too big", R"({"version":1,"values":{"a":{"float":1e39}}})"},
        {"float bad word", R"({"version":1,"values":{"a":{"float":"big"}}})"},
        {"bad hex bytes", R"({"version":1,"values":{"a":{"bytes":"abc"}}})"},
        {"invalid utf-8", std::string("{\"version\":1,\"values\":{\"a\":{\"string\":\"\xff\"}}}")},
    };
    for (const auto& [name, content] : table) {
        SCOPED_TRACE(name);
        writeAll(file(), content);
        // The log capture lasts for the whole test, so it is emptied to count the errors of this
        // row alone.
        errors_.clear();
        {
            vx::Prefs prefs(dir_);
            EXPECT_FALSE(prefs.hasKey("a"));
            EXPECT_FALSE(prefs.dirty());
            EXPECT_EQ(errors_.size(), 1u);
        }
        // Checked after the store has closed: it was not dirty, so its destructor must not have
        // put a new prefs.json in place of the one moved away.
        EXPECT_FALSE(fs::exists(file()));
        EXPECT_EQ(readAll(dir_ / "prefs.json.corrupt"), content);
        // The name has to be free again, or the next row's file would be set aside under a
        // numbered name.
        fs::remove(dir_ / "prefs.json.corrupt");
    }
}

// A store file that is there but cannot be read may hold the player's whole
// progress: the store starts empty and read-only, says so once, and never
// writes over it (the menu's first-run defaults would otherwise replace coins
// and unlocks).
TEST_F(PrefsTest, FileThatCannotBeReadIsNeverSavedOver) {
    const std::string saved = R"({"version":1,"values":{"currency":{"int":900}}})";
    struct Case {
        const char* name;
        std::function<void()> make;    // puts the unreadable thing at prefs.json
        std::function<bool()> intact;  // it is still there, unchanged
    };
    const std::vector<Case> table = {
        {"a named pipe (the open must not block)", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); },
         [&] { return fs::is_fifo(file()); }},
        {"a folder", [&] { fs::create_directories(file() / "inside"); },
         [&] { return fs::exists(file() / "inside"); }},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        errors_.clear();
        c.make();
        {
            vx::Prefs prefs(dir_);
            EXPECT_TRUE(prefs.readOnly());
            prefs.setInt("currency", 0);
            prefs.save();
        }
        EXPECT_TRUE(c.intact());
        EXPECT_FALSE(fs::exists(dir_ / "prefs.json.corrupt"));
        EXPECT_EQ(errors_.size(), 1u);
        fs::remove_all(file());
    }

    // No permission to read: a real user's chmod 000. Root reads anyway, so
    // as root the store is opened in a child that has dropped to "nobody".
    writeAll(file(), saved);
    ::chmod(file().c_str(), 0);
    fs::permissions(dir_, fs::perms::all);
    auto openAndSave = [&] {
        vx::Prefs prefs(dir_);
        prefs.setInt("currency", 0);
        prefs.save();
        return prefs.readOnly();
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(openAndSave());
    } else {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            ::_exit(openAndSave() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    ::chmod(file().c_str(), 0600);
    EXPECT_EQ(readAll(file()), saved);
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.corrupt"));
}

// The plain name and number 1 are taken, so the third bad file has to go to number 2, with both
// earlier ones left as they were.
TEST_F(PrefsTest, EarlierCorruptFilesAreNotOverwritten) {
    writeAll(dir_ / "prefs.json.corrupt", "first");
    writeAll(dir_ / "prefs.json.corrupt.1", "second");
    writeAll(file(), "third");
    {
        vx::Prefs prefs(dir_);
        EXPECT_EQ(errors_.size(), 1u);
        // The store works normally after setting the bad file aside.
        prefs.setInt("fresh", 1);
        ASSERT_TRUE(prefs.save());
    }
    EXPECT_EQ(readAll(dir_ / "prefs.json.corrupt"), "first");
    EXPECT_EQ(readAll(dir_ / "prefs.json.corrupt.1"), "second");
    EXPECT_EQ(readAll(dir_ / "prefs.json.corrupt.2"), "third");
    EXPECT_EQ(vx::Prefs(dir_).getInt("fresh"), 1);
    EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(PrefsTest, LeftoverTemporaryFileIsIgnoredAndRemoved) {
    {
        vx::Prefs prefs(dir_);
        prefs.setInt("kept", 7);
        ASSERT_TRUE(prefs.save());
    }
    // The leftover is a valid store with another value, so a store that wrongly picked it up would
    // read 99 instead of 7.
    writeAll(dir_ / "prefs.json.tmp", R"({"version":1,"values":{"kept":{"int":99}}})");
    const vx::Prefs loaded(dir_);
    EXPECT_EQ(loaded.getInt("kept"), 7);
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PrefsTest, FailedSaveReportsOnceAndLeavesTheOldFile) {
    {
        vx::Prefs prefs(dir_);
        prefs.setInt("level", 3);
        ASSERT_TRUE(prefs.save());
    }
    const std::string before = readAll(file());
    {
        vx::Prefs prefs(dir_);
        // A folder in the way of the temporary file makes the write fail.
        fs::create_directories(dir_ / "prefs.json.tmp" / "blocker");
        prefs.setInt("level", 4);
        EXPECT_FALSE(prefs.save());
        EXPECT_EQ(errors_.size(), 1u);
        // The failed save must leave the flag set, since the destructor relies on it to try again.
        EXPECT_TRUE(prefs.dirty());
        EXPECT_EQ(readAll(file()), before);
        // The failed save may not clear its way by deleting what it finds there.
        EXPECT_TRUE(fs::exists(dir_ / "prefs.json.tmp" / "blocker"));

        // The obstacle has to go before the block ends, or the write from the destructor would
        // fail too and log a second error.
        fs::remove_all(dir_ / "prefs.json.tmp");
        // The destructor now saves the pending change.
    }
    EXPECT_EQ(vx::Prefs(dir_).getInt("level"), 4);
    EXPECT_EQ(errors_.size(), 1u);

    // A folder that cannot be created: a regular file sits where it should be.
    writeAll(dir_ / "plain-file", "x");
    errors_.clear();
    {
        vx::Prefs nowhere(dir_ / "plain-file" / "sub");
        nowhere.setInt("a", 1);
        EXPECT_FALSE(nowhere.save());
        EXPECT_EQ(errors_.size(), 1u);
        EXPECT_EQ(readAll(dir_ / "plain-file"), "x");
        // Again the way is cleared before the destructor runs. It can then create "plain-file" as
        // a folder and save the value that failed before.
        fs::remove(dir_ / "plain-file");
    }
    EXPECT_EQ(vx::Prefs(dir_ / "plain-file" / "sub").getInt("a"), 1);
    EXPECT_EQ(errors_.size(), 1u);
}

// The saving child and its payload: tools/prefs_saver.h (the payload spans
// several pages and changes length with the counter, so a torn or mixed file
// cannot pass the check).
using prefs_saver::payloadFor;
using prefs_saver::readByte;
using prefs_saver::saveForever;

// A real process saving in a loop is killed at an arbitrary instant: after a
// random number of saves it reported complete, plus a random delay, so the kill
// falls anywhere inside a later save (writing, flushing, renaming) or between
// two. The file must then hold exactly the last reported save or the one after
// it, complete, and load without an error.
TEST_F(PrefsTest, SaveKilledAtRandomMomentsLeavesOldOrNewState) {
    constexpr int kKills = 300;
    // The fixed seed repeats the same waits and delays in each run. The exact point of the kill
    // still varies with the scheduling of the two processes.
    std::mt19937 rng(20240611u);
    std::uniform_int_distribution<int> savesFirst(0, 2);
    std::uniform_int_distribution<int> delayUs(0, 3000);

    // The counter found after the previous round. The folder is not emptied between rounds, so
    // each child counts on from there.
    int last = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int waitFor = savesFirst(rng);
        const int delay = delayUs(rng);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // Taken before the fork, because in the child getpid() would return the child's own
        // number.
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFds[0]);
            // This call must not return, or the child would run on into the parent's half of the
            // loop.
            saveForever(dir_, pipeFds[1], parent);
        }
        ::close(pipeFds[1]);
        // The child sends 'r' when it is ready and 's' after a finished save. The parent's write
        // end had to be closed first, or the loop that empties the pipe below would never see its
        // end.
        bool reached = readByte(pipeFds[0]) == 'r';
        for (int i = 0; reached && i < waitFor; ++i) reached = readByte(pipeFds[0]) == 's';
        if (reached) std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Once the child is collected it can write no more, so the bytes left in the pipe are the
        // final count.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The saves reported between the last read and the kill.
        int reported = reached ? waitFor : 0;
        // A pipe keeps its bytes after the writer has died. With last = 10, one save awaited and
        // two more 's' found here, reported is 3, and the file must hold 13 or 14.
        for (char c; (c = readByte(pipeFds[0])) != 0;) reported += c == 's';
        ::close(pipeFds[0]);
        ASSERT_TRUE(reached) << "child ended before " << waitFor << " saves";
        // A child that ended on its own, for example after a failed save, would make the round
        // meaningless.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped on its own, exit status " << WEXITSTATUS(status);

        const vx::Prefs prefs(dir_);
        const int counter = prefs.getInt("counter");
        ASSERT_TRUE(errors_.empty()) << errors_.front();
        ASSERT_FALSE(fs::exists(dir_ / "prefs.json.corrupt"));
        // A save that returned is on disk; the one the kill hit may have got
        // as far as its rename, but no further save can have begun.
        ASSERT_GE(counter, last + reported);
        ASSERT_LE(counter, last + reported + 1);
        // The counter is 0 only while no save has ever landed, and then there must be no payload
        // either.
        if (counter > 0)
            ASSERT_TRUE(prefs.getString("payload") == payloadFor(counter)) << "counter " << counter;
        else
            ASSERT_FALSE(prefs.hasKey("payload"));
        last = counter;
    }
}

}  // namespace

// An empty (or relative) XDG_DATA_HOME counts as unset, as the XDG rules say:
// the store goes under HOME, never at the filesystem root.
TEST_F(PrefsTest, EmptyOrRelativeDataHomeIsTreatedAsUnset) {
    const std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", dir_.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    const fs::path unset = vx::Prefs::defaultDir();
    std::vector<fs::path> got;
    for (const char* value : {"", "relative/data"}) {
        ::setenv("XDG_DATA_HOME", value, 1);
        got.push_back(vx::Prefs::defaultDir());
    }
    ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(unset.string().rfind(dir_.string(), 0), 0u) << unset;
    for (const fs::path& p : got) EXPECT_EQ(p, unset);
}
