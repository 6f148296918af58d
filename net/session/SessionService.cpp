#include "net/session/SessionService.h"

class CSessionServicePrivate
{
public:
    explicit CSessionServicePrivate(const SessionConfig& c) : config(c) {}
    SessionConfig config;
    CSessionService::AddressPrompt prompt;
};

QByteArray CSessionService::TcpIpConnection()
{
    return QByteArrayLiteral("discora-tcpip-1");
}

CSessionService::CSessionService(const SessionConfig& config)
    : d(std::make_unique<CSessionServicePrivate>(config))
{}

CSessionService::~CSessionService() = default;

HRESULT CSessionService::EnumConnections(const QUuid&, const ConnectionCallback& callback,
                                         std::uint32_t)
{
    if (callback)
        callback(TcpIpConnection(), TcpIpConnectionName);
    return DP_OK;
}

HRESULT CSessionService::InitializeConnection(const QByteArray&, std::uint32_t)
{
    return DPERR_UNAVAILABLE;
}
void CSessionService::SetAddressPrompt(AddressPrompt prompt)
{
    d->prompt = std::move(prompt);
}
void CSessionService::SetAddress(const std::string&) {}
HRESULT CSessionService::EnumSessions(const DPSESSIONDESC2&, std::uint32_t, const SessionCallback&,
                                      std::uint32_t)
{
    return DPERR_UNAVAILABLE;
}
HRESULT CSessionService::Open(const DPSESSIONDESC2&, std::uint32_t)
{
    return DPERR_UNAVAILABLE;
}
HRESULT CSessionService::Close()
{
    return DP_OK;
}
HRESULT CSessionService::GetSessionDesc(DPSESSIONDESC2&) const
{
    return DPERR_NOCONNECTION;
}
HRESULT CSessionService::SetSessionDesc(const DPSESSIONDESC2&, std::uint32_t)
{
    return DPERR_NOCONNECTION;
}
HRESULT CSessionService::CreatePlayer(DPID&, const std::string&, std::uint32_t)
{
    return DPERR_NOCONNECTION;
}
HRESULT CSessionService::DestroyPlayer(DPID)
{
    return DPERR_NOCONNECTION;
}
HRESULT CSessionService::GetPlayerFlags(DPID, std::uint32_t&) const
{
    return DPERR_INVALIDPLAYER;
}
HRESULT CSessionService::GetPlayerName(DPID, std::string&) const
{
    return DPERR_INVALIDPLAYER;
}
HRESULT CSessionService::Send(DPID, DPID, std::uint32_t, const void*, std::uint32_t)
{
    return DPERR_NOCONNECTION;
}
HRESULT CSessionService::Receive(DPID&, DPID&, std::uint32_t, void*, std::uint32_t&)
{
    return DPERR_NOMESSAGES;
}
HRESULT CSessionService::SendChatMessage(DPID, DPID, std::uint32_t, const std::string&)
{
    return DPERR_NOCONNECTION;
}
std::uint16_t CSessionService::HostPort() const
{
    return 0;
}
std::vector<std::string> CSessionService::HostAddresses() const
{
    return {};
}
