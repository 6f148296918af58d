/*
 * Loads Qt's own translation for the program's language and installs it. On success, the
 * application takes ownership of the translator.
 */
#include "ui/ToolkitTranslation.h"

#include "strings/LanguageModule.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include <memory>

QTranslator* InstallToolkitTranslation(const CLanguageModule& language)
{
    const std::string_view code = language.LanguageCode();
    QCoreApplication* application = QCoreApplication::instance();
    // English needs no translation, and without an application there is nothing to install the
    // translator into or to own it.
    if (code == "en" || !application)
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // For the language code "de", the file looked up is "qtbase_de" in Qt's translations
    // directory.
    const QString file = QStringLiteral("qtbase_") +
                         QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
    // On either failure, the unique_ptr deletes the translator when nullptr is returned.
    if (!translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    // The parent is set before release(), so the application owns the translator from then on.
    translator->setParent(application);
    return translator.release();
}
