#pragma once

#include <cstddef>

class QLineEdit;
class QPlainTextEdit;

// Keeps a field within `bytes` of UTF-8 as the game's records count them (a
// line break takes two): a keystroke past the limit is refused wherever the
// cursor stands, a paste is cut to what fits, and the text already there is
// never touched.
void KeepWithin(QLineEdit* edit, std::size_t bytes);
void KeepWithin(QPlainTextEdit* edit, std::size_t bytes);
