#include "app/Program.h"

#include <climits>
#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "app/FormatRun.h"
#include "app/TestHooks.h"
#include "app/fmt.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Help.h"
#include "platform/ui/SingleInstance.h"

namespace {

std::string helpFile;

// Exit statuses.
constexpr int ExitHandOffFailed = 1;

// Hands the running instance the file this start names: restore it, then
// open the file there at the line and column given. Options stay here.
int HandOff(TInstanceChannel& channel, const TCommandLine& cl) {
    channel.Post(WM_RESTOREINSTANCE);
    if (cl.Empty()) return 0;
    // Removing the settings is this start's own command, never a file to
    // open there; and the running program writes its settings back when it
    // closes.
    if (cl.Uninstall()) {
        std::fprintf(stderr, "brisko: the program is running; close it before removing its settings with /U\n");
        return ExitHandOffFailed;
    }
    // The first named file that exists, as a start opens it; else the first
    // name, so that the running instance says why it cannot open it.
    std::string name = !cl.Files.empty() ? cl.Files.front() : !cl.Missing.empty() ? HandOffName(cl.Missing.front()) : "";
    if (name.empty()) return 0;  // only options: the window is shown
    if (name.size() >= PATH_MAX) {
        std::fprintf(stderr, "brisko: a name of %zu characters is longer than a file name can be; not handed to the "
                             "running instance\n", name.size());
        return ExitHandOffFailed;
    }
    intptr_t result = 0;
    if (!channel.Send(WM_OPENFILEATOM, HandOffPayload(name, cl.Line, cl.Column), result)) {
        std::fprintf(stderr, "brisko: could not hand %s to the running instance: %s\n", name.c_str(),
                     channel.GetWhy().c_str());
        return ExitHandOffFailed;
    }
    return 0;
}

}  // namespace

const std::string& ApplicationHelpFile() { return helpFile; }

const char* NotAFileReason(const std::string& name) {
    return DirectoryExists(name) ? "is a folder, not a file" : "does not exist";
}

int RunProgram(const std::vector<std::string>& params) {
    // A run that formats a file from the command line does its work without
    // a window and leaves a running instance alone.
    if (IsFormatRun(params)) return RunFormatFromCommandLine(params);
    try {
        InitFmtUnit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brisko: %s\n", e.what());
        return 1;
    }
    if (!InstallTestAnswers()) return 1;
    if (!DialogScriptActive()) InstallDialogs();

    // Read once: the window is handed what it says.
    const TCommandLine commandLine(params);

    std::string refusal;
    const std::string socketFile = TInstanceChannel::DefaultSocketFile("TFrmFmt", &refusal);
    TInstanceChannel channel(socketFile, refusal);
    switch (channel.Start(InstanceFindMessage)) {
        case TInstanceChannel::isOtherRunning: return HandOff(channel, commandLine);
        case TInstanceChannel::isUnavailable:
            std::fprintf(stderr, "brisko: %s; starting without finding other instances\n", channel.GetWhy().c_str());
            break;
        default: break;
    }

    GetApplication().Initialize();
    GetApplication().SetTitle("Zarad Erov Uvovazari");
    helpFile = "Brisko.hlp";
    // The help window reads the collection compiled from this name beside
    // the program.
    SetHelpFile(ProgramFolder() + helpFile);

    std::unique_ptr<TFrmFmt> form;
    try {
        form = std::make_unique<TFrmFmt>(nullptr, commandLine);
    } catch (const EHalt& halt) {
        return halt.ExitCode;
    }
    channel.SetTarget(form.get());

    // A settings store found damaged (and moved aside) or unreadable while
    // the window read its settings: the user hears of it, not only standard
    // error.
    const std::string storeReport = RegistryStore::TakeDamageReport();
    if (!storeReport.empty()) MessageDlg(storeReport, mtWarning, mbOK);

    // The command line; a named file that does not exist is skipped and
    // reported.
    const TCommandLine& cl = commandLine;
    TStringList startFiles;
    for (const std::string& name : cl.Files) startFiles.Add(name);
    int startLine = cl.Line;
    int startColumn = cl.Column;
    for (const std::string& name : cl.Missing)
        std::fprintf(stderr, "brisko: %s %s\n", name.c_str(), NotAFileReason(name));

    if (startFiles.GetCount() == 0) {
        form->Reg->SetKey(FmtSettingsKey);
        form->Reg->SetRootKey(hkCurrentUser);
        TVariant last = form->Reg->ReadValue("LastFile");
        form->LastFile = last.VarType() == varString ? last.AsString() : std::string();
        TVariant line = form->Reg->ReadValue("LineNo");
        TVariant column = form->Reg->ReadValue("LinePos");
        startLine = line.VarType() == varInteger ? line.AsInteger() : 0;
        startColumn = column.VarType() == varInteger ? column.AsInteger() : 0;
        if (FileExists(form->LastFile)) startFiles.Add(form->LastFile);
        form->LastFile.clear();
    }

    if (startFiles.GetCount() > 0) {
        for (int i = 0; i < startFiles.GetCount(); ++i) SafeCall([&] { form->OpenFile(startFiles[i]); });
        PlaceStartCaret(*form, startLine, startColumn);
    }
    if (form->PgeCtrl->GetPageCount() == 0) form->NewTab("Untitled.txt");

    // Files changed by another program are offered for reloading whenever
    // the program becomes active again.
    TFrmFmt* f = form.get();
    form->AppEvents->OnActivate = [f](TObject* sender) { SafeCall([&] { f->CheckFilesChanged(sender); }); };

    InstallTestControl(*form);
    form->Show();
    if (!GetApplication().GetTerminated()) {
        TestControlReady();
        GetApplication().Run();
    }
    WriteTestState(*form);
    channel.SetTarget(nullptr);
    ResetHelp();
    form.reset();
    return 0;
}
