// The yardstick of the start-up benchmark: a bare Qt Widgets program that
// shows one window with a text and quits as soon as the window has been
// painted once (so it pays for its fonts, as any real window does).
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

class Window : public QLabel {
public:
  using QLabel::QLabel;

protected:
  void paintEvent(QPaintEvent* e) override {
    QLabel::paintEvent(e);
    QTimer::singleShot(0, qApp, &QApplication::quit);
  }
};

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window window("Bare window");
  window.resize(694, 396);
  window.show();
  return app.exec();
}
