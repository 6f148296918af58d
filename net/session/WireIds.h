#pragma once

// Application and session ids between the interface's QUuid and the wire's 16
// bytes (RFC 4122 order). A null id is 16 zero bytes, and back.

#include "net/session/WireFormat.h"

#include <QByteArray>
#include <QUuid>

#include <algorithm>

inline wire::Guid ToWire(const QUuid& id)
{
    wire::Guid guid{};
    const QByteArray bytes = id.toRfc4122();
    std::copy(bytes.begin(), bytes.end(), guid.begin());
    return guid;
}

inline QUuid FromWire(const wire::Guid& guid)
{
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(guid.data()), 16));
}
