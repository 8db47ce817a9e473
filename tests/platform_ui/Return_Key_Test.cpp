// Return on a focused button presses it, in dialogs and in the main window,
// as Space does; in fields and in the editors of grids it keeps its own
// meaning.
#include "platform/ui/Return_Key.h"

#include "platform/ui/Weldar_Dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace weldar {

namespace {

struct Key {
  const char* Name;
  Qt::Key Code;
  Qt::KeyboardModifiers Modifiers;
};

const Key Return_Keys[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier},
};

// A dialog with buttons as the windows make them (not default buttons), a
// field and a check box.
struct Form {
  Form() {
    Ok = new QPushButton("OK", &D);
    Ok->setAutoDefault(false);
    Ok->setGeometry(8, 8, 80, 26);
    Tool = new QToolButton(&D);
    Tool->setText("+");
    Tool->setGeometry(96, 8, 20, 20);
    Field = new QLineEdit(&D);
    Field->setGeometry(8, 40, 100, 22);
    Check = new QCheckBox("Option", &D);
    Check->setGeometry(8, 70, 100, 22);
    QObject::connect(Ok, &QPushButton::clicked, [this] { ++Ok_Clicks; });
    QObject::connect(Tool, &QToolButton::clicked, [this] { ++Tool_Clicks; });
    QObject::connect(Field, &QLineEdit::returnPressed, [this] { ++Field_Returns; });
    D.Set_Client_Size(200, 100);
    D.show();
  }
  Weldar_Dialog D;
  QPushButton* Ok;
  QToolButton* Tool;
  QLineEdit* Field;
  QCheckBox* Check;
  int Ok_Clicks = 0, Tool_Clicks = 0, Field_Returns = 0;
};

} // namespace

TEST(Return_Key, Presses_The_Focused_Button_Of_A_Dialog) {
  for (const Key& k : Return_Keys) {
    SCOPED_TRACE(k.Name);
    Form f;
    f.Ok->setFocus();
    QTest::keyClick(f.Ok, k.Code, k.Modifiers);
    EXPECT_EQ(f.Ok_Clicks, 1);
    QTest::keyClick(f.Tool, k.Code, k.Modifiers);
    EXPECT_EQ(f.Tool_Clicks, 1);
    // Shift and Return is another key.
    QTest::keyClick(f.Ok, k.Code, k.Modifiers | Qt::ShiftModifier);
    EXPECT_EQ(f.Ok_Clicks, 1);
  }
}

TEST(Return_Key, Presses_A_Button_Of_A_Plain_Window) {
  QWidget main;
  auto* button = new QPushButton("New Configuration", &main);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  Return_Presses_Buttons();
  main.show();
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
}

TEST(Return_Key, Keeps_Its_Meaning_Elsewhere) {
  Form f;
  QTest::keyClick(f.Field, Qt::Key_Return);
  EXPECT_EQ(f.Field_Returns, 1);
  QTest::keyClick(f.Check, Qt::Key_Return);
  EXPECT_FALSE(f.Check->isChecked()) << "Return is not Space on a check box";
  EXPECT_EQ(f.Ok_Clicks + f.Tool_Clicks, 0);

  // An edited grid cell takes its new text on Return.
  QStandardItemModel model(2, 2);
  auto* grid = new QTableView(&f.D);
  grid->setModel(&model);
  grid->setGeometry(8, 8, 180, 80);
  grid->show();
  const QModelIndex cell = model.index(0, 1);
  grid->setCurrentIndex(cell);
  grid->edit(cell);
  auto* editor = grid->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "42");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents(); // the delegate commits once the key is handled
  EXPECT_EQ(model.data(cell).toString(), "42");
  EXPECT_EQ(f.Ok_Clicks + f.Tool_Clicks, 0);
}

} // namespace weldar
