/*
 * Implements the extended grid's column model, its cell drawing, and its text import and export.
 * Each TImpColumn and its TImpColumnTitle store their own values next to a shared bit set in the
 * column that records which values were set. A getter returns the stored value only while its bit
 * is on, and otherwise returns the grid's value; a setter sets the bit and reports through
 * Changed. TImpGridColumns passes those reports to TImpStringgrid::ItemChanged for one column or
 * to LayoutChanged for the whole set, and holds them back while its update count is above zero.
 * The grid's layout lock and update lock stop layout work, width callbacks and column updates from
 * re-entering one another.
 */
#include "components/grids/Impstringgrid.h"

#include <algorithm>

#include "components/grids/GridInplaceEdit.h"

namespace {

// The grid's look when a column has no grid to ask.
const TFont& LoneFont() {
    // One default font, made on first call and shared by every column without a grid, so
    // DefaultFont can return a reference that outlives the call.
    static const TFont font;
    return font;
}

// Draws Bitmap at (X, Y) leaving out the pixels of the key colour, inside
// Clip.
void DrawKeyed(TCanvas& canvas, int x, int y, TBitmap& bitmap, TColor key, const TRect& clip) {
    TCanvas& src = bitmap.GetCanvas();
    TBrush& brush = canvas.GetBrush();
    // The brush colour and style are saved here and put back at the end, so the caller's brush is
    // left as it was; the clip is reset.
    TColor oldColor = brush.GetColor();
    TBrushStyle oldStyle = brush.GetStyle();
    brush.SetStyle(bsSolid);
    canvas.SetClipRect(clip);
    // Each bitmap row is scanned in runs of equal colour, and each run not of the key colour
    // becomes one fill one pixel high. For a row A A K B, with K the key, this gives a two-pixel
    // fill of A at column 0 and a one-pixel fill of B at column 3.
    for (int row = 0; row < bitmap.GetHeight(); ++row) {
        int col = 0;
        while (col < bitmap.GetWidth()) {
            TColor c = src.GetPixel(col, row);
            int run = 1;
            while (col + run < bitmap.GetWidth() && src.GetPixel(col + run, row) == c) ++run;
            // The key goes through ColorToRGB before the compare, so a system colour given as the
            // key matches its actual pixel value.
            if (c != ColorToRGB(key)) {
                brush.SetColor(c);
                canvas.FillRect(Bounds(x + col, y + row, run, 1));
            }
            col += run;
        }
    }
    canvas.ResetClip();
    brush.SetColor(oldColor);
    brush.SetStyle(oldStyle);
}

// S padded with blanks or cut to exactly Width bytes, never cutting a
// UTF-8 sequence in two (the place of a cut one is padded instead).
std::string FitTo(const std::string& s, int width) {
    // A width of zero or less gives an empty string; a string no longer than Width is padded with
    // blanks on the right.
    if (width <= 0) return std::string();
    if (int(s.size()) <= width) return s + std::string(size_t(width) - s.size(), ' ');
    // The cut steps back over UTF-8 continuation bytes (10xxxxxx) so it lands on the start of a
    // sequence. With Width 2 and a two-byte character in bytes 1 and 2, byte 2 is a continuation,
    // so the cut moves to 1 and one blank fills its place.
    size_t cut = size_t(width);
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return s.substr(0, cut) + std::string(size_t(width) - cut, ' ');
}

}  // namespace

// ---------------------------------------------------------------- TImpColumnTitle

TImpColumnTitle::TImpColumnTitle(TImpColumn* column) : FColumn(column) {
    // Every change notice from the title's font goes through FontChanged, which decides whether
    // the change makes the font the title's own.
    FFont.OnChange = [this](TObject*) { FontChanged(); };
}

TAlignment TImpColumnTitle::GetAlignment() const {
    // The stored alignment is used only while cvTitleAlignment is set in the column's flags; the
    // title keeps no flags of its own.
    return (FColumn->FAssigned & cvTitleAlignment) ? FAlignment : DefaultAlignment();
}

