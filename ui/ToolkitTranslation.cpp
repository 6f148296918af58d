#include "ui/ToolkitTranslation.h"

#include "strings/LanguageModule.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

QTranslator* InstallToolkitTranslation(const CLanguageModule& language)
{
    const std::string_view code = language.LanguageCode();
    if (code == "en" || !QCoreApplication::instance())
        return nullptr;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString file = QStringLiteral("qtbase_") +
                         QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
    if (!translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
