// What the method navigator keeps and works out, without its window: the
// form placement store (a window's top, left, height and width as one
// registry string; string lists as numbered registry values ended by an
// empty one), the typed-character edit its list hands to its filter box,
// the filter history, and where an entry's position puts the caret.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Classes.h"
#include "platform/core/Registry.h"
#include "platform/core/Types.h"

// The key of the placements (under the current user) and the navigator's
// own key, which holds its filter history.
inline constexpr const char* PlacementKey = "Software\\Borland\\Delphi\\Pelmar";
inline constexpr const char* NavigatorKey = "Software\\Borland\\Delphi\\PelmarMethod Navigator";
// The navigator's name in the placement store, and its history's values.
inline constexpr const char* NavigatorFormName = "MNavExpDlg";
inline constexpr const char* FilterPrefix = "cbFilter";
inline constexpr int FilterHistoryMax = 16;

struct TFormPlacement {
    int Top = 0;
    int Left = 0;
    int Height = 0;
    int Width = 0;
    bool operator==(const TFormPlacement&) const = default;
};

// "Top Left Height Width", decimal, one blank between.
std::string PlacementText(const TFormPlacement& p);
// The four numbers of a stored placement; false when the text is empty or
// is not four numbers with a height and width above 0.
bool ParsePlacement(std::string_view text, TFormPlacement& p);
// The placement pulled onto Area: a size larger than the area shrinks to
// it, and a window reaching outside moves in.
TFormPlacement ClampPlacement(const TFormPlacement& p, const TRect& area);

// The placement stored as FormName + "FormPlacement" under Key; false when
// there is none, or it is not usable.
bool ReadPlacement(const std::string& key, const std::string& formName, TFormPlacement& p);
void WritePlacement(const std::string& key, const std::string& formName, const TFormPlacement& p);

// Prefix + "0", prefix + "1", ... of the open key, up to the first empty
// (or missing, or not textual) value.
void ReadRegStrings(TRegistry& reg, const std::string& prefix, TStrings& list);
// Every non-empty entry as prefix + n, n counting the written entries from
// 0, then prefix + n with an empty string.
void WriteRegStrings(TRegistry& reg, const std::string& prefix, const TStrings& list);

// A typed character applied to an edit box's text and selection (byte
// offsets): Typed replaces the selection and the caret goes after it; a
// backspace ("\b") deletes the selection, or else the character before the
// caret (a whole UTF-8 sequence).
void EditKeyInsert(std::string_view typed, std::string& text, int& selStart, int& selLength);

// Text put first in History (an earlier equal entry goes), the list cut to
// Max entries; an empty text changes nothing.
void PutOnTop(TStrings& history, const std::string& text, int max);

// The entry selected after the list is filtered again: the previous index
// while it is inside the list, else the first (-1 for an empty list).
int KeptIndex(int previous, int count);

// Where the caret goes for a position LocateMethod reported (line and
// column from 1): the navigator two lines up and four columns on, the
// method toolbar at the position itself. Line and column from 0, never
// below 0.
void NavigatorCaret(int line, int column, int& caretLine, int& caretColumn);
void ToolbarCaret(int line, int column, int& caretLine, int& caretColumn);
