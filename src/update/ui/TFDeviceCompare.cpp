/*
 * Reads the converter at an address back and compares it with the project's bank files on a worker
 * thread, running the event loop every 10 ms until that work ends. It then writes the summary and
 * the difference list and opens the window without waiting for it to close. An address that does
 * not parse leaves the dotted form empty, and the worker turns that into the "not an address"
 * message.
 */
#include "update/ui/TFDeviceCompare.h"

#include "update/Boot_TCP.h"

#include <QApplication>

#include <chrono>
#include <future>
#include <thread>

namespace weldar {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

TFDeviceCompare::TFDeviceCompare(App_State& state, QWidget* parent) : Weldar_Dialog(parent), State(state) {
  Set_Client_Size(560, 360);
  L_Summary = new QLabel(this);
  L_Summary->setGeometry(12, 10, 536, 36);
  L_Summary->setWordWrap(true);
  M_Differences = new QPlainTextEdit(this);
  M_Differences->setGeometry(12, 52, 536, 260);
  M_Differences->setReadOnly(true);
  M_Differences->setLineWrapMode(QPlainTextEdit::NoWrap);
  M_Differences->setFont(QFont("Monospace"));
  Btn_Close = new QPushButton(this);
  Btn_Close->setGeometry(468, 322, 80, 28);
  connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);
  Set_Lang();
}

void TFDeviceCompare::Set_Lang() {
  setWindowTitle(Q(State.Msg(2100)));
  Btn_Close->setText(Q(State.Msg(2101)));
}

void TFDeviceCompare::Compare(const std::string& address) {
  const int type = State.Product_Type;
  const std::filesystem::path project = State.Project_Folder;
  Valid_IP_Result ip = Valid_IP(address);
  std::string dotted;
  // Each byte goes through std::stoi and back, so leading zeros drop: "010" becomes "10".
  for (size_t i = 0; ip.Valid && i < 4; ++i)
    dotted += (i ? "." : "") + std::to_string(std::stoi(ip.Bytes[i]));

  // The read-back waits for the device; the window keeps painting.
  const std::string not_an_address = Fill_Message(State.Catalog, 2105, {address});
  // The lambda captures copies, and the failure message is built here on the UI thread, so the
  // worker reads nothing from State.
  auto work =
      std::async(std::launch::async, [=]() -> std::pair<std::optional<Device_Comparison>, std::string> {
        try {
          if (dotted.empty())
            return {std::nullopt, not_an_address};
          const Project_Files files = Set_Files(type, project);
          return {Compare_With_Device(type, dotted, Bin_Folder_Banks(type, files.Bin),
                                      Get_Map_Type_018(type, files.ParGen)),
                  {}};
        } catch (const std::exception& e) {
          // Any exception from the file reads or the device read becomes the reason shown under
          // message 2104.
          return {std::nullopt, e.what()};
        }
      });
  while (work.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
    QApplication::processEvents();
  auto [comparison, why] = work.get();

  // Overwritten on every call; a failed read leaves it empty.
  Last = comparison;
  QStringList lines;
  if (comparison) {
    for (const std::string& line : Comparison_Lines(*comparison))
      lines << Q(line);
    L_Summary->setText(Q(Fill_Message(State.Catalog, comparison->Equal() ? 2102 : 2103, {dotted})));
  } else {
    L_Summary->setText(Q(Fill_Message(State.Catalog, 2104, {why})));
  }
  // On failure the list is empty, so earlier differences are cleared.
  M_Differences->setPlainText(lines.join('\n'));
  open();
}

} // namespace weldar
