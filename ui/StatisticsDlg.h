#pragma once

#include <QDialog>

#include <string>

class CPlayerData;

// "Discora Statistics": the counters and the ranking of the loaded profile.
class CStatisticsDlg : public QDialog
{
    Q_OBJECT
public:
    CStatisticsDlg(const CPlayerData& profile, const std::string& playerName, QWidget* parent);
};
