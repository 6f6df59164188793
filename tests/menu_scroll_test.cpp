// The paged scroll views on small fixture scenes: page geometry, snapping,
// fast swipes and their limits, clamping at both ends, the page dots and
// buttons, the carousel look, the earlier form's warnings, the spring list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "menu/LayoutAdjuster.h"
#include "menu/ScrolViewByTavi.h"
#include "menu/ScrollSnapRect.h"
#include "menu/ScrollSnapRect2.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "support/scratch.h"

namespace {

// Fixed step of one sixtieth of a second, so that the gestures and the easing below take the same
// number of frames in every run.
constexpr float kFrame = 1.0f / 60.0f;

// A view 800 x 400 in the middle of a 1280 x 720 canvas, with `pages` pages,
// dots and buttons; `form` is the component's type.
std::string pagedScene(int pages, const std::string& form, const nlohmann::json& extra = nlohmann::json::object(),
                       bool horizontal = true, bool vertical = false, int dotCount = -1) {
    nlohmann::json page = nlohmann::json::array();
    nlohmann::json dots = nlohmann::json::array();
    // Runs to the larger of the two counts. The default dotCount of -1 gives one dot for each
    // page; with 2 pages and a dotCount of 3 the loop runs three times, and the last pass adds
    // only a dot, D2, which has no Image.
    for (int i = 0; i < std::max(pages, dotCount); ++i) {
        if (i >= pages) {
            dots.push_back({{"name", "D" + std::to_string(i)}, {"components", {{{"type", "RectTransform"}}}}});
            continue;
        }
        page.push_back(
            {{"name", "P" + std::to_string(i)},
             {"components",
              {{{"type", "RectTransform"}, {"sizeDelta", {700, 300}}}, {{"type", "Image"}, {"color", "#404040"}}}}});
        dots.push_back(
            {{"name", "D" + std::to_string(i)}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}});
    }
    nlohmann::json component = {{"type", form}, {"prevButton", "C/Prev"}, {"nextButton", "C/Next"}};
    // Only this form gets its dots through page_selection. Scenes with the earlier form name
    // theirs through pageSelectionIcons in extra, or leave them out.
    if (form == "ScrollSnapRect2") component["page_selection"] = "C/Dots";
    // Merged last, so a key in extra replaces a default of the same name.
    component.update(extra);
    // Below the view, out of the way of the drags.
    auto button = [](const char* name, float x) {
        return nlohmann::json{{"name", name},
                              {"components",
                               {{{"type", "RectTransform"}, {"anchoredPosition", {x, -300}}},
                                {{"type", "Image"}},
                                {{"type", "Button"}}}}};
    };
    // Inertia is off, so the content moves through the drag and the snap alone. The view covers
    // 200 units above and below the centre, which leaves the buttons and dots at -300 outside it.
    nlohmann::json scene = {
        {"objects",
         {{{"name", "C"},
           {"components", {{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}}}},
           {"children",
            {{{"name", "View"},
              {"components",
               {{{"type", "RectTransform"}, {"sizeDelta", {800, 400}}},
                {{"type", "Image"}, {"color", "#00000000"}},
                {{"type", "ScrollView"},
                 {"content", "C/View/Content"},
                 {"horizontal", horizontal},
                 {"vertical", vertical},
                 {"inertia", false}},
                component}},
              {"children", {{{"name", "Content"}, {"components", {{{"type", "RectTransform"}}}}, {"children", page}}}}},
             button("Prev", -500),
             button("Next", 500),
             {{"name", "Dots"},
              {"components", {{{"type", "RectTransform"}, {"anchoredPosition", {0, -300}}}}},
              {"children", dots}}}}}}}};
    return scene.dump();
}

