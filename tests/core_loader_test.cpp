// Scene data: templates with overrides, and one clear error line per bad
// input with the rest of the scene still loading.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/data/loader.h"
#include "platform/data/scenes.h"
#include "platform/data/registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"
#include "support/recorder.h"
#include "support/scratch.h"

using namespace vx;
using vxtest::Recorder;
namespace fs = std::filesystem;

namespace {

// Test component with one member for each kind of value the loader reads, so a scene can give any
// of them a good or a bad value. The failure tables take a missing Kinds as proof that a broken
// component was dropped, so the healthy objects beside the broken piece must not carry one.
struct Kinds : Component {
    enum class Mode { Off = 0, Slow = 1, Fast = 2 };
    float f = 0;
    int i = 0;
    bool b = false;
    std::string s;
    Mode mode = Mode::Off;
    Vec2 v2;
    Vec3 v3;
    Color c;
    Color32 c32;
    std::vector<float> list;
    std::vector<Ref<GameObject>> refs;
    Ref<Recorder> rec;
    // Takes an int so that a UI binding has a typed argument to convert; the row that passes 1e20
    // through "Kinds.setI" depends on that.
    void setI(int n) { i = n; }
};
// The numbers repeat the enumerators' values and have to agree with them. A file may give the name
// or the number: "Fast" and 2.0 both read as Mode::Fast, while 7 has no entry here and is an
// error.
VX_ENUM(Kinds::Mode, {{"Off", 0}, {"Slow", 1}, {"Fast", 2}});
// Twelve fields are registered here, and RegistryRefusesNamesAFileCannotUse expects exactly 12, so
// a field added or removed changes that number too.
VX_COMPONENT(Kinds) {
    t.field("f", &Kinds::f);
    t.field("i", &Kinds::i);
    t.field("b", &Kinds::b);
    t.field("s", &Kinds::s);
    t.field("mode", &Kinds::mode);
    t.field("v2", &Kinds::v2);
    t.field("v3", &Kinds::v3);
    t.field("c", &Kinds::c);
    t.field("c32", &Kinds::c32);
    t.field("list", &Kinds::list);
    t.field("refs", &Kinds::refs);
    t.field("rec", &Kinds::rec);
}
// Makes the method reachable from a scene as "Kinds.setI", the form used in a Button's onClick
// entry.
VX_UI_METHOD(Kinds, setI);

// Instantiates a template when it starts, as a fighter makes its marker.
struct SpawnOnStart : Component {
    std::string resource;
    // The returned object is ignored. When the template is refused, the only trace is the error
    // line, which is what the loop test counts.
    void onStart() override { vx::instantiateResource(world(), resource); }
};
VX_COMPONENT(SpawnOnStart) { t.field("resource", &SpawnOnStart::resource); }

// Error lines of one load, and a temporary asset folder with templates.
struct ErrorLines : vxtest::LogCapture {
    // Another name for the base class's vector, not a copy: the base is built before this member,
    // so the reference binds to a live object and sees lines logged later.
    std::vector<std::string>& lines = errors;
};

// Tests declare this before the World that reads from it. Locals are destroyed in reverse order,
// so the folder object outlives the world.
struct Assets : vxtest::ScratchDir {
    Assets() : ScratchDir("assets") {}
    vx::WorldOptions options() const { return assets(); }
};

}  // namespace

TEST(Loader, EveryFieldKindReads) {
    World w;
    ErrorLines errors;
    // K names itself in "refs" while it is still being described, so paths can only be resolved
    // once the objects exist. "rec" also names just an object, R, and the field's type picks the
    // Recorder on it.
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [
      {"name": "R", "components": [{"type": "Recorder"}]},
      {"name": "K", "layer": 3, "transform": {"position": [1, 2, 3], "rotation": 45, "scale": 2},
       "components": [{"type": "Kinds", "f": 1.5, "i": 7, "b": true, "s": "x\"y", "mode": "Fast",
        "v2": [1, 2], "v3": [1, 2], "c": "#ff000080", "c32": [1, 2, 3], "list": [1, 2.5],
        "refs": ["R", "K"], "rec": "R"}]}
    ]})"));
    EXPECT_TRUE(errors.lines.empty());
    GameObject* k = w.find("K");
    ASSERT_NE(k, nullptr);
    auto* c = k->getComponent<Kinds>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->f, 1.5f);
    EXPECT_EQ(c->i, 7);
    EXPECT_TRUE(c->b);
    EXPECT_EQ(c->s, "x\"y");
    EXPECT_EQ(c->mode, Kinds::Mode::Fast);
    // Two numbers are enough for a Vec3; the missing z becomes 0.
    EXPECT_EQ(c->v3, Vec3(1, 2, 0));
    // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128, so 128 / 255, about
    // 0.502.
    EXPECT_NEAR(c->c.a, 128 / 255.0f, 1e-6);
    // Three bytes leave the alpha at 255, which is opaque.
    EXPECT_EQ(c->c32, (Color32{1, 2, 3, 255}));
    EXPECT_EQ(c->list, (std::vector<float>{1, 2.5f}));
    ASSERT_EQ(c->refs.size(), 2u);
    EXPECT_EQ(c->refs[0].get(), w.find("R"));
    EXPECT_EQ(c->refs[1].get(), k);
    EXPECT_EQ(c->rec.get(), w.find("R")->getComponent<Recorder>());
    EXPECT_EQ(k->layer(), 3);
    // The file gives one number for the scale, and it reaches the x axis as 2.
    EXPECT_EQ(k->transform().localScale().x, 2);
    EXPECT_EQ(k->transform().rotation(), 45);
}

