/*
 * Builds a SessionConfig from its defaults, letting three environment variables override the
 * hosting port, the discovery port and the discovery target list.
 */
#include "net/session/SessionConfig.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace {

// The port is kept unless the trimmed value parses as an integer from 1 to 65535; "0", "70000" or
// "abc" leave the default.
void ReadPort(const char* name, std::uint16_t& port)
{
    bool ok = false;
    const int value = qEnvironmentVariable(name).trimmed().toInt(&ok);
    if (ok && value > 0 && value <= 65535)
        port = static_cast<std::uint16_t>(value);
}

} // namespace

SessionConfig SessionConfig::FromEnvironment()
{
    SessionConfig config;
    ReadPort("DISCORA_PORT", config.hostPort);
    ReadPort("DISCORA_DISCOVERY_PORT", config.discoveryPort);
    const auto targets = qEnvironmentVariable("DISCORA_DISCOVERY_TARGETS");
    // Empty and whitespace-only pieces are skipped, e.g. " a, ,b:9 " yields "a" and "b:9".
    for (const auto& target : targets.split(',', Qt::SkipEmptyParts)) {
        const auto trimmed = target.trimmed();
        if (!trimmed.isEmpty())
            config.discoveryTargets.push_back(trimmed.toStdString());
    }
    return config;
}
