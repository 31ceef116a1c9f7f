/*
 * Implements the grid's in-place editor for picklist and ellipsis columns and its drop-down list.
 * UpdateContents reads the current column's button style each time the editor is updated, creates
 * the popup once and loads the column's items into it; Paint draws the button at the right edge. A
 * press on the button either drops the list down or tracks an ellipsis press, and tracking passes
 * to the list when the pointer enters it. CloseUp ends every list session, copying the chosen item
 * in only when accepting and the grid allows editing. Typed characters can complete the text from
 * the items, and the popup itself searches by typed prefix.
 */
#include "components/grids/GridInplaceEdit.h"

#include <algorithm>

#include "components/grids/Impstringgrid.h"
#include "platform/ui/ScreenArea.h"

// ---------------------------------------------------------------- TPopupListbox

TPopupListbox::TPopupListbox(TImpGridInplaceEdit* editor) : TDropDownList(editor), Clock([] { return GetTickCount(); }) {
    // DropDown sizes the popup by multiplying the row count by this item height.
    SetItemHeight(11);
    SetIntegralHeight(true);
}

void TPopupListbox::KeyPress(char& key) {
    TDropDownList::KeyPress(key);
    unsigned char c = static_cast<unsigned char>(key);
    // Backspace (8) and Escape (27) restart the search; other control characters pass through
    // untouched.
    if (key == 8 || key == 27) {
        FSearchText.clear();
    } else if (c >= 32) {
        uint32_t now = Clock();
        // Keys more than 2000 ms apart start a new prefix: b then r within two seconds search for
        // "br", a longer pause before r searches for "r". The unsigned subtraction stays right
        // when the tick counter wraps.
        if (now - FSearchTime > 2000) FSearchText.clear();
        FSearchTime = now;
        // The prefix stops growing at 32 characters; later keys in time still search with it.
        if (FSearchText.size() < 32) FSearchText += key;
        // The first item starting with the prefix is selected; with none, the selection stays.
        for (int i = 0; i < GetItems().GetCount(); ++i)
            if (StartsText(FSearchText, GetItems()[i])) {
                SetItemIndex(i);
                break;
            }
        key = 0;
    }
}

// ---------------------------------------------------------------- TImpGridInplaceEdit

TImpGridInplaceEdit::TImpGridInplaceEdit(TImpStringgrid* grid) : TInplaceEdit(grid), FImpGrid(grid) {
    SetCursor(crArrow);
}

TImpColumn* TImpGridInplaceEdit::CurrentColumn() const {
    // No column when the grid has no column collection or the current column lies beyond it.
    if (!FImpGrid->FColumns) return nullptr;
    int col = FImpGrid->GetCol();
    return col < FImpGrid->FColumns->GetCount() ? &(*FImpGrid->FColumns)[col] : nullptr;
}

TRect TImpGridInplaceEdit::ButtonRect() const {
    // Simple editing has no button; otherwise the button is a full-height strip ButtonWidth pixels
    // wide at the right.
    if (FEditStyle == esSimple) return TRect{};
    int w = GetClientWidth();
    return Rect(w - GetButtonWidth(), 0, w, GetClientHeight());
}

void TImpGridInplaceEdit::UpdateContents() {
    TImpColumn* column = CurrentColumn();
    TImpColumnButtonStyle style = column ? column->GetButtonStyle() : cbsNone;
    // Any open list is cancelled before the style can change under it.
    CloseUp(false);
    FEditStyle = style == cbsPicklist ? esPickList : style == cbsEllipsis ? esEllipsis : esSimple;
    // The popup is created on the first picklist column and then reused; its mouse-up goes to
    // ListMouseUp.
    if (FEditStyle == esPickList && !FPickList) {
        FPickList = new TPopupListbox(this);
        FPickList->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int x, int y) { ListMouseUp(b, x, y); };
    }
    FActiveList = FEditStyle == esPickList ? FPickList : nullptr;
    // Completion works on the column's items before the list ever opens.
    if (FPickList && FActiveList) {
        // The items come from the column or are emptied, with nothing selected, so MatchText scans
        // from item 0.
        if (column && column->HasPickList()) FPickList->GetItems().Assign(column->GetPickList());
        else FPickList->GetItems().Clear();
        FPickList->SetItemIndex(-1);
    }
    SetCharCase(column ? column->GetCharCase() : ecNormal);
    // A button gets the width of a vertical scroll bar; zero width removes it.
    SetButtonWidth(FEditStyle == esSimple ? 0 : VerticalScrollBarWidth());
    TInplaceEdit::UpdateContents();
}

