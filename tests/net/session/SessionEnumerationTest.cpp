// Finding sessions: searches of the "local network" go to loopback ports that
// the test names, a typed address is asked directly.
#include "SessionTestSupport.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <map>

namespace {

using Sessions = std::map<std::string, DPSESSIONDESC2>;

// One asynchronous poll, as the games dialog makes it every 250 ms.
HRESULT Poll(CSessionService& browser, Sessions& found, std::uint32_t flags = DPENUMSESSIONS_ALL)
{
    // Each poll starts from an empty map, so found holds only what this one call reported; keying
    // by sessionName means two sessions sharing a name would share one entry.
    found.clear();
    // Only the application guid is set in the filter, so a host created under another guid (the
    // Foreign one below) must be left out by the search itself.
    DPSESSIONDESC2 filter;
    filter.guidApplication = TestApplication;
    bool timedOut = false;
    const HRESULT result = browser.EnumSessions(
        filter, 0,
        [&](const DPSESSIONDESC2* desc, std::uint32_t callbackFlags) {
            // The timed-out callback carries no session to record; returning false there ends the
            // callbacks for this poll.
            if (callbackFlags & DPESC_TIMEDOUT) {
                timedOut = true;
                return false;
            }
            found[desc->sessionName] = *desc;
            return true;
        },
        flags | DPENUMSESSIONS_ASYNC);
    // A poll that succeeds must have ended with the timed-out callback; a failed call is passed
    // back unchecked for the caller to assert on.
    EXPECT_TRUE(result != DP_OK || timedOut);
    return result;
}

// qWaitFor runs the event loop between tries, so hosts get to answer while polls repeat; it gives
// up after 5000 ms, and the result is false unless a poll succeeded and done() held at once.
bool PollUntil(CSessionService& browser, Sessions& found, const std::function<bool()>& done,
               std::uint32_t flags = DPENUMSESSIONS_ALL)
{
    return QTest::qWaitFor([&] { return Poll(browser, found, flags) == DP_OK && done(); }, 5000);
}

// Each host gets its own service on its own discovery port, so a browser finds it only if that
// port is among its search targets; the server player it creates makes dwCurrentPlayers 1 from the
// start.
Copy HostOn(std::uint16_t discoveryPort, const std::string& name, std::uint32_t maxPlayers,
            const QUuid& application = TestApplication)
{
    Copy copy;
    copy.service = MakeService(LoopbackConfig({}, discoveryPort));
    DPSESSIONDESC2 desc;
    desc.guidApplication = application;
    desc.sessionName = name;
    desc.dwMaxPlayers = maxPlayers;
    EXPECT_EQ(copy.service->Open(desc, DPOPEN_CREATE), DP_OK);
    EXPECT_EQ(copy.service->CreatePlayer(copy.id, "Host of " + name, DPPLAYER_SERVERPLAYER), DP_OK);
    return copy;
}

TEST(SessionEnumeration, SeveralHostsAnswerAndAForeignOneNeverAppears)
{
    // Four separate ports, one per host, so each host answers only on its own port.
    const std::vector<std::uint16_t> ports{FreeUdpPort(), FreeUdpPort(), FreeUdpPort(),
                                           FreeUdpPort()};
    auto one = HostOn(ports[0], "One", 2);
    auto two = HostOn(ports[1], "Two", 5);
    auto three = HostOn(ports[2], "Three", 0);
    // The fourth host is made under a freshly generated application guid, so it matches no search
    // for TestApplication.
    auto foreign = HostOn(ports[3], "Foreign", 2, QUuid::createUuid());
    // The user words are changed after Two is open, so the browser must receive the current
    // description and not the one given to Open.
    DPSESSIONDESC2 words;
    ASSERT_EQ(two.service->GetSessionDesc(words), DP_OK);
    words.dwUser1 = 7;
    words.dwUser2 = 1;
    ASSERT_EQ(two.service->SetSessionDesc(words, 0), DP_OK);

    // The search targets are all four ports; the prompt counts its calls and answers with an empty
    // string every time.
    auto browser = MakeService(LoopbackConfig(ports));
    int asked = 0;
    browser->SetAddressPrompt([&] {
        ++asked;
        return std::optional<std::string>("");
    });
    Sessions found;
    ASSERT_TRUE(PollUntil(*browser, found, [&] { return found.size() >= 3; }));
    // After three are seen, a short wait and one more poll give a late answer from Foreign time to
    // show; asked still being 1 shows the prompt came once for the running search, not once per
    // poll.
    QTest::qWait(200);
    ASSERT_EQ(Poll(*browser, found), DP_OK);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_FALSE(found.count("Foreign"));
    EXPECT_EQ(found["One"].dwMaxPlayers, 2u);
    EXPECT_EQ(found["One"].dwCurrentPlayers, 1u);
    EXPECT_EQ(found["Two"].dwUser1, 7u);
    EXPECT_EQ(found["Two"].dwUser2, 1u);
    // hostAddress is filled in with the address the host answered from.
    EXPECT_EQ(found["Three"].hostAddress, LoopbackAddress(*three.service));
    DPSESSIONDESC2 desc;
    ASSERT_EQ(one.service->GetSessionDesc(desc), DP_OK);
    EXPECT_EQ(found["One"].guidInstance, desc.guidInstance);

    // A full session is listed only when all are asked for; joining by the
    // instance found needs no address.
    DPID guest = 0;
    // The description found by the search is all the join needs; no address is typed.
    ASSERT_EQ(browser->Open(found["Two"], DPOPEN_JOIN), DP_OK);
    ASSERT_EQ(browser->CreatePlayer(guest, "Guest", 0), DP_OK);
    Copy filler;
    // One allows 2 players; its host player plus Filler make it full.
    ASSERT_EQ(JoinCopy(filler, LoopbackConfig({}), *one.service, "Filler"), DP_OK);
    ASSERT_TRUE(PollUntil(*browser, found, [&] { return found["One"].dwCurrentPlayers == 2; }));
    // With AVAILABLE, full One is left out, while Two, holding its host and Guest out of 5, is
    // still listed.
    ASSERT_EQ(Poll(*browser, found, DPENUMSESSIONS_AVAILABLE), DP_OK);
    EXPECT_FALSE(found.count("One"));
    EXPECT_TRUE(found.count("Two"));

    // A host that has gone drops out of the list after a few seconds.
    three.service->Close();
    // The drop has to happen within PollUntil's 5000 ms.
    ASSERT_TRUE(PollUntil(*browser, found, [&] { return !found.count("Three"); }));
    // One is still there, so only the closed host dropped out.
    EXPECT_TRUE(found.count("One"));
}

TEST(SessionEnumeration, ATypedAddressIsAskedDirectly)
{
    // The host is found only through the typed address, never through a search target.
    auto host = HostOn(FreeUdpPort(), "Direct", 4);
    struct Case
    {
        std::string address;
        // Marks the case that needs an IPv6 loopback, so it can be skipped where none exists.
        bool needsV6;
    };
    const std::vector<Case> cases{
        {"127.0.0.1:" + std::to_string(host.service->HostPort()), false},
        {"localhost:" + std::to_string(host.service->HostPort()), false},
        {"[::1]:" + std::to_string(host.service->HostPort()), true},
    };
    for (const auto& c : cases) {
        if (c.needsV6) {
            // Listening on the IPv6 loopback at port 0 shows whether ::1 is usable at all; the
            // probe closes at the end of this block.
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHostIPv6, 0)) {
                std::cout << "IPv6 loopback not available, " << c.address << " not tried\n";
                continue;
            }
        }
        // No search target answers: only the direct question can find it.
        auto browser = MakeService(LoopbackConfig({FreeUdpPort()}));
        browser->SetAddressPrompt([&] { return std::optional<std::string>(c.address); });
        Sessions found;
        ASSERT_TRUE(PollUntil(*browser, found, [&] { return found.count("Direct") == 1; }))
            << c.address;
        // hostAddress keeps the address as typed, so "localhost:<port>" is not turned into a
        // numeric address.
        EXPECT_EQ(found["Direct"].hostAddress, c.address);
        ASSERT_EQ(browser->Open(found["Direct"], DPOPEN_JOIN), DP_OK) << c.address;
    }
}

