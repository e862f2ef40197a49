/*
 * Registers the program's compiled-in Qt resources once, and reads and parses the version record
 * kept among them.
 */
#include "app/resources.h"

#include <QFile>
#include <QtGlobal>
#include <string_view>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initVarnixResources() {
  Q_INIT_RESOURCE(varnix);
}

void ensureResources() {
  // The static's initializer runs only once, even across threads, however often this is called.
  static const bool registered = [] {
    initVarnixResources();
    return true;
  }();
  (void)registered;
}

std::optional<VersionRecord> readVersionRecord() {
  // Registering here matters because --version reads the record before main registers anything; a
  // missing or unreadable file gives no record.
  ensureResources();
  QFile file(QString::fromLatin1(versionResource));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray text = file.readAll();
  return parseVersionRecord(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}
