unit DemoReg;

interface

procedure Register;

implementation

uses
  Classes, DemoButton;

procedure Register;
begin
  RegisterComponents('Quillbridge', [TDemoButton]);
end;

end.
