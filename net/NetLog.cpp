/*
 * Defines the network log category the header declares, with its default threshold.
 */
#include "net/NetLog.h"

Q_LOGGING_CATEGORY(lcNetwork, "discora.net", QtWarningMsg)
