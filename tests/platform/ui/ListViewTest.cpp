// The list view: columns and rows kept by the control and shown by its
// window, before and after the window exists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <QWidget>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"

namespace {

QTreeWidget* FaceOf(TListView* v) { return static_cast<QWidget*>(v->GetHandle())->findChild<QTreeWidget*>(); }

TEST(ListView, RowsUnderColumnHeaders) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* v = new TListView(&form);
    v->SetParent(&form);
    v->SetBounds(0, 0, 380, 200);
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

}  // namespace
