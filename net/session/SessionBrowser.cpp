/*
 * Finds sessions of one application in one of two modes, chosen by whether the address names a
 * host. With no host, each timer tick sends a UDP query carrying the application id and this
 * browser's nonce, either to the configured targets or to broadcast addresses. ReadAnswers keeps
 * only answers that echo that nonce. With a host, each tick opens one TCP link that sends a query
 * hello and records the single description it gets back. Both paths feed Remember, which keys
 * entries by instance and stamps when each was last heard, and Sessions filters that list by age.
 */
#include "net/session/SessionBrowser.h"

#include "net/session/PeerLink.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QTcpSocket>

namespace {

constexpr int SearchEveryMs = 1000;
constexpr int QueryEveryMs = 2000;
constexpr std::size_t MaxSessionsKept = 256;

// Views the array's bytes without copying, so the span is valid only while data lives unchanged.
std::span<const std::uint8_t> AsBytes(const QByteArray& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()),
            static_cast<std::size_t>(data.size())};
}

} // namespace

std::string JoinHostPort(const std::string& host, std::uint16_t port)
{
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// The nonce is drawn once per browser, so every search it sends carries the same value, and
// answers meant for other browsers are dropped in ReadAnswers.
CSessionBrowser::CSessionBrowser(const SessionConfig& config, const wire::Guid& application,
                                 const SessionAddress& address)
    : m_config(config), m_application(application), m_address(address),
      m_nonce(QRandomGenerator::global()->generate())
{
    connect(&m_timer, &QTimer::timeout, this, &CSessionBrowser::Search);
    connect(&m_socket, &QUdpSocket::readyRead, this, &CSessionBrowser::ReadAnswers);
}

CSessionBrowser::~CSessionBrowser()
{
    // A query link still alive here has lambdas that capture this; clearing them keeps a later
    // frame or close from reaching a destroyed browser.
    if (m_query) {
        m_query->onFrame = nullptr;
        m_query->onClosed = nullptr;
    }
}

void CSessionBrowser::Start()
{
    // An empty host selects the local-network search, which needs a bound UDP socket (port 0, any
    // free port) to receive answers; a named host uses the slower TCP query and never binds.
    if (m_address.host.empty()) {
        m_socket.bind(QHostAddress::Any, 0);
        m_timer.start(SearchEveryMs);
    } else {
        m_timer.start(QueryEveryMs);
    }
    // Runs once at once, so the first result does not wait a full tick.
    Search();
}

void CSessionBrowser::Search()
{
    // In address mode the timer still fires Search, so it turns into a TCP query here.
    if (!m_address.host.empty())
        return Query();
    const auto query = wire::EncodeQuery(m_application, m_nonce);
    const auto send = [&](const QHostAddress& to, quint16 port) {
        m_socket.writeDatagram(reinterpret_cast<const char*>(query.data()),
                               static_cast<qint64>(query.size()), to, port);
    };
    if (!m_config.discoveryTargets.empty()) {
        for (const auto& target : m_config.discoveryTargets) {
            SessionAddress parsed;
            QHostAddress to;
            if (ParseSessionAddress(target, parsed) &&
                to.setAddress(QString::fromStdString(parsed.host)))
                send(to, parsed.port != 0 ? parsed.port : m_config.discoveryPort);
        }
        return;
    }
    // Limited broadcast first, then the directed broadcast of each up, broadcast-capable
    // interface, so one tick may send several copies of the same query.
    send(QHostAddress::Broadcast, m_config.discoveryPort);
    for (const auto& interface : QNetworkInterface::allInterfaces()) {
        if (!(interface.flags() & QNetworkInterface::IsUp) ||
            !(interface.flags() & QNetworkInterface::CanBroadcast))
            continue;
        for (const auto& entry : interface.addressEntries())
            if (!entry.broadcast().isNull())
                send(entry.broadcast(), m_config.discoveryPort);
    }
}

void CSessionBrowser::ReadAnswers()
{
    // At most 256 datagrams per signal, each read up to 2048 bytes. An answer that fails to
    // decode, carries another nonce or application, or names no TCP port is dropped.
    for (int read = 0; read < 256 && m_socket.hasPendingDatagrams(); ++read) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram(2048);
        std::uint32_t nonce = 0;
        wire::SessionDesc desc;
        if (!wire::DecodeAnswer(AsBytes(datagram.data()), nonce, desc) || nonce != m_nonce ||
            desc.application != m_application || desc.tcpPort == 0)
            continue;
        QHostAddress from = datagram.senderAddress();
        bool isV4 = false;
        const auto v4 = from.toIPv4Address(&isV4);
        if (isV4)
            from = QHostAddress(v4);
        Remember(desc, JoinHostPort(from.toString().toStdString(), desc.tcpPort));
    }
}

