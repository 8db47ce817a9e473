// The yardstick of the start-up benchmark: a bare Qt Widgets program that
// shows one window and quits as soon as it is up.
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window("Bare window");
  window.resize(694, 396);
  window.show();
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
