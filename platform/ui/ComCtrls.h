// Common controls: a status bar with panels (it can hold other controls,
// such as a progress bar laid over a panel), a progress bar, a page
// control with tab sheets, and a list view of rows under column headers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/StdCtrls.h"

class TStatusBar;

class TStatusPanel {
public:
    const std::string& GetText() const { return FText; }
    void SetText(const std::string& text);
    int GetWidth() const { return FWidth; }
    void SetWidth(int width);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment a);

private:
    friend class TStatusBar;
    explicit TStatusPanel(TStatusBar* bar) : FBar(bar) {}
    TStatusBar* FBar;
    std::string FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
};

class TStatusBar : public TWidgetControl {
public:
    explicit TStatusBar(TComponent* owner);
    ~TStatusBar() override;

    int GetPanelCount() const { return int(FPanels.size()); }
    TStatusPanel& GetPanel(int index);  // EListError when out of range
    TStatusPanel& AddPanel();
    void ClearPanels();
    // The panel's rectangle in the bar's client area; the last panel runs
    // to the right edge.
    TRect PanelRect(int index) const;

    // One text over the whole bar instead of the panels.
    bool GetSimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool simple);
    const std::string& GetSimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::string& text);

    void PanelChanged();

protected:
    void Paint() override;

private:
    std::vector<std::unique_ptr<TStatusPanel>> FPanels;
    bool FSimplePanel = false;
    std::string FSimpleText;
};

class TProgressBar : public TWidgetControl {
public:
    explicit TProgressBar(TComponent* owner);
    int GetMin() const { return FMin; }
    int GetMax() const { return FMax; }
    void SetMin(int v);
    void SetMax(int v);
    int GetPosition() const { return FPosition; }
    void SetPosition(int v);
    int GetStep() const { return FStep; }
    void SetStep(int v) { FStep = v; }
    // Moves the position by Step, wrapping to Min past Max.
    void StepIt();
    void StepBy(int delta);

protected:
    void* CreateFace() override;
    void SyncFace() override;

private:
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FStep = 10;
};

class TPageControl;

class TTabSheet : public TWidgetControl {
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    TPageControl* GetPageControl() const { return FPageControl; }
    // Puts the sheet into PageControl as its last page (null takes it out).
    void SetPageControl(TPageControl* pageControl);
    int GetPageIndex() const;
    void SetPageIndex(int index);

private:
    friend class TPageControl;
    std::string FCaption;
    TPageControl* FPageControl = nullptr;
};

class TPageControl : public TWidgetControl {
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int GetPageCount() const { return int(FPages.size()); }
    TTabSheet* GetPages(int index) const;  // EListError when out of range
    TTabSheet* GetActivePage() const { return FActive; }
    void SetActivePage(TTabSheet* page);
    int GetActivePageIndex() const;
    void SetActivePageIndex(int index);
    // The page after (or before) Current, wrapping at the ends; null when
    // there are no pages.
    TTabSheet* FindNextPage(TTabSheet* current, bool goForward) const;
    void SelectNextPage(bool goForward);
    // The area the pages cover, below the tabs.
    TRect GetPageRect() const;

    // OnChange fires after the user (or SelectNextPage) changed the active
    // page; OnChanging before, and may refuse by clearing AllowChange.
    TNotifyEvent OnChange;
    std::function<void(TObject* sender, bool& allowChange)> OnChanging;

protected:
    void* CreateFace() override;
    void SyncFace() override;
    void Resize() override;
    void WndProc(TMessage& message) override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page, int index);
    void RemovePage(TTabSheet* page);
    void LayoutPages();
    void TabClicked(int index);
    bool ChangeTo(TTabSheet* page, bool notify);
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActive = nullptr;
    bool FSyncing = false;
};

// ---------------------------------------------------------------- TListView

class TListView;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

class TListColumn {
public:
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    // Pixels; -1 fits the column to its contents, -2 to its caption.
    int GetWidth() const { return FWidth; }
    void SetWidth(int width);

private:
    friend class TListView;
    explicit TListColumn(TListView* view) : FView(view) {}
    TListView* FView;
    std::string FCaption;
    int FWidth = 50;
};

class TListItem {
public:
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    // The texts of the columns after the first.
    TStringList& GetSubItems() { return FSubItems; }
    // The file whose small icon the row shows (none when empty).
    const std::string& GetIconFile() const { return FIconFile; }
    void SetIconFile(const std::string& fileName);
    // A value for the list's owner.
    intptr_t GetData() const { return FData; }
    void SetData(intptr_t data) { FData = data; }

private:
    friend class TListView;
    explicit TListItem(TListView* view);
    TListView* FView;
    std::string FCaption;
    TStringList FSubItems;
    std::string FIconFile;
    intptr_t FData = 0;
};

// Rows shown under column headers (the report style; the other styles show
// the rows without headers). Rows are not edited in place.
class TListView : public TWidgetControl {
public:
    explicit TListView(TComponent* owner);
    ~TListView() override;

    int GetColumnCount() const { return int(FColumns.size()); }
    TListColumn& GetColumn(int index);  // EListError when out of range
    TListColumn& AddColumn();
    void ClearColumns();
    int GetItemCount() const { return int(FItems.size()); }
    TListItem& GetItem(int index);  // EListError when out of range
    TListItem& AddItem();
    void ClearItems();

    TViewStyle GetViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle style);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    // Whether the column headers can be clicked.
    bool GetColumnClick() const { return FColumnClick; }
    void SetColumnClick(bool click);
    // Changes between these are shown once, at the end (for long fills).
    void BeginUpdate();
    void EndUpdate();
    // The selected row (-1: none); OnSelectItem fires when the user moves
    // it, OnDblClick on a double click on a row.
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    TNotifyEvent OnSelectItem;

    // The width column Index needs to show its caption and every row's text
    // whole, with the room the list keeps round a cell's text (outside
    // BeginUpdate and EndUpdate). EListError when out of range.
    int ColumnTextWidth(int index);
    // The list's width that shows its columns, as wide as they are set, side
    // by side without a sideways scroll: their widths, the list's frame, and
    // room for its vertical scroll bar.
    int ColumnsFitWidth();

protected:
    void* CreateFace() override;
    void SyncFace() override;

private:
    friend class TListColumn;
    friend class TListItem;
    std::vector<std::unique_ptr<TListColumn>> FColumns;
    std::vector<std::unique_ptr<TListItem>> FItems;
    TViewStyle FViewStyle = vsIcon;
    bool FReadOnly = false;
    bool FColumnClick = true;
    int FUpdateCount = 0;
    int FItemIndex = -1;
    bool FSyncing = false;
};
