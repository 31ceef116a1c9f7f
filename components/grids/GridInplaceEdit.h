// The cell editor of the extended string grid. Beside the text it can show
// a button at its right end: an ellipsis button that raises the grid's
// OnElippsisclicked, or a drop-down button that opens the column's pick
// list in a TPopupListbox. It completes typed text from the pick list,
// hands keys to the open list, and closes the list taking the selected
// item or not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/Grids.h"

class TImpStringgrid;
class TImpColumn;
class TImpGridInplaceEdit;

enum TEditStyle { esSimple, esEllipsis, esPickList, esDataList };

// The drop-down list. Typing selects the first item that starts with what
// was typed; a pause of more than two seconds starts the text anew.
class TPopupListbox : public TDropDownList {
public:
    explicit TPopupListbox(TImpGridInplaceEdit* editor);
    const std::string& GetSearchText() const { return FSearchText; }
    // Milliseconds for the pause rule (tests give their own clock).
    std::function<uint32_t()> Clock;

protected:
    void KeyPress(char& key) override;

private:
    friend class TImpGridInplaceEdit;
    std::string FSearchText;
    uint32_t FSearchTime = 0;
};

class TImpGridInplaceEdit : public TInplaceEdit {
public:
    explicit TImpGridInplaceEdit(TImpStringgrid* grid);

    TEditStyle GetEditStyle() const { return FEditStyle; }
    // Made on the first use of the pick-list style, then kept.
    TPopupListbox* GetPickList() const { return FPickList; }
    // The pick list in the pick-list style, else none.
    TDropDownList* GetActiveList() const { return FActiveList; }
    bool GetListVisible() const { return FListVisible; }
    bool GetTracking() const { return FTracking; }
    bool GetPressed() const { return FPressed; }
    // The button's area, in client coordinates (empty in the simple style).
    TRect ButtonRect() const;

    void DropDown();
    void CloseUp(bool accept);

    // Takes the style, character case and read-only state of the current
    // column, then the cell's text.
    void UpdateContents() override;

protected:
    void Paint() override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    bool EditChar(char ch) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoExit() override;
    void WndProc(TMessage& message) override;

private:
    TImpColumn* CurrentColumn() const;
    // Completion from the pick list for a typed character; true when the
    // character was used up (completed, or dropped while the list is open).
    bool MatchText(char ch);
    void EditButtonClick();
    void TrackButton(int x, int y);
    void StopTracking();
    // A point of this editor's client area in the open list's client area;
    // false when it is not inside the list.
    bool PointInList(int x, int y, TPoint& inList);
    void ListMouseUp(TMouseButton button, int x, int y);

    TImpStringgrid* FImpGrid;
    TEditStyle FEditStyle = esEllipsis;
    TPopupListbox* FPickList = nullptr;
    TDropDownList* FActiveList = nullptr;
    bool FListVisible = false;
    bool FTracking = false;
    bool FPressed = false;
    // The press that began on the button went on in the open list.
    bool FListTracking = false;
};
