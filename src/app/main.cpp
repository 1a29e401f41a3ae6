#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

#include "app/TFormMain.h"
#include "audio/AudioSystem.h"
#include "platform/FileNames.h"
#include "platform/ProgramDir.h"
#include "platform/SignalCloser.h"
#include "platform/SingleInstance.h"
#include "playback/EngineRegistry.h"

namespace {

// The running instance may have been started elsewhere: hand it, and keep,
// absolute paths. URLs and names that do not exist stay as typed.
QString firstArgument(int argc, char** argv) {
  if (argc < 2) return QString();
  const QString a = FileNames::decode(argv[1]);
  if (a.isEmpty() || EngineRegistry::isStream(a) || a.startsWith('/') || !FileNames::exists(a)) return a;
  return FileNames::absolute(a);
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
    if (SingleInstance::handOff(dir, arg, kHandOffTimeoutMs)) return 0;
    std::fprintf(stderr, "korvo: the running player did not take %s\n", argv[1]);
    return 1;
  }

  preferX11();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvo Multimedia Player"));
  // Later launches may come while the windows are being built: they are
  // taken at once and handled when the window is up.
  instance.listen();
  SignalCloser closer;
  AudioSystem::instance();

  auto* main = new TFormMain(dir, arg);
  main->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(&instance, &SingleInstance::handOffReceived, main, &TFormMain::WMHandOff);
  QObject::connect(&closer, &SignalCloser::closeRequested, main, &TFormMain::closeFromSignal);

  main->show();
  instance.deliver();
  const int rc = app.exec();
  AudioSystem::shutdown();
  return rc;
}
