object Form1: TForm1
  Left = 192
  Top = 114
  Width = 435
  Height = 320
  Caption = 'Quillbridge demo'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 12
    Width = 48
    Height = 13
    Caption = '&File name:'
    FocusControl = Edit1
  end
  object Edit1: TEdit
    Left = 72
    Top = 8
    Width = 249
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    Hint = 'The file to check in or out.'#13#10'Press Enter to refresh the list.'
    ParentShowHint = False
    ShowHint = True
    TabOrder = 0
    Text = 'C:\Projects\Demo\Unit1.pas'
    OnChange = Edit1Change
  end
  object Button1: TButton
    Left = 336
    Top = 6
    Width = 75
    Height = 25
    Anchors = [akTop, akRight]
    Caption = '&Check In'
    Default = True
    TabOrder = 1
    OnClick = Button1Click
  end
  object ListView1: TListView
    Left = 8
    Top = 40
    Width = 403
    Height = 161
    Anchors = [akLeft, akTop, akRight, akBottom]
    Columns = <
      item
        Caption = 'File'
        Width = 250
      end
      item
        Caption = 'Status'
        Width = 120
      end>
    ReadOnly = True
    RowSelect = True
    SmallImages = DataModule1.ImageList1
    TabOrder = 2
    ViewStyle = vsReport
  end
  object Panel1: TPanel
    Left = 8
    Top = 208
    Width = 403
    Height = 33
    Anchors = [akLeft, akRight, akBottom]
    BevelOuter = bvLowered
    TabOrder = 3
    object CheckBox1: TCheckBox
      Left = 8
      Top = 8
      Width = 297
      Height = 17
      Caption = 'Keep checked out'
      Checked = True
      State = cbChecked
      TabOrder = 0
    end
    object SpeedButton1: TSpeedButton
      Left = 372
      Top = 5
      Width = 23
      Height = 22
      Flat = True
      Glyph.Data = {
        4E000000424D4E00000000000000360000002800000004000000020000000100
        18000000000018000000C40E0000C40E00000000000000000000000000000000
        0000000000000000FF00FF00FF0000FFFFFF}
      OnClick = Button1Click
    end
  end
  object Memo1: TMemo
    Left = 8
    Top = 248
    Width = 403
    Height = 33
    Anchors = [akLeft, akRight, akBottom]
    Lines.Strings = (
      'Check-in comments appear here. This line is long enough that the' +
        ' IDE splits it.'
      'It''s the second line'#9'with a tab')
    ScrollBars = ssVertical
    TabOrder = 4
  end
end
