#include "components/controls/EntryBox.h"

#include "platform/core/ScopeExit.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"

namespace {

// Control codes that go to the edit box unfiltered: copy, backspace, tab,
// Ctrl+S, paste, cut, undo and Ctrl+Backspace.
bool Bypasses(char key) {
    switch (key) {
        case 3:
        case 8:
        case 9:
        case 19:
        case 22:
        case 24:
        case 26:
        case 127: return true;
        default: return false;
    }
}

// One required check at a time: putting the focus back into a box moves
// it out of the box it had just reached, which must not check in turn.
bool gChecking = false;

}  // namespace

TEntryBox::TEntryBox(TComponent* owner) : TEdit(owner), FPossibleValues(std::make_unique<TStringList>()) {
    FPossibleValues->SetSorted(true);
    FPossibleValues->SetDuplicates(dupIgnore);
}

TEntryBox::~TEntryBox() {
    if (FStatusbar) RemoveFreeNotification(FStatusbar);
}

void TEntryBox::SetNumbersOnly(bool value) {
    FNumbersOnly = value;
    if (value) FAllowedChar = NumberChars;
    else if (FAllowedChar == NumberChars) FAllowedChar = AllChars;
}

void TEntryBox::SetPossibleValues(const TStrings& values) {
    FPossibleValues->Clear();
    for (int i = 0; i < values.GetCount(); ++i) FPossibleValues->Add(values[i]);
}

void TEntryBox::SetStatusbar(TPanel* panel) {
    if (panel == FStatusbar) return;
    if (FStatusbar) RemoveFreeNotification(FStatusbar);
    FStatusbar = panel;
    if (FStatusbar) FreeNotification(FStatusbar);
}

void TEntryBox::Notification(TComponent* component, TOperation operation) {
    TEdit::Notification(component, operation);
    if (operation == opRemove && component == FStatusbar) SetStatusbar(nullptr);
}

// True when the filter refuses S (a character or a typed piece of text).
bool TEntryBox::Filtered(const std::string& s) const {
    if (FAllowedChar.empty() || UpperCase(FAllowedChar) == AllChars) return false;
    // Each character of a typed piece must be allowed; a character beyond
    // ASCII counts as the whole of its bytes.
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (FAllowedChar.find(s.substr(i, n)) == std::string::npos) return true;
        i += n;
    }
    return false;
}

void TEntryBox::KeyPress(char& key) {
    if (key == '\r') {
        key = 0;
        if (!MayLeaveOnEnter()) return;
        if (TForm* form = GetParentForm(this)) PostMessage(form, WM_NEXTDLGCTL, 0, 0);
        return;
    }
    // Escape is the edit box's undo, but filtered like a typed character.
    const bool escape = key == 27;
    if (escape) key = 26;
    else if (Bypasses(key)) return TEdit::KeyPress(key);
    if (key != 0 && Filtered(std::string(1, key))) {
        Beep();
        key = 0;
    }
    TEdit::KeyPress(key);
    if (key == 0) return;
    if (escape) {
        // The edit box takes Escape for nothing of its own.
        Undo();
        key = 0;
        return;
    }
    if (static_cast<unsigned char>(key) >= 32 && key != 127) {
        FTyped = true;
        FTextBeforeTyping = GetText();
    }
}

void TEntryBox::KeyPressText(std::string& text) {
    if (Filtered(text)) {
        Beep();
        text.clear();
        return;
    }
    TEdit::KeyPressText(text);
    if (text.empty()) return;
    FTyped = true;
    FTextBeforeTyping = GetText();
}

void TEntryBox::KeyUp(uint16_t& key, TShiftState shift) {
    TEdit::KeyUp(key, shift);
    // Completion follows typing only: a released arrow, Delete or
    // Backspace leaves the text as the user made it.
    const bool typed = FTyped && GetText() != FTextBeforeTyping;
    FTyped = false;
    if (typed && !GetText().empty() && CompletesAfter(key) && FPossibleValues->GetCount() > 0) Complete();
}

void TEntryBox::Complete() {
    const std::string text = GetText();
    const size_t n = text.size();
    const std::string wanted = LowerCase(text);
    for (int i = 0; i < FPossibleValues->GetCount(); ++i) {
        const std::string& entry = (*FPossibleValues)[i];
        if (LowerCase(entry.substr(0, n)) != wanted) continue;
        if (entry.size() == n && !CompletesToSameLength()) return;
        SetText(entry);
        SetSelStart(int(n));
        SetSelLength(int(entry.size() - n));
        return;
    }
}

void TEntryBox::DoExit() {
    RequiredCheck();
    TEdit::DoExit();
}

void TEntryBox::RequiredCheck() {
    if (gChecking || !FRequired || !GetText().empty() || !GetVisible() || !GetEnabled() || GetReadOnly()) return;
    TForm* form = GetParentForm(this);
    TWinControl* active = form ? form->GetActiveControl() : nullptr;
    // The focus went to another window (or none): the box was not left.
    if (!active || active == this) return;
    if (auto* button = dynamic_cast<TBitBtn*>(active)) {
        const std::string caption = LowerCase(button->GetCaption());
        for (const std::string& exit : ExitCaptions())
            if (caption.find(exit) != std::string::npos) return;
    }
    TValueScope checking(gChecking, true);
    RefuseToLeave(FRequiredTextMsg.empty() ? std::string(RequiredMessage) : FRequiredTextMsg);
}

void TEntryBox::WndProc(TMessage& m) {
    if (m.Msg == CM_ENABLEDCHANGED) {
        // The parent's font first, in the state's colours.
        if (GetParent()) GetFont().Assign(GetParent()->GetFont());
        SetColor(GetEnabled() ? EnabledColor() : clSilver);
        GetFont().SetColor(GetEnabled() ? clWindowText : clGray);
    }
    TEdit::WndProc(m);
}
