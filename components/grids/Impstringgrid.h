// The extended string grid: a string grid with a column model (each column
// has its own font, colour, alignment, read-only flag, title, pick list or
// ellipsis button), cells edited in place by TImpGridInplaceEdit, images in
// cells, and plain-text import and export. The keys, row and column
// operations and validation are those of TEditingGrid.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/grids/EditingGrid.h"

class TImpStringgrid;
class TImpColumn;
class TImpGridColumns;

enum TImpColumnButtonStyle { cbsPicklist, cbsEllipsis, cbsNone };

// Which values of a column were set explicitly; the others follow the grid.
enum : uint16_t {
    cvColor = 0x0001,
    cvWidth = 0x0002,
    cvFont = 0x0004,
    cvAlignment = 0x0008,
    cvReadOnly = 0x0010,
    cvTitleColor = 0x0020,
    cvTitleCaption = 0x0040,
    cvTitleAlignment = 0x0080,
    cvTitleFont = 0x0100,
};
using TImpColumnValues = uint16_t;

class TImpColumnTitle : public TPersistent {
public:
    explicit TImpColumnTitle(TImpColumn* column);

    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment a);
    std::string GetCaption() const;
    void SetCaption(const std::string& caption);
    TColor GetColor() const;
    void SetColor(TColor color);
    // The font to draw with; changing it makes it the title's own.
    TFont& GetFont();
    void SetFont(const TFont& font);

    TAlignment DefaultAlignment() const { return taLeftJustify; }
    std::string DefaultCaption() const { return std::string(); }
    // The grid's fixed colour; button face without a grid.
    TColor DefaultColor() const;
    // The column's font.
    const TFont& DefaultFont() const;
    void RestoreDefaults();
    TImpColumn* GetColumn() const { return FColumn; }

private:
    friend class TImpColumn;
    void FontChanged();
    TImpColumn* FColumn;
    TAlignment FAlignment = taLeftJustify;
    std::string FCaption;
    TColor FColor = clBtnFace;
    TFont FFont;
    bool FRefreshing = false;
};

class TImpColumn : public TPersistent {
public:
    explicit TImpColumn(TImpGridColumns* collection);
    ~TImpColumn() override;

    TImpGridColumns* GetCollection() const { return FCollection; }
    TImpStringgrid* GetGrid() const;
    int GetIndex() const;

    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment a);
    TImpColumnButtonStyle GetButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TImpColumnButtonStyle style);
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase c);
    TColor GetColor() const;
    void SetColor(TColor color);
    unsigned GetDropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(unsigned rows);
    TFont& GetFont();
    void SetFont(const TFont& font);
    // Made on first use; SetPickList(nullptr) frees it.
    TStringList& GetPickList();
    bool HasPickList() const { return FPickList != nullptr; }
    void SetPickList(const TStrings* list);
    bool GetReadOnly() const;
    void SetReadOnly(bool on);
    bool GetShowMatchText() const { return FShowMatchText; }
    void SetShowMatchText(bool on);
    TImpColumnTitle& GetTitle() { return FTitle; }
    int GetWidth() const;
    void SetWidth(int width);

    TImpColumnValues GetAssignedValues() const { return FAssigned; }
    // The grid's colour (window colour without a grid).
    TColor DefaultColor() const;
    // The grid's font.
    const TFont& DefaultFont() const;
    // The grid's default column width (64 without a grid).
    int DefaultWidth() const;
    TAlignment DefaultAlignment() const { return taLeftJustify; }
    bool DefaultReadOnly() const { return false; }
    // Every value back to its default; the pick list goes, no button.
    void RestoreDefaults();

private:
    friend class TImpColumnTitle;
    friend class TImpGridColumns;
    void Changed(bool allItems);
    void FontChanged();
    TImpGridColumns* FCollection;
    TImpColumnValues FAssigned = 0;
    TAlignment FAlignment = taLeftJustify;
    TImpColumnButtonStyle FButtonStyle = cbsNone;
    TEditCharCase FCharCase = ecNormal;
    TColor FColor = clWindow;
    unsigned FDropDownRows = 7;
    TFont FFont;
    bool FRefreshing = false;
    std::unique_ptr<TStringList> FPickList;
    bool FReadOnly = false;
    bool FShowMatchText = false;
    int FWidth = 64;
    TImpColumnTitle FTitle;
};

