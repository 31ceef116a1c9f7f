/*
 * Status bar panels, a progress bar, a page control with tab sheets, and a report-style list view.
 * The progress bar, page control and list view each build a toolkit widget in CreateFace and
 * rewrite it from their own fields in SyncFace. Signals from that widget find the control again
 * through FaceLink and LinkedControl, and are ignored while FSyncing marks a write from SyncFace.
 * Panels, columns and items keep a pointer to their owner and call its PanelChanged or SyncFace on
 * each change. The page control keeps the page order in FPages and the shown page in FActive;
 * sheets join and leave only through InsertPage and RemovePage.
 */
#include "platform/ui/ComCtrls.h"

#include <QBoxLayout>
#include <QFileIconProvider>
#include <QHash>
#include <QHeaderView>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/ui/FormsInternal.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

using ui_internal::ToQ;

// ---------------------------------------------------------------- TStatusBar

void TStatusPanel::SetText(const std::string& text) {
    // Unchanged text returns early to skip a repaint. Width and alignment repaint every time.
    if (text == FText) return;
    FText = text;
    FBar->PanelChanged();
}

void TStatusPanel::SetWidth(int width) {
    // A negative width is stored as 0.
    FWidth = std::max(0, width);
    FBar->PanelChanged();
}

void TStatusPanel::SetAlignment(TAlignment a) {
    FAlignment = a;
    FBar->PanelChanged();
}

TStatusBar::TStatusBar(TComponent* owner) : TWidgetControl(owner) {
    FControlStyle |= csAcceptsControls;
    // A click on the bar leaves the keyboard where it was.
    FFocusOnClick = false;
    FHeight = 19;
    SetAlign(this, alBottom);
}

TStatusBar::~TStatusBar() = default;

TStatusPanel& TStatusBar::GetPanel(int index) {
    if (index < 0 || index >= GetPanelCount()) throw EListError(SListIndexError);
    return *FPanels[size_t(index)];
}

TStatusPanel& TStatusBar::AddPanel() {
    // The bar owns its panels, so ClearPanels destroys them and references that AddPanel or
    // GetPanel returned become invalid.
    FPanels.push_back(std::unique_ptr<TStatusPanel>(new TStatusPanel(this)));
    PanelChanged();
    return *FPanels.back();
}

void TStatusBar::ClearPanels() {
    FPanels.clear();
    PanelChanged();
}

TRect TStatusBar::PanelRect(int index) const {
    TRect client = GetClientRect();
    int x = 0;
    // x is the sum of the widths of the panels before Index.
    for (int i = 0; i < index && i < GetPanelCount(); ++i) x += FPanels[size_t(i)]->GetWidth();
    // The last panel stretches to the client's right edge. With a client 300 wide and widths 100,
    // 50 and 80, panel 2 starts at 150 and is 150 wide. Index must be a valid panel.
    int w = index == GetPanelCount() - 1 ? std::max(0, client.Right - x) : FPanels[size_t(index)]->GetWidth();
    return Rect(x, client.Top, x + w, client.Bottom);
}

void TStatusBar::SetSimplePanel(bool simple) {
    FSimplePanel = simple;
    PanelChanged();
}

void TStatusBar::SetSimpleText(const std::string& text) {
    FSimpleText = text;
    PanelChanged();
}

// Only marks the bar for repaint; Paint reads the panels later.
void TStatusBar::PanelChanged() { Invalidate(); }

