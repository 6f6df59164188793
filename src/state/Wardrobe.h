// The wardrobe: what the player's stick figure can wear, what each piece
// costs, who owns it and who wears it. Three slots: the body colour (the
// body's tint and the head's and chest stripe's accent), the head wear (a
// few shapes drawn over the head) and the colour of the sparks of the hits
// the wearer lands.
//
// The catalogue is fixed here. An item is free (its slot's defaults), sold
// for coins, or unlocked by play (finishing the Classic mode, three stars on
// every Classic level, a best endless score): a play item is owned as soon
// as its condition holds and is never sold. Bought items and the worn item
// of each slot and player live in the preference store under their own keys
// (ownedKey, wornKey); every change is written and flushed at once. An
// unknown or not-owned stored id reads as the slot's default.
//
// Player 1 is the one-player game's fighter (and the left fighter of the
// versus match); player 2 the versus match's other fighter.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace vx {
class World;
}

namespace wardrobe {

enum class Slot : int { Colour = 0, Hat = 1, Spark = 2 };
inline constexpr int kSlots = 3;
inline constexpr int kPlayers = 2;

// How an item that is not free is had.
enum class Unlock : int {
    Coins,              // bought for `price` coins (price 0: free)
    FinishClassic,      // the last Classic level won
    ThreeStarsClassic,  // every Classic level won with three stars
    EndlessBest,        // a best endless score of at least `goal`
};

// One shape of a head wear, in the head's frame (the head is a circle of
// radius 0.5 at the origin, +y up): a "shape:..." sprite of w x h units at
// (x, y), turned `rot` degrees, in `colour`, drawn `order` steps above the
// head's outline.
struct Piece {
    const char* shape;
    float x, y, w, h, rot;
    vx::Color colour;
    int order;
};

struct Item {
    std::string_view id;     // unique over every slot: "COLOUR_SKY", "HAT_CAP"
    Slot slot;
    std::string_view title;  // "SKY"
    int price;               // coins, for Unlock::Coins
    Unlock unlock;
    int goal;                // the endless score of Unlock::EndlessBest
    vx::Color body;          // Colour: the body's tint
    vx::Color accent;        // Colour: head and stripe; Spark: the sparks (alpha 0: the effects' own)
    std::span<const Piece> pieces;  // Hat
};

// Every item, slot by slot, in the order the wardrobe shows them.
std::span<const Item> items();
std::vector<const Item*> row(Slot slot);
const Item* find(std::string_view id);
// What `player` (1 or 2) wears in `slot` before choosing anything.
const Item& defaultItem(Slot slot, int player);
// Free for everyone: the defaults of either player.
bool isFree(const Item& item);
// "FINISH CLASSIC", "3 STARS IN CLASSIC", "ENDLESS BEST 10"; "" for coin items.
std::string unlockText(const Item& item);

// Store keys: "WARDROBE_OWNED_<id>" (1 = bought) and
// "WARDROBE_P<player>_<COLOUR|HAT|SPARK>" (the worn item's id).
std::string ownedKey(std::string_view id);
std::string wornKey(int player, Slot slot);

// The play condition of a play item holds now.
bool playUnlocked(vx::World& world, const Item& item);
// Free, bought, or unlocked by play.
bool owned(vx::World& world, const Item& item);

enum class BuyResult { Bought, NotEnoughCoins, AlreadyOwned, NotForSale, Unknown };
// Takes the price through the currency store and stores the item as bought
// (flushed). Nothing changes unless the result is Bought.
BuyResult buy(vx::World& world, std::string_view id);
// `player` wears `id` from now on (stored and flushed); false, and nothing
// stored, when the item is unknown or not owned.
bool wear(vx::World& world, int player, std::string_view id);

// What `player` wears: one item per slot.
struct Look {
    const Item* colour = nullptr;
    const Item* hat = nullptr;
    const Item* spark = nullptr;
    const Item* of(Slot slot) const;
    void set(const Item& item);
};
const Item& worn(vx::World& world, int player, Slot slot);
Look look(vx::World& world, int player);

// The spark colour of hits that land on the player's side (playerSide) or on
// the enemies' side, as the fighters of the running match registered it
// (alpha 0: the effects' own colours). Per world.
vx::Color& sparkOn(vx::World& world, bool playerSide);

}  // namespace wardrobe
