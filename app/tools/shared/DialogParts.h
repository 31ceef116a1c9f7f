// The controls every dialog makes the same way: a button that ends the
// dialog with its modal result, a label, and a page of a page control.
// Each belongs to the control it stands on. And a list whose rows open on
// Enter as on a double click.
#pragma once

#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

template <class TButtonClass = TButton>
TButtonClass* AddButton(TWinControl* parent, const char* name, const char* caption, int modalResult, int left,
                        int top) {
    auto* b = new TButtonClass(parent);
    b->SetName(name);
    b->SetParent(parent);
    b->SetCaption(caption);
    b->SetModalResult(modalResult);
    b->SetBounds(left, top, 75, 25);
    return b;
}

inline TLabel* AddLabel(TWinControl* parent, const char* caption, int left, int top, int width, int height = 16) {
    auto* l = new TLabel(parent);
    l->SetParent(parent);
    l->SetCaption(caption);
    l->SetBounds(left, top, width, height);
    return l;
}

// A new last page of Pages.
inline TTabSheet* AddPage(TPageControl* pages, const char* name, const char* caption) {
    auto* p = new TTabSheet(pages);
    p->SetName(name);
    p->SetCaption(caption);
    p->SetPageControl(pages);
    return p;
}

// Enter on a row of List (without Shift, Ctrl or Alt) is the keyboard's
// double click: it runs the list's OnDblClick.
inline void OpenRowsOnEnter(TWinControl& list) {
    list.OnKeyDown = [&list](TObject*, uint16_t& key, TShiftState shift) {
        if (key != VK_RETURN || shift != 0 || !list.OnDblClick) return;
        key = 0;
        list.OnDblClick(&list);
    };
}