void TStatusBar::Paint() {
    TWidgetControl::Paint();
    FCanvas.SetFont(FFont);
    // Shadow on the left and top and highlight on the right and bottom give each panel a sunken
    // look.
    auto bevel = [&](const TRect& r) {
        FCanvas.GetPen().SetColor(clBtnShadow);
        FCanvas.MoveTo(r.Left, r.Bottom - 1);
        FCanvas.LineTo(r.Left, r.Top);
        FCanvas.LineTo(r.Right - 1, r.Top);
        FCanvas.GetPen().SetColor(clBtnHighlight);
        FCanvas.LineTo(r.Right - 1, r.Bottom - 1);
        FCanvas.LineTo(r.Left, r.Bottom - 1);
    };
    auto text = [&](const TRect& r, const std::string& s, TAlignment a) {
        FCanvas.GetBrush().SetStyle(bsClear);
        TSize sz = FCanvas.TextExtent(s);
        // Centred text is placed in the middle (a 40-pixel text in a panel from 0 to 100 starts at
        // 30). Right- and left-aligned text keep 3 pixels from the edge.
        int x = a == taCenter ? r.Left + (r.Width() - sz.cx) / 2 : a == taRightJustify ? r.Right - 3 - sz.cx : r.Left + 3;
        // Clipping inside the bevel keeps long text from drawing over the bevel or the next panel.
        FCanvas.SetClipRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
        FCanvas.TextOut(x, r.Top + (r.Height() - sz.cy) / 2, s);
        FCanvas.ResetClip();
    };
    // In simple mode one bevel covers the whole bar with FSimpleText, and the panels are not
    // drawn.
    if (FSimplePanel) {
        TRect r = GetClientRect();
        bevel(r);
        text(r, FSimpleText, taLeftJustify);
        return;
    }
    for (int i = 0; i < GetPanelCount(); ++i) {
        TRect r = PanelRect(i);
        // The 2 pixels taken off leave a gap between neighbouring panels.
        r.Right -= 2;
        bevel(r);
        text(r, FPanels[size_t(i)]->GetText(), FPanels[size_t(i)]->GetAlignment());
    }
}

// ---------------------------------------------------------------- TProgressBar

TProgressBar::TProgressBar(TComponent* owner) : TWidgetControl(owner) {
    FWidth = 150;
    FHeight = 16;
}

void* TProgressBar::CreateFace() {
    auto* p = new QProgressBar();
    p->setTextVisible(false);
    return p;
}

void TProgressBar::SyncFace() {
    auto* p = static_cast<QProgressBar*>(Face());
    if (!p) return;
    // The toolkit's bar repaints itself at once on a new value or range,
    // and that paints every invalid part of the window with it. The bar
    // moves from inside edits and paints (an editor's background layout
    // reports its progress there): the window would be painted half-way
    // through an edit, and a paint inside a paint ends the window's paint
    // under the outer one. With updates off it only takes the values;
    // turning them on again asks for a paint from the event loop.
    p->setUpdatesEnabled(false);
    // The range's top is never below Min, so Max < Min gives an empty range at Min.
    p->setRange(FMin, std::max(FMin, FMax));
    p->setValue(FPosition);
    p->setUpdatesEnabled(true);
}

void TProgressBar::SetMin(int v) {
    FMin = v;
    // Raising Min pulls the position up with it, and lowering Max pulls it down.
    FPosition = std::max(FPosition, FMin);
    SyncFace();
}

void TProgressBar::SetMax(int v) {
    FMax = v;
    FPosition = std::min(FPosition, std::max(FMin, FMax));
    SyncFace();
}

void TProgressBar::SetPosition(int v) {
    FPosition = std::clamp(v, FMin, std::max(FMin, FMax));
    SyncFace();
}

void TProgressBar::StepIt() {
    int p = FPosition + FStep;
    // Stepping past Max wraps around by the overshoot. With Min 0, Max 100, position 95 and step
    // 10, p is 105 and becomes 5. SetPosition still clamps a larger overshoot to Max.
    if (p > FMax) p = FMin + (p - FMax);
    SetPosition(p);
}

void TProgressBar::StepBy(int delta) { SetPosition(FPosition + delta); }

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TWidgetControl(owner) { FVisible = false; }

