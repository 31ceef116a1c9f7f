// The extended grid's cell editor: its button per column style, the pick
// list's placement, rows and width, taking an item by mouse and by key,
// completion from the pick list, the list's own type-ahead, the ellipsis
// button, letter case and read-only columns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include <string>
#include <vector>

#include "components/grids/GridInplaceEdit.h"
#include "components/grids/Impstringgrid.h"
#include "platform/ui/ScreenArea.h"
#include "support/GridFixture.h"

namespace {

class PickList : public GridFixture<TImpStringgrid> {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        Fill(5, 4);
        grid->SetOptions(grid->GetOptions() | goEditing | goTabs);
        TImpGridColumns& cols = grid->GetColumns();
        for (int i = 0; i < 20; ++i) cols[1].GetPickList().Add("item " + std::to_string(i));
        cols[1].SetButtonStyle(cbsPicklist);
        cols[2].SetButtonStyle(cbsEllipsis);
        cols[3].SetButtonStyle(cbsPicklist);
        cols[3].SetShowMatchText(true);
        cols[3].GetPickList().SetText("Apple\nApricot\nBanana\n");
        cols[4].SetCharCase(ecUpperCase);
        grid->ApplyColumnSettings();
        grid->SetColWidths(1, 90);
    }
    // Makes the cell current and opens its editor. EXPECT_NE is used rather than ASSERT_NE because
    // a fatal gtest assertion cannot sit in a helper that returns a value.
    TImpGridInplaceEdit* Edit(int col, int row) {
        grid->GoToCell(col, row);
        grid->ShowEditor();
        auto* e = dynamic_cast<TImpGridInplaceEdit*>(grid->GetInplaceEditor());
        EXPECT_NE(e, nullptr);
        return e;
    }
    // The control's handle is cast to the QWidget that hosts it, which is where these tests send
    // their mouse events.
    QWidget* Host(TWinControl* c) { return static_cast<QWidget*>(c->GetHandle()); }
    // Reads the focused QLineEdit, the editor's visible face. The placeholder string makes a
    // failed comparison show that no editor had the focus.
    QString FaceText() {
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return line ? line->text() : QString("<no editor focus>");
    }
    // Mouse events on the editor's own window (its button strip), in its
    // client coordinates.
    void EditorMouse(TImpGridInplaceEdit* e, QEvent::Type type, int x, int y, Qt::MouseButtons held = Qt::LeftButton) {
        // The acting button is always the left one; held gives the buttons still down after the
        // event, so releases pass Qt::NoButton.
        MouseAt(Host(e), type, QPoint(x, y), Qt::LeftButton, held);
    }
    // Integer midpoint of the button rectangle: for Left 70 and Right 86, X is 78.
    TPoint ButtonCentre(TImpGridInplaceEdit* e) {
        TRect b = e->ButtonRect();
        return TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
    }
    // Where, in the editor's client coordinates, a point of the list lies.
    TPoint ListPointInEditor(TImpGridInplaceEdit* e, TDropDownList* list, int x, int y) {
        // Maps the list point to the screen, then subtracts the editor's screen origin. A list
        // point at screen (300,240) with the editor's origin at (210,200) gives (90,40).
        TPoint l = ClientToScreen(*list, TPoint{x, y});
        TPoint o = ClientToScreen(*e, TPoint{0, 0});
        return TPoint{l.X - o.X, l.Y - o.Y};
    }
};

}  // namespace

TEST_F(PickList, StylesFollowTheColumn) {
    // Column 3 is left out because it is a second pick-list column; column 4 has no button, so it
    // has no list either.
    struct {
        int col;
        TEditStyle style;
        bool button;
    } cases[] = {{1, esPickList, true}, {2, esEllipsis, true}, {4, esSimple, false}};
    for (auto& c : cases) {
        TImpGridInplaceEdit* e = Edit(c.col, 1);
        EXPECT_EQ(e->GetEditStyle(), c.style) << c.col;
        EXPECT_EQ(!e->ButtonRect().IsEmpty(), c.button) << c.col;
        EXPECT_EQ(e->GetActiveList() != nullptr, c.style == esPickList) << c.col;
        if (c.button) {
            // The text stops short of the button.
            QWidget* face = Host(e)->findChild<QLineEdit*>();
            ASSERT_NE(face, nullptr);
            // The line edit's right edge must not pass the button's left edge.
            EXPECT_LE(face->geometry().right(), e->ButtonRect().Left) << c.col;
        }
        // Each case reopens the editor on another column, so the previous one is closed first.
        grid->HideEditor();
    }
}

