// Every dialog and tool window the program opens, at the default font:
// each label's, button's, check box's and group's text has the room it
// needs where it stands, each list shows its entries whole without a
// sideways scroll, and a read-only field its value, so none is cut; and
// every dialog that waits for an answer gives up on Escape.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "app/MainWindowFixture.h"
#include "components/controls/BtChkBox.h"
#include "components/controls/MSgroupbx.h"
#include "components/controls/scrlist.h"
#include "components/toolbars/ToolbarButtons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowServices.h"
#include "support/KeyPress.h"

namespace {

// A text that does not fit: where it stands, what it says, the pixels it
// needs and those it has.
struct TCut {
    std::string Where;
    std::string Text;
    int Need;
    int Room;
};

std::string Describe(const std::vector<TCut>& cuts) {
    std::string out;
    for (const TCut& c : cuts)
        out += "  " + c.Where + " \"" + c.Text + "\": needs " + std::to_string(c.Need) + ", has " + std::to_string(c.Room) + "\n";
    return out;
}

TSize Extent(TControl& c, const std::string& text) {
    TBitmap probe(1, 1);
    probe.GetCanvas().SetFont(c.GetFont());
    return probe.GetCanvas().TextExtent(StripHotkey(text));
}

// The toolkit's widget that shows a control: its window, or a widget right
// inside it (never one of a child control's).
template <class T>
T* FaceOf(TWinControl& c) {
    auto* host = static_cast<QWidget*>(c.GetHandle());
    if (!host) return nullptr;
    if (auto* face = qobject_cast<T*>(host)) return face;
    return host->template findChild<T*>(QString(), Qt::FindDirectChildrenOnly);
}

// The width a list's entry needs to be read whole: its text, the margins the
// style keeps round it, and its icon.
int EntryNeed(QAbstractItemView& view, const QModelIndex& index) {
    QStyleOptionViewItem o;
    o.initFrom(&view);
    o.widget = &view;
    o.font = view.font();
    const int icon = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    o.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(icon, icon);
    QStyledItemDelegate measure;
    return measure.sizeHint(o, index).width();
}

// A list shows every entry whole in its column, and its columns side by
// side within what it shows, so no entry waits behind a sideways scroll.
void CheckEntries(QAbstractItemView& view, const std::string& where, std::vector<TCut>& cuts) {
    QAbstractItemModel* model = view.model();
    if (!model) return;
    auto* table = qobject_cast<QTreeView*>(&view);
    const int shown = view.viewport()->width();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const std::string text = index.data().toString().toStdString();
            if (text.empty()) continue;
            const int room = table ? table->columnWidth(column) : shown;
            const int need = EntryNeed(view, index);
            if (need > room)
                cuts.push_back(TCut{where + " entry " + std::to_string(row) +
                                        (table ? "." + std::to_string(column) : ""),
                                    text, need, room});
        }
    if (table && model->rowCount() > 0 && table->header()->length() > shown)
        cuts.push_back(TCut{where + " (its columns)", "", table->header()->length(), shown});
}

// A read-only one-line field shows its value from the first character to
// the last, within its frame and the margin the field keeps inside it.
int FieldRoom(QLineEdit& e) {
    QStyleOptionFrame o;
    o.initFrom(&e);
    o.rect = e.rect();
    o.lineWidth = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, &e) : 0;
    o.midLineWidth = 0;
    o.state |= QStyle::State_Sunken;
    const QRect r = e.style()->subElementRect(QStyle::SE_LineEditContents, &o, &e).marginsRemoved(e.textMargins());
    return r.width() - 2 * 2;
}

