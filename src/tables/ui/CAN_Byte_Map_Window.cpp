/*
 * Edits, for each CAN frame of the project, where each of its data bytes goes, for either the
 * receive or the send direction. Form_Show builds the controls once and loads the frames and their
 * byte map. It then fills the list and shows the first frame in the eight byte panels. Before the
 * list moves to another frame, every changed edit of the current frame is checked; if one is
 * refused, the list goes back to that frame. OK checks the whole map, and on a fault it jumps to
 * the failing frame and byte; otherwise it saves the map to the file of its direction. A failed
 * load disables OK and the panels, so nothing is written.
 */
#include "tables/ui/CAN_Byte_Map_Window.h"

#include "app/Product_Profile.h"
#include "platform/Weldar_Error.h"
#include "tables/CAN_Frame_Windows.h"

#include <QSignalBlocker>

namespace weldar {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int Client_Width = 680, Client_Height = 436;
constexpr int Title_Height = 70;
// Panels are 32 pixels high on a 35-pixel step, which leaves 3 pixels between them. The list on
// the left is made Panel_Step times the byte count tall, so it spans the whole panel column.
constexpr int Panel_Left = 176, Panel_Top = 100, Panel_Width = 492, Panel_Height = 32, Panel_Step = 35;
constexpr int Button_Width = 110, Button_Height = 30;

} // namespace

CAN_Byte_Map_Window::CAN_Byte_Map_Window(App_State& state, Dialogs& dialogs, bool receive, QWidget* parent)
    : Weldar_Dialog(parent), Receive(receive), State(state), Dlg(dialogs) {
  Set_Lang(); // the caption now; the controls when first shown
}

void CAN_Byte_Map_Window::Build_Controls() {
  Set_Client_Size(Client_Width, Client_Height);
  Title = Make_Title_Panel(this, Client_Width,
                           QString::fromUtf8(Profile_Of(State.Product_Type).Sw_Code.data()), 24, false);
  Title.Panel->setGeometry(0, 0, Client_Width, Title_Height);
  Title.L_SW_Desc->setGeometry(12, 46, Client_Width - 24, 18);

  L_Cob_Id = new QLabel(this);
  Place(L_Cob_Id, 12, 80, 150, 18);
  ListBox1 = new QListWidget(this);
  Place(ListBox1, 12, Panel_Top, 150, Panel_Step * CAN_Frame_Bytes);
  // The row argument is dropped, because ListBox1Click reads the current row itself and compares
  // it with Selected.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
  L_Bytes = new QLabel(this);
  Place(L_Bytes, Panel_Left, 80, Panel_Width, 18);

  for (int k = 1; k <= CAN_Frame_Bytes; ++k) {
    // Panels is indexed from 0, but k counts bytes from 1. The lambda below captures k by value,
    // so each edit reports its own byte number.
    Panel_Controls& p = Panels[k - 1];
    p.Panel = new QWidget(this);
    Place(p.Panel, Panel_Left, Panel_Top + Panel_Step * (k - 1), Panel_Width, Panel_Height);
    p.Caption = new QLabel(p.Panel);
    Place(p.Caption, 6, 7, 210, 18);
    p.Edit = new QLineEdit(p.Panel);
    Place(p.Edit, 220, 4, 64, 24);
    p.Of_Area = new QLabel(p.Panel);
    Place(p.Of_Area, 292, 7, 90, 18);
    p.Not_In_Use = new QLabel(p.Panel);
    Place(p.Not_In_Use, 386, 7, 100, 18);
    // editingFinished fires on Enter and when the edit loses focus. The boolean result of
    // Edit_Exit is ignored here, because a refusal already keeps the focus in the edit.
    connect(p.Edit, &QLineEdit::editingFinished, this, [this, k] { Edit_Exit(k); });
  }

  Btn_OK = new QPushButton(this);
  Btn_Cancel = new QPushButton(this);
  // The buttons sit 8 pixels from the bottom-right corner. For example, top is 436 - 8 - 30 = 398;
  // Cancel is at x 562 and OK at x 446, with a 6-pixel gap between them.
  const int top = Client_Height - 8 - Button_Height;
  Place(Btn_Cancel, Client_Width - 8 - Button_Width, top, Button_Width, Button_Height);
  Place(Btn_OK, Client_Width - 8 - 2 * Button_Width - 6, top, Button_Width, Button_Height);
  // Enter in an edit leaves the edit, it does not close the window.
  for (QPushButton* b : {Btn_OK, Btn_Cancel})
    b->setAutoDefault(false), b->setDefault(false);
  connect(Btn_OK, &QPushButton::clicked, this, &CAN_Byte_Map_Window::Btn_OKClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &CAN_Byte_Map_Window::Btn_CancelClick);
  Set_Lang();
}