void CSessionBrowser::Query()
{
    // m_query is a QPointer and turns null once the link is destroyed, so a new query starts only
    // after the previous link is deleted.
    if (m_query)
        return; // the last one is still under way
    auto* socket = new QTcpSocket;
    CPeerLink::Limits limits;
    limits.keepAliveMs = m_config.keepAliveMs;
    // The silence limit is the smaller timeout, so a dead host is given up on no later than a join
    // would be.
    limits.silenceTimeoutMs = std::min(m_config.silenceTimeoutMs, m_config.connectTimeoutMs);
    auto* link = new CPeerLink(socket, limits, this);
    m_query = link;
    // Port 0 in the address means the configured hosting port.
    const auto port = m_address.port != 0 ? m_address.port : m_config.hostPort;
    const auto hostAddress = JoinHostPort(m_address.host, port);
    link->onConnected = [this, link] {
        wire::Hello hello;
        hello.application = m_application;
        hello.purpose = wire::Purpose::Query;
        link->Send(wire::FrameType::Hello, wire::EncodeHello(hello));
    };
    // Any first frame ends the query; only a SessionInfo for this application is recorded, under
    // the dialled host:port.
    link->onFrame = [this, link, hostAddress](const wire::Frame& frame) {
        wire::SessionDesc desc;
        if (frame.type == wire::FrameType::SessionInfo &&
            wire::DecodeSessionDesc(frame.body, desc) && desc.application == m_application)
            Remember(desc, hostAddress);
        link->Close("answered");
    };
    link->onClosed = [link](const std::string&) { link->deleteLater(); };
    // With the link as context, the timer is dropped if the link goes first; otherwise an
    // unanswered query is closed after 4000 ms, two ticks.
    QTimer::singleShot(QueryEveryMs * 2, link, [link] { link->Close("no answer"); });
    socket->connectToHost(QString::fromStdString(m_address.host), port);
}

void CSessionBrowser::Remember(const wire::SessionDesc& desc, const std::string& hostAddress)
{
    // A known instance is updated in place, keeping its position, so Sessions still returns
    // first-found order.
    for (auto& [instance, found] : m_found) {
        if (instance == desc.instance) {
            found.desc = desc;
            found.hostAddress = hostAddress;
            found.heard.restart();
            return;
        }
    }
    // Forget the stale before refusing a newcomer to a full list.
    std::erase_if(m_found, [this](const auto& entry) {
        return entry.second.heard.elapsed() > m_config.sessionStaleMs;
    });
    // At the cap of 256 after the purge, newcomers are ignored until older entries go stale.
    if (m_found.size() >= MaxSessionsKept)
        return;
    Found found{desc, hostAddress, {}};
    found.heard.start();
    m_found.emplace_back(desc.instance, std::move(found));
}

// The pointers address elements of m_found and hold only until the next Remember, which may erase
// or append. Stale entries are hidden here but removed only in Remember.
std::vector<const CSessionBrowser::Found*> CSessionBrowser::Sessions() const
{
    std::vector<const Found*> sessions;
    for (const auto& [instance, found] : m_found)
        if (found.heard.elapsed() <= m_config.sessionStaleMs)
            sessions.push_back(&found);
    return sessions;
}