// Each row puts one fault into an object X and expects a single line with the JSON path of the
// fault. The load still returns true, because a fault inside well-formed JSON costs only its own
// piece.
TEST(Loader, BadInputGivesOneLineAndSkipsOnlyTheBrokenPiece) {
    struct Case {
        const char* what;
        const char* objects;          // the "objects" array of the scene
        const char* expectInLine;     // a part of the one error line
        // False in each row, also where the Kinds entry itself is valid: a bad layer or transform
        // on X leaves no Kinds at Wrapper/X either.
        bool brokenComponentLoads;    // the Kinds component survives
    };
    // The paths are written as if X were the first object of the scene, and each must start with
    // "/objects/0" because the loop swaps exactly that prefix. In the dangling row "Wrapper/X"
    // resolves and only "Ghost" fails, so one bad element is enough to drop the component. In the
    // row after it, X exists but holds no Recorder for "rec" to point at.
    std::vector<Case> table = {
        {"unknown component", R"([{"name": "X", "components": [{"type": "Nope"}]}])",
         "/objects/0/components/0/type: unknown component type \"Nope\"", false},
        {"unknown field", R"([{"name": "X", "components": [{"type": "Kinds", "speed": 1}]}])",
         "/objects/0/components/0/speed: unknown field \"speed\" of Kinds", false},
        {"wrong type", R"([{"name": "X", "components": [{"type": "Kinds", "f": "fast"}]}])",
         "/objects/0/components/0/f: expected a number, got string", false},
        {"bad enum name", R"([{"name": "X", "components": [{"type": "Kinds", "mode": "Warp"}]}])",
         "/objects/0/components/0/mode: unknown value \"Warp\"", false},
        {"bad array element", R"([{"name": "X", "components": [{"type": "Kinds", "list": [1, "x"]}]}])",
         "/objects/0/components/0/list/1: expected a number", false},
        {"dangling reference", R"([{"name": "X", "components": [{"type": "Kinds", "refs": ["Wrapper/X", "Ghost"]}]}])",
         "/objects/0/components/0/refs/1: no object at path \"Ghost\"", false},
        {"reference to a missing component", R"([{"name": "X", "components": [{"type": "Kinds", "rec": "Wrapper/X"}]}])",
         "/objects/0/components/0/rec: object \"X\" has no component", false},
        {"unknown layer", R"([{"name": "X", "layer": "Nowhere", "components": [{"type": "Kinds"}]}])",
         "/objects/0/layer: unknown layer \"Nowhere\"", false},
        {"bad transform", R"([{"name": "X", "transform": {"position": [1]}, "components": [{"type": "Kinds"}]}])",
         "/objects/0/transform/position: expected an array of 2 to 3 numbers", false},
    };
    for (auto& c : table) {
        SCOPED_TRACE(c.what);
        World w;
        ErrorLines errors;
        // The row's array becomes the children of Wrapper, the second object. X therefore sits at
        // /objects/1/children/0 and is found as "Wrapper/X".
        std::string scene = std::string(R"({"objects": [{"name": "Good", "components": [{"type": "Recorder"}]},
            {"name": "Wrapper", "children": )") + c.objects + "}]}";
        ASSERT_TRUE(vx::loadSceneFromString(w, scene, "scene.json"));
        // The message needs the check for an empty list, since this assertion can also fail with
        // no line at all, and then lines[0] would not exist.
        ASSERT_EQ(errors.lines.size(), 1u) << (errors.lines.empty() ? "" : errors.lines[0]);
        std::string expected = std::string(c.expectInLine);
        // The error names the file and the path inside the wrapper's children.
        std::string line = errors.lines[0];
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with the file name.
        EXPECT_EQ(line.rfind("scene.json: ", 0), 0u) << line;
        std::string shifted = expected;
        // Turns "/objects/0/layer: ..." into "/objects/1/children/0/layer: ...", leaving the rest
        // of the expected text as it is.
        shifted.replace(0, std::string("/objects/0").size(), "/objects/1/children/0");
        EXPECT_NE(line.find(shifted), std::string::npos) << line;
        EXPECT_NE(w.find("Good"), nullptr) << "the rest of the scene loads";
        GameObject* x = w.find("Wrapper/X");
        bool kindsLoaded = x && x->getComponent<Kinds>();
        EXPECT_EQ(kindsLoaded, c.brokenComponentLoads);
    }
}