void CAN_Byte_Map_Window::Set_Lang() {
  // The texts depend on the direction and on the catalog's language. t.Panel holds one caption for
  // each byte.
  const Byte_Map_Window_Texts t = Byte_Map_Texts(State.Catalog, Receive);
  setWindowTitle(Q(t.Caption));
  if (!Is_Built())
    return;
  Title.L_SW_Desc->setText(Q(t.Description));
  L_Cob_Id->setText(Q(t.List_Title));
  L_Bytes->setText(Q(t.Bytes_Title));
  for (int k = 0; k < CAN_Frame_Bytes; ++k) {
    Panels[k].Caption->setText(Q(t.Panel[k]));
    Panels[k].Of_Area->setText(Q(t.Of_Area));
    Panels[k].Not_In_Use->setText(Q(t.Not_In_Use));
  }
  Btn_OK->setText(Q(t.OK));
  Btn_Cancel->setText(Q(t.Cancel));
}

const std::filesystem::path& CAN_Byte_Map_Window::Map_Path() const {
  // Loading and saving both call this method, so they always use the same file for the direction.
  return Receive ? State.Files.CAN_Rec_Info : State.Files.CAN_Send_Info;
}

void CAN_Byte_Map_Window::Form_Show() {
  Ensure_Built();
  // Everything from an earlier showing is reset first. A load that throws partway then leaves no
  // stale frames or context behind.
  Load_Failed = false;
  Context = Byte_Map_Context{};
  Frames.clear();
  try {
    // Each step depends on the one before it: the context gives the table definition, the file is
    // read against that definition, and the rows become frames. A Weldar_Error at any step ends
    // the load.
    Context = CAN_Byte_Map_Context(State.Product_Type, State.Files, Receive);
    Map_Table = CAN_Byte_Map_Table(Context);
    Frames = Load_Byte_Map(Context, Load_Table_File(Map_Table, Map_Path()));
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what()); // names the file and the line
    Load_Failed = true;
    Frames.clear();
  }
  Btn_OK->setEnabled(!Load_Failed);

  // Selected is reset and the list's signals are blocked while it is refilled. This stops
  // ListBox1Click from checking the old frame's edits against the new frames.
  Selected = -1;
  {
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    for (const Byte_Map_Frame& f : Frames)
      ListBox1->addItem(Q(f.Label));
  }
  // With no frames, -1 shows the panels empty and disabled.
  Select_Frame(Frames.empty() ? -1 : 0);
}

void CAN_Byte_Map_Window::Select_Frame(int i) {
  // Any index outside the frames clears the selection and blanks the panels.
  if (i < 0 || i >= static_cast<int>(Frames.size())) {
    Selected = -1;
    Show_Panels();
    return;
  }
  ListBox1->setCurrentRow(i); // runs ListBox1Click when the row changes
  // Calling setCurrentRow emits nothing when the row is already i. For example, if the list
  // already stands on row 0 after a reload while Selected is -1, this line shows frame 0 directly.
  // If ListBox1Click refused the move, the current row is no longer i, so nothing more happens.
  if (Selected != i && ListBox1->currentRow() == i)
    ListBox1Click();
}

