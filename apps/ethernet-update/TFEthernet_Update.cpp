/*
 * Shows the progress of one update transfer and keeps the window open until it ends. The
 * constructor builds one row per item of Transfer_Plan, from the same parameters the transfer
 * later plans with, so a report's Item index picks its row. Start runs Run_Transfer on a worker
 * thread and queues each report to the window's thread, where On_Event updates the row. Finish is
 * reached from the Finished report or called directly; it records the exit code and enables Close.
 * Until then, closeEvent and reject keep the window open.
 */
#include "TFEthernet_Update.h"

#include "platform/Hex_Text.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QMetaObject>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace weldar::updater {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A total of 0 counts as complete, so an empty file shows 100 and never divides by zero; 512 of
// 2048 bytes gives 25.
int Percent(size_t done, size_t total) { return total == 0 ? 100 : static_cast<int>(done * 100 / total); }

} // namespace

TFEthernet_Update::TFEthernet_Update(const Update_Params& params, const Message_Catalog& texts,
                                     QWidget* parent)
    : Weldar_Dialog(parent), Texts(texts), Params(params), Plan(Transfer_Plan(params)) {
  setObjectName("FEthernet_Update");
  setWindowTitle(Q(Params.Title));
  auto* top = new QVBoxLayout(this);
  // The window takes the size its texts need and keeps it.
  top->setSizeConstraint(QLayout::SetFixedSize);

  L_Device = new QLabel(Q(Fill_Message(Texts, 2120, {Params.IP_Address_Dev})), this);
  QFont bold = L_Device->font();
  bold.setBold(true);
  L_Device->setFont(bold);
  top->addWidget(L_Device);

  auto* grid = new QGridLayout;
  grid->setColumnMinimumWidth(1, 220);
  for (size_t i = 0; i < Plan.size(); ++i) {
    const Transfer_Item& item = Plan[i];
    File_Row row;
    const std::string name = std::filesystem::path(item.File).filename().string();
    // Only the file name is shown, for example "[2/6] bank1.bin" for the second of six files; the
    // full path goes into the tooltip.
    const std::string shown = "[" + std::to_string(i + 1) + "/" + std::to_string(Plan.size()) + "] " + name;
    row.Name =
        new QLabel(Q(item.Cpu == boot::Processor::Second ? Fill_Message(Texts, 2121, {shown}) : shown), this);
    row.Name->setToolTip(Q(item.File));
    row.Bar = new QProgressBar(this);
    row.Bar->setRange(0, 100);
    row.Bar->setValue(0);
    row.State = new QLabel(Text(2122), this);
    // The state column gets the width of its widest possible text plus 8 pixels, so that the
    // column, and with SetFixedSize the whole window, keeps its width as the state changes.
    int widest = 0;
    for (int n : {2122, 2123, 2124, 2125, 2126, 2127, 2128})
      widest = std::max(widest, row.State->fontMetrics().horizontalAdvance(Text(n)));
    row.State->setMinimumWidth(widest + 8);
    const int r = static_cast<int>(i);
    grid->addWidget(row.Name, r, 0);
    grid->addWidget(row.Bar, r, 1);
    grid->addWidget(row.State, r, 2);
    Rows.push_back(row);
  }
  top->addLayout(grid);
  // With nothing to send there are no rows, and message 2129 stands in their place.
  if (Plan.empty())
    top->addWidget(new QLabel(Text(2129), this));

  L_Result = new QLabel(this);
  L_Result->setWordWrap(true);
  L_Result->setTextInteractionFlags(Qt::TextSelectableByMouse);
  L_Result->setFont(bold);
  top->addWidget(L_Result);

  Btn_Close = new QPushButton(Text(2101), this);
  // Close stays disabled until Finish, which is the only place that enables it.
  Btn_Close->setEnabled(false);
  Btn_Close->setDefault(true);
  connect(Btn_Close, &QPushButton::clicked, this,
          [this] { done(Code == Exit_Complete ? Accepted : Rejected); });
  top->addWidget(Btn_Close, 0, Qt::AlignRight);
  // The result line may wrap, but not into a column of single words.
  L_Result->setMinimumWidth(std::max(360, grid->sizeHint().width()));
}