TEST(Loader, MalformedJsonNamesTheFile) {
    World w;
    ErrorLines errors;
    // The text stops in the middle of an object, so nothing can be built from it and the load
    // returns false. The faults in the table above keep it true.
    EXPECT_FALSE(vx::loadSceneFromString(w, R"({"objects": [ {"name": )", "broken.json"));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0].rfind("broken.json: malformed JSON", 0), 0u) << errors.lines[0];
}

TEST(Loader, TemplatesVariantsOverridesAndCycles) {
    Assets a;
    // Paths in a template start at its root, whichever object holds them. "Inner" on the root
    // finds the child, and "." on Inner means the Box instance and not Inner itself, which is
    // checked on B2 below.
    a.write("resources/Fix/Box.json", R"({"name": "Box", "tag": "platform",
        "components": [{"type": "Kinds", "f": 1, "rec": "Inner"}],
        "children": [{"name": "Inner", "components": [{"type": "Recorder", "target": "."}]}]})");
    // A variant: it builds on Fix/Box and changes parts of it. An override key is an object path,
    // a colon, then a component and field; an empty path is the root, and "Inner:tag" without a
    // dot sets a property of the object.
    a.write("resources/Fix/BigBox.json", R"({"template": "Fix/Box", "name": "BigBox",
        "overrides": {":Kinds.f": 2, "Inner:tag": "BODY"}})");
    a.write("resources/Loop/A.json", R"({"template": "Loop/B"})");
    a.write("resources/Loop/B.json", R"({"template": "Loop/A"})");
    a.write("resources/Bad.json", R"({"name": )");
    World w(a.options());
    ErrorLines errors;
    // Values apply from the inside out: Box sets f to 1, BigBox makes it 2, and the scene adds i =
    // 5 without touching f. The third override has no Kinds on Inner to act on and fails alone, so
    // the two before it still hold. "Other" stands after B1 in the file and is still found.
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [
      {"template": "Fix/BigBox", "name": "B1", "transform": {"position": [3, 0]},
       "overrides": {":Kinds.i": 5, "Inner:Recorder.target": "Other", "Inner:Kinds.f": 1}},
      {"name": "Other"},
      {"template": "Loop/A"},
      {"template": "Bad"},
      {"template": "Fix/Box", "name": "B2"}
    ]})", "level.json"));
    GameObject* b1 = w.find("B1");
    ASSERT_NE(b1, nullptr);
    auto* k = b1->getComponent<Kinds>();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->f, 2) << "the variant's override";
    EXPECT_EQ(k->i, 5) << "the scene's override";
    EXPECT_EQ(k->rec.get(), b1->findChild("Inner")->getComponent<Recorder>()) << "template paths start at its root";
    EXPECT_EQ(b1->findChild("Inner")->tag(), "BODY");
    EXPECT_EQ(b1->findChild("Inner")->getComponent<Recorder>()->target.get(), w.find("Other"))
        << "a scene's override resolves in the scene";
    EXPECT_EQ(b1->transform().position().x, 3);
    GameObject* b2 = w.find("B2");
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->findChild("Inner")->getComponent<Recorder>()->target.get(), b2);

    // One line each for the bad override, the loop and the malformed template, in the order of the
    // scene's objects. B2, which comes after all three, adds none.
    ASSERT_EQ(errors.lines.size(), 3u);
    EXPECT_NE(errors.lines[0].find("level.json: /objects/0/overrides/Inner:Kinds.f: no component Kinds on \"Inner\""),
              std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[1].find("includes itself"), std::string::npos) << errors.lines[1];
    EXPECT_NE(errors.lines[2].find("resources/Bad.json: malformed JSON"), std::string::npos) << errors.lines[2];
    // B1 and B2 only. The count has to come before the run-time instance below, which would bring
    // a third Kinds.
    EXPECT_EQ(w.findObjectsOfType<Kinds>().size(), 2u);

    // Templates are instantiated by resource path at run time too.
    GameObject* c = vx::instantiateResource(w, "Fix/Box");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tag(), "platform");
}

