// The updater's window as a view of the transfer's reports.
#include "TFEthernet_Update.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace weldar::updater {

namespace {

// Builds two operations: one for the main processor with read-back on, and one in the STM32
// section with read-back off. `bank` is reassigned after its first push_back, so the second entry
// gets its own name and flag.
Update_Params Two_Files() {
  Update_Params p;
  p.Title = "Norvane - CZ012 Ethernet Update";
  p.IP_Address_Dev = "127.0.0.2";
  Update_Operation bank;
  bank.File_Name = "/p/bin/bank.bin";
  bank.Read_Back = true;
  p.Operations.push_back(bank);
  // The STM32 section has to be set before the second operation can be pushed through `->`.
  p.STM32 = Update_Section{"0x08020000", {}};
  bank.File_Name = "/p/bin/bank1.bin";
  bank.Read_Back = false;
  p.STM32->Operations.push_back(bank);
  return p;
}

// Builds a progress report for row `item`. Total defaults to 2048, so Done 1024 gives a 50% bar
// and Done 512 gives 25%.
Transfer_Event Event(Transfer_Event::Kind what, size_t item, size_t done = 0, size_t total = 2048) {
  Transfer_Event e;
  e.What = what;
  e.Item = item;
  e.Done = done;
  e.Total = total;
  return e;
}

// Builds the end-of-transfer report. What keeps its default, and Item is where the run stopped: 2,
// one past the last row, when all succeed, or the index of the failing row.
Transfer_Event Finished(bool ok, size_t item, std::string text) {
  Transfer_Event e;
  e.Ok = ok;
  e.Item = item;
  e.Text = std::move(text);
  return e;
}

} // namespace

using Kind = Transfer_Event::Kind;

TEST(TFEthernet_Update, Shows_Each_File_With_Its_Progress_And_Read_Back) {
  TFEthernet_Update w(Two_Files());
  w.show();
  EXPECT_EQ(w.windowTitle(), "Norvane - CZ012 Ethernet Update");
  EXPECT_EQ(w.L_Device->text(), "Device 127.0.0.2");
  // One row per operation, main processor first. Each is labelled "[n/total]", and the
  // second-processor file carries its own suffix.
  ASSERT_EQ(w.Rows.size(), 2u);
  EXPECT_EQ(w.Rows[0].Name->text(), "[1/2] bank.bin");
  EXPECT_EQ(w.Rows[1].Name->text(), "[2/2] bank1.bin (second processor)");
  EXPECT_EQ(w.Rows[1].State->text(), "waiting");
  EXPECT_FALSE(w.Btn_Close->isEnabled());

  // Pairs an event with the row it should change, the expected bar percentage and the expected
  // state text.
  struct Step {
    Transfer_Event Event;
    size_t Row;
    int Bar;
    const char* State;
  };
  // Identical leaves the bar at the read-back fraction (25) instead of filling it. Row 1 has
  // Read_Back off, so its final Written says "not read back".
  const Step steps[] = {
      {Event(Kind::File_Started, 0), 0, 0, "writing"},
      {Event(Kind::Written, 0, 1024), 0, 50, "writing"},
      {Event(Kind::Written, 0, 2048), 0, 100, "written"},
      {Event(Kind::Read_Back, 0, 512), 0, 25, "reading back"},
      {Event(Kind::Identical, 0), 0, 25, "read back: identical"},
      {Event(Kind::File_Started, 1, 0, 10), 1, 0, "writing"},
      {Event(Kind::Written, 1, 10, 10), 1, 100, "written, not read back"},
  };
  for (const Step& s : steps) {
    w.On_Event(s.Event);
    EXPECT_EQ(w.Rows[s.Row].Bar->value(), s.Bar);
    EXPECT_EQ(w.Rows[s.Row].State->text(), s.State);
  }
  // The window stays while the transfer runs.
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());

  // Item 2 equals the row count, so no row is marked failed. The text is shown as given, and Close
  // becomes usable.
  w.On_Event(Finished(true, 2, "Update complete: 2 files sent to 127.0.0.2"));
  EXPECT_EQ(w.L_Result->text(), "Update complete: 2 files sent to 127.0.0.2");
  EXPECT_TRUE(w.Btn_Close->isEnabled());
  EXPECT_EQ(w.Exit_Code(), Exit_Complete);
  // Once finished, clicking Close hides the window.
  QTest::mouseClick(w.Btn_Close, Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
}

TEST(TFEthernet_Update, A_Failure_Marks_Its_File_And_Says_Why) {
  TFEthernet_Update w(Two_Files());
  w.show();
  w.On_Event(Event(Kind::File_Started, 0));
  w.On_Event(Event(Kind::Written, 0, 2048));
  w.On_Event(Event(Kind::Identical, 0));
  // The second file failed before it started.
  w.On_Event(Finished(false, 1, "Update failed: /p/bin/bank1.bin: cannot be read"));
  // Row 0 keeps its verdict. Row 1 is marked "failed" even though it never got a File_Started.
  EXPECT_EQ(w.Rows[0].State->text(), "read back: identical");
  EXPECT_EQ(w.Rows[1].State->text(), "failed");
  EXPECT_EQ(w.L_Result->text(), "Update failed: /p/bin/bank1.bin: cannot be read");
  // A failed result is shown in red.
  EXPECT_TRUE(w.L_Result->styleSheet().contains("red"));
  EXPECT_EQ(w.Exit_Code(), Exit_Transfer_Failed);
  EXPECT_TRUE(w.Btn_Close->isEnabled());
  EXPECT_TRUE(w.close());
}

