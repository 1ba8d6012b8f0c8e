unit Unit1;

interface

uses
  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, Dialogs,
  StdCtrls, ComCtrls, ExtCtrls, Buttons;

type
  TForm1 = class(TForm)
    Label1: TLabel;
    Edit1: TEdit;
    Button1: TButton;
    ListView1: TListView;
    Panel1: TPanel;
    CheckBox1: TCheckBox;
    SpeedButton1: TSpeedButton;
    Memo1: TMemo;
    procedure FormCreate(Sender: TObject);
    procedure Edit1Change(Sender: TObject);
    procedure Button1Click(Sender: TObject);
  private
    FChecked: Integer;
  public
    procedure RefreshList;
  end;

var
  Form1: TForm1;

implementation

uses DataMod;

{$R *.dfm}

procedure TForm1.FormCreate(Sender: TObject);
begin
  FChecked := 0;
  RefreshList;
end;

procedure TForm1.Edit1Change(Sender: TObject);
begin
  Button1.Enabled := Edit1.Text <> '';
end;

procedure TForm1.Button1Click(Sender: TObject);
begin
  Inc(FChecked);
  Memo1.Lines.Add(Format('Checked in %s (%d)', [Edit1.Text, FChecked]));
  RefreshList;
end;

procedure TForm1.RefreshList;
var
  Item: TListItem;
begin
  ListView1.Items.BeginUpdate;
  try
    ListView1.Items.Clear;
    Item := ListView1.Items.Add;
    Item.Caption := ExtractFileName(Edit1.Text);
    if CheckBox1.Checked then
      Item.SubItems.Add('Checked out')
    else
      Item.SubItems.Add('Checked in');
  finally
    ListView1.Items.EndUpdate;
  end;
end;

end.
