// The paging shared by the two paged scroll views (ScrollSnapRect2 and its
// earlier form ScrollSnapRect): a ScrollView on the same object whose
// content's children are the pages, one page size apart along the scroll
// direction, snapped to whole pages.
//
// Geometry (whole layout units; s = the view's width, or height when
// vertical, truncated; n pages): the content is n*s long; page i sits at
// p_i = i*s - n*s/2 + s/2 from the content's pivot (vertical: the negative),
// and the content's anchored position -p_i shows page i (the content is
// anchored at the view's centre). Three pages 800 wide: pages at -800, 0,
// 800, snap targets 800, 0, -800.
//
// Snapping: every frame while a snap runs, the content moves
// min(1, decelerationRate * scaled frame time) of the remaining way; within
// 0.5 units it lands exactly and the view's velocity is cleared.
//
// Dragging: the press stops a running snap; at the end, a drag shorter than
// fastSwipeThresholdTime (real seconds) that moved more than
// fastSwipeThresholdDistance and less than one page steps one page in its
// direction; any other drag settles on the nearest page (ties: the lower).
// Page steps beyond either end are clamped away.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "platform/ui/events.h"

namespace vx {
class ScrollView;
class RectTransform;
}  // namespace vx

class PagedScroll : public vx::Component, public vx::DragHandler {
public:
    int startingPage = 0;
    // Seconds of real time.
    float fastSwipeThresholdTime = 0.3f;
    // Layout units.
    int fastSwipeThresholdDistance = 100;
    float decelerationRate = 10;
    vx::Ref<vx::GameObject> prevButton;
    vx::Ref<vx::GameObject> nextButton;

    int _fastSwipeThresholdMaxLimit = 0;
    vx::Ref<vx::ScrollView> _scrollRectComponent;
    vx::Ref<vx::RectTransform> _scrollRectRect;
    vx::Ref<vx::RectTransform> _container;
    bool _horizontal = true;
    int _pageCount = 0;
    int currentPage = 0;
    bool _lerp = false;
    vx::Vec2 _lerpTo;
    std::vector<vx::Vec2> _pagePositions;
    bool _dragging = false;
    float _timeStamp = 0;
    vx::Vec2 _startPosition;

    // The page nearest the content's position (currentPage with no pages).
    int GetNearestPage() const;
    // Puts the content on page `page` (clamped) at once.
    virtual void SetPage(int page);
    // Starts a snap to page `page` (clamped).
    void LerpToPage(int page);
    // The current page, recolouring what shows it.
    void setCurrentPage(int page);

    void onStart() override;
    void onUpdate() override;
    void onBeginDrag(const vx::PointerEvent& e) override;
    void onDrag(const vx::PointerEvent& e) override;
    void onEndDrag(const vx::PointerEvent& e) override;

protected:
    // The start: the view, the pages, the direction, the first page, the buttons.
    void begin();
    void SetPagePositions();
    vx::Vec2 contentPosition() const;
    // Which way the pages run (the two forms read the view's switches differently).
    virtual bool pickHorizontal(bool horizontal, bool vertical) = 0;
    // What shows the current page (dots, icons, buttons).
    virtual void showPage(int previous, int page) = 0;
    // Called every drag movement.
    virtual void dragged() {}
    // The rest of the start (indicators, carousel).
    virtual void started() {}
};

// Sets the colour of the Image on `o` (nothing without one).
void tintImage(vx::GameObject* o, vx::Color c);

// Registers the fields both forms share (for their VX_COMPONENT).
template <class T>
void describePaging(vx::TypeBuilder<T>& t) {
    t.field("startingPage", static_cast<int T::*>(&PagedScroll::startingPage));
    t.field("fastSwipeThresholdTime", static_cast<float T::*>(&PagedScroll::fastSwipeThresholdTime));
    t.field("fastSwipeThresholdDistance", static_cast<int T::*>(&PagedScroll::fastSwipeThresholdDistance));
    t.field("decelerationRate", static_cast<float T::*>(&PagedScroll::decelerationRate));
    t.field("prevButton", static_cast<vx::Ref<vx::GameObject> T::*>(&PagedScroll::prevButton));
    t.field("nextButton", static_cast<vx::Ref<vx::GameObject> T::*>(&PagedScroll::nextButton));
}
