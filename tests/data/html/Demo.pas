unit Demo;
{ Brace comment
  over two lines }
interface
type
  TDemo = class(TObject)
    property Count: Integer read FCount write FCount stored False;
    property Title: string index 2 read GetTitle; default;
    procedure Run; virtual;
  end;
(* star
   comment *)
function Read(const S: string): Integer; // line comment
implementation
const
  Msg = 'it''s < 10 & "ok"'#13#10;
  Hex = $1F;
  Big = 1.5E3;
begin
  if a<=b then x := y^ + z[1]{n}// tail
end.
