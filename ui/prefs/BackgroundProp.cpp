/*
 * Builds the Board preferences page: a list of the board tiles found in two GFX folders, next to a
 * preview of the selected one. Reload fills the list from ListBoardNames and selects the row that
 * CurrentBoardRow picks for the current file name. Selecting a row shows its preview and marks the
 * page modified. The referenced file name changes only on a double click or on Apply, and each of
 * these writes the row's text plus ".bmp".
 */
#include "ui/prefs/BackgroundProp.h"

#include "settings/Paths.h"
#include "strings/WindowText.h"
#include "ui/BoardTile.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int IDS_SELECT_BOARD = 1240;
constexpr int IDS_BOARD_LIST = 1241;
constexpr int IDS_PREVIEW = 1242;

// A folder is read this far at most; no one keeps more boards than that.
constexpr int MaxFolderEntries = 10000;

// Compares through QString, so case is folded for letters beyond ASCII as well.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// "Wood.bmp" -> "Wood"; empty when the name does not end in ".bmp".
std::string BoardName(const std::string& fileName)
{
    static const std::string ending = ".bmp";
    // A bare ".bmp" yields an empty name too, and the ending matches in any case, so "Wood.BMP"
    // gives "Wood".
    if (fileName.size() <= ending.size() ||
        !EqualNoCase(fileName.substr(fileName.size() - ending.size()), ending))
        return {};
    return fileName.substr(0, fileName.size() - ending.size());
}

} // namespace

int CurrentBoardRow(const std::vector<std::string>& names, const std::string& current)
{
    if (current.empty() || names.empty())
        return -1;
    // The board of that very name first: a longer name that begins the same
    // must not take its place.
    for (std::size_t row = 0; row < names.size(); ++row)
        if (EqualNoCase(names[row], current))
            return static_cast<int>(row);
    // Otherwise the first name it begins, searched from the second entry
    // round to the first, as list boxes search.
    const QString prefix = QString::fromStdString(current);
    // With three names, the rows tried are 1, 2 and then 0, since step runs from 1 to the size and
    // size % size is 0.
    for (std::size_t step = 1; step <= names.size(); ++step) {
        const std::size_t row = step % names.size();
        if (QString::fromStdString(names[row]).startsWith(prefix, Qt::CaseInsensitive))
            return static_cast<int>(row);
    }
    return -1;
}

std::vector<std::string> ListBoardNames()
{
    std::vector<std::string> names;
    // The data folder is read first, so when both folders hold a board whose names differ only in
    // case, the data folder's spelling is kept.
    for (const fs::path& folder : {DataPath("GFX"), UserDataFolder() / "GFX"}) {
        std::error_code error;
        fs::directory_iterator entries(folder, error);
        // seen counts every entry, whether or not it is a file, so at most MaxFolderEntries
        // entries are read from each folder.
        int seen = 0;
        // An error in opening or advancing the iterator ends that folder without a report; names
        // already listed are kept.
        for (; !error && entries != fs::directory_iterator() && seen < MaxFolderEntries;
             entries.increment(error), ++seen) {
            std::error_code typeError;
            // Directories, other non-files and entries whose type cannot be read are skipped.
            if (!entries->is_regular_file(typeError))
                continue;
            const std::string name = BoardName(entries->path().filename().string());
            if (name.empty())
                continue;
            // The duplicate check scans the list built so far, so the work grows with the square
            // of the number of boards.
            const bool listed = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                return EqualNoCase(n, name);
            });
            if (!listed)
                names.push_back(name);
        }
    }
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) <
               0;
    });
    return names;
}

CBackgroundProp::CBackgroundProp(std::string& boardFileName, QWidget* parent)
    : CPropertyPage(parent), boardFileName(boardFileName), boards(new QListWidget),
      preview(new QLabel)
{
    setObjectName("boardPage");
    boards->setObjectName("boards");
    boards->setSelectionMode(QAbstractItemView::SingleSelection);
    preview->setObjectName("preview");
    preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The tile is shown at its own size; a large one is cut at the frame.
    auto* frame = new QScrollArea;
    frame->setWidget(preview);
    frame->setWidgetResizable(true);
    frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setMinimumSize(128, 128);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel(WindowText(IDS_BOARD_LIST)));
    listColumn->addWidget(boards, 1);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(new QLabel(WindowText(IDS_PREVIEW)));
    previewColumn->addWidget(frame, 1);
    auto* group = new QGroupBox(WindowText(IDS_SELECT_BOARD));
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addLayout(listColumn, 1);
    groupLayout->addLayout(previewColumn, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);

    connect(boards, &QListWidget::itemSelectionChanged, this, &CBackgroundProp::SelectionChanged);
    connect(boards, &QListWidget::itemDoubleClicked, this, &CBackgroundProp::TakeBoard);
}

void CBackgroundProp::OnInitDialog()
{
    Reload();
}

void CBackgroundProp::Reload()
{
    // Filling the list is not a choice of the user.
    const QSignalBlocker quiet(boards);
    // Signals stay blocked until the function returns, so neither clearing the list nor
    // setCurrentRow calls SelectionChanged or marks the page modified.
    boards->clear();
    const std::vector<std::string> names = ListBoardNames();
    for (const std::string& name : names)
        new QListWidgetItem(QString::fromStdString(name), boards);
    // The stored file name is first cut to its board name; a name that does not end in ".bmp"
    // becomes empty and selects no row.
    const int chosen = CurrentBoardRow(names, BoardName(boardFileName));
    if (chosen >= 0)
        boards->setCurrentRow(chosen);
    // The preview uses the stored file itself, so it shows even when no row was selected.
    ShowPreview(boardFileName);
}

void CBackgroundProp::ShowPreview(const std::string& fileName)
{
    const QImage tile = ReadBoardTile(fileName);
    if (tile.isNull())
        preview->clear();
    else
        preview->setPixmap(QPixmap::fromImage(tile));
}

void CBackgroundProp::SelectionChanged()
{
    const QList<QListWidgetItem*> chosen = boards->selectedItems();
    if (chosen.isEmpty())
        return;
    ShowPreview(chosen.front()->text().toStdString() + ".bmp");
    // Choosing a row only marks the page modified; the stored name changes in TakeBoard.
    SetModified(true);
}

void CBackgroundProp::TakeBoard(QListWidgetItem* item)
{
    // A null item leaves the name as it was.
    if (item)
        boardFileName = item->text().toStdString() + ".bmp";
}

bool CBackgroundProp::OnApply()
{
    const QList<QListWidgetItem*> chosen = boards->selectedItems();
    // With nothing selected, Apply leaves the stored name unchanged before the base apply runs.
    if (!chosen.isEmpty())
        TakeBoard(chosen.front());
    return CPropertyPage::OnApply();
}
