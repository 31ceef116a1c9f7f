// The system clipboard's text, and the conversion of text between the
// bytes of a document (UTF-8 or Windows-1252) and what the desktop holds.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Graphics.h"

// True when the clipboard offers text.
bool ClipboardHasText();
// The clipboard's text as bytes of Encoding; a character Windows-1252
// cannot hold comes out as "?". Line breaks are left as they are.
std::string ClipboardGetText(TTextEncoding encoding);
// Puts Text, read as bytes of Encoding, on the clipboard.
void ClipboardSetText(std::string_view text, TTextEncoding encoding);

// UTF-8 text as Windows-1252 bytes; false (and Out incomplete) when a
// character has no Windows-1252 byte.
bool Utf8ToWin1252(std::string_view utf8, std::string& out);
// Windows-1252 bytes as UTF-8 text.
std::string Win1252ToUtf8(std::string_view text);
