/*
 * Builds a tabbed preferences dialog over four property pages that edit caller-owned values
 * through the references in PreferencesData, and runs it modally through RunPreferences. shownPage
 * tracks the visible tab. Leaving a tab first asks that page's OnKillActive, and a refusal moves
 * the tab back while switchingBack blocks the nested change. Pages fill themselves on first
 * display, and Apply or OK checks the shown page and then applies only initialized pages, in tab
 * order. Each page's ModifiedChanged drives the Apply button, and the setup page's reset is copied
 * into the in-memory data before being emitted again.
 */
#include "ui/prefs/PreferencesSheet.h"

#include "settings/PlayerData.h"
#include "strings/WindowText.h"
#include "ui/prefs/BackgroundProp.h"
#include "ui/prefs/PlayerProp.h"
#include "ui/prefs/ServerProp.h"
#include "ui/prefs/SetupProp.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int IDS_PREFERENCES = 125;
constexpr int IDS_PLAYER_PAGE = 1200;
constexpr int IDS_SERVER_PAGE = 1201;
constexpr int IDS_BOARD_PAGE = 1202;
constexpr int IDS_SETUP_PAGE = 1203;
constexpr const char* DefaultBoardFileName = "Default.bmp";

} // namespace

CPreferencesSheet::CPreferencesSheet(QWidget* owner, PreferencesData data)
    : QDialog(owner), data(data), tabs(new QTabWidget),
      buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                   QDialogButtonBox::Apply)),
      playerPage(new CPlayerProp(data.profile, data.skipSaveOnExit)),
      serverPage(new CServerProp(data.server, data.skipSaveOnExit)),
      boardPage(new CBackgroundProp(data.boardFileName)),
      setupPage(new CSetupProp(data.skipSaveOnExit))
{
    setWindowTitle(WindowText(IDS_PREFERENCES));
    tabs->addTab(playerPage, WindowText(IDS_PLAYER_PAGE));
    tabs->addTab(serverPage, WindowText(IDS_SERVER_PAGE));
    tabs->addTab(boardPage, WindowText(IDS_BOARD_PAGE));
    tabs->addTab(setupPage, WindowText(IDS_SETUP_PAGE));
    tabs->setCurrentIndex(0);
    tabs->setAccessibleName(WindowText(IDS_PREFERENCES));
    // The first tab is current as soon as it is added, but currentChanged is connected only
    // further down, so PageChanged never runs for it and it must be filled here.
    playerPage->EnsureInitialized();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    for (int index = 0; index < tabs->count(); ++index)
        connect(Page(index), &CPropertyPage::ModifiedChanged, this,
                &CPreferencesSheet::UpdateApplyButton);
    UpdateApplyButton();
    connect(tabs, &QTabWidget::currentChanged, this, &CPreferencesSheet::PageChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPreferencesSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPreferencesSheet::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &CPreferencesSheet::Apply);
    connect(setupPage, &CSetupProp::SettingsReset, this, &CPreferencesSheet::ResetInMemory);

    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    connect(helpKey, &QShortcut::activated, this, [this] {
        if (help)
            help();
    });
}

CPropertyPage* CPreferencesSheet::Page(int index) const
{
    return static_cast<CPropertyPage*>(tabs->widget(index));
}

void CPreferencesSheet::PageChanged(int index)
{
    // setCurrentIndex inside ReturnToPage emits currentChanged synchronously; this flag turns that
    // nested call into a no-op instead of checking the refused page a second time.
    if (switchingBack)
        return;
    // A page that refuses its values keeps the user on it.
    if (!Page(shownPage)->OnKillActive()) {
        // QTabWidget reports the switch after it happened, so shownPage still names the page being
        // left; on this path the requested page is never initialized.
        ReturnToPage(shownPage);
        return;
    }
    shownPage = index;
    Page(index)->EnsureInitialized();
}

// Brings back a page that refused its values, without asking the page left.
void CPreferencesSheet::ReturnToPage(int index)
{
    switchingBack = true;
    tabs->setCurrentIndex(index);
    switchingBack = false;
    shownPage = index;
}

void CPreferencesSheet::UpdateApplyButton()
{
    bool anyModified = false;
    // Example: if only the server page is modified, the OR turns true at index 1 and Apply is
    // enabled; when its OnApply clears the mark, ModifiedChanged runs this again and disables the
    // button.
    for (int index = 0; index < tabs->count(); ++index)
        anyModified = anyModified || Page(index)->IsModified();
    buttons->button(QDialogButtonBox::Apply)->setEnabled(anyModified);
}

bool CPreferencesSheet::Apply()
{
    if (!Page(shownPage)->OnKillActive())
        return false;
    for (int index = 0; index < tabs->count(); ++index) {
        CPropertyPage* page = Page(index);
        // Pages never shown are skipped, since their controls were never filled from the data.
        if (!page->IsInitialized())
            continue;
        if (!page->OnApply()) {
            // Pages earlier in tab order have already applied and stay applied; later ones are not
            // reached, and the refusing page comes to the front with its message shown.
            ReturnToPage(index);
            return false;
        }
    }
    return true;
}

void CPreferencesSheet::accept()
{
    if (Apply())
        QDialog::accept();
}

void CPreferencesSheet::ResetInMemory()
{
    // The stored values are gone; what the sheet holds goes back to the
    // defaults too, so that OK does not write the old profile again.
    CPlayerData defaults;
    // Only the name survives from the old profile; every other field takes CPlayerData's defaults.
    defaults.name = data.profile.name;
    data.profile = defaults;
    data.boardFileName = DefaultBoardFileName;
    // Pages not yet initialized need no reload; they fill their controls when first shown.
    if (playerPage->IsInitialized())
        playerPage->Reload();
    if (boardPage->IsInitialized())
        boardPage->Reload();
    emit SettingsReset();
}

PreferencesOutcome RunPreferences(QWidget* owner, PreferencesData data,
                                  const std::function<void()>& onSettingsReset,
                                  const std::function<void()>& onHelp)
{
    // Captured before the sheet runs; data.boardFileName is a reference, so after exec it holds
    // whatever the board page applied, whether the dialog ended with OK or Cancel.
    const QString before = QString::fromStdString(data.boardFileName);
    {
        CPreferencesSheet sheet(owner, data);
        sheet.SetHelpHandler(onHelp);
        if (onSettingsReset)
            QObject::connect(&sheet, &CPreferencesSheet::SettingsReset, onSettingsReset);
        // Modal to the main window only, as the original sheet disabled just its
        // owner: the help and the chat console stay usable beside it.
        sheet.setWindowModality(Qt::WindowModal);
        // OK or Cancel: what the pages applied stays applied either way.
        sheet.exec();
    }
    PreferencesOutcome outcome;
    // Case is ignored: "Default.bmp" to "DEFAULT.BMP" gives false, while "Default.bmp" to
    // "Wood.bmp" gives true.
    outcome.boardChanged =
        before.compare(QString::fromStdString(data.boardFileName), Qt::CaseInsensitive) != 0;
    return outcome;
}
