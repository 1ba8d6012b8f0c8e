unit DemoButton;

interface

uses
  Classes, StdCtrls;

type
  TDemoButton = class(TButton)
  private
    FClicks: Integer;
  protected
    procedure Click; override;
  published
    property Clicks: Integer read FClicks write FClicks default 0;
  end;

implementation

procedure TDemoButton.Click;
begin
  Inc(FClicks);
  inherited Click;
end;

end.