TEST(Loader, SchemaIsUpToDateWithTheRegistry) {
    // The committed schema is what editors validate against; it must describe
    // every component and field the program registers. Regenerate it with
    //   vorlix --write-schema assets/schema/scene.schema.json
    std::ifstream in(std::string(VORLIX_ASSET_DIR) + "/schema/scene.schema.json");
    ASSERT_TRUE(in) << "assets/schema/scene.schema.json is missing";
    nlohmann::json committed = nlohmann::json::parse(in);
    vxtest::ScratchDir scratch("schema");
    fs::path out = scratch.path / "schema.json";
    // Runs the built program itself, so the comparison is with the types registered in that binary
    // and not with the ones this test adds.
    std::string command = std::string(VORLIX_BINARY) + " --write-schema " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream gen(out);
    nlohmann::json generated = nlohmann::json::parse(gen);
    // Going through the definitions one by one makes a failure name the component that differs,
    // where comparing the whole documents would only print both.
    for (auto& [name, def] : generated["$defs"].items()) {
        // Has to stop the test: operator[] on a non-const json object inserts a null for a missing
        // key and would change the committed document before the last comparison.
        ASSERT_TRUE(committed["$defs"].contains(name)) << name << " is not in the committed schema";
        EXPECT_EQ(committed["$defs"][name], def) << name << " differs from the committed schema";
    }
    // Also catches what the loop can't see: definitions that exist only in the committed file, and
    // differences outside "$defs".
    EXPECT_EQ(committed, generated);
}

namespace {

// A JSON text nested `levels` deep: `open` repeated, `leaf`, then `close`.
std::string nested(int levels, const std::string& open, const std::string& leaf, const std::string& close) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += open;
    s += leaf;
    for (int i = 0; i < levels; ++i) s += close;
    return s;
}

}  // namespace

