// Casing changes the spelling of reserved words, and of directive words
// where they act as directives, and of nothing else: the compiler keeps the
// spelling of names (linked C names, enumeration and published names), so
// a formatted unit must compile to the same object code in every case mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Formatter.h"
#include "engine/ReservedWordCasing.h"
#include "engine/WordRoutines.h"
#include "engine/hold.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Process.h"
#include "support/FpcSources.h"
#include "support/TempDir.h"

namespace {

// Loads a new list of the built-in reserved words on each call and returns it by value, so no case
// can change the list another case reads.
TStringList BuiltIn() {
    TStringList words;
    LoadBuiltInReservedWords(words);
    return words;
}

// Cases a copy of Text with rcUpper. With keepCommentLines left true, a line that starts with a
// comment keeps its spelling, as the comment case below expects for "{ begin } y := nil;". With
// false, that line is read as code.
std::string Upper(std::string text, bool keepCommentLines = true) {
    CaseSourceWords(text, rcUpper, BuiltIn(), keepCommentLines);
    return text;
}

// Each case pairs a source with its expected upper-cased form. Reserved words change everywhere in
// code, but directive words change only where they direct. For example, "read FName" in a property
// becomes "READ FName", while the fields "Read, Write: Integer" keep their spelling. Parts of
// names, members after a dot, &-escaped names, literals, asm bodies and comments stay as written.
TEST(ReservedWordCasing, DirectiveWordsTakeTheCaseWhereTheyDirectAndNowhereElse) {
    struct {
        const char* Name;
        const char* Source;
        const char* Cased;
    } cases[] = {
        {"identifiers holding reserved words, members, escaped names",
         "x := lua_type + in_none + tf_files_case_sensitive + my_begin + a.end + &type + &Begin + begin2;",
         "x := lua_type + in_none + tf_files_case_sensitive + my_begin + a.end + &type + &Begin + begin2;"},
        {"a class: visibility, fields and routines named as directives, properties",
         "type\n"
         "  TFoo = class(TObject)\n"
         "  private\n"
         "    FName: string;\n"
         "    Read, Write: Integer;\n"
         "  strict protected\n"
         "    procedure Register; virtual; abstract;\n"
         "    function Index(Name: string): Integer; overload; stdcall;\n"
         "  public\n"
         "    property Name: string read FName write SetName stored False default '';\n"
         "    property ReadOnly: Boolean index 3 read GetReadOnly nodefault;\n"
         "    property Items[Index: Integer]: TItem read GetItem; default;\n"
         "    property Message;\n"
         "  published\n"
         "    property Default: Integer read Read write Write implements IFoo;\n"
         "    property Stored: TList<Integer> read FStored dispid 4;\n"
         "  end;",
         "TYPE\n"
         "  TFoo = CLASS(TObject)\n"
         "  PRIVATE\n"
         "    FName: STRING;\n"
         "    Read, Write: Integer;\n"
         "  strict PROTECTED\n"
         "    PROCEDURE Register; VIRTUAL; ABSTRACT;\n"
         "    FUNCTION Index(Name: STRING): Integer; OVERLOAD; STDCALL;\n"
         "  PUBLIC\n"
         "    PROPERTY Name: STRING READ FName WRITE SetName STORED False DEFAULT '';\n"
         "    PROPERTY ReadOnly: Boolean INDEX 3 READ GetReadOnly NODEFAULT;\n"
         "    PROPERTY Items[Index: Integer]: TItem READ GetItem; DEFAULT;\n"
         "    PROPERTY Message;\n"
         "  PUBLISHED\n"
         "    PROPERTY Default: Integer READ Read WRITE Write IMPLEMENTS IFoo;\n"
         "    PROPERTY Stored: TList<Integer> READ FStored DISPID 4;\n"
         "  END;"},
        {"a routine's public name, and a public section after a routine",
         "procedure P; public name 'p';\nprocedure Q; cdecl;\npublic\nproperty Name: Integer read FName;",
         "PROCEDURE P; PUBLIC NAME 'p';\nPROCEDURE Q; CDECL;\nPUBLIC\nPROPERTY Name: Integer READ FName;"},
        {"a class's first section, after its parent list or none, after a class var section",
         "A = class private x: Integer; end; B = class(TObject) public end; C = record public end;\n"
         "D = class abstract(TObject) protected end; E = class var private x: Integer; end;",
         "A = CLASS PRIVATE x: Integer; END; B = CLASS(TObject) PUBLIC END; C = RECORD PUBLIC END;\n"
         "D = CLASS ABSTRACT(TObject) PROTECTED END; E = CLASS VAR PRIVATE x: Integer; END;"},
        {"external routines, their directives on the next line, name and index",
         "function lua_type(L: Plua_State; idx: Integer): Integer;\n"
         "  cdecl; external LUA_NAME;\n"
         "function if_nametoindex(name: PChar): Cardinal; cdecl; external 'c' name 'if_nametoindex' index 4;\n"
         "procedure Message(var Msg); message WM_USER;\n"
         "procedure Later; forward;\n"
         "procedure Read; external name 'read';",
         "FUNCTION lua_type(L: Plua_State; idx: Integer): Integer;\n"
         "  CDECL; EXTERNAL LUA_NAME;\n"
         "FUNCTION if_nametoindex(name: PChar): Cardinal; CDECL; EXTERNAL 'c' NAME 'if_nametoindex' INDEX 4;\n"
         "PROCEDURE Message(VAR Msg); MESSAGE WM_USER;\n"
         "PROCEDURE Later; FORWARD;\n"
         "PROCEDURE Read; EXTERNAL NAME 'read';"},
        {"procedural types and variables, in a variant record too, one behind a macro",
         "TProc = procedure(Sender: TObject) of object; stdcall;\n"
         "TCallback = function(Data: Pointer): Integer cdecl;\n"
         "var Current: function: GLXContext; cdecl;\n"
         "  ImmIsIME: function(kl: HKL): LongBool; stdcall = nil;\n"
         "  r: record case Integer of 0: (p: procedure; cdecl;); end;\n"
         "procedure Free(p: Pointer); extdecl; external;",
         "TProc = PROCEDURE(Sender: TObject) OF OBJECT; STDCALL;\n"
         "TCallback = FUNCTION(Data: Pointer): Integer CDECL;\n"
         "VAR Current: FUNCTION: GLXContext; CDECL;\n"
         "  ImmIsIME: FUNCTION(kl: HKL): LongBool; STDCALL = NIL;\n"
         "  r: RECORD CASE Integer OF 0: (p: PROCEDURE; CDECL;); END;\n"
         "PROCEDURE Free(p: Pointer); extdecl; EXTERNAL;"},
        {"a bracket left open in one branch of a conditional is closed by the end after it",
         "I = interface\n{$ifdef A}\nfunction F(a: Integer; b\n{$else}\nfunction G: Integer; stdcall;\n{$endif}\nend;\n"
         "procedure P; cdecl;",
         "I = INTERFACE\n{$ifdef A}\nFUNCTION F(a: Integer; b\n{$else}\nFUNCTION G: Integer; STDCALL;\n{$endif}\nEND;\n"
         "PROCEDURE P; CDECL;"},
        {"variables: absolute, a C variable, names that are directive words",
         "var\n"
         "  x: Integer absolute y;\n"
         "  errno: cint; cvar; external libc name 'errno';\n"
         "  Absolute, Public: Integer;\n"
         "  Kind: (Read, Write, in_none);",
         "VAR\n"
         "  x: Integer ABSOLUTE y;\n"
         "  errno: cint; cvar; EXTERNAL libc NAME 'errno';\n"
         "  Absolute, Public: Integer;\n"
         "  Kind: (Read, Write, in_none);"},
        {"exports", "exports lua_type name 'lua_type' index 3 resident, Index, Name name 'x';",
         "EXPORTS lua_type NAME 'lua_type' INDEX 3 RESIDENT, Index, Name NAME 'x';"},
        {"statements: directive words called, assigned, read and passed",
         "procedure Register;\n"
         "begin\n"
         "  Name := Default(TFoo); Write(Index); Read(Message);\n"
         "  Self.Read := Public; if Published then Exit; Contains(x);\n"
         "end;",
         "PROCEDURE Register;\n"
         "BEGIN\n"
         "  Name := Default(TFoo); Write(Index); Read(Message);\n"
         "  Self.Read := Public; IF Published THEN Exit; Contains(x);\n"
         "END;"},
        {"a package", "package Pkg;\nrequires rtl, vcl;\ncontains Unit1 in 'Unit1.pas';\nend.",
         "PACKAGE Pkg;\nREQUIRES rtl, vcl;\nCONTAINS Unit1 IN 'Unit1.pas';\nEND."},
        {"Delphi's reserved words that are names in Free Pascal's default mode",
         "var on, off: Boolean; out: Text;\nbegin x := y is TFoo; raise; try except on E: Exception do; end; end;",
         "VAR on, off: Boolean; out: Text;\nBEGIN x := y IS TFoo; RAISE; TRY EXCEPT on E: Exception DO; END; END;"},
        {"an asm block is the assembler's",
         "procedure P; assembler;\nasm\n  mov eax, index\n  and eax, 1\nend;",
         "PROCEDURE P; ASSEMBLER;\nASM\n  mov eax, index\n  and eax, 1\nEND;"},
        {"comments: one that ends a line of code, one that starts a line, directives",
         "x := nil; // if nil then name\n{ begin } y := nil;\n{$ifdef end} z := nil; {$endif}\n(* a\nb *) w := nil;",
         "x := NIL; // IF NIL THEN name\n{ begin } y := nil;\n{$ifdef end} z := nil; {$endif}\n(* a\nb *) w := nil;"},
        {"literals", "s := 'begin' + #13'end' + 'it''s begin';", "s := 'begin' + #13'end' + 'it''s begin';"},
    };
    // The case's Name goes with any failure, so a mismatch names the construct that was cased
    // wrongly.
    for (const auto& c : cases) EXPECT_EQ(Upper(c.Source), c.Cased) << c.Name;
    // A line on its own is read as code, a comment at its start or not.
    EXPECT_EQ(Upper("{ begin } y := nil; // end", false), "{ begin } y := NIL; // END");
    // CaseReservedWords on a single line reads it as code even though it starts with a comment,
    // matching the keepCommentLines = false result above.
    EXPECT_EQ(CaseReservedWords("{ begin } y := nil;", rcUpper, BuiltIn()), "{ begin } y := NIL;");
}

// Runs one declaration and body through each built-in mode, then through a custom list. In every
// mode the routine name Read, the call writeln and its argument Name keep their spelling.
TEST(ReservedWordCasing, EveryModeAndTheCustomList) {
    // All lower case. It is the input for rcLeave and for the custom list, and for rcLeave it is
    // also the expected result.
    const std::string source = "procedure Read; stdcall; begin writeln(Name); end;";
    struct {
        int Mode;
        const char* Cased;
    } cases[] = {
        {rcLeave, "procedure Read; stdcall; begin writeln(Name); end;"},
        {rcUpper, "PROCEDURE Read; STDCALL; BEGIN writeln(Name); END;"},
        {rcLower, "procedure Read; stdcall; begin writeln(Name); end;"},
        {rcProper, "Procedure Read; Stdcall; Begin writeln(Name); End;"},
    };
    for (const auto& c : cases) {
        // The other modes start from an upper-case text, so rcLower has something to change.
        // rcProper upper-cases the first letter and lower-cases the rest: "STDCALL" becomes
        // "Stdcall".
        std::string text = "PROCEDURE Read; STDCALL; BEGIN writeln(Name); END;";
        // rcLeave must hand back its input untouched, so it gets the lower-case source, which is
        // also its expected result.
        if (c.Mode == rcLeave) text = source;
        CaseSourceWords(text, c.Mode, BuiltIn());
        EXPECT_EQ(text, c.Cased) << c.Mode;
    }
    // The custom list's spelling; a word the reading does not know is the
    // user's own reserved word and takes the list's spelling wherever it
    // stands in code.
    TStringList custom{"Begin", "END", "Name", "WriteLn", "StdCall", "Read"};
    // Only listed words change, and each takes the list's spelling: "procedure" is not listed and
    // stays. "Read" and "Name" are listed but stand as names here, so they stay. "writeln" is not
    // a word the reading knows, so it counts as the user's own reserved word and becomes
    // "WriteLn".
    std::string text = source;
    CaseSourceWords(text, rcCustom, custom);
    EXPECT_EQ(text, "procedure Read; StdCall; Begin WriteLn(Name); END;");
}

// Compiles Source (a file of Dir named as its unit or program) with Free
// Pascal, with the folder From for its include files and the units beside
// it; the object file's bytes, or '' when it does not compile.
std::string ObjectCode(const std::string& fpc, const TTempDir& dir, const std::string& name, const std::string& text,
                       const std::string& from, std::string* log = nullptr) {
    // The source is written under Dir with the given file name.
    const std::string source = dir / name;
    // The object file looked for is the source's name without its extension, lower-cased, with
    // ".o", in Dir.
    const std::string object = dir / (LowerCase(ChangeFileExt(name, "")) + ".o");
    // Dir is reused for every unit and mode. Deleting the object first means a failed compile
    // cannot leave the previous call's object to be read as this one's.
    DeleteFile(object);
    ReplaceFileContents(source, text);
    std::string output;
    // "-FE" sends the compiler's output to Dir, while "-Fi" and "-Fu" let the unit find its
    // include files and neighbouring units in From. The compiler runs with Dir as its working
    // folder.
    const int code = TProcess::Run({fpc, "-FE" + dir.Path(), "-Fi" + from, "-Fu" + from, source}, output, dir.Path());
    if (log) *log = output;
    // A zero exit code alone is not enough: the object file must also exist. Otherwise the result
    // is "", which the callers treat as a failed compile.
    return code == 0 && FileExists(object) ? ReadFileBytes(object) : std::string();
}

TEST(ReservedWordCasing, FormattedUnitsCompileToTheSameObjectCodeInEveryCaseMode) {
    // FindOnPath gives "" when fpc is not on the path, and the test is then skipped rather than
    // failed.
    const std::string fpc = FindOnPath("fpc");
    if (fpc.empty()) GTEST_SKIP() << "fpc is not installed";
    const std::string tree = FreePascalSources();
    if (tree.empty()) GTEST_SKIP() << "no Free Pascal sources installed";
    // Units that link against C names holding reserved words and declare
    // enumerations, properties and routines named as directive words.
    const char* const units[] = {
        "packages/lua/src/lua.pas",         "packages/lua/src/lauxlib.pas",     "packages/lua/src/lualib.pas",
        "packages/fuse/src/fuse.pas",       "packages/ncurses/src/ncurses.pp",  "packages/oggvorbis/src/vorbis.pas",
        "packages/libusb/src/libusb.pp",    "packages/cairo/src/cairogobject.pp", "packages/httpd24/src/httpd24.pas",
        "packages/xforms/src/xforms.pp",    "rtl/objpas/classes/classes.pp",    "packages/fcl-base/src/inifiles.pp",
    };
    THold words;
    LoadBuiltInReservedWords(words.GetHolder());
    TTempDir dir;
    for (const char* unit : units) {
        const std::string path = tree + unit;
        // Units absent from the installed tree are passed over without a failure.
        if (!FileExists(path)) continue;
        const std::string name = ExtractFileName(path), from = ExtractFilePath(path);
        const std::string text = ReadFileBytes(path);
        std::string log;
        // The baseline is the unchanged unit's object code. A unit that does not compile as it
        // stands cannot be compared, so it is reported with the compiler's log and skipped.
        const std::string before = ObjectCode(fpc, dir, name, text, from, &log);
        if (before.empty()) {
            ADD_FAILURE() << unit << " does not compile as it stands:\n" << log;
            continue;
        }
        // rcLeave is not tried. Each mode that is tried must change the text, as the assertion
        // below demands.
        for (int mode : {rcUpper, rcLower, rcProper, rcCustom}) {
            TFormatSettings s;
            s.ModifyResWords = mode;
            // TidyDel is turned on as well, so the comparison also covers the formatter's spacing
            // changes, not casing alone.
            s.TidyDel = true;
            // The custom list spelled oddly, so that every word it re-cases
            // shows.
            if (mode == rcCustom) {
                // Every character at an even index of each built-in word is upper-cased and the
                // rest left as stored. A word stored as "begin" would become "BeGiN", so no casing
                // mode could produce that spelling by accident.
                TStringList odd;
                for (const std::string& w : BuiltInReservedWords()) {
                    std::string o = w;
                    for (size_t k = 0; k < o.size(); k += 2) o[k] = UpCase(o[k]);
                    odd.Add(o);
                }
                // SetHolder replaces the holder's words. That is why every other mode reloads the
                // built-in list before formatting, including a mode that comes after rcCustom.
                words.SetHolder(odd);
            } else {
                LoadBuiltInReservedWords(words.GetHolder());
            }
            const std::string formatted = FormatText(text, s, words.GetHolder(), false);
            // If formatting left the unit unchanged, the object comparison would prove nothing.
            // ASSERT_NE stops the whole test there rather than going on.
            ASSERT_NE(formatted, text) << unit;
            // The formatted unit must compile to the same object bytes as the baseline. Log then
            // holds the compiler output for the formatted text.
            EXPECT_EQ(ObjectCode(fpc, dir, name, formatted, from, &log), before)
                << unit << ", case mode " << mode << "\n" << log;
        }
    }
}

// A program that links a C function whose name holds reserved words,
// prints enumeration values that hold them or are directive words, and the
// names of published properties named as directive words: it builds and
// prints the same once formatted in every case mode.
TEST(ReservedWordCasing, AFormattedProgramLinksAndPrintsTheSame) {
    // As above, the test is skipped when no fpc is on the path.
    const std::string fpc = FindOnPath("fpc");
    if (fpc.empty()) GTEST_SKIP() << "fpc is not installed";
    // The enumeration values hold reserved words or are directive words, and the published
    // properties are named as directive words. The external C function's name also holds reserved
    // words. All of these spellings reach the running program or the linker.
    const std::string program = "program casing;\n"
                                "{$mode objfpc}\n"
                                "uses TypInfo;\n"
                                "type\n"
                                "  TKind = (in_none, kind_end, Read, Write);\n"
                                "  {$M+}\n"
                                "  TThing = class\n"
                                "  private\n"
                                "    FReadOnly: Boolean;\n"
                                "  published\n"
                                "    property ReadOnly: Boolean read FReadOnly write FReadOnly;\n"
                                "    property Name: Boolean read FReadOnly;\n"
                                "  end;\n"
                                "function if_nametoindex(name: PChar): Cardinal; cdecl; external 'c';\n"
                                "var k: TKind;\n"
                                "begin\n"
                                "  for k := Low(TKind) to High(TKind) do writeln(k);\n"
                                "  writeln(GetPropInfo(TThing, 'readonly')^.Name, ' ', "
                                "GetPropInfo(TThing, 'name')^.Name);\n"
                                "  writeln(if_nametoindex('lo') >= 0);\n"
                                "end.\n";
    TTempDir dir;
    // Writes the text, deletes any executable left by the previous run, compiles it, and runs the
    // result. It returns false if either the compile or the run exits non-zero.
    auto run = [&](const std::string& text, std::string& output) {
        ReplaceFileContents(dir / "casing.pas", text);
        DeleteFile(dir / "casing");
        if (TProcess::Run({fpc, "-FE" + dir.Path(), dir / "casing.pas"}, output, dir.Path()) != 0) return false;
        return TProcess::Run({dir / "casing"}, output, dir.Path()) == 0;
    };
    std::string expected;
    // The unformatted program must build and run before the formatted ones can be compared against
    // its output.
    ASSERT_TRUE(run(program, expected)) << expected;
    // Enumeration values print as declared. GetPropInfo finds the properties from lower-case
    // lookups but reports the declared spelling, "ReadOnly". A Cardinal is never negative, so the
    // last line prints TRUE and only shows the C function linked.
    ASSERT_EQ(expected, "in_none\nkind_end\nRead\nWrite\nReadOnly Name\nTRUE\n");
    THold words;
    LoadBuiltInReservedWords(words.GetHolder());
    // The custom list is not tried here. Every other setting keeps its default value.
    for (int mode : {rcUpper, rcLower, rcProper}) {
        TFormatSettings s;
        s.ModifyResWords = mode;
        const std::string formatted = FormatText(program, s, words.GetHolder(), false);
        std::string output;
        EXPECT_TRUE(run(formatted, output)) << "case mode " << mode << "\n" << output << "\n" << formatted;
        // The same printed names show that casing left every spelling the compiler keeps
        // untouched.
        EXPECT_EQ(output, expected) << "case mode " << mode << "\n" << formatted;
    }
}

}  // namespace