void TImpColumnTitle::SetAlignment(TAlignment a) {
    FAlignment = a;
    // Setting the bit stops the value from following the default; the change is then reported for
    // this column only.
    FColumn->FAssigned |= cvTitleAlignment;
    FColumn->Changed(false);
}

std::string TImpColumnTitle::GetCaption() const {
    return (FColumn->FAssigned & cvTitleCaption) ? FCaption : DefaultCaption();
}

void TImpColumnTitle::SetCaption(const std::string& caption) {
    FCaption = caption;
    FColumn->FAssigned |= cvTitleCaption;
    FColumn->Changed(false);
}

TColor TImpColumnTitle::DefaultColor() const {
    TImpStringgrid* g = FColumn->GetGrid();
    return g ? g->GetFixedColor() : clBtnFace;
}

TColor TImpColumnTitle::GetColor() const { return (FColumn->FAssigned & cvTitleColor) ? FColor : DefaultColor(); }

void TImpColumnTitle::SetColor(TColor color) {
    FColor = color;
    FColumn->FAssigned |= cvTitleColor;
    FColumn->Changed(false);
}

const TFont& TImpColumnTitle::DefaultFont() const { return FColumn->GetFont(); }

TFont& TImpColumnTitle::GetFont() {
    // Until the font is the title's own, each call copies the column's font into it. FRefreshing
    // makes FontChanged ignore the notices this copy raises, so a refresh never marks the font as
    // own.
    if (!(FColumn->FAssigned & cvTitleFont)) {
        FRefreshing = true;
        FFont.Assign(DefaultFont());
        FRefreshing = false;
    }
    return FFont;
}

void TImpColumnTitle::SetFont(const TFont& font) { FFont.Assign(font); }

void TImpColumnTitle::FontChanged() {
    if (FRefreshing) return;
    FColumn->FAssigned |= cvTitleFont;
    // A title font change is reported as a change of the whole collection, which leads to a full
    // LayoutChanged rather than a repaint of one column.
    FColumn->Changed(true);
}

void TImpColumnTitle::RestoreDefaults() {
    // Only the flags and the caption are reset; the stored colour, alignment and font remain but
    // are ignored while their flags are clear.
    FColumn->FAssigned &= ~(cvTitleColor | cvTitleCaption | cvTitleAlignment | cvTitleFont);
    FCaption.clear();
}

// ---------------------------------------------------------------- TImpColumn

TImpColumn::TImpColumn(TImpGridColumns* collection) : FCollection(collection), FTitle(this) {
    FFont.OnChange = [this](TObject*) { FontChanged(); };
}

// The handler is detached first so that destroying the font sends no notice to a column that is
// itself being destroyed.
TImpColumn::~TImpColumn() { FFont.OnChange = nullptr; }

TImpStringgrid* TImpColumn::GetGrid() const { return FCollection ? FCollection->GetGrid() : nullptr; }

int TImpColumn::GetIndex() const { return FCollection ? FCollection->IndexOf(this) : -1; }

void TImpColumn::Changed(bool allItems) {
    // A null item tells the collection that the whole set changed; otherwise only this column is
    // reported. Without a collection nothing is reported.
    if (FCollection) FCollection->Changed(allItems ? nullptr : this);
}

TAlignment TImpColumn::GetAlignment() const { return (FAssigned & cvAlignment) ? FAlignment : DefaultAlignment(); }

void TImpColumn::SetAlignment(TAlignment a) {
    FAlignment = a;
    FAssigned |= cvAlignment;
    Changed(false);
}

void TImpColumn::SetButtonStyle(TImpColumnButtonStyle style) {
    FButtonStyle = style;
    Changed(false);
}

void TImpColumn::SetCharCase(TEditCharCase c) {
    FCharCase = c;
    Changed(false);
}

TColor TImpColumn::DefaultColor() const {
    TImpStringgrid* g = GetGrid();
    return g ? g->GetColor() : clWindow;
}

TColor TImpColumn::GetColor() const { return (FAssigned & cvColor) ? FColor : DefaultColor(); }

