/*
 * Applies a stored look to a fighter by recolouring its existing parts, building a hat out of
 * sprite objects under the head and publishing a spark colour in the world. onCreate settles the
 * fighter's side first, because wear needs it to pick the spark entry; onDestroy uses the same
 * side and the remembered look to withdraw that entry.
 */
#include "fighter/Outfit.h"

#include <cstdio>
#include <string>

#include "fighter/SetupScript.h"
#include "fighter/SwapColorOnHit.h"
#include "fighter/names.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/sprite_renderer.h"

namespace {

constexpr std::string_view kHeadwear = "Headwear";
constexpr std::string_view kStripe = "Stripe";
// The head's outline ring draws at 4: the head wear above it.
constexpr int kHeadwearOrder = 5;

// The shape's own size in its path, so that round corners and rings keep
// their proportions ("shape:ring?t=0.4" -> "shape:ring?t=0.4&w=0.96&h=0.3").
std::string spritePath(const wardrobe::Piece& p) {
    std::string path = p.shape;
    // A shape that already states a width is taken as complete and gets no height added either.
    if (path.find("w=") != std::string::npos) return path;
    char buf[64];
    std::snprintf(buf, sizeof buf, "w=%g&h=%g", double(p.w), double(p.h));
    return path + (path.find('?') == std::string::npos ? "?" : "&") + buf;
}

}  // namespace

vx::GameObject* Outfit::headwear() const {
    vx::GameObject* head = gameObject().findChild(names::child::Head);
    return head ? head->findChild(kHeadwear) : nullptr;
}

// Colour, hat and spark are applied independently: a null one leaves that aspect of the fighter as
// it was. The look's items are kept by pointer and read again in onDestroy, so they must outlive
// this component.
void Outfit::wear(const wardrobe::Look& l) {
    look = l;
    vx::GameObject& root = gameObject();
    vx::GameObject* head = root.findChild(names::child::Head);
    if (const wardrobe::Item* c = l.colour) {
        if (SetupScript* setup = root.getComponent<SetupScript>()) setup->colorNormal = c->body;
        // The parts are the root's children; what they hold (a weapon, the
        // shades, the stripe) keeps its own colours.
        for (vx::GameObject* part : root.children()) {
            vx::SpriteRenderer* sr = part->getComponent<vx::SpriteRenderer>();
            if (!sr || part->compareTag(names::tag::BlockColor)) continue;
            sr->color = part == head ? c->accent : c->body;
        }
        // ColorLocal is replaced only where the head's handler has isColorLocal set.
        if (head)
            if (SwapColorOnHit* h = head->getComponent<SwapColorOnHit>(); h && h->isColorLocal) h->ColorLocal = c->accent;
        if (vx::GameObject* chest = root.findChild(names::child::NeckTop))
            if (vx::GameObject* stripe = chest->findChild(kStripe))
                if (vx::SpriteRenderer* sr = stripe->getComponent<vx::SpriteRenderer>()) sr->color = c->accent;
    }
    if (l.hat && head) {
        // Removed at once, so that the new object is the only child of this name and headwear()
        // cannot find the old one.
        if (vx::GameObject* old = head->findChild(kHeadwear)) world().destroyImmediate(old);
        vx::GameObject* wearObj = world().createObject(std::string(kHeadwear), head);
        wearObj->setTag(std::string(names::tag::BlockColor));
        wearObj->setLayer(head->layer());
        int n = 0;
        for (const wardrobe::Piece& p : l.hat->pieces) {
            vx::GameObject* piece = world().createObject("Piece" + std::to_string(n++), wearObj);
            piece->setTag(std::string(names::tag::BlockColor));
            piece->setLayer(head->layer());
            piece->transform().setLocalPosition({p.x, p.y, 0});
            piece->transform().setLocalRotation(p.rot);
            auto* sr = piece->addComponent<vx::SpriteRenderer>();
            sr->setSprite(spritePath(p));
            sr->size = {p.w, p.h};
            sr->color = p.colour;
            // Piece orders count from the hat's base: 0 draws at 5, 2 at 7.
            sr->sortingOrder = kHeadwearOrder + p.order;
        }
    }
    if (l.spark) {
        // The entry belongs to the side being struck: a player-side fighter writes the one for
        // false. Without a SetupScript the side is unknown and nothing is published.
        if (registered_) wardrobe::sparkOn(world(), !playerSide_) = l.spark->accent;
    }
}

void Outfit::onCreate() {
    vx::World& w = world();
    if (const SetupScript* setup = gameObject().getComponent<SetupScript>()) {
        playerSide_ = setup->nameLayer_body == names::tag::Player;
        registered_ = true;
    }
    wear(wardrobe::look(w, player));
}

void Outfit::onDestroy() {
    if (!registered_ || !look.spark) return;
    vx::Color& c = wardrobe::sparkOn(world(), !playerSide_);
    // Cleared only while it still holds this fighter's accent; a different colour was set by
    // someone else since and stays.
    if (c == look.spark->accent) c = vx::Color::clear();
}

VX_COMPONENT(Outfit) { t.field("player", &Outfit::player); }
