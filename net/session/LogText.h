#pragma once

// Text that others chose (player and session names, chat) as it goes into a
// log or a listing: control characters, and the characters that break lines
// or turn text around, are written as escapes, so such text never starts a
// line of its own or passes for the program's own words.

#include <QString>

#include <cstdint>
#include <string_view>

// The text (UTF-8) with \n, \r, \t, \\ and \xHH or \u{HHHH} escapes.
QString LogText(std::string_view text);
// A player as the log names them: the escaped name in quotes (a quote in it
// escaped too), then the id, so that two players of one name are told apart:
// "Guest" (id 3).
QString LogPlayer(std::string_view name, std::uint32_t id);
