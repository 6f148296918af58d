#pragma once

#include <QUuid>

// The program's application id: every copy that is to meet uses this one, and
// the session service never lists or joins a session of another id.
inline const QUuid DiscoraApplicationGuid{"{0457c473-82eb-46c0-905d-46f68a6804d1}"};