TEST_F(PickList, DropsBelowOrAboveWithItsRowsAndWidth) {
    TImpGridInplaceEdit* e = Edit(1, 1);
    std::vector<std::string> asked;
    // The handler appends one wide item. Afterwards the list holds 21 items while the column still
    // holds 20, so it was given a copy.
    grid->OnPicklistDropdown = [&](TObject*, int c, int r, TStringList& items) {
        asked.push_back(Name(c, r));
        items.Add("an item a good deal wider than the cell it drops from");
    };
    e->SetText("item 4");
    e->DropDown();
    TDropDownList* list = e->GetActiveList();
    ASSERT_TRUE(e->GetListVisible());
    EXPECT_TRUE(list->GetVisible());
    EXPECT_EQ(asked, (std::vector<std::string>{"b1"}));
    EXPECT_EQ(list->GetItems().GetCount(), 21);
    EXPECT_EQ(grid->GetColumns()[1].GetPickList().GetCount(), 20) << "the handler changed a copy";
    // Twenty-one items are capped at seven visible rows; below, three items with DropDownRows 7
    // show only three.
    EXPECT_EQ(list->GetClientHeight(), 7 * list->GetItemHeight()) << "DropDownRows";
    // The text "item 4" equals the item at index 4, because the items were added in order from
    // "item 0".
    EXPECT_EQ(list->GetItemIndex(), 4) << "the item equal to the text";
    TCanvas& c = list->GetCanvas();
    // When the widest item is wider than the editor, the list takes that text width plus 10
    // pixels.
    EXPECT_EQ(list->GetWidth(), c.TextWidth("an item a good deal wider than the cell it drops from") + 10);
    TPoint at = ClientToScreen(*e, TPoint{0, 0});
    EXPECT_EQ(list->GetLeft(), at.X);
    EXPECT_EQ(list->GetTop(), at.Y + e->GetHeight()) << "below the editor";
    EXPECT_TRUE(Host(e)->hasFocus() || Host(e)->isAncestorOf(QApplication::focusWidget())) << "the focus stays";
    e->CloseUp(false);
    EXPECT_FALSE(list->GetVisible());

    // Few items: as many rows. Near the screen's bottom: above the editor.
    grid->OnPicklistDropdown = nullptr;
    grid->GetColumns()[1].GetPickList().SetText("one\ntwo\nthree\n");
    grid->GetColumns()[1].SetDropDownRows(7);
    // Puts the form 80 pixels above the work area's bottom, leaving too little room below the
    // editor, so the list opens above it with its bottom at the editor's top.
    form.SetTop(ScreenWorkArea().Bottom - 80);
    QApplication::processEvents();
    // The list pointer from before is reused, so the reopened editor is expected to keep the same
    // list object.
    e = Edit(1, 1);
    e->DropDown();
    EXPECT_EQ(list->GetClientHeight(), 3 * list->GetItemHeight());
    EXPECT_EQ(list->GetWidth(), e->GetWidth()) << "as wide as the editor";
    at = ClientToScreen(*e, TPoint{0, 0});
    EXPECT_EQ(list->GetTop() + list->GetHeight(), at.Y) << "above the editor";
}

