// The code editor's construction and its language set-ups: for each
// language a keyword list and a start/stop-key list, built once and
// switched by the file's extension.
#include "editor/CodeEdit.h"

#include <algorithm>
#include <initializer_list>

#include "platform/core/FileUtils.h"
#include "platform/ui/Controls.h"

namespace {

// Colours are $00BBGGRR values; -1 keeps the colour in force.
constexpr int32_t kNavy = 0x800000;
constexpr int32_t kGreen = 0x008000;
constexpr int32_t kMaroon = 0x000080;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kDefault = -1;

struct TKeySpec {
    const char* Start;
    const char* Stop;  // empty: the range ends with its line
    uint8_t Style;
    int32_t Color;
    bool SingleLine;
};

struct TSetupSpec {
    std::initializer_list<const char*> Extensions;
    const char* Words;
    uint8_t WordStyle;
    int32_t WordColor;
    std::initializer_list<TKeySpec> Keys;
};

// Returns the row for a set-up index, which must be 0 to LanguageSetupCount - 1 (the callers here
// pass only loop indices). The table is built on the first call, and its row order must follow
// TLanguageSetup, because the index doubles as that value.
const TSetupSpec& Spec(int setup) {
    // The .gsr row for lsGrep lists no words and no keys; BuildSetups gives it its only key, the
    // link.
    static const TSetupSpec specs[LanguageSetupCount] = {
        {{".sql"},
         "insert,into,update,values,by,order,group,from,select,drop,table,database,where,delete,create,index,grant,"
         "all,on,set,having,between,join,union,in,alter,references",
         stBold,
         kDefault,
         {{"/*", "*/", stItalic, kNavy, false}, {"'", "'", 0, kGreen, true}, {"--", "", stItalic, kNavy, true}}},
        {{".4gl", ".4gh", ".per", ".trg"},
         "for,let,while,print,column,if,end,then,else,case,when,loop,return,call,function,declare,include,record,exit,"
         "continue,output,format,define,returning,using",
         0,
         kNavy,
         {{"#", "", stItalic, kGreen, true},
          {"/*", "*/", stItalic, kGreen, false},
          {"'", "'", 0, kMaroon, true},
          {"\"", "\"", 0, kMaroon, true}}},
        {{".bas", ".frm"},
         "Sub,option,Explicit,for,let,while,print,if,end,then,else,case,when,select,abs,msgbox,asc,chr,beep,byval,call,"
         "chdir,chdrive,clear,close,cls,dim,const,global,function,isdate,isnumber,date,date$,dateadd,DateDiff,DatePart,"
         "do,loop,eof,err,error,execute,exit,next,goto,gosub,input,input$,is,unload,lib,declare,as",
         0,
         kNavy,
         {{"'", "", 0, kGreen, true}, {"\"", "\"", 0, kMaroon, true}}},
        {{".dfm", ".pas", ".dpr", ".inc", ".int", ".dpk"},
         "and,exports,mod,shr,array,file,nil,string,as,finalization,not,stringresource,asm,finally,object,then,begin,"
         "for,of,threadvar,case,function,or,to,class,goto,out,try,const,if,packed,type,constructor,implementation,"
         "procedure,unit,destructor,in,program,until,dispinterface,inherited,property,uses,div,initialization,raise,"
         "var,do,inline,record,while,downto,interface,repeat,with,else,is,resourcestring,xor,end,label,set,except,"
         "library,shl,private,public,published,protected,override",
         stBold,
         kDefault,
         {{"{", "}", stItalic, kNavy, false},
          {"(*", "*)", stItalic, kNavy, false},
          {"'", "'", 0, kGreen, true},
          {"//", "", stItalic, kNavy, true}}},
        {{".cpp", ".c", ".h", ".hpp"},
         "__asm,_asm,asm,auto,__automated,break,bool,case,catch,__cdecl,_cdecl,cdecl,char,class,__classid,__closure,"
         "const,const_cast,continue,__declspec,default,delete,__dispid,do,double,dynamic_cast,else,enum,__except,"
         "explicit,_export,__export,extern,false,__fastcall,_fastcall,__finally,float,for,friend,goto,if,__import,"
         "_import,inline,int,__int8,__int16,__int32,__int64,long,mutable,namespace,new,operator,__pascal,_pascal,"
         "pascal,private,protected,__property,public,__published,register,reinterpret_cast,return,__rtti,short,signed,"
         "sizeof,static,static_cast,__stdcall,_stdcall,struct,switch,template,this,__thread,throw,true,__try,try,"
         "typedef,typename,typeid,union,using,unsigned,virtual,void,volatile,wchar_t,while",
         stBold,
         kDefault,
         {{"/*", "*/", stItalic, kNavy, false},
          {"\"", "\"", 0, kMaroon, true},
          {"//", "", stItalic, kNavy, true},
          {"#", "", 0, kGreen, true}}},
        {{".gsr"}, "", 0, kDefault, {}},
    };
    return specs[setup];
}

// Keywords are whole words of any letter case, of context 1 (nothing
// inside them is coloured again); keys match case.
constexpr uint8_t kWordOptions = koWholeWord;
constexpr uint8_t kKeyOptions = koMatchCase;
// Every word and key from the table gets this context; only the grep link key is given context 2.
constexpr uint16_t kContext = 1;

// Word separators of every set-up. TAB is one of them so that a keyword
// after a TAB is coloured and word moves stop at TABs.
constexpr std::string_view kSeparators = "\t #()*+-./:;=^{}";

}  // namespace

