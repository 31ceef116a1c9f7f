// Edits through the control, the way the program makes them: pastes with
// every break kind, typed tokens, deletions, undo and redo, on a text
// coloured under the random colouring rules. After every step the text is
// compared with a plain string, the attribute records with those a text
// read afresh gets, and what Undo and Redo can do with a plain history of
// whole texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MemoSupport.h"
#include "model/ColourSupport.h"
#include "platform/ui/Clipbrd.h"

TEST(EditRoad, RandomEditsThroughTheControlMatchAPlainTextFreshColoursAndAPlainHistory) {
    std::mt19937 rng(2718);
    const char* pastes[] = {"a\r\nb", "c\rd", "e\nf", "{ x\n}", "(*\r*)", "'s'\r\n", "\n", "\r", "begin\rend"};
    int undos = 0, redos = 0;
    int64_t records = 0;
    for (const TColourSetup& setup : ColourSetups) {
        TColourRules rules(setup);
        TShownMemo w(400, 200, umBackground);
        TParaMemo& m = w.M;
        m.SetWordWrap(setup.Grouped);
        m.SetUndoMaxSpace(1 << 30);
        rules.Apply(m);
        m.ReApplyKeywords();
        m.SetTextBuf("unit a;\r\nbegin\r\nend.");
        m.ClearUndo();
        std::vector<std::string> history{m.GetTextBuf()};
        size_t at = 0;
        std::string model = history[0];
        for (int step = 0; step < 400; ++step) {
            const int64_t n = int64_t(model.size());
            const unsigned kind = rng() % 10;
            if (kind < 2 && at > 0) {
                ASSERT_TRUE(m.CanUndo()) << step;
                m.Undo();
                model = history[--at];
                ++undos;
            } else if (kind < 3 && at + 1 < history.size()) {
                ASSERT_TRUE(m.CanRedo()) << step;
                m.Redo();
                model = history[++at];
                ++redos;
            } else {
                TRandomEdit e = RandomColourEdit(rng, n);
                // Ends inside a break go to its edges, as the selection does.
                if (e.Start > 0 && model[size_t(e.Start - 1)] == '\r') --e.Start;
                int64_t end = std::min(n, e.Start + e.Length);
                if (end > e.Start && end < n && model[size_t(end - 1)] == '\r') ++end;
                m.SetSelStart(e.Start);
                m.SetSelLength(end - e.Start);
                std::string put;
                if (kind < 6) {
                    const std::string text = pastes[rng() % std::size(pastes)];
                    ClipboardSetText(text, teUtf8);
                    m.PasteFromClipboard();
                    put = CrLfBreaks(text);
                } else if (kind < 8 || e.Text.empty()) {
                    if (end == e.Start) continue;
                    m.ClearSelection();
                } else {
                    m.SetSelText(e.Text);
                    put = e.Text;
                }
                model = model.substr(0, size_t(e.Start)) + put + model.substr(size_t(end));
                history.resize(at + 1);
                history.push_back(model);
                ++at;
                ASSERT_EQ(m.GetSelStart(), e.Start + int64_t(put.size())) << step;
            }
            ASSERT_EQ(m.GetTextBuf(), model) << "step " << step;
            ASSERT_EQ(Integrity(m), "") << "step " << step;
            ASSERT_EQ(m.CanUndo(), at > 0) << step;
            ASSERT_EQ(m.CanRedo(), at + 1 < history.size()) << step;
            // The colours once the background is done are those of the
            // same text read afresh.
            ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); })) << step;
            m.Text().CatchUpColours();
            TParaText fresh;
            rules.Apply(fresh);
            fresh.Load(model);
            fresh.CatchUpColours();
            ASSERT_EQ(Dump(m.Paragraphs()), Dump(fresh.Store())) << "step " << step << " text:\n" << model;
            if (step == 399)
                for (int64_t p = 0; p < m.GetParagraphCount(); ++p) records += m.Paragraphs().AttrCount(p);
        }
        // Back to the first text and on to the last, a record at a time.
        const size_t last = history.size() - 1;
        while (m.CanRedo()) m.Redo();
        EXPECT_EQ(m.GetTextBuf(), history[last]);
        for (size_t i = last; i > 0; --i) {
            m.Undo();
            ASSERT_EQ(m.GetTextBuf(), history[i - 1]) << i;
        }
        EXPECT_FALSE(m.CanUndo());
        EXPECT_NO_THROW(m.CheckIntegrity());
        for (int64_t p = 0; p < m.GetParagraphCount(); ++p) records += m.Paragraphs().AttrCount(p);
    }
    EXPECT_GT(records, 0);
    EXPECT_GT(undos, 50);
    EXPECT_GT(redos, 20);
}