void TImpColumn::SetColor(TColor color) {
    FColor = color;
    FAssigned |= cvColor;
    Changed(false);
}

void TImpColumn::SetDropDownRows(unsigned rows) {
    FDropDownRows = rows;
    Changed(false);
}

const TFont& TImpColumn::DefaultFont() const {
    TImpStringgrid* g = GetGrid();
    return g ? g->GetFont() : LoneFont();
}

TFont& TImpColumn::GetFont() {
    // Same refresh scheme as the title's GetFont: the grid's font is copied in on each call until
    // the column's font is changed.
    if (!(FAssigned & cvFont)) {
        FRefreshing = true;
        FFont.Assign(DefaultFont());
        FRefreshing = false;
    }
    return FFont;
}

void TImpColumn::SetFont(const TFont& font) { FFont.Assign(font); }

void TImpColumn::FontChanged() {
    if (FRefreshing) return;
    FAssigned |= cvFont;
    Changed(false);
}

TStringList& TImpColumn::GetPickList() {
    // The list is made empty on the first call, so merely reading it makes HasPickList true.
    if (!FPickList) FPickList = std::make_unique<TStringList>();
    return *FPickList;
}

void TImpColumn::SetPickList(const TStrings* list) {
    if (!list) FPickList.reset();
    else GetPickList().Assign(*list);
    Changed(false);
}

bool TImpColumn::GetReadOnly() const { return (FAssigned & cvReadOnly) ? FReadOnly : DefaultReadOnly(); }

void TImpColumn::SetReadOnly(bool on) {
    FReadOnly = on;
    FAssigned |= cvReadOnly;
    Changed(false);
}

void TImpColumn::SetShowMatchText(bool on) {
    FShowMatchText = on;
    Changed(false);
}

int TImpColumn::DefaultWidth() const {
    TImpStringgrid* g = GetGrid();
    return g ? g->GetDefaultColWidth() : 64;
}

int TImpColumn::GetWidth() const { return (FAssigned & cvWidth) ? FWidth : DefaultWidth(); }

void TImpColumn::SetWidth(int width) {
    FWidth = width;
    FAssigned |= cvWidth;
    Changed(false);
}

void TImpColumn::RestoreDefaults() {
    // Clearing every flag also clears the title's bits, because they live in this same FAssigned.
    // Char case, drop-down rows and the match-text setting stay as they are.
    FAssigned = 0;
    FPickList.reset();
    FButtonStyle = cbsNone;
    FTitle.RestoreDefaults();
    Changed(false);
}

// ---------------------------------------------------------------- TImpGridColumns

TImpGridColumns::TImpGridColumns(TImpStringgrid* grid) : FGrid(grid) {}

TImpGridColumns::~TImpGridColumns() {
    // FGrid is cleared before the items are freed, so Update does nothing during teardown.
    FGrid = nullptr;
    FItems.clear();
}

TImpColumn& TImpGridColumns::GetItems(int index) const {
    if (index < 0 || index >= GetCount()) throw EListError(SListIndexError);
    return *FItems[size_t(index)];
}

int TImpGridColumns::IndexOf(const TImpColumn* item) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item) return int(i);
    return -1;
}

TImpColumn& TImpGridColumns::Add() {
    // The update bracket makes Add report one whole-collection change at EndUpdate instead of a
    // notice for the single item.
    BeginUpdate();
    FItems.push_back(std::make_unique<TImpColumn>(this));
    TImpColumn& item = *FItems.back();
    EndUpdate();
    return item;
}

void TImpGridColumns::Delete(int index) {
    // GetItems is called only to validate the index: it throws EListError before the erase when
    // the index is out of range.
    GetItems(index);
    FItems.erase(FItems.begin() + index);
    Changed(nullptr);
}

void TImpGridColumns::Clear() {
    FItems.clear();
    Changed(nullptr);
}

void TImpGridColumns::BeginUpdate() {
    ++FUpdateCount;
    if (FGrid) FGrid->BeginUpdate();
}

