#include "app/fmt.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/Program.h"
#include "app/fmt_tabs.h"
#include "engine/hold.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/ui/SingleInstance.h"

uint32_t InstanceFindMessage = 0;
TFrmFmt* FrmFmt = nullptr;

namespace {

const char* const MainCaption = "Zarad Erov Uvovazari";
const char* const SettingsKey = "Software\\Vorn\\Tadrix\\";

// The program's own files in the data folder, each by its name: removing
// the program never deletes by pattern.
const char* const OwnDataFiles[] = {"reswrds.txt", "Autotext.dci", "brisko.INI"};

// True when a parameter asks for formatting from the command line: such a
// run changes no settings.
bool FormatRun() {
    for (int i = 1; i <= ParamCount(); ++i)
        if (SameText(ParamStr(i), "/f")) return true;
    return false;
}

}  // namespace

void InitFmtUnit() {
    InstanceFindMessage = RegisterWindowMessage("Editor: find previous instance");
    if (InstanceFindMessage == 0) throw Exception("Initialization failed");
}

std::string ProgramFullPath() {
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return ProgramFolder() + "brisko";
    return std::string(buf.data(), size_t(n));
}

std::string ProgramFileName() { return ExtractFileName(ProgramFullPath()); }

// ---------------------------------------------------------------- settings

namespace {

enum TSettingKind { skBool, skInt, skString };

struct TSetting {
    const char* Name;
    TSettingKind Kind;
    TVariant Default;
    std::function<TVariant()> Get;
    std::function<void(const TVariant&)> Set;
};

TSetting BoolSetting(const char* name, bool def, bool& field) {
    return {name, skBool, TVariant(def), [&field] { return TVariant(field); },
            [&field](const TVariant& v) { field = v.AsBoolean(); }};
}

TSetting IntSetting(const char* name, int def, int& field) {
    return {name, skInt, TVariant(def), [&field] { return TVariant(field); },
            [&field](const TVariant& v) { field = v.AsInteger(); }};
}

TSetting StringSetting(const char* name, const char* def, std::string& field) {
    return {name, skString, TVariant(def), [&field] { return TVariant(field); },
            [&field](const TVariant& v) { field = v.AsString(); }};
}

// Every value the window keeps under its key; the order of reading and of
// writing is given by the lists below.
std::vector<TSetting> SettingsTable(TFrmFmt& f) {
    TFormatSettings& fs = f.Settings();
    TFmtConfig& c = f.Cfg;
    return {
        IntSetting("Indent", 3, fs.IndentWidth),
        BoolSetting("AutoIndent", true, c.AutoIndent),
        BoolSetting("DisInsertKey", false, c.DisInsertKey),
        BoolSetting("DragnDropEdit", true, c.DragnDropEdit),
        BoolSetting("FTabToSpace", true, c.FTabToSpace),
        StringSetting("MResFontName", "Courier New", c.MResFontName),
        BoolSetting("ShowFilePathOnTab", false, c.ShowFilePathOnTab),
        IntSetting("MaxFileLength", 0, c.MaxFileLength),
        BoolSetting("AutoBack", false, c.AutoBack),
        StringSetting("BMPFileName", "", c.BMPFileName),
        BoolSetting("DocProp", false, c.DocProp),
        {"MethodToolbar", skBool, TVariant(true),
         [&f] {
             TMenuItem* m = f.MenuItem("mnuMethodToolbar");
             return TVariant(m ? m->GetChecked() : true);
         },
         [&f](const TVariant& v) {
             TMenuItem* m = f.MenuItem("mnuMethodToolbar");
             if (m && !v.AsBoolean() && m->GetChecked()) f.ViewMethodToolbarClick(m);
         }},
        {"ReopenFileMax", skInt, TVariant(7), [&c] { return TVariant(c.ReopenFileMax); },
         // Zero or less keeps the recent-files list's own maximum.
         [&c](const TVariant& v) { c.ReopenFileMax = v.AsInteger() > 0 ? v.AsInteger() : 7; }},
        BoolSetting("ShowResults", true, fs.ShowResults),
        IntSetting("ModifyResWords", 0, fs.ModifyResWords),
        BoolSetting("UnixSave", false, c.UnixSave),
        IntSetting("Format Style", 0, fs.FormatStyle),
        BoolSetting("StripBlanks", false, fs.StripBlanks),
        BoolSetting("TidyCmt", false, fs.TidyCmt),
        BoolSetting("TidyDel", true, fs.TidyDel),
        {"OpenDialog", skString, TVariant(""), [&f] { return TVariant(f.OD->GetFilter()); },
         [&f](const TVariant& v) {
             if (!v.AsString().empty()) f.OD->SetFilter(v.AsString());
         }},
        {"SaveDialog", skString, TVariant(""), [&f] { return TVariant(f.SD->GetFilter()); },
         [&f](const TVariant& v) {
             if (!v.AsString().empty()) f.SD->SetFilter(v.AsString());
         }},
        IntSetting("NoLinesBetweenMethods", -1, fs.NoLinesBetweenMethods),
        StringSetting("BorderChar", "-", fs.BorderChar),
        BoolSetting("CodeTemplates", false, f.CodeTemplatesChecked),
        StringSetting("LastFile", "", f.LastFile),
    };
}

const char* const ReadOrder[] = {
    "Indent",       "AutoIndent",  "DisInsertKey",  "DragnDropEdit",  "FTabToSpace",    "MResFontName",
    "ShowFilePathOnTab", "MaxFileLength", "AutoBack", "BMPFileName",  "DocProp",        "MethodToolbar",
    "ReopenFileMax", "ShowResults", "ModifyResWords", "UnixSave",     "Format Style",   "StripBlanks",
    "TidyCmt",      "TidyDel",     "OpenDialog",    "SaveDialog",     "NoLinesBetweenMethods", "BorderChar",
};

const char* const WriteOrder[] = {
    "OpenDialog",  "SaveDialog",   "CodeTemplates", "MethodToolbar", "ShowFilePathOnTab", "MaxFileLength",
    "Indent",      "TidyCmt",      "TidyDel",       "NoLinesBetweenMethods", "BorderChar", "AutoIndent",
    "DisInsertKey", "DragnDropEdit", "DocProp",     "FTabToSpace",   "MResFontName",      "Format Style",
    "StripBlanks", "AutoBack",     "BMPFileName",   "ReopenFileMax", "ShowResults",       "ModifyResWords",
    "UnixSave",    "LastFile",
};

// A stored value as the setting's kind; a value of another kind (a damaged
// or hand-edited store) gives the default instead of stopping the start.
TVariant AsKind(const TVariant& v, TSettingKind kind, const TVariant& def) {
    switch (kind) {
        case skBool:
            if (v.VarType() == varInteger || v.VarType() == varBoolean) return TVariant(v.AsBoolean());
            return def;
        case skInt: {
            if (v.VarType() == varInteger) return v;
            int n = 0;
            if (v.VarType() == varString && TryStrToInt(Trim(v.AsString()), n)) return TVariant(n);
            return def;
        }
        case skString:
            if (v.VarType() == varString || v.VarType() == varInteger) return TVariant(v.AsString());
            return def;
    }
    return def;
}

int ReadInt(TRegistryEnhanced& reg, const char* name, int def) {
    return AsKind(reg.ReadValueDef(name, TVariant(def)), skInt, TVariant(def)).AsInteger();
}

}  // namespace