TEST(SessionEnumeration, ASynchronousSearchListensForItsTimeOut)
{
    const auto port = FreeUdpPort();
    auto host = HostOn(port, "Waited for", 2);
    auto browser = MakeService(LoopbackConfig({port}));
    int asked = 0;
    browser->SetAddressPrompt([&] {
        ++asked;
        return std::optional<std::string>("");
    });
    DPSESSIONDESC2 filter;
    filter.guidApplication = TestApplication;
    std::vector<std::string> names;
    bool timedOut = false;
    const auto collect = [&](const DPSESSIONDESC2* desc, std::uint32_t flags) {
        if (flags & DPESC_TIMEDOUT)
            timedOut = true;
        else
            names.push_back(desc->sessionName);
        return true;
    };
    // Without DPENUMSESSIONS_ASYNC and with a 400 ms timeout, the call returns only after the
    // search ends: first the host's session is reported, then the timed-out callback; collect
    // returns true in both cases.
    ASSERT_EQ(browser->EnumSessions(filter, 400, collect, DPENUMSESSIONS_ALL), DP_OK);
    EXPECT_EQ(names, std::vector<std::string>{"Waited for"});
    EXPECT_TRUE(timedOut);
    // It does not stay running: the next search asks for the address again,
    // and a one-off search beside a running one leaves that one running.
    Sessions found;
    // This poll starts an asynchronous search and so asks for the address again.
    ASSERT_EQ(Poll(*browser, found), DP_OK);
    ASSERT_EQ(browser->EnumSessions(filter, 0, collect, DPENUMSESSIONS_ALL), DP_OK);
    ASSERT_EQ(Poll(*browser, found), DP_OK);
    // Two prompts in all: one from the synchronous search and one from the poll that started the
    // asynchronous search; the one-off search after it and the next poll add none.
    EXPECT_EQ(asked, 2);
}

