// The player's coins and stars: the one place that reads, changes and stores
// both counters (preference keys "currency" and "stars") and tells the labels
// when they change. All of it is per world: the cached counters and the
// subscriber lists live in world state, the store is the world's
// PrefsService. The component itself carries nothing; scenes may hold one.
//
// A counter is read from the store on its first read only (a missing key is
// 0) and then served from the cache. Writing a counter writes the cache and
// the store key (without flushing the store to disk: the next save by anyone,
// or the world's end, does) and then calls its subscribers synchronously, in
// subscription order, also when the value did not change.
#pragma once

#include "platform/core/component.h"
#include "state/Notifications.h"

namespace vx {
class World;
}

class CurrencyManager : public vx::Component {
public:
    struct Counters {
        // Cached coin balance; negative = not read from the store yet.
        int _coins = -1;
        // Cached star total; negative = not read yet.
        int _stars = -1;
        // Called after every change of the coin balance / of the star total.
        Notifications onUpdate;
        Notifications onUpdateStar;
    };
    // The counters of `world`.
    static Counters& of(vx::World& world);

    static int coins(vx::World& world);
    static void setCoins(vx::World& world, int value);
    static void AddCoins(vx::World& world, int amount);
    // A payout the player is shown (kill and star coins, a mode's bonus, the
    // daily reward, a video's coins): AddCoins, then the store flushed to
    // disk, so that coins announced by the pop-up survive a killed process.
    static void PayCoins(vx::World& world, int amount);
    // Takes `amount` coins; the balance never goes below 0.
    static void ConsumeCoins(vx::World& world, int amount);

    static int stars(vx::World& world);
    static void setStars(vx::World& world, int value);
    static void AddStars(vx::World& world, int amount);
    // Takes `amount` stars; the total never goes below 0.
    static void ConsumeStars(vx::World& world, int amount);

    static Notifications& onUpdate(vx::World& world) { return of(world).onUpdate; }
    static Notifications& onUpdateStar(vx::World& world) { return of(world).onUpdateStar; }
};
