#include "app/result.h"

#include <algorithm>
#include <cstdlib>

#include "app/Workspace.h"
#include "app/tools/shared/DialogParts.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Process.h"
#include "platform/ui/Notifier.h"
#include "platform/ui/ScreenArea.h"

TFrmResults* FrmResults = nullptr;

// One compiler run: the child, what it wrote so far, and the watcher of its
// output. The watcher goes before the child, so the pipe is never watched
// once it is closed.
struct TFrmResults::TRun {
    TProcess Process;
    std::string Output;
    std::function<void(int)> OnDone;
    std::unique_ptr<TReadNotifier> Notifier;
};

bool ResultLineNumber(const std::string& item, int& line) {
    std::string text;
    if (Pos("Possible error on", item) > 0) {
        text = Copy(item, 24, 34);
    } else {
        int64_t open = Pos("(", item);
        int64_t close = open > 0 ? PosEx(")", item, open + 1) : 0;
        if (close == 0) return false;
        text = Copy(item, open + 1, close - open - 1);
    }
    line = StrToIntDef(Trim(text), 0);
    return true;
}

std::string ResultFileName(const TStrings& items, int index, const std::string& folder) {
    if (index < 0 || index >= items.GetCount()) return std::string();
    const std::string& item = items[index];
    std::string name;
    if (Pos("Possible error on", item) > 0) {
        // A run reports each file's messages before its " completed".
        const std::string completed = " completed";
        for (int i = index + 1; i < items.GetCount() && name.empty(); ++i)
            if (EndsStr(completed, items[i])) name = items[i].substr(0, items[i].size() - completed.size());
    } else {
        const size_t open = item.find('(');
        if (open != std::string::npos) name = Trim(item.substr(0, open));
    }
    if (name.empty() || (name[0] != '/' && folder.empty())) return std::string();
    name = ExpandFileName(name[0] == '/' ? name : IncludeTrailingPathDelimiter(folder) + name);
    return FileExists(name) ? name : std::string();
}

TRect ResultsPlace(TSize size, const TRect& main, const TRect& area, const TRect& view, const TRect& keep) {
    const int width = std::clamp(size.cx, 0, std::max(area.Width(), 0));
    int height = std::clamp(size.cy, 0, std::max(area.Height(), 0));
    auto free = [&](const TRect& r) { return keep.IsEmpty() || IntersectRect(r, keep).IsEmpty(); };
    auto inArea = [&](const TRect& r) {
        return r.Left >= area.Left && r.Right <= area.Right && r.Top >= area.Top && r.Bottom <= area.Bottom;
    };
    // Beside, level with the main window's top as far as the area lets it.
    const int besideTop = std::clamp(main.Top, area.Top, area.Bottom - height);
    for (const int left : {main.Right, main.Left - width}) {
        const TRect beside = Bounds(left, besideTop, width, height);
        if (inArea(beside) && free(beside)) return beside;
    }
    // Under the main window or over it, at its right end.
    const int left = std::clamp(main.Right - width, area.Left, area.Right - width);
    for (const int top : {main.Bottom, main.Top - height}) {
        const TRect r = Bounds(left, top, width, height);
        if (inArea(r) && free(r)) return r;
    }
    // The room beside, under or over the main window, where the window
    // still shows a few messages and its buttons made smaller: the largest.
    // It covers nothing of the text there.
    const int right = area.Right - main.Right, leftRoom = main.Left - area.Left;
    const int under = area.Bottom - main.Bottom, over = main.Top - area.Top;
    const TRect rooms[] = {
        Bounds(main.Right, besideTop, std::min(width, right), height),
        Bounds(main.Left - std::min(width, leftRoom), besideTop, std::min(width, leftRoom), height),
        Bounds(left, main.Bottom, width, std::min(height, under)),
        Bounds(left, main.Top - std::min(height, over), width, std::min(height, over)),
    };
    const TRect* best = nullptr;
    for (const TRect& r : rooms) {
        if (r.Width() < MinResultsFrame.cx || r.Height() < MinResultsFrame.cy || !inArea(r) || !free(r)) continue;
        if (!best || int64_t(r.Width()) * r.Height() > int64_t(best->Width()) * best->Height()) best = &r;
    }
    if (best) return *best;
    // Over the text, at its right end, in the half of it away from the
    // caret's line, so that the line and those around it stay in sight:
    // along its bottom when the line is in the upper half (or there is
    // none), along its top when it is in the lower half; made shorter, down
    // to a few messages and the buttons, to end short of the line.
    const TRect text = view.IsEmpty() ? main : view;
    const int textLeft = std::clamp(text.Right - width, area.Left, area.Right - width);
    const bool lineLow = !keep.IsEmpty() && keep.Top + keep.Bottom > text.Top + text.Bottom;
    const int room = keep.IsEmpty() ? height : lineLow ? keep.Top - text.Top : text.Bottom - keep.Bottom;
    const int h = std::min(height, room);
    if (h >= std::min(height, MinResultsFrame.cy)) {
        const int top = lineLow ? text.Top : text.Bottom - h;
        const TRect r = Bounds(textLeft, std::clamp(top, area.Top, area.Bottom - h), width, h);
        if (free(r)) return r;
    }
    // A view too short for that: right above the line, or under it, as tall
    // as the room there lets it be.
    const int above = keep.Top - area.Top;
    const int below = area.Bottom - keep.Bottom;
    if (height <= above) return Bounds(textLeft, keep.Top - height, width, height);
    if (height <= below) return Bounds(textLeft, keep.Bottom, width, height);
    if (above >= below) return Bounds(textLeft, area.Top, width, std::max(above, 0));
    return Bounds(textLeft, keep.Bottom, width, std::max(below, 0));
}