// ---- painting

void TImpGridInplaceEdit::Paint() {
    TInplaceEdit::Paint();
    TRect r = ButtonRect();
    if (r.IsEmpty()) return;
    FCanvas.GetBrush().SetStyle(bsSolid);
    FCanvas.GetBrush().SetColor(clBtnFace);
    FCanvas.FillRect(r);
    DrawEdge(FCanvas, r, FPressed ? edButtonPushed : edButton);
    // Drawing pressed shifts the glyph one pixel right and down.
    int cx = r.Left + r.Width() / 2 + (FPressed ? 1 : 0);
    if (FEditStyle == esEllipsis) {
        // Three dots 3 px apart, 10 px below the top but at least 3 px above the bottom on short
        // buttons.
        int y = std::min(r.Top + 10, r.Bottom - 3) + (FPressed ? 1 : 0);
        for (int dx : {-3, 0, 3}) FCanvas.SetPixel(cx + dx, y, clBlack);
        return;
    }
    // The drop-down arrow: grey when there is no list to open.
    int cy = r.Top + r.Height() / 2 - 1 + (FPressed ? 1 : 0);
    FCanvas.GetPen().SetColor(FActiveList ? clBlack : clBtnShadow);
    // Four lines, 7, 5, 3 and 1 px wide on successive pixel rows, draw a downward triangle.
    for (int i = 0; i < 4; ++i) {
        FCanvas.MoveTo(cx - 3 + i, cy + i);
        FCanvas.LineTo(cx + 4 - i, cy + i);
    }
}

// ---- the list

void TImpGridInplaceEdit::DropDown() {
    if (FListVisible || !FActiveList) return;
    TImpColumn* column = CurrentColumn();
    FActiveList->SetColor(GetColor());
    FActiveList->SetFont(GetFont());
    TStringList items;
    // The items are rebuilt on each drop-down: the column's list, then OnPicklistDropdown may
    // change them for this cell before they reach the popup.
    if (column && column->HasPickList()) items.Assign(column->GetPickList());
    if (FImpGrid->OnPicklistDropdown) FImpGrid->OnPicklistDropdown(FImpGrid, FImpGrid->GetCol(), FImpGrid->GetRow(), items);
    FActiveList->GetItems().Assign(items);
    // The row count is the item count capped by the column's DropDownRows (7 without a column): 12
    // items with a cap of 7 give 7 rows, 7 × 11 + 2 = 79 px high with 11 px items.
    unsigned rows = std::min(unsigned(items.GetCount()), column ? column->GetDropDownRows() : 7u);
    TCanvas& canvas = FActiveList->GetCanvas();
    canvas.SetFont(FActiveList->GetFont());
    int widest = 0;
    for (int i = 0; i < items.GetCount(); ++i) widest = std::max(widest, canvas.TextWidth(items[i]));
    // At least as wide as the editor, or the widest item plus 10 px.
    int width = std::max(GetWidth(), widest + 10);
    int height = int(rows) * FActiveList->GetItemHeight() + 2;
    TPoint at = ClientToScreen(*this, TPoint{0, 0});
    int top = at.Y + GetHeight();
    // The list opens below the editor unless it would run past the bottom of the work area; then
    // it opens above.
    if (top + height > ScreenWorkArea().Bottom) top = at.Y - height;
    FActiveList->SetBoundsForRows(at.X, top, width, int(rows));
    FActiveList->SetTopIndex(0);
    // The item equal to the current text is preselected; no match gives -1.
    FActiveList->SetItemIndex(items.IndexOf(GetText()));
    FActiveList->Show();
    FListVisible = true;
    Invalidate();
}

