/*
 * Alternates the connect dialog (step 0) and the games dialog (step 1) until one of them ends the
 * sequence.
 */
#include "ui/multiplayer/MultiplayerWizard.h"

#include "ui/multiplayer/ConnectDlg.h"
#include "ui/multiplayer/GamesDlg.h"

int RunMultiplayerWizard(QWidget* parent, CNetSession& session, CNetWindow& window,
                         uint32_t maxSpectators)
{
    int step = 0;
    while (step < 2) {
        int result = 0;
        if (step == 0) {
            CConnectDlg connect(session, window, parent);
            result = connect.Populate() ? connect.exec() : 4;
        } else {
            CGamesDlg games(session, maxSpectators, parent);
            result = games.exec();
        }
        if (result == 3 || result == 4 || result == 5)
            return result;
        // Result 2 steps back, clamped at 0, and any other result advances, so 1 from the games
        // dialog reaches step 2 and returns 1.
        step += result == 2 ? -1 : 1;
        if (step < 0)
            step = 0;
    }
    return 1;
}