void TFrmFmt::ReadSettings(bool& setupWasTrue) {
    Reg->SetKey(SettingsKey);
    Reg->SetRootKey(hkCurrentUser);
    int width = ReadInt(*Reg, "Width", 0);
    int height = ReadInt(*Reg, "Height", 0);
    setupWasTrue = AsKind(Reg->ReadValueDef("Setup", TVariant(true)), skBool, TVariant(true)).AsBoolean();
    if (!FormatRun()) Reg->WriteValue("Setup", TVariant(false));
    std::vector<TSetting> table = SettingsTable(*this);
    for (const char* name : ReadOrder)
        for (TSetting& s : table)
            if (std::string(s.Name) == name) s.Set(AsKind(Reg->ReadValueDef(name, s.Default), s.Kind, s.Default));
    if (width > 100 && height > 100) {
        int top = ReadInt(*Reg, "Top", 0);
        int left = ReadInt(*Reg, "Left", 0);
        SetBounds(left, top, width, height);
    }
    TVariant bg = Reg->ReadValue("bg");
    BackgroundText = bg.VarType() == varInteger ? bg.AsString() : std::string();
}

void TFrmFmt::WriteSettings() {
    Reg->SetKey(SettingsKey);
    Reg->SetRootKey(hkCurrentUser);
    std::vector<TSetting> table = SettingsTable(*this);
    for (const char* name : WriteOrder)
        for (TSetting& s : table)
            if (std::string(s.Name) == name) Reg->WriteValue(name, s.Get());
    // A minimized window keeps the size, place and caret an earlier run
    // wrote.
    if (GetWindowState() != wsMinimized) {
        Reg->WriteValue("Width", TVariant(GetWidth()));
        Reg->WriteValue("Height", TVariant(GetHeight()));
        Reg->WriteValue("Top", TVariant(GetTop()));
        Reg->WriteValue("Left", TVariant(GetLeft()));
        Reg->WriteValue("LineNo", TVariant(CaretLine));
        Reg->WriteValue("LinePos", TVariant(CaretColumn));
    }
}

