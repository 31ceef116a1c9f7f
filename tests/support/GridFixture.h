// A grid of kind G on a shown form, with the focus, and toolkit key and
// mouse events delivered as the toolkit would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"

template <class G>
class GridFixture : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(100, 100, 460, 330);
        grid = new G(&form);
        grid->SetParent(&form);
        grid->SetBounds(10, 10, 400, 220);
        other = new TEdit(&form);
        other->SetParent(&form);
        other->SetBounds(10, 260, 100, 22);
        form.Show();
        grid->SetFocus();
        QApplication::processEvents();
    }

    // Cols x Rows cells named by column letter and row number ("b2").
    void Fill(int cols, int rows) {
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) grid->SetCells(c, r, Name(c, r));
    }
    static std::string Name(int c, int r) { return std::string(1, char('a' + c)) + std::to_string(r); }
    std::vector<std::string> Column(int c) {
        std::vector<std::string> v;
        for (int r = 0; r < grid->GetRowCount(); ++r) v.push_back(grid->GetCells(c, r));
        return v;
    }
    std::pair<int, int> Current() { return {grid->GetCol(), grid->GetRow()}; }

    QWidget* Widget() { return static_cast<QWidget*>(grid->GetHandle()); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &press);
    }
    void Type(const std::string& s) {
        for (char ch : s) Key(0, Qt::NoModifier, QString(QChar(ch)));
    }
    // A mouse event at a client point of a control's window (a grid's
    // client area starts inside its 2-pixel edge).
    static void MouseAt(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                        Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (type == QEvent::MouseMove) button = Qt::NoButton;
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, mods);
        QApplication::sendEvent(w, &e);
    }
    void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        MouseAt(Widget(), QEvent::MouseButtonPress, QPoint(x + 2, y + 2), b, b, mods);
    }
    void Move(int x, int y, Qt::MouseButtons held = Qt::LeftButton) {
        MouseAt(Widget(), QEvent::MouseMove, QPoint(x + 2, y + 2), Qt::NoButton, held);
    }
    void Release(int x, int y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        MouseAt(Widget(), QEvent::MouseButtonRelease, QPoint(x + 2, y + 2), b, Qt::NoButton, mods);
    }
    void ClickCell(int col, int row, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        TRect r = grid->CellRect(col, row);
        Press(r.Left + 4, r.Top + 4, b, mods);
        Release(r.Left + 4, r.Top + 4, b, mods);
    }
    // What the grid shows now.
    TColor Pixel(TBitmap& shot, int x, int y) { return shot.GetCanvas().GetPixel(x, y); }
    void Shot(TBitmap& b) { grid->PaintTo(b); }
    // Whether any pixel of R is darker than mid grey (text was drawn there).
    static bool HasInk(TBitmap& shot, const TRect& r) {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                TColor c = shot.GetCanvas().GetPixel(x, y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100) return true;
            }
        return false;
    }

    TForm form{nullptr};
    G* grid = nullptr;
    TEdit* other = nullptr;
};
