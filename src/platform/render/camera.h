// Camera: an orthographic view of the world.
//
// The view is centred on the camera's transform position (x, y); it is
// 2 * orthographicSize world units tall and aspect() times that wide, where
// the aspect is the screen's (the render target's) width / height.
//
// Coordinate spaces:
//   world     world units, y up;
//   viewport  (0, 0) bottom-left to (1, 1) top-right of the view;
//   screen    pixels of the render target, (0, 0) bottom-left, y up
//             (the pointer positions of Input use the same space).
// The z of a converted point is carried through unchanged (world -> viewport
// gives the point's z minus the camera's, as a distance in front of it).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vx {

class Camera : public Component {
public:
    // Half the view height in world units.
    float orthographicSize = 5;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Among several enabled cameras the highest depth draws last (on top).
    float depth = 0;
    // Clear the target with backgroundColor before drawing.
    bool clearBackground = true;

    // The camera tagged "MainCamera" if one is enabled, else the first
    // enabled camera; null when there is none.
    static Camera* main(World& world);

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // World units per screen pixel.
    float unitsPerPixel() const;

    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;
    // World rectangle in view: min and max corners.
    void viewBounds(Vec2& min, Vec2& max) const;

    void onAttach() override;
    void onCreate() override;
};

}  // namespace vx