TEST(TFEthernet_Update, Parameters_That_Cannot_Be_Read_Show_At_Once) {
  // Empty parameters give no rows. Finish is called directly, and Parameters_Unreadable puts its
  // prefix before the reason.
  TFEthernet_Update w(Update_Params{});
  w.show();
  EXPECT_TRUE(w.Rows.empty());
  w.Finish(Parameters_Unreadable("/app/Ethernet_Update.xml: cannot be read"));
  EXPECT_EQ(w.L_Result->text(),
            "Update failed: the parameters cannot be read: /app/Ethernet_Update.xml: cannot be read");
  EXPECT_EQ(w.Exit_Code(), Exit_Parameters_Unreadable);
}

// The window shows the configurator's language: each of its texts comes from
// the catalog it is given.
TEST(TFEthernet_Update, Its_Texts_Come_From_The_Catalog) {
  Message_Catalog texts;
  std::string language;
  // Each entry from 2120 to 2137 gets its default text plus its own number, so every shown text
  // reveals which entry produced it. STR2101 is replaced outright.
  for (int n = 2120; n <= 2137; ++n)
    language += "STR" + std::to_string(n) + " = " + std::string(Default_Messages[n]) + " (" +
                std::to_string(n) + ")\n";
  language += "STR2101 = Schliessen\n";
  texts.Load_Language_Bytes(language);

  TFEthernet_Update w(Two_Files(), texts);
  EXPECT_EQ(w.L_Device->text(), "Device 127.0.0.2 (2120)");
  EXPECT_EQ(w.Rows[1].Name->text(), "[2/2] bank1.bin (second processor) (2121)");
  EXPECT_EQ(w.Rows[0].State->text(), "waiting (2122)");
  EXPECT_EQ(w.Btn_Close->text(), "Schliessen");
  struct Step {
    Transfer_Event Event;
    size_t Row;
    std::string State, Bar;
  };
  // The bar's text uses entry 2130 while writing and 2131 while reading back. Identical keeps the
  // read-back bar text.
  const Step steps[] = {
      {Event(Kind::File_Started, 0), 0, "writing (2123)", "0% written (2130)"},
      {Event(Kind::Written, 0, 2048), 0, "written (2124)", "100% written (2130)"},
      {Event(Kind::Read_Back, 0, 1024), 0, "reading back (2126)", "50% read back (2131)"},
      {Event(Kind::Identical, 0), 0, "read back: identical (2127)", "50% read back (2131)"},
      {Event(Kind::File_Started, 1, 0, 10), 1, "writing (2123)", "0% written (2130)"},
      {Event(Kind::Written, 1, 10, 10), 1, "written, not read back (2125)", "100% written (2130)"},
  };
  for (const Step& s : steps) {
    w.On_Event(s.Event);
    EXPECT_EQ(w.Rows[s.Row].State->text().toStdString(), s.State);
    EXPECT_EQ(w.Rows[s.Row].Bar->text().toStdString(), s.Bar);
  }
  // Row 1's tooltip, from entry 2132, names the file, its byte count, the device and an address.
  EXPECT_EQ(w.Rows[1].Name->toolTip(), "/p/bin/bank1.bin (10 bytes) to 127.0.0.2 at 0x0 (2132)");
  w.On_Event(Finished(false, 1, "x"));
  EXPECT_EQ(w.Rows[1].State->text(), "failed (2128)");

  // A window without operations shows entry 2129 in some label. Every child label is searched
  // because its position is not fixed.
  TFEthernet_Update none(Update_Params{}, texts);
  bool said = false;
  for (QLabel* l : none.findChildren<QLabel*>())
    said = said || l->text() == "No file is to be sent. (2129)";
  EXPECT_TRUE(said);

  // The result words that the update window shows come from it too.
  EXPECT_EQ(Parameters_Unreadable("why", texts).Text,
            "Update failed: the parameters cannot be read: why (2137)");
  EXPECT_EQ(Run_Transfer(
                Update_Params{}, [](const Transfer_Event&) {}, texts)
                .Text,
            "Nothing to transfer (2133)");
}

TEST(TFEthernet_Update, Offers_Neither_Minimise_Nor_Maximise) {
  TFEthernet_Update w(Two_Files());
  // Neither the minimise nor the maximise hint may be set. Equal minimum and maximum sizes after
  // show mean the window is fixed at its content's size.
  EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  w.show();
  // Its size follows its content and stays.
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
}

} // namespace weldar::updater