TEST(Loader, NumbersThatDoNotFitAndDeepNestingFailOnlyTheirPiece) {
    // Every scene holds a falling body "Good" next to the broken piece: the
    // piece gives one error line, the rest loads and the simulation runs.
    Assets a;
    // The number fits a double, so the file parses, but not a float. The error has to name the
    // template file and the path inside it, not the scene.
    a.write("resources/Fighter.json", R"({"name": "Fighter", "transform": {"position": [-1e308, 0]},
        "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]})");
    a.write("resources/Box.json", R"({"name": "Box", "components": [{"type": "RigidBody"}]})");
    // D0, 39 objects D and a Leaf make 41 levels of objects, which is within the limit of 64 by
    // itself. It only goes too deep when placed under other objects.
    a.write("resources/Deep.json", R"({"name": "D0", "children": [)" +
                                       nested(39, R"({"name": "D", "children": [)", R"({"name": "Leaf"})", "]}") + "]}");
    struct Case {
        const char* what;
        std::string piece;        // one more entry of "objects"
        const char* expectInLine;
    };
    // Several values are chosen to look valid after a careless cast. 4294967301 is 2^32 + 5 and
    // would wrap to 5, a fine int or colour byte; 4294967296 would wrap to layer 0. 1e39 lies
    // above the largest float, about 3.4e38, yet is a normal double. The last row puts Deep's 41
    // levels under 30 objects P, 71 in all, so the limit of 64 is passed inside the template
    // though neither part passes it alone.
    std::vector<Case> table = {
        {"float beyond float's range", R"({"name": "X", "components": [{"type": "Kinds", "f": 1e39}]})",
         "/objects/1/components/0/f: number out of range: 1e+39"},
        {"position that overflows a float on a body",
         R"({"name": "X", "transform": {"position": [0, -1e308]}, "components": [{"type": "RigidBody"}]})",
         "/objects/1/transform/position: number out of range: -1e+308 at index 1"},
        {"template whose body sits at -1e308", R"({"template": "Fighter"})",
         "resources/Fighter.json: /transform/position: number out of range"},
        {"scale beyond float's range", R"({"name": "X", "transform": {"scale": 1e39}})",
         "/objects/1/transform/scale: number out of range"},
        {"NaN as a string", R"({"name": "X", "components": [{"type": "Kinds", "v2": ["NaN", 0]}]})",
         "/objects/1/components/0/v2: expected a number, got string at index 0"},
        {"int given 1e20", R"({"name": "X", "components": [{"type": "Kinds", "i": 1e20}]})",
         "/objects/1/components/0/i: number out of range"},
        {"int beyond int's range", R"({"name": "X", "components": [{"type": "Kinds", "i": 4294967301}]})",
         "/objects/1/components/0/i: number out of range"},
        {"int given a fraction", R"({"name": "X", "components": [{"type": "Kinds", "i": 3.5}]})",
         "/objects/1/components/0/i: expected a whole number, got 3.5"},
        {"enum number without a name", R"({"name": "X", "components": [{"type": "Kinds", "mode": 7}]})",
         "/objects/1/components/0/mode: no value numbered 7"},
        {"colour byte that wraps to a byte", R"({"name": "X", "components": [{"type": "Kinds", "c32": [4294967301, 0, 0]}]})",
         "/objects/1/components/0/c32: expected an integer 0..255 at index 0"},
        {"layer that wraps to a layer", R"({"name": "X", "layer": 4294967296})",
         "/objects/1/layer: expected a layer name or a number 0..31"},
        {"override index beyond int", R"({"template": "Box", "overrides": {":RigidBody#99999999999999999999.mass": 2}})",
         "/objects/1/overrides/:RigidBody#99999999999999999999.mass: bad component index"},
        {"copy-only reference form in a file",
         R"({"name": "X", "components": [{"type": "Kinds", "rec": {"$path": ["x"]}}]})",
         "/objects/1/components/0/rec: expected an object path or null, got object"},
        {"children nested 20000 levels",
         R"({"name": "X", "children": [)" + nested(20000, R"({"children": [)", "{}", "]}") + "]}",
         ": expected an object, got a value nested deeper than 128 levels"},
        {"field value nested 20000 levels",
         R"({"name": "X", "components": [{"type": "Kinds", "list": )" + nested(20000, "[", "1", "]") + "}]}",
         "/objects/1/components/0/list/0: expected a number, got array"},
        {"UI binding argument beyond int",
         R"({"name": "X", "components": [{"type": "Button", "onClick": [{"target": "Good", "method": "Kinds.setI",
            "arg": 1e20}]}]})",
         "/objects/1/components/0/onClick/0/arg: number out of range"},
        {"reference form nested 20000 levels (kept until references resolve)",
         R"({"name": "X", "components": [{"type": "Kinds", "rec": {"$path": )" + nested(20000, "[", "0", "]") + "}}]}",
         "/objects/1/components/0/rec: expected an object path or null, got object"},
        {"objects nested through a template past the limit",
         nested(30, R"({"name": "P", "children": [)", R"({"template": "Deep"})", "]}"),
         "/children/0/children/0: objects nested deeper than 64 levels"},
    };
    for (auto& c : table) {
        SCOPED_TRACE(c.what);
        // A new world and capture for each row, so that the line count and the search for Kinds
        // concern this piece only.
        World w(a.options());
        ErrorLines errors;
        // Good is entry 0 and the piece entry 1, which is why the expected scene paths start with
        // /objects/1. Good has no Kinds, so one found later could only come from the piece.
        std::string scene = R"({"objects": [{"name": "Good", "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]},
            )" + c.piece + "]}";
        ASSERT_TRUE(vx::loadSceneFromString(w, scene, "scene.json"));
        ASSERT_EQ(errors.lines.size(), 1u) << (errors.lines.empty() ? "" : errors.lines[0]);
        EXPECT_NE(errors.lines[0].find(c.expectInLine), std::string::npos) << errors.lines[0];
        GameObject* good = w.find("Good");
        ASSERT_NE(good, nullptr);
        // Ten steps of 0.02 make 0.2 in total, enough for a falling body to drop below -0.01. A
        // bad number that got into the physics could show here, even if the load looked right.
        for (int i = 0; i < 10; ++i) w.frame(0.02f);
        EXPECT_LT(good->transform().position().y, -0.01f) << "frames advance";
        EXPECT_TRUE(w.findObjectsOfType<Kinds>().empty()) << "the broken component is skipped";
    }
}

