#pragma once

#include "ui/prefs/PropertyPage.h"

#include <QImage>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;

// The boards the player can choose: the names of the "*.bmp" tiles in the data
// folder's GFX/ and the user's own GFX/, without the ".bmp", once each
// (names compare without regard to case), sorted without regard to case.
std::vector<std::string> ListBoardNames();

// The row of `names` to select for the board called `current` (its file name
// without ".bmp"): the board of that name, else the first whose name begins
// with it, searched from the second row round to the first; -1 for none.
int CurrentBoardRow(const std::vector<std::string>& names, const std::string& current);

// "Board": the list of boards with a preview of the chosen tile. A double
// click takes the board at once, even if the sheet is then cancelled.
class CBackgroundProp : public CPropertyPage
{
    Q_OBJECT

public:
    CBackgroundProp(std::string& boardFileName, QWidget* parent = nullptr);

    bool OnApply() override;

    // Lists the boards again and selects the current one (after a reset).
    void Reload();

protected:
    void OnInitDialog() override;

private:
    void ShowPreview(const std::string& fileName);
    void SelectionChanged();
    void TakeBoard(QListWidgetItem* item);

    std::string& boardFileName;
    QListWidget* boards;
    QLabel* preview;
};
