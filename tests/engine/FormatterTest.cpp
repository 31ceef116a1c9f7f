/*
 * Pins the formatter's layout through FormatLines, which turns a list of lines into a reformatted
 * list while a TFormatHost gathers its messages. Most tests run every input under styles 0, 1 and
 * 2: style 0 keeps each begin where it is written, 1 puts it on a line of its own, and 2 pulls it
 * up to the end of the line before. Helpers turn raw-string blocks into lines and build settings
 * with an indent of two. They show lines with a "|" before each, so leading blanks stay visible
 * when a comparison fails. The FormatRun fixture then drives FormatSource and FormatSourceFile on
 * files in a temporary home, checking backups, file modes, line breaks and what a failure leaves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Formatter.h"
#include "engine/SyntaxParser.h"
#include "engine/WordRoutines.h"
#include "platform/core/FileUtils.h"
#include "support/Child.h"
#include "support/TempDir.h"

namespace {

// Lines of a raw-string block; the first line break after R"( is dropped.
std::vector<std::string> L(std::string_view block) {
    // A block written as R"( followed by a newline starts with a line break. Dropping it makes the
    // block's first text line the first element, so a block of three lines yields three elements.
    if (!block.empty() && block.front() == '\n') block.remove_prefix(1);
    std::vector<std::string> lines;
    SplitLines(block, lines);
    return lines;
}

// The output lines of one FormatLines call, and the messages its host gathered, in order.
struct TRun {
    std::vector<std::string> Lines;
    std::vector<std::string> Results;
};

// The built-in reserved words.
const TStrings& Words() {
    // The list is loaded on the first call and kept for the rest of the run, shared by every
    // Format call.
    static const TStringList words = [] {
        TStringList list;
        LoadBuiltInReservedWords(list);
        return list;
    }();
    return words;
}

// isProject is passed straight to FormatLines; only the project-file tests set it.
TRun Format(const std::vector<std::string>& input, TFormatSettings s, bool isProject = false) {
    TFormatHost host;
    TStringList in, out;
    for (const auto& l : input) in.Add(l);
    FormatLines(in, out, s, Words(), isProject, &host);
    TRun r;
    for (int i = 0; i < out.GetCount(); ++i) r.Lines.push_back(out[i]);
    for (int i = 0; i < host.Results().GetCount(); ++i) r.Results.push_back(host.Results()[i]);
    return r;
}

// FormatStyle picks the layout; one test checks that 3 gives the same lines as 0.
TFormatSettings Style(int style) {
    TFormatSettings s;
    s.FormatStyle = style;
    s.IndentWidth = 2;
    return s;
}

// Each line gets a "|" in front and a newline after, so a failing comparison shows leading blanks
// plainly and an extra or missing line as a row of its own.
std::string Show(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "|" + l + "\n";
    return s;
}

// Comparing the shown forms instead of the vectors makes gtest print both texts as readable
// blocks.
#define EXPECT_LINES(actual, expected) EXPECT_EQ(Show(actual), Show(expected))

// ---------------------------------------------------------------- declarations

TEST(Formatter, DeclarationPart) {
    const auto in = L(R"(
unit Unit1;
interface
uses
Windows, Forms;
type
TForm1 = class(TForm)
Button1: TButton;
procedure Button1Click(Sender: TObject);
private
FCount: Integer;
public
constructor Create;
end;
TBar = Integer;
TRec = record
A: Integer;
end;
const
Max = 10;
var
Form1: TForm1;
implementation)");
    // As recorded here, the type after a class's end stands one step deeper than the other types,
    // and the record after it comes back to the type level.
    const auto expected = L(R"(
unit Unit1;
interface
uses
  Windows, Forms;
type
  TForm1 = class(TForm)
    Button1: TButton;
    procedure Button1Click(Sender: TObject);
  private
    FCount: Integer;
  public
    constructor Create;
  end;
    TBar = Integer;
  TRec = record
    A: Integer;
  end;
const
  Max = 10;
var
  Form1: TForm1;
implementation)");
    // All three styles agree, because a declaration part has no begin to move.
    for (int style : {0, 1, 2}) EXPECT_LINES(Format(in, Style(style)).Lines, expected) << "style " << style;
}

TEST(Formatter, TypeOpenersAreReadBeforeATrailingComment) {
    const auto in = L(R"(
type
TRec = record // note
A: Integer;
end;
TFoo = class; // declared below
TBar = Integer;
implementation)");
    // The trailing "// note" does not hide the record opener, so A goes under it. TFoo's forward
    // declaration opens no block, yet the lines after the record's end stand four blanks in, as in
    // DeclarationPart.
    const auto expected = L(R"(
type
  TRec = record // note
    A: Integer;
  end;
    TFoo = class; // declared below
    TBar = Integer;
implementation)");
    for (int style : {0, 1, 2}) EXPECT_LINES(Format(in, Style(style)).Lines, expected) << "style " << style;
}

TEST(Formatter, DeclarationKeywordsAreWholeWords) {
    // Fields whose names begin with a keyword are no section lines.
    const auto in = L(R"(
type
TFoo = class
VarName: string;
ConstValue: Integer;
PrivateData: Pointer;
UnitCount: Integer;
end;)");
    const auto expected = L(R"(
type
  TFoo = class
    VarName: string;
    ConstValue: Integer;
    PrivateData: Pointer;
    UnitCount: Integer;
  end;)");
    // Each field stays four blanks in, under its class. None is read as starting a var, const,
    // private or unit section.
    EXPECT_LINES(Format(in, Style(0)).Lines, expected);
}

// ---------------------------------------------------------------- block rules

struct TBlockCase {
    // Shown in failure messages.
    const char* Name;
    const char* Input;
    // Index 0 must always be set; a nullptr at 1 or 2 means that layout gives the same text as
    // style 0.
    const char* Expected[3];  // per style; nullptr: as style 0
};

// Each case is a body fragment. The test below puts an "implementation" line before both input and
// expected text, so the fragments are read as implementation code.
const TBlockCase BlockCases[] = {
    {"routine",
     R"(
procedure P;
var
i: Integer;
begin
x;
end;)",
     {R"(
procedure P;
var
  i: Integer;
begin
  x;
end;)",
      nullptr, nullptr}},
    {"if then begin",
     R"(
begin
if a then begin
x;
end;
end;)",
     {R"(
begin
  if a then begin
    x;
  end;
end;)",
      R"(
begin
  if a then
  begin
    x;
  end;
end;)",
      nullptr}},
    {"begin on its own line",
     R"(
begin
if a then
begin
x;
end;
end;)",
     {R"(
begin
  if a then
  begin
    x;
  end;
end;)",
      nullptr,
      R"(
begin
  if a then begin
    x;
  end;
end;)"}},
    {"single statement",
     R"(
begin
if a then
x := 1;
y := 2;
while b do
c := d +
e;
f;
end;)",
     {R"(
begin
  if a then
    x := 1;
  y := 2;
  while b do
    c := d +
    e;
  f;
end;)",
      nullptr, nullptr}},
    {"try except",
     R"(
begin
try
x;
except
y;
end;
try
x;
finally
y;
end;
end;)",
     {R"(
begin
  try
    x;
  except
    y;
  end;
  try
    x;
  finally
    y;
  end;
end;)",
      nullptr, nullptr}},
    {"case of",
     R"(
begin
case x of
1: a;
2: b;
end;
end;)",
     {R"(
begin
  case x of
    1: a;
    2: b;
  end;
end;)",
      nullptr, nullptr}},
    {"repeat until",
     R"(
begin
repeat
x;
until y;
end;)",
     {R"(
begin
  repeat
    x;
  until y;
end;)",
      nullptr, nullptr}},
    {"asm",
     R"(
begin
asm
mov eax, 1
end;
end;)",
     {R"(
begin
  asm
    mov eax, 1
  end;
end;)",
      nullptr, nullptr}},
    {"else with a statement",
     R"(
begin
if a then
x
else
y;
z;
end;)",
     {R"(
begin
  if a then
    x
  else
    y;
  z;
end;)",
      nullptr, nullptr}},
    {"end else begin",
     R"(
begin
if a then begin
x;
end else begin
y;
end;
z;
end;)",
     {R"(
begin
  if a then begin
    x;
  end else begin
    y;
  end;
  z;
end;)",
      R"(
begin
  if a then
  begin
    x;
  end else
  begin
    y;
  end;
  z;
end;)",
      nullptr}},
    {"end else then a begin line",
     R"(
begin
if a then
begin
x;
end else
begin
y;
end;
z;
end;)",
     {R"(
begin
  if a then
  begin
    x;
  end else
  begin
    y;
  end;
  z;
end;)",
      nullptr,
      R"(
begin
  if a then begin
    x;
  end else begin
    y;
  end;
  z;
end;)"}},
    {"begin in a literal or a comment",
     R"(
begin
s := 'begin';
t := 1; { begin }
u := 2; // begin
end;)",
     {R"(
begin
  s := 'begin';
  t := 1; { begin }
  u := 2; // begin
end;)",
      nullptr, nullptr}},
    {"a line ending in end",
     R"(
begin
if b then begin
y := 2 end
end;)",
     {R"(
begin
  if b then begin
  y := 2 end
end;)",
      R"(
begin
  if b then
  begin
  y := 2 end
end;)",
      nullptr}},
    {"an end with a comment after it ends its block",
     R"(
begin
if a then begin
x;
end // note
else if b then begin
y;
end { note }
else
z;
w;
end;)",
     {R"(
begin
  if a then begin
    x;
  end // note
  else if b then begin
    y;
  end { note }
  else
    z;
  w;
end;)",
      R"(
begin
  if a then
  begin
    x;
  end // note
  else if b then
  begin
    y;
  end { note }
  else
    z;
  w;
end;)",
      nullptr}},
    {"then, do or else at the end of a comment are no code",
     R"(
begin
if a then // if b then
begin
x;
end
else if c then // if d then
begin
y;
end
else // the best we can do
begin
z;
end;
while e do // note
f;
if g then
h := 1
else h := 2; // note
i;
end;)",
     {R"(
begin
  if a then // if b then
  begin
    x;
  end
  else if c then // if d then
  begin
    y;
  end
  else // the best we can do
  begin
    z;
  end;
  while e do // note
    f;
  if g then
    h := 1
  else h := 2; // note
  i;
end;)",
      nullptr, nullptr}},
    {"a begin follows a closed comment but no directive",
     R"(
begin
if a then { note }
begin
x;
end;
if b then {$ifdef c}
begin
y;
end;
{$endif}
end;)",
     {R"(
begin
  if a then { note }
  begin
    x;
  end;
  if b then {$ifdef c}
  begin
    y;
  end;
  {$endif}
end;)",
      nullptr,
      R"(
begin
  if a then { note } begin
    x;
  end;
  if b then {$ifdef c}
  begin
    y;
  end;
  {$endif}
end;)"}},
    {"SQL.Add is spelled as the library spells it",
     R"(
begin
Query.sql.add('x');
end;)",
     {R"(
begin
  Query.SQL.Add('x');
end;)",
      nullptr, nullptr}},
    {"initialization resets the indent except with begins on new lines",
     R"(
begin
x;
initialization
y;)",
     {R"(
begin
  x;
initialization
y;)",
      R"(
begin
  x;
  initialization
  y;)",
      nullptr}},
    // Shapes after which the rest of a routine must stand where its block
    // structure puts it.
    {"an else if after an end or a statement takes one step, not two",
     R"(
begin
if a then
begin
x;
end
else if b then
y;
if c then
x
else if d then
y
else
z;
w;
end;)",
     {R"(
begin
  if a then
  begin
    x;
  end
  else if b then
    y;
  if c then
    x
  else if d then
    y
  else
    z;
  w;
end;)",
      nullptr, R"(
begin
  if a then begin
    x;
  end
  else if b then
    y;
  if c then
    x
  else if d then
    y
  else
    z;
  w;
end;)"}},
    {"a block under a with, for or while that is itself the statement of a then or do",
     R"(
begin
if a then
with b do
begin
x;
end;
if c then
for i := 1 to 2 do
begin
y;
end;
while d do
while e do
begin
z;
end;
w;
end;)",
     {R"(
begin
  if a then
    with b do
    begin
      x;
    end;
  if c then
    for i := 1 to 2 do
    begin
      y;
    end;
  while d do
    while e do
    begin
      z;
    end;
  w;
end;)",
      nullptr, R"(
begin
  if a then
    with b do begin
      x;
    end;
  if c then
    for i := 1 to 2 do begin
      y;
    end;
  while d do
    while e do begin
      z;
    end;
  w;
end;)"}},
    {"a whole block on one line stands where a statement stands",
     R"(
begin
x;
begin y; end;
if a then begin y; end else z;
repeat y; until a;
w;
end;)",
     {R"(
begin
  x;
  begin y; end;
  if a then begin y; end else z;
  repeat y; until a;
  w;
end;)",
      R"(
begin
  x;

  begin
  y; end;
  if a then
  begin
  y; end else z;
  repeat y; until a;
  w;
end;)", nullptr}},
    {"end else with a comment before its begin, or a statement after it",
     R"(
begin
if a then
begin
x;
end else
// not a
begin
y;
end;
case z of
1: w;
end;
if b then
begin
x;
end else y;
w;
end;)",
     {R"(
begin
  if a then
  begin
    x;
  end else
  // not a
  begin
    y;
  end;
  case z of
    1: w;
  end;
  if b then
  begin
    x;
  end else y;
  w;
end;)",
      nullptr, R"(
begin
  if a then begin
    x;
  end else
  // not a
  begin
    y;
  end;
  case z of
    1: w;
  end;
  if b then begin
    x;
  end else y;
  w;
end;)"}},
    {"a case, try or repeat as the statement of a then or do",
     R"(
begin
if a then
case x of
1: y;
2: z;
end;
if b then
try
y;
z;
finally
w;
end;
while c do
repeat
y;
z;
until d;
w;
end;)",
     {R"(
begin
  if a then
    case x of
      1: y;
      2: z;
    end;
  if b then
    try
      y;
      z;
    finally
      w;
    end;
  while c do
    repeat
      y;
      z;
    until d;
  w;
end;)",
      nullptr, nullptr}},
    {"an assembler block that names the registers it uses",
     R"(
begin
asm
mov eax, 1
end ['eax'];
x;
end;)",
     {R"(
begin
  asm
    mov eax, 1
  end ['eax'];
  x;
end;)",
      nullptr, nullptr}},
    {"a comment left open after the code of a line",
     R"(
begin
x; { a note
if a then begin
over lines }
y;
end;)",
     {R"(
begin
  x; { a note
  if a then begin
  over lines }
  y;
end;)",
      nullptr, nullptr}},
    // Single statements under a trailing then, do or else nest; a ";" ends
    // the whole chain, and an else belongs to the innermost if of the chain
    // that has none yet.
    {"the statement after nested single statements comes back to the first owner",
     R"(
begin
if a then
for i := 1 to 2 do
x;
y;
while b do
if c then
z;
w;
with p do
while q do
with r do
s;
t;
end;)",
     {R"(
begin
  if a then
    for i := 1 to 2 do
      x;
  y;
  while b do
    if c then
      z;
  w;
  with p do
    while q do
      with r do
        s;
  t;
end;)",
      nullptr, nullptr}},
    {"a begin after a chain stands where the chain began",
     R"(
begin
if a then
for i := 1 to 2 do
x;
begin
y;
end;
z;
end;)",
     {R"(
begin
  if a then
    for i := 1 to 2 do
      x;
  begin
    y;
  end;
  z;
end;)",
      nullptr, nullptr}},
    {"an else belongs to the innermost if of the chain that has none",
     R"(
begin
if d then
if e then
v
else
u;
t;
if a then
for i := 1 to 2 do
if b then
x
else
y
else
z;
w;
if a then
if b then x
else y;
v;
end;)",
     {R"(
begin
  if d then
    if e then
      v
    else
      u;
  t;
  if a then
    for i := 1 to 2 do
      if b then
        x
      else
        y
  else
    z;
  w;
  if a then
    if b then x
    else y;
  v;
end;)",
      nullptr, nullptr}},
    {"else if ladders inside a chain",
     R"(
begin
if a then
if b then
x
else if c then
y
else if d then
z
else
w;
v;
while e do
if f then
x
else
if g then
y
else
z;
v;
if a then
if b then x else
if c then y else
z;
v;
if a then
if b then
begin
x;
end else
if c then
begin
y;
end else
z;
v;
end;)",
     {R"(
begin
  if a then
    if b then
      x
    else if c then
      y
    else if d then
      z
    else
      w;
  v;
  while e do
    if f then
      x
    else
    if g then
      y
    else
      z;
  v;
  if a then
    if b then x else
    if c then y else
      z;
  v;
  if a then
    if b then
    begin
      x;
    end else
    if c then
    begin
      y;
    end else
      z;
  v;
end;)",
      nullptr, R"(
begin
  if a then
    if b then
      x
    else if c then
      y
    else if d then
      z
    else
      w;
  v;
  while e do
    if f then
      x
    else
    if g then
      y
    else
      z;
  v;
  if a then
    if b then x else
    if c then y else
      z;
  v;
  if a then
    if b then begin
      x;
    end else
    if c then begin
      y;
    end else
      z;
  v;
end;)"}},
    {"a block at the end of a chain ends the chain",
     R"(
begin
if a then
for i := 1 to 2 do
begin
x;
end;
y;
if a then
while b do
case c of
1: x;
end;
y;
if a then
with b do
try
x;
finally
z;
end;
y;
if a then
while b do
repeat
x;
until c;
y;
end;)",
     {R"(
begin
  if a then
    for i := 1 to 2 do
    begin
      x;
    end;
  y;
  if a then
    while b do
      case c of
        1: x;
      end;
  y;
  if a then
    with b do
      try
        x;
      finally
        z;
      end;
  y;
  if a then
    while b do
      repeat
        x;
      until c;
  y;
end;)",
      nullptr, R"(
begin
  if a then
    for i := 1 to 2 do begin
      x;
    end;
  y;
  if a then
    while b do
      case c of
        1: x;
      end;
  y;
  if a then
    with b do
      try
        x;
      finally
        z;
      end;
  y;
  if a then
    while b do
      repeat
        x;
      until c;
  y;
end;)"}},
    {"the else after a block's end belongs to the innermost if of the chain",
     R"(
begin
if a then
if b then
begin
x;
end
else
y;
z;
if a then
if b then begin
x;
end else begin
y;
end
else
w;
z;
end;)",
     {R"(
begin
  if a then
    if b then
    begin
      x;
    end
    else
      y;
  z;
  if a then
    if b then begin
      x;
    end else begin
      y;
    end
  else
    w;
  z;
end;)",
      R"(
begin
  if a then
    if b then
    begin
      x;
    end
    else
      y;
  z;
  if a then
    if b then
    begin
      x;
    end else
    begin
      y;
    end
  else
    w;
  z;
end;)",
      R"(
begin
  if a then
    if b then begin
      x;
    end
    else
      y;
  z;
  if a then
    if b then begin
      x;
    end else begin
      y;
    end
  else
    w;
  z;
end;)"}},
    {"comments and directives between an owner and its statement",
     R"(
begin
if a then
// note
if b then
{ note }
x
// note
else
// note
y;
z;
if a then
if b then
x
else
{$ifdef c}
if d then
{$endif}
y;
z;
if a then
for i := 1 to 2 do
(* note *)
begin
x;
end;
y;
end;)",
     {R"(
begin
  if a then
    // note
    if b then
      { note }
      x
      // note
    else
      // note
      y;
  z;
  if a then
    if b then
      x
    else
    {$ifdef c}
    if d then
      {$endif}
      y;
  z;
  if a then
    for i := 1 to 2 do
      (* note *)
    begin
      x;
    end;
  y;
end;)",
      nullptr, nullptr}},
    {"an else if whose condition goes on over lines, an else case",
     R"(
begin
if a then
x
else if b and
c then
y
else
z;
w;
if a then
if b then
x
else case c of
1: y;
end;
w;
end;)",
     {R"(
begin
  if a then
    x
  else if b and
  c then
    y
  else
    z;
  w;
  if a then
    if b then
      x
    else case c of
      1: y;
    end;
  w;
end;)",
      nullptr, nullptr}},
    {"a chain in an exception handler, and one that a try's except or a case's else ends",
     R"(
begin
try
x;
except
on E: EFoo do
if a then
y;
on E: Exception do
z;
end;
w;
try
if a then
x
except
y;
end;
case c of
1: if a then
x
else
y;
else
z;
end;
w;
end;)",
     {R"(
begin
  try
    x;
  except
    on E: EFoo do
      if a then
        y;
    on E: Exception do
      z;
  end;
  w;
  try
    if a then
      x
  except
    y;
  end;
  case c of
    1: if a then
      x
    else
      y;
    else
      z;
  end;
  w;
end;)",
      nullptr, nullptr}},
};

TEST(Formatter, BlockRulesInEveryLayout) {
    for (const auto& c : BlockCases) {
        auto in = L(c.Input);
        in.insert(in.begin(), "implementation");
        for (int style : {0, 1, 2}) {
            // For example, "routine" has no begin after a then or do, so all three styles fall
            // back to its first text.
            const char* exp = c.Expected[style] ? c.Expected[style] : c.Expected[0];
            auto expected = L(exp);
            expected.insert(expected.begin(), "implementation");
            // The case name and style go into the failure message, so the failing entry of the
            // table can be found.
            EXPECT_LINES(Format(in, Style(style)).Lines, expected) << c.Name << ", style " << style;
        }
    }
}

// Procedure A's try block is closed but A itself is not. The class procedure, class function and
// operator that follow still start at the margin, with their bodies one step in.
TEST(Formatter, ClassMethodsAndOperatorsStartAtTheMargin) {
    // The routine above them lacks its "end;": what it left open does not
    // reach into their bodies, as it does not into a procedure's.
    const auto in = L(R"(
implementation
procedure A;
begin
try
x;
finally
y;
end;
class procedure TFoo.B;
begin
y;
end;
class function TFoo.C: Integer;
begin
Result := 1;
end;
operator + (a, b: TBar): TBar;
begin
z;
end;)");
    const auto expected = L(R"(
implementation
procedure A;
begin
  try
    x;
  finally
    y;
  end;
class procedure TFoo.B;
begin
  y;
end;
class function TFoo.C: Integer;
begin
  Result := 1;
end;
operator + (a, b: TBar): TBar;
begin
  z;
end;)");
    for (int style : {0, 1, 2}) EXPECT_LINES(Format(in, Style(style)).Lines, expected) << "style " << style;
}

TEST(Formatter, AProgramReadsAsAUnitDoes) {
    // A program or library in a file that is no ".dpr": its declarations as
    // a unit's interface, from its first routine on as an implementation.
    // Free Pascal lets a program begin with its uses clause.
    const char* const rest = R"(
uses
SysUtils;
type
TFoo = class(TObject)
FCount: Integer;
procedure Run;
end;
var
Foo: TFoo;
procedure TFoo.Run;
begin
if FCount > 0 then
Dec(FCount);
end;
begin
Foo := TFoo.Create;
Foo.Run;
end.)";
    const char* const formatted = R"(
uses
  SysUtils;
type
  TFoo = class(TObject)
    FCount: Integer;
    procedure Run;
  end;
var
  Foo: TFoo;
procedure TFoo.Run;
begin
  if FCount > 0 then
    Dec(FCount);
end;
begin
  Foo := TFoo.Create;
  Foo.Run;
end.)";
    // The empty heading covers a program that begins with its uses clause.
    for (const char* heading : {"program Demo;", "library Demo;", ""}) {
        auto in = L(rest), expected = L(formatted);
        if (*heading) {
            in.insert(in.begin(), heading);
            expected.insert(expected.begin(), heading);
        }
        for (int style : {0, 1, 2}) {
            const TRun r = Format(in, Style(style));
            EXPECT_LINES(r.Lines, expected) << heading << ", style " << style;
            // No messages are expected, so the program's closing "end." is not taken as a surplus
            // end.
            EXPECT_TRUE(r.Results.empty()) << heading << ", style " << style;
        }
    }
}

// Neither fragment has a unit line. The var section and each routine start at the margin, and the
// routine bodies go one step in.
TEST(Formatter, AnIncludeFileOfRoutinesReadsAsAnImplementation) {
    // A fragment with no unit line: its routines from the margin, their
    // bodies indented, as in a unit's implementation.
    const char* const routines = R"(var
Count: Integer;
procedure Bump;
var
i: Integer;
begin
for i := 1 to 2 do
Inc(Count);
end;
function Twice(a: Integer): Integer;
begin
Result := a * 2;
end;)";
    const char* const routinesFormatted = R"(var
  Count: Integer;
procedure Bump;
var
  i: Integer;
begin
  for i := 1 to 2 do
    Inc(Count);
end;
function Twice(a: Integer): Integer;
begin
  Result := a * 2;
end;)";
    // A fragment of declarations only (a header included in an interface)
    // declares routines without bodies: it stays declarations, laid out as
    // a unit's interface is.
    const char* const header = R"(type
TPair = record
A, B: Integer;
end;
function MakePair(a, b: Integer): TPair;
procedure Swap(var p: TPair);
const
Zero = 0;)";
    // The two routine headers stand four blanks in, as lines after a record's end do in
    // DeclarationPart; the const section goes back to the margin.
    const char* const headerFormatted = R"(type
  TPair = record
    A, B: Integer;
  end;
    function MakePair(a, b: Integer): TPair;
    procedure Swap(var p: TPair);
const
  Zero = 0;)";
    for (int style : {0, 1, 2}) {
        EXPECT_LINES(Format(L(routines), Style(style)).Lines, L(routinesFormatted)) << "style " << style;
        EXPECT_LINES(Format(L(header), Style(style)).Lines, L(headerFormatted)) << "style " << style;
    }
}

TEST(Formatter, AVariantRecordAmongARoutinesDeclarationsOpensNoBlock) {
    const auto in = L(R"(
implementation
procedure P;
var
r: record
case Integer of
0: (a: Integer);
1: (b: Byte);
end;
begin
x;
end;)");
    // The record's case line stays level with the record and its variants go one step in. The
    // begin comes back to the margin, so the variant part opened no block.
    const auto expected = L(R"(
implementation
procedure P;
var
  r: record
  case Integer of
    0: (a: Integer);
    1: (b: Byte);
  end;
begin
  x;
end;)");
    for (int style : {0, 1, 2}) EXPECT_LINES(Format(in, Style(style)).Lines, expected) << "style " << style;
}

// ---------------------------------------------------------------- layouts

TEST(Formatter, BeginOnEndOfLineJoinsAWholeWordBeginOnly) {
    const auto in = L(R"(
implementation
procedure P;
begin
while b do
begin x := 1;
end;
with L do
BeginUpdate;
if c then
BEGIN
end;
end;)");
    // In style 2, "begin x := 1;" is pulled up after "while b do" and its statement moves to a
    // line of its own. BeginUpdate is not taken for a begin, and the capitalised BEGIN is pulled
    // up as written.
    const auto expected = L(R"(
implementation
procedure P;
begin
  while b do begin
    x := 1;
  end;
  with L do
    BeginUpdate;
  if c then BEGIN
  end;
end;)");
    TFormatSettings s = Style(2);
    EXPECT_LINES(Format(in, s).Lines, expected);
    s.ModifyResWords = 3;  // the pulled-up begin takes the case mode's spelling
    auto r = Format(in, s).Lines;
    EXPECT_EQ(r[8], "  If c Then Begin");
}

TEST(Formatter, BeginsOnNewLineSplitsBeginAndSections) {
    const auto in = L(R"(
implementation
procedure P;
var i: Integer;
const C = 1;
begin
while b do begin x := 1;
end;
if BeginFlag then begin
s := 'begin'; if c then begin
end;
end;
end;
procedure Q;
begin x := 1;
end;)");
    // "var i: Integer;" and "const C = 1;" split into a section line and an indented entry.
    // Neither BeginFlag nor the 'begin' literal is split, but the real begin after "if c then" is.
    // The cut "begin x := 1;" in Q leaves a blank line above its begin.
    const auto expected = L(R"(
implementation
procedure P;
var
  i: Integer;
const
  C = 1;
begin
  while b do
  begin
    x := 1;
  end;
  if BeginFlag then
  begin
    s := 'begin'; if c then
    begin
    end;
  end;
end;
procedure Q;

begin
  x := 1;
end;)");
    EXPECT_LINES(Format(in, Style(1)).Lines, expected);

    // With StripBlanks the empty remainder goes, and the begin still
    // stands where the cut line would have stood.
    TFormatSettings s = Style(1);
    // Without StripBlanks, cutting "begin x;" would leave a blank line above the begin, as
    // procedure Q shows above.
    s.StripBlanks = true;
    const auto routine = L(R"(
implementation
procedure P;
var
i: Integer;
begin x;
if a then begin y;
end;
end;)");
    EXPECT_LINES(Format(routine, s).Lines, L(R"(
implementation
procedure P;
var
  i: Integer;
begin
  x;
  if a then
  begin
    y;
  end;
end;)"));
}

TEST(Formatter, BeginsOnNewLineKeepsTheWrittenSpellingInLeaveMode) {
    const auto in = L(R"(
implementation
procedure P;
VAR i: Integer;
BEGIN x;
end;)");
    auto r = Format(in, Style(1)).Lines;
    EXPECT_EQ(r[2], "VAR");
    EXPECT_EQ(r[5], "BEGIN");
}

// ---------------------------------------------------------------- blank lines

TEST(Formatter, BlankLinesBetweenRoutines) {
    const auto in = L(R"(
implementation
procedure A;
begin
end;



procedure B;
begin

x;

end;
end.)");
    TFormatSettings s = Style(0);
    s.NoLinesBetweenMethods = 2;
    // The three blanks between A and B become two, and the blanks inside B stay. Two blank lines
    // are added before the final "end.".
    EXPECT_LINES(Format(in, s).Lines, L(R"(
implementation
procedure A;
begin
end;


procedure B;
begin

  x;

end;


end.)"));
    s.NoLinesBetweenMethods = 0;
    // With the count at 0 the blanks between routines go as well, so none remain.
    s.StripBlanks = true;  // inside routines only
    EXPECT_LINES(Format(in, s).Lines, L(R"(
implementation
procedure A;
begin
end;
procedure B;
begin
  x;
end;
end.)"));
    s.NoLinesBetweenMethods = -1;
    s.StripBlanks = false;
    // With -1 and StripBlanks off, no blank line is added or removed, so the line count matches
    // the input.
    EXPECT_EQ(Format(in, s).Lines.size(), in.size());
}

TEST(Formatter, BlankLinesInTheDeclarationPartStay) {
    const auto in = L(R"(
type

TFoo = class

end;)");
    TFormatSettings s = Style(0);
    s.StripBlanks = true;
    // The blank lines around and inside the type declaration stay even with StripBlanks set.
    EXPECT_LINES(Format(in, s).Lines, L(R"(
type

  TFoo = class

  end;)"));
}

TEST(Formatter, BlankLineIsNotThePreviousLine) {
    const auto in = L(R"(
implementation
procedure P;
begin
if a then

begin
x;
end;
end;)");
    // The begin after the blank line is placed against "if a then", the code line before it, so it
    // stands at the if's level instead of being taken as the then's statement.
    EXPECT_LINES(Format(in, Style(0)).Lines, L(R"(
implementation
procedure P;
begin
  if a then

  begin
    x;
  end;
end;)"));
}

// ---------------------------------------------------------------- errors

TEST(Formatter, SurplusEndIsReportedAndFormattingGoesOn) {
    const auto in = L(R"(
implementation
procedure P;
begin
if a then begin
x;
end;
end;
end;
y;)");
    auto r = Format(in, Style(0));
    EXPECT_LINES(r.Lines, L(R"(
implementation
procedure P;
begin
  if a then begin
    x;
  end;
end;
end;
y;)"));
    EXPECT_EQ(r.Results, (std::vector<std::string>{"Possible error on line 8"}));
    TFormatSettings quiet = Style(0);
    quiet.ShowResults = false;
    // ShowResults off suppresses the message but not the layout.
    EXPECT_TRUE(Format(in, quiet).Results.empty());
}

TEST(Formatter, SurplusEndAfterARoutineOfOneBlockIsReported) {
    struct {
        const char* Name;
        const char* Input;
        const char* Message[3];  // per style
    } cases[] = {
        {"a body of one statement", "implementation\nprocedure P;\nbegin\nx;\nend;\nend;\ny;",
         {"Possible error on line 6", "Possible error on line 6", "Possible error on line 6"}},
        // (The begins-on-new-line layout puts the body on lines of its own.)
        {"a body on one line", "implementation\nprocedure Q;\nbegin x; end;\nend;\ny;",
         {"Possible error on line 4", "Possible error on line 6", "Possible error on line 4"}},
    };
    for (const auto& c : cases)
        for (int style : {0, 1, 2})
            EXPECT_EQ(Format(L(c.Input), Style(style)).Results, (std::vector<std::string>{c.Message[style]}))
                << c.Name << ", style " << style;
}

// ---------------------------------------------------------------- mended faults

TEST(Formatter, KeywordTestsTakeWholeWords) {
    const auto in = L(R"(
implementation
procedure P;
begin
TryCount := 0;
RepeatCount := 1;
x := List.Append
y := Undo;
AsmText := '';
end;)");
    // TryCount, RepeatCount, Append, Undo and AsmText open no block, so every statement stays two
    // blanks in, even after the line without a ";".
    EXPECT_LINES(Format(in, Style(0)).Lines, L(R"(
implementation
procedure P;
begin
  TryCount := 0;
  RepeatCount := 1;
  x := List.Append
  y := Undo;
  AsmText := '';
end;)"));
}

TEST(Formatter, EndWithATrailingComment) {
    const auto in = L(R"(
implementation
procedure P;
begin
if a then begin
x;
end; // done
if b then begin
y;
end;// done
end; { all }
procedure Q;
begin
end;)");
    const auto expected = L(R"(
implementation
procedure P;
begin
  if a then begin
    x;
  end; // done
  if b then begin
    y;
  end;// done
end; { all }
procedure Q;
begin
end;)");
    EXPECT_LINES(Format(in, Style(0)).Lines, expected);
    TFormatSettings s = Style(0);
    s.TidyDel = true;
    auto r = Format(in, s).Lines;
    EXPECT_EQ(r[8], "  end; // done");
    EXPECT_EQ(r[9], "end; { all }");
}

TEST(Formatter, DelimiterSpacingKeepsEveryOperatorWhole) {
    struct {
        const char *Statement, *Spaced;
    } cases[] = {
        {"a:=b;", "a := b;"},     {"a+=b;", "a += b;"},       {"a-=b;", "a -= b;"},
        {"a*=b;", "a *= b;"},     {"a/=b;", "a /= b;"},       {"a:=b**c;", "a := b ** c;"},
        {"a:=b<<c;", "a := b<<c;"}, {"a:=b>>c;", "a := b>>c;"}, {"a:=b><c;", "a := b><c;"},
        {"f:=a<>b;", "f := a<>b;"}, {"f:=a<=b;", "f := a<= b;"}, {"f:=a>=b;", "f := a>= b;"},
        {"s:=[a..b];", "s := [a..b];"},
    };
    for (const auto& c : cases) {
        // Each case is one statement inside a routine. With TidyDel on, ":=", the compound
        // assignments and "**" get blanks on both sides. The shifts, "<>", "><" and ".." stay
        // joined. "<=" and ">=" get a blank after them only, as the table records.
        const auto in = L(std::string("implementation\nprocedure P;\nbegin\n") + c.Statement + "\nend;");
        for (int style : {0, 1, 2}) {
            TFormatSettings s = Style(style);
            s.TidyDel = true;
            const auto r = Format(in, s).Lines;
            // The spacing must not split or merge lines: the routine stays five lines long.
            ASSERT_EQ(r.size(), 5u) << c.Statement;
            EXPECT_EQ(r[3], std::string("  ") + c.Spaced) << "style " << style;
        }
    }
}

TEST(Formatter, TabsBecomeBlanksOutsideLiterals) {
    const auto in = L("implementation\nprocedure P;\nbegin\n\tx :=\t'a\tb';\t{ c\td }\nend;");
    auto r = Format(in, Style(0)).Lines;
    // The tab inside the literal stays. Tabs in code and in the comment become a single blank, and
    // the leading tab gives way to the indent.
    EXPECT_EQ(r[3], "  x := 'a\tb'; { c d }");
}

// The string literals of a text, byte for byte, and its comments without
// white space (their lines may move), in order.
// The literals and the comments of Lines, blanks left out. (Comments
// without regard to case: those that end a line of code have their
// reserved words re-cased.)
std::vector<std::string> LiteralsAndComments(const std::vector<std::string>& lines) {
    // The text is joined with newlines and run through TSyntaxParser. String tokens are kept byte
    // for byte. Comment tokens keep only bytes above a blank, lower-cased, so a comment that moved
    // or was re-cased still matches: "{ It's }" becomes "{it's}".
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    TMemoryStream m;
    m.SetDataString(text);
    TSyntaxParser p(m);
    std::vector<std::string> found;
    for (int t = p.GetToken(); t != toEOF; t = p.NextToken()) {
        if (t == toString) found.push_back(p.GetTokenText());
        if (t != toComment) continue;
        std::string packed;
        for (char c : p.GetTokenText())
            if (static_cast<unsigned char>(c) > ' ') packed.push_back(LoCase(c));
        found.push_back(packed);
    }
    return found;
}

TEST(Formatter, WordScansPassOverCommentsAndLiteralsAlike) {
    // Statements of a routine's body, as the upper case mode writes them
    // without and with delimiter spacing. A quote inside a comment starts
    // no literal, a comment opener inside a literal starts no comment, and
    // the words of directives and of comments keep their case, but for the
    // reserved words of a comment that ends a line of code, whatever
    // layout.
    struct {
        const char* Statements;
        const char* Upper;
        const char* UpperSpaced;  // nullptr: as Upper
    } cases[] = {
        {"s := {'} 'a and b' + c div d;", "s := {'} 'a and b' + c DIV d;", nullptr},
        {"s := (* ' *) 'x or begin' + c div d;", "s := (* ' *) 'x or begin' + c DIV d;", nullptr},
        {"s := c div d; // it's: and or begin", "s := c DIV d; // it's: AND OR BEGIN", nullptr},
        {"s := c div d; { it's and } t := 'x and y';", "s := c DIV d; { it's and } t := 'x and y';", nullptr},
        {"s := 'it''s {' + c div d; (* ' begin *)", "s := 'it''s {' + c DIV d; (* ' BEGIN *)", nullptr},
        {"s := '(*' + c div d + '*)';", "s := '(*' + c DIV d + '*)';", nullptr},
        {"s := '//' + c div d;", "s := '//' + c DIV d;", nullptr},
        {"x := {c} a and b;", "x := {c} a AND b;", nullptr},
        {"x := {$ifdef and} a and b;", "x := {$ifdef and} a AND b;", nullptr},
        {"s:={'}'a,b'+c;", "s:={'}'a,b'+c;", "s := {'}'a,b' + c;"},
        {"s:=(*'*)'x:=y'+c;", "s:=(*'*)'x:=y'+c;", "s := (*'*)'x:=y' + c;"},
        {"s:=c;//it's a+b", "s:=c;//it's a+b", "s := c; //it's a+b"},
        {"s:='{'+c;{'+'}", "s:='{'+c;{'+'}", "s := '{' + c; {'+'}"},
        // "SQL.Add" is spelled as the library spells it only in code.
        {"s := 'sql.add'; {sql.add} q.sql.add(s);", "s := 'sql.add'; {sql.add} q.SQL.Add(s);", nullptr},
        // A comment left open runs over lines as far as its closer,
        // whatever quotes it holds; a line that starts with a comment that
        // closes can leave another open.
        {"x := c div d; { it's\nit's } s := 'a\tand\tb';\ny := c div d;",
         "x := c DIV d; { it's\n  it's } s := 'a\tand\tb';\n  y := c DIV d;", nullptr},
        {"{a} x := 1; { it's\nit's } s := 'a and b';\ny := c div d;",
         "{a} x := 1; { it's\n  it's } s := 'a and b';\n  y := c DIV d;", nullptr},
        {"(* a *) x; (* it's\n'*) s := 'a\tand\tb'; { b\nc } s := 'c and d';\ny := c div d;",
         "(* a *) x; (* it's\n  '*) s := 'a\tand\tb'; { b\n  c } s := 'c and d';\n  y := c DIV d;", nullptr},
    };
    for (const auto& c : cases) {
        const auto in = L(std::string("implementation\nprocedure P;\nbegin\n") + c.Statements + "\nend;");
        for (int style : {0, 1, 2})
            for (int mode : {rcUpper, rcLower, rcProper})
                for (bool spaced : {false, true}) {
                    TFormatSettings s = Style(style);
                    s.ModifyResWords = mode;
                    s.TidyDel = spaced;
                    // Every case runs under 3 styles, 3 case modes and TidyDel off and on, 18 runs
                    // in all.
                    const auto out = Format(in, s).Lines;
                    const std::string what = std::string(c.Statements) + ", style " + std::to_string(style) +
                                             ", mode " + std::to_string(mode) + (spaced ? ", spaced" : "");
                    // The literals and comments must survive every combination unchanged.
                    EXPECT_EQ(LiteralsAndComments(out), LiteralsAndComments(in)) << what;
                    // Only the upper case mode has a full expected text: the routine frame in
                    // capitals, with the body two blanks in.
                    if (mode != rcUpper) continue;
                    const char* upper = spaced && c.UpperSpaced ? c.UpperSpaced : c.Upper;
                    EXPECT_LINES(out, L(std::string("IMPLEMENTATION\nPROCEDURE P;\nBEGIN\n  ") + upper + "\nEND;"))
                        << what;
                }
    }
}

TEST(Formatter, KeywordTestsReadNoCommentOrLiteral) {
    // A keyword in a comment or a literal neither opens nor keeps a step.
    const auto in = L(R"(
interface
const C = 1; { constructor }
D = 2;
type
TKind = (kA, // class
kB);
TBar = Integer;
implementation
procedure P;
var
a: array of Integer; { case }
b: string = 'case';
begin
if a then
x
else // begin
y;
z;
end;)");
    // The "{ constructor }" after the const line opens no block, so D stands as a constant. "//
    // class" inside the enumeration does not open a class, and neither "{ case }", 'case' nor
    // "else // begin" opens a block.
    const auto expected = L(R"(
interface
const C = 1; { constructor }
  D = 2;
type
  TKind = (kA, // class
  kB);
  TBar = Integer;
implementation
procedure P;
var
  a: array of Integer; { case }
  b: string = 'case';
begin
  if a then
    x
  else // begin
    y;
  z;
end;)");
    for (int style : {0, 1, 2}) EXPECT_LINES(Format(in, Style(style)).Lines, expected) << "style " << style;
}

TEST(Formatter, BytesAbove127AreLettersOfTheWordTheyStandIn) {
    // Delphi's identifiers may hold letters of any alphabet: UTF-8 and
    // Windows-1252 both put them at 128 and above. No keyword starts or
    // ends next to one, so none of these lines opens, closes or joins a
    // block, and none is cut.
    const auto in = L("implementation\nprocedure P;\nbegin\nif a then\nbegin\xC3\xA9 := 1;\nwhile b do\n"
                      "begin\xE9 := 2;\ntry\xC3\xA9 := 3;\nrepeat\xE9 := 4;\nx := \xC3\xA9" "end\n"
                      "y := \xE9" "do\nz := \xC3\xA9then\nend;");
    const auto expected = L("implementation\nprocedure P;\nbegin\n  if a then\n    begin\xC3\xA9 := 1;\n"
                            "  while b do\n    begin\xE9 := 2;\n  try\xC3\xA9 := 3;\n  repeat\xE9 := 4;\n"
                            "  x := \xC3\xA9" "end\n  y := \xE9" "do\n  z := \xC3\xA9then\nend;");
    for (int style : {0, 1, 2}) {
        TFormatSettings s = Style(style);
        s.ModifyResWords = rcUpper;
        auto out = expected;
        for (int i : {0, 1, 2, 12}) out[size_t(i)] = UpperCase(out[size_t(i)]);
        out[3] = "  IF a THEN";
        out[5] = "  WHILE b DO";
        EXPECT_LINES(Format(in, s).Lines, out) << "style " << style;
    }
}

TEST(Formatter, ControlBytesAtALinesEndsAreKept) {
    // Only blanks and tabs are trimmed: any other control byte at a line's
    // start or end is text (a bell in a comment, a form feed between
    // routines, an old end-of-file mark) and comes back where it stood.
    const auto in = L("unit u;\ninterface\nimplementation\n{ old notes\n\x07" "first\n  \x07second \x02\n}\n"
                      "procedure P;\nbegin\n  x := 1;\x01\nend;\n\x0c\n\nprocedure Q;\nbegin\nend;\nend.\n\x1a");
    // The leading blanks before the second bell go, since lines inside the comment move to the
    // margin, but the bell itself stays.
    const auto expected = L("unit u;\ninterface\nimplementation\n{ old notes\n\x07" "first\n\x07second \x02\n}\n"
                            "procedure P;\nbegin\n  x := 1;\x01\nend;\n\x0c\n\nprocedure Q;\nbegin\nend;\n"
                            "end.\n\x1a");
    for (int style : {0, 1, 2}) {
        TFormatSettings s = Style(style);
        s.NoLinesBetweenMethods = -1;
        EXPECT_LINES(Format(in, s).Lines, expected) << "style " << style;
        // With the blank lines after routines set, the form feed line is no
        // blank line: it stays, as the bell and the mark do.
        s.NoLinesBetweenMethods = 1;
        std::string bytes;
        for (const std::string& l : Format(in, s).Lines)
            for (char c : l)
                if (static_cast<unsigned char>(c) < ' ' && c != '\t') bytes += c;
        // The control bytes come back in their input order: two bells, byte 2, byte 1, the form
        // feed and the end mark.
        EXPECT_EQ(bytes, "\x07\x07\x02\x01\x0c\x1a") << "style " << style;
    }
}

TEST(Formatter, ProjectFileKeepsItsBlockStructure) {
    const auto in = L(R"(
program Project1;
uses
Forms,
Unit1 in 'Unit1.pas';
begin
Application.Initialize;
if x then begin
y;
end;
Application.Run;
end.)");
    // isProject is set, so the program's main block is formatted as a block with no messages.
    auto r = Format(in, Style(0), true);
    EXPECT_LINES(r.Lines, L(R"(
program Project1;
uses
  Forms,
  Unit1 in 'Unit1.pas';
begin
  Application.Initialize;
  if x then begin
    y;
  end;
  Application.Run;
end.)"));
    EXPECT_TRUE(r.Results.empty());
}

TEST(Formatter, AMainBlockOnOneLineStandsAtTheMargin) {
    // A project's main block, or a routine's, written on one line stands
    // where its begin would stand on a line of its own. (The
    // begins-on-new-line layout puts the begin on a line of its own.)
    struct {
        const char* Name;
        const char* Input;
        bool Project;
        const char* Expected[3];  // per style; nullptr: as style 0
    } cases[] = {
        {"an empty main block", "program P;\nuses\nForms;\nbegin end.", true,
         {"program P;\nuses\n  Forms;\nbegin end.", "program P;\nuses\n  Forms;\n\nbegin\nend.", nullptr}},
        {"a comment after it", "program P;\nuses\nForms;\nbegin end. // c", true,
         {"program P;\nuses\n  Forms;\nbegin end. // c", "program P;\nuses\n  Forms;\n\nbegin\nend. // c", nullptr}},
        {"a statement in it", "program P;\nuses\nForms;\nbegin Application.Run; end.", true,
         {"program P;\nuses\n  Forms;\nbegin Application.Run; end.",
          "program P;\nuses\n  Forms;\n\nbegin\nApplication.Run; end.", nullptr}},
        {"after declarations", "program P;\nvar\nx: Integer;\nbegin x := 1; end.", true,
         {"program P;\nvar\n  x: Integer;\nbegin x := 1; end.",
          "program P;\nvar\n  x: Integer;\n\nbegin\nx := 1; end.", nullptr}},
        {"a routine's", "implementation\nprocedure P;\nvar\nx: Integer;\nbegin x := 1; end;\nprocedure Q;\nbegin\nend;",
         false,
         {"implementation\nprocedure P;\nvar\n  x: Integer;\nbegin x := 1; end;\nprocedure Q;\nbegin\nend;",
          "implementation\nprocedure P;\nvar\n  x: Integer;\n\nbegin\nx := 1; end;\nprocedure Q;\nbegin\nend;",
          nullptr}},
    };
    for (const auto& c : cases)
        for (int style : {0, 1, 2}) {
            // Style 1 cuts the begin onto a line of its own, with a blank line above it, and
            // leaves the rest at the margin.
            const TRun r = Format(L(c.Input), Style(style), c.Project);
            EXPECT_LINES(r.Lines, L(c.Expected[style] ? c.Expected[style] : c.Expected[0]))
                << c.Name << ", style " << style;
            EXPECT_TRUE(r.Results.empty()) << c.Name << ", style " << style;
        }
}

// ---------------------------------------------------------------- frame

TEST(Formatter, CommentLinesAndCasing) {
    const auto in = L(R"(
implementation
   { a comment
     over lines begin }
// begin comment
procedure P;
begin
  (* x *) y := 1; // begin
end;
end.)");
    TFormatSettings s = Style(0);
    // In the upper case mode, code words are capitalised while the comment lines keep their words.
    // The comment lines move to the margin, and the code line with a leading comment keeps its
    // indent.
    s.ModifyResWords = 1;
    EXPECT_LINES(Format(in, s).Lines, L(R"(
IMPLEMENTATION
{ a comment
over lines begin }
// begin comment
PROCEDURE P;
BEGIN
  (* x *) y := 1; // begin
END;
END.)"));
}

TEST(Formatter, EmptyInputAndStylesOutOfRange) {
    // An empty input gives an empty output.
    EXPECT_TRUE(Format({}, Style(0)).Lines.empty());
    const auto in = L(R"(
implementation
procedure P;
begin
if a then
begin
x;
end;
end;)");
    EXPECT_EQ(Format(in, Style(3)).Lines, Format(in, Style(0)).Lines);
    // Lines of comments alone lose their leading blanks.
    EXPECT_EQ(Format(L("{ only }\n   // comments"), Style(0)).Lines, L("{ only }\n// comments"));
}

TEST(Formatter, ByteOrderMarkIsKeptOutsideTheFirstLine) {
    auto r = Format({"\xEF\xBB\xBF" "unit u;", "  interface"}, Style(0)).Lines;
    // The byte order mark stays in front of the first line, and "  interface" moves to the margin
    // as any line would.
    EXPECT_EQ(r, (std::vector<std::string>{"\xEF\xBB\xBF" "unit u;", "interface"}));
}

TEST(Formatter, ExtSum) {
    EXPECT_EQ(ExtSum(""), 0);
    // The sum of the byte values: for ".pas", 46 + 112 + 97 + 115 = 370. ".bat" and ".dfm" both
    // sum to 357.
    EXPECT_EQ(ExtSum(".pas"), 370);
    EXPECT_EQ(ExtSum(".dpr"), 372);
    EXPECT_EQ(ExtSum(".bat"), 357);
    EXPECT_EQ(ExtSum(".dfm"), 357);
}

// ---------------------------------------------------------------- whole runs

class FormatRun : public ::testing::Test {
protected:
    // The temporary folder becomes the home, so word files are looked up beneath it. Each test
    // gets an indent width of 2 and the built-in words.
    void SetUp() override {
        dir.UseAsHome();
        settings.IndentWidth = 2;
        LoadBuiltInReservedWords(words.GetHolder());
    }
    // Formats the file on disk with the fixture's settings and words, gathering messages in host.
    bool FormatFile(const std::string& file) { return FormatSourceFile(file, settings, words, &host); }
    TTempDir dir;
    TFormatHost host;
    TFormatSettings settings;
    THold words;
};

TEST_F(FormatRun, TheEditorTextIsFormattedAndTheFileLeftAlone) {
    const std::string file = dir / "Unit1.pas";
    ReplaceFileContents(file, "unit Unit1;\n");
    const std::string text =
        "unit Unit1;\r\nimplementation\r\nprocedure P;\r\nbegin\r\nif a then begin\r\nx;\r\nend;\r\nend;\r\nend;";
    // The editor's CR LF text comes back formatted with its line breaks, while the file on disk
    // keeps its one line.
    EXPECT_EQ(FormatSource(text, file, settings, words, &host),
              "unit Unit1;\r\nimplementation\r\nprocedure P;\r\nbegin\r\n  if a then begin\r\n"
              "    x;\r\n  end;\r\nend;\r\nend;");
    EXPECT_EQ(ReadFileBytes(file), "unit Unit1;\n");
    ASSERT_EQ(host.Results().GetCount(), 2);
    EXPECT_EQ(host.Results()[0], "Possible error on line 9");
    EXPECT_EQ(host.Results()[1], file + " completed");
}

TEST_F(FormatRun, BatchModeKeepsABackupTheModeAndTheLineBreaks) {
    const std::string file = dir / "Unit1.pas";
    const std::string old = "implementation\nprocedure P;\nbegin\nx;\nend;\n";
    ReplaceFileContents(file, old);
    ::chmod(file.c_str(), 0640);
    // The first run formats the file, writes Unit1.~pa with the old text, and keeps mode 0640.
    ASSERT_TRUE(FormatFile(file));
    EXPECT_EQ(ReadFileBytes(file), "implementation\nprocedure P;\nbegin\n  x;\nend;\n");
    EXPECT_EQ(ReadFileBytes(dir / "Unit1.~pa"), old);
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A second run replaces the backup with the formatted text.
    ASSERT_TRUE(FormatFile(file));
    EXPECT_EQ(ReadFileBytes(dir / "Unit1.~pa"), "implementation\nprocedure P;\nbegin\n  x;\nend;\n");
    // CR LF files stay CR LF.
    ReplaceFileContents(file, "implementation\r\nbegin\r\nx;\r\nend;");
    ASSERT_TRUE(FormatFile(file));
    // A CR LF file comes back with CR LF breaks, and with no final break added.
    EXPECT_EQ(ReadFileBytes(file), "implementation\r\nbegin\r\n  x;\r\nend;");
}

TEST_F(FormatRun, BatchModeFailureLeavesTheFileUntouched) {
    // The disk fills up while the new text is written.
    const std::string file = dir / "Unit1.pas";
    std::string text = "implementation\nbegin\n";
    for (int i = 0; i < 200; ++i) text += "x;\n";
    text += "end;\n";
    ReplaceFileContents(file, text);
    // The file holds 626 bytes. Formatting adds two blanks to each of the 200 "x;" lines, giving
    // 1026, which passes the 1000-byte limit. The 3 only shows that an exception ended the run.
    EXPECT_EQ(WithFileSizeLimit(1000,
                                [&] {
                                    try {
                                        FormatFile(file);
                                    } catch (const Exception&) {
                                        return 3;
                                    }
                                    return 0;
                                }),
              3);
    EXPECT_EQ(ReadFileBytes(file), text);
    // After the failure the folder holds only the unit: no backup or temporary is left.
    EXPECT_EQ(ListFolder(dir.Path(), false), (std::vector<std::string>{"Unit1.pas"}));
}

TEST_F(FormatRun, BatchModeInAnUnwritableFolder) {
    // The file itself may be written; its folder may not.
    const std::string sub = dir / "ro";
    ForceDirectories(sub);
    const std::string file = sub + "/Unit1.pas";
    ReplaceFileContents(file, "begin\nx;\nend;\n");
    // GiveAway and AsOrdinaryUser let the run go without the rights to write the read-only folder.
    // Mode 0755 is restored after the run so the folder can be written again.
    ASSERT_TRUE(GiveAway(dir.Path()));
    ::chmod(sub.c_str(), 0555);
    EXPECT_TRUE(AsOrdinaryUser([&] {
        try {
            FormatFile(file);
        } catch (const Exception&) {
            return true;
        }
        return false;
    }));
    ::chmod(sub.c_str(), 0755);
    EXPECT_EQ(ReadFileBytes(file), "begin\nx;\nend;\n");
    // The run fails, the unit keeps its text, and no backup appears.
    EXPECT_FALSE(FileExists(sub + "/Unit1.~pa"));
}

TEST_F(FormatRun, BatchModeWhenTheBackupCannotBeMade) {
    const std::string file = dir / "Unit1.pas";
    ReplaceFileContents(file, "begin\nx;\nend;\n");
    ForceDirectories(dir / "Unit1.~pa");  // a folder stands where the backup goes
    // A folder where the backup would go makes the run raise and leaves the unit as it was.
    EXPECT_THROW(FormatFile(file), Exception);
    EXPECT_EQ(ReadFileBytes(file), "begin\nx;\nend;\n");
}

TEST_F(FormatRun, BatchModeWithoutABackupName) {
    // Its backup name names the unit itself: formatted, with no backup.
    const std::string file = dir / "Unit1.pas";
    ReplaceFileContents(file, "implementation\nbegin\nx;\nend;\n");
    // The backup name is a link to the unit itself.
    ASSERT_EQ(::symlink("Unit1.pas", (dir / "Unit1.~pa").c_str()), 0);
    ASSERT_TRUE(FormatFile(file));
    EXPECT_EQ(ReadFileBytes(file), "implementation\nbegin\n  x;\nend;\n");
    // A name that is its own backup name is no Pascal source's: left alone.
    const std::string odd = dir / "Unit1.~~~";
    ReplaceFileContents(odd, "implementation\nbegin\nx;\nend;\n");
    // FormatFile still returns true for the name left alone.
    ASSERT_TRUE(FormatFile(odd));
    EXPECT_EQ(ReadFileBytes(odd), "implementation\nbegin\nx;\nend;\n");
}

TEST_F(FormatRun, MissingFileRaisesAndChangesNothing) {
    // Nothing is written for a missing file, not even a backup.
    EXPECT_THROW(FormatFile(dir / "nothere.pas"), EFOpenError);
    EXPECT_FALSE(FileExists(dir / "nothere.~pa"));
}

TEST_F(FormatRun, CustomCaseModeReadsTheWordFile) {
    settings.ModifyResWords = 4;
    const std::string text = "implementation\r\nprocedure p;\r\nbegin\r\nend;";
    // Case mode 4 reads data/brisko/reswrds.txt under the home. While it is missing, the run
    // raises EFOpenError.
    EXPECT_THROW(FormatSource(text, dir / "u.pas", settings, words, &host), EFOpenError);  // no word file yet
    ReplaceFileContents(dir / "data/brisko/reswrds.txt", "Begin\nEND\n");
    // Words found in the file take its spelling, so begin becomes Begin and end becomes END, while
    // procedure and implementation stay as written.
    EXPECT_EQ(FormatSource(text, dir / "u.pas", settings, words, &host), "implementation\r\nprocedure p;\r\nBegin\r\nEND;");
    // The list read stays for later runs in other modes.
    EXPECT_EQ(words.GetHolder().GetCount(), 2);
}

TEST_F(FormatRun, BinaryBytesPassThrough) {
    // Every byte stays, at a line's ends too: only blanks and tabs are
    // trimmed there.
    std::string junk;
    for (int c = 0; c < 256; ++c)
        if (c != '\n' && c != '\r' && c != '\t' && c != '\'') junk.push_back(char(c));
    settings.IndentWidth = 0;
    settings.ModifyResWords = 1;
    const std::string out = FormatSource("begin<" + junk + ">end\r\n" + std::string("\0x\0", 3), dir / "b.pas", settings, words);
    std::vector<std::string> lines;
    SplitLines(out, lines);
    ASSERT_EQ(lines.size(), 2u);
    // With no indent and the upper case mode, only the two frame words change; every junk byte
    // comes back in place.
    EXPECT_EQ(lines[0], "BEGIN<" + junk + ">END");
    // The second line, made of two NUL bytes around an x, also comes back unchanged.
    EXPECT_EQ(lines[1], std::string("\0x\0", 3));
}

}  // namespace