// The room a control gives its text, by the way each kind draws it.
void Check(TControl& c, const std::string& where, std::vector<TCut>& cuts) {
    auto need = [&](const std::string& text, int extra, int room) {
        if (text.empty()) return;
        const int n = Extent(c, text).cx + extra;
        if (n > room) cuts.push_back(TCut{where, text, n, room});
    };
    auto tall = [&](const std::string& text, int room) {
        if (text.empty()) return;
        const int n = Extent(c, text).cy;
        if (n > room) cuts.push_back(TCut{where + " (height)", text, n, room});
    };
    if (auto* l = dynamic_cast<TLabel*>(&c)) {
        if (l->GetWordWrap()) {
            // Its lines, broken at its width, within its height.
            TBitmap probe(1, 1);
            probe.GetCanvas().SetFont(c.GetFont());
            TRect r = Rect(0, 0, l->GetClientWidth(), 0);
            DrawText(probe.GetCanvas(), StripHotkey(l->GetCaption()), r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            if (r.Width() > l->GetClientWidth()) cuts.push_back(TCut{where, l->GetCaption(), r.Width(), l->GetClientWidth()});
            if (r.Height() > l->GetClientHeight())
                cuts.push_back(TCut{where + " (height)", l->GetCaption(), r.Height(), l->GetClientHeight()});
            return;
        }
        // One line from the left edge.
        need(l->GetCaption(), 0, l->GetClientWidth());
        tall(l->GetCaption(), l->GetClientHeight());
    } else if (auto* b = dynamic_cast<TButton*>(&c)) {
        // The toolkit's push button: its frame and margins, and the glyph
        // beside the text.
        auto* host = static_cast<QWidget*>(b->GetHandle());
        if (!host) return;
        auto* face = qobject_cast<QPushButton*>(host);
        if (!face) face = host->findChild<QPushButton*>();
        if (!face) return;
        const QStyle* s = face->style();
        int extra = s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, face) +
                    2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, face);
        if (!face->icon().isNull()) extra += face->iconSize().width() + 4;
        need(b->GetCaption(), extra, b->GetWidth());
        tall(b->GetCaption(), b->GetHeight() - 4);
    } else if (auto* k = dynamic_cast<TBitCheckBox*>(&c)) {
        // The glyph on one side, the caption from one pixel past it.
        TBitmap& glyph = k->GetUncheckedGlyph();
        const int image = glyph.GetWidth() / std::max(1, k->GetUncheckedNumGlyphs());
        need(k->GetCaption(), image + (k->GetAlignment() == taRightJustify ? 4 + 1 : 1 + 1), k->GetWidth());
        tall(k->GetCaption(), k->GetHeight());
    } else if (auto* g = dynamic_cast<TMSGroupBox*>(&c)) {
        // From 8 pixels in, before the frame's far side.
        need(g->GetCaption(), 8 + 2, g->GetWidth());
    } else if (auto* p = dynamic_cast<TPanel*>(&c)) {
        need(p->GetCaption(), 2 * 2, p->GetWidth());
    } else if (auto* t = dynamic_cast<TToolbarButton*>(&c)) {
        if (t->GetDisplayMode() != dmGlyphOnly) need(t->GetCaption(), 2 * 2, t->GetWidth());
    } else if (auto* l = dynamic_cast<TWidgetControl*>(&c);
               l && (dynamic_cast<TListBox*>(l) || dynamic_cast<TListView*>(l))) {
        if (auto* view = FaceOf<QAbstractItemView>(*l)) CheckEntries(*view, where, cuts);
    } else if (auto* e = dynamic_cast<TEdit*>(&c); e && e->GetReadOnly()) {
        if (auto* face = FaceOf<QLineEdit>(*e)) need(e->GetText(), 0, FieldRoom(*face));
    } else if (auto* m = dynamic_cast<TMemo*>(&c); m && m->GetReadOnly() && !m->GetWordWrap()) {
        // Its lines as they stand, within the frame and the page's margins.
        if (auto* face = FaceOf<QPlainTextEdit>(*m)) {
            const int room = face->viewport()->width() - 2 * int(face->document()->documentMargin());
            for (int i = 0; i < m->GetLines().GetCount(); ++i) need(m->GetLines()[i], 0, room);
        }
    }
}

void Walk(TWinControl& parent, const std::string& path, std::vector<TCut>& cuts) {
    for (int i = 0; i < parent.GetControlCount(); ++i) {
        TControl* c = parent.GetControls(i);
        // Hidden parts are shown in their turn (pages, a panel that takes
        // another's place): all are looked at.
        const std::string name = path + "/" + (c->GetName().empty() ? std::to_string(i) : c->GetName());
        Check(*c, name, cuts);
        if (auto* w = dynamic_cast<TWinControl*>(c)) Walk(*w, name, cuts);
    }
}

// The dialogs and windows as the program opens them, from its menus, with
// a unit (or a project) open.
struct TDialogCase {
    const char* MenuItem;
    const char* Caption;
    bool Project = false;
};

