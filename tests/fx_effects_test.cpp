// Pooled hit effects and floating texts: pools made once at load and lent
// out (first free entry, a full pool drops the request, an entry comes back
// when its effect ends), the smoke spacing with its hit sound, and the text
// stacking with its scaled lifetime. The fixtures use the shipped effect
// templates (assets/resources/Match/FX).
#include <gtest/gtest.h>

#include "fx/TextPool.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fighter/HealthScript.h"
#include "fx/CreateObjectPooling.h"
#include "fx/EventAnimBasic.h"
#include "fx/HitCircleManager.h"
#include "fx/HitSmokeManager.h"
#include "fx/SkillTextManager.h"
#include "fx/SoundManager.h"
#include "fx/TextCoinManager.h"
#include "fx/TitleSkillEffect.h"
#include "match/GUIManager.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Scene {
    vx::World world;
    explicit Scene(const std::string& objects) {
        const std::string json = R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
           "components": [{"type": "Camera", "orthographicSize": 15}]}, )" +
                                 objects + "]}";
        const int errors = vx::log::errorCount();
        EXPECT_TRUE(vx::loadSceneFromString(world, json, "effects fixture"));
        EXPECT_EQ(vx::log::errorCount(), errors);
        world.advanceFrames(1, kFrame);
    }
    vx::GameObject* obj(const char* path) { return world.find(path); }
};

std::string pool(const std::string& name, const std::string& manager, int size) {
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "CreateObjectPooling", "pref": "Match/FX/HitCircle", "maxnumOb": )" +
           std::to_string(size) + R"(},
        {"type": ")" + manager + R"(", "ob": ")" + name + R"("}]})";
}

int activeCount(const CreateObjectPooling& p) {
    int n = 0;
    for (const auto& e : p.objectsPool)
        if (e && e->activeSelf()) ++n;
    return n;
}

TEST(EffectPool, BuiltOnceLentFirstFreeDroppedWhenFullAndReturnedWhenTheEffectEnds) {
    Scene s(pool("Circles", "HitCircleManager", 3));
    auto* p = s.obj("Circles")->getComponent<CreateObjectPooling>();
    auto* m = HitCircleManager::Instance(s.world);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(p->objectsPool.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        vx::GameObject* e = p->objectsPool[static_cast<std::size_t>(i)].get();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name(), "HitCircle" + std::to_string(i));
        EXPECT_FALSE(e->activeSelf());
        EXPECT_EQ(e->parentObject(), s.obj("Circles"));
    }
    const std::size_t objects = s.world.objectCount();

    m->playHit({4, 2, 0});
    vx::GameObject* first = p->objectsPool[0].get();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->parentObject(), nullptr);  // detached: a root at the hit
    EXPECT_EQ(first->transform().position(), (vx::Vec3{4, 2, 0}));
    m->playHit({5, 2, 0});
    m->playHit({6, 2, 0});
    EXPECT_EQ(activeCount(*p), 3);
    m->playHit({7, 2, 0});  // full: dropped
    EXPECT_EQ(activeCount(*p), 3);
    EXPECT_EQ(p->objectsPool[2]->transform().position(), (vx::Vec3{6, 2, 0}));

    // The ring lives 0.2 s; then every entry is free again.
    s.world.advanceSeconds(0.5, kFrame);
    EXPECT_EQ(activeCount(*p), 0);
    // An entry freed in the middle is the one taken next.
    m->playHit({1, 1, 0});
    m->playHit({2, 1, 0});
    p->objectsPool[0]->setActive(false);
    m->playHit({3, 1, 0});
    EXPECT_EQ(p->objectsPool[0]->transform().position(), (vx::Vec3{3, 1, 0}));
    EXPECT_EQ(activeCount(*p), 2);
    EXPECT_EQ(s.world.objectCount(), objects);
}

