#include "app/tools/file_routines/FileCommands.h"

#include <memory>

#include "app/tools/file_routines/CopyDlg.h"
#include "app/tools/file_routines/FileAttr.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/LocaleSettings.h"
#include "platform/ui/FileTypes.h"

namespace {

const char* CaptionOf(TFileOperation operation) {
    switch (operation) {
        case foMove: return "Move";
        case foRename: return "Rename";
        default: return "Copy";
    }
}

}  // namespace

void CopyMoveRenameActiveFile(TFileCommandHost& host, TFileOperation operation) {
    const std::string file = host.ActiveFileOnDisk();
    if (file.empty()) return;
    host.SetLastFile(file);
    const std::string folder = ExtractFilePath(file);
    std::unique_ptr<TFrmCopy> dialog(new TFrmCopy(host.Owner()));
    FrmCopy = dialog.get();
    TScopeExit clear([] { FrmCopy = nullptr; });
    dialog->SetCaption(CaptionOf(operation));
    dialog->SetToIsFolder(operation != foRename);
    // Names keep their letter case: another case names another file here.
    dialog->LblCurrentDir->SetCaption(folder);
    dialog->EdFrom->SetText(ExtractFileName(file));
    if (dialog->ShowModal() == mrCancel) return;
    const std::string from = dialog->EdFrom->GetText(), to = Trim(dialog->EdTo->GetText());
    // Without a destination there is nothing to do; a relative one is read
    // from the file's folder, which the dialog shows.
    if (from.empty() || to.empty()) return;
    const std::string source = folder + from;
    // Steps like "../" are taken, so that the tab and the recent files name
    // the file plainly.
    std::string dest = ExpandFileName(to[0] == '/' ? to : folder + to);
    if (operation != foRename) dest = IncludeTrailingPathDelimiter(dest);

    TFileOperator& op = host.FileOperator();
    TStringList sources, dests;
    sources.Add(source);
    dests.Add(dest);
    // "&From :" names one file, whatever letters its name holds.
    op.SetNamesAreMasks(false);
    op.SetOperation(operation);
    op.SetSourceList(sources);
    op.SetDestList(dests);
    op.Execute();

    if (operation == foCopy) return;
    const std::string moved = operation == foRename ? dest : dest + ExtractFileName(source);
    if (!FileExists(moved) || FileExists(source)) return;
    host.ReplaceRecentFile(file, moved);
    host.SetLastFile(moved);
    // The document is that file still, under its new name: a later save
    // must not bring the old one back.
    if (source == file) host.ActiveFileMoved(moved);
}

void DeleteActiveFile(TFileCommandHost& host) {
    const std::string file = host.ActiveFileOnDisk();
    if (file.empty()) return;
    TFileOperator& op = host.FileOperator();
    TStringList sources;
    sources.Add(file);
    op.SetNamesAreMasks(false);
    op.SetOperation(foDelete);
    op.SetSourceList(sources);
    op.Execute();
}

std::string ThousandsText(int64_t size) {
    std::string digits = IntToStr(size < 0 ? 0 : size), out;
    const char sep = LocaleSettings().ThousandSeparator;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

void ShowActiveFileProperties(TFileCommandHost& host) {
    const std::string file = host.ActiveFileOnDisk();
    if (file.empty() || !FileExists(file)) return;
    host.SetLastFile(file);
    TFileProperties properties;
    if (!ReadFileProperties(file, properties)) return;
    std::unique_ptr<TFileAttrForm> dialog(new TFileAttrForm(host.Owner()));
    FileAttrForm = dialog.get();
    TScopeExit clear([] { FileAttrForm = nullptr; });
    dialog->SetCaption(properties.Name + " Properties");
    const std::string size = host.SizeText(properties.Size), bytes = ThousandsText(properties.Size) + " bytes";
    dialog->Fill(file, properties, FileTypeName(file), size.empty() ? bytes : size + " (" + bytes + ")");
    dialog->FillStatistics(host.ActiveStatistics());
    if (dialog->ShowModal() == mrCancel) return;
    const unsigned bits = dialog->CheckedAttributes();
    if (bits != dialog->GetOldAttributes() && !SetFileAttributes(file, bits))
        MessageDlg("The attributes of " + file + " cannot be changed.", mtError, mbOK);
}