const TDialogCase kDialogs[] = {
    {"mnuNew", "New File"},
    {"mnuConvertComments", "Convert Comments"},
    {"mnuUnitHeader", "Header"},
    {"mnuComment", "Insert Comment"},
    {"mnuFunction", "New Function / Procedure"},
    {"mnuSpecialChar", "Character Map"},
    {"mnuHtmlTags", "HTML Tags"},
    {"mnuHtmlConversion", "HTML Conversion"},
    {"mnuFileCopy", "Copy"},
    {"mnuFileMove", "Move"},
    {"mnuFileRename", "Rename"},
    {"mnuFindFile", "Find Files"},
    {"mnuGrep", "Grep (Search in Files)"},
    {"mnuReleaseCopier", "Copy All Executables"},
    {"mnuProperties", "a.pas Properties"},
    {"mnuFind", "Find"},
    {"mnuReplace", "Repalce"},
    {"mnuMethods", "Method Navigator"},
    {"mnuAsciiChart", "ASCII Chart"},
    {"mnuVersionEditor", "Version Resource Editor"},
    {"mnuAbout", "About"},
    {"mnuResults", "Format Results"},
    {"mnuOptions", "Options"},
    {"mnuCodeTemplate", "Add Code Template"},
    {"mnuFormatCode", "", true},
};

class DialogTexts : public TMainWindowFixture {
protected:
    void SetUp() override {
        TMainWindowFixture::SetUp();
        // The templates a first run has, for the lists that show them.
        Write("data/brisko/Autotext.dci", ReadFileBytes(BRISKO_SOURCE_DIR "/app/data/Autotext.dci"));
        StartShown();
    }
    // Runs the menu item; the form it shows (modal or not) is walked and
    // closed. The form's caption, or empty when none came.
    std::string Open(const std::string& item, std::vector<TCut>& cuts) {
        std::string caption;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TForm* modal = GetModalForm();
            if (!modal || !modal->GetVisible() || modal->GetModalResult() != mrNone) return;
            caption = modal->GetCaption();
            Walk(*modal, caption, cuts);
            modal->SetModalResult(mrCancel);
        });
        poll.start();
        TMenuItem* m = Form->MenuItem(item);
        EXPECT_NE(m, nullptr) << item;
        if (!m) return caption;
        for (TMenuItem* p = m->GetParent(); p; p = p->GetParent())
            if (p->OnClick) p->Click();
        EXPECT_TRUE(m->GetEnabled()) << item;
        // As the command dispatcher does, a command given up is silent.
        try {
            m->Click();
        } catch (const EAbort&) {
        }
        QApplication::processEvents();
        poll.stop();
        if (!caption.empty()) return caption;
        // A window that stays open beside the main window.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* form = dynamic_cast<TForm*>(FindControl(w));
            if (!form || form == Form.get() || !w->isVisible()) continue;
            caption = form->GetCaption();
            Walk(*form, caption, cuts);
            form->Close();
        }
        QApplication::processEvents();
        return caption;
    }
};

// Escape in a dialog that waits for its answer closes it as its Cancel (or
// Close) button would, whatever control has the keyboard.
TEST_F(DialogTexts, EscapeClosesEveryDialogThatWaitsForAnAnswer) {
    const std::string unit =
        Write("a.pas", "unit a;\r\n\r\ninterface\r\n\r\nimplementation\r\n\r\nprocedure P;\r\nbegin\r\nend;\r\n\r\nend.\r\n");
    const std::string project = Write("p.dpr", "program p;\r\n\r\nuses\r\n  a in 'a.pas';\r\n\r\nbegin\r\nend.\r\n");
    Script("* => Cancel");
    std::vector<std::string> stayed;
    int waited = 0;
    for (const TDialogCase& d : kDialogs) {
        Form->OpenFile(d.Project ? project : unit);
        Press(Qt::Key_Right, Qt::ShiftModifier);
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TForm* modal = GetModalForm();
            if (!modal || !modal->GetVisible() || modal->GetModalResult() != mrNone) return;
            // The key goes where the keyboard is: wait (a while) until the
            // dialog has it.
            if (QApplication::activeWindow() != static_cast<QWidget*>(modal->GetHandle()) && ++waited < 400) return;
            waited = 0;
            PressKey(*modal, Qt::Key_Escape, QStringLiteral("\x1b"));
            if (modal->GetModalResult() == mrNone && modal->GetVisible()) {
                stayed.push_back(modal->GetCaption());
                modal->SetModalResult(mrCancel);
            }
        });
        poll.start();
        TMenuItem* m = Form->MenuItem(d.MenuItem);
        ASSERT_NE(m, nullptr) << d.MenuItem;
        for (TMenuItem* p = m->GetParent(); p; p = p->GetParent())
            if (p->OnClick) p->Click();
        try {
            m->Click();
        } catch (const EAbort&) {
        }
        QApplication::processEvents();
        poll.stop();
        // The windows that stay beside the main window are not waited on.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* form = dynamic_cast<TForm*>(FindControl(w));
            if (form && form != Form.get() && w->isVisible()) form->Close();
        }
        QApplication::processEvents();
    }
    std::string list;
    for (const std::string& s : stayed) list += "  " + s + "\n";
    EXPECT_TRUE(stayed.empty()) << "Escape left these open:\n" << list;
}

