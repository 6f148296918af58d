// Qt's own buttons speak the program's language.
#include "ui/ToolkitTranslation.h"
#include "strings/LanguageModule.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// A translator comes back only when Qt has a translation for the language, and it is installed
// before the box is built so the buttons take its texts; the third language gets none and keeps
// Qt's English.
TEST(ToolkitTranslation, StandardButtonsFollowTheLanguage)
{
    struct Case
    {
        uint16_t languageId;
        bool translated;
        const char* cancel;
        const char* apply;
        const char* yes;
        const char* no;
    };
    const Case cases[] = {
        {0x0407, true, "Abbrechen", "Anwenden", "&Ja", "&Nein"},
        {0x0409, false, "Cancel", "Apply", "&Yes", "&No"},
        // A language Qt has no translation of keeps Qt's English.
        {0x0436, false, "Cancel", "Apply", "&Yes", "&No"},
    };
    for (const Case& c : cases) {
        QTranslator* translator = InstallToolkitTranslation(CLanguageModule(c.languageId));
        EXPECT_EQ(translator != nullptr, c.translated) << std::hex << c.languageId;
        QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Apply |
                             QDialogButtonBox::Yes | QDialogButtonBox::No);
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), c.cancel);
        EXPECT_EQ(box.button(QDialogButtonBox::Apply)->text(), c.apply);
        EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), c.yes);
        EXPECT_EQ(box.button(QDialogButtonBox::No)->text(), c.no);
        // Removing and deleting the translator returns the application to Qt's English before the
        // next case.
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
}

} // namespace
