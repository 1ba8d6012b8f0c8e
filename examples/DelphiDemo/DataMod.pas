unit DataMod;

interface

uses
  SysUtils, Classes, ImgList, Controls, ActnList;

type
  TDataModule1 = class(TDataModule)
    ImageList1: TImageList;
    ActionList1: TActionList;
    actRefresh: TAction;
    procedure actRefreshExecute(Sender: TObject);
  end;

var
  DataModule1: TDataModule1;

implementation

uses Unit1;

{$R *.dfm}

procedure TDataModule1.actRefreshExecute(Sender: TObject);
begin
  if Form1 <> nil then
    Form1.RefreshList;
end;

end.