TEST(EffectPool, SizeZeroOrNoTemplateShowsNothing) {
    Scene s(pool("Empty", "HitCircleManager", 0) + R"(,
        {"name": "NoTemplate", "components": [{"type": "CreateObjectPooling", "maxnumOb": 4}]})");
    const std::size_t objects = s.world.objectCount();
    HitCircleManager::Instance(s.world)->playHit({3, 3, 0});
    s.obj("NoTemplate")->getComponent<CreateObjectPooling>()->_ChooseEffect({3, 3, 0});
    s.world.advanceFrames(1, kFrame);
    EXPECT_TRUE(s.obj("Empty")->getComponent<CreateObjectPooling>()->objectsPool.empty());
    EXPECT_TRUE(s.obj("NoTemplate")->getComponent<CreateObjectPooling>()->objectsPool.empty());
    EXPECT_EQ(s.world.objectCount(), objects);
}

// Smoke with the hit sound: a request within 1 unit of the last shown one
// (the origin at start) shows nothing and plays nothing.
TEST(HitSmoke, OnePuffAndOneSoundPerPlaceWithTheOriginAsTheFirstPlace) {
    Scene s(R"({"name": "Smoke", "components": [
        {"type": "CreateObjectPooling", "pref": "Match/FX/HitSmoke", "maxnumOb": 4},
        {"type": "HitSmokeManager", "ob": "Smoke"}]},
      {"name": "Sound", "components": [{"type": "SoundManager", "Audio_Hit": "Sound/Hit", "clipHit": "synth:hit"}],
       "children": [{"name": "Hit", "components": [{"type": "AudioSource", "playOnAwake": false}]}]})");
    auto* smoke = HitSmokeManager::Instance(s.world);
    auto* p = s.obj("Smoke")->getComponent<CreateObjectPooling>();
    auto* hit = s.obj("Sound/Hit")->getComponent<vx::AudioSource>();
    auto& audio = s.world.service<vx::AudioService>();
    auto hitVoices = [&] { return audio.voices(*hit).size(); };

    smoke->playEffect({0.6f, 0.6f, 0});  // 0.85 from the origin
    EXPECT_EQ(activeCount(*p), 0);
    EXPECT_EQ(hitVoices(), 0u);

    smoke->playEffect({5, 0, 0});
    smoke->playEffect({5.5f, 0, 0});
    EXPECT_EQ(activeCount(*p), 1);
    EXPECT_EQ(hitVoices(), 1u);
    EXPECT_EQ(smoke->posLate, (vx::Vec3{5, 0, 0}));

    s.world.advanceSeconds(0.3, kFrame);  // the hit sound (0.17 s) is over
    smoke->playEffect({6.5f, 0, 0});
    EXPECT_EQ(p->objectsPool[1]->transform().position(), (vx::Vec3{6.5f, 0, 0}));
    EXPECT_TRUE(p->objectsPool[1]->activeSelf());
    EXPECT_EQ(hitVoices(), 1u);
    EXPECT_EQ(audio.voices(*hit)[0].clip, "synth:hit");
}

struct TextScene : Scene {
    TextScene()
        : Scene(R"({"name": "Texts", "components": [{"type": "SkillTextManager", "pref": "Match/FX/SkillText", "maxNum": 3}]},
                   {"name": "Coins", "components": [{"type": "TextCoinManager", "pref": "Match/FX/TextCoin", "maxNum": 2}]})") {}
    SkillTextManager& texts() { return *SkillTextManager::Instance(world); }
    vx::Text* label(vx::GameObject* o) { return o->getComponent<TitleSkillEffect>()->txtTitle.get(); }
    int shown(const std::vector<vx::Ref<vx::GameObject>>& gos) {
        int n = 0;
        for (const auto& g : gos)
            if (g && g->activeSelf()) ++n;
        return n;
    }
};

