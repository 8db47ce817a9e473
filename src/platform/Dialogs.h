#pragma once
// Message boxes, file dialogs and the browser, as the windows ask for them.
// The windows call this interface; the program plugs in the Qt dialogs and
// the tests a script of answers, so no test runs a modal loop.
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace weldar {

enum class Msg_Icon { None, Error, Warning, Information, Confirmation };
enum class Msg_Buttons { Ok, Yes_No, Yes_No_Cancel, Ok_Cancel };
enum class Msg_Answer { Ok, Cancel, Yes, No };

struct File_Dialog_Options {
  std::string Title;
  std::string Filter;      // "Electronic Data Sheet (*.eds)|*.eds"
  std::string Default_Ext; // "*.eds"
  std::filesystem::path Start_Folder;
  std::string File_Name; // proposed name
};

class Dialogs {
public:
  virtual ~Dialogs() = default;
  virtual Msg_Answer Message(const std::string& text, Msg_Icon icon, Msg_Buttons buttons) = 0;
  virtual std::optional<std::filesystem::path> Save_File_Name(const File_Dialog_Options& options) = 0;
  virtual std::optional<std::filesystem::path> Open_File_Name(const File_Dialog_Options& options) = 0;
  virtual void Open_Url(const std::string& url) = 0;

  // Shorthands.
  void Error(const std::string& text) { Message(text, Msg_Icon::Error, Msg_Buttons::Ok); }
  bool Ask_Yes_No(const std::string& text, Msg_Icon icon = Msg_Icon::Confirmation) {
    return Message(text, icon, Msg_Buttons::Yes_No) == Msg_Answer::Yes;
  }
};

// For tests: answers come from a script; everything shown is recorded.
class Scripted_Dialogs : public Dialogs {
public:
  struct Shown {
    std::string Text;
    Msg_Icon Icon;
    Msg_Buttons Buttons;
  };

  Msg_Answer Message(const std::string& text, Msg_Icon icon, Msg_Buttons buttons) override {
    Messages.push_back({text, icon, buttons});
    if (Answers.empty())
      return buttons == Msg_Buttons::Ok ? Msg_Answer::Ok : Msg_Answer::No;
    Msg_Answer a = Answers.front();
    Answers.pop_front();
    return a;
  }
  std::optional<std::filesystem::path> Save_File_Name(const File_Dialog_Options& options) override {
    File_Requests.push_back(options);
    return Next_File();
  }
  std::optional<std::filesystem::path> Open_File_Name(const File_Dialog_Options& options) override {
    File_Requests.push_back(options);
    return Next_File();
  }
  void Open_Url(const std::string& url) override { Urls.push_back(url); }

  std::deque<Msg_Answer> Answers;
  std::deque<std::optional<std::filesystem::path>> Files;
  std::vector<Shown> Messages;
  std::vector<File_Dialog_Options> File_Requests;
  std::vector<std::string> Urls;

private:
  std::optional<std::filesystem::path> Next_File() {
    if (Files.empty())
      return std::nullopt;
    auto f = Files.front();
    Files.pop_front();
    return f;
  }
};

} // namespace weldar