TCodeEdit::TCodeEdit(TComponent* owner) : TParaMemo(owner) {
    // The text is the file's bytes: none of them is a format code, so a
    // file holding such bytes saves as it was read.
    SetStaticFormat(false);
    SetLineBreak(pbLF);
    SetSeparators(kSeparators);
    BuildSetups();
    // The base control's progress callback goes to IdleProgress; the destructor clears it again.
    OnProgress = [this](TObject*) { IdleProgress(); };
    SetBounds(GetLeft(), GetTop(), 185, 89);
    // This is done last, so a new document starts unmodified whatever the calls above did.
    SetModified(false);
}

TCodeEdit::~TCodeEdit() {
    // The control must not keep pointing at lists that go with this object.
    SetKeywords(nullptr);
    SetStartStopKeys(nullptr);
    OnProgress = nullptr;
    // The bar is told to forget this editor, so its destruction later does not notify a freed
    // object.
    if (FProgressBar) FProgressBar->RemoveFreeNotification(this);
    FProgressBar = nullptr;
}

// Gives every set-up a fresh keyword list and key list from its table row. A set-up's lists are
// owned through FSetups, and only pointers to them are handed to the control.
void TCodeEdit::BuildSetups() {
    for (int s = 0; s < LanguageSetupCount; ++s) {
        const TSetupSpec& spec = Spec(s);
        TSetup& setup = FSetups[size_t(s)];
        setup.Keywords = std::make_unique<TKeywordList>();
        setup.Keys = std::make_unique<TStartStopKeyList>();
        TKeywordList& words = *setup.Keywords;
        // The keywords are added between BeginUpdate and EndUpdate as one batch.
        words.BeginUpdate();
        std::string_view list = spec.Words;
        // Splits Words at commas. For "a,b", "a" is added and the rest becomes "b"; that has no
        // comma, so substr(0, npos) adds "b" and the list ends empty. An empty list (grep) adds
        // nothing, and a trailing comma adds no empty word.
        while (!list.empty()) {
            size_t comma = list.find(',');
            words.AddKeyword(std::string(list.substr(0, comma)), kWordOptions, spec.WordStyle, kContext, 0, -1,
                             spec.WordColor);
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        }
        // SQL gets three more words in the set-up's style, each with its own colour instead of
        // WordColor.
        if (s == lsSql) {
            words.AddKeyword("GO", kWordOptions, spec.WordStyle, kContext, 0, -1, kRed);
            words.AddKeyword("HELP", kWordOptions, spec.WordStyle, kContext, 0, -1, kBlue);
            words.AddKeyword("SD", kWordOptions, spec.WordStyle, kContext, 0, -1, kBlue);
        }
        words.EndUpdate();
        for (const TKeySpec& k : spec.Keys)
            setup.Keys->AddStartStopKey(k.Start, k.Stop, kKeyOptions, k.Style, kContext, 0, -1, k.Color, k.SingleLine);
        if (s == lsGrep) {
            // A file name between "<<" and ">>" is a link: its own context,
            // and the hand cursor over it.
            setup.Keys->AddStartStopKey("<<", ">>", kKeyOptions, 0, 2, uint16_t(int16_t(crHandPoint)), -1, kBlue,
                                        true);
        }
    }
}

