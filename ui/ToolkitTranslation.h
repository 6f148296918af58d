#pragma once

class CLanguageModule;
class QTranslator;

// Qt's own texts (the standard buttons "Cancel", "Apply", "Yes", "No" ...)
// in the language the program's texts use, from the translations installed
// with Qt. Returns the installed translator, owned by the application, or
// nullptr for English and for a language Qt has no translation of.
QTranslator* InstallToolkitTranslation(const CLanguageModule& language);
