// The wardrobe panel of the menu: the live preview (WardrobePreview) on the
// left, the three rows of items (body colours, head wear, spark colours) on
// the right, a switch between player 1 and player 2, and one line that says
// what the chosen item is and what it costs or needs.
//
// Its items are made from the catalogue (state/Wardrobe.h) at its creation,
// one button per item under each row's container, `perLine` a line, `step`
// units apart: a card with a drawn icon (a small figure in the colour, the
// head wear on a head, a burst of the spark colour), an "equipped" frame,
// and a lock with the price in coins or the play condition.
//
// Choosing an item (a tap or click, or Enter / Space / a pad's A on the
// cursor's item) puts it on the preview; an owned item is worn at once
// (wardrobe::wear); a coin item not owned asks through the game's dialog
// (Confirmation::Request) and, on yes, is bought (wardrobe::buy) and worn,
// or, without enough coins, shows the not-enough-coins alert; a play item
// not yet earned only says what earns it. The arrow keys, WASD, a pad's
// d-pad or left stick move the cursor; Tab or a pad's X switches the
// player. The back key is the menu controller's (it closes the panel).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_singleton.h"
#include "state/Wardrobe.h"

namespace vx {
class RectTransform;
class Text;
class Image;
class GameObject;
}  // namespace vx
class WardrobePreview;

class WardrobePanel : public vx::Component, public vx::SceneSingleton<WardrobePanel> {
public:
    // --- Scene settings ----------------------------------------------------
    // The rows' containers, in slot order (colour, head wear, sparks).
    std::vector<vx::Ref<vx::RectTransform>> rows;
    // Items a line per row, and the items' size and spacing (layout units).
    std::vector<int> perLine;
    float itemSize = 70, step = 78;
    vx::Ref<WardrobePreview> preview;
    // The rectangle the preview figure is framed in.
    vx::Ref<vx::RectTransform> frame;
    vx::Ref<vx::Text> info;
    // The player switch's two buttons (their images show which is on).
    vx::Ref<vx::Image> playerOne;
    vx::Ref<vx::Image> playerTwo;
    vx::Color colorChosen = vx::Color::white();
    vx::Color colorOther = vx::Color::white();

    // --- State -------------------------------------------------------------
    // Whose look the panel shows and changes (1 or 2).
    int player = 1;
    // The cursor: a row and an item of it.
    int cursorRow = 0, cursorItem = 0;
    // What the preview wears (the worn look with the last choice tried on).
    wardrobe::Look tryOn;

    // The item buttons made for `id` (null for an unknown id).
    vx::GameObject* itemObject(std::string_view id) const;
    // A choice of `id` as a tap makes it.
    void choose(std::string_view id);
    // The cursor's item chosen.
    void chooseCursor();
    // Moves the cursor by items (dx) or rows (dy, +1 down).
    void moveCursor(int dx, int dy);
    void showPlayerOne();
    void showPlayerTwo();
    void switchPlayer();
    // The preview tapped.
    void pokePreview();
    // Every item's lock, price and equipped frame, the cursor and the info
    // line as the store says now.
    void refresh();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    struct Entry {
        const wardrobe::Item* item = nullptr;
        vx::Ref<vx::GameObject> object;
        vx::Ref<vx::GameObject> equipped;
        vx::Ref<vx::GameObject> lock;
    };
    std::vector<std::vector<Entry>> entries_;
    // One cursor frame per row; the cursor's row shows its own.
    std::vector<vx::Ref<vx::RectTransform>> cursors_;
    const wardrobe::Item* shown_ = nullptr;
    // The stick and d-pad held last frame (edges make one step per push).
    int heldX_ = 0, heldY_ = 0;
    bool heldA_ = false, heldX2_ = false;

    void build();
    void setPlayer(int p);
    void describe(const wardrobe::Item& item);
    void wearAndShow(const wardrobe::Item& item);
};
