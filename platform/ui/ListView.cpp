/*
 * Shows the control's own items in a QTreeView through TModel, which reads FItems and FColumns
 * each time the view asks instead of copying them. Item changes go through ItemsChanged, which
 * resets the model and then lets SyncFace push column widths and the selected row to the widget;
 * BeginUpdate and EndUpdate put that off until the outermost update ends. Model and control hold
 * raw pointers to each other, and each destructor clears the other's. FSyncing keeps the selection
 * changes SyncFace makes itself from coming back as OnChange.
 */
#include "platform/ui/ListView.h"

#include <QAbstractTableModel>
#include <QFileIconProvider>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>

#include "platform/core/FileUtils.h"
#include "platform/ui/FormsInternal.h"
#include "platform/ui/UiInternal.h"

namespace {

QString CellText(const std::string& text) {
    // The choice is made per text, so one list can mix both encodings.
    return ui_internal::DecodeText(text, IsValidUtf8(text) ? teUtf8 : teWin1252);
}

}  // namespace

// The rows as the toolkit's view asks for them, read from the control's
// own items.
struct TListView::TModel : public QAbstractTableModel {
    explicit TModel(TListView* view) : View(view) {}
    ~TModel() override {
        // The tree owns the model, so when it deletes the model the control's pointer is cleared.
        if (View && View->FModel == this) View->FModel = nullptr;
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() || !View ? 0 : int(View->FItems.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        // At least one column, so items show even before any AddColumn.
        return parent.isValid() || !View ? 0 : std::max(1, int(View->FColumns.size()));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!View || !index.isValid() || index.row() >= int(View->FItems.size())) return {};
        const TListItem& item = View->FItems[size_t(index.row())];
        if (role == Qt::DisplayRole) {
            if (index.column() == 0) return CellText(item.Caption);
            const size_t sub = size_t(index.column() - 1);
            // Column n shows SubItems[n - 1]; a row with fewer sub-items shows an empty cell.
            return sub < item.SubItems.size() ? CellText(item.SubItems[sub]) : QString();
        }
        if (role == Qt::DecorationRole && index.column() == 0 && !item.IconFile.empty()) return IconOf(item.IconFile);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (!View || orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return section < int(View->FColumns.size()) ? CellText(View->FColumns[size_t(section)].Caption) : QString();
    }
    void Reset() {
        // A reset with nothing in between makes the view ask again for all counts and data.
        beginResetModel();
        endResetModel();
    }

    // Icons by file kind: asking the desktop once per kind keeps long
    // lists quick.
    QIcon IconOf(const std::string& file) const {
        // Icons are cached by lower-case suffix, so "a.TXT" and "b.txt" share one, and files
        // without a suffix share one too.
        const QString kind = QFileInfo(forms_internal::ToQ(file)).suffix().toLower();
        auto it = Icons.find(kind);
        if (it != Icons.end()) return *it;
        QIcon icon = Provider.icon(QFileInfo(forms_internal::ToQ(file)));
        if (icon.isNull()) icon = Provider.icon(QFileIconProvider::File);
        Icons.insert(kind, icon);
        return icon;
    }

    TListView* View;
    QFileIconProvider Provider;
    mutable QHash<QString, QIcon> Icons;
};

TListView::TListView(TComponent* owner) : TWidgetControl(owner) { FTabStop = true; }

TListView::~TListView() {
    // From then on the model reports no rows or columns.
    if (FModel) FModel->View = nullptr;
}

TListColumn& TListView::AddColumn(const std::string& caption, int width) {
    FColumns.push_back({caption, width});
    SyncFace();
    return FColumns.back();
}

const TListItem& TListView::GetItem(int index) const {
    if (index < 0 || index >= int(FItems.size())) throw EListError(SListIndexError);
    return FItems[size_t(index)];
}

TListItem& TListView::AddItem(TListItem item) {
    FItems.push_back(std::move(item));
    ItemsChanged();
    // Appending to a deque keeps references to earlier items valid.
    return FItems.back();
}

void TListView::ClearItems() {
    FItems.clear();
    FItemIndex = -1;
    ItemsChanged();
}

void TListView::BeginUpdate() { ++FUpdateCount; }

void TListView::EndUpdate() {
    // Only the outermost EndUpdate shows the gathered changes, and only when there were any; an
    // EndUpdate with no update open is ignored.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FPending) ItemsChanged();
}

void TListView::ItemsChanged() {
    if (FUpdateCount > 0) {
        FPending = true;
        return;
    }
    FPending = false;
    // A selection past the end of the items becomes none.
    if (FItemIndex >= int(FItems.size())) FItemIndex = -1;
    if (FModel) FModel->Reset();
    SyncFace();
}

void TListView::SetItemIndex(int index) {
    // Any other out-of-range index becomes -1 instead of throwing.
    if (index < -1 || index >= int(FItems.size())) index = -1;
    FItemIndex = index;
    SyncFace();
}

void* TListView::CreateFace() {
    auto* tree = new QTreeView();
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setAllColumnsShowFocus(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FModel = new TModel(this);
    FModel->setParent(tree);
    tree->setModel(FModel);
    // The handlers find the control through the link, so they act only while it still names one.
    auto* link = static_cast<QObject*>(FaceLink());
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentRowChanged, link,
                     [link](const QModelIndex& current) {
                         auto* self = dynamic_cast<TListView*>(forms_internal::LinkedControl(link));
                         // Selections that SyncFace sets are not reported.
                         if (!self || self->FSyncing) return;
                         self->FItemIndex = current.isValid() ? current.row() : -1;
                         if (self->OnChange) SafeCall([self] { self->OnChange(self); });
                     });
    QObject::connect(tree, &QTreeView::doubleClicked, link, [link](const QModelIndex& index) {
        auto* self = dynamic_cast<TListView*>(forms_internal::LinkedControl(link));
        if (!self || !index.isValid()) return;
        // A double click sets the index directly, and OnChange does not fire from here.
        self->FItemIndex = index.row();
        SafeCall([self] { self->DblClick(); });
    });
    return tree;
}

void TListView::SyncFace() {
    auto* tree = static_cast<QTreeView*>(Face());
    if (!tree || !FModel) return;
    FSyncing = true;
    // With no columns the model reports 1, so the first AddColumn needs no reset; a second one
    // makes 2 against the header's 1 and resets.
    if (FModel->columnCount(QModelIndex()) != tree->header()->count()) FModel->Reset();
    for (size_t c = 0; c < FColumns.size(); ++c) tree->setColumnWidth(int(c), FColumns[c].Width);
    tree->header()->setStretchLastSection(true);
    const QModelIndex current = FItemIndex >= 0 ? FModel->index(FItemIndex, 0) : QModelIndex();
    if (current.isValid()) {
        tree->setCurrentIndex(current);
        tree->scrollTo(current);
    } else {
        tree->selectionModel()->clearSelection();
        // With no selected row both the selection and the current index are cleared in the widget.
        tree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    }
    FSyncing = false;
}
