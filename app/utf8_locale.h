#pragma once

// Makes the C library's character type UTF-8 when the environment's is not
// (the POSIX locale of a login without LANG, or a Latin-1 one), keeping the
// language and every other category as they are. Qt 6.4 takes its own text
// as UTF-8 whatever the locale, but its X11 platform writes each window's
// name for older readers (WM_NAME, which xdotool and older window managers
// read) through Xlib, which converts from the character type: under the
// POSIX locale the Chinese captions arrive as Latin-1 garbage. Call after
// the QApplication is made, which sets the locale from the environment, and
// before any window. Numbers never depend on it: the program formats and
// reads them with to_chars and from_chars. False when no UTF-8 locale could
// be had (the character type then stays as it was).
bool useUtf8CharacterType();
