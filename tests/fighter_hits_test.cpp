// Body-part contacts: each case of the classification with its damage,
// knock-backs and pushes (direction and strength), blocks and hit text; the shield and the damage window; the strength
// booster; vibration; the hit flash; dead parts.
#include <gtest/gtest.h>

#include "fighter/EnemyMovement.h"
#include "fighter/HeldWeapon.h"
#include "fx/SkillTextManager.h"
#include "platform/device/device.h"
#include "platform/physics/joints.h"
#include "platform/render/sprite_renderer.h"
#include "support/fighter_rig.h"
#include "weapons/StickWeaponScript.h"

using namespace fightertest;

namespace {

// The shared cast of the contact tests: the player P, the enemies E and E2, and the loose objects.
// The fighters stand well apart and everything else is parked at y = -20, so a contact happens
// when a test calls touch() and not by chance during a step.
std::vector<json> arena() {
    Rig enemy;
    enemy.name = "E";
    enemy.player = false;
    enemy.x = 10;
    // Copied from E before the JSON is built, so E2 shares its side and settings. The two edits
    // made to E's JSON further down don't reach it: E2 keeps the kind on its right foot and gets
    // no outline sprite.
    Rig second = enemy;
    second.name = "E2";
    second.x = 30;
    second.driver = "EnemyMovement";
    // The kind goes in as text and is read when the scene is built. Without a RigidBody the hazard
    // is a bare collider, so tests must not ask it for a velocity.
    auto hazard = [](const char* name, const char* kind, float x, bool body) {
        json comps = json::array({{{"type", "BoxCollider"}}, {{"type", "TypeAttack"}, {"typeAttack", kind}}});
        if (body) comps.push_back({{"type", "RigidBody"}});
        return json{{"name", name}, {"tag", "SPIKES"}, {"transform", {{"position", {x, -20}}}}, {"components", comps}};
    };
    json stick = {{"name", "Stick"},
                  {"tag", "Weapon_Stick"},
                  {"transform", {{"position", {-5, -20}}}},
                  {"components", json::array({{{"type", "RigidBody"}},
                                              {{"type", "BoxCollider"}},
                                              {{"type", "StickWeaponScript"}},
                                              {{"type", "TypeAttack"}, {"typeAttack", "STICK"}}})}};
    json e = fighter(enemy);
    // The erase below goes by position: it relies on the order in which fighter() lists a foot's
    // components. If a component is added or moved there, index 5 takes out something else and the
    // "attacker without a kind" case no longer tests what it says.
    for (auto& ch : e["children"]) {
        // An attacker that does not say what kind of attack it deals.
        if (ch["name"] == "Foot_Right") ch["components"].erase(5);
        // A sprite the hit flash leaves alone.
        if (ch["name"] == "HeadPlayer")
            ch["children"] = json::array({{{"name", "Outline"},
                                           {"tag", "BLOCKCOLOR"},
                                           {"components", json::array({{{"type", "SpriteRenderer"}}})}}});
    }
    return {guiManager(), fighter(Rig{}), e, fighter(second), hazard("Spikes", "SPIKES", 0, false),
            hazard("Bullet", "BULLET", 5, true), stick};
}

// The fighters taken apart and at rest, their steering off (the impulses
// still act): after one step each body's velocity is the push it received.
void looseJoints(Scene& s) {
    // The names are fixed, so this works on scenes built from arena(). With the joints off, a push
    // on one part can't leak into its neighbours, which is what lets each body be compared with an
    // exact velocity.
    for (const char* f : {"P", "E", "E2"}) {
        vx::GameObject* root = s.obj(f);
        for (auto* j : root->getComponentsInChildren<vx::FixedJoint>()) j->setEnabled(false);
        for (auto* j : root->getComponentsInChildren<vx::HingeJoint>()) j->setEnabled(false);
        // The frame played before this call may have set bodies moving. Clearing both velocities
        // makes the next reading equal to the change caused by the contact.
        for (auto* rb : root->getComponentsInChildren<vx::RigidBody>()) {
            rb->setVelocity({0, 0});
            rb->setAngularVelocity(0);
        }
        s.movement(f)->setEnabled(false);
    }
}

// Stands in for the floating-text pool and keeps every request.
class TextRecorder : public SkillTextManager {
public:
    // The depth is dropped, so a request can be compared directly with the 2D contact point given
    // to touch().
    struct Shown {
        vx::Vec2 at;
        std::string text;
        vx::Color color;
    };
    std::vector<Shown> shown;
    void playEffect(vx::Vec3 pos, const std::string& text, vx::Color color) override {
        shown.push_back({pos.xy(), text, color});
    }
};

// Call this before the first contact, as texts requested earlier go to the previous instance. The
// recorder is a component of the GUI object, so the reference is good for as long as that object
// lives.
TextRecorder& recordTexts(Scene& s) {
    auto* r = s.obj("GUI")->addComponent<TextRecorder>();
    SkillTextManager::setInstance(s.world, r);
    return *r;
}

void expectVec(vx::Vec2 actual, vx::Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Sets the two flags directly instead of playing a pick-up. `used` decides whether the stick
// counts as held, `ofPlayer` whose side it fights for; a stick hits the other side and leaves its
// own alone.
void holdStick(Scene& s, bool used, bool ofPlayer) {
    auto* w = s.obj("Stick")->getComponent<StickWeaponScript>();
    w->used = used;
    w->ofPlayer = ofPlayer;
}

}  // namespace

// Each row is checked in two stages. Damage, blocks and steering locks are read straight after
// touch(), since the contact sets them at once. Velocities are read one frame later, because an
// impulse shows up in a body's velocity after the physics step.
TEST(Contact, EachCaseDamagesPushesBlocksAndNamesTheHit) {
    // Where a push goes: Back from the contact (P - X, away from the other
    // object), Forth (X - P, from this part towards the other), Root (from
    // the contact through the fighter's own root), or nowhere.
    enum Dir { None, Back, Forth, Root };
    // A default Push means "not moved at all", and that is checked too: the body must still be at
    // rest after the step.
    struct Push {
        Dir dir = None;
        float size = 0;     // velocity change over one step, units/s
        bool locks = true;  // a fighter's knock-back locks its steering, a bump does not
    };
    // Damage is the total on each fighter after one contact, which equals the damage of that
    // contact because every row starts with a new scene.
    struct Case {
        const char* name;
        const char* fighter;
        const char* part;
        const char* other;  // object path
        int dameP, dameE;
        bool oursBlocked, otherBlocked;
        // Knock-backs of this part's fighter and of the other's, pushes of
        // this part and of the other part.
        Push knockOurs, knockOther, pushOurs, pushOther;
        const char* text;  // the floating text, "" for none
        // Runs after the joints are loosened and just before the contact. Left as {} it is an
        // empty function, which the loop tests for before calling.
        std::function<void(Scene&)> prepare;
    };
    // Knock-back: power 300 x 6; a struck part: 0.8 x 300 x 7; a part in a
    // clash: 0.8 x 300 x 0.6; a bump: 300 / 2 x 6. One step of 0.02 s, 1 kg.
    const Push knockBack{Back, 36}, struck{Back, 33.6f}, clash{Back, 2.88f};
    // The same sizes pointing the other way, for the striker. Worked through: 300 x 6 = 1800,
    // times 0.02 s over 1 kg gives 36; 0.8 x 300 x 7 = 1680 gives 33.6; 0.8 x 300 x 0.6 = 144
    // gives 2.88.
    const Push recoil{Forth, 36}, recoilPart{Forth, 33.6f}, clashed{Forth, 36}, clashedPart{Forth, 2.88f};
    // Bodies that touch without a strike are driven apart, each through its own root, so the two
    // directions differ. The bump is half the power, 150 x 6 x 0.02 = 18, and leaves the other
    // enemy's steering unlocked.
    const Push apart{Root, 36}, bump{Forth, 18, false};
    const Push none{};
    auto booster = [](Scene& s) { BadLogic::of(s.world).boosterStengh = true; };
    // Returns the preparation step instead of running it. The names are captured by value because
    // the inner function is called long after this one has returned.
    auto shielded = [](const char* f, const char* p) { return [=](Scene& s) { s.part(f, p)->shield = true; }; };
    // The pattern in the damage columns: a head hit costs 2, a body hit 1, a fist or a thigh
    // nothing. The booster doubles what the player deals, so a punch to an enemy head costs 4, but
    // it leaves spikes at 2. The trailing space in "1Quad_Nect " belongs to the object's name.
    const Case cases[] = {
        {"spikes, enemy body", "E", "2Quad_NECT (2)_1_top", "Spikes", 0, 1, true, false, knockBack, none, struck, none,
         "BODY SPIKES", {}},
        {"spikes, enemy head, no booster doubling", "E", "HeadPlayer", "Spikes", 0, 2, true, false, knockBack, none,
         struck, none, "HEAD SPIKES", booster},
        {"spikes, player head", "P", "HeadPlayer", "Spikes", 2, 0, true, false, knockBack, none, struck, none,
         "HEAD SPIKES", {}},
        {"spikes, shielded: pushed, no damage, no block", "P", "HeadPlayer", "Spikes", 0, 0, false, false, knockBack,
         none, struck, none, "", shielded("P", "HeadPlayer")},
        {"player's weapon, enemy body", "E", "2Quad_NECT (2)_1_top", "Stick", 0, 1, true, false, knockBack, none,
         struck, none, "BODY STICK", [](Scene& s) { holdStick(s, true, true); }},
        {"player's weapon, enemy body, booster", "E", "2Quad_NECT (2)_1_top", "Stick", 0, 2, true, false, knockBack,
         none, struck, none, "BODY STICK", [&](Scene& s) { holdStick(s, true, true), booster(s); }},
        {"player's weapon, shielded enemy body: pushed and blocked", "E", "2Quad_NECT (2)_1_top", "Stick", 0, 0, true,
         false, knockBack, none, struck, none, "",
         [&](Scene& s) { holdStick(s, true, true), shielded("E", "2Quad_NECT (2)_1_top")(s); }},
        {"player's weapon, enemy fist: no damage", "E", "Fist_Left", "Stick", 0, 0, true, false, knockBack, none,
         struck, none, "", [](Scene& s) { holdStick(s, true, true); }},
        {"own side's weapon", "P", "2Quad_NECT (2)_1_top", "Stick", 0, 0, false, false, none, none, none, none, "",
         [](Scene& s) { holdStick(s, true, true); }},
        {"unheld weapon", "E", "2Quad_NECT (2)_1_top", "Stick", 0, 0, false, false, none, none, none, none, "",
         [](Scene& s) { holdStick(s, false, true); }},
        {"clash of fists", "P", "Fist_Left", "E/Fist_Right", 0, 0, true, true, knockBack, clashed, clash, clashedPart,
         "", {}},
        {"no clash in boxer mode", "P", "Fist_Left", "E/Fist_Right", 0, 0, false, false, none, none, none, none, "",
         [](Scene& s) { s.part("P", "Fist_Left")->modeBoxer = true; }},
        {"enemy fist strikes the player's head", "P", "HeadPlayer", "E/Fist_Left", 2, 0, true, true, knockBack, recoil,
         struck, recoilPart, "HEAD PUNCH", {}},
        {"enemy foot strikes the player's body", "P", "1Quad_Nect ", "E/Foot_Left", 1, 0, true, true, knockBack,
         recoil, struck, recoilPart, "BODY KICK", {}},
        {"struck while shielded: both pushed, nobody hurt or blocked", "P", "1Quad_Nect ", "E/Foot_Left", 0, 0, false,
         false, knockBack, recoil, struck, recoilPart, "", shielded("P", "1Quad_Nect ")},
        {"attacker without a kind: hurt and pushed, then abandoned", "P", "1Quad_Nect ", "E/Foot_Right", 1, 0, false,
         false, knockBack, recoil, struck, recoilPart, "", {}},
        {"enemy fist on a LEG-tagged thigh", "P", "3Quad_Leg_Left", "E/Fist_Left", 0, 0, false, false, none, none,
         none, none, "", {}},
        {"player fist strikes enemy body, booster", "E", "1Quad_Nect ", "P/Fist_Left", 0, 2, true, true, knockBack,
         recoil, struck, recoilPart, "BODY PUNCH", booster},
        {"player fist strikes enemy head, booster", "E", "HeadPlayer", "P/Fist_Left", 0, 4, true, true, knockBack,
         recoil, struck, recoilPart, "HEAD PUNCH", booster},
        {"head against head", "P", "HeadPlayer", "E/HeadPlayer", 2, 2, true, true, knockBack, none, struck, recoilPart,
         "HEAD BOUNCE", {}},
        {"head against a shielded head", "P", "HeadPlayer", "E/HeadPlayer", 2, 0, true, true, knockBack, none, struck,
         recoilPart, "HEAD BOUNCE", shielded("E", "HeadPlayer")},
        {"player body touches enemy head", "P", "1Quad_Nect ", "E/HeadPlayer", 1, 0, true, true, apart, apart, none,
         none, "BODY BUTT", {}},
        {"bodies of opposite sides", "P", "1Quad_Nect ", "E/1Quad_Nect ", 0, 0, true, true, apart, apart, none, none,
         "", {}},
        {"enemies bump", "E", "1Quad_Nect ", "E2/1Quad_Nect ", 0, 0, false, false, none, bump, none, none, "", {}},
        {"ground", "P", "1Quad_Nect ", "Spikes", 0, 0, false, false, none, none, none, none, "",
         [](Scene& s) { s.obj("Spikes")->setTag("platform"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(arena());
        s.frames(1);
        TextRecorder& texts = recordTexts(s);
        looseJoints(s);
        if (c.prepare) c.prepare(s);
        SwapColorOnHit* ours = s.part(c.fighter, c.part);
        vx::GameObject* other = s.obj(c.other);
        // A misspelt path stops here. ASSERT leaves the whole test function, so the rows after it
        // don't run either.
        ASSERT_TRUE(ours && other);
        const std::string otherPath = c.other;
        const std::string ourFighter = c.fighter;
        // A path such as "E2/1Quad_Nect " names its fighter before the slash. Hazards and the
        // stick have no slash; there the opponent of the struck fighter is taken, P for E and E
        // for P, so that the row also proves a bystander was neither locked nor moved.
        const std::string otherFighter = otherPath.find('/') != std::string::npos ? otherPath.substr(0, otherPath.find('/'))
                                         : ourFighter == "P"                     ? "E"
                                                                                 : "P";
        const vx::Vec2 P = ours->gameObject().transform().position().xy();
        // Halfway between the two, so Back and Forth are exact opposites. With the part at (0, 0)
        // and the other at (10, 0) the contact is (5, 0), Back is (-1, 0) and Forth is (1, 0).
        // Both points are taken before the step moves anything.
        const vx::Vec2 at = (P + other->transform().position().xy()) * 0.5f;
        touch(*ours, *other, at);
        EXPECT_EQ(s.health("P")->dame, c.dameP);
        EXPECT_EQ(s.health("E")->dame, c.dameE);
        EXPECT_EQ(ours->blockdame, c.oursBlocked);
        // Hazards and the stick have no such component, so `otherBlocked` is not read in their
        // rows.
        if (auto* t = other->getComponent<SwapColorOnHit>()) {
            EXPECT_EQ(t->blockdame, c.otherBlocked);
        }
        // A push alone doesn't mean a lock: in "enemies bump" E2 must reach a speed of 18 while
        // isAdded stays false.
        EXPECT_EQ(s.movement(ourFighter)->isAdded, c.knockOurs.dir != None && c.knockOurs.locks);
        EXPECT_EQ(s.movement(otherFighter)->isAdded, c.knockOther.dir != None && c.knockOther.locks);
        s.frames(1);
        auto expected = [&](Push p, const std::string& fighter) -> vx::Vec2 {
            // Read after the step, when the root has already moved. That does no harm: a Root push
            // carries it along the line from the contact, so the direction stays the same.
            const vx::Vec2 root = s.obj(fighter)->transform().position().xy();
            switch (p.dir) {
            case Back: return (P - at).normalized() * p.size;
            case Forth: return (at - P).normalized() * p.size;
            case Root: return (root - at).normalized() * p.size;
            case None: break;
            }
            return {};
        };
        auto velocity = [&](const std::string& path) {
            return s.obj(path)->getComponent<vx::RigidBody>()->velocity();
        };
        expectVec(velocity(ourFighter), expected(c.knockOurs, ourFighter), "knock-back of this fighter");
        expectVec(velocity(otherFighter), expected(c.knockOther, otherFighter), "knock-back of the other fighter");
        expectVec(velocity(ourFighter + "/" + c.part), expected(c.pushOurs, ourFighter), "push of this part");
        // The guard also keeps velocity() away from the spikes, which have no RigidBody to ask.
        if (other->getComponent<SwapColorOnHit>())
            expectVec(velocity(c.other), expected(c.pushOther, otherFighter), "push of the other part");
        if (*c.text) {
            // Exactly one text, even where both fighters are hurt, as in head against head. The
            // count is asserted first because the lines below index the list.
            ASSERT_EQ(texts.shown.size(), 1u);
            EXPECT_EQ(texts.shown[0].text, c.text);
            EXPECT_EQ(texts.shown[0].at, at);
            // Red over an enemy, green over the player.
            EXPECT_EQ(texts.shown[0].color, ourFighter == "P" ? (vx::Color{0, 1, 0, 1}) : (vx::Color{1, 0, 0, 1}));
        } else {
            EXPECT_TRUE(texts.shown.empty());
        }
    }
}

// The hit handler must reach a weapon through the HeldWeapon interface alone. Saw answers each
// question with a fixed value and notes what is asked of it, so a handler tied to a concrete
// weapon class would fail here.
TEST(Contact, AnyHeldWeaponKindIsAskedThroughTheSeam) {
    // A weapon kind the hit handler has never heard of.
    struct Saw : HeldWeapon {
        std::vector<vx::Vec2> recoils;
        int resets = 0;
        bool isHeld() const override { return true; }
        bool heldByPlayer() const override { return true; }
        bool damageBlocked() const override { return false; }
        std::optional<TYPE_ATTACK> attackKind() const override { return TYPE_ATTACK::AXE; }
        void addFoce_(vx::Vec2 direction) override { recoils.push_back(direction); }
        void resetBlockDame() override { ++resets; }
    };
    Scene s(arena());
    s.frames(1);
    TextRecorder& texts = recordTexts(s);
    vx::GameObject* saw = s.obj("Stick");
    // Taken off at once, so that the object holds a single weapon script when Saw is added. The
    // tag and the TypeAttack component stay and still say stick.
    s.world.destroyImmediate(saw->getComponent<StickWeaponScript>());
    auto* weapon = saw->addComponent<Saw>();
    SwapColorOnHit* body = s.part("E", "2Quad_NECT (2)_1_top");
    const vx::Vec2 P = body->gameObject().transform().position().xy();
    touch(*body, *saw, {8, -3});
    s.frames(1);
    EXPECT_EQ(s.health("E")->dame, 1);
    EXPECT_EQ(body->stickWeapon.get(), weapon);
    ASSERT_EQ(weapon->recoils.size(), 1u);
    // The weapon gets the plain difference of the two points, neither normalised nor scaled;
    // turning it into a force is left to the weapon.
    EXPECT_EQ(weapon->recoils[0], (vx::Vec2{8, -3} - P));  // from the part towards the contact
    EXPECT_EQ(weapon->resets, 1);
    ASSERT_EQ(texts.shown.size(), 1u);
    // The object's own TypeAttack says STICK, so this text shows that the kind given by the weapon
    // wins.
    EXPECT_EQ(texts.shown[0].text, "BODY AXE");
}

TEST(Contact, BulletsAreTakenOutByThePartTheyHit) {
    Scene s(arena());
    s.frames(1);
    touch(*s.part("E", "HeadPlayer"), *s.obj("Bullet"), {10, -3});
    EXPECT_EQ(s.health("E")->dame, 2);
    // The bullet is switched off, not destroyed: the object can still be looked up after the hit.
    EXPECT_FALSE(s.obj("Bullet")->activeSelf());
}

TEST(Contact, OneFrameShieldAndQuarterSecondBlock) {
    Scene s(arena());
    s.frames(1);
    SwapColorOnHit* head = s.part("P", "HeadPlayer");
    // Two enemy fists in the same frame: one damage of 2.
    touch(*head, *s.obj("E/Fist_Left"), {-10, -3});
    // The first fist has just raised the head's shield, so this one does no damage. It isn't
    // blocked either, which leaves it free to strike at the end of the test.
    touch(*head, *s.obj("E/Fist_Right"), {-10, -3});
    EXPECT_EQ(s.health("P")->dame, 2);
    EXPECT_TRUE(head->shield);
    EXPECT_FALSE(s.part("E", "Fist_Right")->blockdame);
    s.frames(1);
    EXPECT_FALSE(head->shield);
    EXPECT_TRUE(head->blockdame);
    // The window is real time: it closes while the game is frozen.
    s.world.time().setTimeScale(0);
    // At 0.02 s a frame, 1 + 11 frames make 0.24 s, just inside the quarter second. The two frames
    // after that make 0.28 s, just outside. A different frame length would need different counts.
    s.frames(11);
    EXPECT_TRUE(head->blockdame);
    s.frames(2);
    EXPECT_FALSE(head->blockdame);
    EXPECT_FALSE(s.part("E", "Fist_Left")->blockdame);
    // With the window closed, the fist that was turned away earlier now lands: 2 + 2 = 4.
    touch(*head, *s.obj("E/Fist_Right"), {-10, -3});
    EXPECT_EQ(s.health("P")->dame, 4);
}

TEST(Contact, SameSideBumpNudgesTheOtherEnemyOncePerCoolDown) {
    Scene s(arena());
    s.frames(1);
    // E2 is the enemy that arena() gives this driver, so it has to be the one bumped. The bump
    // also makes it start a change of direction.
    auto* e2 = s.obj("E2")->getComponent<EnemyMovement>();
    MovementScript* m2 = s.movement("E2");
    m2->setEnabled(false);  // no steering; the impulses still act
    touch(*s.part("E", "1Quad_Nect "), *s.obj("E2/1Quad_Nect "), {20, -5});
    EXPECT_TRUE(m2->addForceFixAI);
    EXPECT_TRUE(e2->switchDirec);
    EXPECT_FALSE(m2->isAdded);
    EXPECT_EQ(s.health("E2")->dame, 0);
    s.frames(1);
    // The joints move momentum between the parts; only pushes change the sum.
    auto momentum = [&] {
        // The joints are still on in this test, so the velocity of a single body would prove
        // little. Joint forces come in equal and opposite pairs and cancel in the sum of mass
        // times velocity; the sum moves when something outside pushes.
        vx::Vec2 sum;
        for (auto* rb : s.obj("E2")->getComponentsInChildren<vx::RigidBody>()) sum += rb->velocity() * rb->mass();
        return sum;
    };
    const vx::Vec2 pushed = momentum();
    EXPECT_GT(pushed.length(), 1);
    // A second bump within the cool-down does not push.
    touch(*s.part("E", "HeadPlayer"), *s.obj("E2/HeadPlayer"), {20, -3});
    s.frames(1);
    // Other parts of the same two enemies touched this time, so the cool-down belongs to the
    // fighter and not to the part.
    EXPECT_NEAR((momentum() - pushed).length(), 0, 1e-3f);
    // Parts of one fighter never bump each other.
    touch(*s.part("P", "1Quad_Nect "), *s.obj("P/HeadPlayer"), {-10, -4});
    EXPECT_FALSE(s.movement("P")->addForceFixAI);
}

TEST(Contact, DeadPartsIgnoreEveryContact) {
    Scene s(arena());
    s.frames(1);
    SwapColorOnHit* head = s.part("E", "HeadPlayer");
    s.health("E")->changeHealth(10);
    s.frames(8);  // the break-up, one step per frame
    EXPECT_TRUE(head->blockdame_death);
    EXPECT_TRUE(head->death);
    // 15 frames are 0.3 s, longer than the quarter-second block. What follows is therefore due to
    // the parts being dead and not to a block still running, and it comes long before the pieces
    // are removed.
    s.frames(15);  // well past any damage window
    touch(*head, *s.obj("P/Fist_Left"), {10, -3});
    EXPECT_EQ(s.health("E")->dame, 10);
    EXPECT_FALSE(s.movement("P")->isAdded);
    // The attacker is left alone as well: no recoil, and its fist stays ready for a living target.
    EXPECT_FALSE(s.part("P", "Fist_Left")->blockdame);
}

TEST(Contact, PlayerPartsVibrateWhenTheOptionIsOn) {
    Scene s(arena(), [](vx::World& w) { BadLogic::of(w).isVibration = true; });
    s.frames(1);
    auto& device = s.world.service<vx::Device>();
    // The part that is struck decides. Here the player's fist does the hitting and the enemy's
    // body takes the blow, so the device stays still.
    touch(*s.part("E", "1Quad_Nect "), *s.obj("P/Fist_Left"), {0, -5});
    touch(*s.part("E", "HeadPlayer"), *s.obj("Spikes"), {0, -5});
    EXPECT_EQ(device.vibrationCount(), 0);
    touch(*s.part("P", "HeadPlayer"), *s.obj("E/Fist_Left"), {0, -5});
    EXPECT_EQ(device.vibrationCount(), 1);
    // The count adds up over the test. A different part is used because the head is still blocked
    // from the punch just before.
    touch(*s.part("P", "1Quad_Nect "), *s.obj("Spikes"), {0, -5});
    EXPECT_EQ(device.vibrationCount(), 2);
}

TEST(Contact, HitFlashRunsOnRealTime) {
    Scene s(arena());
    s.frames(1);
    SwapColorOnHit* head = s.part("E", "HeadPlayer");
    auto* sprite = s.obj("E/HeadPlayer")->getComponent<vx::SpriteRenderer>();
    s.world.time().setTimeScale(0);
    touch(*head, *s.obj("P/Fist_Left"), {10, -3});
    // No frame has run yet, so the first colour is set inside the contact itself.
    EXPECT_EQ(sprite->color, vx::Color::white());  // colorHit
    EXPECT_EQ(sprite->sortingOrder, 2);             // the head's order + 1
    // Four frames are 0.08 s and the six further down 0.12 s more. Both counts depend on the
    // part's `timedelay` and must grow if that does.
    s.frames(4);                                    // past timedelay / 1.5
    EXPECT_EQ(sprite->color, vx::Color::red());     // coloHitA
    // A BLOCKCOLOR sprite keeps its own colour and order throughout.
    auto* outline = s.obj("E/HeadPlayer/Outline")->getComponent<vx::SpriteRenderer>();
    // Checked in the red phase on purpose: the first flash colour is white, the same as the
    // outline's own, and would hide a wrongly coloured outline.
    EXPECT_EQ(outline->color, vx::Color::white());
    EXPECT_EQ(outline->sortingOrder, 0);
    s.frames(6);                                    // past timedelay more
    EXPECT_EQ(sprite->color, (vx::Color{0, 0, 0, 1}));
    EXPECT_EQ(sprite->sortingOrder, 1);
}

// The other tests report contacts by hand with touch(); here the bodies really collide, which
// covers the way from the physics service to the hit handler.
TEST(Contact, ThroughThePhysicsService) {
    // A held weapon whose blade is a child collider without a body of its own
    // (tagged Untagged): the contact is with the weapon's body, so it counts.
    json stick = {{"name", "Stick"},
                  {"tag", "Weapon_Stick"},
                  {"transform", {{"position", {10, 0}}}},
                  {"components", json::array({{{"type", "RigidBody"}},
                                              {{"type", "StickWeaponScript"}},
                                              {{"type", "TypeAttack"}, {"typeAttack", "STICK"}}})},
                  {"children", json::array({{{"name", "Blade"},
                                             {"components", json::array({{{"type", "BoxCollider"}, {"size", {0.2, 1}}}})}}})}};
    json spikes = {{"name", "Spikes"},
                   {"tag", "SPIKES"},
                   {"transform", {{"position", {0, 0}}}},
                   {"components", json::array({{{"type", "BoxCollider"}, {"size", {2, 0.5}}},
                                              {{"type", "TypeAttack"}, {"typeAttack", "SPIKES"}}})}};
    Rig enemy;
    enemy.name = "E";
    enemy.player = false;
    enemy.x = 10;
    Scene s({guiManager(), fighter(Rig{}), fighter(enemy), stick, spikes});
    s.frames(1);
    // Needed before anything moves, since a stick that nobody holds does no damage.
    holdStick(s, true, true);
    s.obj("Stick")->getComponent<vx::RigidBody>()->setVelocity({0, -10});
    // Every body gets the same velocity, so the fighter rises in one piece and the joints have
    // nothing to pull straight.
    for (auto* rb : s.obj("P")->getComponentsInChildren<vx::RigidBody>()) rb->setVelocity({0, 10});
    s.seconds(0.5);
    // Lower bounds and not exact values: half a second is longer than the damage window, so a
    // second hit may land.
    EXPECT_GE(s.health("E")->dame, 1);
    EXPECT_GE(s.health("P")->dame, 2);  // the head reached the spikes first
}
