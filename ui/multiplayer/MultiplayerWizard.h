#pragma once

#include <cstdint>

class CNetSession;
class CNetWindow;
class QWidget;

// The connect dialog and the games dialog in turn until a session is joined
// or created (1), the user cancels (3), an error ends it (4) or a lobby
// connected this copy (5).
int RunMultiplayerWizard(QWidget* parent, CNetSession& session, CNetWindow& window,
                         uint32_t maxSpectators);
