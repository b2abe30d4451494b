// SPDX-License-Identifier: GPL-3.0-or-later
// The dry run's planning of long lists: `quillmoor --convert --dry-run --files-from LIST` over
// 100,000, 300,000 and 1,000,000 listed paths of generated empty files (no audio, so the figure is
// the planning and not the reading), with its time and peak memory (the largest resident set, from
// the child's resource usage) and both per path, which stay flat when the cost is linear in the count.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int FilesPerFolder = 1000;

// Makes `count` empty .mp3 files in folders of a thousand and writes their paths, one a line, to
// `list`. Files made for a smaller count are kept for the next.
bool makeFiles(const std::string& root, int count, const std::string& list)
{
    std::FILE* out = std::fopen(list.c_str(), "w");
    if (!out)
        return false;
    for (int i = 0; i < count; ++i) {
        const std::string folder = root + "/album" + std::to_string(i / FilesPerFolder);
        if (i % FilesPerFolder == 0 && ::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        const std::string path = folder + "/track " + std::to_string(i % FilesPerFolder) + ".mp3";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
        std::fprintf(out, "%s\n", path.c_str());
    }
    return std::fclose(out) == 0;
}

struct Plan {
    double seconds = 0;
    double peakMb = 0;
    int exitCode = -1;
};

Plan planRun(const std::string& list, const std::string& outFolder)
{
    std::vector<std::string> arguments = {QUILLMOOR_APP_DIR "/quillmoor",
                                          "--convert",
                                          "--dry-run",
                                          "--bitrate",
                                          "128",
                                          "--output-folder",
                                          outFolder,
                                          "--files-from",
                                          list};
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    ::close(null);
    if (pid < 0)
        return {};
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return {};
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    return {took.count(), usage.ru_maxrss / 1024.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace

int main()
{
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    const std::string root = QFile::encodeName(work.path()).toStdString();
    const std::string library = root + "/library";
    const std::string outFolder = root + "/out";
    if (::mkdir(library.c_str(), 0755) != 0 || ::mkdir(outFolder.c_str(), 0755) != 0)
        return 1;
    std::printf("Dry run over a list of generated empty files (no audio):\n");
    std::printf("%10s %10s %12s %10s %12s\n", "paths", "seconds", "us per path", "peak MB", "bytes/path");
    for (const int count : {100000, 300000, 1000000}) {
        const std::string list = root + "/list-" + std::to_string(count);
        if (!makeFiles(library, count, list)) {
            std::fprintf(stderr, "cannot make %d files\n", count);
            return 1;
        }
        const Plan plan = planRun(list, outFolder);
        // Every file is "not an MP3 file", so the run says that some could not be converted.
        if (plan.exitCode != 0 && plan.exitCode != 1) {
            std::fprintf(stderr, "the dry run ended with %d\n", plan.exitCode);
            return 1;
        }
        std::printf("%10d %10.2f %12.2f %10.1f %12.0f\n", count, plan.seconds, plan.seconds * 1e6 / count,
                    plan.peakMb, plan.peakMb * 1024 * 1024 / count);
        std::fflush(stdout);
    }
    return 0;
}
