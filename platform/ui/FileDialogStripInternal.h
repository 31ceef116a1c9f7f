// How the open and save dialogs carry a strip (platform/ui/FileDialogStrip.h).
// Only the layer's own .cpp files include this.
#pragma once

#include <string>

class QFileDialog;
class TFileDialogStrip;

namespace file_dialog_strip {

// Puts Strip (when there is one) below Dialog's own controls (no dialog: a
// dialog that answers from a script) and tells it that it was shown in
// Folder; it hears that the dialog closed when this object goes.
class TAttachment {
public:
    TAttachment(QFileDialog* dialog, TFileDialogStrip* strip, const std::string& folder);
    ~TAttachment();
    TAttachment(const TAttachment&) = delete;
    TAttachment& operator=(const TAttachment&) = delete;

private:
    TFileDialogStrip* FStrip;
};

}  // namespace file_dialog_strip