TEST(FloatingTexts, StackClearOfEachOtherWithTextAndColourAndDropWhenFull) {
    TextScene s;
    auto& gos = s.texts().Gos;
    ASSERT_EQ(gos.size(), 3u);
    EXPECT_EQ(gos[2]->name(), "SkillText2");
    const std::size_t objects = s.world.objectCount();
    const vx::Color red{1, 0, 0, 1}, green{0, 1, 0, 1};

    s.texts().playEffect({2, 3, 0}, "HEAD PUNCH", red);
    s.texts().playEffect({2, 3, 0}, "BODY KICK", green);
    s.texts().playEffect({-4, 1, 0}, "ARM BUTT", red);
    s.texts().playEffect({2, 3, 0}, "LEG KNIFE", red);  // full: dropped
    struct Row {
        vx::Vec3 at;
        const char* text;
        vx::Color color;
    } rows[] = {{{2, 3, 0}, "HEAD PUNCH", red}, {{2, 1.9f, 0}, "BODY KICK", green}, {{-4, 1, 0}, "ARM BUTT", red}};
    // The second text at the same spot steps under the first; the third, far
    // to the side, keeps its own spot.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].text);
        EXPECT_TRUE(gos[i]->activeSelf());
        EXPECT_NEAR(gos[i]->transform().position().x, rows[i].at.x, 1e-5f);
        EXPECT_NEAR(gos[i]->transform().position().y, rows[i].at.y, 1e-5f);
        EXPECT_EQ(s.label(gos[i].get())->text, rows[i].text);
        EXPECT_EQ(s.label(gos[i].get())->color.r, rows[i].color.r);
        EXPECT_EQ(s.label(gos[i].get())->color.g, rows[i].color.g);
    }
    // The label stands on the screen where its object is: right of centre
    // for x > 0, left for x < 0.
    s.world.advanceFrames(1, kFrame);
    EXPECT_GT(s.label(gos[0].get())->rectTransform()->anchoredPosition().x, 0);
    EXPECT_LT(s.label(gos[2].get())->rectTransform()->anchoredPosition().x, 0);

    // A text that would cover two stacked ones steps under both; one clear
    // of them stays where it was asked for.
    gos[2]->setActive(false);
    s.texts().playEffect({1, 2.5f, 0}, "HEAD BOUNCE", green);
    // (Both have floated up a little since: under the lower one.)
    EXPECT_NEAR(gos[2]->transform().position().y, gos[1]->transform().position().y - textpool::kLabelHeight, 1e-4f);
    gos[2]->setActive(false);
    s.texts().playEffect({0, -3, 0}, "HEAD BOUNCE", green);
    EXPECT_EQ(gos[2]->transform().position(), (vx::Vec3{0, -3, 0}));

    auto* coins = TextCoinManager::Instance(s.world);
    coins->playEffect({1, 1, 0}, "+10");
    coins->playEffect({1, 1, 0}, "+20");
    EXPECT_NEAR(coins->Gos[1]->transform().position().y, -0.1f, 1e-5f);
    EXPECT_EQ(s.label(coins->Gos[1].get())->text, "+20");
    EXPECT_EQ(s.label(coins->Gos[1].get())->color.b, 1);
    EXPECT_NE(coins->Gos[0]->getComponent<EffectTextCoin>(), nullptr);
    EXPECT_EQ(s.world.objectCount(), objects);
}

// A text shows for 1 s of scaled time, then is free again at its rest pose.
TEST(FloatingTexts, LifetimeCountsScaledTime) {
    TextScene s;
    auto& gos = s.texts().Gos;
    s.world.time().setTimeScale(0.05f);
    s.texts().playEffect({3, 0, 0}, "HEAD PUNCH", {1, 0, 0, 1});
    s.world.advanceSeconds(10, kFrame);  // 0.5 s of scaled time
    EXPECT_TRUE(gos[0]->activeSelf());
    EXPECT_GT(gos[0]->transform().position().y, 0);  // floating up
    s.world.advanceSeconds(10.5, kFrame);
    EXPECT_FALSE(gos[0]->activeSelf());
    EXPECT_EQ(gos[0]->transform().position(), (vx::Vec3{3, 0, 0}));

    s.world.time().setTimeScale(1);
    s.texts().playEffect({0, 0, 0}, "A", {1, 1, 1, 1});
    s.world.advanceSeconds(0.9, kFrame);
    EXPECT_EQ(s.shown(gos), 1);
    s.world.advanceSeconds(0.2, kFrame);
    EXPECT_EQ(s.shown(gos), 0);
}

