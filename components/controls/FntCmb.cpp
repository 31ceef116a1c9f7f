/*
 * A drop-down of the system's font faces, each drawn with a mark for TrueType or device fonts.
 * Each entry's font type bits ride in the object slot of the sorted item list, and FontTypeOf
 * reads them back for DrawItem. Reset rebuilds the list and runs at construction, on window
 * creation and whenever Device or TrueTypeOnly changes. FUpdate silences OnChange while Reset puts
 * back the old name, so Reset reports a change at most once.
 */
#include "components/controls/FntCmb.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/SysUtils.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/FontFaces.h"
#include "platform/ui/Resources.h"

TFontCmbBox::TFontCmbBox(TComponent* owner) : TOwnerDrawComboBox(owner) {
    LoadBitmapResource(FTrueTypeBmp, "TTF_FONT");
    LoadBitmapResource(FDeviceBmp, "PRN_FONT");
    GetItems().SetSorted(true);
    // The item height needs the TrueType bitmap, so it is measured after the bitmaps load.
    UpdateItemHeight();
    Reset();
}

void TFontCmbBox::UpdateItemHeight() {
    FCanvas.SetFont(FFont);
    // The taller of one text line plus 2 pixels and the TrueType mark: text 13 high and a 12-high
    // mark give 15.
    SetItemHeight(std::max(FCanvas.TextHeight("0") + 2, FTrueTypeBmp.GetHeight()));
}

int TFontCmbBox::FontTypeOf(int index) const {
    // The type bits were stored as the item's object pointer in Reset, so this cast only undoes
    // that one.
    return int(reinterpret_cast<intptr_t>(GetItems().GetObjects(index)));
}

// Lists the faces again, keeping the chosen one.
void TFontCmbBox::Reset() {
    const std::string old = GetFontName();
    TStringList& items = GetItems();
    items.BeginUpdate();
    items.Clear();
    // Printers print with the screen's faces: both lists are one.
    for (const TFontFace& face : EnumFontFaces()) {
        if (FTrueTypeOnly && !(face.FontType & TRUETYPE_FONTTYPE)) continue;
        int at = 0;
        // The list is sorted, so Find locates a name already added and each face is listed once.
        if (items.Find(face.Name, at)) continue;
        items.AddObject(face.Name, reinterpret_cast<TObject*>(intptr_t(face.FontType)));
    }
    items.EndUpdate();
    FUpdate = true;
    SetFontName(old);
    FUpdate = false;
    // Change is compared by name, so a face that vanished from the list is reported here even
    // though SetFontName stayed silent.
    if (GetFontName() != old) Change();
}

void TFontCmbBox::CreateWnd() {
    TOwnerDrawComboBox::CreateWnd();
    Reset();
}

void TFontCmbBox::SetDevice(TFontDevice value) {
    if (value == FDevice) return;
    FDevice = value;
    Reset();
}

void TFontCmbBox::SetTrueTypeOnly(bool value) {
    if (value == FTrueTypeOnly) return;
    FTrueTypeOnly = value;
    Reset();
}

void TFontCmbBox::SetFontName(const std::string& name) {
    if (name == GetFontName()) return;
    const TStringList& items = GetItems();
    auto find = [&items](const std::string& face) {
        for (int i = 0; i < items.GetCount(); ++i)
            if (SameText(items[i], face)) return i;
        return -1;
    };
    // A face this machine lacks (a Windows set-up's "MS Sans Serif" or
    // "Courier New") shows as the face its text is drawn in.
    int found = find(name);
    if (found < 0 && !name.empty()) found = find(PresentFontFace(name));
    // The match is case-blind, so "arial" finding the shown "Arial" changes nothing and reports
    // nothing.
    if (found >= 0 && items[found] == GetFontName()) return;
    // When neither the name nor its drawn face is found, found is -1 and the selection is cleared.
    SetItemIndex(found);
    Change();
}

void TFontCmbBox::Change() {
    if (!FUpdate && OnChange) OnChange(this);
}

void TFontCmbBox::WndProc(TMessage& m) {
    TOwnerDrawComboBox::WndProc(m);
    if (m.Msg == CM_FONTCHANGED) UpdateItemHeight();
}

void TFontCmbBox::DrawItem(int index, const TRect& rect, TOwnerDrawState) {
    TCanvas& c = GetCanvas();
    c.FillRect(rect);
    if (index < 0 || index >= GetItems().GetCount()) return;
    const int type = FontTypeOf(index);
    // TrueType is tested first, so a face with both bits shows the TrueType mark.
    TBitmap* mark = (type & TRUETYPE_FONTTYPE) ? &FTrueTypeBmp : (type & DEVICE_FONTTYPE) ? &FDeviceBmp : nullptr;
    // Without a mark the text starts 20 pixels in.
    int textLeft = rect.Left + 20;
    if (mark) {
        const int h = mark->GetHeight();
        // The mark is centred vertically: top 0, bottom 16 and a 12-high mark give y 2. Its
        // bottom-left pixel is taken as the transparent colour.
        DrawTransparent(c, rect.Left + 2, (rect.Top + rect.Bottom - h) / 2, *mark, Rect(0, 0, mark->GetWidth(), h),
                        mark->GetCanvas().GetPixel(0, h - 1));
        textLeft = rect.Left + mark->GetWidth() + 6;
    }
    TRect t{textLeft, rect.Top, rect.Right, rect.Bottom};
    c.GetBrush().SetStyle(bsClear);
    DrawText(c, GetItems()[index], t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}
