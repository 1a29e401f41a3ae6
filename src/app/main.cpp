#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcessEnvironment>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/TFormMain.h"
#include "audio/AudioSystem.h"
#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "platform/ProgramDir.h"
#include "platform/SignalCloser.h"
#include "platform/SingleInstance.h"
#include "playback/EngineRegistry.h"
#include "playback/vqf/VqfBinding.h"

namespace {

// The running instance may have been started elsewhere: hand it, and keep,
// absolute paths. URLs and names that do not exist stay as typed. A file
// manager starts the player with every file selected: all of them, in order.
QStringList arguments(int argc, char** argv) {
  QStringList out;
  for (int i = 1; i < argc; ++i) {
    const QString a = FileNames::decode(argv[i]);
    out << (a.isEmpty() || EngineRegistry::isStream(a) || a.startsWith('/') || !FileNames::exists(a)
                ? a
                : FileNames::absolute(a));
  }
  return out;
}

// Skinned windows need absolute positions and shapes, which Wayland does
// not give clients: run through XWayland unless told otherwise.
void preferX11() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
}

// A launch that finds the instance lock taken knows a player is there,
// perhaps still starting (it listens once its application is made, which
// takes seconds on a machine busy starting a burst of launches): it may
// wait that long for the player to take its file. The launcher, which
// hands off only to a player it saw listening, waits 3 s.
constexpr int kHandOffTimeoutMs = 10000;

// The VQF warning comes before anything else is up: it brings its own
// application for the length of the box.
VqfBinding::Answer askAboutVqf(int argc, char** argv, const QString& text) {
  preferX11();
  QApplication app(argc, argv);
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Korvo Multimedia Player"), text,
                  QMessageBox::Abort | QMessageBox::Ignore);
  return box.exec() == QMessageBox::Abort ? VqfBinding::Answer::Abort : VqfBinding::Answer::Ignore;
}

// fontconfig reads its configuration (some sixty XML files and the font
// caches) the first time a text is measured, which comes while the window
// is being built. Read on a thread of its own while Qt connects to the
// display, it is ready by then (fontconfig publishes it atomically; a race
// only costs a second reading). Joined when main returns.
struct FontWarmUp {
  std::thread reader{[] { FcInit(); }};
  ~FontWarmUp() { reader.join(); }
};

// Lets go of the VQF library when main returns, whichever way.
struct VqfRelease {
  ~VqfRelease() { VqfBinding::release(); }
};

}  // namespace

// The launcher ("korvo") calls this, with its own arguments, when no
// player of the program folder runs.
extern "C" __attribute__((visibility("default"))) int korvo_player_main(int argc, char** argv) {
  // One malloc arena for every thread: the player has a handful of them
  // (display, bus, decoders, sound output), none allocating in a hot path,
  // and an arena per thread only keeps each one's freed scraps apart.
  mallopt(M_ARENA_MAX, 1);
  SignalCloser::installHandlers();
  // Every launch, a hand-off too, sets up the VQF library first.
  if (!VqfBinding::setUp(ProgramDir::libraryFolder(),
                         VqfBinding::systemDirectory(QProcessEnvironment::systemEnvironment()),
                         [&](const QString& text) { return askAboutVqf(argc, argv, text); }))
    return 1;
  const VqfRelease vqfRelease;
  const QStringList args = arguments(argc, argv);
  const QString arg = args.value(0);
  const QString dir = ProgramDir::path();

  SingleInstance instance(dir);
  if (!instance.acquire()) {
    if (arg.isEmpty()) return 0;
    QCoreApplication app(argc, argv);
    // Each file its own hand-off, in order: the running player plays the
    // first and the rest join its playlist, as when each came alone.
    int rc = 0;
    for (qsizetype i = 0; i < args.size(); ++i)
      if (!SingleInstance::handOff(dir, args[i], kHandOffTimeoutMs)) {
        std::fprintf(stderr, "korvo: the running player did not take %s\n", argv[i + 1]);
        rc = 1;
      }
    return rc;
  }
  const FontWarmUp fonts;
  // Temporary files of saves a kill cut short: only this instance saves here.
  AtomicFile::removeLeftovers(dir);

  // Said once, before the window: without a writable program folder the
  // player runs, but nothing of this session reaches the next one.
  QString notKept = ProgramDir::whyNotWritable();
  if (!notKept.isEmpty()) {
    notKept = QStringLiteral("Settings, the playlist and added skins will not be kept: %1.").arg(notKept);
    std::fprintf(stderr, "korvo: %s\n", qPrintable(notKept));
  }

  preferX11();
  // The window is small and redrawn in small pieces many times a second:
  // sent over the X connection, a piece costs less than a shared-memory
  // image, whose completion event woke two threads at every analyser
  // frame. Read once, when Qt connects to the display; a user's own choice
  // stands, and programs the player starts (a web browser) are left theirs.
  const bool piecesOverTheConnection = !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
  if (piecesOverTheConnection) qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication app(argc, argv);
  if (piecesOverTheConnection) qunsetenv("QT_XCB_NO_MITSHM");
  QApplication::setApplicationName(QStringLiteral("Korvo Multimedia Player"));
  // Later launches may come while the windows are being built: they are
  // taken at once and handled when the window is up.
  instance.listen();
  SignalCloser closer;
  AudioSystem::instance();

  auto* main = new TFormMain(dir, arg);
  main->setFurtherArguments(args.mid(1));
  main->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(&instance, &SingleInstance::handOffReceived, main, &TFormMain::WMHandOff);
  QObject::connect(main, &TFormMain::startedUp, &instance, &SingleInstance::deliver);
  QObject::connect(&closer, &SignalCloser::closeRequested, main, &TFormMain::closeFromSignal);
  // Closing the main window ends the program. Qt would end it only when no
  // window is left showing: with the about box or a dialog open, a close
  // (a click, SIGTERM) left a process without a main window that still
  // took every later launch's files.
  QObject::connect(main, &TFormMain::closed, &app, [] { QCoreApplication::exit(0); });
  const QPointer<TFormMain> mainAlive(main);

  main->show();
  QTimer::singleShot(0, &AudioSystem::instance(), [] { AudioSystem::instance().probe(); });
  if (!notKept.isEmpty()) main->tellNothingIsKept(notKept);
  const int rc = app.exec();
  // The window, its engines and their threads go before the sound system.
  delete mainAlive.data();
  AudioSystem::shutdown();
  return rc;
}