QString TFEthernet_Update::Text(int n) const { return Q(Texts[n]); }

TFEthernet_Update::~TFEthernet_Update() {
  // This blocks until Run_Transfer returns, so a window closed early still waits for the transfer
  // to end.
  if (Worker.joinable())
    Worker.join();
}

void TFEthernet_Update::Start() {
  // The worker ends before the window goes (the destructor joins it), so
  // the reports it queues always find the window.
  Worker = std::thread([this] {
    Run_Transfer(
        Params,
        [this](const Transfer_Event& e) {
          // The event is captured by value because the reference passed to the callback is gone by
          // the time the queued call runs on the window's thread.
          QMetaObject::invokeMethod(
              this, [this, e] { On_Event(e); }, Qt::QueuedConnection);
        },
        Texts);
  });
}

void TFEthernet_Update::On_Event(const Transfer_Event& e) {
  using Kind = Transfer_Event::Kind;
  if (e.What == Kind::Finished) {
    // On failure Item names the file that failed. After success it equals the plan size and
    // matches no row, but Ok skips that branch anyway.
    if (!e.Ok && e.Item < Rows.size()) {
      Rows[e.Item].State->setText(Text(2128));
      Rows[e.Item].State->setStyleSheet("color: red;");
    }
    Finish({e.Ok ? Exit_Complete : Exit_Transfer_Failed, e.Text, {}});
    return;
  }
  // Reports for an index with no row are ignored.
  if (e.Item >= Rows.size())
    return;
  File_Row& row = Rows[e.Item];
  switch (e.What) {
  case Kind::File_Started:
    row.Name->setToolTip(Q(Fill_Message(
        Texts, 2132, {Plan[e.Item].File, std::to_string(e.Total), Plan[e.Item].Device, Hex_0x(e.Start)})));
    // The "%p" argument keeps Qt's percent placeholder inside the translated bar format.
    row.Bar->setFormat(Q(Fill_Message(Texts, 2130, {"%p"})));
    row.Bar->setValue(0);
    row.State->setText(Text(2123));
    break;
  case Kind::Written:
    row.Bar->setValue(Percent(e.Done, e.Total));
    // After the last chunk, the state reads 2124 when a read-back follows and 2125 otherwise.
    if (e.Done >= e.Total)
      row.State->setText(Text(Plan[e.Item].Read_Back ? 2124 : 2125));
    break;
  case Kind::Read_Back:
    row.Bar->setFormat(Q(Fill_Message(Texts, 2131, {"%p"})));
    row.Bar->setValue(Percent(e.Done, e.Total));
    row.State->setText(Text(2126));
    break;
  case Kind::Identical:
    row.State->setText(Text(2127));
    row.State->setStyleSheet("color: green;");
    break;
  case Kind::App_Started: break;
  case Kind::Finished: break;
  }
}

void TFEthernet_Update::Finish(const Transfer_Result& result) {
  // Done set here is what lets closeEvent and reject close the window.
  Done = true;
  Code = result.Exit_Code;
  L_Result->setText(Q(result.Text));
  L_Result->setStyleSheet(Code == Exit_Complete ? "color: green;" : "color: red;");
  Btn_Close->setEnabled(true);
  Btn_Close->setFocus();
}

void TFEthernet_Update::closeEvent(QCloseEvent* event) {
  if (!Done) {
    // Ignoring the event keeps the window open, and with it the process, while the transfer runs.
    event->ignore();
    return;
  }
  Weldar_Dialog::closeEvent(event);
}

void TFEthernet_Update::reject() {
  // Escape and similar rejections do nothing until Done.
  if (Done)
    Weldar_Dialog::reject();
}

} // namespace weldar::updater