TEST_F(PickList, TheButtonOpensClosesAndTheListTakesThePress) {
    TImpGridInplaceEdit* e = Edit(1, 1);
    TPoint b = ButtonCentre(e);
    EditorMouse(e, QEvent::MouseButtonPress, b.X, b.Y);
    EXPECT_TRUE(e->GetListVisible());
    EXPECT_TRUE(e->GetPressed());
    EditorMouse(e, QEvent::MouseButtonRelease, b.X, b.Y, Qt::NoButton);
    EXPECT_FALSE(e->GetPressed());
    EXPECT_TRUE(e->GetListVisible()) << "releasing on the button leaves it open";
    // Pressing the button again closes it; the text stays.
    e->GetActiveList()->SetItemIndex(9);
    EditorMouse(e, QEvent::MouseButtonPress, b.X, b.Y);
    EditorMouse(e, QEvent::MouseButtonRelease, b.X, b.Y, Qt::NoButton);
    EXPECT_FALSE(e->GetListVisible());
    EXPECT_EQ(grid->GetCells(1, 1), "b1");

    // Press, slide into the list, release on an item: that item.
    TDropDownList* list = e->GetActiveList();
    int h = list->GetItemHeight();
    EditorMouse(e, QEvent::MouseButtonPress, b.X, b.Y);
    // The middle of the third row, index 2: with an item height of 16 that is y = 40.
    TPoint p = ListPointInEditor(e, list, 5, 2 * h + h / 2);
    EditorMouse(e, QEvent::MouseMove, p.X, p.Y);
    // After the press slides into the list, the list owns the mouse and the editor stops tracking.
    EXPECT_FALSE(e->GetTracking()) << "the list has the press now";
    EXPECT_EQ(list->GetItemIndex(), 2);
    EditorMouse(e, QEvent::MouseButtonRelease, p.X, p.Y, Qt::NoButton);
    EXPECT_FALSE(e->GetListVisible());
    EXPECT_EQ(grid->GetCells(1, 1), "item 2");
    EXPECT_TRUE(grid->GetModified());

    // Slid into the list and released outside it: nothing taken.
    EditorMouse(e, QEvent::MouseButtonPress, b.X, b.Y);
    p = ListPointInEditor(e, list, 5, 5 * h + 2);
    EditorMouse(e, QEvent::MouseMove, p.X, p.Y);
    // Released 40 rows below the point, which is outside the list, so no item is taken and the
    // cell stays "item 2".
    EditorMouse(e, QEvent::MouseButtonRelease, p.X, p.Y + 40 * h, Qt::NoButton);
    EXPECT_FALSE(e->GetListVisible());
    EXPECT_EQ(grid->GetCells(1, 1), "item 2");

    // A click in the open list itself.
    e->DropDown();
    // The y offset lands inside the row at index 3, a few pixels below its top.
    MouseAt(Host(list), QEvent::MouseButtonPress, QPoint(6, 1 + 3 * h + 2), Qt::LeftButton, Qt::LeftButton);
    MouseAt(Host(list), QEvent::MouseButtonRelease, QPoint(6, 1 + 3 * h + 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(e->GetListVisible());
    EXPECT_EQ(grid->GetCells(1, 1), "item 3");
}

TEST_F(PickList, KeysOpenMoveTakeAndCancel) {
    TImpGridInplaceEdit* e = Edit(1, 1);
    // Alt+Down opens the list. The two Downs that follow end on index 1, so the list began with no
    // item selected: "b1" matches none.
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(e->GetListVisible());
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(e->GetActiveList()->GetItemIndex(), 1);
    EXPECT_EQ(Current(), std::make_pair(1, 1)) << "the keys went to the list, not the grid";
    // Enter is sent with its carriage-return text, like a real key press.
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_FALSE(e->GetListVisible());
    EXPECT_EQ(FaceText(), "item 1");
    EXPECT_EQ(Current(), std::make_pair(1, 1)) << "Enter closed the list and did no more";
    Key(Qt::Key_Down, Qt::AltModifier);
    // End jumps to the last item. Escape then drops that choice, so the face keeps "item 1".
    Key(Qt::Key_End);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(e->GetListVisible());
    EXPECT_EQ(FaceText(), "item 1");
    EXPECT_TRUE(grid->GetEditorMode()) << "Escape closed only the list";

    // Typing into the open list selects by prefix; a pause over two seconds
    // starts over; the text holds at most 32 characters.
    auto* list = e->GetPickList();
    uint32_t now = 1000;
    // Replaces the list's clock, so the two-second pause is reached by adding 2001 to now instead
    // of waiting.
    list->Clock = [&] { return now; };
    Key(Qt::Key_Down, Qt::AltModifier);
    // "item 1" first matches index 1; the added "5" makes "item 15", which is index 15.
    Type("item 1");
    EXPECT_EQ(list->GetItemIndex(), 1);
    Type("5");
    EXPECT_EQ(list->GetItemIndex(), 15);
    EXPECT_EQ(FaceText(), "item 1") << "the editor's text waits for the choice";
    now += 2001;
    Type("x");
    EXPECT_EQ(list->GetSearchText(), "x");
    Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(list->GetSearchText(), "");
    // Forty characters are typed, but the search text stops at 32.
    Type(std::string(40, 'i'));
    EXPECT_EQ(list->GetSearchText().size(), 32u);
    // The program losing the focus closes the list without taking an item.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(QApplication::focusWidget(), &away);
    EXPECT_FALSE(e->GetListVisible());
    EXPECT_EQ(grid->GetCells(1, 1), "item 1");
}

TEST_F(PickList, TypingCompletesFromThePickList) {
    TImpGridInplaceEdit* e = Edit(3, 1);
    // Backspace empties the face, so the letters typed next form a fresh prefix.
    Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(line, nullptr);
    struct {
        const char* typed;
        const char* text;
        const char* selected;
    } steps[] = {{"a", "Apple", "pple"}, {"p", "Apple", "ple"}, {"r", "Apricot", "icot"}, {"z", "Aprz", ""}};
    for (auto& s : steps) {
        Type(s.typed);
        EXPECT_EQ(line->text(), s.text) << s.typed;
        EXPECT_EQ(line->selectedText(), s.selected) << s.typed;
    }
    // A completion that found no match still reaches the cell as typed.
    EXPECT_EQ(grid->GetCells(3, 1), "Aprz");
    // With the list open a character that matches nothing is dropped.
    line->setText("");
    Type("b");
    EXPECT_EQ(line->text(), "Banana");
    // With the list open, "q" replaces the selected "anana" and gives "bq", which matches no item.
    // The character is dropped, and the list stays on Banana at index 2.
    e->DropDown();
    Type("q");
    EXPECT_EQ(line->text(), "Banana");
    EXPECT_EQ(e->GetActiveList()->GetItemIndex(), 2);
    e->CloseUp(false);
}

TEST_F(PickList, TheEllipsisButton) {
    std::vector<std::string> clicks;
    grid->OnElippsisclicked = [&](TObject*, int c, int r) { clicks.push_back(Name(c, r)); };
    TImpGridInplaceEdit* e = Edit(2, 2);
    TPoint b = ButtonCentre(e);
    EditorMouse(e, QEvent::MouseButtonPress, b.X, b.Y);
    EXPECT_TRUE(e->GetPressed());
    // Moving 40 pixels off the button raises it again, and a release there raises no click.
    EditorMouse(e, QEvent::MouseMove, b.X - 40, b.Y);
    EXPECT_FALSE(e->GetPressed()) << "off the button it pops up";
    EditorMouse(e, QEvent::MouseButtonRelease, b.X - 40, b.Y, Qt::NoButton);
    EXPECT_TRUE(clicks.empty());
    EditorMouse(e, QEvent::MouseButtonPress, b.X, b.Y);
    EditorMouse(e, QEvent::MouseButtonRelease, b.X, b.Y, Qt::NoButton);
    // Ctrl+Enter, sent with a newline character, raises the ellipsis event as a click does and
    // does not move the cell.
    Key(Qt::Key_Return, Qt::ControlModifier, "\n");
    EXPECT_EQ(clicks, (std::vector<std::string>{"c2", "c2"}));
    EXPECT_EQ(Current(), std::make_pair(2, 2)) << "Ctrl+Enter is no Enter";
    // A double click on the button does nothing.
    MouseAt(Host(e), QEvent::MouseButtonDblClick, QPoint(b.X, b.Y), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 2u);
    // The button's dots.
    TBitmap shot;
    e->PaintTo(shot);
    TRect r = e->ButtonRect();
    // The row of dots is taken 10 pixels below the button's top, clamped to 3 above its bottom:
    // for Top 2 and Bottom 20 that is min(12, 17) = 12.
    int y = std::min(r.Top + 10, r.Bottom - 3);
    // Dots sit at the centre and 3 pixels to its right, with button-face colour between them.
    EXPECT_EQ(shot.GetCanvas().GetPixel(b.X, y), clBlack);
    EXPECT_EQ(shot.GetCanvas().GetPixel(b.X + 3, y), clBlack);
    EXPECT_EQ(shot.GetCanvas().GetPixel(b.X + 1, y), ColorToRGB(clBtnFace));
}

TEST_F(PickList, LetterCaseAndReadOnlyColumns) {
    Edit(4, 1);
    // The caret goes to the end, so "ab" is appended, and the column stores it in upper case.
    Key(Qt::Key_End);
    Type("ab");
    EXPECT_EQ(grid->GetCells(4, 1), "E1AB");
    grid->HideEditor();
    grid->SetModified(false);
    // Modified was reset just above, so this read-only column must reject both typed text and a
    // chosen list item while leaving Modified false.
    grid->GetColumns()[1].SetReadOnly(true);
    TImpGridInplaceEdit* e = Edit(1, 1);
    Type("zz");
    e->DropDown();
    Key(Qt::Key_Down);
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(grid->GetCells(1, 1), "b1");
    EXPECT_FALSE(grid->GetModified());
}
