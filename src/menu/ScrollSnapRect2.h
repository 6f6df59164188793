// The menus' paged scroll view (mode list, level list): PagedScroll's paging
// with a row of page dots (the children of page_selection, coloured
// `selected` and `unselected`) and previous / next buttons whose images dim
// (white at alpha 0.3) at the first and last page; they stay clickable, a
// step beyond an end does nothing.
//
// Direction: vertical only when the view is set to vertical and not
// horizontal. With adjustLayout the pages get the carousel look: every page
// carries a LayoutAdjuster (added at start), scaled to 0.8 and tilted 8
// degrees from one page away on. SetPage before the start (or after a
// layout change with no pages measured) runs the start first.
#pragma once

#include <vector>

#include "menu/PagedScroll.h"

namespace vx {
class Image;
}

class ScrollSnapRect2 : public PagedScroll {
public:
    vx::Ref<vx::GameObject> page_selection;
    vx::Color selected{1, 1, 1, 1};
    vx::Color unselected{1, 1, 1, 0.35f};
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = 0;
    std::vector<vx::Ref<vx::Image>> _pageSelectionImages;
    bool adjustLayout = false;

    void NextScreen() { LerpToPage(currentPage + 1); }
    void PreviousScreen() { LerpToPage(currentPage - 1); }
    void SetInitPage() { LerpToPage(0); }
    void SetPage(int page) override;

protected:
    bool pickHorizontal(bool horizontal, bool vertical) override { return !(vertical && !horizontal); }
    void showPage(int previous, int page) override;
    void started() override;

private:
    bool begun_ = false;
};