TEST(AnimationEvents, DeactivateTheirObjectOrItsParent) {
    Scene s(R"({"name": "P", "children": [{"name": "C", "components": [{"type": "EventAnimBasic"}, {"type": "AutoDisableObject"}]}]})");
    auto* c = s.obj("P/C");
    c->getComponent<EventAnimBasic>()->disableGo();
    EXPECT_FALSE(c->activeSelf());
    EXPECT_TRUE(s.obj("P")->activeSelf());
    c->setActive(true);
    c->getComponent<AutoDisableObject>()->disableGameObjectParent();
    EXPECT_FALSE(s.obj("P")->activeSelf());
    s.obj("P")->setActive(true);
    c->getComponent<EventAnimBasic>()->disableGoParent();
    EXPECT_FALSE(s.obj("P")->activeSelf());
    EXPECT_TRUE(c->activeSelf());
}

void collectIds(const vx::GameObject& o, std::set<int>& out) {
    out.insert(o.instanceId());
    for (const vx::GameObject* c : o.children()) collectIds(*c, out);
}

// A brawl in the shipped arena, fighters unkillable, the player steered at
// the nearest enemy: hits light effects and texts and play the damage sound
// from the pools made at load, and not one object is created or destroyed
// once the fight runs (the health markers go at 2 s, before the counting).
TEST(ArenaEffects, BrawlHitsShowPooledEffectsAndTextsWithoutCreatingObjects) {
    vx::World w;
    ASSERT_TRUE(vx::loadSceneNow(w, "Brawl"));
    for (HealthScript* h : w.findObjectsOfType<HealthScript>()) h->health = 1 << 30;
    auto steer = [&w] {
        vx::GameObject* player = w.findWithTag("Player");
        vx::Vec3 best{};
        float bestDist = 1e9f;
        for (vx::GameObject* e : w.findAllWithTag("Enemy")) {
            vx::Vec3 d = e->transform().position() - player->transform().position();
            if (d.length() < bestDist) bestDist = d.length(), best = d;
        }
        if (bestDist > 1e-3f && bestDist < 1e9f) {
            w.service<vx::Input>().setScriptedAxis("Horizontal", best.x / bestDist);
            w.service<vx::Input>().setScriptedAxis("Vertical", best.y / bestDist);
        }
    };
    // Past the level's frozen start, then the fight begins as at the end of
    // the countdown.
    for (int i = 0; i < 30; ++i) w.frame(kFrame);
    if (GUIManager* g = GUIManager::Instance(w)) g->offReady();
    for (int i = 0; i < 150; ++i) steer(), w.frame(kFrame);

    std::vector<vx::GameObject*> effects, texts;
    for (CreateObjectPooling* p : w.findObjectsOfType<CreateObjectPooling>())
        for (auto& e : p->objectsPool) effects.push_back(e.get());
    for (auto& e : SkillTextManager::Instance(w)->Gos) texts.push_back(e.get());
    ASSERT_EQ(effects.size(), 24u);
    ASSERT_EQ(texts.size(), 6u);
    auto* dame = w.find("Audio/Sound/Dame")->getComponent<vx::AudioSource>();
    auto& audio = w.service<vx::AudioService>();

    std::set<int> ids;
    for (const vx::GameObject* r : w.roots()) collectIds(*r, ids);
    int effectFrames = 0, textFrames = 0, damageFrames = 0;
    for (int i = 0; i < 600; ++i) {
        steer();
        w.frame(kFrame);
        effectFrames += std::any_of(effects.begin(), effects.end(), [](auto* e) { return e->activeSelf(); });
        textFrames += std::any_of(texts.begin(), texts.end(), [](auto* e) { return e->activeSelf(); });
        damageFrames += !audio.voices(*dame).empty();
    }
    std::set<int> after;
    for (const vx::GameObject* r : w.roots()) collectIds(*r, after);
    EXPECT_EQ(after, ids);
    EXPECT_GT(effectFrames, 0);
    EXPECT_GT(textFrames, 0);
    EXPECT_GT(damageFrames, 0);
}

}  // namespace
