/*
 * Adapts the code editor to TActiveText: its paragraphs, selection and caret. EditorText returns a
 * heap object holding a reference to the editor, so the editor must outlive it.
 */
#include "app/tools/shared/activetext.h"

#include <algorithm>

#include "app/EditCommands.h"
#include "editor/CodeEdit.h"

namespace {

class TEditorText : public TActiveText {
public:
    explicit TEditorText(TCodeEdit& editor) : FEditor(editor) {}

    void GetLines(TStrings& lines) override { lines.Assign(FEditor.GetParagraphStrings()); }
    std::string GetSelText() override { return FEditor.GetSelText(); }
    void SetLines(const TStrings& lines, int caretLine, int caretColumn) override {
        CheckWritable(FEditor);
        std::string text;
        // Lines are joined with CR LF between them and none after the last: "a" and "b" give
        // "a\r\nb".
        for (int i = 0; i < lines.GetCount(); ++i) text += (i ? "\r\n" : "") + lines[i];
        FEditor.ReplaceAllText(text);
        SetCaret(caretLine, caretColumn);
    }
    void SetCaret(int line, int column) override {
        const int64_t count = FEditor.GetParagraphCount();
        if (count == 0) return;
        const int64_t p = std::clamp<int64_t>(line, 0, count - 1);
        const int64_t length = int64_t(FEditor.GetParagraphText(p).size());
        FEditor.SetSelStart(FEditor.GetParagraphStart(p) + std::clamp<int64_t>(column, 0, length));
        FEditor.ScrollInView();
    }

private:
    TCodeEdit& FEditor;
};

}  // namespace

std::unique_ptr<TActiveText> EditorText(TCodeEdit& editor) { return std::make_unique<TEditorText>(editor); }
