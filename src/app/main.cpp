#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdlib>

#include "app/TFormMain.h"
#include "audio/AudioSystem.h"
#include "platform/ProgramDir.h"
#include "platform/SignalCloser.h"
#include "platform/SingleInstance.h"
#include "playback/EngineRegistry.h"

namespace {

// The running instance may have been started elsewhere: hand it, and keep,
// absolute paths. URLs and names that do not exist stay as typed.
QString firstArgument(int argc, char** argv) {
  if (argc < 2) return QString();
  const QString a = QString::fromLocal8Bit(argv[1]);
  if (a.isEmpty() || EngineRegistry::isStream(a) || QDir::isAbsolutePath(a) || !QFileInfo::exists(a)) return a;
  return QFileInfo(a).absoluteFilePath();
}

// Skinned windows need absolute positions and shapes, which Wayland does
// not give clients: run through XWayland unless told otherwise.
void preferX11() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
}

constexpr int kHandOffTimeoutMs = 3000;

}  // namespace

int main(int argc, char** argv) {
  SignalCloser::installHandlers();
  const QString arg = firstArgument(argc, argv);
  const QString dir = ProgramDir::path();

  SingleInstance instance(dir);
  if (!instance.acquire()) {
    if (arg.isEmpty()) return 0;
    QCoreApplication app(argc, argv);
    SingleInstance::handOff(dir, arg, kHandOffTimeoutMs);
    return 0;
  }

  preferX11();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvo Multimedia Player"));
  SignalCloser closer;
  AudioSystem::instance();

  auto* main = new TFormMain(dir, arg);
  main->setAttribute(Qt::WA_DeleteOnClose);
  instance.listen();
  QObject::connect(&instance, &SingleInstance::handOffReceived, main, &TFormMain::WMHandOff);
  QObject::connect(&closer, &SignalCloser::closeRequested, main, &QWidget::close);

  main->show();
  const int rc = app.exec();
  AudioSystem::shutdown();
  return rc;
}
