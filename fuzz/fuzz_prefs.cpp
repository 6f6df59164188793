// The preference file (prefs.json) as found on disk at start-up.
//
// Properties checked on every input, beyond "no crash, no sanitizer report":
//   - a read-only store never changes anything on disk;
//   - a file the store cannot read is kept aside byte for byte (nothing lost)
//     and the store starts empty;
//   - a file it can read survives a save and a second load unchanged: saving
//     what was loaded and saving again after reloading give the same text.
#include "fuzz/fuzz_support.h"

#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxfuzz::init();
    return 0;
}

namespace {

// Makes the store dirty whatever it held under the marker key.
void touch(vx::Prefs& p) {
    p.setInt("fuzz:marker", 2);
    p.setInt("fuzz:marker", 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = vxfuzz::scratch() / "prefs";
    std::error_code ec;
    fs::remove_all(dir, ec);
    const std::string input(vxfuzz::text(data, size));
    const fs::path file = dir / "prefs.json";
    vxfuzz::writeFile(file, input);

    {
        vx::Prefs ro(dir, vx::Prefs::Access::ReadOnly);
        touch(ro);
        ro.save();
    }
    if (vxfuzz::readFile(file) != input || fs::exists(dir / "prefs.json.corrupt"))
        vxfuzz::fail("a read-only store changed the file");

    std::string first;
    bool keptAside = false;
    {
        vx::Prefs p(dir);
        keptAside = fs::exists(dir / "prefs.json.corrupt");
        if (keptAside) {
            if (fs::exists(file)) vxfuzz::fail("an unreadable file was not moved aside");
            if (vxfuzz::readFile(dir / "prefs.json.corrupt") != input)
                vxfuzz::fail("the unreadable file was not kept as it was");
            if (p.hasKey("fuzz:marker")) vxfuzz::fail("a store from an unreadable file is not empty");
        }
        touch(p);
        if (!p.save()) vxfuzz::fail("save failed");
        first = vxfuzz::readFile(file);
    }
    {
        vx::Prefs again(dir);
        if (fs::exists(dir / (keptAside ? "prefs.json.corrupt.1" : "prefs.json.corrupt")))
            vxfuzz::fail("the store could not read its own file:\n" + first);
        if (again.getInt("fuzz:marker") != 1) vxfuzz::fail("a saved value did not come back");
        touch(again);
        if (!again.save()) vxfuzz::fail("second save failed");
    }
    if (vxfuzz::readFile(file) != first) vxfuzz::fail("a save and reload changed the content:\n" + first);
    return 0;
}
