/*
 * Runs the writer helper as separate processes against one temporary store, so the store is
 * exercised by real concurrent writers and by processes killed mid-write. Writer spawns the helper
 * with posix_spawn and can route its standard output into a pipe, which NextReport parses one
 * index at a time. Wait reaps the child and closes the pipe. Once the children have finished or
 * been killed, ExpectValue opens the shared key in this process and checks both the integer and
 * the 336-byte pattern record stored for an index.
 */
#include "RegistryTestPattern.h"
#include "settings/Registry.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the writer inherits this process's environment.
extern char** environ;

namespace {

// A writer process; with a pipe, its standard output can be read line by line.
struct Writer
{
    pid_t pid = -1;
    FILE* output = nullptr;

    Writer(std::vector<std::string> args, bool piped)
    {
        // The helper's path becomes argv[0], and the list ends with a null pointer as posix_spawn
        // requires. argv points into args, so args must stay alive until the spawn.
        args.insert(args.begin(), REGISTRY_TEST_WRITER);
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int fds[2] = {-1, -1};
        if (piped) {
            EXPECT_EQ(pipe(fds), 0);
            // The child gets the write end as its standard output and closes both original
            // descriptors, so its stdout is its only hold on the pipe.
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
            posix_spawn_file_actions_addclose(&actions, fds[1]);
        }
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        if (piped) {
            // The parent must drop its write end. Otherwise the pipe never reaches end of file
            // after the child dies, and NextReport would block instead of returning -1.
            close(fds[1]);
            output = fdopen(fds[0], "r");
        }
    }

    // The next committed index the writer reported, or -1 when it ended.
    int NextReport()
    {
        int index = -1;
        // fscanf skips the newline left after each number. At end of file, or on anything that is
        // not a number, it returns something other than 1, which gives -1.
        return std::fscanf(output, "%d", &index) == 1 ? index : -1;
    }

    int Wait()
    {
        int status = 0;
        // The raw wait status is returned so callers can apply WIFEXITED or WIFSIGNALED to it.
        waitpid(pid, &status, 0);
        if (output)
            fclose(output);
        output = nullptr;
        return status;
    }
};

void ExpectValue(CRegistry& registry, const std::string& name, int i)
{
    EXPECT_EQ(registry.ReadInteger(name), i) << name;
    std::vector<uint8_t> record(336);
    uint32_t size = 0;
    // ReadBinary reports the stored size separately, so a value of any length other than 336 fails
    // the size check.
    registry.ReadBinary(name + ".record", record, size);
    EXPECT_EQ(size, 336u) << name;
    EXPECT_EQ(record, Pattern(i)) << name;
}

TEST(RegistryProcessTest, TwoCopiesWritingAtOnceLoseNothing)
{
    TempHome home;
    constexpr int Count = 60;
    // Both start on a store that does not exist yet, so they also race to make it.
    Writer first({"concurrent", "a", std::to_string(Count)}, false);
    Writer second({"concurrent", "b", std::to_string(Count)}, false);
    const int firstStatus = first.Wait();
    const int secondStatus = second.Wait();
    ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    ASSERT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0);

    CRegistry registry;
    registry.OpenKey(SharedKey, false);
    for (int i = 0; i < Count; ++i) {
        ExpectValue(registry, "a" + std::to_string(i), i);
        ExpectValue(registry, "b" + std::to_string(i), i);
    }
}

TEST(RegistryProcessTest, KilledWriterLeavesEveryCommittedValue)
{
    TempHome home;
    // A fixed seed makes the number of reports read before each kill the same on every run.
    std::mt19937 random(2001);
    int next = 0;
    int lastCommitted = -1;
    for (int round = 0; round < 8; ++round) {
        Writer writer({"endless", std::to_string(next)}, true);
        // Let it commit a few values, then kill it, most likely in the middle
        // of its next write.
        const int reports = std::uniform_int_distribution<int>(1, 15)(random);
        for (int k = 0; k < reports; ++k) {
            const int index = writer.NextReport();
            ASSERT_GE(index, 0) << "the writer stopped on its own";
            lastCommitted = index;
        }
        kill(writer.pid, SIGKILL);
        const int status = writer.Wait();
        ASSERT_TRUE(WIFSIGNALED(status));
        // The writer may already have stored values beyond the last report read here. The next
        // round restarts at lastCommitted + 1 and writes over them.
        next = lastCommitted + 1;
        // The store opens and reads after every kill.
        CRegistry registry;
        registry.OpenKey(SharedKey, false);
        ExpectValue(registry, "v" + std::to_string(lastCommitted), lastCommitted);
    }
    CRegistry registry;
    registry.OpenKey(SharedKey, false);
    for (int i = 0; i <= lastCommitted; ++i)
        ExpectValue(registry, "v" + std::to_string(i), i);
    // A store that cannot be read is renamed with "damaged" in its name, so no such file may
    // appear after the kills.
    for (const auto& entry : std::filesystem::directory_iterator(home.ConfigHome() / "discora"))
        EXPECT_EQ(entry.path().string().find("damaged"), std::string::npos) << entry.path();
}

} // namespace