TTabSheet::~TTabSheet() {
    // Leaving the page control's list first means the control never keeps a pointer to a destroyed
    // sheet.
    if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetCaption(const std::string& caption) {
    FCaption = caption;
    if (FPageControl) FPageControl->SyncFace();
}

void TTabSheet::SetPageControl(TPageControl* pageControl) {
    if (pageControl == FPageControl) return;
    if (FPageControl) FPageControl->RemovePage(this);
    // The sheet is appended as the last page. InsertPage sets FPageControl, and RemovePage clears
    // it.
    if (pageControl) pageControl->InsertPage(this, pageControl->GetPageCount());
}

int TTabSheet::GetPageIndex() const {
    if (!FPageControl) return -1;
    auto& p = FPageControl->FPages;
    return int(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(int index) {
    if (!FPageControl) return;
    auto& p = FPageControl->FPages;
    // The index is clamped to the existing pages before the move. With three pages, moving page 0
    // to index 5 makes it page 2.
    index = std::clamp(index, 0, int(p.size()) - 1);
    p.erase(p.begin() + GetPageIndex());
    p.insert(p.begin() + index, this);
    FPageControl->SyncFace();
}

// ---------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* owner) : TWidgetControl(owner) {
    FControlStyle |= csAcceptsControls;
    FTabStop = true;
    FWidth = 289;
    FHeight = 193;
}

TPageControl::~TPageControl() {
    // Clearing the back pointers means the sheets' destructors do not call RemovePage on this
    // control after it is gone.
    for (TTabSheet* p : FPages) p->FPageControl = nullptr;
}

TTabSheet* TPageControl::GetPages(int index) const {
    if (index < 0 || index >= GetPageCount()) throw EListError(SListIndexError);
    return FPages[size_t(index)];
}

int TPageControl::GetActivePageIndex() const {
    auto it = std::find(FPages.begin(), FPages.end(), FActive);
    return it == FPages.end() ? -1 : int(it - FPages.begin());
}

void TPageControl::SetActivePageIndex(int index) {
    // An index out of range makes no page active, and the old one is hidden.
    SetActivePage(index >= 0 && index < GetPageCount() ? FPages[size_t(index)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* page) {
    // A sheet that belongs to another page control is ignored.
    if (page && page->FPageControl != this) return;
    // A change made by the program fires neither OnChanging nor OnChange.
    ChangeTo(page, false);
}

bool TPageControl::ChangeTo(TTabSheet* page, bool notify) {
    // Choosing the active page again counts as a success and fires no events.
    if (page == FActive) return true;
    if (notify && OnChanging) {
        bool allow = true;
        OnChanging(this, allow);
        if (!allow) {
            // After a veto, SyncFace moves the tab bar's selection back to the page that stays
            // active.
            SyncFace();
            return false;
        }
    }
    TTabSheet* old = FActive;
    FActive = page;
    // Pages are laid out before the new one is shown, so it appears at the page area's bounds.
    LayoutPages();
    if (page) page->SetVisible(true);
    if (old && old != page) old->SetVisible(false);
    SyncFace();
    if (notify && OnChange) OnChange(this);
    return true;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward) const {
    if (FPages.empty()) return nullptr;
    auto it = std::find(FPages.begin(), FPages.end(), current);
    int n = GetPageCount();
    // A current page that is not in the list, such as null, gives the first page going forward or
    // the last going back.
    if (it == FPages.end()) return goForward ? FPages.front() : FPages.back();
    int i = int(it - FPages.begin());
    // Moving forward from the last page wraps to the first: with three pages, i = 2 gives 0, and
    // going back from i = 0 gives 2.
    i = goForward ? (i + 1) % n : (i + n - 1) % n;
    return FPages[size_t(i)];
}

void TPageControl::SelectNextPage(bool goForward) {
    TTabSheet* next = FindNextPage(FActive, goForward);
    if (next && next != FActive) ChangeTo(next, true);
}

void TPageControl::InsertPage(TTabSheet* page, int index) {
    index = std::clamp(index, 0, GetPageCount());
    FPages.insert(FPages.begin() + index, page);
    page->FPageControl = this;
    page->SetParent(this);
    // The first page inserted becomes active; each later page starts hidden.
    if (!FActive) {
        FActive = page;
        LayoutPages();
        page->SetVisible(true);
    } else {
        page->SetVisible(false);
    }
    SyncFace();
}

void TPageControl::RemovePage(TTabSheet* page) {
    auto it = std::find(FPages.begin(), FPages.end(), page);
    if (it == FPages.end()) return;
    int i = int(it - FPages.begin());
    FPages.erase(it);
    page->FPageControl = nullptr;
    if (FActive == page) {
        // The page that took the removed one's slot becomes active, or the new last page if the
        // last one was removed. With pages A, B and C and B active, removing B makes C active.
        FActive = FPages.empty() ? nullptr : FPages[size_t(std::min(i, GetPageCount() - 1))];
        LayoutPages();
        if (FActive) FActive->SetVisible(true);
    }
    // A sheet that is being destroyed is not shown, hidden or re-parented.
    if (!(page->GetComponentState() & csDestroying)) {
        page->SetVisible(false);
        page->SetParent(nullptr);
    }
    SyncFace();
}

TRect TPageControl::GetPageRect() const {
    TRect r = GetClientRect();
    int tabs = 24;
    // The tab row's height comes from the bar's size hint, or 24 before the bar exists.
    if (auto* bar = static_cast<QTabBar*>(Face())) tabs = bar->sizeHint().height();
    // The page area starts below the tabs but never below the client's bottom, so its height is
    // never negative.
    r.Top = std::min(r.Bottom, tabs);
    return r;
}

void TPageControl::LayoutPages() {
    TRect r = GetPageRect();
    // Every page, hidden ones too, gets the same bounds, so a page shows at the right size the
    // moment it is shown.
    for (TTabSheet* p : FPages) p->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TPageControl::Resize() {
    LayoutPages();
    TWidgetControl::Resize();
}

void TPageControl::WndProc(TMessage& m) {
    // The pages are laid out by the tabs, not by alignment.
    if (m.Msg == forms_internal::CM_REALIGN) {
        LayoutPages();
        return;
    }
    TWidgetControl::WndProc(m);
}

void* TPageControl::CreateFace() {
    auto* bar = new QTabBar();
    bar->setDrawBase(true);
    bar->setExpanding(false);
    bar->setUsesScrollButtons(true);
    auto* link = static_cast<QObject*>(FaceLink());
    QObject::connect(bar, &QTabBar::currentChanged, link, [link](int index) {
        auto* self = static_cast<TPageControl*>(forms_internal::LinkedControl(link));
        if (self && !self->FSyncing) SafeCall([self, index] { self->TabClicked(index); });
    });
    return bar;
}

void TPageControl::SyncFace() {
    auto* bar = static_cast<QTabBar*>(Face());
    if (!bar) return;
    FSyncing = true;
    // Blocking the bar's signals keeps the edits below from reporting tab changes. FSyncing also
    // stops any that still reach the handler.
    QSignalBlocker block(bar);
    // The tabs sit at the top; the pages below them are ours.
    if (auto* lay = qobject_cast<QBoxLayout*>(bar->parentWidget()->layout()); lay && lay->count() == 1) lay->addStretch(1);
    while (bar->count() > GetPageCount()) bar->removeTab(bar->count() - 1);
    while (bar->count() < GetPageCount()) bar->addTab(QString());
    for (int i = 0; i < GetPageCount(); ++i) {
        QString caption = ToQ(FPages[size_t(i)]->GetCaption());
        // Ampersands are doubled so that a caption shows a literal '&' and not a mnemonic.
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        if (bar->tabText(i) != caption) bar->setTabText(i, caption);
    }
    // -1 leaves the bar with no current tab while no page is active.
    bar->setCurrentIndex(GetActivePageIndex());
    FSyncing = false;
    LayoutPages();
}

void TPageControl::TabClicked(int index) {
    // An index outside the pages, such as -1 from an emptied bar, is ignored.
    if (index < 0 || index >= GetPageCount()) return;
    ChangeTo(FPages[size_t(index)], true);
}

// ---------------------------------------------------------------- TListView

void TListColumn::SetCaption(const std::string& caption) {
    FCaption = caption;
    // Each column or item change rebuilds the whole list unless an update is in progress.
    FView->SyncFace();
}

void TListColumn::SetWidth(int width) {
    FWidth = width;
    FView->SyncFace();
}

TListItem::TListItem(TListView* view) : FView(view) {
    // Changes to the sub-items rebuild the list as well.
    FSubItems.OnChange = [view](TObject*) { view->SyncFace(); };
}

void TListItem::SetCaption(const std::string& caption) {
    FCaption = caption;
    FView->SyncFace();
}

void TListItem::SetIconFile(const std::string& fileName) {
    FIconFile = fileName;
    FView->SyncFace();
}

TListView::TListView(TComponent* owner) : TWidgetControl(owner) {
    FTabStop = true;
    FWidth = 250;
    FHeight = 150;
}

TListView::~TListView() = default;

TListColumn& TListView::GetColumn(int index) {
    if (index < 0 || index >= GetColumnCount()) throw EListError(SListIndexError);
    return *FColumns[size_t(index)];
}

TListColumn& TListView::AddColumn() {
    FColumns.push_back(std::unique_ptr<TListColumn>(new TListColumn(this)));
    SyncFace();
    return *FColumns.back();
}

void TListView::ClearColumns() {
    FColumns.clear();
    SyncFace();
}

TListItem& TListView::GetItem(int index) {
    if (index < 0 || index >= GetItemCount()) throw EListError(SListIndexError);
    return *FItems[size_t(index)];
}

TListItem& TListView::AddItem() {
    FItems.push_back(std::unique_ptr<TListItem>(new TListItem(this)));
    SyncFace();
    return *FItems.back();
}

void TListView::ClearItems() {
    FItems.clear();
    // Clearing the items also clears the selection.
    FItemIndex = -1;
    SyncFace();
}

void TListView::BeginUpdate() { ++FUpdateCount; }

void TListView::EndUpdate() {
    // BeginUpdate and EndUpdate nest. Only the last EndUpdate rebuilds, once, and an extra
    // EndUpdate does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0) SyncFace();
}

void TListView::SetItemIndex(int index) {
    FItemIndex = index >= 0 && index < GetItemCount() ? index : -1;
    SyncFace();
}

void TListView::SetViewStyle(TViewStyle style) {
    FViewStyle = style;
    SyncFace();
}

int TListView::ColumnTextWidth(int index) {
    // Called only for its check: a bad index throws EListError.
    GetColumn(index);
    // Measured by the list's own face, as it lays out and draws its cells.
    GetHandle();
    auto* t = static_cast<QTreeWidget*>(Face());
    if (!t) return 0;
    // A hidden header adds nothing to the width.
    const int caption = t->isHeaderHidden() ? 0 : t->header()->sectionSizeHint(index);
    // (The tree widget keeps its measure protected; the view's is public.)
    return std::max({0, caption, static_cast<QAbstractItemView*>(t)->sizeHintForColumn(index)});
}

int TListView::ColumnsFitWidth() {
    GetHandle();
    auto* t = static_cast<QTreeWidget*>(Face());
    if (!t) return 0;
    int width = 0;
    for (int i = 0; i < GetColumnCount(); ++i) {
        const int w = FColumns[size_t(i)]->FWidth;
        // Widths of -1 and -2 are measured as SyncFace sizes them: -1 by the column's text, -2 by
        // the header's hint. Other widths are used as they are, with negatives as 0. Widths 100,
        // -2 and 80 add 180 plus the header's hint for column 1.
        width += w == -1 ? ColumnTextWidth(i) : w == -2 ? t->header()->sectionSizeHint(i) : std::max(0, w);
    }
    const int scrollBar = t->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, t->verticalScrollBar());
    // The frame on both sides and a vertical scroll bar are added, so the columns fit without a
    // horizontal scroll bar.
    return width + 2 * t->frameWidth() + scrollBar;
}

void TListView::SetColumnClick(bool click) {
    FColumnClick = click;
    SyncFace();
}

void* TListView::CreateFace() {
    auto* t = new QTreeWidget();
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setAllColumnsShowFocus(true);
    auto* link = static_cast<QObject*>(FaceLink());
    QObject::connect(t, &QTreeWidget::currentItemChanged, link, [t, link](QTreeWidgetItem* current) {
        auto* self = dynamic_cast<TListView*>(forms_internal::LinkedControl(link));
        if (!self || self->FSyncing) return;
        // The index is stored directly rather than through SetItemIndex, so the user's choice does
        // not rebuild the list.
        self->FItemIndex = current ? t->indexOfTopLevelItem(current) : -1;
        if (self->OnSelectItem) SafeCall([self] { self->OnSelectItem(self); });
    });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, link, [t, link](QTreeWidgetItem* item) {
        auto* self = dynamic_cast<TListView*>(forms_internal::LinkedControl(link));
        if (!self || !item) return;
        self->FItemIndex = t->indexOfTopLevelItem(item);
        SafeCall([self] { self->DblClick(); });
    });
    return t;
}

namespace {

// A row's text: UTF-8 when it is valid UTF-8, else Windows-1252, as the
// editor shows text.
QString RowText(const std::string& text) {
    // Each row's text is judged on its own, so one list can mix UTF-8 and Windows-1252 rows.
    return ui_internal::DecodeText(text, IsValidUtf8(text) ? teUtf8 : teWin1252);
}

// Small file icons by kind: asking the desktop once per kind keeps long
// lists quick.
QIcon FileIcon(const std::string& fileName) {
    static QHash<QString, QIcon> icons;
    static QFileIconProvider provider;
    const QFileInfo info(ToQ(fileName));
    // The cache key is the lower-case suffix: "A.TXT" and "b.txt" share an icon, and all files
    // without a suffix share one entry. The cache lasts for the rest of the program.
    const QString kind = info.suffix().toLower();
    auto it = icons.find(kind);
    if (it != icons.end()) return *it;
    QIcon icon = provider.icon(info);
    // When the desktop has no icon for the kind, the generic file icon is used.
    if (icon.isNull()) icon = provider.icon(QFileIconProvider::File);
    icons.insert(kind, icon);
    return icon;
}

}  // namespace

void TListView::SyncFace() {
    auto* t = static_cast<QTreeWidget*>(Face());
    // Nothing is done before the face exists or while an update is in progress; EndUpdate rebuilds
    // it later.
    if (!t || FUpdateCount > 0) return;
    // The signal blocker keeps clear and setCurrentItem from reporting a selection change while
    // the list is rebuilt.
    QSignalBlocker block(t);
    FSyncing = true;
    // The list is rebuilt from scratch, so each change costs time in proportion to the number of
    // items.
    t->clear();
    // At least one column is kept, so items still show when no columns are defined.
    t->setColumnCount(std::max(1, GetColumnCount()));
    QStringList headers;
    for (const auto& c : FColumns) headers << ToQ(c->FCaption);
    t->setHeaderLabels(headers);
    // The header shows only in report style.
    t->setHeaderHidden(FViewStyle != vsReport);
    t->header()->setSectionsClickable(FColumnClick);
    QList<QTreeWidgetItem*> rows;
    for (const auto& item : FItems) {
        QStringList texts;
        texts << RowText(item->FCaption);
        for (int i = 0; i < item->FSubItems.GetCount(); ++i) texts << RowText(item->FSubItems[i]);
        auto* row = new QTreeWidgetItem(texts);
        if (!item->FIconFile.empty()) row->setIcon(0, FileIcon(item->FIconFile));
        rows << row;
    }
    t->addTopLevelItems(rows);
    // A selection past the end of the items is dropped to -1.
    if (FItemIndex >= GetItemCount()) FItemIndex = -1;
    if (FItemIndex >= 0) t->setCurrentItem(t->topLevelItem(FItemIndex));
    for (int i = 0; i < GetColumnCount(); ++i) {
        const int w = FColumns[size_t(i)]->FWidth;
        // A width of -1 fits the column to its contents, and -2 to the header's hint.
        if (w == -1) t->resizeColumnToContents(i);
        else if (w == -2) t->setColumnWidth(i, t->header()->sectionSizeHint(i));
        else t->setColumnWidth(i, std::max(0, w));
    }
    FSyncing = false;
}