// Loads a paged scene and drives it through real pointer input and fixed frames. The log capture
// is a member, so it exists before the constructor body loads the scene and catches warnings
// raised during loading. The content, drag and settle helpers work with both forms of the
// component.
struct Paged {
    vx::World w;
    vxtest::LogCapture log;
    explicit Paged(const std::string& json) {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(vx::loadSceneFromString(w, json, "paged"));
        // One frame lets the components set up their pages before a test reads positions.
        w.advanceFrames(1, kFrame);
    }
    // Valid only for scenes built with ScrollSnapRect2, as the lookup is dereferenced without a
    // check. Tests of the earlier form fetch their component themselves.
    ScrollSnapRect2& view() { return *w.find("C/View")->getComponent<ScrollSnapRect2>(); }
    vx::RectTransform& content() { return *w.find("C/View/Content")->getComponent<vx::RectTransform>(); }
    float x() { return content().anchoredPosition().x; }
    void settle() { w.advanceSeconds(1.5, kFrame); }
    // A drag of `dx` screen pixels taking `seconds` of real time.
    void drag(float dx, double seconds) {
        vx::Input& in = w.service<vx::Input>();
        const vx::Vec2 from{640, 360};
        // One move for each frame, rounded down and at least 2. For 0.2 s this gives 11, because
        // kFrame as a float is slightly more than 1/60 and the quotient falls just short of 12.
        const int steps = std::max(2, static_cast<int>(seconds / kFrame));
        in.pushPointer(vx::PointerSample::Phase::Down, from);
        w.advanceFrames(1, kFrame);
        for (int i = 1; i <= steps; ++i) {
            in.pushPointer(vx::PointerSample::Phase::Move, from + vx::Vec2{dx * i / steps, 0});
            w.advanceFrames(1, kFrame);
        }
        // Released at the full distance, followed by a frame in which the release is handled. The
        // snap itself still needs settle().
        in.pushPointer(vx::PointerSample::Phase::Up, from + vx::Vec2{dx, 0});
        w.advanceFrames(1, kFrame);
    }
    float alpha(const char* path) { return w.find(path)->getComponent<vx::Image>()->color.a; }
};

TEST(Paging, ThreePagesOf800Units) {
    Paged p(pagedScene(3, "ScrollSnapRect2"));
    // Three pages of the view's width: 3 x 800.
    EXPECT_FLOAT_EQ(p.content().sizeDelta().x, 2400);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(
            p.w.find("C/View/Content/P" + std::to_string(i))->getComponent<vx::RectTransform>()->anchoredPosition().x,
            -800 + 800 * i);
    ASSERT_EQ(p.view()._pagePositions.size(), 3u);
    // The content moves against the page: page 0 lies at -800 inside it, so the content must stand
    // at +800 to bring that page to the middle. Page 2 at +800 likewise needs -800.
    EXPECT_FLOAT_EQ(p.view()._pagePositions[0].x, 800);
    EXPECT_FLOAT_EQ(p.view()._pagePositions[2].x, -800);
    EXPECT_FLOAT_EQ(p.x(), 800) << "page 0 shown";
    // On page 0 the previous button is dimmed, the dots show page 0.
    EXPECT_FLOAT_EQ(p.alpha("C/Prev"), 0.3f);
    EXPECT_FLOAT_EQ(p.alpha("C/Next"), 1.0f);

    // The buttons step one page each; a step beyond the last is clamped away.
    for (int i = 0; i < 3; ++i) {
        // Three clicks for two possible steps, each given time to settle, so the third one tests
        // the limit at the last page.
        p.w.find("C/Next")->getComponent<vx::Button>()->click();
        p.settle();
    }
    EXPECT_EQ(p.view().currentPage, 2);
    EXPECT_FLOAT_EQ(p.x(), -800) << "the snap lands exactly";
    EXPECT_FALSE(p.view()._lerp);
    EXPECT_FLOAT_EQ(p.alpha("C/Next"), 0.3f);
    EXPECT_FLOAT_EQ(p.alpha("C/Prev"), 1.0f);
    EXPECT_EQ(p.w.find("C/Dots/D2")->getComponent<vx::Image>()->color, p.view().selected);
    EXPECT_EQ(p.w.find("C/Dots/D0")->getComponent<vx::Image>()->color, p.view().unselected);
    // Three calls in a row without settling, from page 2: the target must stop at 0 even though
    // the content has not yet moved.
    p.view().PreviousScreen();
    p.view().PreviousScreen();
    p.view().PreviousScreen();
    p.settle();
    EXPECT_EQ(p.view().currentPage, 0);
    EXPECT_FLOAT_EQ(p.x(), 800);
}

