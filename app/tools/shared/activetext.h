// What the code tools need of the document they work on: its paragraphs
// (the text's logical lines), its selection, a replacement of the whole
// text that one Undo takes back, and the caret. The main window hands its
// active editor over through this; tests hand a fake.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Classes.h"

class TCodeEdit;

class TActiveText {
public:
    virtual ~TActiveText() = default;
    // The paragraphs, one a line.
    virtual void GetLines(TStrings& lines) = 0;
    virtual std::string GetSelText() = 0;
    // Replaces the text by Lines as one edit and puts the caret at the
    // 0-based Line and Column (kept inside the text).
    virtual void SetLines(const TStrings& lines, int caretLine, int caretColumn) = 0;
    // Puts the caret at the 0-based Line and Column (kept inside the text)
    // and shows it.
    virtual void SetCaret(int line, int column) = 0;
};

// The code editor's text.
std::unique_ptr<TActiveText> EditorText(TCodeEdit& editor);
