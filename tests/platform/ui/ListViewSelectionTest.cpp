// The list view's selected row, double clicks, long fills in one update,
// file icons and texts that are not UTF-8.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"

namespace {

// Finds the QTreeWidget inside the list view's handle widget, or nullptr when there is none.
QTreeWidget* FaceOf(TListView* v) { return static_cast<QWidget*>(v->GetHandle())->findChild<QTreeWidget*>(); }

TEST(ListViewRows, SelectionDoubleClicksAndLongFills) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* v = new TListView(&form);
    v->SetParent(&form);
    v->SetBounds(0, 0, 380, 200);
    v->SetViewStyle(vsReport);
    v->AddColumn().SetCaption("Name");
    v->AddColumn().SetCaption("Text");
    form.Show();
    QApplication::processEvents();
    QTreeWidget* face = FaceOf(v);
    ASSERT_NE(face, nullptr);

    // Until EndUpdate, added rows are not passed to the tree widget. All 20000 then appear at
    // once.
    v->BeginUpdate();
    for (int i = 0; i < 20000; ++i) {
        TListItem& row = v->AddItem();
        row.SetCaption("row" + std::to_string(i));
        // Row 1 gets bytes that are not valid UTF-8. They are read as Windows-1252 and shown in
        // UTF-8, as checked below.
        row.GetSubItems().Add(i == 1 ? "Gr\xfc\xdf" "e" : "text");
        row.SetData(i * 2);
    }
    // An icon file gives row 0 an icon, while rows without one keep a null icon.
    v->GetItem(0).SetIconFile("/tmp/unit1.pas");
    EXPECT_EQ(face->topLevelItemCount(), 0);  // nothing shown before the end
    v->EndUpdate();
    ASSERT_EQ(face->topLevelItemCount(), 20000);
    EXPECT_EQ(face->topLevelItem(1)->text(1).toStdString(), "Gr\xc3\xbc\xc3\x9f" "e");  // Windows-1252
    EXPECT_FALSE(face->topLevelItem(0)->icon(0).isNull());
    EXPECT_TRUE(face->topLevelItem(2)->icon(0).isNull());
    EXPECT_EQ(v->GetItem(3).GetData(), 6);

    int selected = 0, doubled = 0;
    v->OnSelectItem = [&](TObject*) { ++selected; };
    v->OnDblClick = [&](TObject*) { ++doubled; };
    EXPECT_EQ(v->GetItemIndex(), -1);
    // Selecting from code fires no OnSelectItem, while a change made in the tree widget fires it
    // once. A double click also makes its row current.
    v->SetItemIndex(5);
    EXPECT_EQ(face->currentItem(), face->topLevelItem(5));
    EXPECT_EQ(selected, 0);  // set by the program
    face->setCurrentItem(face->topLevelItem(7));
    EXPECT_EQ(v->GetItemIndex(), 7);
    EXPECT_EQ(selected, 1);
    emit face->itemDoubleClicked(face->topLevelItem(9), 0);
    EXPECT_EQ(v->GetItemIndex(), 9);
    EXPECT_EQ(doubled, 1);
    // An index past the last row leaves nothing selected, and clearing the items does the same.
    v->SetItemIndex(20000);
    EXPECT_EQ(v->GetItemIndex(), -1);
    v->SetItemIndex(3);
    v->ClearItems();
    EXPECT_EQ(v->GetItemIndex(), -1);
}

}  // namespace