void TImpGridColumns::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below zero.
    if (FUpdateCount == 0) return;
    --FUpdateCount;
    // The grid's layout lock is raised around its EndUpdate so the grid's own LayoutChanged
    // returns early. The one layout pass then comes from Changed(nullptr) below when this count
    // reaches zero. With two nested updates, only the second EndUpdate triggers it.
    if (FGrid) ++FGrid->FLayoutLock, FGrid->EndUpdate(), --FGrid->FLayoutLock;
    if (FUpdateCount == 0) Changed(nullptr);
}

void TImpGridColumns::Changed(TImpColumn* item) {
    // Changes made during an update are dropped; EndUpdate replaces them with a single
    // whole-collection change.
    if (FUpdateCount == 0) Update(item);
}

void TImpGridColumns::Update(TImpColumn* item) {
    if (!FGrid) return;
    // A whole-collection change goes to LayoutChanged, which checks for loading itself. A
    // single-column change is skipped while loading, and Loaded runs a full layout afterwards.
    if (!item) FGrid->LayoutChanged();
    else if (!(FGrid->GetComponentState() & csLoading)) FGrid->ItemChanged(item);
}

// ---------------------------------------------------------------- TImpStringgrid

TImpStringgrid::TImpStringgrid(TComponent* owner)
    : TEditingGrid(owner, TEditingRules{}), FColumns(std::make_unique<TImpGridColumns>(this)) {
    // A starting value only; LayoutChanged later replaces it with a height taken from the font.
    SetDefaultRowHeight(18);
    FColumns->BeginUpdate();
    for (int i = 0; i < GetColCount(); ++i) FColumns->Add();
    FColumns->EndUpdate();
}

// The columns are freed before the base grid is torn down.
TImpStringgrid::~TImpStringgrid() { FColumns.reset(); }

void TImpStringgrid::BeginUpdate() { ++FUpdateLock; }

void TImpStringgrid::EndUpdate() {
    // Only the call that brings the lock to zero runs the held-back layout; calls made while the
    // lock is already zero are ignored.
    if (FUpdateLock > 0 && --FUpdateLock == 0) LayoutChanged();
}

void TImpStringgrid::SetColCount(int count) {
    TEditingGrid::SetColCount(count);
    if (!FColumns || FColumns->GetCount() == GetColCount()) return;
    // Items are added or dropped from the end until they match the new count. This happens inside
    // one update, so a single layout pass follows.
    FColumns->BeginUpdate();
    while (FColumns->GetCount() < GetColCount()) FColumns->Add();
    while (FColumns->GetCount() > GetColCount()) FColumns->FItems.pop_back();
    FColumns->EndUpdate();
}

void TImpStringgrid::LayoutChanged() {
    // Layout is skipped while either lock is held, while loading, or while FColumns is null.
    if (FLayoutLock > 0 || FUpdateLock > 0 || (GetComponentState() & csLoading) || !FColumns) return;
    // This lock stops the row-height and width setters below from re-entering layout through
    // ColWidthsChanged.
    ++FLayoutLock;
    while (FColumns->GetCount() > GetColCount()) FColumns->FItems.pop_back();
    FCanvas.SetFont(GetFont());
    // The row height is the text height of "Wg" plus 3 plus the grid line width; with 13-pixel
    // text and 1-pixel lines that gives 17.
    SetDefaultRowHeight(FCanvas.TextHeight("Wg") + 3 + GetGridLineWidth());
    ApplyColumnSettings();
    --FLayoutLock;
    Invalidate();
}

void TImpStringgrid::ApplyColumnSettings() {
    ++FLayoutLock;
    int n = std::min(FColumns->GetCount(), GetColCount());
    for (int i = 0; i < n; ++i) {
        TImpColumn& c = (*FColumns)[i];
        if (i != GetFixedCols() - 1) SetTabStops(i, !c.GetReadOnly());
        SetColWidths(i, c.GetWidth());
    }
    --FLayoutLock;
}

