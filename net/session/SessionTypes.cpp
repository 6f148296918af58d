/*
 * Turns an address typed at a prompt or handed over by a lobby into a host and an optional port.
 * Spaces and tabs at either end are dropped, the text is split by its bracket and colon shape, and
 * each part must pass the two helpers below before anything is written to the caller's result.
 */
#include "net/session/SessionTypes.h"

#include <algorithm>
#include <charconv>

namespace {

bool ParsePort(std::string_view text, std::uint16_t& port)
{
    unsigned value = 0;
    const auto* end = text.data() + text.size();
    // The whole text must be consumed as a decimal number from 1 to 65535: "2300" gives 2300,
    // while "", "0", "70000" and "23x" all fail.
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end || value == 0 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

bool PlausibleHost(std::string_view host)
{
    // A name for the resolver or an address literal; anything with blanks,
    // controls or brackets left over is a typing error, not a host.
    return !host.empty() && host.size() <= 253 &&
           std::none_of(host.begin(), host.end(), [](char c) {
               // The byte is compared as unsigned, so every control and blank is refused, while
               // UTF-8 bytes above 127 pass.
               return static_cast<unsigned char>(c) <= ' ' || c == '[' || c == ']' || c == '/';
           });
}

} // namespace

bool ParseSessionAddress(const std::string& text, SessionAddress& out)
{
    std::string_view rest(text);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.remove_suffix(1);

    SessionAddress parsed;
    // Empty text is a success that gives an empty host and port 0.
    if (rest.empty()) {
        out = parsed;
        return true;
    }
    // For "[::1]:2300" the host is "::1" and the tail is ":2300". A host without a colon is
    // refused, so brackets are taken only around an IPv6 literal.
    if (rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string_view::npos)
            return false;
        const auto host = rest.substr(1, close - 1);
        const auto tail = rest.substr(close + 1);
        if (!tail.empty() && (tail.front() != ':' || !ParsePort(tail.substr(1), parsed.port)))
            return false;
        if (!PlausibleHost(host) || host.find(':') == std::string_view::npos)
            return false;
        parsed.host = std::string(host);
    } else if (std::count(rest.begin(), rest.end(), ':') > 1) {
        parsed.host = std::string(rest); // a bare IPv6 address carries no port
        if (!PlausibleHost(rest))
            return false;
    } else if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
        if (!PlausibleHost(rest.substr(0, colon)) ||
            !ParsePort(rest.substr(colon + 1), parsed.port))
            return false;
        parsed.host = std::string(rest.substr(0, colon));
    } else {
        if (!PlausibleHost(rest))
            return false;
        parsed.host = std::string(rest);
    }
    // Out is assigned only here and on the empty path, so a failed parse leaves the caller's value
    // as it was.
    out = parsed;
    return true;
}
