// A list of items in columns (the report style of the class library's list
// view): a caption and sub-items per row, an optional small icon of a file
// per row, one selected row, column headers with widths. It holds its items
// itself and shows only the rows in sight, so long lists stay quick. Texts
// are shown as UTF-8 when they are valid UTF-8, else as Windows-1252.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/StdCtrls.h"

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

struct TListColumn {
    std::string Caption;
    int Width = 50;
};

struct TListItem {
    std::string Caption;
    std::vector<std::string> SubItems;
    // The file whose small icon the row shows (none when empty).
    std::string IconFile;
    intptr_t Data = 0;
};

class TListView : public TWidgetControl {
public:
    explicit TListView(TComponent* owner);
    ~TListView() override;

    TListColumn& AddColumn(const std::string& caption, int width);
    int GetColumnCount() const { return int(FColumns.size()); }
    const TListColumn& GetColumn(int index) const { return FColumns.at(size_t(index)); }

    int GetItemCount() const { return int(FItems.size()); }
    // EListError when out of range.
    const TListItem& GetItem(int index) const;
    // Appends an item; it shows once the update ends (or at once outside
    // one).
    TListItem& AddItem(TListItem item);
    void ClearItems();
    // Between these, changes are gathered and shown at the end.
    void BeginUpdate();
    void EndUpdate();

    // The selected row; -1 when none.
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    // Kept for callers that switch styles; the rows always show in columns.
    TViewStyle GetViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle style) { FViewStyle = style; }

    // The selected row changed (OnDblClick fires on a double click on a
    // row).
    TNotifyEvent OnChange;

    struct TModel;

protected:
    void* CreateFace() override;
    void SyncFace() override;

private:
    void ItemsChanged();
    std::vector<TListColumn> FColumns;
    std::deque<TListItem> FItems;
    int FItemIndex = -1;
    int FUpdateCount = 0;
    bool FPending = false;
    TViewStyle FViewStyle = vsReport;
    TModel* FModel = nullptr;
    bool FSyncing = false;
};
