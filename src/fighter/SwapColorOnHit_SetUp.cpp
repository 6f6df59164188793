// SwapColorOnHit: the set-up at creation (layer, tag and kind, the per-name
// tuning of PartTuning.h, boxer mode, the lower legs' hinges) and at first
// activation (the paint).
#include "fighter/FixLegContact.h"
#include "fighter/HealthScript.h"
#include "fighter/MovementScript.h"
#include "fighter/PartTuning.h"
#include "fighter/SetupScript.h"
#include "fighter/SwapColorOnHit.h"
#include "fighter/names.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "state/BadLogic.h"
#include "state/MatchConductor.h"
#include "weapons/PickUpWeapon.h"

using vx::GameObject;
using vx::Vec2;
namespace tag = names::tag;
namespace child = names::child;

namespace {

// Passes null through, so a failed sibling lookup can be handed straight in and tested once, on
// the result.
vx::BoxCollider* boxOf(GameObject* o) { return o ? o->getComponent<vx::BoxCollider>() : nullptr; }

// Looks under the part's parent, so a part at the top of the hierarchy has no siblings and gets
// null.
GameObject* sibling(const GameObject& go, std::string_view name) {
    GameObject* parent = go.parentObject();
    return parent ? parent->findChild(name) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up at creation

void SwapColorOnHit::onCreate() {
    // Defaults first: boxer mode later replaces the damage ratio, and a lower leg's record
    // replaces both.
    ratioAddForceHit = part_tuning::kRatioHit;
    ratioAddForceDame = part_tuning::kRatioDame;
    GameObject& go = gameObject();
    healthScript = go.getComponentInParent<HealthScript>();
    spr.clear();
    for (vx::SpriteRenderer* r : go.getComponentsInChildren<vx::SpriteRenderer>()) spr.emplace_back(r);
    setup = go.getComponentInParent<SetupScript>();
    rg2d = go.getComponent<vx::RigidBody>();
    movement = go.getComponentInParent<MovementScript>();
    fixedJoint2D = go.getComponent<vx::FixedJoint>();
    // A part without a movement controller, tuning record or known layer
    // cannot be set up; the rest of the game goes on.
    if (!movement) return;
    blockdame = false;
    isHead = false;
    shield = false;
    isHit = false;
    power = movement->power;

    SetupScript* s = setup.get();
    if (!s) return;
    // A negative index means the layer name is unknown; set-up stops before the object's layer or
    // tag is touched.
    const int layer = world().layers().nameToLayer(s->fix_nameOfLayer);
    if (layer < 0) return;
    go.setLayer(layer);
    tagName = s->nameLayer_body;
    timedelay = s->timedelay;

    // A filled nameTag makes the part hittable: it becomes the object's tag, and tagHit names the
    // other side's attacks. With tagName "Player", tagHit is "EnemyAttack".
    if (!nameTag.empty()) {
        if (!world().isTagDefined(nameTag)) return;
        go.setTag(nameTag);
        isHit = true;
        tagHit = tagName == tag::Player ? tag::EnemyAttack : tag::PlayerAttack;
    } else if (!nameTagAttack.empty()) {
        isHit = false;
        // Joins side and suffix, so "Player" and "Attack" give "PlayerAttack". An undefined result
        // is only logged: the object keeps its tag and set-up goes on.
        std::string attackTag = tagName + nameTagAttack;
        if (world().isTagDefined(attackTag)) go.setTag(attackTag);
        else vx::log::warning(go.name());
    }

    isPlayer = tagName == tag::Player;
    // These flags read nameTag while it still holds the editor's value. Further down it is
    // overwritten with a part kind, after which an outer arm would no longer compare equal to
    // "ARM".
    isHead = nameTag == tag::Head;
    blockdame_death = false;
    isBody = nameTag == tag::Body;
    isHand = nameTag == tag::Arm;
    if (isLeg) {
        pickUp = go.getComponent<PickUpWeapon>();
        nameTag = names::kind::Leg;
    }
    death = false;
    tagTriggerCheckAttack = isPlayer ? tag::SlowTrigger : tag::SlowPlayer;
    if (!isHit) trans_pointAT = go.findChild(child::PointForce);
    autoAttack = s->autoAttack;
    ratioAttack = s->ratioAttack;

    if (!MatchConductor::inScene(world())) return;
    // Must be known before setUpByName runs, which skips the leg fixer in boxer mode.
    bolbox = MatchConductor::flags(world()).modeBoxer;

    // A part without a row skips the per-name steps but still gets the power ratios, inertia and
    // joint damping below.
    const part_tuning::Row* row = part_tuning::find(go.name());
    if (row && !row->lowerLeg && !setUpByName(*row)) return;

    if (bolbox) {
        ratioPowerAttack = part_tuning::kRatioPowerAttackBoxer;
        // Scales the copy of the movement controller's power taken above, so the controller's own
        // value stays as it is.
        power = power * part_tuning::kBoxerPowerFactor;
        ratioAddForceDame = part_tuning::kRatioDameBoxer;
    } else {
        ratioPowerAttack = part_tuning::kRatioPowerAttack;
    }

    vx::RigidBody* rb = rg2d.get();
    if (!rb) return;
    rb->setInertia(part_tuning::kInertia);

    // Lower legs wait until here because their damage ratio has to win over the one boxer mode has
    // just written.
    if (row && row->lowerLeg && !setUpLowerLeg(*row)) return;

    isVibration = BadLogic::of(world()).isVibration;
    fixWeapon = static_cast<bool>(pickUp);
    if (vx::FixedJoint* j = fixedJoint2D.get()) j->setDampingRatio(part_tuning::kJointDampingRatio);
}

// Instantiates the resource as a child of this part and centres it there. The partner is kept by
// name only; Start looks it up among the siblings and switches off collisions between the two.
bool SwapColorOnHit::attachExtraCollider(std::string_view resource, std::string_view partner) {
    GameObject* extra = vx::instantiateResource(world(), resource, &gameObject());
    if (!extra) return false;
    extra->transform().setLocalPosition({0, 0, 0});
    extra->transform().setLocalRotation(0);
    // The whole extra tree goes on the fighter's layer, wherever in it the
    // collider sits.
    const int layer = gameObject().layer();
    // Walks the tree with an explicit stack: each object popped gets the layer and pushes its
    // children, so any depth is covered.
    std::vector<GameObject*> stack{extra};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->setLayer(layer);
        for (GameObject* ch : o->children()) stack.push_back(ch);
    }
    boxBoxCollider = extra;
    nameboxBoxColl = std::string(partner);
    return true;
}

// Applies the row's joint, kind, collision and leg-fixer settings in turn. False makes onCreate
// stop there; steps already done are not undone.
bool SwapColorOnHit::setUpByName(const part_tuning::Row& row) {
    GameObject& go = gameObject();
    // A missing joint ends the set-up unless the row marks it optional, in which case the
    // frequency is simply not used.
    if (vx::FixedJoint* j = fixedJoint2D.get()) j->setFrequency(row.frequency);
    else if (!row.jointOptional) return false;
    if (row.hand) nameTag = names::kind::Hand;

    // Collisions between this part's box and the boxes of the named siblings.
    auto ignoreSiblings = [&] {
        vx::BoxCollider* own = boxOf(&go);
        vx::BoxCollider* first = boxOf(sibling(go, row.ignoreA));
        vx::BoxCollider* second = boxOf(sibling(go, row.ignoreB));
        // All three boxes must exist before either pair is changed, so a missing one never leaves
        // only half the pairs ignored.
        if (!own || !first || !second) return false;
        auto& physics = world().service<vx::Physics>();
        physics.ignoreCollision(*own, *first, true);
        physics.ignoreCollision(*own, *second, true);
        return true;
    };
    // ignoreA alone decides whether the row ignores siblings, so a row that fills it must name
    // ignoreB too. With ignoreFirst set, a missing box returns before the extra collider is
    // attached; otherwise the extra is already in place.
    const bool ignores = !row.ignoreA.empty();
    if (ignores && row.ignoreFirst && !ignoreSiblings()) return false;
    if (row.extra && !attachExtraCollider(row.extra->resource, row.extra->partner)) return false;
    if (ignores && !row.ignoreFirst && !ignoreSiblings()) return false;

    if (!row.legFixerDual.empty() && !bolbox) {
        GameObject* dualLeg = sibling(go, row.legFixerDual);
        SwapColorOnHit* dual = dualLeg ? dualLeg->getComponent<SwapColorOnHit>() : nullptr;
        GameObject* pointMain = go.findChild(child::PointForce);
        GameObject* pointDual = dualLeg ? dualLeg->findChild(child::PointForce) : nullptr;
        // Everything the fixer needs is checked before the component is added.
        if (!dual || !pointMain || !pointDual) return false;
        auto* fix = go.addComponent<FixLegContact>();
        fix->swapMain = this;
        fix->swapDual = dual;
        fix->pointMain = pointMain;
        fix->pointDual = pointDual;
        // Runs once the four references are filled in. The fields tested next must be set by then,
        // and checking is turned on only after they pass.
        fix->SetOnStart();
        if (!fix->transMainDirec || !fix->transDualDirec || !fix->swapMain_2 || !fix->swapDual_2) return false;
        fix->checking = true;
    }
    return true;
}

// Needs row.lowerLeg to be non-null, which onCreate tests before calling. Unlike setUpByName, it
// has no optional case for the fixed joint.
bool SwapColorOnHit::setUpLowerLeg(const part_tuning::Row& row) {
    GameObject& go = gameObject();
    const part_tuning::LowerLeg& leg = *row.lowerLeg;
    vx::FixedJoint* j = fixedJoint2D.get();
    if (!j) return false;
    j->setFrequency(row.frequency);
    ratioAddForceHit = leg.ratioHit;
    ratioAddForceDame = leg.ratioDame;  // also in boxer mode
    limit = Vec2{leg.lowerAngle, leg.upperAngle};
    // An existing hinge is left untouched, though limit above is still taken from the record. A
    // new one is tied to the thigh's body, which must be there before the component is added.
    if (!go.getComponent<vx::HingeJoint>()) {
        GameObject* thigh = sibling(go, leg.thigh);
        vx::RigidBody* thighBody = thigh ? thigh->getComponent<vx::RigidBody>() : nullptr;
        if (!thighBody) return false;
        auto* hinge = go.addComponent<vx::HingeJoint>();
        hinge->setAutoConfigureConnectedAnchor(true);
        hinge->setAnchor({0, part_tuning::kKneeAboveAnkle});
        hinge->setLimits(limit.x, limit.y);
        hinge->setEnableCollision(false);
        hinge->setUseLimits(true);
        hinge->setConnectedBody(thighBody);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Set-up at first activation

void SwapColorOnHit::onStart() { Start(); }

// Clears the done mark, so the next Start paints the sprites again.
void SwapColorOnHit::offCalls() { callStart = false; }

// callStart is set only at the very end, so a call that returned early is tried again in full by
// the next one.
void SwapColorOnHit::Start() {
    if (callStart) return;
    if (GameObject* extra = boxBoxCollider.get()) {
        vx::BoxCollider* a = extra->getComponentInChildren<vx::BoxCollider>(true);
        vx::BoxCollider* b = boxOf(sibling(gameObject(), nameboxBoxColl));
        if (!a || !b) return;
        world().service<vx::Physics>().ignoreCollision(*a, *b, true);
    }
    SetupScript* s = setup.get();
    if (!s) return;
    int headOrder;
    if (isColorLocal) {
        colorNormal = ColorLocal;
        orderLayerNormal = 1;
        headOrder = 2;
    } else {
        colorNormal = s->colorNormal;
        orderLayerNormal = 0;
        headOrder = 1;
    }
    // The head sits one step above the other parts: order 2 over 1 with a local colour, 1 over 0
    // with the shared one.
    if (isHead) orderLayerNormal = headOrder;
    colorHit = s->colorHit;
    colorHitA = s->coloHitA;
    for (auto& r : spr)
        if (vx::SpriteRenderer* sr = r.get(); sr && !sr->gameObject().compareTag(tag::BlockColor)) {
            sr->color = colorNormal;
            sr->sortingOrder = orderLayerNormal;
        }
    // Without a conductor the paint is already applied, but callStart stays false and a later call
    // repeats it.
    if (!MatchConductor::Instance(world())) return;
    modeBoxer = MatchConductor::flags(world()).modeBoxer;
    callStart = true;
}