void TImpGridInplaceEdit::CloseUp(bool accept) {
    if (!FListVisible) return;
    FListVisible = false;
    FListTracking = false;
    FActiveList->Hide();
    Invalidate();
    int i = FActiveList->GetItemIndex();
    // A cancel, no selected item, or a grid that refuses edits leaves the text as it was.
    if (accept && i >= 0 && FImpGrid->CanEditModify()) {
        SetText(FActiveList->GetItems()[i]);
        SelectAll();
    }
}

void TImpGridInplaceEdit::ListMouseUp(TMouseButton button, int x, int y) {
    if (button != mbLeft) return;
    // A left release inside the list's client area accepts the item; outside it cancels.
    CloseUp(x >= 0 && y >= 0 && x < FActiveList->GetClientWidth() && y < FActiveList->GetClientHeight());
}

bool TImpGridInplaceEdit::PointInList(int x, int y, TPoint& inList) {
    // Converts editor-client coordinates into list-client ones through screen positions; false
    // when no list is up.
    if (!FListVisible || !FActiveList->HandleAllocated()) return false;
    TPoint screen = ClientToScreen(*this, TPoint{x, y});
    TPoint origin = ClientToScreen(*FActiveList, TPoint{0, 0});
    inList = TPoint{screen.X - origin.X, screen.Y - origin.Y};
    return inList.X >= 0 && inList.Y >= 0 && inList.X < FActiveList->GetClientWidth() &&
           inList.Y < FActiveList->GetClientHeight();
}

// ---- mouse

void TImpGridInplaceEdit::TrackButton(int x, int y) {
    bool over = ButtonRect().Contains(TPoint{x, y});
    // Repaints only when the pressed look changes.
    if (over != FPressed) {
        FPressed = over;
        Invalidate();
    }
}

void TImpGridInplaceEdit::StopTracking() {
    if (!FTracking) return;
    FTracking = false;
    // (-1, -1) lies outside the button, so the button is drawn released.
    TrackButton(-1, -1);
}

void TImpGridInplaceEdit::EditButtonClick() {
    if (FImpGrid->OnElippsisclicked) FImpGrid->OnElippsisclicked(FImpGrid, FImpGrid->GetCol(), FImpGrid->GetRow());
}

void TImpGridInplaceEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && ButtonRect().Contains(TPoint{x, y})) {
        // A double click on the button is ignored, and a press while the list is open closes it
        // without accepting.
        if (shift & ssDouble) return;
        if (FListVisible) {
            CloseUp(false);
            return;
        }
        // Tracking starts for both styles; a picklist drops down at once, an ellipsis waits for
        // the release.
        FTracking = true;
        TrackButton(x, y);
        if (FActiveList) DropDown();
        return;
    }
    TInplaceEdit::MouseDown(button, shift, x, y);
}

void TImpGridInplaceEdit::MouseMove(TShiftState shift, int x, int y) {
    TPoint inList;
    if (FTracking) {
        TrackButton(x, y);
        // Dragging from the button into the open list hands over to list tracking and releases the
        // button.
        if (PointInList(x, y, inList)) {
            StopTracking();
            FListTracking = true;
        }
    }
    if (FListTracking && PointInList(x, y, inList)) {
        // During list tracking, the item under the pointer is selected as it moves.
        int i = FActiveList->ItemAtPos(inList.X, inList.Y);
        if (i >= 0) FActiveList->SetItemIndex(i);
    }
    TInplaceEdit::MouseMove(shift, x, y);
}

void TImpGridInplaceEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && FTracking) {
        bool over = ButtonRect().Contains(TPoint{x, y});
        StopTracking();
        // The ellipsis click fires only when the release is still over the button.
        if (over && FEditStyle == esEllipsis) EditButtonClick();
    } else if (button == mbLeft && FListTracking) {
        TPoint inList;
        FListTracking = false;
        // Releasing inside the list accepts the item under the pointer; anywhere else cancels.
        CloseUp(PointInList(x, y, inList));
    }
    TInplaceEdit::MouseUp(button, shift, x, y);
}

// ---- keys

