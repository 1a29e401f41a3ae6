/*
 * Runs a pulseaudio process for the tests and captures what is played into its null sink. The
 * constructor starts the process and waits for its socket file; record() then points parec at that
 * socket and at the sink's monitor. The sink's name is the link between the two: the module is
 * loaded under it and parec asks for it. The destructor ends the process, by force if it does not
 * leave when asked.
 */
#include "support/PulseServer.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <chrono>
#include <thread>

namespace {
constexpr const char* kSink = "korvo_test";
}

bool PulseServer::haveTools() {
  return !QStandardPaths::findExecutable("pulseaudio").isEmpty() && !QStandardPaths::findExecutable("parec").isEmpty();
}

PulseServer::PulseServer() {
  if (!haveTools() || !dir_.isValid()) return;
  socket_ = dir_.filePath("native");
  // Its own home and runtime folder: nothing of the user's server, cookie
  // or configuration is touched, and the user's server is not asked.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) env.insert(name, dir_.path());
  env.remove("PULSE_SERVER");
  server_ = std::make_unique<QProcess>();
  server_->setProcessEnvironment(env);
  server_->setStandardOutputFile(QProcess::nullDevice());
  server_->setStandardErrorFile(QProcess::nullDevice());
  // With -n the default script is not read, so the two modules named here are the ones loaded. An
  // idle time of -1 keeps the server up while no client is connected.
  server_->start("pulseaudio",
                 {"--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1", "--realtime=no",
                  "--high-priority=no", "--log-target=stderr",
                  QString("--load=module-null-sink sink_name=%1 rate=44100 channels=2 format=s16le").arg(kSink),
                  "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_});
  if (!server_->waitForStarted(5000)) return;
  // A started process is not yet listening; the socket file shows that it is. The wait is at most
  // 200 × 50 ms = 10 s and ends early if the process dies.
  for (int i = 0; i < 200 && !QFileInfo::exists(socket_) && server_->state() == QProcess::Running; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ok_ = QFileInfo::exists(socket_) && server_->state() == QProcess::Running;
}

PulseServer::~PulseServer() {
  if (!server_) return;
  server_->terminate();
  if (!server_->waitForFinished(5000)) {
    server_->kill();
    server_->waitForFinished(2000);
  }
}

QByteArray PulseServer::record(int ms, const std::function<void()>& started) const {
  QProcess parec;
  parec.start("parec", {"--server=" + address(), QString("--device=%1.monitor").arg(kSink), "--format=s16le",
                        "--rate=44100", "--channels=2", "--raw", "--latency-msec=20"});
  if (!parec.waitForStarted(5000)) return {};
  using clock = std::chrono::steady_clock;
  const auto giveUp = clock::now() + std::chrono::seconds(10);
  while (parec.bytesAvailable() == 0 && parec.state() == QProcess::Running && clock::now() < giveUp)
    parec.waitForReadyRead(50);
  QByteArray got;
  if (parec.bytesAvailable() > 0) {
    parec.readAllStandardOutput();  // what the sink played before
    started();
    const auto until = clock::now() + std::chrono::milliseconds(ms);
    while (clock::now() < until && parec.state() == QProcess::Running) {
      parec.waitForReadyRead(50);
      // A second is 44100 × 2 channels × 2 bytes = 176400 bytes.
      got += parec.readAllStandardOutput();
    }
  }
  parec.terminate();
  if (!parec.waitForFinished(3000)) {
    parec.kill();
    parec.waitForFinished(2000);
  }
  return got;
}
