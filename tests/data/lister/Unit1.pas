unit Unit1;

interface

uses
  SysUtils, Classes, Forms;

type
  TNotify = procedure(Sender: TObject) of object;
  TForward = class;
  EUnitError = class(Exception);

  TForm1 = class(TForm)
    procedure Button1Click(Sender: TObject);
    function  buttonCount: Integer;
  private
    FItems: TList;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
  end;

	TTabbed = class(TObject)
	  procedure	Tabbed;
	end;

function Outside(A: Integer): Integer;
procedure
  NoBody;
procedure Missing;

implementation

constructor TForm1.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
end;

destructor TForm1.Destroy;
begin
  FItems.Free;
  inherited;
end;

procedure TForm1.Button1Click(Sender: TObject);
var
  I: Integer;
begin
  I := ButtonCount;
end;

function TForm1.ButtonCount: Integer;
begin
  Result := 2;
end;

procedure	TTabbed.Tabbed;
begin	Beep;
end;

function Outside(A: Integer): Integer;
begin
  Result := A;
end;

procedure NoBody; external 'libc' name 'nobody';

end.