void TImpGridInplaceEdit::KeyDown(uint16_t& key, TShiftState shift) {
    const TShiftState mods = shift & (ssShift | ssCtrl | ssAlt);
    // Ctrl+Enter on an ellipsis column does what a button click does.
    if (FEditStyle == esEllipsis && key == VK_RETURN && mods == ssCtrl) {
        EditButtonClick();
        key = 0;
        return;
    }
    if (FActiveList) {
        // Alt+Up or Alt+Down toggles the list; closing this way accepts the selection.
        if ((key == VK_DOWN || key == VK_UP) && (mods & ssAlt)) {
            if (FListVisible) CloseUp(true);
            else DropDown();
            key = 0;
            return;
        }
        if (FListVisible && (key == VK_RETURN || key == VK_ESCAPE) && !(mods & ssAlt)) {
            CloseUp(key == VK_RETURN);
            key = 0;
            return;
        }
        if (FListVisible) {
            uint16_t k = key;
            // The popup gets a copy of the key, so it cannot change what this editor decides
            // below.
            FPickList->KeyDown(k, shift);
            // Keys that type go on to become characters for the list.
            bool types = key == VK_BACK || key == VK_SPACE || (key >= '0' && key <= 'Z') ||
                         (key >= VK_NUMPAD0 && key <= VK_DIVIDE) || key >= VK_OEM_1;
            // Other keys are consumed, so the editor's caret stays put while the list is open.
            if (!types) key = 0;
            return;
        }
    }
    TInplaceEdit::KeyDown(key, shift);
}

void TImpGridInplaceEdit::KeyPress(char& key) {
    if (FListVisible) {
        // With the list open a character first tries completion and falls back to the popup's
        // prefix search; it never reaches the text directly.
        if (!MatchText(key)) FPickList->KeyPress(key);
        key = 0;
        return;
    }
    TInplaceEdit::KeyPress(key);
}

bool TImpGridInplaceEdit::EditChar(char ch) { return MatchText(ch); }

bool TImpGridInplaceEdit::MatchText(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    TImpColumn* column = CurrentColumn();
    // Completion needs a picklist column with ShowMatchText, a character from 32 to 254 and a grid
    // that allows edits.
    if (FEditStyle != esPickList || !FPickList || !column || !column->GetShowMatchText() || c < 32 || c > 254) return false;
    if (!FImpGrid->CanEditModify()) return false;
    std::string text = GetText();
    int start = GetSelStart(), length = GetSelLength();
    // Only typing at the end counts: any selection must run to the end of the text, as it does
    // after an earlier completion.
    if (start + length != int(text.size())) return false;
    std::string would = text.substr(0, size_t(start)) + ch;
    // Typing the same character as the single selected one is left to ordinary typing.
    if (would == text) return false;
    const TStringList& items = FPickList->GetItems();
    int n = items.GetCount();
    // The scan starts at the selected item and wraps. Example: items apple, apricot; typing a
    // gives apple with pple selected; typing r tries apr from apple, skips it and takes apricot
    // with icot selected.
    int from = std::max(0, FPickList->GetItemIndex());
    for (int k = 0; k < n; ++k) {
        int i = (from + k) % n;
        if (!StartsText(would, items[i])) continue;
        SetText(items[i]);
        SetSelStart(int(would.size()));
        SetSelLength(int(items[i].size() - would.size()));
        FPickList->SetItemIndex(i);
        return true;
    }
    // With no match, true is returned while the list is open, so KeyPress drops the character
    // instead of searching the list.
    return FListVisible;
}

// ---- focus and visibility

void TImpGridInplaceEdit::DoExit() {
    // Leaving the editor cancels the list and releases the button.
    CloseUp(false);
    StopTracking();
    TInplaceEdit::DoExit();
}

void TImpGridInplaceEdit::WndProc(TMessage& m) {
    // Losing the focus in any way (the program deactivated too) or being
    // hidden cancels the list, so it never floats over other windows.
    if (m.Msg == WM_KILLFOCUS || (m.Msg == CM_VISIBLECHANGED && !m.WParam)) {
        CloseUp(false);
        StopTracking();
    }
    TInplaceEdit::WndProc(m);
}