TEST(SessionEnumeration, PromptAndSearchControl)
{
    auto browser = MakeService(LoopbackConfig({FreeUdpPort()}));
    int asked = 0;
    std::optional<std::string> answer;
    browser->SetAddressPrompt([&] {
        ++asked;
        return answer;
    });
    Sessions found;
    // The prompt gives no answer, so the search is cancelled and nothing runs.
    EXPECT_EQ(Poll(*browser, found), DPERR_USERCANCEL);
    // Port 99999 exceeds the 16-bit port range, so this address is rejected as invalid.
    answer = "not an address:99999";
    EXPECT_EQ(Poll(*browser, found), DPERR_INVALIDPARAMS);
    answer = "";
    // An empty answer lets the search run; the next poll reuses that search without asking.
    EXPECT_EQ(Poll(*browser, found), DP_OK);
    EXPECT_EQ(Poll(*browser, found), DP_OK);
    // Three searches were started: the cancelled one, the invalid one and the running one.
    EXPECT_EQ(asked, 3); // once per search started
    DPSESSIONDESC2 filter;
    filter.guidApplication = TestApplication;
    // STOPASYNC ends the running search, with no callback needed.
    EXPECT_EQ(browser->EnumSessions(filter, 0, nullptr, DPENUMSESSIONS_STOPASYNC), DP_OK);
    EXPECT_EQ(Poll(*browser, found), DP_OK);
    EXPECT_EQ(asked, 4); // a new search asks again

    // A service built directly, with no InitializeConnection call, refuses to search.
    CSessionService unbound(LoopbackConfig({}));
    EXPECT_EQ(Poll(unbound, found), DPERR_UNINITIALIZED);
    // An unknown provider name fails with DPERR_UNAVAILABLE.
    EXPECT_EQ(unbound.InitializeConnection("no such provider", 0), DPERR_UNAVAILABLE);
    std::vector<std::string> providers;
    // Exactly one connection is listed, and its bytes are the ones TcpIpConnection() gives.
    EXPECT_EQ(unbound.EnumConnections(
                  TestApplication,
                  [&](const QByteArray& connection, const std::string& name) {
                      providers.push_back(name);
                      EXPECT_EQ(connection, CSessionService::TcpIpConnection());
                      return true;
                  },
                  0),
              DP_OK);
    EXPECT_EQ(providers, std::vector<std::string>{"Internet TCP/IP Connection"});
}

} // namespace
