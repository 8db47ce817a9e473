#pragma once
// The updater's window, shown when it runs on a display: the device, each
// file with a progress bar and its read-back check, and at the end the result
// in words with a Close button. It is a view of the transfer's reports; the
// transfer runs on a worker thread and the reports reach the window through
// its event loop.
#include "Update_Transfer.h"

#include "platform/ui/Weldar_Dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <thread>
#include <vector>

namespace weldar::updater {

class TFEthernet_Update : public Weldar_Dialog {
  Q_OBJECT
public:
  // Its texts come from `texts`, which must outlive the window.
  explicit TFEthernet_Update(const Update_Params& params, const Message_Catalog& texts = Built_In_Catalog(),
                             QWidget* parent = nullptr);
  ~TFEthernet_Update() override;

  // Starts the transfer on a worker thread.
  void Start();
  // Shows one report of the transfer (the worker's reports come through here).
  void On_Event(const Transfer_Event& event);
  // Ends with a result that no transfer produced (parameters not readable).
  void Finish(const Transfer_Result& result);

  bool Finished() const { return Done; }
  int Exit_Code() const { return Code; }

  struct File_Row {
    QLabel* Name;
    QProgressBar* Bar;
    QLabel* State;
  };
  QLabel* L_Device;
  std::vector<File_Row> Rows;
  QLabel* L_Result;
  QPushButton* Btn_Close;

protected:
  // The window stays while the transfer runs: stopping halfway would leave
  // the device in its boot loader.
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  QString Text(int n) const;
  const Message_Catalog& Texts;
  Update_Params Params;
  std::vector<Transfer_Item> Plan;
  std::thread Worker;
  bool Done = false;
  int Code = Exit_Complete;
};

} // namespace weldar::updater
