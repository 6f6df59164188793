// The earlier form of the paged scroll view: PagedScroll's paging with
// sprite page icons. The icons are the children of pageSelectionIcons: the
// current page's shows selectedPage, the others unselectedPage, each sized to
// its sprite; they follow drags (the nearest page) and snaps. The previous /
// next buttons step one page and keep their images.
//
// Direction: horizontal only or vertical only as set; both or neither is
// horizontal, with the warning "Confusing setting of horizontal/vertical
// direction. Default set to horizontal." The icons show only when both
// sprites are set and there is one icon per page; otherwise the warning
// "Different count of pages and selection icons - will not show page
// selection". An icon without an image is reported ("Page selection icon at
// position <i> is missing Image component") and skipped.
#pragma once

#include "menu/PagedScroll.h"
#include "platform/render/sprite.h"

class ScrollSnapRect : public PagedScroll {
public:
    vx::Ref<vx::GameObject> pageSelectionIcons;
    vx::Asset<vx::Sprite> selectedPage;
    vx::Asset<vx::Sprite> unselectedPage;
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = -1;

protected:
    bool pickHorizontal(bool horizontal, bool vertical) override;
    void showPage(int previous, int page) override;
    void dragged() override;
    void started() override;

private:
    void setIcons(int page);
};
