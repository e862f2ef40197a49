/*
 * Makes only LC_CTYPE UTF-8 when its codeset is not, trying the current language's UTF-8 variant
 * before C.UTF-8, and puts the old setting back when neither gives a UTF-8 codeset.
 */
#include "app/utf8_locale.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>
#include <string>

namespace {

bool characterTypeIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0;
}

}  // namespace

bool useUtf8CharacterType() {
  if (characterTypeIsUtf8()) return true;
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied into a string because later setlocale calls may overwrite the buffer the returned
  // pointer refers to.
  const std::string previous = current != nullptr ? current : "C";
  // The same language in UTF-8 ("de_DE@euro" gives "de_DE.UTF-8"), else C.UTF-8, which glibc always has.
  const std::string language = previous.substr(0, previous.find_first_of(".@"));
  for (const std::string& candidate : {language + ".UTF-8", std::string("C.UTF-8")})
    if (std::setlocale(LC_CTYPE, candidate.c_str()) != nullptr && characterTypeIsUtf8()) return true;
  std::setlocale(LC_CTYPE, previous.c_str());
  return false;
}