TFrmResults::TFrmResults(TComponent* owner, TActiveDocument* active, TDocuments* documents)
    : TForm(owner), FActive(active), FDocuments(documents) {
    SetName("FrmResults");
    SetCaption("Format Results");
    // It shows beside the text, above the main window (never hidden behind
    // it): the keys typed next are the text's.
    SetActivateOnShow(false);
    if (auto* main = dynamic_cast<TForm*>(owner)) SetPopupParent(main);
    const TRect r = ScreenCentredBounds(435, 300);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    Pan = new TPanel(this);
    Pan->SetName("Pan");
    Pan->SetParent(this);
    Pan->SetHeight(41);
    SetAlign(Pan, alBottom);

    FmRes = new TListBox(this);
    FmRes->SetName("FmRes");
    FmRes->SetParent(this);
    FmRes->GetFont().SetName("Courier New");
    FmRes->GetFont().SetHeight(-13);
    FmRes->GetFont().SetColor(clNavy);
    SetAlign(FmRes, alClient);

    // The buttons' panel stays in the middle of the bottom panel.
    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(Pan);
    Panel1->SetBounds(0, 0, 170, 41);
    BitBtnw1 = new TButton(this);
    BitBtnw1->SetName("BitBtnw1");
    BitBtnw1->SetParent(Panel1);
    BitBtnw1->SetCaption("C&lear");
    BitBtnw1->SetBounds(5, 8, 75, 25);
    BtnClose = new TButton(this);
    BtnClose->SetName("BtnClose");
    BtnClose->SetParent(Panel1);
    BtnClose->SetCaption("&Close");
    // Escape closes the window.
    BtnClose->SetCancel(true);
    BtnClose->SetBounds(90, 8, 75, 25);

    FmRes->OnDblClick = [this](TObject* s) { FmResDblClick(s); };
    OpenRowsOnEnter(*FmRes);
    BitBtnw1->OnClick = [this](TObject* s) { BitBtnw1Click(s); };
    BtnClose->OnClick = [this](TObject* s) { BtnCloseClick(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    FEndTimer = new TTimer(this);
    FEndTimer->SetEnabled(false);
    FEndTimer->SetInterval(10);
    FEndTimer->OnTimer = [this](TObject*) {
        if (FRun && !FRun->Process.Running()) RunEnded();
    };
    Realign();
    FormResize(this);
    ShowList(nullptr);
}

TFrmResults::~TFrmResults() {
    FEndTimer->SetEnabled(false);
    FRun.reset();
    FList->OnChange = nullptr;
    if (FrmResults == this) FrmResults = nullptr;
}

void TFrmResults::ShowList(TResultsList* list) {
    FList->OnChange = nullptr;
    FList = list ? list : &FOwnList;
    FList->OnChange = [this](TResultsList::TChange change) { ListChanged(change); };
    ListChanged(TResultsList::rcReplaced);
}

void TFrmResults::ListChanged(TResultsList::TChange change) {
    TStringList& items = FmRes->GetItems();
    switch (change) {
        case TResultsList::rcAdded: items.Add(FList->Lines()[FList->GetCount() - 1]); break;
        case TResultsList::rcReplaced: items.Assign(FList->Lines()); break;
        case TResultsList::rcRefresh: FmRes->Update(); break;
    }
}

TSize TFrmResults::FrameSize() const {
    const TRect e = GetFrameExtents();
    return TSize{GetWidth() + e.Left + e.Right, GetHeight() + e.Top + e.Bottom};
}

void TFrmResults::PlaceFrame(const TRect& frame) {
    if (!FPlaced) FWanted = FrameSize();
    const TRect e = GetFrameExtents();
    SetBounds(frame.Left + e.Left, frame.Top + e.Top, frame.Width() - e.Left - e.Right,
              frame.Height() - e.Top - e.Bottom);
    FPlaced = true;
}

bool TFrmResults::PlacedByUser() const {
    // While a window manager has yet to answer the program's last placing,
    // the window may stand where it was before it: on a busy desktop that
    // is no move of the user's. (A window only shown or raised again keeps
    // its place meanwhile: a move the user made before still shows.)
    if (!FPlaced || !GetBoundsAnswered()) return false;
    // Measured from where the desktop put it in answer. The desktop may
    // still shift or size the window a little as it frames it: to fit its
    // real frame (where the program had to guess it) into the work area,
    // or (where it cannot say when it has answered) answering a placing
    // that crossed its framing. That is never more than the frame's own
    // width on each axis; a place the user gives it by dragging or sizing
    // it is further off. The window is measured where the window system
    // has it: the toolkit's own idea of its place can lag behind while the
    // desktop frames it again.
    const TRect e = GetFrameExtents();
    const int slackX = std::max(e.Left + e.Right, 2), slackY = std::max(e.Top + e.Bottom, 2);
    const TRect p = GetAnsweredBounds();
    const TRect now = GetScreenBounds();
    return std::abs(now.Left - p.Left) > slackX || std::abs(now.Top - p.Top) > slackY ||
           std::abs(now.Width() - p.Width()) > slackX || std::abs(now.Height() - p.Height()) > slackY;
}

void TFrmResults::FormResize(TObject*) { Panel1->SetLeft(Pan->GetWidth() / 2 - Panel1->GetWidth() / 2); }

void TFrmResults::BtnCloseClick(TObject*) { Close(); }

void TFrmResults::BitBtnw1Click(TObject*) { FList->Clear(); }

void TFrmResults::FmResDblClick(TObject*) {
    const int index = FmRes->GetItemIndex();
    if (index < 0 || index >= FmRes->GetItems().GetCount()) return;
    int line = 0;
    if (!ResultLineNumber(FmRes->GetItems()[index], line)) return;
    Close();
    // Through the active document's go-to-line, so it lands in whatever
    // editor is active: the file the line belongs to when that is another
    // one (a unit the checked file uses, a unit of a batch run).
    if (FActive && FDocuments) {
        const std::string active = FActive->GetActiveFileName();
        const std::string file = ResultFileName(FmRes->GetItems(), index, ExtractFilePath(active));
        if (!file.empty() && file != ExpandFileName(active)) FDocuments->OpenFile(file);
        FActive->GotoLine(line - 1);
        FActive->UpdateCaretStatus();
    }
}

bool TFrmResults::RunCaptured(const std::vector<std::string>& argv, std::function<void(int)> onDone) {
    if (FRun) return false;
    auto run = std::make_unique<TRun>();
    std::string error;
    if (!run->Process.Start(argv, error)) {
        FList->Add(StartsStr("Cannot make a pipe", error) ? std::string("Error building the pipe")
                                                          : "Error launching process: " + error);
        return false;
    }
    run->OnDone = std::move(onDone);
    run->Notifier = std::make_unique<TReadNotifier>(run->Process.OutputHandle());
    run->Notifier->OnReadable = [this] { OutputReady(); };
    FRun = std::move(run);
    return true;
}

void TFrmResults::OutputReady() {
    if (!FRun || FRun->Process.ReadAvailable(FRun->Output)) return;
    // The output has ended (the pipe is closed now): stop watching it.
    FRun->Notifier->SetEnabled(false);
    if (!FRun->Process.Running()) {
        RunEnded();
        return;
    }
    FEndTimer->SetEnabled(true);
}

void TFrmResults::RunEnded() {
    FEndTimer->SetEnabled(false);
    std::unique_ptr<TRun> run = std::move(FRun);
    std::string rest;
    const int code = run->Process.Finish(rest);
    std::string output = std::move(run->Output) + rest;
    std::function<void(int)> onDone = std::move(run->OnDone);
    run.reset();
    // A NUL byte is not text; the lines around it are.
    std::erase(output, '\0');
    FList->SetText(output);
    if (onDone) onDone(code);
}
