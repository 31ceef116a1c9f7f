// The list view: columns and rows kept by the control and shown by its
// window, before and after the window exists; the selected row, double
// clicks, long fills in one update, file icons and texts that are not UTF-8.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <QWidget>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"

namespace {

QTreeWidget* FaceOf(TListView* v) { return static_cast<QWidget*>(v->GetHandle())->findChild<QTreeWidget*>(); }

// A list view on Form, which it nearly fills.
TListView* ListOn(TForm& form) {
    form.SetBounds(0, 0, 400, 300);
    auto* v = new TListView(&form);
    v->SetParent(&form);
    v->SetBounds(0, 0, 380, 200);
    return v;
}

TEST(ListView, RowsUnderColumnHeaders) {
    TForm form(nullptr);
    auto* v = ListOn(form);
    // Filled before the window exists.
    v->SetViewStyle(vsReport);
    TListColumn& name = v->AddColumn();
    name.SetCaption("Resource");
    name.SetWidth(-2);
    v->AddColumn().SetCaption("Value");
    TListItem& row = v->AddItem();
    row.SetCaption("Company Name");
    row.GetSubItems().Add("Vorn");
    form.Show();
    QApplication::processEvents();
    QTreeWidget* face = FaceOf(v);
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->isHeaderHidden());
    ASSERT_EQ(face->columnCount(), 2);
    EXPECT_EQ(face->headerItem()->text(0), "Resource");
    EXPECT_EQ(face->columnWidth(0), face->header()->sectionSizeHint(0));  // fitted to its caption
    ASSERT_EQ(face->topLevelItemCount(), 1);
    EXPECT_EQ(face->topLevelItem(0)->text(1), "Vorn");

    // Changed while it is shown.
    v->GetItem(0).GetSubItems().SetStrings(0, "Vorn Ltd");
    v->AddItem().SetCaption("Comments");
    EXPECT_EQ(face->topLevelItem(0)->text(1), "Vorn Ltd");
    EXPECT_EQ(face->topLevelItem(1)->text(0), "Comments");
    v->SetColumnClick(false);
    EXPECT_FALSE(face->header()->sectionsClickable());
    v->SetViewStyle(vsList);
    EXPECT_TRUE(face->isHeaderHidden());

    v->ClearItems();
    v->ClearColumns();
    EXPECT_EQ(v->GetItemCount(), 0);
    EXPECT_EQ(face->topLevelItemCount(), 0);
    EXPECT_THROW(v->GetItem(0), EListError);
    EXPECT_THROW(v->GetColumn(-1), EListError);
}

TEST(ListViewRows, SelectionDoubleClicksAndLongFills) {
    TForm form(nullptr);
    auto* v = ListOn(form);
    v->SetViewStyle(vsReport);
    v->AddColumn().SetCaption("Name");
    v->AddColumn().SetCaption("Text");
    form.Show();
    QApplication::processEvents();
    QTreeWidget* face = FaceOf(v);
    ASSERT_NE(face, nullptr);

    v->BeginUpdate();
    for (int i = 0; i < 20000; ++i) {
        TListItem& row = v->AddItem();
        row.SetCaption("row" + std::to_string(i));
        row.GetSubItems().Add(i == 1 ? "Gr\xfc\xdf" "e" : "text");
        row.SetData(i * 2);
    }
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
    v->SetItemIndex(5);
    EXPECT_EQ(face->currentItem(), face->topLevelItem(5));
    EXPECT_EQ(selected, 0);  // set by the program
    face->setCurrentItem(face->topLevelItem(7));
    EXPECT_EQ(v->GetItemIndex(), 7);
    EXPECT_EQ(selected, 1);
    emit face->itemDoubleClicked(face->topLevelItem(9), 0);
    EXPECT_EQ(v->GetItemIndex(), 9);
    EXPECT_EQ(doubled, 1);
    v->SetItemIndex(20000);
    EXPECT_EQ(v->GetItemIndex(), -1);
    v->SetItemIndex(3);
    v->ClearItems();
    EXPECT_EQ(v->GetItemIndex(), -1);
}

}  // namespace