// A release turns one page only when the swipe is both quick and longer than the threshold but
// shorter than a page. Otherwise the page nearest to where the content was let go wins, and both
// ways stay within the first and last page.
TEST(Paging, FastSwipeStepsOnePageElseTheNearestPage) {
    struct Case {
        const char* name;
        float dx;  // screen pixels (1 layout unit each at 1280 x 720)
        double seconds;
        int page;
    };
    // The content starts at 800. Slow 150 leaves it at 650, nearest to page 0 at 800. Slow 500
    // leaves it at 300, which is 300 from page 1 at 0 but 500 from page 0. Quick 800 lands on page
    // 1 exactly, so it is also the nearest. Exactly 100 does not count as a swipe.
    const std::vector<Case> table = {
        {"quick 150 left", -150, 0.2, 1},
        {"slow 150 left", -150, 0.4, 0},
        {"quick 100 (not more than the threshold)", -100, 0.2, 0},
        {"quick 800 (a page or more)", -800, 0.2, 1},
        {"slow 500 left: nearest", -500, 0.5, 1},
        {"quick 150 right on the first page: clamped", 150, 0.2, 0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        // A new world for each row, so that every drag starts from page 0 at rest.
        Paged p(pagedScene(3, "ScrollSnapRect2"));
        p.drag(c.dx, c.seconds);
        p.settle();
        EXPECT_EQ(p.view().currentPage, c.page);
        EXPECT_FLOAT_EQ(p.x(), p.view()._pagePositions[static_cast<std::size_t>(c.page)].x);
    }
}

TEST(Paging, OnePageAndTheCarousel) {
    {
        Paged p(pagedScene(1, "ScrollSnapRect2"));
        EXPECT_FLOAT_EQ(p.alpha("C/Next"), 1.0f) << "one page: next stays white";
        p.w.find("C/Next")->getComponent<vx::Button>()->click();
        p.settle();
        EXPECT_EQ(p.view().currentPage, 0);
        // A single page is centred at 0, and the click on next must leave it there.
        EXPECT_FLOAT_EQ(p.x(), 0);
    }
    Paged p(pagedScene(3, "ScrollSnapRect2", {{"adjustLayout", true}}));
    // The carousel look is worked out as frames run, so one more passes before the pages are
    // measured.
    p.w.advanceFrames(1, kFrame);
    EXPECT_FLOAT_EQ(LayoutAdjuster::distance(p.w), 800);
    auto page = [&](int i) { return &p.w.find("C/View/Content/P" + std::to_string(i))->transform(); };
    EXPECT_FLOAT_EQ(page(0)->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(page(0)->localRotation(), 0.0f);
    // Page 1 is 800 from the middle, one full distance: the scale drops by 0.2 to 0.8 and the turn
    // reaches 8 degrees.
    EXPECT_NEAR(page(1)->localScale().x, 0.8f, 1e-5);
    EXPECT_NEAR(page(1)->localRotation(), 8.0f, 1e-4);
    EXPECT_NEAR(page(2)->localScale().x, 0.8f, 1e-5) << "beyond one page it stays at 0.8";
    // Half way between two pages: half the effect.
    p.content().setAnchoredPosition({400, 0});
    // The look follows the content only when a frame runs, so moving the content is not enough.
    p.w.advanceFrames(1, kFrame);
    // With the content at 400, page 0 at -800 and page 1 at 0 are each 400 from the middle, half
    // of 800. That gives 1 - 0.2 / 2 = 0.9 for the scale and 8 / 2 = 4 degrees for the turn.
    EXPECT_NEAR(page(0)->localScale().x, 0.9f, 1e-4);
    EXPECT_NEAR(page(1)->localRotation(), 4.0f, 1e-3);
}

TEST(Paging, VerticalPagesAndTheEarlierFormsWarnings) {
    {
        Paged p(pagedScene(2, "ScrollSnapRect2", nlohmann::json::object(), false, true));
        EXPECT_FALSE(p.view()._horizontal);
        // Steps of the view's height, 400. The signs are the reverse of the horizontal case,
        // because the content moves up, to a larger y, to show the next page.
        EXPECT_FLOAT_EQ(p.view()._pagePositions[0].y, -200);
        EXPECT_FLOAT_EQ(p.view()._pagePositions[1].y, 200);
        EXPECT_TRUE(p.log.warnings.empty());
    }
    struct Case {
        const char* name;
        bool horizontal, vertical;
        nlohmann::json extra;
        std::vector<std::string> warnings;
    };
    // The whole list of warnings is compared, so their order counts as well. The first row names
    // no icons at all and still expects the warning about their count, after the one about
    // direction.
    const std::vector<Case> table = {
        {"both directions",
         true,
         true,
         nlohmann::json::object(),
         {"Confusing setting of horizontal/vertical direction. Default set to horizontal.",
          "Different count of pages and selection icons - will not show page selection"}},
        {"icons for 3 of 2 pages",
         true,
         false,
         {{"pageSelectionIcons", "C/Dots"}, {"selectedPage", "shape:circle"}, {"unselectedPage", "shape:ring"}},
         {"Different count of pages and selection icons - will not show page selection"}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        // The page count comes from the first letter of the row's name: 'i' gives 2 pages,
        // anything else 3. The scene always holds 3 dots, so a new or renamed row must keep to
        // this rule.
        Paged p(pagedScene(c.name[0] == 'i' ? 2 : 3, "ScrollSnapRect", c.extra, c.horizontal, c.vertical, 3));
        EXPECT_EQ(p.log.warnings, c.warnings);
        // In both rows the component ends up horizontal, also when both directions were asked for.
        EXPECT_TRUE(p.w.find("C/View")->getComponent<ScrollSnapRect>()->_horizontal);
    }
    // Matching icons show the selected sprite on the current page, sized to it.
    Paged p(pagedScene(3, "ScrollSnapRect",
                       {{"pageSelectionIcons", "C/Dots"},
                        {"selectedPage", "shape:circle?w=0.3&h=0.3"},
                        {"unselectedPage", "shape:ring?w=0.2&h=0.2"}}));
    EXPECT_TRUE(p.log.warnings.empty());
    // A quick swipe moves to page 1, so the selected sprite has to leave D0 and appear on D1.
    p.drag(-150, 0.2);
    p.settle();
    auto* icon = p.w.find("C/Dots/D1")->getComponent<vx::Image>();
    EXPECT_EQ(icon->sprite.path, "shape:circle?w=0.3&h=0.3");
    EXPECT_EQ(p.w.find("C/Dots/D0")->getComponent<vx::Image>()->sprite.path, "shape:ring?w=0.2&h=0.2");
    // Compared with the sprite's own width, so the check holds whatever pixel size the shape is
    // drawn at.
    EXPECT_FLOAT_EQ(p.w.find("C/Dots/D1")->getComponent<vx::RectTransform>()->sizeDelta().x,
                    static_cast<float>(icon->sprite->width));
}

// Each row places the list by hand, runs a single frame and compares the first step of the easing,
// not the place where the list comes to rest.
TEST(Paging, SpringListStaysInsideItsLimits) {
    struct Case {
        const char* name;
        float y;
        bool held;
        float towards;  // the target the list eases to (NAN: stays)
    };
    // Being held switches off the pull to the rest position at 0, but not the limit: above maxY of
    // 500 the list is drawn back even while held, towards 499, just inside.
    const std::vector<Case> table = {
        {"held far above the top", 800, true, 499},
        {"released near the rest", 200, false, 0},
        {"held near the rest", 200, true, NAN},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        vx::World w;
        ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}],
            "children": [{"name": "List", "components": [{"type": "RectTransform"},
              {"type": "ScrolViewByTavi", "rectContainer": "C/List", "maxY": 500, "minY": -500, "distance": [0]}]}]}]})",
                                            "spring"));
        auto* list = w.find("C/List")->getComponent<vx::RectTransform>();
        auto* spring = w.find("C/List")->getComponent<ScrolViewByTavi>();
        list->setAnchoredPosition({0, c.y});
        // Set directly in place of a real drag, so that only the spring's own movement is
        // measured.
        spring->dragging = c.held;
        w.advanceFrames(1, kFrame);
        const float after = list->anchoredPosition().y;
        // NAN equals nothing, itself included, so the rows that expect no movement have to be
        // found with isnan.
        if (std::isnan(c.towards)) {
            EXPECT_FLOAT_EQ(after, c.y);
        } else {
            // One frame covers 20 / 60, a third of the way: from 800 towards 499 gives about
            // 699.67, and from 200 towards 0 about 133.33.
            EXPECT_NEAR(after, c.y + (c.towards - c.y) * kFrame * 20, 0.01f);
        }
    }
}

}  // namespace
