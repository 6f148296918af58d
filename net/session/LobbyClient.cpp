#include "net/session/LobbyClient.h"

#include "net/session/SessionService.h"

class CLobbyClientPrivate
{
public:
    QUuid application;
    std::optional<DPLCONNECTION> settings;
    SessionConfig config;
};

CLobbyClient::CLobbyClient(const QUuid& application, std::optional<DPLCONNECTION> launchedWith,
                           const SessionConfig& config)
    : d(std::make_unique<CLobbyClientPrivate>(
          CLobbyClientPrivate{application, std::move(launchedWith), config}))
{}

CLobbyClient::~CLobbyClient() = default;

HRESULT CLobbyClient::GetConnectionSettings(std::uint32_t, DPLCONNECTION& settings) const
{
    if (!d->settings)
        return DPERR_NOTLOBBIED;
    settings = *d->settings;
    settings.sessionDesc.guidApplication = d->application;
    return DP_OK;
}

HRESULT CLobbyClient::SetConnectionSettings(std::uint32_t, std::uint32_t,
                                            const DPLCONNECTION& settings)
{
    d->settings = settings;
    return DP_OK;
}

HRESULT CLobbyClient::ConnectEx(std::uint32_t, std::unique_ptr<CSessionService>&)
{
    return DPERR_UNAVAILABLE;
}
HRESULT CLobbyClient::WaitForConnectionSettings(std::uint32_t)
{
    return DPERR_UNAVAILABLE;
}
HRESULT CLobbyClient::ReceiveLobbyMessage(std::uint32_t, std::uint32_t, std::uint32_t&, void*,
                                          std::uint32_t&)
{
    return DPERR_NOMESSAGES;
}
QString CLobbyClient::WaitSocketPath() const
{
    return {};
}
QString CLobbyClient::WaitSocketDirectory()
{
    return {};
}