// The accepting side of the limits: values at or just inside the edge, and whole numbers written
// with a decimal point, must load without an error line.
TEST(Loader, WholeNumbersAndNestingWithinTheLimitsAreTaken) {
    World w;
    ErrorLines errors;
    // 63 levels of objects: the deepest sits 126 JSON levels down.
    std::string chain = nested(62, R"({"name": "C", "children": [)", R"({"name": "Leaf"})", "]}");
    // 31.0, 2.0 and 255.0 are whole, so they count as integers, unlike 3.5 in the table above. 31
    // is the last layer, -2147483648 the smallest int, and -3.4e38 lies just inside float's range
    // of about 3.403e38.
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [{"name": "K", "layer": 31.0,
        "components": [{"type": "Kinds", "i": -2147483648, "mode": 2.0, "f": -3.4e38, "c32": [255.0, 0, 0]}]},
        )" + chain + "]}"));
    // The streamed part is evaluated only when the check fails, and then the list has at least one
    // line, so lines[0] exists.
    EXPECT_TRUE(errors.lines.empty()) << errors.lines[0];
    auto kinds = w.findObjectsOfType<Kinds>();
    ASSERT_EQ(kinds.size(), 1u);
    // Written as a subtraction because 2147483648 does not fit an int: the literal would take a
    // wider type before the minus applies.
    EXPECT_EQ(kinds[0]->i, -2147483647 - 1);
    EXPECT_EQ(kinds[0]->mode, Kinds::Mode::Fast);
    EXPECT_EQ(kinds[0]->f, -3.4e38f);
    EXPECT_EQ(kinds[0]->c32.r, 255);
    EXPECT_EQ(w.find("K")->layer(), 31);
    // The path needs 62 names C, one from the start value and 61 from the loop, and then Leaf as
    // the 63rd level.
    std::string leafPath = "C";
    for (int i = 1; i < 62; ++i) leafPath += "/C";
    EXPECT_NE(w.find(leafPath + "/Leaf"), nullptr);
}

TEST(Loader, NumberBeyondDoubleFailsTheFileAndTheSceneRunsOn) {
    World w;
    ErrorLines errors;
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [{"name": "Good", "components": [{"type": "RigidBody"}]}]})"));
    // 1e400 is beyond even a double, whose largest value is about 1.8e308, so the parser rejects
    // the text as a whole. That is why the file fails here, while 1e308 in the table above costs
    // only one piece.
    EXPECT_FALSE(vx::loadSceneFromString(w, R"({"objects": [{"name": "X", "transform": {"position": [1e400, 0]}}]})",
                                       "huge.json"));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0].rfind("huge.json: malformed JSON", 0), 0u) << errors.lines[0];
    // The failed load ran on the same world. Good must still be there and still fall, so a refused
    // file may neither clear nor stop what is running.
    for (int i = 0; i < 10; ++i) w.frame(0.02f);
    ASSERT_NE(w.find("Good"), nullptr) << "the running scene stays";
    EXPECT_LT(w.find("Good")->transform().position().y, -0.01f);
}

TEST(Loader, RegistryRefusesNamesAFileCannotUse) {
    // A local TypeInfo: the builder adds its fields here, and "Probe" is not added to the registry
    // by this test.
    TypeInfo info;
    info.name = "Probe";
    TypeBuilder<Kinds> b(info);
    // "type" and "enabled" are keys a component's JSON object already uses, so a field of that
    // name could not be told apart from them.
    EXPECT_THROW(b.field("type", &Kinds::i), std::invalid_argument) << "names the component";
    EXPECT_THROW(b.field("enabled", &Kinds::b), std::invalid_argument) << "switches the component";
    b.field("f", &Kinds::f);
    // The name alone decides: the second call binds another member of another type and is still
    // refused.
    EXPECT_THROW(b.field("f", &Kinds::list), std::invalid_argument)
        << "a second field of the same name";
    // Only the accepted "f" is there; the calls that threw left nothing behind.
    EXPECT_EQ(info.fields.size(), 1u);
    auto create = [] { return std::unique_ptr<Component>(new Kinds()); };
    // "Kinds" is taken already. The characters ':', '.' and '#' separate the parts of override
    // keys such as "Inner:Recorder.target" and ":RigidBody#1.mass", so a type name holding one
    // would make such a key ambiguous. The last entry is a type without a name.
    for (const char* bad : {"Kinds", "A:B", "A.B", "A#1", ""})
        EXPECT_THROW(Registry::instance().add(bad, std::type_index(typeid(Kinds)), create), std::invalid_argument)
            << bad;
    EXPECT_EQ(Registry::instance().find("Kinds")->fields.size(), 12u) << "the registered type is untouched";
    for (const TypeInfo* t : Registry::instance().all())
        for (auto& f : t->fields) EXPECT_FALSE(isReservedComponentKey(f.name)) << t->name << "." << f.name;
}