// The grid's columns, one item per grid column.
class TImpGridColumns {
public:
    explicit TImpGridColumns(TImpStringgrid* grid);
    ~TImpGridColumns();
    TImpGridColumns(const TImpGridColumns&) = delete;
    TImpGridColumns& operator=(const TImpGridColumns&) = delete;

    TImpStringgrid* GetGrid() const { return FGrid; }
    int GetCount() const { return int(FItems.size()); }
    // EListError when out of range.
    TImpColumn& GetItems(int index) const;
    TImpColumn& operator[](int index) const { return GetItems(index); }
    TImpColumn& Add();
    void Delete(int index);
    void Clear();
    // Changes inside an update are told once, as a change of the whole.
    void BeginUpdate();
    void EndUpdate();
    int IndexOf(const TImpColumn* item) const;

private:
    friend class TImpColumn;
    friend class TImpStringgrid;
    // A change of Item, or of the whole collection when Item is null.
    void Update(TImpColumn* item);
    void Changed(TImpColumn* item);
    TImpStringgrid* FGrid;
    std::vector<std::unique_ptr<TImpColumn>> FItems;
    int FUpdateCount = 0;
};

using TImpgridCellEvent = std::function<void(TObject* sender, int col, int row)>;
using TImpgriddropdownEvent = std::function<void(TObject* sender, int col, int row, TStringList& picklist)>;
// The handler may hand over an image to draw instead of the cell's text;
// the grid frees it.
using TImpgridGetImage = std::function<void(TObject* sender, int col, int row, std::unique_ptr<TBitmap>& bitmap)>;

class TImpStringgrid : public TEditingGrid {
public:
    explicit TImpStringgrid(TComponent* owner);
    ~TImpStringgrid() override;

    TImpGridColumns& GetColumns() { return *FColumns; }
    // Adds or frees column items to match.
    void SetColCount(int count) override;
    bool GetAllowRowInsert() const { return FAllowRowInsert; }
    void SetAllowRowInsert(bool on) { FAllowRowInsert = on; }

    TImpgridCellEvent OnTitleClick;
    TImpgridCellEvent OnElippsisclicked;
    TImpgriddropdownEvent OnPicklistDropdown;
    TImpgridGetImage OnGetImage;
    // Kept for form layouts; the grid never raises it.
    TNotifyEvent OnNewRow;

    // Re-lays out now unless a layout or update lock is held: frees the
    // items beyond the column count, takes the row height from the font,
    // applies the columns' settings and repaints.
    virtual void LayoutChanged();
    // Tab stops from the columns' read-only flags, widths from their Width.
    virtual void ApplyColumnSettings();

    // The update lock: layout work waits until it drops to zero.
    void BeginUpdate();
    void EndUpdate();

    // Empties the cells; the lines of Stream become rows from row 0 (the
    // fixed one too), split at Ch; RowCount is the line count plus the
    // fixed rows; ColCount at least 2 and as many as the longest line has
    // fields.
    void LoadFromDelimited(TStream& stream, char ch);
    // Every row, each cell padded with blanks (or cut) to its column's width
    // in pixels divided by 6, Ch between cells, CR LF after each row.
    void WriteAligned(TStream& stream, char ch);
    // The cells of the rows whose first two cells both hold text, joined
    // by Ch; Ch also follows each such row except the grid's last.
    void GetDelimited(char ch, std::string& s);

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    TInplaceEdit* CreateEditor() override;
    bool CanEditModify() const override;
    void ColWidthsChanged() override;
    void TitleClick(int col, int row) override;
    void Loaded() override;
    void WndProc(TMessage& message) override;

private:
    friend class TImpGridColumns;
    friend class TImpGridInplaceEdit;
    // Writes a cell's text: single-line, opaque and clipped, or broken into
    // lines when the text holds breaks or tabs or the row has room for more
    // than one line.
    void WriteText(const std::string& text, const TRect& rect, int offset, TAlignment alignment);
    void ItemChanged(TImpColumn* item);
    std::unique_ptr<TImpGridColumns> FColumns;
    int FLayoutLock = 0;
    int FUpdateLock = 0;
};