TLanguageSetup TCodeEdit::LanguageOfExtension(std::string_view extension) {
    // The extension is lower-cased before the search, so ".H" finds lsCpp through ".h". The first
    // set-up listing the extension wins. An empty extension matches none and gives lsNone.
    const std::string ext = LowerCase(extension);
    for (int s = 0; s < LanguageSetupCount; ++s)
        for (const char* e : Spec(s).Extensions)
            if (ext == e) return TLanguageSetup(s);
    return lsNone;
}

TKeywordList& TCodeEdit::GetSetupKeywords(TLanguageSetup setup) {
    // lsNone (-1) and any value past lsGrep are rejected here, before FSetups is indexed.
    if (setup < 0 || setup >= LanguageSetupCount) throw EListError(SListIndexError);
    return *FSetups[size_t(setup)].Keywords;
}

TStartStopKeyList& TCodeEdit::GetSetupStartStopKeys(TLanguageSetup setup) {
    if (setup < 0 || setup >= LanguageSetupCount) throw EListError(SListIndexError);
    return *FSetups[size_t(setup)].Keys;
}

void TCodeEdit::SetLanguageByExtension(const std::string& fileName) {
    // Highlighting is switched off first, so for lsNone the control keeps the previous set-up's
    // lists installed but no longer applies them.
    SetApplyKeyWords(false);
    SetApplyStartStopKeys(false);
    FLanguage = LanguageOfExtension(ExtractFileExt(fileName));
    if (FLanguage == lsNone) return;
    TSetup& setup = FSetups[size_t(FLanguage)];
    SetKeywords(setup.Keywords.get());
    SetStartStopKeys(setup.Keys.get());
    SetApplyKeyWords(true);
    SetApplyStartStopKeys(true);
}

void TCodeEdit::Change() {
    // The limit only ever grows. For example, 3,000,000 characters need 6,000,000, which is set if
    // the limit is lower. The min clamps the 64-bit need to what the int setter accepts.
    const int64_t need = 2 * GetCharCount();
    if (need > GetUndoMaxSpace()) SetUndoMaxSpace(int(std::min<int64_t>(need, INT32_MAX)));
    // The base control sees the change only after the undo space is large enough for it.
    TParaMemo::Change();
}

void TCodeEdit::Notification(TComponent* component, TOperation operation) {
    TParaMemo::Notification(component, operation);
    // The pointer is dropped when the bar is destroyed, so no later progress call reaches a freed
    // bar.
    if (operation == opRemove && component == FProgressBar) FProgressBar = nullptr;
}

void TCodeEdit::SetProgressBar(TProgressBar* bar) {
    // Setting the same bar again returns here, so its free notification is not removed and added
    // again.
    if (bar == FProgressBar) return;
    if (FProgressBar) FProgressBar->RemoveFreeNotification(this);
    FProgressBar = bar;
    if (bar) bar->FreeNotification(this);
}

bool TCodeEdit::KeysMayEdit() const {
    // True only when the editor is neither read-only nor display-only, no update lock is held and
    // no drag is in progress.
    return !GetReadOnly() && !GetDisplayOnly() && GetUpdateLock() == 0 && !GetDragging();
}
