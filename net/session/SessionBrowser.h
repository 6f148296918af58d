#pragma once

// CSessionBrowser: finds sessions of one application, either on the local
// network (a padded UDP search sent every second to the broadcast address of
// each interface, or to the configured targets) or at one address (a short
// TCP query every two seconds). Sessions not heard of for
// SessionConfig::sessionStaleMs drop out.

#include "net/session/SessionConfig.h"
#include "net/session/SessionTypes.h"
#include "net/session/WireFormat.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>

#include <map>
#include <string>
#include <vector>

class CPeerLink;

class CSessionBrowser : public QObject
{
public:
    struct Found
    {
        wire::SessionDesc desc;
        std::string hostAddress; // "host:port" to join at
        QElapsedTimer heard;
    };

    CSessionBrowser(const SessionConfig& config, const wire::Guid& application,
                    const SessionAddress& address);
    ~CSessionBrowser() override;

    void Start();
    // Sessions heard of recently, in the order first found.
    std::vector<const Found*> Sessions() const;

private:
    void Search();
    void ReadAnswers();
    void Query();
    void Remember(const wire::SessionDesc& desc, const std::string& hostAddress);

    SessionConfig m_config;
    wire::Guid m_application;
    SessionAddress m_address;
    QUdpSocket m_socket;
    QTimer m_timer;
    QPointer<CPeerLink> m_query;
    std::uint32_t m_nonce;
    std::vector<std::pair<wire::Guid, Found>> m_found;
};

// "host:port", with brackets around an IPv6 address.
std::string JoinHostPort(const std::string& host, std::uint16_t port);
