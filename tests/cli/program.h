// The real linkfold-cli started as a process of its own, and the folder's
// lock taken as the window takes it.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "catalogue/folderlock.h"
#include "clitest.h"

extern char** environ;

namespace linkfold::test {

using Clock = std::chrono::steady_clock;

// What standard error says when the folder's lock is held elsewhere.
inline std::string BusyMessage(const std::string& folder)
{
    return "linkfold-cli: The catalogue in " + std::filesystem::canonical(folder).string() +
           " is open in another Linkfold window, or another command is changing it. Nothing was changed; try "
           "again once that window is closed or that command has ended.\n";
}

// The lock of folder, taken as the window takes it.
inline DataFolderLock LockFolder(const std::string& folder)
{
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    DataFolderLock lock = DataFolderLock::Acquire();
    std::filesystem::current_path(here);
    return lock;
}

// The real linkfold-cli, started as a process of its own with its standard
// output and error going to files name.out and name.err, and its standard
// input from the descriptor given (else from /dev/null).
class Program {
public:
    Program(const std::vector<std::string>& args, const std::string& name, int input = -1)
        : out_(name + ".out"), err_(name + ".err")
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input >= 0)
            posix_spawn_file_actions_adddup2(&actions, input, 0);
        else
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> words{LINKFOLD_CLI_PROGRAM};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        argv.reserve(words.size() + 1);
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const int error = posix_spawn(&pid_, LINKFOLD_CLI_PROGRAM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) pid_ = -1;
        EXPECT_EQ(error, 0) << "cannot start " << LINKFOLD_CLI_PROGRAM;
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program()
    {
        if (pid_ > 0) Finish(Clock::now());
    }

    // Waits until deadline for the program to end; one that has not ended
    // by then is killed and reported with status -1.
    CliResult Finish(Clock::time_point deadline)
    {
        CliResult result;
        while (pid_ > 0) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                pid_ = -1;
            } else if (done < 0 || Clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                pid_ = -1;
            } else {
                ::usleep(1000);
            }
        }
        result.Out = ReadBytes(out_);
        result.Err = ReadBytes(err_);
        return result;
    }

private:
    pid_t pid_ = -1;
    std::string out_;
    std::string err_;
};

// Runs the real program to its end (at most a minute).
inline CliResult RunProgram(const std::vector<std::string>& args, int input = -1)
{
    return Program(args, "program", input).Finish(Clock::now() + std::chrono::minutes(1));
}

}  // namespace linkfold::test