TEST(Loader, CopiedTreesKeepImageFillAndEveryDefault) {
    World w;
    ErrorLines errors;
    // Image has a member called type, but the file sets it as "fillType", since "type" is the key
    // that names the component.
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [{"name": "Bar", "components": [{"type": "RectTransform"},
        {"type": "Image", "fillType": "Filled", "fillMethod": "Vertical", "fillAmount": 0.25}]}]})"));
    auto* image = w.find("Bar")->getComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, Image::Type::Filled) << "the file sets the fill kind";
    // Index 1 because the RectTransform comes first. The writer must put the component's name
    // under "type", and not the fill kind, or a copy could not be read back as an Image.
    EXPECT_EQ(loader::writeTree(*w.find("Bar"))["components"][1]["type"], "Image");
    GameObject* copy = vx::instantiate(w, *w.find("Bar"));
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->getComponent<Image>();
    ASSERT_NE(copied, nullptr) << "the copy keeps its image";
    EXPECT_EQ(copied->type, Image::Type::Filled);
    EXPECT_EQ(copied->fillMethod, Image::FillMethod::Vertical);
    EXPECT_EQ(copied->fillAmount, 0.25f);

    // Every registered component copies with its default values, so what
    // the writer writes (infinite break forces, for one) the reader takes.
    for (const TypeInfo* t : Registry::instance().all()) {
        SCOPED_TRACE(t->name);
        GameObject* o = w.createObject("Holder");
        o->attach(Registry::instance().create(*t));
        GameObject* c = vx::instantiate(w, *o);
        ASSERT_NE(c, nullptr);
        bool found = false;
        // Compares TypeInfo pointers, so the copy must hold a component of the very same
        // registered type, not just one with an equal name.
        for (auto& comp : c->components()) found = found || Registry::instance().typeOf(*comp) == t;
        EXPECT_TRUE(found);
        // Both objects go before the next type is tried, so no earlier holder or copy stays in the
        // world.
        w.destroyImmediate(o);
        w.destroyImmediate(c);
    }
    // Checked after the loop for all types together: a default value the reader refuses shows up
    // as an error line here.
    EXPECT_TRUE(errors.lines.empty()) << errors.lines[0];
}

TEST(Loader, ShippedScenesAndTemplatesValidateAgainstTheSchema) {
    // A real JSON Schema validator (Debian's python3-jsonschema) over every
    // scene and template the game and the tests ship.
    std::string root = std::string(VORLIX_ASSET_DIR) + "/..";
    std::string validate = "/usr/bin/python3 " + root + "/scripts/validate-scenes " + VORLIX_ASSET_DIR +
                           "/schema/scene.schema.json ";
    std::string files = std::string(VORLIX_ASSET_DIR) + "/scenes " + VORLIX_ASSET_DIR + "/resources " +
                        VORLIX_TEST_DIR + "/fighter_assets/resources";
    // A zero exit status means that each scene and template in the three folders passed.
    EXPECT_EQ(std::system((validate + files).c_str()), 0) << validate + files;

    // The same run flags a file the loader would refuse.
    vxtest::ScratchDir scratch("validate");
    fs::path bad = scratch.write("bad.json", R"({"objects": [{"name": "X",
        "components": [{"type": "Image", "fillType": "Filled", "fillOrigin": 0.5}]}]})");
    // The same command on one file with a fraction in "fillOrigin" must end with a non-zero
    // status. Without this, a validator that accepts everything would pass the test. Its standard
    // output is dropped because the complaint is expected.
    EXPECT_NE(std::system((validate + bad.string() + " > /dev/null").c_str()), 0);
}

