/*
 * Keeps one installed host that FormatHost returns, falling back to a plain static host when none
 * is set. A host that is destroyed while installed uninstalls itself. Editor text joins lines with
 * CR LF, and the caret offset counts bytes the same way.
 */
#include "engine/FormatHost.h"

namespace {
TFormatHost* installedHost = nullptr;
}  // namespace

TFormatHost::TFormatHost() { LoadBuiltInReservedWords(FResWords.GetHolder()); }

TFormatHost::~TFormatHost() {
    // Stops FormatHost from handing out a destroyed host.
    if (installedHost == this) installedHost = nullptr;
}

std::string TFormatHost::GetEditorText() {
    std::string text;
    for (int i = 0; i < FEditor.GetCount(); ++i) {
        if (i) text += "\r\n";
        text += FEditor[i];
    }
    return text;
}

int64_t TFormatHost::GetCaretOffset() {
    int64_t offset = 0;
    for (int i = 0; i < FCaretLine && i < FEditor.GetCount(); ++i) offset += int64_t(FEditor[i].size()) + 2;
    return offset + FCaretColumn;
}

TFormatHost& FormatHost() {
    if (installedHost) return *installedHost;
    static TFormatHost plain;
    return plain;
}

// The previous host is returned so the caller can restore it.
TFormatHost* SetFormatHost(TFormatHost* host) {
    TFormatHost* old = installedHost;
    installedHost = host;
    return old;
}