void TImpStringgrid::ItemChanged(TImpColumn* item) {
    // The grid column is the item index plus the fixed columns; an item that falls outside the
    // grid is ignored.
    int col = item->GetIndex() + GetFixedCols();
    if (col < 0 || col >= GetColCount()) return;
    InvalidateCol(col);
    SetColWidths(col, 64);
}

void TImpStringgrid::ColWidthsChanged() {
    TEditingGrid::ColWidthsChanged();
    // Only widths dragged by the user are copied back. Widths set by layout arrive under a lock
    // and are skipped.
    if (GetGridState() != gsColSizing || FLayoutLock > 0 || FUpdateLock > 0 || !FColumns) return;
    // Sizing by the user: the columns keep what the user made.
    ++FLayoutLock;
    FColumns->BeginUpdate();
    int n = std::min(FColumns->GetCount(), GetColCount());
    // SetWidth marks each width as assigned, so later layouts keep the user's widths. Because the
    // layout lock is held here, the collection's closing change does not start a relayout.
    for (int i = 0; i < n; ++i) (*FColumns)[i].SetWidth(GetColWidths(i));
    FColumns->EndUpdate();
    --FLayoutLock;
}

void TImpStringgrid::Loaded() {
    TEditingGrid::Loaded();
    // Layout was held back during loading, so it runs once now.
    LayoutChanged();
}

void TImpStringgrid::WndProc(TMessage& m) {
    TEditingGrid::WndProc(m);
    // A new grid font changes the row height, so layout is redone after the base has handled the
    // message.
    if (m.Msg == CM_FONTCHANGED) LayoutChanged();
}

TInplaceEdit* TImpStringgrid::CreateEditor() { return new TImpGridInplaceEdit(this); }

bool TImpStringgrid::CanEditModify() const {
    // A read-only column blocks editing before the base rules are asked; the current column index
    // is used directly as the item index.
    if (FColumns && GetCol() < FColumns->GetCount() && (*FColumns)[GetCol()].GetReadOnly()) return false;
    return TEditingGrid::CanEditModify();
}

void TImpStringgrid::TitleClick(int col, int row) {
    if (OnTitleClick) OnTitleClick(this, col, row);
}

// ---------------------------------------------------------------- drawing

void TImpStringgrid::WriteText(const std::string& text, const TRect& rect, int offset, TAlignment alignment) {
    // Text is wrapped when it holds a tab or line break, or when the rect is tall enough for two
    // lines. With text height 13 and offset 2, any rect 28 or more pixels high wraps.
    bool wrap = text.find_first_of("\t\r\n") != std::string::npos ||
                rect.Height() >= 2 * FCanvas.TextHeight("Wg") + offset;
    if (!wrap) {
        int w = FCanvas.TextWidth(text);
        // On one line, the text starts 3 pixels in from the right, in the centre, or Offset pixels
        // in from the left.
        int x = alignment == taRightJustify ? rect.Right - w - 3
                : alignment == taCenter     ? rect.Left + rect.Width() / 2 - w / 2
                                            : rect.Left + offset;
        TextRect(FCanvas, rect, x, rect.Top + offset, text);
        return;
    }
    // The wrapped path fills the whole rect first, then writes inside it, inset by Offset at the
    // top left and by one pixel at the bottom right.
    FCanvas.FillRect(rect);
    WriteWrappedText(FCanvas, Rect(rect.Left + offset, rect.Top + offset, rect.Right - 1, rect.Bottom - 1), text, alignment);
}

void TImpStringgrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    FCanvas.GetBrush().SetStyle(bsSolid);
    if (GetComponentState() & csLoading) {
        FCanvas.GetBrush().SetColor(GetColor());
        FCanvas.FillRect(rect);
        return;
    }
    const bool fixed = state & gdFixed;
    // Fixed cells are drawn one pixel inside their rect to leave room for the raised edge, with a
    // text offset of 1 instead of 2.
    TRect r = fixed ? Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1) : rect;
    const int offset = fixed ? 1 : 2;
    // Items are looked up by grid column index. A column with no item uses the grid's font, the
    // grid's colours and left alignment.
    TImpColumn* column = col < FColumns->GetCount() ? &(*FColumns)[col] : nullptr;
    TAlignment alignment = column ? column->GetAlignment() : taLeftJustify;
    if (fixed) {
        FCanvas.SetFont(column ? column->GetTitle().GetFont() : GetFont());
        FCanvas.GetBrush().SetColor(column ? column->GetTitle().GetColor() : GetFixedColor());
    } else {
        FCanvas.SetFont(column ? column->GetFont() : GetFont());
        FCanvas.GetBrush().SetColor(column ? column->GetColor() : GetColor());
        if ((state & gdSelected) && (GetOptions() & goRowSelect)) {
            FCanvas.GetBrush().SetColor(clHighlight);
            FCanvas.GetFont().SetColor(clHighlightText);
        }
    }
    if (OnGetImage) {
        std::unique_ptr<TBitmap> image;
        OnGetImage(this, col, row, image);
        // An image replaces the text and, on fixed cells, the caption and the edge; the unique_ptr
        // frees the image when this block ends.
        if (image && !image->Empty()) {
            FCanvas.FillRect(r);
            // The image sits Offset pixels from the right and is centred vertically; pixels of
            // colour RGB(128,128,0) are skipped, so the cell colour shows through them.
            int x = r.Right - image->GetWidth() - offset;
            int y = r.Top + (r.Height() - image->GetHeight()) / 2;
            DrawKeyed(FCanvas, x, y, *image, RGB(128, 128, 0), r);
            return;
        }
    }
    WriteText(GetCells(col, row), r, offset, alignment);
    if (!fixed) return;
    // In row 0 the column title's caption is written over the cell's own text, using the title's
    // font, colour and alignment across the full rect with one more pixel of offset.
    if (row == 0) {
        TImpColumnTitle* title = column ? &column->GetTitle() : nullptr;
        FCanvas.SetFont(title ? title->GetFont() : GetFont());
        FCanvas.GetBrush().SetColor(title ? title->GetColor() : GetFixedColor());
        WriteText(title ? title->GetCaption() : std::string(), rect, offset + 1,
                  title ? title->GetAlignment() : taLeftJustify);
    }
    DrawEdge(FCanvas, rect, edRaised);
}

// ---------------------------------------------------------------- text

void TImpStringgrid::LoadFromDelimited(TStream& stream, char ch) {
    TStringList lines;
    lines.LoadFromStream(stream);
    ClearCells();
    SetRowCount(lines.GetCount() + GetFixedRows());
    SetColCount(std::max(2, GetFixedCols() + 1));
    TStringList fields;
    for (int i = 0; i < lines.GetCount(); ++i) {
        SplitByChar(lines[i], ch, fields);
        // The column count grows to the widest line read so far; it never shrinks during the load.
        if (fields.GetCount() > GetColCount()) SetColCount(fields.GetCount());
        for (int c = 0; c < fields.GetCount(); ++c) SetCells(c, i, fields[c]);
    }
}

void TImpStringgrid::WriteAligned(TStream& stream, char ch) {
    std::string text;
    for (int r = 0; r < GetRowCount(); ++r) {
        for (int c = 0; c < GetColCount(); ++c) {
            if (c > 0) text += ch;
            // Each column's pixel width divided by 6 gives its width in bytes, so a 64-pixel
            // column becomes 10 bytes.
            text += FitTo(GetCells(c, r), GetColWidths(c) / 6);
        }
        text += "\r\n";
    }
    stream.WriteString(text);
}

void TImpStringgrid::GetDelimited(char ch, std::string& s) {
    s.clear();
    for (int r = 0; r < GetRowCount(); ++r) {
        if (GetCells(0, r).empty() || GetCells(1, r).empty()) continue;
        for (int c = 0; c < GetColCount(); ++c) {
            if (c > 0) s += ch;
            s += GetCells(c, r);
        }
        // Only the grid's last row loses the trailing separator, so when that row is skipped the
        // output ends with Ch.
        if (r != GetRowCount() - 1) s += ch;
    }
}