// A template that comes back to itself, through the files or through a
// component that instantiates it at run time, is refused with its chain; and
// templates that multiply (each including the next ten times) stop at the
// object bound instead of building for ever.
TEST(Loader, TemplateLoopsAreRefusedWithTheirChainAndOneBuildIsBounded) {
    Assets a;
    // Neither file loops by itself in a way that a file check could see: Marker includes Body, but
    // Body names Marker only in a component's field, which is acted on when the component starts.
    a.write("resources/Marker.json", R"({"name": "Marker", "children": [{"template": "Body"}]})");
    a.write("resources/Body.json", R"({"name": "Body", "components": [{"type": "SpawnOnStart", "resource": "Marker"}]})");
    std::string ten = "[";
    for (int i = 0; i < 10; ++i) ten += std::string(i ? "," : "") + R"({"template": "T%"})";
    ten += "]";
    // Writes T0 to T5, each holding ten instances of the next and T5 none. In full that is 1 + 10
    // + 100 + 1000 + 10000 + 100000 = 111111 objects, far over the bound of 20000 but only six
    // levels deep, so the nesting limit plays no part.
    for (int level = 0; level < 6; ++level) {
        std::string kids = ten;
        // Puts the next level's number in place of each '%'. The loop ends because the digits it
        // inserts contain no '%'.
        for (std::size_t at; (at = kids.find('%')) != std::string::npos;) kids.replace(at, 1, std::to_string(level + 1));
        a.write("resources/T" + std::to_string(level) + ".json",
                R"({"name": "T", "children": )" + (level < 5 ? kids : std::string("[]")) + "}");
    }
    {
        World w(a.options());
        ErrorLines errors;
        ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [{"template": "Body"}]})", "level.json"));
        // Frames have to run, because the loop closes only in onStart. Five of them also show that
        // the refusal comes once and not again in each frame.
        w.advanceFrames(5);
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_NE(errors.lines[0].find("resources/Marker.json: /children/0/template: template \"Body\" includes "
                                       "itself: Body -> Marker -> Body"),
                  std::string::npos)
            << errors.lines[0];
        // The scene's body and the one marker it made, which holds no second body.
        EXPECT_EQ(w.findObjectsOfType<SpawnOnStart>().size(), 1u);
        EXPECT_NE(w.find("Marker"), nullptr);
    }
    {
        World w(a.options());
        ErrorLines errors;
        // Reaching the bound does not undo the build: the root comes back, with the objects made
        // up to then.
        ASSERT_NE(vx::instantiateResource(w, "T0"), nullptr);
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_NE(errors.lines[0].find("more than 20000 objects in one scene or instance"), std::string::npos)
            << errors.lines[0];
        // The world was empty before, so its count is the size of this one build, and it must stop
        // exactly at the bound.
        EXPECT_EQ(w.objectCount(), static_cast<std::size_t>(loader::kMaxObjectsPerBuild));
    }
}

// A misspelt key is an error line (a headless run counts it), never silence:
// "templateX" once dropped a level's whole floor with "0 error(s)".
TEST(Loader, UnknownKeysOfScenesObjectsAndInstancesAreErrorLines) {
    Assets a;
    a.write("resources/Floor.json", R"({"name": "Floor", "components": [{"type": "Kinds", "i": 1}]})");
    World w(a.options());
    ErrorLines errors;
    // One wrong key at each place: an object, an instance, an object that also has the right key,
    // and the scene itself.
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [
        {"name": "Stage", "templateX": "Floor"},
        {"template": "Floor", "name": "F", "overides": {":Kinds.i": 2}},
        {"name": "P", "childern": [{"name": "Lost"}], "children": [{"name": "Kept"}]}
      ], "objetcs": []})", "level.json"));
    const std::vector<std::string> expected = {
        "level.json: /objects/0/templateX: unknown key \"templateX\" of an object (ignored)",
        "level.json: /objects/1/overides: unknown key \"overides\" of an instance (ignored)",
        "level.json: /objects/2/childern: unknown key \"childern\" of an object (ignored)",
        "level.json: /objetcs: unknown key \"objetcs\" of a scene (ignored)",
    };
    ASSERT_EQ(errors.lines.size(), expected.size());
    // Whole lines are compared, in any order. With the size check above and four different texts,
    // no other line can be among them.
    for (const std::string& line : expected)
        EXPECT_NE(std::find(errors.lines.begin(), errors.lines.end(), line), errors.lines.end()) << line;
    // The rest of each object is built.
    EXPECT_NE(w.find("Stage"), nullptr);
    ASSERT_NE(w.find("F"), nullptr);
    // The template's own 1. The 2 stood under the misspelt "overides" and must not be applied.
    EXPECT_EQ(w.find("F")->getComponent<Kinds>()->i, 1);
    EXPECT_NE(w.find("P/Kept"), nullptr);
    // "childern" is not taken as a near match for "children": Lost is not built, while its sibling
    // under the right key is.
    EXPECT_EQ(w.find("P/Lost"), nullptr);
}