// ---------------------------------------------------------------- creation

TFrmFmt::TFrmFmt(TComponent* owner) : TForm(owner) {
    FrmFmt = this;
    SetMainForm(this);
    try {
        MakeComponents();
        BuildMenus();
        FormCreate();
    } catch (...) {
        if (FrmFmt == this) FrmFmt = nullptr;
        throw;
    }
}

TFrmFmt::~TFrmFmt() {
    FormDestroy();
    if (FrmFmt == this) FrmFmt = nullptr;
}

void TFrmFmt::MakeComponents() {
    SetName("FrmFmt");
    SetCaption(MainCaption);
    SetBounds(GetLeft(), GetTop(), 640, 434);
    GetFont().SetName("MS Sans Serif");

    Stat = new TStatusBar(this);
    Stat->SetName("Stat");
    Stat->SetParent(this);
    const int widths[] = {265, 50, 50, 80, 80, 50, 50};
    for (int i = 0; i < 7; ++i) {
        TStatusPanel& p = Stat->AddPanel();
        p.SetWidth(widths[i]);
        if (i >= 1 && i <= 4) p.SetAlignment(taCenter);
    }
    Prog = new TProgressBar(this);
    Prog->SetName("Prog");
    Prog->SetParent(Stat);
    Prog->SetBounds(4, 3, 254, 13);
    Prog->SetMin(0);
    Prog->SetMax(100);
    Prog->SetStep(1);
    Prog->SetVisible(false);

    PgeCtrl = new TPageControl(this);
    PgeCtrl->SetName("PgeCtrl");
    PgeCtrl->SetParent(this);
    SetAlign(PgeCtrl, alClient);
    PgeCtrl->OnChange = [this](TObject*) { ActiveSheetChanged(); };

    MainMenu1 = new TMainMenu(this);
    PopupMenu1 = new TPopupMenu(this);
    PrintDialog = new TPrintDialog(this);
    FontDialog1 = new TFontDialog(this);
    ColorDialog1 = new TColorDialog(this);
    Reg = new TRegistryEnhanced(this);
    OD = new TOpenDialog(this);
    SD = new TSaveDialog(this);
    Brk = new TBrkApart(this);
    Brk->SetAllowEmptyString(true);
    ResWords().SetRightMargin(132);
    AppEvents = new TApplicationEvents(this);

    OnShow = [this](TObject* s) { FormShow(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    SetFormatHost(this);
}

void TFrmFmt::FormCreate() {
    if (ParamCount() >= 1 && ParamStr(1) == "/U") {
        DoUninstall();
        throw EHalt{0};
    }
    TemplateNames = std::make_unique<TStringList>();
    ResultsPrepared = false;
    HtmlTagsOpen = false;
    FindFilesOpen = false;
    Cfg.UnixSave = false;
    try {
        WriteReservedWordFileIfMissing();
    } catch (const std::exception& e) {
        // The built-in words still serve; the file comes back next time.
        std::fprintf(stderr, "brisko: %s\n", e.what());
    }
    SetAcceptFiles(true);
    OnDropFiles = [this](TObject* s, const std::vector<std::string>& files) { DropFiles(s, files); };
    bool setup = false;
    ReadSettings(setup);
    LastFile.clear();
    MethodList = std::make_unique<TMethodList>();
    if (setup && !FormatRun()) RegisterShellEntries();
    FormatAndExit = false;
}

void TFrmFmt::FormShow(TObject*) {
    if (!FormatAndExit) return;
    GetApplication().ProcessMessages();
    ExitCode = FormatActiveAndSave() ? 0 : 3;
    GetApplication().Terminate();
}

void TFrmFmt::FormActivate(TObject*) {
    AppEvents->OnHint = [this](TObject* s) { ShowHint(s); };
}

void TFrmFmt::ShowHint(TObject*) {
    if (Stat->GetPanelCount() > 0) Stat->GetPanel(0).SetText(GetApplicationHint());
}

void TFrmFmt::FormCloseQuery(TObject*, bool& canClose) {
    // Cancel in any prompt keeps the window open.
    try {
        AskSaveAll();
        canClose = true;
    } catch (const EAbort&) {
        canClose = false;
    }
}

void TFrmFmt::FormClose(TObject*, TCloseAction&) {
    TemplateNames.reset();
    MethodList.reset();
    AppEvents->OnActivate = nullptr;
    AppEvents->OnHint = nullptr;
    WriteSettings();
}

void TFrmFmt::FormDestroy() {
    if (AppEvents) {
        AppEvents->OnActivate = nullptr;
        AppEvents->OnHint = nullptr;
    }
}

// ---------------------------------------------------------------- progress and status for the formatter

void TFrmFmt::ProgressShow(int64_t max) {
    Prog->SetMax(int(std::clamp<int64_t>(max, 1, INT_MAX)));
    Prog->SetPosition(0);
    Prog->SetVisible(true);
    Prog->Update();
}

void TFrmFmt::ProgressPosition(int64_t position) {
    Prog->SetPosition(int(std::clamp<int64_t>(position, 0, Prog->GetMax())));
    Prog->Update();
}

void TFrmFmt::ProgressHide() { Prog->SetVisible(false); }

void TFrmFmt::SetStatusText(const std::string& text) {
    Stat->GetPanel(0).SetText(text);
    Stat->Update();
}

// ---------------------------------------------------------------- shell entries and removal

void TFrmFmt::RegisterShellEntries() {
    const std::string exe = ProgramFullPath();
    const std::string quoted = "\"" + exe + "\"";
    const std::string name = ProgramFileName();
    auto write = [](HKEY root, const std::string& key, const std::vector<std::pair<std::string, std::string>>& values) {
        try {
            TRegistry r;
            r.SetRootKey(root);
            if (!r.OpenKey(key, true)) return;
            for (auto& [valueName, value] : values) r.WriteString(valueName, value);
            r.CloseKey();
        } catch (const std::exception&) {
            // Registration is a convenience; a failure is not reported.
        }
    };
    for (const char* kind : {"delphiunit", "delphiproject", "delphiform"})
        write(HKEY_CLASSES_ROOT, std::string("\\") + kind + "\\shell\\Edit\\command\\", {{"", quoted + " \"%1\""}});
    write(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + name + "\\",
          {{"", quoted}, {"Path", ProgramFolder()}});
    write(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name + "\\",
          {{"DisplayName", MainCaption}, {"UninstallString", quoted + " /U"}});
}

void TFrmFmt::DoUninstall() {
    if (MessageDlg("Are you sure you want to remove\rZarad Erov Uvovazari?", mtConfirmation, mbYesNo) == mrNo) return;
    const std::string name = ProgramFileName();
    auto remove = [](HKEY root, const std::string& parent, const std::string& key) {
        try {
            TRegistry r;
            r.SetRootKey(root);
            if (r.OpenKey(parent, false)) r.DeleteKey(key);
            r.CloseKey();
        } catch (const std::exception&) {
        }
    };
    remove(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", name);
    remove(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths", name);
    for (const char* kind : {"delphiunit", "delphiproject", "delphiform"})
        remove(HKEY_CLASSES_ROOT, std::string("\\") + kind + "\\shell", "Edit");
    remove(HKEY_CURRENT_USER, "\\Software\\Vorn\\Tadrix", "MRU Items");
    remove(HKEY_CURRENT_USER, "\\Software\\Vorn", "Tadrix");
    // The program's own files, each by name; never the program itself and
    // never a file of the IDE's.
    const std::string folder = DataFolder();
    for (const char* file : OwnDataFiles)
        if (FileExists(folder + file)) DeleteFile(folder + file);
    ::rmdir(ExcludeTrailingPathDelimiter(folder).c_str());  // only when it is empty now
}

// ---------------------------------------------------------------- messages from other instances

void TFrmFmt::WndProc(TMessage& message) {
    if (message.Msg == WM_RESTOREINSTANCE) {
        WMRestoreInstance();
        return;
    }
    TForm::WndProc(message);
}

void TFrmFmt::DefaultHandler(TMessage& message) {
    if (message.Msg == InstanceFindMessage && InstanceFindMessage != 0) {
        message.Result = InstanceReply;
        return;
    }
    if (message.Msg == WM_OPENFILEATOM) {
        std::string name = GlobalGetAtomName(ATOM(message.WParam & 0xFFFF));
        if (size_t nul = name.find('\0'); nul != std::string::npos) name.resize(nul);
        WMRestoreInstance();
        try {
            OpenFile(name);
        } catch (const std::exception& e) {
            throw Exception("Error opening " + name + " - " + e.what());
        }
        return;
    }
    TForm::DefaultHandler(message);
}

void TFrmFmt::WMRestoreInstance() {
    if (IsApplicationIconic()) RestoreApplication();
    else SetVisible(true);
}