TEST_F(DialogTexts, EveryTextHasTheRoomItNeeds) {
    const std::string unit =
        Write("a.pas", "unit a;\r\n\r\ninterface\r\n\r\nimplementation\r\n\r\nprocedure P;\r\nbegin\r\nend;\r\n\r\nend.\r\n");
    const std::string project = Write("p.dpr", "program p;\r\n\r\nuses\r\n  a in 'a.pas';\r\n\r\nbegin\r\nend.\r\n");
    Script("* => Cancel");
    for (const TDialogCase& d : kDialogs) {
        Form->OpenFile(d.Project ? project : unit);
        // A selection, for the commands that take one.
        Press(Qt::Key_Right, Qt::ShiftModifier);
        std::vector<TCut> cuts;
        const std::string caption = Open(d.MenuItem, cuts);
        if (*d.Caption) EXPECT_EQ(caption, d.Caption) << d.MenuItem;
        else EXPECT_FALSE(caption.empty()) << d.MenuItem << " opened no window";
        EXPECT_TRUE(cuts.empty()) << d.MenuItem << " (" << caption << "):\n" << Describe(cuts);
    }
}

// Ctrl+J's list of the code templates shows each whole.
TEST_F(DialogTexts, TheCodeTemplatesListShowsItsEntriesWhole) {
    Form->OpenFile(Write("a.pas", "unit a;\r\n"));
    Press(Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(Form->ScrollListBox->GetVisible());
    ASSERT_GT(Form->ScrollListBox->GetItems().GetCount(), 0);
    std::vector<TCut> cuts;
    Walk(*Form, "main window", cuts);
    EXPECT_TRUE(cuts.empty()) << Describe(cuts);
}

// The status bar's panels show their whole texts, the caret's line and
// column with seven digits too.
TEST_F(DialogTexts, StatusBarPanelsShowTheirWholeTexts) {
    std::string text;
    for (int i = 0; i < 1000000; ++i) text += "x\n";
    text += std::string(1000000, 'y');
    Form->OpenFile(Write("long.txt", text));
    Press(Qt::Key_End, Qt::ControlModifier);
    Press(Qt::Key_X, Qt::NoModifier, "x");
    ASSERT_EQ(Form->Stat->GetPanel(1).GetText(), "1000001");
    ASSERT_EQ(Form->Stat->GetPanel(2).GetText(), "1000002");
    ASSERT_EQ(Form->Stat->GetPanel(3).GetText(), "Modified");
    std::vector<TCut> cuts;
    TBitmap probe(1, 1);
    probe.GetCanvas().SetFont(Form->Stat->GetFont());
    for (int i = 0; i + 1 < Form->Stat->GetPanelCount(); ++i) {
        // Within the panel's bevel (its last two pixels part it from the
        // next), three pixels in from a side it stands at.
        TStatusPanel& p = Form->Stat->GetPanel(i);
        const int room = Form->Stat->PanelRect(i).Width() - 2 - 2;
        const int need = probe.GetCanvas().TextWidth(p.GetText()) + (p.GetAlignment() == taCenter ? 0 : 2 * 2);
        if (need > room) cuts.push_back(TCut{"panel " + std::to_string(i), p.GetText(), need, room});
    }
    EXPECT_TRUE(cuts.empty()) << Describe(cuts);
}

}  // namespace
