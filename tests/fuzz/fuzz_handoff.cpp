// A line from a later launch, as the running player's listener reads it:
// either a path that names a file as the file system has it (no NUL, sent
// back the same way it came), or nothing.
#include "FuzzSupport.h"
#include "platform/FileNames.h"
#include "platform/HandOffSocket.h"
#include "platform/SingleInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray line = fuzz::bytes(data, size) + '\n';
  const std::optional<QString> song = SingleInstance::songOf(line, QStringLiteral("/nonexistent/songtoplay.ini"));
  if (!song) return 0;
  const QByteArray path = FileNames::encode(*song);
  if (path.contains('\0')) fuzz::fail("a path with a NUL was taken");
  const std::string again = HandOffSocket::messageFor(path.toStdString());
  const std::optional<QString> back = SingleInstance::songOf(QByteArray::fromStdString(again), QString());
  // (A path sent raw may take three times its length once encoded, past
  // what a line may hold.)
  if (line != HandOffSocket::kBareMessage && again.size() <= HandOffSocket::kMaxLine && (!back || *back != *song))
    fuzz::fail("a path did not survive its own message:", *song);
  return 0;
}