void CAN_Byte_Map_Window::ListBox1Click() {
  const int row = ListBox1->currentRow();
  // This also stops the re-entry caused by setting the row back to Selected further down.
  if (row == Selected)
    return;
  // The change is refused while an edit's error box is open, or when a changed edit of the current
  // frame fails its check.
  if (Selected >= 0 && (In_Exit || !Take_Edits())) {
    // The refused text stays in its edit, with its frame shown.
    const QSignalBlocker block(ListBox1);
    ListBox1->setCurrentRow(Selected);
    return;
  }
  // A row of -1 from a cleared list selects no frame.
  Selected = row >= 0 && row < static_cast<int>(Frames.size()) ? row : -1;
  Show_Panels();
}

void CAN_Byte_Map_Window::Show_Panels() {
  for (int k = 1; k <= CAN_Frame_Bytes; ++k) {
    Panel_Controls& p = Panels[k - 1];
    // Without a frame the panels are disabled and show nothing.
    const Byte_Panel b = Selected >= 0 ? Byte_Map_Panel(Frames[Selected], k) : Byte_Panel{};
    p.Panel->setEnabled(b.Enabled && !Load_Failed);
    p.Not_In_Use->setVisible(Selected >= 0 && b.Label_Visible);
    const QSignalBlocker block(p.Edit);
    p.Edit->setText(Selected >= 0 ? Q(b.Text) : QString());
    // The text was set by code, so it is marked unmodified. Without this, Take_Edits would
    // re-check text that was loaded from the file.
    p.Edit->setModified(false);
  }
}

bool CAN_Byte_Map_Window::Edit_Exit(int k) {
  // Nothing to check counts as accepted. This covers the time while an error box is open, when no
  // frame is selected, when the byte number is out of range, and when the panel is disabled.
  if (In_Exit || Selected < 0 || k < 1 || k > CAN_Frame_Bytes || !Panels[k - 1].Panel->isEnabled())
    return true;
  QLineEdit* edit = Panels[k - 1].Edit;
  // Set_Byte_Position receives the selected frame, its index, the byte number and the typed text.
  // Once the text is accepted, the modified flag is cleared so Take_Edits skips this edit.
  const Table_Check c = Set_Byte_Position(Context, Frames[Selected], Selected, k, edit->text().toStdString());
  if (c.Ok()) {
    edit->setModified(false);
    return true;
  }
  In_Exit = true; // the box takes the focus: its exit must not ask again
  // ListBox1Click also refuses to change frames while In_Exit is set.
  Dlg.Error(Table_Check_Text(State.Catalog, c));
  In_Exit = false;
  edit->setFocus();
  edit->selectAll();
  return false;
}

bool CAN_Byte_Map_Window::Take_Edits() {
  for (int k = 1; k <= CAN_Frame_Bytes; ++k)
    if (Panels[k - 1].Edit->isModified() && !Edit_Exit(k))
      return false;
  return true;
}

void CAN_Byte_Map_Window::Btn_OKClick() {
  // Pending edits are taken first, so the content built below includes text that was typed but
  // never left.
  if (Load_Failed || !Take_Edits())
    return;
  // The positions read from the file are checked too: a map saved before the
  // data area was made smaller must not reach the device.
  const Table_Content content = Byte_Map_Content(Map_Table, Frames);
  const Table_Check check = Check_Table(Map_Table, content);
  if (!check.Ok()) {
    Dlg.Error(Table_Check_Text(State.Catalog, check));
    // check.Row counts frames from 1 and check.Column counts bytes from 1. For example, Row 3 and
    // Column 5 select frame index 2 and focus the edit of Panels[4].
    if (check.Row >= 1 && check.Row <= static_cast<int>(Frames.size())) {
      Select_Frame(check.Row - 1);
      if (check.Column >= 1 && check.Column <= CAN_Frame_Bytes) {
        Panels[check.Column - 1].Edit->setFocus();
        Panels[check.Column - 1].Edit->selectAll();
      }
    }
    return;
  }
  try {
    // A failed save shows the error and keeps the window open with its edits.
    Save_Table_File(Map_Table, content, Map_Path());
  } catch (const Weldar_Error& e) {
    Dlg.Error(e.what());
    return;
  }
  accept();
}

void CAN_Byte_Map_Window::Btn_CancelClick() { reject(); }

} // namespace weldar
